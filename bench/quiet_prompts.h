// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include "gui/prompts/prompts.h"

namespace Pitwright {

// Prompts for a benchmark: nothing is shown, every question gets its
// cautious answer, and an open dialog answers `file`.
class QuietPrompts : public Prompts {
public:
    void error(QWidget*, const QString&) override {}
    void information(QWidget*, const QString&) override {}
    void plain(QWidget*, const QString&) override {}
    void defaultError(QWidget*, const QString&) override {}
    bool confirm(QWidget*, const QString&) override { return false; }
    int choose(QWidget*, const QString&, const QStringList&, int cancel) override { return cancel; }
    bool informationDontAskAgain(QWidget*, const QString&) override { return false; }
    QString existingFolder(QWidget*, const QString&, const QString&) override { return {}; }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return file;
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&, const QString&,
                         QString*) override {
        return {};
    }
    void beep() override {}

    QString file;
};

}  // namespace Pitwright
