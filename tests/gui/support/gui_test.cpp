// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/support/gui_test.h"

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace Pitwright::Testing {

namespace {

std::multimap<std::string, GuiTestFactory>& registry() {
    static std::multimap<std::string, GuiTestFactory> tests;
    return tests;
}

}  // namespace

bool registerGuiTest(const char* sourceFile, GuiTestFactory factory) {
    std::string name = sourceFile;
    name.erase(0, name.find_last_of('/') + 1);
    if (name.ends_with(".cpp")) name.resize(name.size() - 4);
    registry().emplace(name, std::move(factory));
    return true;
}

// gui_tests FILE [Qt Test options]: runs the tests of FILE (layout_file_test)
// as QTEST_MAIN would; without one, every file's one after the other.
int runGuiTests(int argc, char* argv[]) {
    std::vector<GuiTestFactory> chosen;
    if (argc > 1 && argv[1][0] != '-') {
        const auto [first, last] = registry().equal_range(argv[1]);
        if (first == last) {
            std::fprintf(stderr, "gui_tests: no tests from %s\n", argv[1]);
            return 2;
        }
        for (auto it = first; it != last; ++it) chosen.push_back(it->second);
        // Qt Test sees the program name and its own options only.
        argv[1] = argv[0];
        ++argv;
        --argc;
    } else {
        for (const auto& [name, factory] : registry()) chosen.push_back(factory);
    }
    QApplication app(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    int failures = 0;
    for (const GuiTestFactory& factory : chosen) {
        const std::unique_ptr<QObject> test = factory();
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures;
}

}  // namespace Pitwright::Testing
