// SPDX-License-Identifier: GPL-3.0-or-later
// The controls of the cockpit options dialog, built once.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/options/cockpit_options_dialog.h"
#include "gui/options/engine_speed_box.h"
#include "gui/options/led_preview.h"

namespace Pitwright {

namespace {

// Every LED preview gets this fixed size of 176 by 48 pixels.
constexpr QSize PreviewSize(176, 48);

// The two arrays are parallel: index c gives a colour and its name, in the order of the three
// button columns.
const LedState ButtonColours[] = {LedState::Green, LedState::Amber, LedState::Red};
const char* const ColourNames[] = {"Green", "Amber", "Red"};

QIcon colourIcon(LedState colour) {
    // The pixmap is 14 by 14 pixels, transparent around a dark-outlined circle filled with
    // LedPreview's colour for the state.
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(20, 20, 20));
    painter.setBrush(LedPreview::colourOf(colour));
    // The circle spans 1.5 to 12.5, so its outline stays inside the 14-pixel pixmap.
    painter.drawEllipse(QRectF(1.5, 1.5, 11, 11));
    return QIcon(pixmap);
}

// Three buttons, green, amber, red, of which the LED's colour is pressed.
std::array<QToolButton*, 3> colourButtons(QWidget* parent, const QString& name, QGridLayout* grid,
                                          int row, int column) {
    // Names are built from the prefix, e.g. "ButtonRev1" gives ButtonRev1Green, ButtonRev1Amber
    // and ButtonRev1Red, placed in columns column to column+2.
    std::array<QToolButton*, 3> buttons{};
    for (int c = 0; c < 3; ++c) {
        auto* button = new QToolButton(parent);
        button->setObjectName(name + ColourNames[c]);
        button->setCheckable(true);
        button->setIcon(colourIcon(ButtonColours[c]));
        button->setToolTip(ColourNames[c]);
        button->setAccessibleName(ColourNames[c]);
        // The pressed colour must read at a glance, in any style.
        button->setStyleSheet(QStringLiteral(
            "QToolButton:checked { background: palette(highlight); border: 1px solid "
            "palette(shadow); border-radius: 3px; }"));
        grid->addWidget(button, row, column + c);
        buttons[c] = button;
    }
    return buttons;
}

LedPreview* preview(QWidget* parent, const char* name) {
    auto* image = new LedPreview(parent);
    image->setObjectName(name);
    image->setFixedSize(PreviewSize);
    return image;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // None of these buttons becomes the default when it takes focus.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

void CockpitOptionsDialog::buildControls() {
    // The left column is driver aids above fuel, with a stretch below them; the right column is
    // rev LEDs above warning LEDs.
    auto* left = new QVBoxLayout;
    left->addWidget(buildDriverAids());
    auto* fuel = new QGroupBox(QStringLiteral(" Fuel "), this);
    CheckBoxFuel = new QCheckBox(QStringLiteral("Always show CC\u00b4s fuel load"), fuel);
    CheckBoxFuel->setObjectName("CheckBoxFuel");
    (new QVBoxLayout(fuel))->addWidget(CheckBoxFuel);
    left->addWidget(fuel);
    left->addStretch();

    auto* right = new QVBoxLayout;
    right->addWidget(buildRevLeds());
    right->addWidget(buildWarningLeds());

    auto* groups = new QHBoxLayout;
    groups->addLayout(left);
    groups->addLayout(right);

    ButtonImport = button(this, "ButtonImport", QStringLiteral("&Import"));
    ButtonExport = button(this, "ButtonExport", QStringLiteral("&Export"));
    ButtonOK = button(this, "ButtonOK", QStringLiteral("&OK"));
    ButtonHelp = button(this, "ButtonHelp", QStringLiteral("&Help"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonImport);
    buttons->addWidget(ButtonExport);
    // The stretch keeps Import and Export at the left and pushes OK and Help to the right edge.
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonHelp);

    auto* whole = new QVBoxLayout(this);
    whole->addLayout(groups);
    whole->addLayout(buttons);
    // A fixed border: the dialog is as large as its controls, no larger.
    whole->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* CockpitOptionsDialog::buildDriverAids() {
    auto* group = new QGroupBox(QStringLiteral(" Driver Aids "), this);
    auto* layout = new QVBoxLayout(group);
    auto* levelRow = new QHBoxLayout;
    levelRow->addWidget(new QLabel(QStringLiteral("Level:"), group));
    ComboBoxLevel = new QComboBox(group);
    ComboBoxLevel->setObjectName("ComboBoxLevel");
    // Items follow the order of DriverLevelNames, so a combo index is the index into that list.
    for (std::string_view level : DriverLevelNames)
        ComboBoxLevel->addItem(QString::fromUtf8(level.data(), qsizetype(level.size())));
    levelRow->addWidget(ComboBoxLevel, 1);
    layout->addLayout(levelRow);
    // Object names are 1-based: aid 0 becomes CheckBoxAid1.
    for (int aid = 0; aid < DriverAidCount; ++aid) {
        const std::string_view name = DriverAidNames[aid];
        CheckBoxAid[aid] =
            new QCheckBox(QString::fromUtf8(name.data(), qsizetype(name.size())), group);
        CheckBoxAid[aid]->setObjectName(QString("CheckBoxAid%1").arg(aid + 1));
        layout->addWidget(CheckBoxAid[aid]);
    }
    auto* allRow = new QHBoxLayout;
    ButtonAllOn = button(group, "ButtonAllOn", QStringLiteral("&All On"));
    ButtonAllOff = button(group, "ButtonAllOff", QStringLiteral("All &Off"));
    allRow->addWidget(ButtonAllOn);
    allRow->addWidget(ButtonAllOff);
    layout->addLayout(allRow);
    return group;
}

QWidget* CockpitOptionsDialog::buildRevLeds() {
    auto* group = new QGroupBox(QStringLiteral(" RPM LED\u00b4s "), this);
    auto* layout = new QVBoxLayout(group);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("On"), group), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("RPM"), group), 0, 1);
    // The "Color" header spans the three button columns, 2 to 4.
    grid->addWidget(new QLabel(QStringLiteral("Color"), group), 0, 2, 1, 3, Qt::AlignHCenter);
    // Grid row 0 holds the headers, so LED row r sits in grid row r+1, with its check box in
    // column 0, its speed box in column 1 and its colour buttons in columns 2 to 4.
    for (int row = 0; row < RevLedCount; ++row) {
        CheckBoxRev[row] = new QCheckBox(group);
        CheckBoxRev[row]->setObjectName(QString("CheckBoxRev%1").arg(row + 1));
        CheckBoxRev[row]->setAccessibleName(QString("Rev LED %1 On").arg(row + 1));
        grid->addWidget(CheckBoxRev[row], row + 1, 0);
        SpinEditRev[row] = new EngineSpeedBox(group);
        SpinEditRev[row]->setObjectName(QString("SpinEditRev%1").arg(row + 1));
        grid->addWidget(SpinEditRev[row], row + 1, 1);
        ButtonRevColour[row] =
            colourButtons(group, QString("ButtonRev%1").arg(row + 1), grid, row + 1, 2);
    }
    layout->addLayout(grid);
    ImageRevLeds = preview(group, "ImageRevLeds");
    // The preview is centred below the grid.
    layout->addWidget(ImageRevLeds, 0, Qt::AlignHCenter);
    return group;
}

QWidget* CockpitOptionsDialog::buildWarningLeds() {
    auto* group = new QGroupBox(QStringLiteral(" Warning LED\u00b4s "), this);
    auto* layout = new QVBoxLayout(group);
    auto* grid = new QGridLayout;
    // This grid has no header row: LED led sits in grid row led, with its colour buttons in
    // columns 1 to 3.
    for (int led = 0; led < WarningLedCount; ++led) {
        CheckBoxWarning[led] = new QCheckBox(QString("LED %1 On").arg(led + 1), group);
        CheckBoxWarning[led]->setObjectName(QString("CheckBoxWarning%1").arg(led + 1));
        grid->addWidget(CheckBoxWarning[led], led, 0);
        ButtonWarningColour[led] =
            colourButtons(group, QString("ButtonWarning%1").arg(led + 1), grid, led, 1);
    }
    layout->addLayout(grid);
    ImageWarningLeds = preview(group, "ImageWarningLeds");
    // The preview is centred below the grid, the same way as for the rev LEDs.
    layout->addWidget(ImageWarningLeds, 0, Qt::AlignHCenter);
    return group;
}

}  // namespace Pitwright
