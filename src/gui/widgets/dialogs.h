// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace Pitwright {

// The dialog convention: a dialog is a window of its own; the command that
// opens it disables the program's frame, and leaving the dialog (however it
// is hidden) enables the frame again.
void showDialog(QWidget& frame, QWidget* dialog);

// Makes `dialog` enable `frame` whenever it is hidden. showDialog() does this
// itself; a dialog shown another way can ask for it once.
void reenableWhenHidden(QWidget& frame, QWidget* dialog);

}  // namespace Pitwright
