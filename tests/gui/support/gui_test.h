// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The GUI tests share one program (linking the program's library once, not
// once per test file). A test file ends with PITWRIGHT_GUI_TEST(ClassName)
// where a Qt Test program would have QTEST_MAIN(ClassName); ctest runs
// gui_tests once for each file, so each still runs in a process of
// its own and reports on its own. ctest names the test after the file
// (gui.layout_file_test) and runs "gui_tests layout_file_test".

#include <QObject>
#include <QTest>
#include <functional>
#include <memory>

namespace Pitwright::Testing {

using GuiTestFactory = std::function<std::unique_ptr<QObject>()>;

// Called before main(), by PITWRIGHT_GUI_TEST: the class's tests, known by
// the name of the file they are in (the path __FILE__ gives, folders and
// ".cpp" left out).
bool registerGuiTest(const char* sourceFile, GuiTestFactory factory);

}  // namespace Pitwright::Testing

#define PITWRIGHT_GUI_TEST(TestClass)                                                          \
    namespace {                                                                                \
    [[maybe_unused]] const bool registered##TestClass = ::Pitwright::Testing::registerGuiTest( \
        __FILE__, [] { return std::unique_ptr<QObject>(new TestClass); });                     \
    }
