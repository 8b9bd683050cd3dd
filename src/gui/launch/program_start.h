// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace Pitwright {

// A program could not be started; the text says why, for the user.
class LaunchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What an executable file is, from its first bytes: a DOS program (an MZ
// header without a Windows header behind it, as GP2.EXE with its DOS
// extender), a Windows program (PE, or the older NE), or anything else.
enum class ExecutableKind { Dos, Windows, Other };
ExecutableKind executableKind(const QString& path);

// How to start a program: the process to create, its arguments (each one
// argument, blanks and all; no shell ever parses them), its working folder,
// and a file of ours to remove once the program has ended.
struct StartPlan {
    QString program;
    QStringList arguments;
    QString workingFolder;
    QString removeWhenDone;
};

// Whether the file at path (a full path) runs in DOSBox on this system.
bool runsInDosBox(const QString& path);

// The plan for the configured program (a full path, or a name found on PATH)
// with the given arguments. On this system a DOS program runs in DOSBox (or
// DOSBox-X, or DOSBox Staging) and a Windows program through wine; a missing
// runner is named with the package that brings it. Raises LaunchError.
StartPlan planStart(const QString& configured, const QStringList& arguments,
                    const QString& workingFolder);

// The program the plan starts after `configured` was found: a full path.
QString resolveProgram(const QString& configured);

// Starts the plan as a process of its own that this program does not wait
// for (nor outlives: the program goes on when this one quits); this program's
// own current folder stays as it is. Raises LaunchError.
void startDetached(const StartPlan& plan);

}  // namespace Pitwright
