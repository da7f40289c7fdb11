#include "app/records/records.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <filesystem>
#include <limits>
#include <unistd.h>

#include "lib/window/convert.h"
#include "lib/window/text.h"
#include "platform/application/os_app.h"
#include "platform/system/os_config.h"
#include "tests/app/support/app_test.h"

using RecordsTest = AppTest;

// ---- output descriptors ----

struct EditCase {
    const char* format;
    double value;
    const char* expected;
};

TEST_F(RecordsTest, EditDescriptorTable) {
    const EditCase cases[] = {
        {"(G15.6)", 1234.5, "    1234.50    "},
        {"(G15.6)", 0.05, "   0.500000E-01"},
        {"(G15.6)", -9999.0, "   -9999.00    "},
        {"(G15.6)", 1.5E7, "   0.150000E+08"},
        {"(G15.6)", static_cast<double>(1.70141E+38f), "   0.170141E+39"},
        {"(G15.4)", 12.345678, "      12.35    "},
        {"(G15.6)", 0.1, "   0.100000    "},
        {"(G15.6)", 0.0999999996, "   0.100000    "},   // rounds up into the fixed form
        {"(G15.6)", 999999.7, "   0.100000E+07"},      // rounds up out of it
        {"(G15.6)", 123456.0, "    123456.    "},
        {"(G15.6)", 0.0, "    0.00000    "},
        {"(G17.9)", 155000.40625, "   155000.406    "},
        {"(F12.2)", 1234.567, "     1234.57"},
        {"(F12.2)", -0.004, "        0.00"},
        {"(F4.2)", 0.5, "0.50"},
        {"(F3.2)", 0.5, ".50"},
        {"(F4.2)", -0.5, "-.50"},
        {"(F5.0)", 12.0, "  12."},
        {"(F10.2)", 9999999.994, "9999999.99"},
        {"(F10.2)", 9999999.996, "**********"},
        {"(F10.2)", -999999.996, "**********"},
        {"(F10.2)", -999999.994, "-999999.99"},
        {"(F10.2)", 1.0E10, "**********"},
        {"(E12.4)", -123.456, " -0.1235E+03"},
        {"(E10.4)", -123.456, "-.1235E+03"},
        {"(E9.4)", -123.456, "*********"},
        {"(E12.3E3)", 1.0E-5, "  0.100E-004"},
        {"(E12.6)", 1.0E-120, "0.100000-119"},
        {"(G12.4E3)", 2.5, "  2.500     "},
        {"(F8.2)", std::numeric_limits<double>::quiet_NaN(), "     NaN"},
        {"(F8.2)", -std::numeric_limits<double>::infinity(), "    -Inf"},
    };
    for (const EditCase& c : cases) EXPECT_EQ(format_text(c.format, c.value), c.expected) << c.format << " " << c.value;
}

// Values exactly half way between two texts round away from zero, from the
// library's number-to-text routine and from the program's records alike:
// F, E, G, scale factors and negative values (printf's rounding would take
// the even digit in all but the last case).
TEST_F(RecordsTest, ExactHalvesRoundAwayFromZeroInBothWriters) {
    const EditCase cases[] = {
        {"(F6.2)", 0.125, "  0.13"},         {"(F6.2)", -0.125, " -0.13"},
        {"(F4.0)", 2.5, "  3."},             {"(F4.0)", -2.5, " -3."},
        {"(F3.0)", 0.5, " 1."},              {"(F12.2)", 1234.125, "     1234.13"},
        {"(E10.1)", 0.25, "   0.3E+00"},     {"(E12.4)", -1234.5, " -0.1235E+04"},
        {"(G12.4)", 1234.5, "   1235.    "}, {"(G15.6)", 12345.25, "    12345.3    "},
        {"(G15.6)", -0.01953125, "  -0.195313E-01"}, {"(G15.6)", 0.2578125, "   0.257813    "},
        {"(1PE10.1)", 0.125, "   1.3E-01"},  {"(1PF6.1)", -0.125, "  -1.3"},
        {"(F5.2)", 0.375, " 0.38"},
    };
    for (const EditCase& c : cases) {
        std::string text(std::string_view(c.expected).size(), '#');
        IDoubleToString(c.value, text, c.format);
        EXPECT_EQ(text, c.expected) << c.format << " " << c.value << " (library)";
        EXPECT_EQ(format_text(c.format, c.value), c.expected) << c.format << " " << c.value << " (records)";
    }
}

// A scale factor before F, E or G, as the library's formats take it: F and
// E write the value times 10^k, and reading divides a field without an
// exponent by 10^k again.
TEST_F(RecordsTest, ScaleFactorInFormats) {
    const EditCase written[] = {
        {"(2PF8.2)", 0.0625, "    6.25"}, {"(-1PE12.4)", 1234.5, "  0.0123E+05"}, {"(1PE12.4)", 1234.5, "  1.2345E+03"},
        {"(1PG12.4)", 0.05, "  5.0000E-02"}, {"(1PG12.4)", 5.0, "   5.000    "}, {"(2(1P,E10.2))", 1.0, "  1.00E+00"},
    };
    for (const EditCase& c : written) EXPECT_EQ(format_text(c.format, c.value), c.expected) << c.format;
    TextIn in;
    in.open_text("    6.25   6.25E0  1.2E+03\n");
    double a = 0, b = 0, e = 0;
    EXPECT_EQ(FormRead(in, "(2PF8.2,2PF9.2,1PE9.2)").r(a).r(b).r(e).end(), RecStatus::Ok);
    EXPECT_DOUBLE_EQ(a, 0.0625);
    EXPECT_DOUBLE_EQ(b, 6.25);
    EXPECT_DOUBLE_EQ(e, 1200.0);
    for (const char* f : {"(1P)", "(1PA5)", "(1PX)", "(1P1P)", "(2P,)"}) EXPECT_FALSE(parse_format(f).valid) << f;
}

