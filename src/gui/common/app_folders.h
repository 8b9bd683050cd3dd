// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace Pitwright {

// Where the program keeps plugins/ and temp/: beside the executable, or in the
// per-user data folder ($XDG_DATA_HOME/Pitwright/) when the program's own
// folder is not writable (a system-wide install). Ends with '/'.
QString programDataFolder();
QString pluginsFolder();
QString tempFolder();

// The folders searched for plug-ins, in this order: plugins/ beside the
// executable, then the per-user one when that is where pluginsFolder() is.
QStringList pluginSearchFolders();

// Creates plugins/ and temp/; failures are ignored.
void createProgramFolders();

// The folder of the executable, with a trailing separator.
QString applicationFolder();

}  // namespace Pitwright
