#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace Pitwright {

class Prompts;

// The program's own HTML help, shipped beside the executable in help/
// (or in share/pitwright/help after an install). Topics: "Pitwright",
// "Configure", "Loading", "Saving", "Direct", "Arrange", "CockpitOptions",
// "Setmasktodefault".
QString helpPagePath(const QString& topic);

// Opens the topic's page in the user's browser; a missing page gets a message.
void openHelpTopic(Prompts& prompts, QWidget* parent, const QString& topic);

// How pages are opened; tests replace it.
std::function<bool(const QUrl&)>& helpUrlOpener();

}  // namespace Pitwright