TEST_F(RecordsTest, IntegerDescriptors) {
    const struct {
        const char* format;
        long long v;
        const char* expected;
    } cases[] = {
        {"(I5)", 42, "   42"},       {"(I5)", -42, "  -42"},     {"(I5)", 99999, "99999"},
        {"(I5)", 100000, "*****"},    {"(I5)", -9999, "-9999"},  {"(I5)", -10000, "*****"},
        {"(I12)", 500, "         500"}, {"(I12)", -2147483648LL, " -2147483648"},
        {"(I2.2)", 7, "07"},          {"(I3.0)", 0, "   "},      {"(I3)", 0, "  0"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_text(c.format, c.v), c.expected) << c.format << " " << c.v;
}

TEST_F(RecordsTest, TextDescriptor) {
    EXPECT_EQ(edit_a("abc", 5), "  abc");
    EXPECT_EQ(edit_a("abcdef", 3), "abc");
    EXPECT_EQ(edit_a("ab  ", 0), "ab  ");
}

// ---- formats and records ----

TEST_F(RecordsTest, BadFormatsAreRejected) {
    for (const char* f : {"", "I5", "(I5", "(Q5)", "(I)", "(F10.)", "(2(I5)", "(I5))"})
        EXPECT_FALSE(parse_format(f).valid) << f;
    for (const char* f : {"(I5)", "( 2i10 )", "(a,g15.6)", "(2(I3,1X),A)", "(A2,2F12.2)", "(G15.5E2)", "(I5/I5)"})
        EXPECT_TRUE(parse_format(f).valid) << f;
}

TEST_F(RecordsTest, ItemsBeyondTheFormatContinueOnNewLines) {
    TextOut out;
    out.memory();
    {
        FormWrite w(out, "(10I3)");
        for (int i = 1; i <= 25; ++i) w.i(i);
    }
    EXPECT_EQ(out.str(),
              "  1  2  3  4  5  6  7  8  9 10\r\n"
              " 11 12 13 14 15 16 17 18 19 20\r\n"
              " 21 22 23 24 25\r\n");
}

TEST_F(RecordsTest, ReversionGoesToTheLastGroup) {
    TextOut out;
    out.memory();
    FormWrite(out, "(A,2(1X,I2))").a("n").i(1).i(2).i(3).i(4).i(5).end();
    EXPECT_EQ(out.str(), "n  1  2\r\n  3  4\r\n  5\r\n");
}

TEST_F(RecordsTest, KeywordAndNumberShareTheLine) {
    TextOut out;
    out.memory();
    FormWrite(out, "(A,I12)").a("NCOLS").i(500).end();
    FormWrite(out, "(A,G15.6)").a("NODATA").r(-9999.0).end();
    FormWrite(out, "(I5/I5)").i(1).i(2).end();
    EXPECT_EQ(out.str(), "NCOLS         500\r\nNODATA   -9999.00    \r\n    1\r\n    2\r\n");
}

TEST_F(RecordsTest, MismatchedItemsGiveAsterisks) {
    EXPECT_EQ(format_text("(I5)", 1.5), "*****");
    EXPECT_EQ(format_text("(F6.1)", 3LL), "******");
    EXPECT_EQ(format_text("(G6.1)", 3LL), "     3");
}

// ---- input ----

TEST_F(RecordsTest, RealFieldInput) {
    const struct {
        const char* field;
        int d;
        double expected;
    } good[] = {
        {"1.5E2", 0, 150.0}, {"7", 0, 7.0},        {" 12 34 ", 0, 1234.0}, {"1234", 2, 12.34},
        {"12.5", 3, 12.5},   {"-.5", 0, -0.5},     {"1.5d-2", 0, 0.015},   {"2.5-1", 0, 0.25},
        {"", 4, 0.0},        {"   ", 0, 0.0},      {"+3.", 0, 3.0},        {"1e+38", 0, 1.0E38},
        {".5", 0, 0.5},      {"5.", 0, 5.0},       {"-7", 0, -7.0},        {"1e-320", 0, 1e-320},
    };
    for (const auto& c : good) {
        double v = -1;
        EXPECT_TRUE(read_f(c.field, c.d, v)) << c.field;
        EXPECT_DOUBLE_EQ(v, c.expected) << c.field;
    }
    for (const char* bad : {"abc", "1.2.3", "1,5", "E5", "1E", "--1", "1e999", ".", "inf", "-inf", "nan", "-", "1e"}) {
        double v = -1;
        EXPECT_FALSE(read_f(bad, 0, v)) << bad;
        EXPECT_EQ(v, -1) << bad;
    }
    float f = 0;
    EXPECT_TRUE(read_f("155000.4", 0, f));
    EXPECT_EQ(f, 155000.4f);
}

TEST_F(RecordsTest, IntegerFieldInput) {
    std::int32_t v = -1;
    EXPECT_TRUE(read_i(" - 1 2", v));
    EXPECT_EQ(v, -12);
    EXPECT_TRUE(read_i("  ", v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(read_i("2147483647", v));
    EXPECT_EQ(v, 2147483647);
    for (const char* bad : {"1.0", "2147483648", "x", "+", "1e3"}) {
        v = 5;
        EXPECT_FALSE(read_i(bad, v)) << bad;
        EXPECT_EQ(v, 5);
    }
}

TEST_F(RecordsTest, LinesEndAtLineFeedWithOptionalCarriageReturn) {
    TextIn in;
    in.open_text("a\r\nb\nc\r\n\nlast");
    std::string_view l;
    std::vector<std::string> got;
    while (in.next_line(l)) got.emplace_back(l);
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c", "", "last"}));
    in.back();
    ASSERT_TRUE(in.next_line(l));
    EXPECT_EQ(l, "last");
    in.rewind();
    ASSERT_TRUE(in.next_line(l));
    EXPECT_EQ(l, "a");
    in.back();
    ASSERT_TRUE(in.next_line(l));
    EXPECT_EQ(l, "a");
    EXPECT_EQ(in.line_number(), 1);
}

TEST_F(RecordsTest, FormattedReadTakesFieldsByColumn) {
    TextIn in;
    in.open_text("         1        20       300C:\\maps\\a.bln\n  1.5  2.5\nnext\n");
    std::int32_t a = 0, b = 0, c = 0;
    std::string name(80, ' ');
    EXPECT_EQ(FormRead(in, "(3I10,A)").i(a).i(b).i(c).a(name).end(), RecStatus::Ok);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 20);
    EXPECT_EQ(c, 300);
    EXPECT_EQ(name, std::string("C:\\maps\\a.bln") + std::string(67, ' '));
    float x = 0, y = 0;
    EXPECT_EQ(FormRead(in, "(2F5.0)").r(x).r(y).end(), RecStatus::Ok);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, 2.5f);
    std::string word(2, ' ');
    EXPECT_EQ(FormRead(in, "(A)").a(word).end(), RecStatus::Ok);
    EXPECT_EQ(word, "ne");
    EXPECT_EQ(FormRead(in, "(A)").a(word).end(), RecStatus::End);
    in.open_text("  1.5\n");
    a = 9;
    EXPECT_EQ(FormRead(in, "(I5)").i(a).end(), RecStatus::Bad);
    EXPECT_EQ(a, 9);
}

TEST_F(RecordsTest, WideTextFieldKeepsItsRightmostCharacters) {
    TextIn in;
    in.open_text("abcdef\n");
    std::string t(3, ' ');
    FormRead(in, "(A6)").a(t).end();
    EXPECT_EQ(t, "def");
}

TEST_F(RecordsTest, FreeReadSpansLinesAndSkipsTheRest) {
    TextIn in;
    in.open_text("1, 2.5\n  3 4 5 ignored words\n\n6\n");
    std::int32_t a = 0, c = 0;
    float b = 0, d = 0;
    {
        FreeRead r(in);
        r.i(a).r(b).i(c).r(d);
        EXPECT_EQ(r.end(), RecStatus::Ok);
    }
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2.5f);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(d, 4.0f);
    // An empty record still takes a line (here the empty one).
    EXPECT_EQ(FreeRead(in).end(), RecStatus::Ok);
    std::int32_t e = 0;
    EXPECT_EQ(FreeRead(in).i(e).end(), RecStatus::Ok);
    EXPECT_EQ(e, 6);
    EXPECT_EQ(FreeRead(in).i(e).end(), RecStatus::End);
    EXPECT_EQ(FreeRead(in).end(), RecStatus::End);
}

