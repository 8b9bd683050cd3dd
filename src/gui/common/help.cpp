/*
 * Locates the program's HTML help pages and opens them through a replaceable opener, reporting a
 * missing page or a failed open through Prompts.
 */
#include "gui/common/help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

#include "gui/common/prompts.h"

namespace Pitwright {

QString helpPagePath(const QString& topic) {
    const QString dir = QCoreApplication::applicationDirPath();
    const QString name = topic.toLower() + ".html";
    for (const QString& folder : {dir + "/help", dir + "/../share/pitwright/help"}) {
        const QString page = QDir(folder).filePath(name);
        if (QFileInfo::exists(page)) return QDir::cleanPath(page);
    }
    // Neither folder has the page: the first one's path is returned, so openHelpTopic reports it
    // as missing there.
    return QDir(dir + "/help").filePath(name);
}

// One static opener is shared by every call; assigning to the returned reference changes it.
std::function<bool(const QUrl&)>& helpUrlOpener() {
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) {
        return QDesktopServices::openUrl(url);
    };
    return opener;
}

void openHelpTopic(Prompts& prompts, QWidget* parent, const QString& topic) {
    const QString page = helpPagePath(topic);
    if (!QFileInfo::exists(page)) {
        prompts.error(parent, "The help page \"" + topic + "\" is missing: " + page);
        return;
    }
    if (!helpUrlOpener()(QUrl::fromLocalFile(page)))
        prompts.error(parent, "Unable to open the help page " + page);
}

}  // namespace Pitwright
