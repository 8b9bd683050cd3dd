// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <string>

#include "core/dosbox_config.h"
#include "gui/launch/program_start.h"

namespace Pitwright {

// The DOSBox of this system: `dosbox` on PATH, else `dosbox-x`, else
// `dosbox-staging`; a full path, empty when there is none.
QString findDosBox();

// The words that make the runner read the player's own configuration first
// and then ours, whose settings win.
QStringList dosBoxArguments(const QString& runner, const QString& configuration);

// The folder that holds the configurations written for launches, in the
// user's cache folder.
QString dosBoxConfigFolder();

// "Launch GP2"'s view of the settings for the game at gamePath: its folder
// and program, the CD folder, the CD image and the CPU speed.
DosBoxLaunch dosBoxLaunchFromSettings(const QString& gamePath);

// The configuration text for the launch; a path DOSBox cannot take, or a CD
// folder or image that is not there, raises LaunchError with the reason.
std::string checkedDosBoxConfiguration(const DosBoxLaunch& launch);

// The plan that starts the game in the runner with this configuration: the
// text is written atomically to a new file of dosBoxConfigFolder(), which the
// started process removes when DOSBox ends; files that earlier launches left
// there are removed first. Raises LaunchError.
StartPlan dosBoxGamePlan(const QString& runner, const std::string& configuration,
                         const QString& gameFolder);

}  // namespace Pitwright
