// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace Pitwright {

// The program never writes into the folder it is installed in: what it keeps
// per user goes under $XDG_DATA_HOME/Pitwright/ (~/.local/share/Pitwright/),
// its temporary files under $XDG_CACHE_HOME/Pitwright/ (~/.cache/Pitwright/).
// Every folder ends with '/'.
QString programDataFolder();
// The player's own plug-ins: $XDG_DATA_HOME/Pitwright/plugins/.
QString pluginsFolder();
// What the program may lose at any time: $XDG_CACHE_HOME/Pitwright/.
QString programCacheFolder();
// What the program keeps to survive a crash: $XDG_STATE_HOME/Pitwright/
// (~/.local/state/Pitwright/), the recovery files in recovery/.
QString programStateFolder();
QString recoveryFolder();
// Temporary files (Direct Patch's picture): $XDG_CACHE_HOME/Pitwright/temp/.
QString tempFolder();

// The plug-ins installed with the program: the library folder of the
// installation the program runs from (/usr/lib/<multiarch>/pitwright/plugins/
// for /usr/bin/pitwright).
QString installedPluginsFolder();

// The folders searched for plug-ins, in this order: plugins/ beside the
// executable when it runs from its build tree (development), the package's
// library folder (the installed plug-ins), then the player's own folder.
QStringList pluginSearchFolders();

// Creates the player's plug-in and temporary folders; failures are ignored.
void createProgramFolders();

// The folder of the executable, with a trailing separator.
QString applicationFolder();

}  // namespace Pitwright