TEST_F(RecordsTest, FreeReadIntegerNeedsAnInteger) {
    TextIn in;
    in.open_text("1.5 2\n");
    std::int32_t a = 7;
    FreeRead r(in);
    r.i(a);
    EXPECT_EQ(r.end(), RecStatus::Bad);
    EXPECT_EQ(a, 7);
}

TEST_F(RecordsTest, FreeWriteReadsBack) {
    TextOut out;
    out.memory();
    const float vals[] = {0.1f, 155000.4f, -1.0E-7f, 1.70141E+38f, 3.0f, 1.17549435E-38f};
    {
        FreeWrite w(out);
        w.i(-12);
        for (float v : vals) w.r(v);
    }
    TextIn in;
    in.open_text(out.str());
    std::int32_t n = 0;
    float got[6] = {};
    FreeRead r(in);
    r.i(n);
    for (float& g : got) r.r(g);
    ASSERT_EQ(r.end(), RecStatus::Ok);
    EXPECT_EQ(n, -12);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], vals[i]) << i;
    EXPECT_EQ(out.str().find('\n'), out.str().size() - 1);   // one line
}

// ---- files ----

TEST_F(RecordsTest, UncommittedOutputLeavesTheTargetAlone) {
    TempDir dir;
    const std::string name = dir.file("grid.grd");
    write_file(name, "old contents");
    {
        // Sent on to the disk early, and still not in the target's place.
        TextOut out;
        ASSERT_TRUE(out.create(name));
        out.line("half");
        out.start_writeback();
    }
    EXPECT_EQ(read_file(name), "old contents");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    TextOut out;
    ASSERT_TRUE(out.create(name + "   "));   // trailing blanks of a name do not count
    out.line("new");
    out.start_writeback();
    out.line("er");
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(read_file(name), "new\r\ner\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(RecordsTest, UnwritablePlacesFail) {
    TempDir dir;
    TextOut out;
    EXPECT_FALSE(out.create(dir.file("missing/dir/x.grd")));
    EXPECT_FALSE(out.create("   "));
    errors().clear();
    app_io_error("cannot create", out);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], "cannot create file: no file named");
    TextIn in;
    EXPECT_FALSE(in.open(dir.file("nothing.bln")));
    EXPECT_FALSE(in.open(dir.path().string()));
}

