// Byte-stream files and the text units.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <vector>

#include "lib/window/bytefile.h"
#include "lib/window/errors.h"
#include "lib/window/quinda_state.h"
#include "tests/support/bounded_child.h"
#include "tests/support/hang_guard.h"
#include "tests/support/quinda_test.h"

namespace {

class ByteFileTest : public QuindaTest {
protected:
    TempDir dir_{true};
};

// Last error, I/O status and status kind after a call; the first two cleared.
struct Outcome {
    int error, io, kind;
    bool operator==(const Outcome&) const = default;
};
Outcome outcome() {
    const int e = infoerror(1);
    const int io = infoerror(2);
    return {e, io, infoerror(5)};
}

}  // namespace

TEST_F(ByteFileTest, OpenModes) {
    HangGuard guard(120);
    write_file("data.bin", "0123456789");
    // Names of things that are no file: opened, they would hold the program.
    ASSERT_EQ(::mkfifo("fifo", 0644), 0);
    struct Case {
        std::string name;
        int mode;
        bool opens;
        Outcome result;
    };
    const std::vector<Case> cases = {
        {"data.bin", 0, true, {0, 0, 0}},
        {"   data.bin   ", 0, true, {0, 0, 0}},
        // A name ends at its NUL, then loses its blanks; blanks and NULs
        // before it are passed over.
        {std::string("data.bin   \0x", 13), 0, true, {0, 0, 0}},
        {std::string("\0 data.bin\0  ", 14), 0, true, {0, 0, 0}},
        {std::string("data.bin\0   x", 13), 0, true, {0, 0, 0}},
        {"missing.bin", 0, false, {1, 2, 2}},
        {"missing/x.bin", 1, false, {1, 3, 2}},
        {"missing.bin", 2, false, {1, 2, 2}},
        {"data.bin", 3, false, {1, 0, 2}},
        {"data.bin", -1, false, {1, 0, 2}},
        {std::string("  \0  ", 5), 0, false, {1, 0, 2}},
        {"", 1, false, {1, 0, 2}},
        {".", 0, false, {1, 5, 2}},
        {"fifo", 0, false, {1, 5, 2}},
        {"fifo", 1, false, {1, 5, 2}},
        {"fifo", 2, false, {1, 5, 2}},
        {"/dev/zero", 0, false, {1, 5, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " mode " + std::to_string(c.mode));
        std::int32_t h = 99;
        IFileOpen(c.name, c.mode, h);
        EXPECT_EQ(h > 0, c.opens);
        if (!c.opens) {
            EXPECT_EQ(h, -1);
        }
        EXPECT_EQ(outcome(), c.result);
        if (h > 0) ifileclose(h);
    }

    std::int32_t h = -1;
    IFileOpen("data.bin", 1, h);   // an existing file is emptied
    ifileclose(h);
    EXPECT_EQ(read_file("data.bin"), "");
    IFileOpen("new.bin", 1, h);   // and a missing one created
    ifileclose(h);
    EXPECT_TRUE(std::filesystem::exists("new.bin"));
}

TEST_F(ByteFileTest, SharingBetweenOpens) {
    write_file("f.bin", "abc");
    std::int32_t r1 = -1, r2 = -1, w = -1, w2 = -1, rw = -1;
    IFileOpen("f.bin", 0, r1);
    IFileOpen("f.bin", 0, r2);
    EXPECT_GT(r1, 0);
    EXPECT_GT(r2, 0);
    ifileclose(r1);
    ifileclose(r2);

    IFileOpen("f.bin", 1, w);
    ASSERT_GT(w, 0);
    IFileOpen("f.bin", 1, w2);   // a second writer is refused
    EXPECT_EQ(w2, -1);
    EXPECT_EQ(outcome(), (Outcome{1, 32, 2}));
    IFileOpen("f.bin", 2, rw);
    EXPECT_EQ(rw, -1);
    EXPECT_EQ(outcome(), (Outcome{1, 32, 2}));
    // A reader that lets others write may join the writer, which shares reading.
    IFileOpen("f.bin", 0, r1);
    EXPECT_GT(r1, 0);
    ifileclose(r1);
    ifileclose(w);

    IFileOpen("f.bin", 2, rw);
    ASSERT_GT(rw, 0);
    IFileOpen("f.bin", 1, w2);
    EXPECT_EQ(w2, -1);
    ifileclose(rw);
    ifileclose(rw);   // closing again is silent
    EXPECT_EQ(outcome(), (Outcome{1, 32, 2}));
    EXPECT_EQ(outcome(), (Outcome{0, 0, 2}));

    // A writer refused for sharing leaves the file as it was: the open
    // empties a file only once it is granted.
    write_file("kept.bin", "kept");
    IFileOpen("kept.bin", 2, rw);
    ASSERT_GT(rw, 0);
    IFileOpen("kept.bin", 1, w2);
    EXPECT_EQ(w2, -1);
    ifileclose(rw);
    EXPECT_EQ(read_file("kept.bin"), "kept");
}

TEST_F(ByteFileTest, ReadWriteSeek) {
    std::int32_t h = -1, done = 0;
    IFileOpen("f.bin", 1, h);
    const std::vector<std::uint8_t> bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    IFileWriteChar(h, bytes, 14, done);
    EXPECT_EQ(done, 14);
    std::int32_t pos = 0;
    IFileSeek(h, pos, 2);
    EXPECT_EQ(pos, 14);
    std::string buf(10, ' ');
    IFileReadChar(h, buf, 4, done);   // written only
    EXPECT_EQ(done, -1);
    EXPECT_EQ(outcome(), (Outcome{2, 5, 2}));
    ifileclose(h);

    IFileOpen("f.bin", 2, h);
    pos = 10;
    IFileSeek(h, pos, 0);
    EXPECT_EQ(pos, 10);
    pos = 0;
    IFileSeek(h, pos, 1);
    EXPECT_EQ(pos, 10);
    pos = 3;
    IFileSeek(h, pos, 5);   // no such method: nothing happens
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(outcome(), (Outcome{0, 0, 2}));

    std::vector<std::uint8_t> in(10, 0);
    IFileReadChar(h, in, 10, done);   // 4 bytes left
    EXPECT_EQ(done, 4);
    EXPECT_EQ(std::vector<std::uint8_t>(in.begin(), in.begin() + 4), (std::vector<std::uint8_t>{11, 12, 13, 14}));
    IFileReadChar(h, in, 10, done);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(outcome(), (Outcome{0, 0, 2}));

    IFileReadChar(h, in, 11, done);   // more than the buffer holds
    EXPECT_EQ(done, -1);
    EXPECT_EQ(outcome(), (Outcome{2, 87, 2}));
    // Past 2^31 - 1 the position cannot be told in 32 bits: a failure that
    // leaves the file position where it was.
    struct Seek {
        std::int32_t position;
        int method;
        std::int32_t result;
        Outcome after;
    };
    const Seek seeks[] = {
        {-20, 1, -1, {2, 131, 2}},
        {2147483647, 0, 2147483647, {0, 0, 2}},
        {1, 1, -1, {2, 87, 2}},
        {0, 1, 2147483647, {0, 0, 2}},
    };
    for (const Seek& k : seeks) {
        pos = k.position;
        IFileSeek(h, pos, k.method);
        EXPECT_EQ(pos, k.result) << k.position << " " << k.method;
        EXPECT_EQ(outcome(), k.after) << k.position << " " << k.method;
    }
    ifileclose(h);

    pos = 0;
    IFileSeek(h, pos, 0);   // a closed handle
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(outcome(), (Outcome{2, 6, 2}));
}

TEST_F(ByteFileTest, LinesOnTheGeneralUnit) {
    quinda.LFNGEN = 40;
    int status = 0;
    yywrite("lost", status);   // nothing open on the unit
    EXPECT_NE(status, 0);
    const int failed = status;
    yywrite("also lost", status);
    EXPECT_EQ(status, failed);

    ASSERT_EQ(yyunitopen(40, "out.txt", TextUnitWrite), 0);
    status = 0;
    yywrite("first  ", status);
    yywrite("second", status);
    EXPECT_EQ(status, 0);
    yyunitclose(40);
    EXPECT_EQ(read_file("out.txt"), "first  \nsecond\n");

    write_file("in.txt", "one\r\ntwo\n\nlast");
    ASSERT_EQ(yyunitopen(42, "in.txt", TextUnitRead), 0);
    std::vector<std::string> lines;
    std::string line;
    while (yyunitread(42, line, 80) == 0) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "last"}));
    EXPECT_EQ(yyunitread(42, line, 80), 38);
    yyunitclose(42);
    EXPECT_FALSE(yyunitopened(42));
    EXPECT_EQ(yyunitopen(42, "none.txt", TextUnitRead), 2);
}

