// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace Pitwright {

// The status bar's eight panels, as the subsystems see them.
class StatusSink {
public:
    virtual ~StatusSink() = default;
    virtual void setStatusText(int panel, const QString& text) = 0;
    virtual QString statusText(int panel) const = 0;
};

// Panels that the editor writes.
namespace StatusPanels {
constexpr int Hint = 1;
constexpr int X = 3;
constexpr int Y = 5;
constexpr int Count = 6;  // "3 displays" while more than one is selected
constexpr int Link = 7;   // the painting the picture follows, and how the last save went
}  // namespace StatusPanels

}  // namespace Pitwright