// The file a message names is where the program looked: a name without its
// folder gets the working directory in front, which follows the file
// dialogs and so is not where the user may think.
TEST_F(RecordsTest, ReadErrorsNameFileAndLine) {
    const std::string here = std::filesystem::current_path().string();
    const struct {
        const char* name;
        std::string shown;
    } cases[] = {{"m.fem", here + "/m.fem"}, {"out/m.fem", here + "/out/m.fem"}, {"/data/m.fem", "/data/m.fem"}};
    for (const auto& c : cases) {
        errors().clear();
        TextIn in;
        in.open_text("1\nx\n", c.name);
        std::int32_t a = 0;
        FreeRead(in).i(a).end();
        FreeRead r(in);
        r.i(a);
        app_read_error(in, r.end(), "an integer");
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_EQ(errors()[0], "input error in file " + c.shown + ", line 2: an integer expected");
    }
}

// A large file is read in blocks: its lines are those of the same text read
// from memory, to the last one without a line end. Cut short by another
// program while it is read, the text ends where the reading met the cut,
// and a record that then fails says where the file ended.
TEST_F(RecordsTest, LargeFilesReadAsTheirTextAndACutEndsThem) {
    TempDir dir;
    std::string text;
    for (int i = 0; text.size() < (std::size_t{3} << 20); ++i)
        text += std::to_string(i) + " " + std::to_string(i * 0.25) + (i % 3 ? "\n" : "\r\n");
    text += "last 1.5";
    const std::string name = dir.file("big.fem");
    write_file(name, text);
    TextIn file, memory;
    ASSERT_TRUE(file.open(name));
    memory.open_text(text, name);
    std::string_view a, b;
    long lines = 0;
    for (;;) {
        const bool more = file.next_line(a);
        ASSERT_EQ(more, memory.next_line(b)) << lines;
        if (!more) break;
        ASSERT_EQ(a, b) << lines;
        ++lines;
    }
    EXPECT_EQ(a, "last 1.5");
    EXPECT_FALSE(file.failed());

    TextIn cut;
    ASSERT_TRUE(cut.open(name));
    ASSERT_EQ(::truncate(name.c_str(), 100000), 0);
    long read = 0;
    std::string_view line;
    while (cut.next_line(line)) ++read;
    EXPECT_GT(read, 0);
    EXPECT_LT(read, lines);
    EXPECT_FALSE(cut.failed());
    app_read_error(cut, RecStatus::End, "a node");
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], "unexpected end of file " + name + ", line " + std::to_string(read) + ": a node expected");
}

// ---- streamed files ----

namespace {

// Sets the block a streamed file is read in for one test.
struct StreamBlock {
    std::size_t was;
    explicit StreamBlock(std::size_t bytes) : was(TextIn::set_stream_block(bytes)) {}
    ~StreamBlock() { TextIn::set_stream_block(was); }
};

// What a reader hands out under a script of calls: 'n' next_line, 'b'
// back, 'r' rewind, 'e' at_end; every line with its number, and the bytes
// past its end touched up to the slack a line promises.
std::vector<std::string> script_of(TextIn& in, std::string_view script) {
    std::vector<std::string> got;
    for (const char c : script) {
        std::string_view l;
        if (c == 'n') {
            if (!in.next_line(l)) {
                got.push_back("end " + std::to_string(in.line_number()));
                continue;
            }
            volatile char past = 0;
            for (std::size_t k = 0; k < TextIn::Slack; ++k) past = past + l.data()[l.size() + k];
            got.push_back(std::to_string(in.line_number()) + ":" + std::string(l));
        } else if (c == 'b') {
            in.back();
        } else if (c == 'r') {
            in.rewind();
        } else {
            got.push_back(in.at_end() ? "at end" : "more");
        }
    }
    return got;
}

}  // namespace

TEST_F(RecordsTest, StreamedFileGivesTheLinesOfTheWholeFile) {
    TempDir dir;
    const std::string name = dir.file("t.txt");
    std::string long_line(700, 'x');
    for (std::size_t k = 0; k < long_line.size(); k += 37) long_line[k] = static_cast<char>('a' + k % 26);
    const std::string texts[] = {
        "",
        "\n",
        "\r\n",
        "one line without an end",
        "ends in a carriage return\r",
        "a\r\nb\nc\r\n\nlast",
        "a\r\n\r\n\n\r\r\nx\ry\n",
        "short\n" + long_line + "\r\nafter the long line\n" + long_line,
        std::string(300, '\n'),
        [] {
            std::string t;
            for (int k = 0; k < 200; ++k) t += std::string(static_cast<std::size_t>(k % 23), 'a' + k % 26) + (k % 3 ? "\r\n" : "\n");
            return t;
        }(),
    };
    // Every call the readers take, a line back and a rewind mid-text among them.
    std::string script;
    for (int k = 0; k < 6; ++k) script += "n";
    script += "bbnnbnnnernbnnbn";
    for (int k = 0; k < 300; ++k) script += k % 50 == 7 ? "bn" : "n";
    script += "ebnbbnnrnn";
    for (const std::string& text : texts) {
        write_file(name, text);
        TextIn whole;
        ASSERT_TRUE(whole.open(name));
        const auto expected = script_of(whole, script);
        // Blocks that split the lines everywhere: between CR and LF, inside
        // the long lines, right after a line end.
        for (const std::size_t block : {1u, 2u, 3u, 5u, 8u, 13u, 64u, 100u, 1000u, 1u << 20}) {
            const StreamBlock b(block);
            TextIn in;
            ASSERT_TRUE(in.open_streamed(name));
            EXPECT_EQ(script_of(in, script), expected) << "block " << block << " text size " << text.size();
            EXPECT_FALSE(in.failed());
        }
    }
}

