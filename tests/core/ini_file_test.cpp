// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ini_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>

#include "support/file_size_limit.h"

namespace Pitwright {
namespace {

namespace fs = std::filesystem;
using Values = std::vector<std::pair<std::string, std::string>>;

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() / ("ini_file_test_" + std::to_string(std::random_device()()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path iniPath() const { return folder_ / "ZLT.INI"; }

    void writeRaw(const std::string& bytes) const {
        std::ofstream(iniPath(), std::ios::binary) << bytes;
    }
    std::string readRaw() const {
        std::ifstream in(iniPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder_;
};

TEST_F(IniFileTest, MissingFileGivesDefaultsAndReadsCreateNothing) {
    IniFile ini(iniPath());
    EXPECT_EQ(ini.readString("Paths", "GP2", "No entry, please configure"),
              "No entry, please configure");
    EXPECT_EQ(ini.readInteger("Config", "Scalemode", 10), 10);
    EXPECT_TRUE(ini.readBool("Options", "Prompt", true));
    EXPECT_FALSE(ini.readBool("Config", "OK", false));
    EXPECT_TRUE(ini.readSectionValues("MRU Items").empty());
    ini.eraseSection("MRU Items");
    EXPECT_FALSE(fs::exists(iniPath()));
}

struct IntegerCase {
    std::string stored;
    long long expected;  // read with default -7
};

void PrintTo(const IntegerCase& c, std::ostream* os) {
    *os << "stored \"" << c.stored << "\"";
}

class IniIntegerTest : public IniFileTest, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(IniIntegerTest, ParsesOrGivesDefault) {
    writeRaw("[Options]\nColor=" + GetParam().stored + "\n");
    IniFile ini(iniPath());
    EXPECT_EQ(ini.readInteger("Options", "Color", -7), GetParam().expected);
    EXPECT_EQ(ini.readBool("Options", "Color", true), GetParam().expected != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Values, IniIntegerTest,
    ::testing::Values(IntegerCase{"255", 255}, IntegerCase{"-12", -12}, IntegerCase{"0", 0},
                      IntegerCase{"$FF", 255}, IntegerCase{"$ff", 255}, IntegerCase{"0xFF", 255},
                      IntegerCase{"0XfF", 255}, IntegerCase{" 42 ", 42}, IntegerCase{"abc", -7},
                      IntegerCase{"12abc", -7}, IntegerCase{"", -7}, IntegerCase{"0x", -7},
                      IntegerCase{"$", -7}, IntegerCase{"-$FF", -7}, IntegerCase{"$-1", -7},
                      IntegerCase{"+5", -7}, IntegerCase{"1 2", -7},
                      IntegerCase{"99999999999999999999", -7}, IntegerCase{"$FFFFFFFFFFFFFFFF", -7},
                      IntegerCase{"2", 2}));

TEST_F(IniFileTest, NamesMatchWithoutRegardToCase) {
    writeRaw("[paths]\nGP2edit=C:\\GP2EDIT\\GP2EDIT.EXE\nZoomZ=4\n");
    IniFile ini(iniPath());
    EXPECT_EQ(ini.readString("Paths", "zoomz", ""), "4");  // both ends of the alphabet
    EXPECT_EQ(ini.readString("Paths", "ZOOMZ", ""), "4");
    EXPECT_EQ(ini.readString("Paths", "GP2Edit", ""), "C:\\GP2EDIT\\GP2EDIT.EXE");
    EXPECT_EQ(ini.readString(" PATHS ", " gp2EDIT ", ""), "C:\\GP2EDIT\\GP2EDIT.EXE");

    ini.writeString("PATHS", "GP2Edit", "D:\\x.exe");
    EXPECT_EQ(readRaw(), "[paths]\nGP2Edit=D:\\x.exe\nZoomZ=4\n");
}

TEST_F(IniFileTest, ReadsAreCutAt2047BytesWithoutSplittingACharacter) {
    IniFile ini(iniPath());
    ini.writeString("User", "Comment", std::string(3000, 'x'));
    EXPECT_EQ(ini.readString("User", "Comment", ""), std::string(2047, 'x'));
    EXPECT_EQ(ini.readSectionValues("User").at(0).second, std::string(2047, 'x'));

    // "é" is two bytes, the second would be byte 2048.
    ini.writeString("User", "Name", std::string(2046, 'a') + "\xC3\xA9" + "zz");
    EXPECT_EQ(ini.readString("User", "Name", ""), std::string(2046, 'a'));
}

TEST_F(IniFileTest, SectionValuesInFileOrderFirstOfDuplicatesWins) {
    writeRaw(
        "[MRU Items]\n"
        "F2=c.zlt\n"
        "; a comment = not a key\n"
        "no equals sign here\n"
        "F0=a.zlt\n"
        "f2=duplicate.zlt\n"
        "=no key\n"
        "F1=\n"
        "[mru items]\n"
        "F9=second section.zlt\n");
    IniFile ini(iniPath());
    EXPECT_EQ(ini.readSectionValues("MRU Items"),
              (Values{{"F2", "c.zlt"}, {"F0", "a.zlt"}, {"F1", ""}}));
    EXPECT_EQ(ini.readString("MRU Items", "F2", "?"), "c.zlt");
    EXPECT_EQ(ini.readString("MRU Items", "F1", "?"), "");
    EXPECT_EQ(ini.readString("MRU Items", "F9", "?"), "?");
}

TEST_F(IniFileTest, EraseRemovesEverySectionOfTheNameAndKeepsTheRest) {
    const std::string before = "; settings\n[Config]\nOK=1\n\n";
    const std::string after = "[Paths]\nGP2=C:\\GP2\\GP2.EXE\n";
    writeRaw(before + "[MRU Items]\nF0=a.zlt\nF1=b.zlt\n\n" + after + "[mru items]\nF0=old\n");
    IniFile ini(iniPath());

    ini.eraseSection("MRU ITEMS");
    EXPECT_EQ(readRaw(), before + after);

    // Rewriting the list afterwards, as the recent-file list does at exit.
    ini.writeString("MRU Items", "F0", "new.zlt");
    EXPECT_EQ(readRaw(), before + after + "\n[MRU Items]\nF0=new.zlt\n");
    EXPECT_EQ(ini.readSectionValues("MRU Items"), (Values{{"F0", "new.zlt"}}));
}

TEST_F(IniFileTest, WritesCreateFolderAndFileAndPlaceKeys) {
    const fs::path path = folder_ / "config" / "nested" / "ZLT.INI";
    IniFile ini(path);
    ini.writeBool("Config", "OK", true);
    ini.writeString("Paths", "GP2", "C:\\GP2\\GP2.EXE");
    ini.writeInteger("Options", "Color", -255);
    ini.writeString("Config", "Scalemode", "10");  // a new key in an earlier section
    ini.writeBool("Config", "OK", false);          // an existing key, replaced in place

    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "[Config]\nOK=0\nScalemode=10\n\n"
              "[Paths]\nGP2=C:\\GP2\\GP2.EXE\n\n"
              "[Options]\nColor=-255\n");
    EXPECT_EQ(ini.readInteger("Options", "Color", 0), -255);
    // The temporary file is renamed into place, none is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), {}), 1);
}

TEST_F(IniFileTest, RefusedWritesRaiseWithTheFileName) {
    fs::create_directories(iniPath());  // the settings path is a folder
    std::ofstream(folder_ / "plain") << "x";
    const fs::path underAFile = folder_ / "plain" / "ZLT.INI";

    for (const fs::path& path : {iniPath(), underAFile}) {
        SCOPED_TRACE(path.string());
        IniFile ini(path);
        try {
            ini.writeString("Paths", "GP2", "x");
            FAIL() << "write did not raise";
        } catch (const IniWriteError& error) {
            EXPECT_STREQ(error.what(), "Unable to write to ZLT.INI");
        }
        EXPECT_THROW(ini.writeBool("Config", "OK", true), IniWriteError);
        EXPECT_EQ(ini.readString("Paths", "GP2", "default"), "default");
    }
    EXPECT_THROW(IniFile(iniPath()).eraseSection("Paths"), IniWriteError);
}

TEST_F(IniFileTest, AFullDiskRefusesTheWriteAndKeepsTheFile) {
    const std::string before = "[Config]\nOK=1\n" + std::string(3000, ';') + "\n";
    writeRaw(before);
    {
        Testing::FileSizeLimit full(4096);
        EXPECT_THROW(IniFile(iniPath()).writeString("User", "Comment", std::string(2000, 'c')),
                     IniWriteError);
    }
    EXPECT_EQ(readRaw(), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), {}), 1);
}

// Several keys at once: one write with all of them, or none when it fails;
// a key that already holds its value keeps its hand-written line, and
// nothing changed writes nothing.
TEST_F(IniFileTest, SeveralKeysAreWrittenTogetherOrNotAtAll) {
    const std::string before = "[Paths]\nGP2 = C:\\GP2\\GP2.EXE\n\n[User]\nName=Ann\n";
    writeRaw(before);
    IniFile ini(iniPath());
    {
        Testing::FileSizeLimit full(before.size() + 12);
        EXPECT_THROW(
            ini.writeStrings({{"User", "Name", "Bo"}, {"User", "Comment", std::string(100, 'c')}}),
            IniWriteError);
    }
    EXPECT_EQ(readRaw(), before);

    EXPECT_THROW(ini.writeStrings({{"User", "Name", "Bo"}, {"User", "a=b", "v"}}), IniWriteError);
    EXPECT_EQ(readRaw(), before);

    ini.writeStrings(
        {{"Paths", "GP2", "C:\\GP2\\GP2.EXE"}, {"User", "Name", "Bo"}, {"Options", "Mask", "1"}});
    EXPECT_EQ(readRaw(),
              "[Paths]\nGP2 = C:\\GP2\\GP2.EXE\n\n[User]\nName=Bo\n\n[Options]\nMask=1\n");

    const auto written = fs::last_write_time(iniPath());
    fs::last_write_time(iniPath(), written - std::chrono::hours(1));
    ini.writeStrings({{"User", "Name", "Bo"}, {"Options", "Mask", "1"}});
    EXPECT_EQ(fs::last_write_time(iniPath()), written - std::chrono::hours(1));
}

TEST_F(IniFileTest, NamesALineCannotHoldAreRefusedAndTheFileKept) {
    writeRaw("[Config]\nOK=1\n");
    IniFile ini(iniPath());
    for (const auto& [section, key] :
         std::vector<std::pair<std::string, std::string>>{{"Config", "a=b"},
                                                          {"Con]fig", "OK"},
                                                          {"Config", "two\nlines"},
                                                          {"", "OK"},
                                                          {"Config", " "},
                                                          {"Config", ";comment"},
                                                          {"Config", "[x]"}}) {
        EXPECT_THROW(ini.writeString(section, key, "v"), IniWriteError) << section << "/" << key;
    }
    EXPECT_EQ(readRaw(), "[Config]\nOK=1\n");
}

TEST_F(IniFileTest, ValuesRoundTripExactly) {
    const std::vector<std::string> values = {
        "first line\r\nsecond line\r\n\r\nfourth",
        "unix\nlines\n",
        "\n",
        "C:\\temp\\new\nline two ends in a backslash\\",
        "  leading blanks",
        "trailing blanks \t ",
        "\t",
        "%pw-escaped%looks escaped\\n",
        "%pw-escaped%",
        "\\n is not a line break here",
        std::string("nul\0inside", 10),
        "=[Section]=;",
        "",
    };
    IniFile ini(iniPath());
    for (std::size_t i = 0; i < values.size(); ++i)
        ini.writeString("User", "K" + std::to_string(i), values[i]);
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(ini.readString("User", "K" + std::to_string(i), "?"), values[i]) << i;
    EXPECT_EQ(ini.readSectionValues("User").size(), values.size());
    // Escaped values stay on their own line: the section still holds only its keys.
    const std::string raw = readRaw();
    EXPECT_EQ(std::count(raw.begin(), raw.end(), '\n'), static_cast<long>(values.size()) + 1);
}

TEST_F(IniFileTest, PlainValuesAreStoredAsTheyStand) {
    IniFile ini(iniPath());
    ini.writeString("Paths", "GP2", "C:\\GP2\\GP2.EXE");
    ini.writeString("Paths", "LastPath", "C:\\temp\\new\\");
    ini.writeString("Paths", "CD", "\\\\server\\share\\");
    ini.writeString("User", "Name", "Zoë \"Z\" O'Neil; 100% = fast");
    EXPECT_EQ(readRaw(),
              "[Paths]\nGP2=C:\\GP2\\GP2.EXE\nLastPath=C:\\temp\\new\\\nCD=\\\\server\\share\\\n\n"
              "[User]\nName=Zoë \"Z\" O'Neil; 100% = fast\n");
    EXPECT_EQ(ini.readString("Paths", "LastPath", ""), "C:\\temp\\new\\");
    EXPECT_EQ(ini.readString("User", "Name", ""), "Zoë \"Z\" O'Neil; 100% = fast");
}

TEST_F(IniFileTest, DamagedFileIsReadAndItsOtherLinesSurviveAWrite) {
    const std::string junk("\x01\xFF\xFE garbage \0 with nul\x80\x81", 24);
    const std::string damaged =
        "\xEF\xBB\xBF"
        "orphan=before any section\r\n"
        "[Paths]\r\n"
        "GP2 = C:\\GP2\\GP2.EXE \r\n" +
        junk + "\r\n" +
        "[Options\r\n"
        "Color=$0000FF\n"
        "[Paths]\r\n"
        "GP2=second section loses\r\n"
        "[Config]\r\n"
        "OK=1";  // no line end at the very end
    writeRaw(damaged);
    IniFile ini(iniPath());
    EXPECT_EQ(ini.readString("Paths", "GP2", ""), "C:\\GP2\\GP2.EXE");
    EXPECT_EQ(ini.readInteger("Options", "Color", 0), 255);
    EXPECT_TRUE(ini.readBool("Config", "OK", false));
    EXPECT_EQ(ini.readString("", "orphan", "none"), "none");

    ini.writeString("Paths", "GP2", "D:\\GP2.EXE");
    std::string expected = damaged;
    expected.replace(expected.find("GP2 = C:"), std::string("GP2 = C:\\GP2\\GP2.EXE ").size(),
                     "GP2=D:\\GP2.EXE");
    EXPECT_EQ(readRaw(), expected);

    // A new key lands after the section's last line, a new section at the end,
    // both with the file's own line end.
    ini.writeBool("Config", "Extra", true);
    ini.writeString("User", "Name", "Z");
    EXPECT_EQ(readRaw(), expected + "\r\nExtra=1\r\n\r\n[User]\r\nName=Z\r\n");
}

TEST_F(IniFileTest, WritesGoThroughASymbolicLink) {
    const fs::path real = folder_ / "dotfiles" / "zlt.ini";
    fs::create_directories(real.parent_path());
    std::ofstream(real) << "[Config]\nOK=1\n";
    fs::create_symlink(real, iniPath());

    IniFile ini(iniPath());
    ini.writeInteger("Config", "Scalemode", 12);
    EXPECT_TRUE(fs::is_symlink(iniPath()));
    std::ifstream in(real, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "[Config]\nOK=1\nScalemode=12\n");
}

}  // namespace
}  // namespace Pitwright
