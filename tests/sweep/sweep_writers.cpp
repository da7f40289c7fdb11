// The edge sweep's rows of the file drivers' line writers: one table whose
// rows say what each call writes on the driver channel (2, opened on
// "chan.out" in the sweep's folder before each call, closed and read back
// after it). The nominal call writes the bytes its row states; an edge
// writes what the row's rule, worked apart from the writer, says: numbers
// by printf's digits, HP-GL lines squeezed by hand. Where the format has a
// standard reader, what the calls wrote is read back by it, once for all
// the calls of the format: Ghostscript runs the PostScript lines, ezdxf
// reads the DXF groups, an XML parser the SVG elements.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "lib/graphics/driver.h"
#include "lib/graphics/gstate.h"
#include "lib/hardcopy/dxf.h"
#include "lib/hardcopy/hcdriver.h"
#include "lib/hardcopy/hcstate.h"
#include "lib/hardcopy/hpgl.h"
#include "lib/hardcopy/hpgl2.h"
#include "lib/hardcopy/ps.h"
#include "lib/hardcopy/svg.h"
#include "lib/window/text.h"
#include "tests/support/quinda_test.h"
#include "tests/sweep/sweep.h"
#include "tests/sweep/sweep_hardcopy.h"

namespace sweep {
namespace {

const std::string CRLF = "\r\n";

// ---- what the formats' readers read back --------------------------------------------------

// A call whose bytes its format's reader reads back, and the numbers it
// must find in them, in order.
struct ReadBack {
    std::string where;
    std::string bytes;
    std::vector<double> numbers;
};
std::vector<ReadBack>& read_backs(WriterFormat f) {
    static std::vector<ReadBack> lists[4];
    return lists[static_cast<int>(f)];
}

// The numbers of a text, in order, as strtod reads them (a reader's
// output; "nan" and "inf" included).
std::vector<double> numbers_in(const std::string& text) {
    std::vector<double> v;
    const char* p = text.c_str();
    while (*p) {
        char* end = nullptr;
        const double d = std::strtod(p, &end);
        if (end == p) {
            ++p;
            continue;
        }
        v.push_back(d);
        p = end;
    }
    return v;
}

// A number read back as the writer meant it: within the last place of
// the two or six decimals written, or of the six significant digits
// Ghostscript prints of its single-precision reals.
bool reads_as(double got, double want) {
    if (std::isnan(want)) return std::isnan(got);
    return std::fabs(got - want) <= 0.006 + 6e-6 * std::fabs(want);
}

void expect_read_back(WriterFormat f, const std::string& reader_output) {
    // The reader's lines: "CALL n" and the numbers it found in call n.
    std::istringstream in(reader_output);
    std::vector<std::vector<double>> found(read_backs(f).size());
    std::string line;
    long long call = -1;
    while (std::getline(in, line)) {
        if (line.rfind("CALL ", 0) == 0) {
            call = std::atoll(line.c_str() + 5);
            continue;
        }
        if (call >= 0 && call < static_cast<long long>(found.size())) {
            const auto n = numbers_in(line);
            found[static_cast<std::size_t>(call)].insert(found[static_cast<std::size_t>(call)].end(), n.begin(), n.end());
        }
    }
    for (std::size_t k = 0; k < found.size(); ++k) {
        const ReadBack& r = read_backs(f)[k];
        SCOPED_TRACE(r.where);
        ASSERT_EQ(found[k].size(), r.numbers.size())
            << "numbers read back from " << shown(Value(r.bytes)) << "; the reader said: " << reader_output.substr(0, 400);
        for (std::size_t i = 0; i < r.numbers.size(); ++i)
            EXPECT_TRUE(reads_as(found[k][i], r.numbers[i])) << "number " << i << " read back as " << found[k][i]
                                                            << ", written for " << r.numbers[i];
    }
}

// ---- the rules, worked apart from the writers --------------------------------------------------


// A PostScript number: two decimals, ".00" written ".0".
std::string ps_number(double v) {
    std::string t = decimals(v, 2);
    if (t.size() >= 3 && t.compare(t.size() - 3, 3, ".00") == 0) t.pop_back();
    return t;
}
// A DXF number: six decimals, the trailing zeros of the decimals dropped.
std::string dxf_number(double v) {
    std::string t = decimals(v, 6);
    while (t.back() == '0') t.pop_back();
    return t;
}
// A value as the readers read what the writers wrote for it: rounded to
// D decimals, 0 for a value that is not finite.
double written_value(double v, int d) { return std::strtod(decimals(v, d).c_str(), nullptr); }

// Blanks squeezed as the PostScript writer squeezes a word: none at its
// ends, runs of blanks one.
std::string words(const std::string& t) {
    std::string out;
    bool blank = false;
    for (char ch : t) {
        if (ch == ' ') {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += ch;
    }
    return out;
}

// A PostScript number line: the numbers, the word, cut to 255 characters.
std::string ps_line(const std::vector<double>& values, const std::string& word) {
    std::string line;
    for (double v : values) line += ps_number(v) + " ";
    line += words(word);
    if (!line.empty() && line.back() == ' ') line.pop_back();
    return line.substr(0, 255) + CRLF;
}

// An HP-GL line as the writers put it: the trailing blanks of the line
// gone, its first two columns as they are, blanks right after them gone,
// any other run of blanks one.
std::string hpgl(const std::string& line) {
    std::string used = line.substr(0, line.find_last_not_of(' ') + 1);
    if (line.find_first_not_of(' ') == std::string::npos) used.clear();
    const std::string head = used.substr(0, std::min<std::size_t>(2, used.size()));
    return head + words(used.size() > 2 ? used.substr(2) : "") + CRLF;
}

// A user unit of an HP-GL line read as a number: the device unit times a
// scale of 1, truncated toward zero; 0 for a value that is not a number; a
// far one stays on its side of the page, beyond 2^53 (never wrapped round
// or cut to a near value).
bool user_unit(const std::string& text, float v) {
    char* end = nullptr;
    const long double w = std::strtold(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0') return false;
    if (std::isnan(v)) return w == 0;
    const long double p = v;
    if (std::fabs(p) < 9007199254740992.0L) return w == std::trunc(p);
    return (w > 0) == (p > 0) && std::fabs(w) >= 9007199254740992.0L;
}

// The written line split at its blanks (its line end dropped).
std::vector<std::string> fields_of(std::string line) {
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, CRLF) == 0) line.resize(line.size() - 2);
    std::vector<std::string> f;
    std::istringstream in(line);
    for (std::string w; in >> w;) f.push_back(w);
    return f;
}

// The channel's text, checked by RULE, and what the format's reader must
// read back of it recorded (NUMBERS), where the call's texts are words of
// printable characters: other texts are the writer's to pass on as they
// stand, and no reader's to read.
Check writes_as(std::function<void(const Call&, const std::string&)> rule, std::string nominal_bytes,
                WriterFormat format = WriterFormat::None,
                std::function<std::vector<double>(const Call&)> numbers = {}) {
    return check([=](const Call& c) {
        const std::string text = channel_text();
        if (c.nominal()) {
            EXPECT_EQ(text, nominal_bytes) << "the nominal call's bytes";
        }
        rule(c, text);
        if (format != WriterFormat::None && numbers) {
            // Texts of printable characters only: a word or a group code.
            bool plain = true;
            for (const Value& v : c.in)
                if (const auto* s = std::get_if<std::string>(&v))
                    plain = plain && !s->empty() && s->size() < 40 &&
                            std::all_of(s->begin(), s->end(), [](char ch) { return ch > ' ' && ch < 127; });
            if (plain) read_backs(format).push_back({c.what(), text, numbers(c)});
        }
    });
}

// The text written is EXPECTED(c).
Check writes_exactly(std::function<std::string(const Call&)> expected, std::string nominal_bytes,
                     WriterFormat format = WriterFormat::None,
                     std::function<std::vector<double>(const Call&)> numbers = {}) {
    return writes_as(
        [expected](const Call& c, const std::string& text) {
            const std::string want = expected(c);
            EXPECT_EQ(text.size(), want.size()) << shown(Value(text)) << " not " << shown(Value(want));
            EXPECT_TRUE(text == want) << shown(Value(text)) << " not " << shown(Value(want));
        },
        std::move(nominal_bytes), format, std::move(numbers));
}

// The nominal state of a writer's call: the channel open, the scale 1 and
// the HP-GL metadata records on.
void writer_state() {
    open_channel();
    gstate.hc.x_scale = gstate.hc.y_scale = 1.0f;
    gstate.hc.options.set(hcopt::HpglSwitch, 1);
    hcstate.PenPosition = {0.0f, 0.0f};
}

// The operands of an arc: centre (100, 200), radius 50, from 0 over 90
// degrees, on a page and area whose aspect is 1.
void arc_operands() {
    writer_state();
    GraphicsState& g = gstate;
    g.FillStyle = 0;
    g.fill_density = 5;
    g.hc.options.set(hcopt::PageWidth, 600);
    g.hc.options.set(hcopt::PageHeight, 600);
    g.area_width_x = g.area_width_y = 1.0f;
    drvargs.X = {100.0f, 50.0f, 0.0f, 0.0f};
    drvargs.Y = {200.0f, 0.0f, 0.0f, 90.0f};
}

const float square_x[] = {10.0f, 20.0f, 20.0f}, square_y[] = {10.0f, 10.0f, 20.0f};

// The row of an HP-GL driver's arc of the operands (arc_operands), the pen
// put down by PEN_DOWN: the aspect line, the pen up at the arc's start,
// down, the arc round its centre over 90 degrees, the restore line. Every
// operation but the sector (13) draws it so; the restore line, whatever it
// is, comes last.
Row arc_row(const char* name, void (*fn)(Int, std::string_view), const std::string& pen_down) {
    const std::string bytes =
        "SC0 32760 0 32760\r\nPU150 200\r\n" + pen_down + "\r\nAA100 200 90.0\r\nSC0 32760 0 32760\r\n";
    const Check arc = writes_exactly([bytes](const Call&) { return bytes; }, bytes);
    return row(name, RootWindow, fn,
               [] {
                   arc_operands();
                   return args(Int(OpArc), sv("SC0 32760 0 32760"));
               },
               {at_nominal(arc), on(0, arc), on(1, writes_as(
                                                       [](const Call& c, const std::string& text) {
                                                           EXPECT_TRUE(text.ends_with(hpgl(c.text_in(1))))
                                                               << "the restore line last";
                                                       },
                                                       bytes))});
}

}  // namespace

std::string decimals(double v, int d) {
    if (!std::isfinite(v)) v = 0.0;
    std::vector<char> b(400);
    std::snprintf(b.data(), b.size(), "%.*f", d, v);
    std::string t(b.data());
    if (t[0] == '-' && t.find_first_of("123456789") == std::string::npos) t.erase(0, 1);
    return t;
}

namespace {

// The format whose reader reads back a writer's bytes, by its name.
WriterFormat format_of(const std::string& name) {
    if (name.starts_with("yypos")) return WriterFormat::PostScript;
    if (name.starts_with("yydxf")) return WriterFormat::Dxf;
    if (name.starts_with("yysvg")) return WriterFormat::Svg;
    return WriterFormat::None;
}

std::vector<Row> all_writer_rows() {
    return {
        // ---- PostScript: F9.2 numbers and a word, read back by Ghostscript -----------------------
        row("yypos6", RootWindow, &yypos6,
            [] {
                writer_state();
                return args(sv(" a  b "));
            },
            // The text's words, one blank between, its first 255 characters.
            {always(writes_exactly([](const Call& c) { return words(c.text_in(0).substr(0, 255)) + CRLF; }, "a b\r\n"))}),
        row("yypos7", RootWindow, &yypos7,
            [] {
                writer_state();
                return args(sv(" a  b "));
            },
            // The text as it stands, its first 255 characters.
            {always(writes_exactly([](const Call& c) { return c.text_in(0).substr(0, 255) + CRLF; }, " a  b \r\n"))}),
        row("yypos5", RootWindow, &yypos5,
            [] {
                writer_state();
                return args(1.5f, sv("w"));
            },
            {always(writes_exactly([](const Call& c) { return ps_line({c.real_in(0)}, c.text_in(1)); }, "1.50 w\r\n",
                                   WriterFormat::PostScript,
                                   [](const Call& c) { return std::vector<double>{written_value(c.real_in(0), 2)}; }))}),
        row("yypos4", RootWindow, &yypos4,
            [] {
                writer_state();
                return args(1.5f, 2.5f, sv("m"));
            },
            // Device units times the scale (1), taken whole.
            {always(writes_exactly([](const Call& c) { return ps_line({c.real_in(0), c.real_in(1)}, c.text_in(2)); },
                                   "1.50 2.50 m\r\n", WriterFormat::PostScript, [](const Call& c) {
                                       return std::vector<double>{written_value(c.real_in(0), 2), written_value(c.real_in(1), 2)};
                                   }))}),
        row("yypos3", RootWindow, &yypos3,
            [] {
                writer_state();
                return args(0.25f, 0.5f, 1.0f, sv("g"));
            },
            {always(writes_exactly(
                [](const Call& c) { return ps_line({c.real_in(0), c.real_in(1), c.real_in(2)}, c.text_in(3)); },
                "0.25 0.50 1.0 g\r\n", WriterFormat::PostScript, [](const Call& c) {
                    return std::vector<double>{written_value(c.real_in(0), 2), written_value(c.real_in(1), 2),
                                               written_value(c.real_in(2), 2)};
                }))}),
        // ---- DXF: group codes and values on lines of their own, read back by ezdxf ---------------
        row("yydxf1", RootWindow, &yydxf1,
            [] {
                writer_state();
                return args(sv("LINE  "));
            },
            // The text without its trailing blanks; a blank one a blank.
            {always(writes_exactly(
                [](const Call& c) {
                    const std::string t = c.text_in(0).substr(0, c.text_in(0).find_last_not_of(' ') + 1);
                    return (c.text_in(0).find_first_not_of(' ') == std::string::npos ? " " : t) + CRLF;
                },
                "LINE\r\n"))}),
        row("yydxf2", RootWindow, &yydxf2,
            [] {
                writer_state();
                dxfstate.DxfColourIndex = 3;
                return args(sv("LINE"));
            },
            // The head of an entity: its name, layer 1, its colour index.
            {always(writes_exactly([](const Call& c) { return "0\r\n" + c.text_in(0) + "\r\n8\r\n1\r\n62\r\n3\r\n"; },
                                   "0\r\nLINE\r\n8\r\n1\r\n62\r\n3\r\n", WriterFormat::Dxf,
                                   [](const Call&) { return std::vector<double>{0, 8, 1, 62, 3}; })),
             always(afterwards([] { dxfstate.DxfColourIndex = 7; }))}),
        row("yydxf3", RootWindow, &yydxf3,
            [] {
                writer_state();
                return args(sv("10"), sv("20"), 1.5f, 2.5f);
            },
            {always(writes_exactly(
                [](const Call& c) {
                    return c.text_in(0) + CRLF + dxf_number(c.real_in(2)) + CRLF + c.text_in(1) + CRLF + dxf_number(c.real_in(3)) + CRLF;
                },
                "10\r\n1.5\r\n20\r\n2.5\r\n", WriterFormat::Dxf,
                [](const Call& c) {
                    return std::vector<double>{10, written_value(c.real_in(2), 6), written_value(c.real_in(3), 6)};
                }))}),
        row("yydxf4", RootWindow, &yydxf4,
            [] {
                writer_state();
                return args(sv("0"), sv("EOF"));
            },
            // Two lines as they stand.
            {always(writes_exactly([](const Call& c) { return c.text_in(0) + CRLF + c.text_in(1) + CRLF; }, "0\r\nEOF\r\n"))}),
        row("yydxf5", RootWindow, &yydxf5,
            [] {
                writer_state();
                return args(sv("40"), 1.5f);
            },
            {always(writes_exactly([](const Call& c) { return c.text_in(0) + CRLF + dxf_number(c.real_in(1)) + CRLF; },
                                   "40\r\n1.5\r\n", WriterFormat::Dxf,
                                   [](const Call& c) { return std::vector<double>{40, written_value(c.real_in(1), 6)}; }))}),
        row("yydxf6", RootWindow, &yydxf6,
            [] {
                writer_state();
                return args(sv("62"), Int(7));
            },
            {always(writes_exactly([](const Call& c) { return c.text_in(0) + CRLF + std::to_string(c.int_in(1)) + CRLF; },
                                   "62\r\n7\r\n", WriterFormat::Dxf, [](const Call& c) {
                                       return std::vector<double>{62, static_cast<double>(c.int_in(1))};
                                   }))}),
        // ---- SVG: the path of an arc, read back by an XML parser ---------------------------------
        row("yysvg2", RootWindow, &yysvg2,
            [] {
                arc_operands();
                drvargs.Y[0] = 20.0f;
                drvargs.Y[1] = 50.0f;
                drvargs.X[2] = 0.0f;
                drvargs.Y[2] = 1.5707964f;
                gstate.extent_y = 119.99f;
                return args(Int(OpArc));
            },
            // An arc from angle 0 to a quarter turn: every operation but the
            // sector (13) writes it so, without the lines to the centre.
            {always(writes_exactly([](const Call&) { return std::string("<path d=\"M 150,99.99 A 50,50 0 0 0 100,49.99\"/>\r\n"); },
                                   "<path d=\"M 150,99.99 A 50,50 0 0 0 100,49.99\"/>\r\n", WriterFormat::Svg,
                                   [](const Call&) { return std::vector<double>{150, 99.99, 50, 50, 0, 0, 0, 100, 49.99}; }))}),
        // ---- HP-GL: command lines, squeezed ---------------------------------------------------------
        row("yyhpg1", RootWindow, &yyhpg1,
            [] {
                writer_state();
                return args(sv("PA"), 100.0f, 200.0f);
            },
            // The command's first two characters and the point in user
            // units (device units times the scale, truncated).
            {on(0, writes_exactly([](const Call& c) { return hpgl(c.text_in(0).substr(0, 2) + "   100   200"); }, "PA100 200\r\n")),
             on({1, 2}, writes_as(
                            [](const Call& c, const std::string& text) {
                                const auto f = fields_of(text);
                                ASSERT_EQ(f.size(), 2u) << text;
                                ASSERT_EQ(f[0].substr(0, 2), "PA") << text;
                                EXPECT_TRUE(user_unit(f[0].substr(2), static_cast<float>(c.real_in(1)))) << text;
                                EXPECT_TRUE(user_unit(f[1], static_cast<float>(c.real_in(2)))) << text;
                            },
                            "PA100 200\r\n")),
             at_nominal(writes_exactly([](const Call&) { return std::string("PA100 200\r\n"); }, "PA100 200\r\n"))}),
        row("yyhpg2", RootWindow, &yyhpg2,
            [] {
                writer_state();
                return args(sv("Label  "));
            },
            // "LB" and the text as it is passed: its caller has made it a
            // label plotters take (hpgl_label_text).
            {always(writes_exactly([](const Call& c) { return "LB" + c.text_in(0) + CRLF; }, "LBLabel  \r\n"))}),
        row("yyhpg3", RootWindow, &yyhpg3,
            [] {
                writer_state();
                return args(sv("SP  1 ;"));
            },
            {always(writes_exactly([](const Call& c) { return hpgl(c.text_in(0)); }, "SP1 ;\r\n"))}),
        row("yyhpg4", RootWindow, &yyhpg4,
            [] {
                writer_state();
                return args(100.0f, 200.0f);
            },
            // The record "SC-9", the point in user units, "0".
            {always(writes_as(
                [](const Call& c, const std::string& text) {
                    const auto f = fields_of(text);
                    ASSERT_EQ(f.size(), 4u) << text;
                    EXPECT_EQ(f[0], "SC-9");
                    EXPECT_TRUE(user_unit(f[1], static_cast<float>(c.real_in(0)))) << text;
                    EXPECT_TRUE(user_unit(f[2], static_cast<float>(c.real_in(1)))) << text;
                    EXPECT_EQ(f[3], "0");
                },
                "SC-9 100 200 0\r\n"))}),
        row("yyhpg5", RootWindow, &yyhpg5,
            [] {
                writer_state();
                return args(1.5f, -2.25f);
            },
            // Two reals of four decimals as they are.
            {always(writes_exactly(
                [](const Call& c) { return "SC-9 " + decimals(c.real_in(0), 4) + " " + decimals(c.real_in(1), 4) + " 0" + CRLF; },
                "SC-9 1.5000 -2.2500 0\r\n"))}),
        row("yyhpg6", RootWindow, &yyhpg6,
            [] {
                writer_state();
                return args(Int(1), Int(0), Int(1), Int(2), Int(3));
            },
            // "SC-" and the code, A, B and C + 32760; with RESTORE the scale
            // line after it.
            {always(writes_exactly(
                [](const Call& c) {
                    std::string t = "SC-" + std::to_string(c.int_in(0)) + " " + std::to_string(c.int_in(2)) + " " +
                                    std::to_string(c.int_in(3)) + " " + std::to_string(c.int_in(4) + 32760);
                    if (c.int_in(1) != 0) t += " ;SC0 32760 0 32760";
                    return t + CRLF;
                },
                "SC-1 1 2 32763\r\n"))}),
        arc_row("yyhpg0", &yyhpg0, "PD"),
        // ---- HP-GL/2 -------------------------------------------------------------------------------
        row("yyhpgl2b", RootWindow, &yyhpgl2b,
            [] {
                writer_state();
                return args(sv("IN;  "));
            },
            // The line as it stands.
            {always(writes_exactly([](const Call& c) { return c.text_in(0) + CRLF; }, "IN;  \r\n"))}),
        row("yyhpgl2c", RootWindow, &yyhpgl2c,
            [] {
                writer_state();
                return args(0x55AA55AAu);
            },
            // Two lines of sixteen pixel values, 1 where the pattern's bit is
            // 0, the second ended by ";".
            {always(writes_exactly(
                [](const Call& c) {
                    const auto p = static_cast<std::uint32_t>(c.int_in(0));
                    std::string t;
                    for (int h = 0; h < 2; ++h) {
                        for (int k = 16 * h; k < 16 * h + 16; ++k) t += ((p >> k) & 1u) ? "0," : "1,";
                        if (h == 1) t.back() = ';';
                        t += CRLF;
                    }
                    return t;
                },
                "1,0,1,0,1,0,1,0,0,1,0,1,0,1,0,1,\r\n1,0,1,0,1,0,1,0,0,1,0,1,0,1,0,1;\r\n"))}),
        row("yyhpgl2d", RootWindow, &yyhpgl2d,
            [] {
                writer_state();
                gstate.hc.options.set(hcopt::ColourMode, 1);
                return args(Int(1), Int(10), Int(20), Int(30));
            },
            // "PC", the pen and its colour held to 0..255, inverted under
            // colour mode 1.
            {always(writes_exactly(
                 [](const Call& c) {
                     auto part = [&](int k) { return std::to_string(255 - std::clamp<long long>(c.int_in(k), 0, 255)); };
                     return "PC" + std::to_string(c.int_in(0)) + " " + part(1) + " " + part(2) + " " + part(3) + CRLF;
                 },
                 "PC1 245 235 225\r\n")),
             always(afterwards([] { gstate.hc.options.set(hcopt::ColourMode, 0); }))}),
        // As the HP-GL arc, the pen down as "PD;".
        arc_row("yyhpgl2e", &yyhpgl2e, "PD;"),
        // ---- the HP-GL drivers' shared writers -------------------------------------------------------
        row("hpgl_squeezed", NoNeed, &hpgl_squeezed, [] { return args(sv("PA  1   2  ")); },
            // Its first two columns as they are, blanks right after them
            // gone, any other run of blanks one, none at its end.
            {always(check([](const Call& c) {
                const std::string t = c.text_in(0);
                const std::string want = t.substr(0, std::min<std::size_t>(2, t.size())) + words(t.size() > 2 ? t.substr(2) : "");
                EXPECT_TRUE(c.result == Value(want)) << shown(c.result);
            }))}),
        row("hpgl_line", RootWindow, &hpgl_line,
            [] {
                writer_state();
                return args(sv("PA  1   2  "));
            },
            {always(writes_exactly([](const Call& c) { return hpgl(c.text_in(0)); }, "PA1 2\r\n"))}),
        row("hpgl_write", RootWindow, &hpgl_write,
            [] {
                writer_state();
                return args(sv("PA  1 "));
            },
            {always(writes_exactly([](const Call& c) { return c.text_in(0) + CRLF; }, "PA  1 \r\n"))}),
        row("hpgl_points_line", RootWindow, &hpgl_points_line,
            [] {
                writer_state();
                return args(std::string("IW"), std::array<Int, 4>{1, -2, 30, 400}, std::size_t(3));
            },
            Opts{.sizes = 4},
            // The command padded to column FROM - 1 (a FROM of 0 as 1), the
            // four values in I7.
            {always(writes_exactly(
                [](const Call& c) {
                    const auto from = static_cast<std::size_t>(std::max(1LL, c.int_in(2)));
                    std::string cmd = c.text_in(0);
                    cmd.resize(from - 1, ' ');
                    for (Int v : {1, -2, 30, 400}) {
                        const std::string d = std::to_string(v);
                        cmd += std::string(7 - d.size(), ' ') + d;
                    }
                    return hpgl(cmd);
                },
                "IW1 -2 30 400\r\n"))}),
        row("hpgl_move_unless_there", RootWindow, &hpgl_move_unless_there,
            [] {
                writer_state();
                hcstate.PenPosition = {100.0f, 7.0f};
                return args(100.0f, 200.0f);
            },
            // "PU" to the point, nothing where the pen stands there.
            {always(writes_as(
                [](const Call& c, const std::string& text) {
                    const float x = static_cast<float>(c.real_in(0)), y = static_cast<float>(c.real_in(1));
                    if (x == 100.0f && y == 7.0f) {
                        EXPECT_EQ(text, "");
                        return;
                    }
                    const auto f = fields_of(text);
                    ASSERT_EQ(f.size(), 2u) << text;
                    ASSERT_EQ(f[0].substr(0, 2), "PU") << text;
                    EXPECT_TRUE(user_unit(f[0].substr(2), x)) << text;
                    EXPECT_TRUE(user_unit(f[1], y)) << text;
                },
                "PU100 200\r\n"))}),
        row("hpgl_clip", RootWindow, &hpgl_clip,
            [] {
                writer_state();
                GraphicsState& g = gstate;
                g.hc.options.set(hcopt::PageWidth, 600);
                g.hc.options.set(hcopt::PageHeight, 400);
                g.extent_x = 600.0f;
                g.extent_y = 400.0f;
                g.wx1 = 10.0f;
                g.wy1 = 20.0f;
                g.wx2 = 300.0f;
                g.wy2 = 200.0f;
                return args(2.0f, std::array<Int, 4>{100, 200, 100000, 100000});
            },
            // "SC", the input window of the graphics area in plotter units of
            // T per point from P1, its far corner no further than P2, each a
            // 32-bit number (never wrapped round), the scale line.
            {always(writes_as(
                [](const Call& c, const std::string& text) {
                    const std::string head = "SC\r\nIW", tail = "\r\nSC0 32760 0 32760\r\n";
                    ASSERT_TRUE(text.starts_with(head) && text.ends_with(tail)) << text;
                    const auto f = fields_of(text.substr(head.size(), text.size() - head.size() - tail.size()));
                    ASSERT_EQ(f.size(), 4u) << text;
                    const long double t = c.real_in(0);
                    auto want = [&](long double p, long double corner, long double add, long double cap) {
                        const long double v = std::isnan(t) ? p : p + std::trunc(t * corner + add);
                        return std::clamp<long double>(std::min(v, cap), INT_MIN, INT_MAX);
                    };
                    const long double w[4] = {want(100, 10, 0, INT_MAX), want(200, 20, 0, INT_MAX),
                                              want(100, 300, 0.99L, 100000), want(200, 200, 0.99L, 100000)};
                    for (int k = 0; k < 4; ++k) {
                        const long double got = std::strtold(f[static_cast<std::size_t>(k)].c_str(), nullptr);
                        EXPECT_LE(std::fabs(got - w[k]), 1 + 1e-6L * std::fabs(w[k])) << "corner value " << k << ": " << text;
                    }
                },
                "SC\r\nIW120 240 700 600\r\nSC0 32760 0 32760\r\n"))}),
        row("hpgl_filled_points", RootWindow, &hpgl_filled_points,
            [] {
                writer_state();
                return args(static_cast<const float*>(square_x), static_cast<const float*>(square_y), std::size_t(3));
            },
            Opts{.counts = 4},
            // The pen up to the first point, polygon mode, down to the others,
            // the polygon filled; no point, no line.
            {always(writes_exactly(
                [](const Call& c) {
                    const long long n = c.int_in(2);
                    if (n == 0) return std::string();
                    std::string t = "PU10 10\r\nPM0\r\n";
                    for (long long i = 1; i < n; ++i)
                        t += "PD" + std::to_string(static_cast<int>(square_x[i])) + " " + std::to_string(static_cast<int>(square_y[i])) + CRLF;
                    return t + "PM2;FP\r\n";
                },
                "PU10 10\r\nPM0\r\nPD20 10\r\nPD20 20\r\nPM2;FP\r\n"))}),
        switch_row("hpgl_ellipse_body", RootWindow, false, "filled",
                   [] {
                       arc_operands();
                       drvargs.X[2] = 1.0f;
                   },
                   [](bool filled) {
                       hpgl_ellipse_body(filled);
                       return Value();
                   },
            // The aspect line for the ratio, the circle in user units (in
            // polygon mode when filled), the scale line.
            {always(writes_exactly(
                [](const Call& c) {
                    const bool filled = c.int_in(0) != 0;
                    return std::string("SC0 32760 0 32760\r\n") + (filled ? "PM0\r\n" : "") + "CI50 0\r\n" +
                           (filled ? "PM2;FP\r\n" : "") + "SC0 32760 0 32760\r\n";
                },
                "SC0 32760 0 32760\r\nCI50 0\r\nSC0 32760 0 32760\r\n"))}),
        row("hpgl_aspect", RootWindow,
            +[](std::int64_t n, std::string_view restore) {
                float x = 100.0f, y = 200.0f, r = 50.0f;
                hpgl_aspect(n, restore, x, y, r);
                char t[120];
                std::snprintf(t, sizeof t, "%.9g %.9g %.9g", x, y, r);
                return std::string(t);
            },
            [] {
                writer_state();
                return args(std::int64_t(16380), sv("SC0 32760 0 32760"));
            },
            // N up to 32760 in columns 13..17 of the restore line, the
            // vertical coordinates scaled by N / 32760; a larger N as 1073217600
            // / N in columns 5..9, the horizontal ones and the radius scaled
            // down instead.
            {always(writes_exactly(
                 [](const Call& c) {
                     std::string line = c.text_in(1);
                     line.resize(std::max<std::size_t>(line.size(), 17), ' ');
                     const long long n = c.int_in(0);
                     auto field5 = [](long long v) {
                         const std::string d = std::to_string(v);
                         return std::string(d.size() < 5 ? 5 - d.size() : 1, ' ') + d;
                     };
                     if (n > 32760) return hpgl(line.substr(0, 4) + field5(1073217600 / n) + line.substr(9));
                     return hpgl(line.substr(0, 12) + field5(n) + line.substr(17));
                 },
                 "SC0 32760 0 16380\r\n")),
             on(0, check([](const Call& c) {
                 const long long n = c.int_in(0);
                 const auto v = numbers_in(std::get<std::string>(c.result));
                 ASSERT_EQ(v.size(), 3u);
                 if (n > 32760) {
                     EXPECT_FLOAT_EQ(static_cast<float>(v[0]), 100.0f * static_cast<float>(1073217600 / n) / 32760.0f);
                     EXPECT_FLOAT_EQ(static_cast<float>(v[2]), 32760.0f * 50.0f / static_cast<float>(n));
                 } else {
                     EXPECT_FLOAT_EQ(static_cast<float>(v[1]), 200.0f * static_cast<float>(n) / 32760.0f);
                 }
             })),
             at_nominal(result_is(Value(std::string("100 100 50"))))}),
    };
}

}  // namespace

std::vector<Row> writer_rows(WriterFormat format) {
    std::vector<Row> rows;
    for (Row& r : all_writer_rows())
        if (format_of(r.name) == format) rows.push_back(std::move(r));
    return rows;
}

void begin_read_back() {
    for (WriterFormat f : {WriterFormat::PostScript, WriterFormat::Dxf, WriterFormat::Svg}) read_backs(f).clear();
}

void read_back_writes(WriterFormat f) {
    const std::vector<ReadBack>& calls = read_backs(f);
    ASSERT_FALSE(calls.empty()) << "no call's bytes to read back";
    std::string program;
    std::string command;
    switch (f) {
        case WriterFormat::PostScript: {
            if (!have_reader("gs")) GTEST_SKIP() << "Ghostscript is not installed";
            // Each call's line after a mark; its word prints the numbers
            // the interpreter read.
            program = "/show-numbers { ] { =only ( ) print } forall (\\n) print } def\n"
                      "/w { show-numbers } def /m { show-numbers } def /g { show-numbers } def\n";
            for (std::size_t k = 0; k < calls.size(); ++k)
                program += "(CALL " + std::to_string(k) + "\\n) print [ " + calls[k].bytes;
            write_file("read.ps", program);
            command = "gs -q -dNODISPLAY -dBATCH -dNOPAUSE read.ps 2>&1";
            break;
        }
        case WriterFormat::Dxf: {
            if (!have_reader("/usr/bin/python3")) GTEST_SKIP() << "python3 is not installed";
            // Each call's groups after a comment group naming it, read by
            // ezdxf's tag loader, values typed by its compiler.
            for (std::size_t k = 0; k < calls.size(); ++k) program += "999\r\nCALL " + std::to_string(k) + "\r\n" + calls[k].bytes;
            write_file("read.dxf", program);
            write_file("read_dxf.py",
                       "import io, sys\n"
                       "# ezdxf takes Matplotlib only to draw; its import costs most of the run.\n"
                       "sys.modules['matplotlib'] = None\n"
                       "try:\n"
                       "    from ezdxf.lldxf.tagger import ascii_tags_loader, tag_compiler\n"
                       "except ImportError:\n"
                       "    print('NO EZDXF')\n"
                       "    sys.exit()\n"
                       "text = open('read.dxf', encoding='cp1252').read()\n"
                       "for tag in tag_compiler(ascii_tags_loader(io.StringIO(text), skip_comments=False)):\n"
                       "    if tag.code == 999:\n"
                       "        print(tag.value)\n"
                       "    else:\n"
                       "        value = tag.value if isinstance(tag.value, tuple) else (tag.value,)\n"
                       "        numbers = []\n"
                       "        for v in value:\n"
                       "            try:\n"
                       "                numbers.append(repr(float(v)))\n"
                       "            except ValueError:\n"
                       "                pass\n"
                       "        print(tag.code, *numbers)\n");
            command = "/usr/bin/python3 read_dxf.py 2>&1";
            break;
        }
        case WriterFormat::Svg: {
            if (!have_reader("/usr/bin/python3")) GTEST_SKIP() << "python3 is not installed";
            // Each call's element in a document of its own, parsed; the
            // numbers of its path.
            for (std::size_t k = 0; k < calls.size(); ++k) program += calls[k].bytes;
            write_file("read.svg", program);
            write_file("read_svg.py",
                       "import xml.etree.ElementTree as ET\n"
                       "for k, line in enumerate(open('read.svg', encoding='ascii', newline='').read().split('\\r\\n')[:-1]):\n"
                       "    element = ET.fromstring(line)\n"
                       "    print('CALL', k)\n"
                       "    print(element.tag, element.attrib['d'].replace(',', ' '))\n");
            command = "/usr/bin/python3 read_svg.py 2>&1";
            break;
        }
        case WriterFormat::None: return;
    }
    const std::string output = command_output(command);
    if (f == WriterFormat::Dxf && output.starts_with("NO EZDXF")) GTEST_SKIP() << "ezdxf is not installed";
    expect_read_back(f, output);
}

}  // namespace sweep