TEST_F(RecordsTest, StreamedFileKeepsTheRefusalsAndTheBound) {
    TempDir dir;
    const std::string name = dir.file("t.txt");
    write_file(name, "12345\n67890\n");
    // Refused as the whole read refuses, in the same words.
    for (const std::string& bad : {dir.file("nothing.txt"), dir.path().string(), std::string("  "), std::string("/dev/null")}) {
        TextIn whole, in;
        EXPECT_FALSE(whole.open(bad));
        EXPECT_FALSE(in.open_streamed(bad));
        EXPECT_EQ(in.error(), whole.error()) << bad;
        EXPECT_FALSE(in.is_open());
    }
    TextIn whole, in;
    EXPECT_FALSE(whole.open(name, 11));
    EXPECT_FALSE(in.open_streamed(name, 11));
    EXPECT_EQ(in.error(), "larger than 11 bytes");
    EXPECT_EQ(in.error(), whole.error());
    EXPECT_TRUE(in.open_streamed(name, 12));

    // A file that grows past the bound while it is read: the reading stops
    // there and says why, and a record it cuts short reports that.
    const StreamBlock b(4);
    ASSERT_TRUE(in.open_streamed(name, 14));
    std::string_view l;
    ASSERT_TRUE(in.next_line(l));
    EXPECT_EQ(l, "12345");
    write_file(name, "12345\n67890\nmore than fits\n");
    ASSERT_TRUE(in.next_line(l));
    EXPECT_EQ(l, "67890");
    EXPECT_FALSE(in.next_line(l));
    EXPECT_TRUE(in.failed());
    EXPECT_TRUE(in.at_end());
    EXPECT_EQ(in.error(), "larger than 14 bytes");
    std::int32_t v = 0;
    app_read_error(in, FreeRead(in).i(v).end(), "an integer");
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], "cannot read file " + name + ": larger than 14 bytes");

    // One that shrinks: the reading ends where the file now does.
    write_file(name, "first\nsecond line\nthird\n");
    ASSERT_TRUE(in.open_streamed(name));
    ASSERT_TRUE(in.next_line(l));
    EXPECT_EQ(l, "first");
    write_file(name, "first\nsec");
    ASSERT_TRUE(in.next_line(l));
    EXPECT_EQ(l, "sec");
    EXPECT_TRUE(in.at_end());
    EXPECT_FALSE(in.next_line(l));
    EXPECT_FALSE(in.failed());
    EXPECT_EQ(in.line_number(), 2);
}

TEST_F(RecordsTest, StreamedFileReadsRecordsAsTheWholeFile) {
    TempDir dir;
    const std::string name = dir.file("r.txt");
    // Items across lines, CR LF ends, records that take the rest of a line,
    // a value the reader refuses near the end.
    std::string text;
    for (int k = 0; k < 120; ++k) {
        text += std::to_string(k) + " " + std::to_string(k * 0.37) + ", " + std::to_string(-k) + "\r\n";
        text += std::to_string(k * 1e-3) + (k % 4 ? " 7 ignored\n" : "\n\n");
    }
    text += "1.5 2\n";
    write_file(name, text);
    const auto records = [&](TextIn& in) {
        std::vector<std::string> got;
        for (;;) {
            std::int32_t a = 0, c = 0;
            float b = 0, d = 0, pair[2] = {};
            std::int32_t iv[1] = {};
            FreeRead r(in);
            r.i(a).r(b).pairs(iv, pair, 1).r(d);
            const RecStatus st = r.end();
            got.push_back(std::to_string(static_cast<int>(st)) + " " + std::to_string(in.line_number()) + " " +
                          std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(iv[0]) + " " +
                          std::to_string(pair[0]) + " " + std::to_string(d) + " " + std::to_string(c));
            if (st != RecStatus::Ok) return got;
        }
    };
    TextIn whole;
    ASSERT_TRUE(whole.open(name));
    const auto expected = records(whole);
    EXPECT_EQ(expected.back().substr(0, 1), "2");   // ends on the bad integer
    for (const std::size_t block : {1u, 7u, 64u, 333u, 1u << 20}) {
        const StreamBlock b(block);
        TextIn in;
        ASSERT_TRUE(in.open_streamed(name));
        EXPECT_EQ(records(in), expected) << "block " << block;
    }
}

// ---- fields of a line ----

TEST_F(RecordsTest, FieldCounts) {
    const struct {
        const char* line;
        int n;
    } cases[] = {{"", 0},           {"    ", 0},         {"  12  34", 2}, {"12,34", 1}, {"a\tb", 2},
                 {"\t12 \t 34\t", 2}, {"a b c   ", 3}, {" x", 1},       {"\t\t", 0}};
    for (const auto& c : cases) EXPECT_EQ(nveld(c.line), c.n) << '"' << c.line << '"';
    EXPECT_EQ(nveld("12 34 56", 5), 2);   // only the first l characters count
}

TEST_F(RecordsTest, FieldPositionsKeepExtraBlanks) {
    int ib = 0, ie = 0;
    argstr(1, "ab   cd", ib, ie);
    EXPECT_EQ(ib, 1);
    EXPECT_EQ(ie, 4);
    argstr(2, "ab   cd", ib, ie);
    EXPECT_EQ(ib, 6);
    EXPECT_EQ(ie, 7);
    argstr(1, "  ab cd  ", ib, ie);
    EXPECT_EQ(ib, 3);
    EXPECT_EQ(ie, 4);
    ib = ie = -5;
    argstr(3, "ab cd", ib, ie);
    EXPECT_EQ(ib, -5);
    EXPECT_EQ(ie, -5);
    argstr(0, "ab cd", ib, ie);
    EXPECT_EQ(ib, -5);
}

