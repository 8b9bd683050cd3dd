// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app/about_box.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/app/logo.h"
#include "gui/commands/command_registry.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/window_placement.h"

namespace Pitwright {

// The box is built with no Qt parent, so it is a top-level window of its own; frame is only handed
// to reenableWhenHidden, and commands routes the OK click.
AboutBox::AboutBox(CommandRegistry& commands, QWidget& frame)
    : QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("FormAbout");
    reenableWhenHidden(frame, this);
    setWindowTitle("About Pitwright");
    // Every child below is placed by absolute geometry inside this fixed size, and fitNotice
    // measures the notices against those fixed sizes.
    setFixedSize(389, 239);

    addFramedLogo(this, QPoint(8, 8));

    // PITWRIGHT_VERSION must be a string literal, since it is joined to "Pitwright " at compile
    // time.
    auto* version = new QLabel(QStringLiteral("Pitwright " PITWRIGHT_VERSION), this);
    version->setObjectName("Label1");
    QFont big = version->font();
    // The version line is four points larger than the label's default font, and bold.
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    version->setFont(big);
    version->setGeometry(224, 8, 157, 30);

    auto* legal = new QGroupBox(this);
    legal->setGeometry(220, 40, 161, 150);
    auto* notice = new QLabel(
        "A cockpit editor for Grand Prix 2.\n\nGrand Prix 2 is a trademark of its owners. "
        "Pitwright is not made or supported by them.\n\nBack up GP2.EXE before patching it.",
        legal);
    notice->setObjectName("LegalNotice");
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The layout has to exist before fitNotice runs, because fitNotice activates it to give the
    // notice its real width inside the group box.
    auto* layout = new QVBoxLayout(legal);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(notice);
    fitNotice(notice);

    // Under the logo, beside the button: the licence the program is under.
    auto* licence = new QLabel(
        "Free software under the GNU GPL, version 3 or later (plug-in interface: MIT).", this);
    licence->setObjectName("LicenceNotice");
    licence->setWordWrap(true);
    licence->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The licence label has no layout, so this rectangle is the width and height that fitNotice
    // measures against.
    licence->setGeometry(8, 168, 145, 66);
    fitNotice(licence);

    auto* ok = new QPushButton("&OK", this);
    ok->setObjectName("Button1");
    ok->setGeometry(157, 200, 75, 27);
    ok->setDefault(true);
    commands.onSignal(ok, &QPushButton::clicked, this, &QWidget::close);
    centreOnScreen(this);
}

// The box keeps its fixed size; with a large desktop font the notice's font
// gives way a little, so its last sentence is never cut off.
void AboutBox::fitNotice(QLabel* notice) {
    // This gives the label its final width before any height is measured. For the licence label
    // the parent is the About box, which has no layout, so this step is skipped.
    if (QLayout* layout = notice->parentWidget()->layout()) layout->activate();
    QFont font = notice->font();
    for (;;) {
        notice->setFont(font);
        // heightForWidth is the word-wrapped height the text needs at the current width; the loop
        // ends as soon as that fits the label's fixed height.
        if (notice->heightForWidth(notice->width()) <= notice->height()) return;
        // The font shrinks in half-point steps down to 7 points. For example, 9 pt tries 9, 8.5,
        // 8, 7.5 and 7, then stops even if the text still overflows.
        if (font.pointSizeF() <= 7) return;
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
}

}  // namespace Pitwright
