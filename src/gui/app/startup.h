// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

class QProgressBar;
class QTimer;

namespace Pitwright {

class MainWindow;

// The intervals that pace the start-up; tests pass shorter ones.
struct StartupTiming {
    int splashPauseMs = 500;  // after the splash window is first painted
    int splashStepMs = 2000;  // until the splash timer's step runs
};

// The splash window ("FormInitialize"): logo, "Initializing ..." and a
// progress bar 0..11. Its timer step finishes the start-up.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    SplashWindow(MainWindow& main, QString fileArgument, const StartupTiming& timing);

    QProgressBar* ProgressBar1 = nullptr;
    QTimer* Timer1 = nullptr;

    void finishStartup();

private:
    MainWindow& main_;
    QString fileArgument_;
};

// The start-up sequence up to the message loop: creates the splash window,
// the windows created once, and starts the splash timer. The caller owns the
// returned splash window.
SplashWindow* startUp(MainWindow& main, const QString& fileArgument,
                      const StartupTiming& timing = {});

// Closing the main window ends the message loop at once, also while another
// top-level window of the program is still open (the first-run dialog leaves
// the main window enabled, so its close box can be used meanwhile).
void endProgramWhenClosed(MainWindow& main);

// What the command line asks of a start, after Qt has taken its own options:
// the layout file to open (the system's bytes kept) and, unless --no-plugins
// is given, the plug-ins. The program's options are those of takeProgramOptions.
struct StartArguments {
    QString file;
    bool plugins = true;
};
StartArguments parseStartArguments(int argc, char* argv[]);

// The program: application title, main window, start-up, message loop.
int runPitwright(int argc, char* argv[]);

}  // namespace Pitwright
