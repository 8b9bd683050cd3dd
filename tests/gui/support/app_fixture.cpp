// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/support/app_fixture.h"

#include <QAction>
#include <QTest>

#include "core/pcx_writer.h"
#include "gui/document/cockpit_document.h"
#include "gui/settings/settings.h"
#include "support/pcx_fixtures.h"

namespace Pitwright::Testing {

// Sets the XDG folders before any settings are written or the window is built, so both use the
// test's folder; with configured false the Config/OK flag is not written.
AppFixture::AppFixture(bool configured, bool createWindows) {
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
    // The player's data and temporary files of the program stay in the test's folder.
    qputenv("XDG_DATA_HOME", dir.filePath("data").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", dir.filePath("cache").toLocal8Bit());
    qputenv("XDG_STATE_HOME", dir.filePath("state").toLocal8Bit());
    if (configured) settings().writeBool("Config", "OK", true);
    createMainWindow(createWindows);
}

AppFixture::~AppFixture() {
    // Resetting in the body destroys the window before any other member of the fixture.
    main.reset();
}

IniFile AppFixture::settings() const {
    return settingsFile();
}

void AppFixture::createMainWindow(bool createWindows) {
    // The old window is destroyed before the new one is built, so two never exist at once.
    main.reset();
    main = std::make_unique<MainWindow>(prompts);
    if (createWindows) main->createStartupWindows();
}

void AppFixture::trigger(CommandId id) {
    main->command(id)->trigger();
}

// Unlike the CommandId overload, an unknown name fails the test with a message and returns instead
// of calling through a null action.
void AppFixture::trigger(const QString& name) {
    QAction* action = main->command(name);
    if (!action) {
        QTest::qFail(qPrintable("no command " + name), __FILE__, __LINE__);
        return;
    }
    action->trigger();
}

QString AppFixture::openPatternPicture(const QString& name, bool svga) {
    const QString picture = path(name);
    // SVGA gives a 640x480 picture, otherwise 320x200.
    writePcxFile(picture.toStdString(), pcxPatternPicture(8, 1, svga ? 640 : 320, svga ? 480 : 200),
                 TargetOwner::GameOperation);
    // The path is made pending before OpenPicture fires, so the command finds this file.
    main->session().setPendingFileName(picture);
    trigger(Commands::OpenPicture);
    return picture;
}

void AppFixture::openPatternCockpit(QSize windowSize, const CockpitLayout& layout, bool svga) {
    main->resize(windowSize);
    main->show();
    openPatternPicture("cockpit.pcx", svga);
    // The LCD unit's X is 230 on SVGA and 112 otherwise.
    showLayout(layout, svga ? 230 : 112);
}

void AppFixture::showLayout(const CockpitLayout& layout, int lcdUnitX) {
    main->document().showLayout(layout, lcdUnitX, QStringLiteral("test layout"));
    // Marked saved under the same name, so the freshly shown layout starts out unchanged.
    main->document().markSaved(QStringLiteral("test layout"));
}

// Shows a copy of the current layout with one value changed and the LCD X kept, without marking it
// saved; for example (1, -62) puts the gear gauge left of the picture.
void AppFixture::setLayoutValue(int index, LayoutValue value) {
    CockpitLayout changed = layout();
    changed[index] = value;
    main->document().showLayout(changed, main->document().LcdUnitX(),
                                QStringLiteral("test layout"));
}

const CockpitLayout& AppFixture::layout() const {
    return main->document().CurrentLayout();
}

}  // namespace Pitwright::Testing
