// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app/startup.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "gui/app/first_run_dialog.h"
#include "gui/app/logo.h"
#include "gui/app/main_window.h"
#include "gui/app/program_options.h"
#include "gui/commands/command_registry.h"
#include "gui/document/session.h"
#include "gui/files/native_path.h"
#include "gui/prompts/qt_prompts.h"
#include "gui/settings/app_folders.h"
#include "gui/settings/settings.h"
#include "gui/widgets/window_placement.h"

namespace Pitwright {

SplashWindow::SplashWindow(MainWindow& main, QString fileArgument, const StartupTiming& timing)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      main_(main),
      fileArgument_(std::move(fileArgument)) {
    setObjectName("FormInitialize");
    setWindowTitle("Pitwright");
    setFixedSize(205, 184);

    addFramedLogo(this, QPoint(0, 0));

    auto* lower = new QFrame(this);
    lower->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lower->setGeometry(0, 156, 205, 27);
    ProgressBar1 = new QProgressBar(lower);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 11);
    ProgressBar1->setValue(0);
    // The panel's caption is written on the bar, which fills the panel: a
    // label beside or under it would be covered.
    ProgressBar1->setFormat("Initializing ...");
    ProgressBar1->setAlignment(Qt::AlignCenter);
    ProgressBar1->setTextVisible(true);
    ProgressBar1->setGeometry(5, 6, 194, 15);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);
    Timer1->setInterval(timing.splashStepMs);
    connect(Timer1, &QTimer::timeout, this, &SplashWindow::finishStartup);

    centreOnScreen(this);
    show();
    main_.setEnabled(false);
}

void SplashWindow::finishStartup() {
    Timer1->stop();
    // The first-run dialog keeps the main window disabled until it is answered.
    const bool firstRun = !Settings::configured();
    if (firstRun) main_.showDialog(main_.firstRunDialog());
    // The splash goes before the layout file opens: its questions and file
    // dialogs would otherwise stand under the splash window.
    close();
    if (!firstRun) main_.setEnabled(true);
    // Before the file argument: that road asks before a restored layout goes.
    if (!firstRun) main_.offerLeftLayouts();
    if (!fileArgument_.isEmpty()) {
        // Whatever its extension, the argument is opened as a layout file.
        main_.session().setPendingFileName(fileArgument_);
        main_.commands().trigger(Commands::OpenLayoutFile);
    }
}

SplashWindow* startUp(MainWindow& main, const QString& fileArgument, const StartupTiming& timing) {
    auto* splash = new SplashWindow(main, fileArgument, timing);
    splash->repaint();
    QCoreApplication::processEvents();
    QThread::msleep(static_cast<unsigned long>(timing.splashPauseMs));
    splash->ProgressBar1->setValue(1);
    main.createStartupWindows([splash](int step) { splash->ProgressBar1->setValue(step); });
    splash->Timer1->start();
    return splash;
}

namespace {

class EndProgramWhenClosed : public QObject {
public:
    explicit EndProgramWhenClosed(QWidget& window) : QObject(&window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Looked at once the close has run, in case the window refused it.
        if (watched == &window_ && event->type() == QEvent::Close)
            QTimer::singleShot(0, this, [this] {
                if (!window_.isVisible()) QCoreApplication::quit();
            });
        return false;
    }

private:
    QWidget& window_;
};

}  // namespace

void endProgramWhenClosed(MainWindow& main) {
    main.installEventFilter(new EndProgramWhenClosed(main));
}

namespace {

// Errors that no command catches end the command and are shown in the
// application's own error box.
class PitwrightApplication : public QApplication {
public:
    using QApplication::QApplication;
    MainWindow* mainForm = nullptr;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            if (mainForm) mainForm->showDefaultError(QString::fromLocal8Bit(error.what()));
        }
        return false;
    }
};

}  // namespace

StartArguments parseStartArguments(int argc, char* argv[]) {
    ProgramOptions options = takeProgramOptions(argc, argv);
    StartArguments start;
    start.plugins = options.plugins;
    if (argc > 1) start.file = pathFromNative(argv[1]);
    return start;
}

namespace {

// The folders plug-ins are read from, one a line, for --help.
std::string pluginFolderLines(int argc, char* argv[]) {
    const QCoreApplication core(argc, argv);
    std::string lines;
    for (const QString& folder : pluginSearchFolders())
        lines += "  " + QDir::toNativeSeparators(folder).toLocal8Bit().toStdString() + "\n";
    return lines;
}

// Without a window system to reach Qt ends the program with a page of
// advice and an abort; one line and exit status 1 say it better. What Qt
// says on the way there (which plug-ins it tried) is dropped with it.
void stopWithoutDisplay(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtFatalMsg) return;
    std::fprintf(stderr,
                 "pitwright: cannot open a window: no display to show it on (the "
                 "DISPLAY or WAYLAND_DISPLAY of a desktop session, or -platform)\n");
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

int runPitwright(int argc, char* argv[]) {
    // Our own options go before Qt sees the arguments, so that --help and
    // --version need no display.
    const ProgramOptions options = takeProgramOptions(argc, argv);
    auto printed = [](bool written) {
        if (written) return 0;
        std::fprintf(stderr, "pitwright: cannot write standard output\n");
        return 1;
    };
    if (options.help) return printed(printProgramHelp(stdout, pluginFolderLines(argc, argv)));
    if (options.version) return printed(printProgramVersion(stdout));
    if (!options.usageError.empty()) {
        printUsageError(stderr, options.usageError);
        return 2;
    }
    const QtMessageHandler previousHandler = qInstallMessageHandler(stopWithoutDisplay);
    PitwrightApplication app(argc, argv);
    qInstallMessageHandler(previousHandler);
    // Only the application name: a display name would be appended by the
    // window system to every caption ("Pitwright 1.4 — Pitwright").
    QApplication::setApplicationName("Pitwright");
    QApplication::setApplicationVersion(PITWRIGHT_VERSION);
    // Lets a desktop match the windows to the installed entry and its icon.
    QGuiApplication::setDesktopFileName("io.github.pitwright.Pitwright");
    // The file argument as the bytes the system gave, so any file name opens.
    StartArguments start = parseStartArguments(argc, argv);
    start.plugins = start.plugins && options.plugins;
    QtPrompts prompts;
    MainWindow main(prompts, nullptr, start.plugins);
    app.mainForm = &main;
    endProgramWhenClosed(main);
    std::unique_ptr<SplashWindow> splash(startUp(main, start.file));
    // Without a window manager "maximised" means nothing; fill the screen anyway.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        main.setGeometry(screen->availableGeometry());
    main.showMaximized();
    splash->raise();  // the main window opens under the splash window
    const int result = QApplication::exec();
    app.mainForm = nullptr;
    return result;
}

}  // namespace Pitwright