TEST_F(RecordsTest, FieldAsNumber) {
    float v = 0;
    EXPECT_TRUE(datstr(1, "1.5E2   7", v));
    EXPECT_EQ(v, 150.0f);
    EXPECT_TRUE(datstr(2, "1.5E2   7", v));
    EXPECT_EQ(v, 7.0f);
    // Tabs separate fields as blanks do, also where both stand between two.
    EXPECT_TRUE(datstr(1, "12\t \t34", v));
    EXPECT_EQ(v, 12.0f);
    EXPECT_TRUE(datstr(2, "\t12\t34\t", v));
    EXPECT_EQ(v, 34.0f);
    // A missing field or one that is not a number is an error, not the
    // previous field's value.
    v = 3;
    EXPECT_FALSE(datstr(3, "1.5E2   7", v));
    EXPECT_FALSE(datstr(1, "abc", v));
    EXPECT_EQ(v, 3.0f);
}

TEST_F(RecordsTest, DialogNumbers) {
    const struct {
        const char* in;
        const char* text_after;
        float value_after;
        int ierr;
    } cases[] = {
        {"3,5", "3.5", 3.5f, 0},
        {"1,2,3", "1.2,3", 9.0f, 1},
        {"", "", 9.0f, 0},
        {"    ", "    ", 9.0f, 0},
        {"abc", "abc", 9.0f, 1},
        {" -12.5  ", " -12.5  ", -12.5f, 0},
        {"1 000 ", "1 000 ", 1000.0f, 0},
        {"2, 5", "2. 5", 2.5f, 0},
    };
    for (const auto& c : cases) {
        std::string t = c.in;
        float v = 9.0f;
        int ierr = -1;
        waarde(t, v, ierr);
        EXPECT_EQ(t, c.text_after) << c.in;
        EXPECT_EQ(v, c.value_after) << c.in;
        EXPECT_EQ(ierr, c.ierr) << c.in;
    }
}

// The command line's arguments as the shell gave them: whole, blanks and
// all, of any length.
TEST_F(RecordsTest, CommandLineArguments) {
    const std::vector<std::string> own = os_app_args();
    const auto start = set_command_line;
    const std::string long_name = std::string(300, 'd') + "/run.ini";
    start({"zeltramo", "my settings.ini", " lead", long_name, ""});
    EXPECT_EQ(argv(1), "my settings.ini");
    EXPECT_EQ(argv(2), " lead");
    EXPECT_EQ(argv(3), long_name);
    EXPECT_EQ(argv(4), "");
    EXPECT_EQ(argv(5), "");
    EXPECT_EQ(argv(0), "");
    // The system's UTF-8 as the program's text.
    start({"zeltramo", "r\xc3\xbcn.ini"});
    EXPECT_EQ(argv(1), "r\xfcn.ini");
    start(own);
}

TEST_F(RecordsTest, SmallTimeAndDate) {
    std::string t = "ABC xYz  ";
    small(t);
    EXPECT_EQ(t, "abc xyz  ");
    int h = 0, m = 0, s = 0, hh = -1;
    gettime(h, m, s, hh);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(m, 4);
    EXPECT_EQ(s, 5);
    EXPECT_EQ(hh, 0);
    // The hundredths belong to the same reading of the clock as the
    // seconds: just before, at and after a second's change.
    const struct {
        std::int64_t ms;
        int second, hundredths;
    } clock[] = {{1704164645999, 5, 99}, {1704164646000, 6, 0}, {1704164646009, 6, 0}, {1704164646010, 6, 1},
                 {1704164646527, 6, 52}};
    for (const auto& c : clock) {
        OsConfig cfg = os_config_test_profile();
        cfg.now_ms = [ms = c.ms] { return ms; };
        os_config_set(cfg);
        gettime(h, m, s, hh);
        EXPECT_EQ(std::vector<int>({h, m, s, hh}), std::vector<int>({3, 4, c.second, c.hundredths})) << c.ms;
    }
    os_config_set(os_config_test_profile());
    int mo = 0, d = 0, y = 0;
    getdat(mo, d, y);
    EXPECT_EQ(mo, 1);
    EXPECT_EQ(d, 2);
    EXPECT_EQ(y, 24);
}

// Fixed and exponent texts are what printf writes, for values that round
// exactly half way, huge and tiny ones and random ones; except that a value
// exactly half way goes away from zero, where printf takes the even digit:
// there the text is the exact digits cut after the last kept, one up.
TEST(EditDescriptors, TextsAgreeWithPrintf) {
    std::vector<double> values{0.125, 2.5, 0.5, 1.005, 1e300, 1.7014118346046923e38, 3.4e-30, 12.35, 99999.995,
                               0.375, 1234.5, 0.0625, 9.5, 0.95};
    std::uint64_t s = 99;
    for (int k = 0; k < 2000; ++k) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        const double m = static_cast<double>(s >> 11) / 9007199254740992.0;
        values.push_back(m * std::pow(10.0, static_cast<int>(s % 24) - 8));
    }
    const auto print = [](const char* format, int d, double v) {
        std::string t(static_cast<std::size_t>(std::snprintf(nullptr, 0, format, d, v)), ' ');
        std::snprintf(t.data(), t.size() + 1, format, d, v);
        return t;
    };
    // The digit at `at` of an exact expansion is a 5 with only zeros after it.
    const auto half = [](const std::string& exact, std::size_t at) {
        return at < exact.size() && exact[at] == '5' &&
               exact.find_first_not_of('0', at + 1) >= exact.find_first_not_of("0123456789.", at + 1);
    };
    // The digits one up in their last place, carried past the point.
    const auto one_up = [](std::string t) {
        for (std::size_t i = t.size(); i-- > 0;) {
            if (t[i] == '.') continue;
            if (t[i] != '9') {
                ++t[i];
                return t;
            }
            t[i] = '0';
        }
        return "1" + t;
    };
    int halves = 0;
    for (double v : values) {
        const std::string fixed_exact = print("%.*f", 1100, v), sci_exact = print("%.*e", 1100, v);
        for (int d = 1; d <= 9; ++d) {
            const std::size_t point = fixed_exact.find('.');
            std::string f = print("%.*f", d, v);
            if (half(fixed_exact, point + 1 + static_cast<std::size_t>(d))) {
                f = one_up(fixed_exact.substr(0, point + 1 + static_cast<std::size_t>(d)));
                ++halves;
            }
            ASSERT_EQ(edit_f(v, 330, d), std::string(330 - f.size(), ' ') + f) << v << " " << d;
            std::string e = print("%.*e", d - 1, v);
            std::string digits(e, 0, e.find('e'));
            if (half(sci_exact, static_cast<std::size_t>(d) + 1)) {
                digits = one_up(sci_exact.substr(0, static_cast<std::size_t>(d) + 1));
                ++halves;
            }
            // 0.ddd form: the same digits.
            digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
            digits.resize(static_cast<std::size_t>(d));
            const std::string got = edit_e(v, 40, d);
            ASSERT_NE(got.find("0." + digits), std::string::npos) << got << " " << e;
        }
    }
    EXPECT_GE(halves, 20);
}

