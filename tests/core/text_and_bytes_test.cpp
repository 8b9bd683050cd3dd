// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 texts of layout files, and the single-byte writer's end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "core/ansi_text.h"
#include "core/byte_patch.h"
#include "core/whole_file_read.h"
#include "support/gp2_exe_standin.h"

namespace Pitwright {
namespace {

TEST(AnsiText, FixedPairsBothWays) {
    const std::pair<std::string, std::string> pairs[] = {
        {"\x80", "\xE2\x82\xAC"},  // euro sign
        {"\x9F", "\xC5\xB8"},      // Y with diaeresis
        {"\x81", "\xC2\x81"},      // a byte the code page leaves free keeps its C1 code
        {"\xFC", "\xC3\xBC"},      // u with diaeresis
        {"\xA0", "\xC2\xA0"},      // no-break space
        {"Ann \x93Q\x94", "Ann \xE2\x80\x9CQ\xE2\x80\x9D"},
    };
    for (const auto& [ansi, utf8] : pairs) {
        EXPECT_EQ(ansiToUtf8(ansi), utf8);
        EXPECT_EQ(utf8ToAnsi(utf8), ansi);
    }
}

TEST(AnsiText, WhatTheCodePageCannotHoldBecomesAQuestionMark) {
    const std::pair<std::string, std::string> cases[] = {
        {"\xE2\x86\x92", "?"},      // an arrow
        {"\xF0\x9F\x98\x80", "?"},  // beyond the basic plane
        {"a\xC3", "a?"},            // cut inside a character
        {"\x80z", "?z"},            // a continuation byte alone
        {"\xC3(", "?("},            // a lead byte without its continuation
    };
    for (const auto& [utf8, ansi] : cases) EXPECT_EQ(utf8ToAnsi(utf8), ansi);
}

TEST(ByteFile, NoWriteAtOrPastTheEnd) {
    Testing::ScratchFolder folder;
    const auto path = folder / "file.bin";
    const std::vector<std::uint8_t> bytes{1, 2, 3, 4};
    Testing::writeWholeFile(path, bytes);
    {
        ByteFile file(path, ByteFile::Mode::Patch);
        ASSERT_TRUE(file.isOpen());
        EXPECT_FALSE(file.writeByte(4, 9));
        EXPECT_FALSE(file.writeByte(5, 9));
        EXPECT_TRUE(file.writeByte(3, 9));
        EXPECT_TRUE(file.close());
    }
    EXPECT_EQ(Testing::readWholeFile(path), (std::vector<std::uint8_t>{1, 2, 3, 9}));
}

// The one whole-file read (pictures, ZLT.INI, Arrange into the game) never
// waits on a FIFO that nobody writes: it reads as empty at once.
TEST(WholeFileRead, AFifoWithoutAWriterDoesNotHold) {
    Testing::ScratchFolder folder;
    const auto fifo = folder / "picture.pcx";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto read = std::async(std::launch::async, [&fifo] { return readFileBytes(fifo, 1024); });
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "the read waited on the FIFO";
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));  // let it go
    }
    EXPECT_TRUE(read.get().empty());
}

}  // namespace
}  // namespace Pitwright