// A reader keeps the first characters of each line, as many as it asks for;
// the rest of the line is skipped, and the next line is read whole, wherever
// the line ends fall among the pieces the file is read in (4096 bytes).
TEST_F(ByteFileTest, LinesCutToWhatTheReaderKeeps) {
    struct Case {
        const char* what;
        std::string file;
        std::size_t keep;
        std::vector<std::string> lines;
    };
    const std::string a4095(4095, 'a'), a4096(4096, 'a'), x270(270, 'x');
    const std::vector<Case> cases = {
        {"longer lines cut", "abcdef\nxy\nabc\n", 3, {"abc", "xy", "abc"}},
        {"CR LF after the kept part", "abcd\r\nab\r\nabc\r\n", 3, {"abc", "ab", "abc"}},
        {"a CR inside the text is kept", "ab\rX\n", 3, {"ab\r"}},
        {"a CR inside a long line is kept", std::string(10, 'a') + "\r" + std::string(4085, 'b') + "\n", 11,
         {std::string(10, 'a') + "\r"}},
        {"a CR after the kept part of a long line", std::string(10, 'a') + "\r" + std::string(4085, 'b') + "\n",
         10, {std::string(10, 'a')}},
        {"nothing kept", "abc\n\nx", 0, {"", "", ""}},
        {"a last line without its end cut", std::string(5000, 'x'), 270, {x270}},
        {"a line of 100000 characters, then two more",
         std::string(100000, 'x') + "\r\nnext\r\nlast", 270, {x270, "next", "last"}},
        {"CR at the end of the first piece", a4095 + "\r\nb\n", 5000, {a4095, "b"}},
        {"LF at the start of the second piece", a4096 + "\nb\n", 4096, {a4096, "b"}},
        {"CR LF across the pieces, cut", a4096 + "\r\nb\n", 10, {std::string(10, 'a'), "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("in.txt", c.file);
        ASSERT_EQ(yyunitopen(42, "in.txt", TextUnitRead), 0);
        std::vector<std::string> lines;
        std::string line;
        int rc = 0;
        while ((rc = yyunitread(42, line, c.keep)) == 0 && lines.size() < 10) lines.push_back(line);
        EXPECT_EQ(rc, 38);
        EXPECT_EQ(lines, c.lines);
        yyunitclose(42);
    }
}

namespace {

class ByteFileDeathTest : public QuindaTest {};

// The lines of a file whose first line is 256 MiB of NULs (a hole of the
// file system) and whose second is "next", read as the settings reader
// reads them: 0 when they come back as the first 270 characters and
// "next". The child may hold 64 MiB more than it does, far less than the
// line.
int lines_of_a_huge_line() {
    TempDir dir(true);
    write_file("huge.txt", "");
    std::filesystem::resize_file("huge.txt", std::uintmax_t{256} << 20);
    std::ofstream("huge.txt", std::ios::app) << "\nnext\n";
    bound_child(60, 20, std::size_t{64} << 20);
    std::string first, second;
    const bool read = yyunitopen(40, "huge.txt", TextUnitRead) == 0 && yyunitread(40, first, 270) == 0 &&
                      yyunitread(40, second, 270) == 0;
    yyunitclose(40);
    return read && first == std::string(270, '\0') && second == "next" ? 0 : 1;
}

}  // namespace

TEST_F(ByteFileDeathTest, AHugeLineIsSkippedNotHeld) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(lines_of_a_huge_line()), testing::ExitedWithCode(0), "");
}
