// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/prompts/prompts.h"

namespace Pitwright {

// The program's prompts: Qt's message boxes and file dialogs.
class QtPrompts : public Prompts {
public:
    void error(QWidget* parent, const QString& text) override;
    void information(QWidget* parent, const QString& text) override;
    void plain(QWidget* parent, const QString& text) override;
    void defaultError(QWidget* parent, const QString& text) override;
    bool confirm(QWidget* parent, const QString& text) override;
    int choose(QWidget* parent, const QString& text, const QStringList& buttons,
               int cancelButton) override;
    bool informationDontAskAgain(QWidget* parent, const QString& text) override;
    QString openFileName(QWidget* parent, const QString& title, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& title, const QString& folder,
                         const QString& filter, const QString& defaultExtension = QString(),
                         QString* chosenFilter = nullptr) override;
    QString existingFolder(QWidget* parent, const QString& title, const QString& folder) override;
    void beep() override;
};

// "PCX Files (*.PCX)|*.pcx|All|*" as a Qt name filter list:
// "PCX Files (*.PCX);;All (*)": each pattern shown once.
QString qtNameFilters(const QString& filter);

}  // namespace Pitwright
