// Callers' texts in every vector file: a title and strings holding line
// ends, tabs and each format's own delimiters, read back by the format's
// reader. The file reads without error, and the texts come back whole where
// the reader can give them back.
#include <gtest/gtest.h>

#include <charconv>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lib/graphics/gstate.h"
#include "lib/graphics/lines.h"
#include "lib/graphics/text.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/hardcopy/hpgl.h"
#include "tests/hardcopy/vector_support.h"
#include "tests/support/cgm_walker.h"

namespace {

using Texts = std::vector<std::string>;

// Line ends and tabs, and the delimiters of PostScript (parentheses,
// backslash, a structuring comment after a line end), XML (markup,
// quotes, the end of a CDATA section), DXF (the caret of its notation, at
// the end too), binary CGM (octets that look like lengths) and HP-GL (the
// label terminator, an escape that starts a printer instruction).
const Texts texts = {
    "line\nfeed",
    "carriage\rreturn",
    "both\r\nends\n\r",
    "tab\tstop\t",
    "ps (open ( and \\ back\\slash) )",
    "\n%%EOF\n%%Page: 9 9",
    "xml <a href=\"x\"> & 'q' ]]>",
    "dxf ^caret ^J^ end^",
    "\x1f\xff\x80 cgm octets",
    "hpgl \x04 end \x03 etx \x1b" "E reset",
};

// A title that would end its comment line, break out of a quoted comment,
// and start a printer instruction.
const std::string title = "Wadi \"north\"; run (1)\n%%EOF\rend\tof\fpage\x1b" "E";

// What a reader gave back: the texts in the order drawn and the title,
// where it can give them; an empty ERROR when it read the file.
struct ReadBack {
    std::string error;
    Texts texts;
    std::optional<std::string> title;
};

// Texts a reader wrote as "length:bytes", one after the other, up to
// anything else it wrote.
Texts counted(const std::string& out) {
    Texts t;
    const char* at = out.data();
    const char* const end = out.data() + out.size();
    while (at < end) {
        std::size_t n = 0;
        const auto [colon, ec] = std::from_chars(at, end, n);
        if (ec != std::errc{} || colon == end || *colon != ':' || n > static_cast<std::size_t>(end - colon - 1)) break;
        t.emplace_back(colon + 1, n);
        at = colon + 1 + n;
    }
    return t;
}

// A reader's command: its exit status and its complaints make the error.
ReaderRun read_with(const std::string& command, ReadBack& back) {
    ReaderRun r = run_reader(command);
    if (r.status != 0) back.error += command + " failed: " + r.out + r.err;
    return r;
}

// The first line of FILE that starts with HEAD.
std::optional<std::string> line_starting(const std::string& file, const std::string& head) {
    for (const std::string& l : crlf_lines(file))
        if (l.starts_with(head)) return l;
    return std::nullopt;
}

// Ghostscript runs the file (nothing on stderr), then runs it again with
// "show" printing its string instead, so the strings come back as the
// interpreter took them. It skips the title's comment line, which is
// returned as written.
ReadBack ghostscript(const std::string& file) {
    ReadBack back;
    const ReaderRun r = read_with("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage " + file, back);
    if (!r.err.empty()) back.error += r.err;
    const ReaderRun s = read_with(
        "gs -q -dNODISPLAY -dNOPAUSE -dBATCH -dSAFER -c '/show {dup length =only (:) print print} def' -f " + file,
        back);
    back.texts = counted(s.out);
    back.title = line_starting(file, "%%Title");
    return back;
}

// A Python script's texts: for each T of LOOP (after IMPORT), the bytes of
// VALUE in the library's character set, counted.
Texts python_texts(const std::string& import, const std::string& loop, const std::string& value,
                   const std::string& file, ReadBack& back) {
    write_file("texts.py", "import sys, " + import + "\nfor t in " + loop + ":\n    b = (" + value +
                               ").encode('cp1252')\n    sys.stdout.buffer.write(b'%d:' % len(b) + b)\n");
    return counted(read_with(std::string(DebianPython) + " texts.py " + file, back).out);
}

// Python's XML parser (expat, strict) gives the character data of every
// text element; rsvg-convert draws the file.
ReadBack xml_parser(const std::string& file) {
    ReadBack back;
    back.texts = python_texts("xml.etree.ElementTree as E",
                              "E.parse(sys.argv[1]).getroot().iter('{http://www.w3.org/2000/svg}text')",
                              "t.text or ''", file, back);
    if (have_program("rsvg-convert")) read_with("rsvg-convert -o texts.png " + file, back);
    return back;
}

// ezdxf reads the file, finds no fault in it, and gives the value of every
// TEXT entity, its caret notation decoded.
ReadBack ezdxf(const std::string& file) {
    ReadBack back;
    back.texts = python_texts("ezdxf\nfrom ezdxf.tools.text import caret_decode",
                              "ezdxf.readfile(sys.argv[1]).modelspace().query('TEXT')", "caret_decode(t.dxf.text)",
                              file, back);
    const ReaderRun audit = read_with("ezdxf audit " + file, back);
    if (audit.out.find("No errors found.") == std::string::npos) back.error += audit.out + audit.err;
    return back;
}

// The counted string at octet AT of an element's parameters (short form).
std::string cgm_string(const std::string& params, std::size_t at) {
    if (at >= params.size()) return {};
    return params.substr(at + 1, static_cast<unsigned char>(params[at]));
}

// The element walker follows the file to END METAFILE; the title is the
// string of BEGIN METAFILE, the texts those of the RESTRICTED TEXT elements.
ReadBack cgm_walker(const std::string& file) {
    ReadBack back;
    const CgmWalk w = walk_cgm(read_file(file));
    if (!w.whole()) back.error = w.error.empty() ? "not one whole picture" : w.error;
    Texts t;
    for (const CgmElement* e : w.all(4, 5)) t.push_back(cgm_string(e->params, 10));
    back.texts = t;
    if (const auto begin = w.all(0, 1); !begin.empty()) back.title = cgm_string(begin[0]->params, 0);
    return back;
}

// hp2xx reads the file; the labels as a plotter takes them (from "LB" at
// the start of a line to the terminator), and the title's comment line.
ReadBack hp2xx(const std::string& file) {
    ReadBack back;
    const ReaderRun r = read_with("hp2xx -q -m png -f texts.png " + file, back);
    if (!r.err.empty()) back.error += r.err;
    const std::string bytes = read_file(file);
    const char terminator = static_cast<char>(gstate.hc.options.get(hcopt::LabelTerminator));
    Texts labels;
    for (std::size_t at = bytes.find("\r\nLB"); at != std::string::npos; at = bytes.find("\r\nLB", at)) {
        const std::size_t end = bytes.find(terminator, at + 4);
        if (end == std::string::npos) break;
        labels.push_back(bytes.substr(at + 4, end - at - 4));
        at = end;
    }
    back.texts = labels;
    back.title = line_starting(file, "CO\":");
    return back;
}

// An HP-GL label: every control character a blank, the terminator (4)
// among them.
std::string label(std::string t) {
    for (char& c : t)
        if (static_cast<unsigned char>(c) < 32 || c == '\x7f') c = ' ';
    return t;
}

// The label of a page printer (HP-GL/2 device type 1, the default), in its
// Roman-8 character set.
std::string roman8_label(std::string t) {
    t = label(t);
    for (char& c : t) c = static_cast<char>(roman8(static_cast<unsigned char>(c)));
    return t;
}

// XML carries no control characters but tab, line feed and carriage
// return: the others come back as blanks.
std::string xml_characters(std::string t) {
    for (char& c : t)
        if (static_cast<unsigned char>(c) < 32 && c != '\t' && c != '\n' && c != '\r') c = ' ';
    return t;
}

Texts each(std::string (*f)(std::string)) {
    Texts t;
    for (const std::string& s : texts) t.push_back(f(s));
    return t;
}

struct FormatRow {
    const char* name;
    std::int32_t driver;
    bool eps;
    const char* file;
    const char* program;  // the reader, skipped when absent ("" none)
    const char* modules;  // the Python modules it needs ("" none)
    std::function<ReadBack(const std::string&)> read;
    Texts texts;                       // as the reader gives them back
    std::optional<std::string> title;  // as the reader gives it back (none: the file has no title)
};

const FormatRow format_rows[] = {
    {"PostScript", DriverPostScript, false, "texts.ps", "gs", "", ghostscript, texts,
     "%%Title: Wadi \"north\"; run (1) %%EOF end of page E"},
    {"Eps", DriverPostScript, true, "texts.eps", "gs", "", ghostscript, texts,
     "%%Title: Wadi \"north\"; run (1) %%EOF end of page E"},
    {"Svg", DriverSvg, false, "texts.svg", DebianPython, "xml", xml_parser, each(xml_characters), std::nullopt},
    {"Dxf", DriverDxf, false, "texts.dxf", "ezdxf", "ezdxf", ezdxf, texts, std::nullopt},
    {"Cgm", DriverCgm, false, "texts.cgm", "", "", cgm_walker, texts, title},
    {"Hpgl", DriverHpgl, false, "texts.plt", "hp2xx", "", hp2xx, each(label), std::nullopt},
    {"Hpgl2", DriverHpgl2, false, "texts.plt", "hp2xx", "", hp2xx, each(roman8_label),
     "CO\": Wadi 'north', run (1) %%EOF end of page E\";"},
};

void PrintTo(const FormatRow& row, std::ostream* os) { *os << row.name; }

class CallerTexts : public VectorFileTest, public ::testing::WithParamInterface<FormatRow> {
protected:
    CallerTexts() : VectorFileTest(640, 480) {}
};

TEST_P(CallerTexts, ReaderTakesThemWhole) {
    const FormatRow& row = GetParam();
    select(row.driver);
    if (row.eps) igrhardcopyoptions(hcopt::EpsFormat, 1);
    igrhardcopy(row.file, title);
    WGrTextFont(101);
    igrcharsize(0.4f, 0.4f);
    gstate.text.justification = 0;
    float y = 450;
    for (const std::string& t : texts) {
        wgrtextstring(10, y, t);
        y -= 40;
    }
    igrjoin(10, 10, 600, 10);
    igrhardcopy("S");
    if (*row.program != '\0' && !have_program(row.program)) GTEST_SKIP() << row.program << " is not installed";
    if (*row.modules != '\0' && !have_python_modules(row.modules))
        GTEST_SKIP() << "the Python modules " << row.modules << " are not installed";
    const ReadBack back = row.read(row.file);
    EXPECT_EQ(back.error, "");
    EXPECT_EQ(back.texts, row.texts);
    EXPECT_EQ(back.title, row.title);
}

INSTANTIATE_TEST_SUITE_P(EveryVectorFormat, CallerTexts, ::testing::ValuesIn(format_rows),
                         [](const ::testing::TestParamInfo<FormatRow>& info) { return std::string(info.param.name); });

}  // namespace
