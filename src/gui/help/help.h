// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace Pitwright {

class Prompts;

// Opens the program's help window at a topic's page ("Pitwright" is the
// contents; "Configure", "Loading", "Saving", "Direct", "Arrange",
// "CockpitOptions", "Setmasktodefault"). One window serves every topic; a
// topic without a page gets a message.
void openHelpTopic(Prompts& prompts, QWidget* parent, const QString& topic);

}  // namespace Pitwright