// Numbers of the program's own files: the digits that read back, within the
// field's own columns where they fit, with a blank before them.
TEST(EditGExact, DigitsThatReadBackWithinTheField) {
    struct Case {
        float v;
        int d;
        const char* text;   // nullptr: only the properties
    } cases[] = {
        {1551.33f, 4, "    1551.33    "},
        {154990.89f, 6, "  154990.89    "},
        {462991.47f, 6, "  462991.47    "},
        {155000.4f, 6, "   155000.4    "},
        {156000.0f, 6, "    156000.    "},
        {-12.5f, 6, "   -12.5000    "},
        {0.05f, 6, "   0.500000E-01"},
        {-1.2345679e-12f, 6, nullptr},
        {-3.3999998e38f, 6, nullptr},
        {16777217.0f, 6, nullptr},
        {0.1f, 4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        const std::string s = edit_g_exact(c.v, 15, c.d);
        if (c.text) {
            EXPECT_EQ(s, c.text);
        }
        EXPECT_GE(s.size(), 15u);
        EXPECT_LE(s.size(), 17u);
        EXPECT_EQ(s[0], ' ');
        float back = 0;
        ASSERT_TRUE(read_f(s, 0, back)) << s;
        EXPECT_EQ(back, c.v) << s;
    }
}

namespace {

// The plain search edit_g_exact stands for: d significant digits, then one
// more at a time up to nine, each also in a field widened to hold them,
// until a text reads back as the value.
std::string edit_g_exact_searched(float v, int w, int d) {
    const auto good = [v](const std::string& s) {
        float back = 0;
        return s.find('*') == std::string::npos && !s.empty() && s[0] == ' ' && read_f(s, 0, back) &&
               (back == v || (std::isnan(back) && std::isnan(v)));
    };
    std::string s = edit_g(v, w, d);
    if (good(s)) return s;
    for (int p = d + 1; p <= 9; ++p) {
        s = edit_g(v, w, p);
        if (good(s)) return s;
        s = edit_g(v, std::max(w, p + 8), p);
        if (good(s)) return s;
    }
    return s;
}

float float_of_bits(std::uint32_t b) {
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

}  // namespace

// The search that starts at the shortest text's digits writes what the
// search from d digits up writes, for every kind of single value: random
// bit patterns, short decimals, powers of two (whose lower neighbour is
// nearer), the neighbours of powers of ten, the extremes, subnormals,
// zeros, infinities and NaNs, in the fields the program writes and in
// narrower and wider ones.
TEST(EditGExact, SameTextsAsTheSearchFromDDigitsUp) {
    std::vector<float> values{0.0f, -0.0f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(), 1.70141e38f, -9999.0f, 0.05f, 16777217.0f};
    for (int e = -149; e <= 127; ++e) {
        const float p2 = std::ldexp(1.0f, e);
        for (const float f : {p2, std::nextafter(p2, 0.0f), std::nextafter(p2, std::numeric_limits<float>::infinity())}) values.insert(values.end(), {f, -f});
    }
    for (int e = -45; e <= 38; ++e) {
        const float p10 = std::strtof(("1e" + std::to_string(e)).c_str(), nullptr);
        for (const float f : {p10, std::nextafter(p10, 0.0f), std::nextafter(p10, std::numeric_limits<float>::infinity()), 9.9995f * p10 / 10,
                              0.99995f * p10})
            values.push_back(f);
    }
    std::uint64_t s = 20251;
    const auto next = [&s] {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(s >> 32);
    };
    for (int k = 0; k < 8000; ++k) values.push_back(float_of_bits(next()));
    for (int k = 0; k < 3000; ++k) {
        // Decimals of one to nine digits at any scale, as typed or read.
        const int digits = 1 + static_cast<int>(next() % 9);
        const long long m = static_cast<long long>(next() % 1000000000ULL) % static_cast<long long>(std::pow(10, digits));
        const int scale = static_cast<int>(next() % 60) - 30;
        values.push_back(std::strtof((std::to_string(m) + "e" + std::to_string(scale)).c_str(), nullptr));
    }
    for (int k = 0; k < 3000; ++k) {
        // Values as the interpolation leaves them: heads, resistances, leakances.
        const float u = static_cast<float>(next() >> 8) / static_cast<float>(1u << 24);
        values.push_back(k % 3 == 0 ? 1.0f + 30.0f * u : k % 3 == 1 ? 100.0f + 9000.0f * u : 1e-4f * u - 5e-5f);
    }
    // The program's fields take every value, the others every eighth.
    for (const auto& [w, d] : {std::pair{15, 4}, std::pair{15, 6}, std::pair{12, 4}, std::pair{17, 6},
                               std::pair{9, 2}, std::pair{15, 0}, std::pair{15, 10}}) {
        const std::size_t step = w == 15 && (d == 4 || d == 6) ? 1 : 8;
        for (std::size_t k = 0; k < values.size(); k += step) {
            const float v = values[k];
            const std::string want = edit_g_exact_searched(v, w, d);
            const std::string got = edit_g_exact(v, w, d);
            if (got != want) {
                ADD_FAILURE() << "v " << v << " w " << w << " d " << d << ": \"" << got << "\" instead of \"" << want
                              << "\"";
                return;
            }
        }
    }
}

// A line past its layout's limit stops the reading where it is met, read
// whole or in blocks of any size: the lines before it are read, it is
// named by its number, and a record it stops says so with the limit.
TEST_F(RecordsTest, ALinePastTheLimitStopsTheReadingThere) {
    TempDir dir;
    const std::string name = dir.file("t.txt");
    const struct {
        const char* text;
        long lines;   // read before the reading stops
        long long_line;   // 0: the file is read to its end
    } cases[] = {
        {"12345\r\n67890\n12345", 3, 0},
        {"12345\r", 1, 0},
        {"\n\n12345\r\n", 3, 0},
        {"123456", 0, 1},
        {"12345\r\r\n", 0, 1},
        {"12345\n67890\n123456\r\nshort\n", 2, 3},
        {"\n\n1234567890 and on without a line end", 2, 3},
        {"abcde\r\nabcdef", 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        write_file(name, c.text);
        for (const std::size_t block : {0u, 1u, 2u, 3u, 5u, 7u, 64u}) {
            SCOPED_TRACE(block);
            errors().clear();
            const StreamBlock b(block == 0 ? std::size_t{1} << 20 : block);
            TextIn in;
            ASSERT_TRUE(block == 0 ? in.open(name, TextLimits{SIZE_MAX, 5}) : in.open_streamed(name, TextLimits{SIZE_MAX, 5}));
            std::string_view l;
            long lines = 0;
            while (in.next_line(l)) {
                EXPECT_LE(l.size(), 5u);
                ++lines;
            }
            EXPECT_EQ(lines, c.lines);
            EXPECT_EQ(in.failed(), c.long_line > 0);
            EXPECT_EQ(in.long_line(), c.long_line);
            // Not read past it.
            EXPECT_FALSE(in.next_line(l));
            std::int32_t v = 0;
            app_read_error(in, FreeRead(in).i(v).end(), "an integer");
            if (c.long_line > 0) {
                ASSERT_EQ(errors().size(), 1u);
                EXPECT_EQ(errors()[0], "input error in file " + name + ", line " + std::to_string(c.long_line) +
                                           ": longer than 5 characters");
                // Read again from the start, it stops at the same line.
                in.rewind();
                long again = 0;
                while (in.next_line(l)) ++again;
                EXPECT_EQ(again, c.lines);
                EXPECT_EQ(in.long_line(), c.long_line);
            }
        }
    }
}

// "its lines end in CR only" is said of a file whose lines do, which reads
// as one line; a CR within a line of a file whose lines end in LF or CR LF
// (or in bytes that are no text) is a character of that line, and the error
// is reported at it.
TEST_F(RecordsTest, OnlyAFileOfCrLineEndsIsSaidToEndItsLinesInCr) {
    TempDir dir(true);
    const std::string cr_only = "input error in file t.dat: its lines end in CR only";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"1\r2\r3\rx\r", cr_only},
        {"1\r2\r3\rx", cr_only},
        {"1\r2\r3\rx\n", cr_only},
        {"1\r\n2\r\nx\r3\r\n4\r\n", "input error in file t.dat, line 3: an integer expected"},
        {"1\n2\nx\r3\n4\n", "input error in file t.dat, line 3: an integer expected"},
        {"1\r\n2\r\n3\rx\r\n", "input error in file t.dat, line 3: an integer expected"},
        {"x\r1\r\n", "input error in file t.dat, line 1: an integer expected"},
        {"x\r1\r\n2\r\n", "input error in file t.dat, line 1: an integer expected"},
        {std::string("\x01\x02\r\x00\xff\n\x7f\rabc\n", 13), "input error in file t.dat, line 1: an integer expected"},
        {std::string("7\n\xfe\x00\r\r\x13\n", 8), "input error in file t.dat, line 2: an integer expected"},
        // The first line past the limit of 8: read no further, CRs in it are its line ends.
        {"1\r2\r3\r4\r5\r", cr_only},
        {"123456789\r\n", "input error in file t.dat, line 1: longer than 8 characters"},
        {"1\n2\r3\r4\r5\r6\r", "input error in file t.dat, line 2: longer than 8 characters"},
        {"12345678\r9\r\n", "input error in file t.dat, line 1: longer than 8 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        errors().clear();
        const std::string name = dir.file("t.dat");
        write_file(name, c.text);
        TextIn in;
        ASSERT_TRUE(in.open("t.dat", TextLimits{SIZE_MAX, 8}));
        RecStatus st = RecStatus::Ok;
        while (st == RecStatus::Ok) {
            std::int32_t v = 0;
            st = FreeRead(in).i(v).end();
        }
        app_read_error(in, st, "an integer");
        ASSERT_EQ(errors().size(), 1u);
        // A name without a folder is said with the folder it was looked for in.
        std::string message = c.message;
        message.replace(message.find("t.dat"), 5, std::filesystem::current_path().string() + "/t.dat");
        EXPECT_EQ(errors()[0].substr(0, message.size()), message) << errors()[0];
    }
}
