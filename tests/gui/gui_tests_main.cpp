// SPDX-License-Identifier: GPL-3.0-or-later
// The program of the GUI tests: each *_test.cpp beside it registers its class.
namespace Pitwright::Testing {
int runGuiTests(int argc, char* argv[]);
}

int main(int argc, char* argv[]) {
    return Pitwright::Testing::runGuiTests(argc, argv);
}
