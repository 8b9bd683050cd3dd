// SPDX-License-Identifier: GPL-3.0-or-later
// File > "Export Palette...": the open cockpit picture's colours in the file
// type chosen (by extension, or by the save dialog's file type when the name
// has none); enabled with a picture open; never over the picture itself.
#include <QAction>
#include <QTest>

#include "core/palette_files.h"
#include "gui/app/main_window.h"
#include "gui/support/app_fixture.h"
#include "gui/support/files.h"
#include "gui/support/gui_test.h"
#include "support/pcx_fixtures.h"

namespace PaletteExportChecks {

using namespace Pitwright;
using namespace Pitwright::Testing;

QByteArray bytesOf(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())};
}

class PaletteExportTest : public QObject {
    Q_OBJECT
private slots:
    void writesThePicturesColoursInTheChosenFormat() {
        AppFixture app;
        QVERIFY(!app.main->command("ExportPalette1")->isEnabled());
        const QString picture = app.openPatternPicture("cockpit.pcx");
        QVERIFY(app.main->command("ExportPalette1")->isEnabled());
        const PcxPalette palette = pcxDistinctPalette();

        app.prompts.answerFileDialog(app.path("colours.pal"));
        app.trigger(Commands::ExportPalette);
        QCOMPARE(fileBytes(app.path("colours.pal")), bytesOf(jascPaletteFile(palette)));
        QCOMPARE(app.prompts.lastDialogTitle, QString("Export Palette"));
        QCOMPARE(app.prompts.lastDialogFolder, app.path("cockpit.gpl"));

        // No extension: the file type chosen in the dialog gives it.
        app.prompts.chooseFilter("Adobe Colour Table (*.act)");
        app.prompts.answerFileDialog(app.path("colours"));
        app.trigger(Commands::ExportPalette);
        QCOMPARE(fileBytes(app.path("colours.act")), bytesOf(adobeColourTableFile(palette)));

        app.prompts.answerFileDialog(app.path("colours.gpl"));
        app.trigger(Commands::ExportPalette);
        QCOMPARE(fileBytes(app.path("colours.gpl")), bytesOf(gimpPaletteFile(palette, "cockpit")));

        // The picture itself is never written, even through a link of a palette's name.
        const QByteArray before = fileBytes(picture);
        QVERIFY(QFile::link(picture, app.path("link.png")));
        app.prompts.clear();
        app.prompts.answerFileDialog(app.path("link.png"));
        app.trigger(Commands::ExportPalette);
        QCOMPARE(fileBytes(picture), before);
    }
};

}  // namespace PaletteExportChecks

using PaletteExportTest = PaletteExportChecks::PaletteExportTest;
PITWRIGHT_GUI_TEST(PaletteExportTest)
#include "palette_export_test.moc"
