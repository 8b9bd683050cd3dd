// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QWidget>

namespace Pitwright::Testing {

// The program's top-level window of that objectName ("FormArrangeCockpits")
// as a T, or null.
template <typename T = QWidget>
T* topLevel(const char* objectName) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == objectName) return qobject_cast<T*>(widget);
    return nullptr;
}

// The first top-level window that is a T, or null.
template <typename T>
T* topLevelOfType() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(widget)) return found;
    return nullptr;
}

}  // namespace Pitwright::Testing
