// The edge sweep's rows of the hardcopy drivers' and raster files' own
// helpers, whose names carry an underscore or lie in a named namespace:
// the driver's operands and output, the number fields of the files, the
// caller's texts in each format, the models' names, the shapes near the
// window, the CGM encoding (cgm::), the picture codecs' pieces, and the
// resets the tests use. Decoders written apart from the encoders read what
// they made: PostScript strings, DXF caret notation, XML character
// references, CGM elements (tests/support/cgm_walker.h), PCX runs.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "lib/graphics/driver.h"
#include "lib/graphics/gstate.h"
#include "lib/graphics/screen.h"
#include "lib/hardcopy/cgm.h"
#include "lib/hardcopy/dxf.h"
#include "lib/hardcopy/gdilayer.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/hardcopy/hcdriver.h"
#include "lib/hardcopy/hcstate.h"
#include "lib/hardcopy/hpgl.h"
#include "lib/hardcopy/metafiles.h"
#include "lib/hardcopy/nearwindow.h"
#include "lib/raster/filereader.h"
#include "lib/raster/imagecodec.h"
#include "lib/raster/imagefiles.h"
#include "lib/raster/raster.h"
#include "lib/window/bytefile.h"
#include "lib/window/errors.h"
#include "lib/window/quinda_state.h"
#include "lib/window/text.h"
#include "platform/drawing/os_metafile.h"
#include "platform/drawing/picture_bound.h"
#include "platform/system/os_codepage.h"
#include "tests/support/cgm_walker.h"
#include "tests/support/quinda_test.h"
#include "tests/sweep/sweep.h"
#include "tests/sweep/sweep_graphics.h"
#include "tests/sweep/sweep_hardcopy.h"

namespace sweep {
namespace {

bool same_real(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
std::string right_in(const std::string& t, long long w) {
    return w > static_cast<long long>(t.size()) ? std::string(static_cast<std::size_t>(w) - t.size(), ' ') + t : t;
}
bool is_control(unsigned char c) { return c < 32 || c == 127; }
std::string blanked_controls(const std::string& t) {
    std::string s = t;
    for (char& ch : s)
        if (is_control(static_cast<unsigned char>(ch))) ch = ' ';
    return s;
}

// ---- the driver's operands --------------------------------------------------------------

// Each edge of one integer of the operands, VALUE set by SET before the
// call, and the nominal value first; the call's argument is the value.
void operand_edges(const char* name, int nominal, const std::function<void(int)>& set,
                   const std::function<long long()>& call, const Expect& e) {
    auto one = [&](const Place& p, int v) {
        Call c;
        c.where = p;
        c.in = {static_cast<long long>(v)};
        start_call(c, e);
        set(v);
        c.result = call();
        c.out = c.in;
        finish_call(c, 0, e);
    };
    one(Place{name, -1, "nominal"}, nominal);
    for (const auto& [edge, v] : Edges<Int>::list(false, false)) one(Place{name, 0, edge}, v);
}

// A picture of 2 x 2 pixels, 24 bits, in "load.bmp": red, green on the
// top row, blue, white below (rows bottom first in the file).
const std::array<Int, 4> LoadedPixels = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
void load_bmp() {
    std::string f = "BM";
    auto le32 = [&](std::uint32_t v) {
        for (int k = 0; k < 4; ++k) f += static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    auto le16 = [&](std::uint16_t v) {
        f += static_cast<char>(v & 0xFF);
        f += static_cast<char>(v >> 8);
    };
    le32(54 + 16);
    le32(0);
    le32(54);
    le32(40);
    le32(2);
    le32(2);
    le16(1);
    le16(24);
    for (int k = 0; k < 6; ++k) le32(0);
    // Bottom row: blue, white; top row: red, green (blue, green, red octets).
    f += std::string("\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 8);
    f += std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8);
    write_file("load.bmp", f);
}

// What driver_load_image left: its answer and the operands K and N.
std::vector<Int> loaded;

// ---- decoders written apart ---------------------------------------------------------------

// The characters a PostScript string's text stands for.
std::string ps_unescaped(const std::string& t, bool& raw_control) {
    std::string s;
    raw_control = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (is_control(static_cast<unsigned char>(t[i]))) raw_control = true;
        if (t[i] != '\\' || i + 1 >= t.size()) {
            s += t[i];
            continue;
        }
        const char n = t[++i];
        if (n >= '0' && n <= '7' && i + 2 < t.size()) {
            s += static_cast<char>((n - '0') * 64 + (t[i + 1] - '0') * 8 + (t[i + 2] - '0'));
            i += 2;
        } else {
            s += n;
        }
    }
    return s;
}
// The characters of a DXF value in caret notation.
std::string dxf_uncareted(const std::string& t, bool& raw_control) {
    std::string s;
    raw_control = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c < 32) raw_control = true;
        if (t[i] == '^' && i + 1 < t.size()) {
            const char n = t[++i];
            s += n == ' ' ? '^' : static_cast<char>(n - 64);
        } else {
            s += t[i];
        }
    }
    return s;
}
// The code points of XML character data with character references; -1
// where a character beyond ASCII stands as it is.
std::vector<long> xml_code_points(const std::string& t) {
    std::vector<long> v;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c == '&' && i + 1 < t.size() && t[i + 1] == '#') {
            const std::size_t end = t.find(';', i);
            v.push_back(std::strtol(t.substr(i + 2, end - i - 2).c_str(), nullptr, 10));
            i = end;
        } else {
            v.push_back(c >= 128 ? -1 : c);
        }
    }
    return v;
}
// The bytes a PCX line of runs stands for.
std::vector<std::uint8_t> pcx_unrun(const std::vector<std::uint8_t>& t) {
    std::vector<std::uint8_t> v;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if ((t[i] & 0xC0) == 0xC0 && i + 1 < t.size()) {
            v.insert(v.end(), t[i] & 0x3F, t[i + 1]);
            ++i;
        } else {
            v.push_back(t[i]);
        }
    }
    return v;
}
// A CGM string (its count octet, or the long form's partitions) back to
// its text; the octets it took.
std::string cgm_unstring(const std::string& o, std::size_t& used) {
    const auto n = static_cast<unsigned char>(o.at(0));
    if (n < 255) {
        used = 1 + n;
        return o.substr(1, n);
    }
    std::string s;
    std::size_t at = 1;
    for (;;) {
        const int w = (static_cast<unsigned char>(o.at(at)) << 8) | static_cast<unsigned char>(o.at(at + 1));
        s += o.substr(at + 2, static_cast<std::size_t>(w & 0x7FFF));
        at += 2 + static_cast<std::size_t>(w & 0x7FFF);
        if ((w & 0x8000) == 0) break;
    }
    used = at;
    return s;
}
// What a call appended to its output, argument 0.
std::string appended(const Call& c) { return c.text_out(0).substr(c.text_in(0).size()); }
// The low 16 bits of a value as two octets, most significant first.
std::string octets16(long long v) {
    const auto u = static_cast<std::uint64_t>(v);
    return {static_cast<char>((u >> 8) & 0xFF), static_cast<char>(u & 0xFF)};
}
// The class and id a header word of V's low 16 bits names.
std::pair<int, int> class_and_id(long long cls, long long id, long long length) {
    const auto h = static_cast<std::uint64_t>(cls * 4096 + id * 32 + length) & 0xFFFF;
    return {static_cast<int>(h >> 12), static_cast<int>((h >> 5) & 127)};
}

// ---- shapes near the window ------------------------------------------------------------------

const NearWindow Near{4096.0f, 0.01f};
// The clip box widened by the reach, the unit the hatch extent adds and
// the rounding of a REAL there: where every point a shape near the window
// hands back lies.
bool near_the_window(float x, float y) {
    const auto& b = gstate.clip_box;
    const double slack = 4096.0 + 1.0 + 0.01;
    return x >= b[0] - slack && x <= b[2] + slack && y >= b[1] - slack && y <= b[3] + slack;
}
// The points of paths as "count beyond", for a projection's result.
std::string path_summary(const std::vector<NearPath>& paths) {
    long long n = 0, beyond = 0;
    for (const NearPath& p : paths)
        for (std::size_t i = 0; i < p.x.size(); ++i) {
            ++n;
            beyond += !near_the_window(p.x[i], p.y[i]);
        }
    return std::to_string(n) + " " + std::to_string(beyond);
}
// Whether an ellipse of these values is one the near-window routines take
// apart: finite, positive radii, reaching past the box widened by 4096.
bool far_ellipse(double xc, double yc, double rx, double ry) {
    if (!std::isfinite(xc) || !std::isfinite(yc) || !std::isfinite(rx) || !std::isfinite(ry) || !(rx > 0) || !(ry > 0))
        return false;
    const auto& b = gstate.clip_box;
    const long double lo_x = b[0] - 1.0L - 4096.0L, hi_x = b[2] + 1.0L + 4096.0L;
    const long double lo_y = b[1] - 1.0L - 4096.0L, hi_y = b[3] + 1.0L + 4096.0L;
    const long double cx = xc, cy = yc, x = rx, y = ry;
    return cx - x < lo_x || cx + x > hi_x || cy - y < lo_y || cy + y > hi_y;
}
// A near-window routine's result: "none", or the points and those beyond.
// A model's name: WIDTH characters, blank for a number outside FIRST..LAST.
Check model_name(std::size_t width, long long first, long long last) {
    return check([=](const Call& c) {
        const std::string n = std::get<std::string>(c.result);
        EXPECT_EQ(n.size(), width);
        const long long m = c.int_in(0);
        EXPECT_EQ(n.find_first_not_of(' ') == std::string::npos, !(m >= first && m <= last)) << n;
    });
}

Check near_window_paths() {
    return check([](const Call& c) {
        const std::string r = std::get<std::string>(c.result);
        const bool far = far_ellipse(c.real_in(0), c.real_in(1), c.real_in(2), c.real_in(3));
        if (!far) {
            EXPECT_EQ(r, "none") << "an ellipse within the reach, or not finite, taken apart";
            return;
        }
        ASSERT_NE(r, "none") << "a far ellipse left as it is";
        EXPECT_EQ(r.substr(r.find(' ')), " 0") << "points beyond the window's reach: " << r;
    });
}
const float far_x[] = {50.0f, 1e9f, 50.0f}, far_y[] = {50.0f, 50.0f, 1e9f};

// The state of the hardcopy side a driver's initialisation sets, for the
// row of vector_driver_initialise to put back.
struct Initialised {
    Int active = 0, can_spool = 0, number_probe = 0;
    std::array<Int, 2> resolution{};
};
Initialised initialised;

// The metafile slot 1 holds while memory_metafile_copy's row reads it, and
// the copy it handed over.
Int metafile_copy = 0;

// A page of 4 x 2 words of 24 bits, its words 0x030201 + the word's place.
std::vector<Int> page_words;
PageView small_page() {
    page_words.resize(8);
    for (std::size_t i = 0; i < page_words.size(); ++i) page_words[i] = 0x030201 + static_cast<Int>(i);
    PageView p;
    p.words = page_words;
    p.width = 4;
    p.height = 2;
    p.words_per_row = 4;
    p.words_per_plane = 8;
    p.depth = 24;
    return p;
}

// A 100 x 100 picture's head in each format, 24 bits.
FileHead bmp_head() {
    FileHead h{};
    h[0] = 'B';
    h[1] = 'M';
    h[14] = 40;
    h[18] = 100;
    h[22] = 100;
    h[26] = 1;
    h[28] = 24;
    return h;
}
FileHead pcx_head() {
    FileHead h{};
    h[0] = 10;
    h[1] = 5;
    h[2] = 1;
    h[3] = 8;
    h[8] = 99;
    h[10] = 99;
    h[65] = 3;
    h[66] = 100;
    return h;
}
FileHead png_head() {
    FileHead h{};
    const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::copy(sig, sig + 8, h.begin());
    h[11] = 13;
    h[12] = 'I';
    h[13] = 'H';
    h[14] = 'D';
    h[15] = 'R';
    h[19] = 100;
    h[23] = 100;
    h[24] = 8;
    h[25] = 2;
    return h;
}
// A head that holds a picture: no file of 0 bytes or less, every file of
// 2 GB.
Expect holds_by_size() {
    return {on(1, check([](const Call& c) {
        const long long size = c.int_in(1);
        if (size <= 0) { EXPECT_EQ(c.int_result(), 0) << "an empty file holds a picture"; }
        if (size >= INT_MAX) { EXPECT_EQ(c.int_result(), 1) << "2 GB hold no 100 x 100 picture"; }
    }))};
}

// The bytes of a PNG row Sub-filtered over BPP, unfiltered apart.
std::vector<std::uint8_t> unsub(std::vector<std::uint8_t> row, long long bpp) {
    const long long b = std::max(1LL, bpp);
    for (std::size_t j = 0; j < row.size(); ++j)
        if (static_cast<long long>(j) >= b) row[j] = static_cast<std::uint8_t>(row[j] + row[j - static_cast<std::size_t>(b)]);
    return row;
}
std::string bytes_text(const std::uint8_t* b, std::size_t n) { return std::string(reinterpret_cast<const char*>(b), n); }

}  // namespace

std::vector<Row> hardcopy_helper_rows() {
    return {
        // ---- the driver's operands and output ------------------------------------------------------
        cases(
            "driver_text_count", NoNeed,
            [](const Expect& e) {
                operand_edges("driver_text_count", 5, [](int v) { drvargs.IX[0] = v; }, [] { return driver_text_count(); }, e);
            },
            // IX(1) within 0..260, the length of the driver's text.
            {always(check([](const Call& c) { EXPECT_EQ(c.int_result(), std::clamp<long long>(c.int_in(0), 0, 260)); }))}),
        cases(
            "driver_point_count", NoNeed,
            [](const Expect& e) {
                operand_edges("driver_point_count", 5, [](int v) { drvargs.N = v; }, [] { return driver_point_count(); }, e);
            },
            // N within 0..5000, the length of the work block.
            {always(check([](const Call& c) { EXPECT_EQ(c.int_result(), std::clamp<long long>(c.int_in(0), 0, 5000)); }))}),
        cases(
            "driver_open_output", RootWindow,
            [](const Expect& e) {
                // The working output name at the edges of a text; "chan.out"
                // first. A call's argument is the name.
                auto one = [&](const Place& p, const std::string& name) {
                    Call c;
                    c.where = p;
                    c.in = {name};
                    start_call(c, e);
                    txt_set(DriverText, name);
                    gstate.hardcopy_flag = 1;
                    yyseterror(0);
                    c.result = static_cast<long long>(driver_open_output());
                    Int h = -1;
                    yyprfh(2, h);
                    c.out = {static_cast<long long>(h), static_cast<long long>(gstate.hardcopy_flag)};
                    yyprcl(2);
                    hcstate.HardcopyErrorFlag = 0;
                    gstate.hardcopy_flag = 0;
                    finish_call(c, 0, e);
                };
                one(Place{"driver_open_output", -1, "nominal"}, "chan.out");
                for (const auto& [edge, t] : text_edges()) one(Place{"driver_open_output", 0, edge}, t);
            },
            // The channel open on the name, the error before kept; or a name
            // that cannot be opened reported, hardcopy output switched off and
            // false.
            {at_nominal(all({result_is(1LL), ok()})), always(check([](const Call& c) {
                 if (c.int_result() == 1) {
                     EXPECT_GE(c.int_out(0), 0) << "the channel not open";
                     EXPECT_EQ(c.error, 0) << "the error before changed";
                 } else {
                     EXPECT_EQ(c.int_out(0), -1);
                     EXPECT_EQ(c.int_out(1), 0) << "hardcopy output left on";
                     EXPECT_NE(c.error, 0) << "a failed open not reported";
                 }
             }))}),
        cases(
            "driver_load_image", NoNeed,
            [](const Expect& e) {
                // The width IX(2), the height IY(2) and the name at their
                // edges; the 2 x 2 picture of "load.bmp" first. A call's
                // arguments: width, height, name.
                load_bmp();
                auto one = [&](const Place& p, Int w, Int h, const std::string& name) {
                    Call c;
                    c.where = p;
                    c.in = {static_cast<long long>(w), static_cast<long long>(h), name};
                    start_call(c, e);
                    drvargs.IX[1] = w;
                    drvargs.IY[1] = h;
                    drvargs.K = drvargs.N = -7;
                    txt_set(DriverText, name);
                    yyseterror(0);
                    std::vector<Int> pixels(3, -7);
                    c.result = static_cast<long long>(driver_load_image(pixels));
                    loaded = pixels;
                    c.out = {static_cast<long long>(pixels.size()), static_cast<long long>(drvargs.K),
                             static_cast<long long>(drvargs.N)};
                    finish_call(c, 0, e);
                };
                one(Place{"driver_load_image", -1, "nominal"}, 2, 2, "load.bmp");
                for (const auto& [edge, v] : Edges<Int>::list(false, false)) {
                    one(Place{"driver_load_image", 0, edge}, v, 2, "load.bmp");
                    one(Place{"driver_load_image", 1, edge}, 2, v, "load.bmp");
                }
                for (const auto& [edge, t] : text_edges()) one(Place{"driver_load_image", 2, edge}, 2, 2, t);
            },
            // A size of no pixels or past the pictures' limit loads nothing:
            // K 27, N 0, error 27. A name of no picture: K its reader's
            // error, the array empty. Otherwise the picture's pixels, top
            // row first, in an array of the size asked for, K 0 and the error
            // before kept.
            {at_nominal(check([](const Call&) {
                 EXPECT_TRUE(loaded == std::vector<Int>(LoadedPixels.begin(), LoadedPixels.end()));
             })),
             always(check([](const Call& c) {
                 const long long pixels = c.int_in(0) * c.int_in(1);
                 if (pixels <= 0 || pixels > MaxPicturePixels) {
                     EXPECT_EQ(c.int_result(), 0);
                     EXPECT_EQ(c.int_out(1), 27);
                     EXPECT_EQ(c.int_out(2), 0);
                     EXPECT_EQ(c.error, 27);
                     EXPECT_EQ(c.int_out(0), 0) << "an array had for a size refused";
                     return;
                 }
                 if (taken_text(c.text_in(2)) != "load.bmp") {
                     EXPECT_EQ(c.int_result(), 0);
                     EXPECT_TRUE(c.int_out(1) == 27 || c.int_out(1) == 2) << c.int_out(1);
                     EXPECT_EQ(c.error, c.int_out(1)) << "K is the reader's error";
                     EXPECT_EQ(c.int_out(0), 0);
                     return;
                 }
                 EXPECT_EQ(c.int_result(), 1);
                 EXPECT_EQ(c.int_out(1), 0);
                 EXPECT_EQ(c.error, 0);
                 EXPECT_EQ(c.int_out(0), pixels) << "the array of the size asked for";
             }))}),
        // ---- numbers in fixed fields ---------------------------------------------------------------
        row("fixed_real", NoNeed, &fixed_real, [] { return args(2.3, 8, 2); }, Opts{.sizes = 2},
            // Fw.d right-justified, d within 0..9; a value the field cannot
            // hold with all the digits it needs (a fraction without its 0),
            // never asterisks; not a number or infinite as 0.
            {always(check([](const Call& c) {
                const double v = c.real_in(0);
                const long long w = c.int_in(1);
                const int d = static_cast<int>(std::clamp<long long>(c.int_in(2), 0, 9));
                std::string t = decimals(v, d);
                if (d == 0) t += '.';
                if (w > 0 && static_cast<long long>(t.size()) > w && d > 0) {
                    const std::size_t at = t[0] == '-' ? 1 : 0;
                    if (t.compare(at, 2, "0.") == 0) t.erase(at, 1);
                }
                EXPECT_TRUE(c.result == Value(right_in(t, w))) << shown(c.result) << " for " << v;
            }))}),
        row("real_product", NoNeed, &real_product, [] { return args(1.5f, 3.0f); },
            // The product of the two reals, exact in a double.
            {always(check([](const Call& c) {
                const long double p = static_cast<long double>(static_cast<float>(c.real_in(0))) * static_cast<float>(c.real_in(1));
                EXPECT_TRUE(same_real(c.real_result(), static_cast<double>(p))) << c.real_result();
            }))}),
        row("fixed_int", NoNeed, &fixed_int, [] { return args(std::int64_t(42), 6); }, Opts{.sizes = 2},
            // Iw right-justified, or with all the digits it needs.
            {always(check([](const Call& c) {
                EXPECT_TRUE(c.result == Value(right_in(std::to_string(c.int_in(0)), c.int_in(1)))) << shown(c.result);
            }))}),
        row("hpgl_int", NoNeed, &hpgl_int, [] { return args(std::int64_t(42), 6); }, Opts{.sizes = 2},
            // Iw with a blank before it at least: it never runs into the
            // number before it.
            {always(check([](const Call& c) {
                const std::string d = std::to_string(c.int_in(0));
                EXPECT_TRUE(c.result == Value(right_in(" " + d, std::max<long long>(c.int_in(1), 0)))) << shown(c.result);
            }))}),
        row("hpgl_real", NoNeed, &hpgl_real, [] { return args(2.3f, 8, 2); }, Opts{.sizes = 2},
            // fixed_real's field, with a blank before a number that fills it.
            {always(check([](const Call& c) {
                const std::string f = fixed_real(static_cast<float>(c.real_in(0)), static_cast<int>(c.int_in(1)),
                                                 static_cast<int>(c.int_in(2)));
                const std::string want = static_cast<long long>(f.size()) >= c.int_in(1) && f[0] != ' ' ? " " + f : f;
                EXPECT_TRUE(c.result == Value(want)) << shown(c.result);
            }))}),
        row("hpgl_trunc", NoNeed, &hpgl_trunc, [] { return args(2.75L); },
            // Toward zero; 0 for not a number; a far value stays beyond 2^53
            // on its side.
            {always(check([](const Call& c) {
                const long double v = c.real_in(0);
                const long long r = c.int_result();
                if (std::isnan(v)) {
                    EXPECT_EQ(r, 0);
                } else if (std::fabs(v) < 9007199254740992.0L) {
                    EXPECT_EQ(r, static_cast<long long>(std::trunc(v)));
                } else {
                    EXPECT_TRUE((r > 0) == (v > 0) && std::fabs(static_cast<long double>(r)) >= 9007199254740992.0L) << r;
                }
            }))}),
        row("hpgl_user_x", NoNeed, &hpgl_user_x,
            [] {
                gstate.hc.x_scale = 2.0f;
                return args(10.75f);
            },
            // The device unit times the scale as a REAL, truncated as
            // hpgl_trunc truncates.
            {always(check([](const Call& c) {
                EXPECT_EQ(c.int_result(), hpgl_trunc(static_cast<float>(c.real_in(0)) * 2.0f));
            })),
             at_nominal(result_is(21LL)), always(afterwards([] { gstate.hc.x_scale = 1.0f; }))}),
        row("hpgl_user_y", NoNeed, &hpgl_user_y,
            [] {
                gstate.hc.y_scale = 2.0f;
                return args(10.75f);
            },
            {always(check([](const Call& c) {
                EXPECT_EQ(c.int_result(), hpgl_trunc(static_cast<float>(c.real_in(0)) * 2.0f));
            })),
             at_nominal(result_is(21LL)), always(afterwards([] { gstate.hc.y_scale = 1.0f; }))}),
        row("hpgl_relative_size", NoNeed, &hpgl_relative_size, [] { return args(0.02f, 1.0f, 1.0f, 1.5f, 1.0f); },
            // SIZE x FACTOR x AREA x 100 / (DIVISOR x EXTENT), worked whole
            // and rounded once to a REAL.
            {always(check([](const Call& c) {
                const long double want = static_cast<long double>(static_cast<float>(c.real_in(0))) *
                                         static_cast<float>(c.real_in(1)) * static_cast<float>(c.real_in(2)) * 100.0L /
                                         (static_cast<long double>(static_cast<float>(c.real_in(3))) * static_cast<float>(c.real_in(4)));
                EXPECT_TRUE(same_real(c.real_result(), static_cast<float>(want))) << c.real_result();
            }))}),
        row("hpgl_pen_width", NoNeed, &hpgl_pen_width,
            [] {
                gstate.hc.options.set(hcopt::LineThickness, 10);
                return args(2.0f);
            },
            // 0.4 mm x option 9 / T, rounded once.
            {always(check([](const Call& c) {
                const long double want = static_cast<long double>(0.4f) * 10 / static_cast<float>(c.real_in(0));
                EXPECT_TRUE(same_real(c.real_result(), static_cast<float>(want))) << c.real_result();
            })),
             at_nominal(check([](const Call& c) { EXPECT_FLOAT_EQ(static_cast<float>(c.real_result()), 2.0f); }))}),
        row("hpgl_label_start", NoNeed, &hpgl_label_start,
            [] {
                gstate.text.along_down = {1.0f, 0.0f, 0.0f, 1.0f};
                return args(Int(0), 100.0f, 200.0f);
            },
            // Upright text: kind 0 moves the start 0.22 right, any other kind
            // 0.3 right; the height stays. Not a number and infinite stay so.
            {always(check([](const Call& c) {
                const float dx = c.int_in(0) == 0 ? 0.44f : 0.3f;
                const float x = static_cast<float>(c.real_in(1)), y = static_cast<float>(c.real_in(2));
                EXPECT_TRUE(same_real(c.real_out(1), x + dx) || std::fabs(c.real_out(1) - (x + dx)) <= 1e-6 * std::fabs(x) + 1e-5)
                    << c.real_out(1);
                EXPECT_TRUE(same_real(c.real_out(2), y)) << c.real_out(2);
            }))}),
        // ---- the caller's texts in each format -----------------------------------------------------
        row("one_line_text", NoNeed, &one_line_text, [] { return args(sv("a\tb\nc")); },
            // Every control character a blank; the rest as it was.
            {always(check([](const Call& c) { EXPECT_TRUE(c.result == Value(blanked_controls(c.text_in(0)))); }))}),
        row("hpgl_label_text", NoNeed, &hpgl_label_text, [] { return args(sv("a\x03" "b\nc"), char(3)); },
            // Every control character and the terminator a blank.
            {always(check([](const Call& c) {
                std::string want = blanked_controls(c.text_in(0));
                const char t = static_cast<char>(c.int_in(1));
                std::replace(want.begin(), want.end(), t, ' ');
                EXPECT_TRUE(c.result == Value(want)) << shown(c.result);
            }))}),
        row("postscript_string_text", NoNeed, &postscript_string_text,
            [] { return args(sv("a(b)\\c\nd"), std::size_t(249)); },
            // A string's text that stands for the text's first characters,
            // every parenthesis and backslash escaped and no control character
            // raw, within LIMIT, cut before a character whose escape would
            // pass it.
            {at_nominal(result_is(Value(std::string("a\\(b\\)\\\\c\\012d")))), always(check([](const Call& c) {
                 const std::string r = std::get<std::string>(c.result), t = c.text_in(0);
                 const auto limit = static_cast<std::size_t>(c.int_in(1));
                 bool raw = false;
                 const std::string back = ps_unescaped(r, raw);
                 EXPECT_FALSE(raw) << "a control character raw";
                 EXPECT_LE(r.size(), limit);
                 EXPECT_TRUE(t.compare(0, back.size(), back) == 0) << "not the text's first characters";
                 if (back.size() < t.size()) {
                     const char next = t[back.size()];
                     const std::size_t need = next == '(' || next == ')' || next == '\\' ? 2 : is_control(static_cast<unsigned char>(next)) ? 4 : 1;
                     EXPECT_GT(r.size() + need, limit) << "cut before the limit";
                 }
             }))}),
        row("dxf_string_value", NoNeed, &dxf_string_value, [] { return args(sv("a^b\r\nc")); },
            // The text in caret notation: no control character raw, and the
            // notation read back is the text.
            {at_nominal(result_is(Value(std::string("a^ b^M^Jc")))), always(check([](const Call& c) {
                 bool raw = false;
                 EXPECT_TRUE(dxf_uncareted(std::get<std::string>(c.result), raw) == c.text_in(0));
                 EXPECT_FALSE(raw) << "a control character raw";
             }))}),
        row("xml_text",
            NoNeed, +[](std::string_view text) { return xml_text(text) + "|" + xml_text(text, true); },
            [] { return args(sv("a<b&\t\xE9")); },
            // ASCII character data and attribute values whose references read
            // back as the text's characters of the library's character set;
            // a control character XML refuses a blank, and in a value a tab
            // or line end too.
            {at_nominal(result_is(Value(std::string("a&#60;b&#38;&#9;&#233;|a&#60;b&#38; &#233;")))),
             always(check([](const Call& c) {
                 const std::string r = std::get<std::string>(c.result), t = c.text_in(0);
                 for (const bool attribute : {false, true}) {
                     const std::string part = attribute ? r.substr(r.find('|') + 1) : r.substr(0, r.find('|'));
                     std::vector<long> want;
                     for (char ch : t) {
                         const auto u = static_cast<unsigned char>(ch);
                         if (u < 32) want.push_back(!attribute && (u == 9 || u == 10 || u == 13) ? u : 32);
                         else if (u >= 128) want.push_back(static_cast<long>(os_cp1252_to_unicode(u)));
                         else want.push_back(u);
                     }
                     EXPECT_TRUE(xml_code_points(part) == want) << (attribute ? "the value" : "the data") << " of " << shown(Value(t));
                 }
             }))}),
        // ---- colours, faces, the vector drivers' initialisation ---------------------------------------
        row("colour_components", NoNeed,
            +[](Int colour) {
                const Rgb c = colour_components(colour);
                return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
            },
            [] {
                gstate.ColourModel = 2;
                return args(Int(0x123456));
            },
            // Under packed RGB the colour's three octets; a negative value
            // (its components below 0 as the library splits it) black.
            {always(check([](const Call& c) {
                const long long v = c.int_in(0);
                const std::string want = v < 0 ? "0 0 0"
                                               : std::to_string(v & 0xFF) + " " + std::to_string((v >> 8) & 0xFF) + " " +
                                                     std::to_string((v >> 16) & 0xFF);
                EXPECT_TRUE(c.result == Value(want)) << shown(c.result);
            }))}),
        cases(
            "driver_text_family", NoNeed,
            [](const Expect& e) {
                // The hardware family at the edges of an integer under the name
                // "Arial", then the name at the edges of a text under family 0;
                // a call's arguments: the family and the name.
                auto one = [&](const Place& p, Int family, const std::string& name) {
                    Call c;
                    c.where = p;
                    c.in = {static_cast<long long>(family), name};
                    start_call(c, e);
                    gstate.text.HardwareFontFamily = family;
                    txt_set(gstate.text.font_name, name);
                    gstate.text.TextPitch = 1;
                    c.result = static_cast<long long>(driver_text_family());
                    c.out = c.in;
                    finish_call(c, 0, e);
                };
                one(Place{"driver_text_family", -1, "nominal"}, 0, "Times New Roman");
                for (const auto& [edge, v] : Edges<Int>::list(false, false)) one(Place{"driver_text_family", 0, edge}, v, "Arial");
                for (const auto& [edge, t] : text_edges()) one(Place{"driver_text_family", 1, edge}, 0, t);
                gstate.text.HardwareFontFamily = 0;
            },
            // A family 1..4 is itself; the name's words pick one otherwise, a
            // name that tells nothing the swiss face of proportional text.
            {at_nominal(result_is(3LL)), on(0, check([](const Call& c) {
                 const long long f = c.int_in(0);
                 EXPECT_EQ(c.int_result(), f >= 1 && f <= 4 ? f : 2);
             })),
             on(1, result_is(2LL))}),
        cases(
            "vector_driver_initialise", RootWindow,
            [](const Expect& e) {
                // Each integer of the driver's values at its edges, and a probe;
                // what it set is read, then the hardcopy side put back.
                const VectorDriverValues nominal{5, {{1, 756}}, 300, 256, "", 36.0f, "edge.out", 1};
                auto call = [](const VectorDriverValues& v) {
                    const GraphicsState g = gstate;
                    const HardcopyState h = hcstate;
                    drvargs.N = 0;
                    vector_driver_initialise(v);
                    initialised = {gstate.hc.active_driver, hcstate.DriverCanSpool, 0, hcstate.HardcopyResolution};
                    gstate = g;
                    hcstate = h;
                    drvargs.N = ProbeMarker;
                    vector_driver_initialise(v);
                    initialised.number_probe = drvargs.N;
                    gstate = g;
                    hcstate = h;
                };
                record_edges<VectorDriverValues>(
                    "vector_driver_initialise", nominal,
                    {&VectorDriverValues::number, &VectorDriverValues::dots_per_inch, &VectorDriverValues::colours,
                     &VectorDriverValues::can_spool},
                    call, e);
            },
            // The driver's number active, its resolution and spooling as
            // given; a probe answers the number and sets nothing.
            {always(check([](const Call& c) {
                EXPECT_EQ(initialised.active, c.int_in(0));
                EXPECT_EQ(initialised.resolution[0], c.int_in(1));
                EXPECT_EQ(initialised.resolution[1], c.int_in(1));
                EXPECT_EQ(initialised.can_spool, c.int_in(3));
                EXPECT_EQ(initialised.number_probe, c.int_in(0));
            }))}),
        // ---- models, channels, names --------------------------------------------------------------
        row("printer_model_name", NoNeed, &printer_model_name, [] { return args(2); },
            {always(model_name(27, 2, 38))}),
        row("plotter_model_name", NoNeed, &plotter_model_name, [] { return args(1); },
            {always(model_name(27, 1, 10))}),
        row("hpgl2_device_name", NoNeed, &hpgl2_device_name, [] { return args(1); },
            {always(model_name(31, 1, 5))}),
        row("model_display_name", NoNeed, &model_display_name,
            [] {
                iplotter(3);
                return args(2);
            },
            // The selected model's name of kind 1, 2 or 3; none of any other.
            {at_nominal(check([](const Call& c) { EXPECT_TRUE(c.result == Value(plotter_model_name(3))); })),
             at_edges(check([](const Call& c) {
                 if (c.int_in(0) != 1 && c.int_in(0) != 3) { EXPECT_TRUE(c.result == Value(std::string())); }
             }))}),
        row("channel_write_status", NoNeed, &channel_write_status,
            [] {
                open_channel();
                return args(2);
            },
            // No write has failed: 0 for the open channel and for every other
            // unit, open or not.
            {always(result_is(0LL)), always(afterwards([] { channel_text(); }))}),
        row("set_extension", NoNeed, &set_extension, [] { return args(std::string("dir.d/graph.ps   "), sv(".eps")); },
            // The name to its NUL without its blanks, its last component's
            // extension replaced (or one added), in the name's length; a name
            // that no longer fits it whole, made longer.
            {always(check([](const Call& c) {
                const std::string name = c.text_in(0), ext = c.text_in(1);
                std::string used = name.substr(0, name.find('\0'));
                used.erase(used.find_last_not_of(' ') + 1);
                if (used.find_first_not_of(' ') == std::string::npos) used.clear();
                const auto dot = used.rfind('.'), sep = used.rfind('/');
                if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) used.resize(dot);
                used += ext;
                const std::string want = used.size() > name.size() ? used : used + std::string(name.size() - used.size(), ' ');
                EXPECT_TRUE(c.text_out(0) == want) << shown(Value(c.text_out(0))) << " not " << shown(Value(want));
            }))}),
        // ---- shapes near the window ----------------------------------------------------------------
        row("near_window", NoNeed,
            +[](double sx, double sy, double page, double limit, double tolerance) {
                const NearWindow n = near_window(sx, sy, page, limit, tolerance);
                char t[80];
                std::snprintf(t, sizeof t, "%.9g %.9g", n.reach, n.tolerance);
                return std::string(t);
            },
            [] { return args(14.1, 14.1, 32760.0, 8388607.0, 1.0); },
            // A reach of one device unit to 4096, a tolerance a positive
            // number, whatever the values.
            {always(check([](const Call& c) {
                const std::string r = std::get<std::string>(c.result);
                const double reach = std::strtod(r.c_str(), nullptr), tolerance = std::strtod(r.c_str() + r.find(' '), nullptr);
                EXPECT_TRUE(reach >= 1.0 && reach <= 4096.0) << r;
                EXPECT_TRUE(std::isfinite(tolerance) && tolerance > 0) << r;
            }))}),
        row("filled_near_window", RootWindow,
            +[](float xc, float yc, float rx, float ry) {
                const auto p = filled_near_window(NearEllipse{xc, yc, rx, ry}, Near);
                return p ? path_summary({*p}) : std::string("none");
            },
            [] {
                canvas();
                return args(80.0f, 60.0f, 1e9f, 1e9f);
            },
            // A far ellipse comes back as the polygon of its part near the
            // window, every point within reach; one within reach, not finite
            // or of a radius not positive is left as it is.
            {always(near_window_paths())}),
        row("outline_near_window", RootWindow,
            +[](float xc, float yc, float rx, float ry) {
                const auto p = outline_near_window(NearEllipse{xc, yc, rx, ry}, Near, false);
                return p ? path_summary(*p) : std::string("none");
            },
            [] {
                canvas();
                return args(80.0f, 60.0f, 1e9f, 1e9f);
            },
            {always(near_window_paths())}),
        row("polygon_near", RootWindow,
            +[](Int n) {
                const auto p = polygon_near(far_x, far_y, n, Near);
                return p ? path_summary({*p}) : std::string("none");
            },
            [] {
                canvas();
                return args(Int(3));
            },
            Opts{.counts = 1},
            // The triangle with two corners 10^9 away cut round the window;
            // fewer than two corners have none beyond the reach (one is in
            // the window): left as they are.
            {always(check([](const Call& c) {
                const std::string r = std::get<std::string>(c.result);
                if (c.int_in(0) < 2) {
                    EXPECT_EQ(r, "none");
                } else {
                    ASSERT_NE(r, "none");
                    EXPECT_EQ(r.substr(r.find(' ')), " 0") << r;
                }
            }))}),
        row("with_points",
            NoNeed,
            +[](Int n) {
                NearPath path;
                for (Int i = 0; i < n; ++i) {
                    path.x.push_back(static_cast<float>(i));
                    path.y.push_back(static_cast<float>(-i));
                }
                drvargs.N = -7;
                quin01.X[0] = 1234.0f;
                Int seen = -1;
                bool in_place = true;
                with_points(path, [&] {
                    seen = drvargs.N;
                    for (Int i = 0; i < seen; ++i) in_place = in_place && quin01.X[static_cast<std::size_t>(i)] == i;
                });
                return std::to_string(seen) + " " + std::to_string(in_place) + " " + std::to_string(drvargs.N) + " " +
                       std::to_string(quin01.X[0] == 1234.0f);
            },
            [] { return args(Int(3)); }, Opts{.sizes = 1},
            // DRAW sees the path's points in the work block and their count,
            // at most 5000; the block and the count are put back after.
            {always(check([](const Call& c) {
                const long long n = std::clamp<long long>(c.int_in(0), 0, 5000);
                EXPECT_TRUE(c.result == Value(std::to_string(n) + " 1 -7 1")) << shown(c.result);
            }))}),
        row("hpgl_ellipse", NoNeed,
            +[](float ratio) {
                const NearEllipse e = hpgl_ellipse(ratio);
                char t[120];
                std::snprintf(t, sizeof t, "%.9g %.9g %.9g %.9g", e.xc, e.yc, e.rx, e.ry);
                return std::string(t);
            },
            [] {
                GraphicsState& g = gstate;
                g.hc.options.set(hcopt::PageWidth, 600);
                g.hc.options.set(hcopt::PageHeight, 400);
                g.extent_x = 600.0f;
                g.extent_y = 400.0f;
                g.area_width_x = g.area_width_y = 1.0f;
                drvargs.X = {100.0f, 50.0f, 0.0f, 0.0f};
                drvargs.Y = {200.0f, 0.0f, 0.0f, 0.0f};
                return args(1.0f);
            },
            // The centre and radius of the operands; the vertical radius the
            // radius times the ratio, as the page follows it (1 here); one
            // not finite the radius itself.
            {always(check([](const Call& c) {
                const auto v = [&] {
                    std::vector<double> n;
                    const std::string r = std::get<std::string>(c.result);
                    const char* p = r.c_str();
                    for (int k = 0; k < 4; ++k) {
                        char* end = nullptr;
                        n.push_back(std::strtod(p, &end));
                        p = end;
                    }
                    return n;
                }();
                EXPECT_EQ(v[0], 100.0);
                EXPECT_EQ(v[1], 200.0);
                EXPECT_EQ(v[2], 50.0);
                const double want = 50.0 * static_cast<float>(c.real_in(0));
                if (std::isfinite(want) && std::fabs(want) < 3e38) {
                    EXPECT_FLOAT_EQ(static_cast<float>(v[3]), static_cast<float>(want));
                } else {
                    EXPECT_EQ(v[3], 50.0) << "a radius not finite taken";
                }
            }))}),
        // ---- drawing layers and memory metafiles --------------------------------------------------
        switch_row("release_layer_objects", NoNeed, false, "the metafile's", {},
                   [](bool metafile) {
                       release_layer_objects(metafile);
                       return Value();
                   },
            // The layer holds no pen, font or clip region after, and forgets
            // the pen it made last.
            {always(check([](const Call& c) {
                const DrawingLayer& l = c.int_in(0) ? metafile_layer : printer_layer;
                EXPECT_EQ(l.pen, 0);
                EXPECT_EQ(l.font, 0);
                EXPECT_EQ(l.pen_cache[0], -1);
            }))}),
        row("memory_metafile_copy", RootWindow, &memory_metafile_copy,
            [] {
                Int w = 0, h = 0;
                yymetafilecreate(0, 160, 120, w, h);
                return args(1);
            },
            // A copy of the enhanced metafile recorded in slot 1, the
            // recording closed and kept; none of any other slot.
            {at_nominal(check([](const Call& c) {
                 metafile_copy = static_cast<Int>(c.int_result());
                 EXPECT_NE(c.int_result(), 0);
                 EXPECT_NE(memory_metafile_copy(1), 0) << "the slot lost its metafile";
             })),
             at_edges(result_is(0LL)), always(afterwards([] {
                 yymetafiledestroy(0);
                 if (metafile_copy) os_delete_metafile(metafile_copy);
                 metafile_copy = 0;
             }))}),
        // ---- the CGM encoding ------------------------------------------------------------------------
        row("cgm::word", NoNeed, &cgm::word, [] { return args(std::string("x"), std::int64_t(0x1234)); },
            // The low 16 bits, most significant octet first, after OUT.
            {always(check([](const Call& c) { EXPECT_TRUE(c.text_out(0) == c.text_in(0) + octets16(c.int_in(1))); }))}),
        row("cgm::integer", NoNeed, &cgm::integer, [] { return args(std::string("x"), std::int64_t(-2)); },
            {always(check([](const Call& c) { EXPECT_TRUE(c.text_out(0) == c.text_in(0) + octets16(c.int_in(1))); }))}),
        row("cgm::vdc", NoNeed, &cgm::vdc, [] { return args(std::string("x"), std::int64_t(40000)); },
            // Held to -32768..32767: a far point at the page's edge.
            {always(check([](const Call& c) {
                EXPECT_TRUE(c.text_out(0) == c.text_in(0) + octets16(std::clamp<long long>(c.int_in(1), -32768, 32767)));
            }))}),
        row("cgm::point", NoNeed, &cgm::point, [] { return args(std::string(), std::int64_t(3), std::int64_t(-40000)); },
            {always(check([](const Call& c) {
                EXPECT_TRUE(c.text_out(0) == c.text_in(0) + octets16(std::clamp<long long>(c.int_in(1), -32768, 32767)) +
                                                 octets16(std::clamp<long long>(c.int_in(2), -32768, 32767)));
            }))}),
        row("cgm::trunc", NoNeed, &cgm::trunc, [] { return args(-2.75); },
            // Toward zero within ±10^15; not a number 0.
            {always(check([](const Call& c) {
                const double v = c.real_in(0);
                EXPECT_EQ(c.int_result(), std::isnan(v) ? 0 : static_cast<long long>(std::trunc(std::clamp(v, -1e15, 1e15))));
            }))}),
        row("cgm::string", NoNeed, &cgm::string, [] { return args(std::string(), sv("Title"), true); },
            // A count octet and the text (255 and longer: partitions of at
            // most 32767 characters), read back whole; padded to an even
            // count.
            {always(check([](const Call& c) {
                const std::string o = c.text_out(0).substr(c.text_in(0).size());
                std::size_t used = 0;
                EXPECT_TRUE(cgm_unstring(o, used) == c.text_in(1)) << "the text read back";
                EXPECT_EQ(o.size(), used + (used % 2)) << "one pad octet at most, to an even count";
            }))}),
        row("cgm::element", NoNeed, &cgm::element, [] { return args(std::string(), 4, 4, sv("params")); },
            // One element, read back by a walker of CGM headers written apart:
            // the class and id of the header's 16 bits, the parameters whole.
            {always(check([](const Call& c) {
                const CgmWalk w = walk_cgm(appended(c));
                ASSERT_FALSE(w.elements.empty()) << w.error;
                const auto [cls, id] = class_and_id(c.int_in(1), c.int_in(2), 0);
                EXPECT_EQ(w.elements[0].cls, cls);
                EXPECT_EQ(w.elements[0].id, id);
                EXPECT_TRUE(w.elements[0].params == c.text_in(3)) << "the parameters read back";
            }))}),
        row("cgm::long_element", NoNeed, &cgm::long_element, [] { return args(std::string(), 1, 13, sv("fonts")); },
            {always(check([](const Call& c) {
                const CgmWalk w = walk_cgm(appended(c));
                ASSERT_FALSE(w.elements.empty()) << w.error;
                EXPECT_EQ(w.elements[0].declared, 31) << "the long form";
                EXPECT_TRUE(w.elements[0].params == c.text_in(3)) << "the parameters read back";
            }))}),
        row("cgm::text_alignment", NoNeed, &cgm::text_alignment, [] { return args(std::string(), Int(2)); },
            // TEXT ALIGNMENT: the horizontal value's 16 bits, bottom (5), 0s.
            {always(check([](const Call& c) {
                const CgmWalk w = walk_cgm(appended(c));
                ASSERT_EQ(w.elements.size(), 1u);
                EXPECT_EQ(w.elements[0].cls, 5);
                EXPECT_EQ(w.elements[0].id, 18);
                EXPECT_TRUE(w.elements[0].params == octets16(c.int_in(1)) + octets16(5) + std::string(8, '\0'));
            }))}),
        row("cgm::colour_element", NoNeed, &cgm::colour_element,
            [] { return args(std::string(), 5, 23, Int(10), Int(20), Int(300)); },
            // The low octets of red, green, blue and a zero.
            {always(check([](const Call& c) {
                const CgmWalk w = walk_cgm(appended(c));
                ASSERT_EQ(w.elements.size(), 1u);
                const std::string want{static_cast<char>(c.int_in(3) & 0xFF), static_cast<char>(c.int_in(4) & 0xFF),
                                       static_cast<char>(c.int_in(5) & 0xFF), '\0'};
                EXPECT_TRUE(w.elements[0].params == want);
            }))}),
        row("cgm::font_list", NoNeed, &cgm::font_list, [] { return args(Int(0)); },
            // Sixteen names: CGM's for 0, PostScript's for 1, TrueType's for
            // any other value.
            {always(check([](const Call& c) {
                const std::string o = std::get<std::string>(c.result);
                std::size_t at = 0, used = 0;
                std::vector<std::string> names;
                while (at < o.size() && names.size() < 16) {
                    names.push_back(cgm_unstring(o.substr(at), used));
                    at += used;
                }
                ASSERT_EQ(names.size(), 16u);
                const long long v = c.int_in(0);
                EXPECT_EQ(names[0], v == 0 ? "COURIER" : v == 1 ? "Courier" : "Courier New");
            }))}),
        row("cgm::line_type", NoNeed, &cgm::line_type, [] { return args(Int(2)); },
            // The CGM type of line type 0..7, the nearest of them outside.
            {always(check([](const Call& c) {
                const Int types[8] = {1, 3, 2, 4, 5, 10, 12, 13};
                EXPECT_EQ(c.int_result(), types[std::clamp<long long>(c.int_in(0), 0, 7)]);
            }))}),
        row("cgm::vdc_extent",
            NoNeed,
            +[](std::int64_t w, std::int64_t h, std::int64_t dx, std::int64_t dy) {
                const auto e = cgm::vdc_extent(w, h, dx, dy);
                return std::to_string(e[0]) + " " + std::to_string(e[1]);
            },
            [] { return args(std::int64_t(612), std::int64_t(792), std::int64_t(300), std::int64_t(300)); },
            // The page in dots, both scaled down together until the larger
            // fits 32767, worked exactly; each held to 16 bits.
            {at_nominal(result_is(Value(std::string("2550 3300")))), always(check([](const Call& c) {
                 __int128 w = static_cast<__int128>(c.int_in(0)) * c.int_in(2) / 72;
                 __int128 h = static_cast<__int128>(c.int_in(1)) * c.int_in(3) / 72;
                 const __int128 m = std::max(w, h);
                 if (m > 32767) {
                     w = w * 32767 / m;
                     h = h * 32767 / m;
                 }
                 auto v = [](__int128 x) { return std::to_string(static_cast<long long>(std::clamp<__int128>(x, -32768, 32767))); };
                 EXPECT_TRUE(c.result == Value(v(w) + " " + v(h))) << shown(c.result);
             }))}),
        row("cgm::file_picture",
            NoNeed,
            +[](std::int64_t w, std::int64_t h, std::int64_t dx, std::int64_t dy) {
                const cgm::FilePicture p = cgm::file_picture(w, h, dx, dy);
                return std::to_string(p.w) + " " + std::to_string(p.h) + " " + std::to_string(p.extent[0]) + " " +
                       std::to_string(p.extent[2]) + " " + std::to_string(p.extent[3]);
            },
            [] { return args(std::int64_t(792), std::int64_t(612), std::int64_t(72), std::int64_t(72)); },
            // The page in dots (none below 0) centred in an extent at least
            // 16 wide by 9 high, the extent's width within 32767, worked
            // exactly; each held to 16 bits.
            {at_nominal(result_is(Value(std::string("792 612 -148 940 612")))), always(check([](const Call& c) {
                 __int128 w = std::max<__int128>(static_cast<__int128>(c.int_in(0)) * c.int_in(2) / 72, 0);
                 __int128 h = std::max<__int128>(static_cast<__int128>(c.int_in(1)) * c.int_in(3) / 72, 0);
                 auto wide = [&] { return std::max(w, (h * 16 + 8) / 9); };
                 __int128 t = wide();
                 if (t > 32767) {
                     w = w * 32767 / t;
                     h = h * 32767 / t;
                     t = wide();
                 }
                 auto v = [](__int128 x) { return std::to_string(static_cast<long long>(std::clamp<__int128>(x, -32768, 32767))); };
                 const __int128 x1 = -(t - w) / 2;
                 EXPECT_TRUE(c.result == Value(v(w) + " " + v(h) + " " + v(x1) + " " + v(x1 + t) + " " + v(h))) << shown(c.result);
             }))}),
        row("cgm::header",
            NoNeed,
            +[](std::string_view title, Int names) {
                return cgm::header(title, names, std::array<Int, 4>{0, 0, 100, 100}, Rgb{255, 255, 255});
            },
            [] { return args(sv("Title"), Int(0)); },
            // The descriptor and the picture's head as CGM elements walked to
            // their end: BEGIN METAFILE with the title, the font list,
            // BEGIN PICTURE BODY last but TEXT ALIGNMENT.
            {always(check([](const Call& c) {
                const CgmWalk w = walk_cgm(std::get<std::string>(c.result));
                ASSERT_GE(w.elements.size(), 3u) << w.error;
                EXPECT_EQ(w.elements[0].cls, 0);
                EXPECT_EQ(w.elements[0].id, 1);
                std::size_t used = 0;
                EXPECT_TRUE(cgm_unstring(w.elements[0].params, used) == c.text_in(0)) << "the title read back";
                EXPECT_FALSE(w.all(1, 13).empty()) << "no font list";
                EXPECT_EQ(w.elements[w.elements.size() - 2].cls, 0) << "BEGIN PICTURE BODY";
                EXPECT_EQ(w.elements[w.elements.size() - 2].id, 4);
            }))}),
        row("cgm::packed", NoNeed, +[](Int r, Int g, Int b) { return cgm::packed(Rgb{r, g, b}); },
            [] { return args(Int(1), Int(2), Int(3)); },
            // R + 256 G + 65536 B of the components' low octets, as the
            // colour element writes them: never an overflow.
            {always(check([](const Call& c) {
                EXPECT_EQ(c.int_result(), (c.int_in(0) & 0xFF) + 256 * (c.int_in(1) & 0xFF) + 65536 * (c.int_in(2) & 0xFF));
            }))}),
        row("cgm::colour_if_changed",
            NoNeed,
            +[](Int entry, Int r, Int g, Int b) {
                std::string out;
                Int e = entry;
                cgm::colour_if_changed(out, e, 5, 23, Rgb{r, g, b});
                return std::to_string(out.size()) + " " + std::to_string(e);
            },
            [] { return args(Int(1 + 256 * 2 + 65536 * 3), Int(1), Int(2), Int(3)); },
            // Nothing while the colour is the entry's; otherwise its element
            // (six octets) and the entry the colour.
            {at_nominal(result_is(Value(std::string("0 " + std::to_string(1 + 256 * 2 + 65536 * 3))))),
             at_edges(check([](const Call& c) {
                 const long long packed = (c.int_in(1) & 0xFF) + 256 * (c.int_in(2) & 0xFF) + 65536 * (c.int_in(3) & 0xFF);
                 const bool same = packed == c.int_in(0);
                 const std::string r = std::get<std::string>(c.result);
                 EXPECT_EQ(r.substr(0, r.find(' ')), same ? "0" : "6") << r;
             }))}),
        row("cgm::sector_segments", NoNeed, &cgm::sector_segments, [] { return args(200.0f, Int(160)); },
            // 1..100000 steps, whatever the radius and width.
            {always(check([](const Call& c) {
                 EXPECT_GE(c.int_result(), 1);
                 EXPECT_LE(c.int_result(), 100000);
             })),
             at_nominal(result_is(static_cast<long long>(200 * 75 / 160 + 25)))}),
        row("cgm::sector_points",
            NoNeed,
            +[](std::int64_t cx, float x, float rx, float a0, float a1, Int segments) {
                const std::string p = cgm::sector_points(cx, 0, x, 0.0f, rx, rx, a0, a1, segments, 1.0f, 1.0f);
                return static_cast<long long>(p.size());
            },
            [] { return args(std::int64_t(50), 50.0f, 20.0f, 0.0f, 1.0f, Int(8)); },
            // The centre and the points of the arc, two VDC values each: at
            // most the centre, 4000 steps and the end, whatever the angles.
            {always(check([](const Call& c) {
                 const long long n = c.int_result();
                 EXPECT_EQ(n % 4, 0);
                 EXPECT_GE(n, 8);
                 EXPECT_LE(n, 4 * 4002);
             })),
             at_nominal(result_is(static_cast<long long>(4 * (1 + 3 + 1))))}),
        row("cgm::gradient_vertices", NoNeed,
            +[](float sx, float sy) {
                gradient_block.n = 2;
                gradient_block.ix[0] = gradient_block.iy[0] = gradient_block.ix[1] = gradient_block.iy[1] = -7;
                quin01.X[0] = 1.5f;
                quin01.Y[0] = -2.5f;
                quin01.X[1] = 1e9f;
                quin01.Y[1] = -1e9f;
                cgm::gradient_vertices(sx, sy);
                return std::to_string(gradient_block.ix[0]) + " " + std::to_string(gradient_block.iy[0]) + " " +
                       std::to_string(gradient_block.ix[1]) + " " + std::to_string(gradient_block.iy[1]);
            },
            [] { return args(2.0f, 2.0f); },
            // The vertices of the work block times the scales, truncated and
            // held to 32 bits (not a number 0), into the gradient block.
            {at_nominal(result_is(Value(std::string("3 -5 2000000000 -2000000000")))), at_edges(check([](const Call& c) {
                 auto unit = [](double v) {
                     return std::isnan(v) ? 0LL : static_cast<long long>(std::clamp(std::trunc(v), double(INT_MIN), double(INT_MAX)));
                 };
                 const float sx = static_cast<float>(c.real_in(0)), sy = static_cast<float>(c.real_in(1));
                 const std::string want = std::to_string(unit(1.5f * sx)) + " " + std::to_string(unit(-2.5f * sy)) + " " +
                                          std::to_string(unit(1e9f * sx)) + " " + std::to_string(unit(-1e9f * sy));
                 EXPECT_TRUE(c.result == Value(want)) << shown(c.result) << " not " << want;
             }))}),
        row("cgm::gradient_triangles",
            NoNeed,
            +[](Int t, float sx) {
                static const Int tri[] = {1, 2, 3, 1, 3, 9};
                gradient_block.n = 3;
                return static_cast<long long>(walk_cgm(cgm::gradient_triangles(tri, t, sx, 1.0f)).elements.size());
            },
            [] { return args(Int(2), 1.0f); }, Opts{.counts = 1},
            // Four elements a triangle; a triangle naming a vertex past the
            // block (9) none; a count of 0 or less nothing.
            {always(check([](const Call& c) {
                const long long t = c.int_in(0);
                EXPECT_EQ(c.int_result(), t >= 1 ? 4 : 0);
            }))}),
        row("cgm::cell_array_head",
            NoNeed,
            +[](std::int64_t px, Int width) {
                const std::string h = cgm::cell_array_head(px, 0, 10, 0, 0, 10, width, 2);
                return static_cast<long long>(h.size());
            },
            [] { return args(std::int64_t(0), Int(4)); },
            // The long-form header, three corners and the counts held to 16
            // bits, the precision and mode: 24 octets whatever the values.
            {always(result_is(24LL))}),
        row("cgm::cell_array_row",
            NoNeed,
            +[](Int width, bool last) {
                static const Int pixels[] = {5, 5, 5, 6};
                const std::string r = cgm::cell_array_row(pixels, width, last);
                return static_cast<long long>(r.size());
            },
            [] { return args(Int(4), true); }, Opts{.counts = 1},
            // Runs of a count word and three octets, padded even, behind one
            // partition word: 2 runs of 4 pixels, 1 of 1; none of no pixels.
            {always(check([](const Call& c) {
                const long long w = c.int_in(0);
                EXPECT_EQ(c.int_result(), w >= 4 ? 2 + 10 : w >= 1 ? 2 + 6 : 2);
            }))}),
        row("cgm::text_element",
            RootWindow,
            +[](std::int32_t align, std::int64_t dw, std::string_view text) {
                std::string out;
                drvargs.X = {10.0f, 0.0f, 110.0f, 0.0f};
                drvargs.Y = {20.0f, 0.0f, 20.0f, 0.0f};
                cgm::text_element(out, false, align, dw, 12, 1.0, 1.0, text);
                const CgmWalk w = walk_cgm(out);
                std::string back;
                for (const CgmElement& e : w.elements) {
                    std::size_t used = 0;
                    back += cgm_unstring(e.params.substr(10), used);
                }
                return std::to_string(w.elements.size()) + "|" + back;
            },
            [] { return args(Int(1), std::int64_t(100), sv("Text")); },
            // RESTRICTED TEXT elements of at most 127 characters each that
            // read back as the text.
            {always(check([](const Call& c) {
                const std::string r = std::get<std::string>(c.result);
                const std::string t = c.text_in(2);
                const std::size_t n = t.empty() ? 1 : (t.size() + 126) / 127;
                EXPECT_EQ(r.substr(0, r.find('|')), std::to_string(n));
                EXPECT_TRUE(r.substr(r.find('|') + 1) == t) << "the text read back";
            }))}),
        not_swept("cgm::text_align", "no arguments"),
        row("cgm::text_anchor",
            NoNeed,
            +[](Int align, double from, double to) {
                drvargs.X = {10.0f, 0.0f, 110.0f, 0.0f};
                drvargs.Y = {20.0f, 0.0f, 20.0f, 0.0f};
                gstate.text.along_down = {1.0f, 0.0f, 0.0f, 0.0f};
                float x = -7.0f, y = -7.0f;
                cgm::text_anchor(align, from, to, x, y);
                return static_cast<double>(x);
            },
            [] { return args(Int(2), 0.0, 1.0); },
            // The start of the part (align 1 and anything else but 2 and 3),
            // its middle (2) or its end (3), along the line from 10 to 110.
            {at_nominal(result_is(60.0)), on(0, check([](const Call& c) {
                 const long long a = c.int_in(0);
                 EXPECT_EQ(c.real_result(), a == 3 ? 110.0 : a == 2 ? 60.0 : 10.0);
             }))}),
        row("cgm::orientation", NoNeed, &cgm::orientation,
            [] {
                gstate.text.sin_over_r = 0.0f;
                gstate.text.cos_angle = 1.0f;
                gstate.text.sin_r = 0.0f;
                return args(std::string(), 10.0f);
            },
            // CHARACTER ORIENTATION: up (0, 1.2 S), base (S, 0), each truncated
            // within ±10^15 and written as its 16 bits.
            {always(check([](const Call& c) {
                const CgmWalk w = walk_cgm(appended(c));
                ASSERT_EQ(w.elements.size(), 1u);
                const float s = static_cast<float>(c.real_in(1));
                auto t = [](double v) { return std::isnan(v) ? 0LL : static_cast<long long>(std::trunc(std::clamp(v, -1e15, 1e15))); };
                EXPECT_TRUE(w.elements[0].params ==
                            octets16(t(-1.2 * s * 0.0f)) + octets16(t(1.2 * s)) + octets16(t(s)) + octets16(t(s * 0.0f)));
            }))}),
        row("cgm::header_word", NoNeed, &cgm::header_word, [] { return args(Int(4), Int(1), Int(8)); },
            // CLS x 4096 + ID x 32 + LENGTH, its 16 bits.
            {always(check([](const Call& c) {
                EXPECT_TRUE(c.result == Value(octets16(c.int_in(0) * 4096 + c.int_in(1) * 32 + c.int_in(2))));
            }))}),
        row("cgm::integer_word", NoNeed, &cgm::integer_word, [] { return args(Int(7)); },
            {always(check([](const Call& c) { EXPECT_TRUE(c.result == Value(octets16(c.int_in(0)))); }))}),
        row("cgm::integer_pair", NoNeed, &cgm::integer_pair, [] { return args(Int(7), Int(-8)); },
            {always(check([](const Call& c) { EXPECT_TRUE(c.result == Value(octets16(c.int_in(0)) + octets16(c.int_in(1)))); }))}),
        row("cgm::counted_string", NoNeed, &cgm::counted_string, [] { return args(sv("Title"), Int(8), true); },
            Opts{.sizes = 2},
            // N characters of the text, blanks past its end; none for N of 0
            // or less.
            {always(check([](const Call& c) {
                const long long n = std::max(0LL, c.int_in(1));
                std::string want = c.text_in(0).substr(0, static_cast<std::size_t>(std::min<long long>(n, static_cast<long long>(c.text_in(0).size()))));
                want.resize(static_cast<std::size_t>(n), ' ');
                std::size_t used = 0;
                EXPECT_TRUE(cgm_unstring(std::get<std::string>(c.result), used) == want);
            }))}),
        // ---- the picture codecs' pieces --------------------------------------------------------------
        row("image_file_size", NoNeed, &image_file_size,
            [] {
                write_file("sweep.dat", std::string(64, 'a'));
                Int at = 10;
                IFileSeek(sweep_file(), at, 0);
                return args(sweep_file());
            },
            // The open file's size, its position back at the start; -1 for
            // a handle of no open file.
            {at_nominal(check([](const Call& c) {
                 EXPECT_EQ(c.int_result(), 64);
                 Int at = 0;
                 IFileSeek(sweep_file(), at, 1);
                 EXPECT_EQ(at, 0) << "the position";
             })),
             at_edges(result_is(-1LL))}),
        row("bmp_holds", NoNeed, &bmp_holds, [] { return args(bmp_head(), std::int64_t(30054)); }, holds_by_size()),
        row("pcx_holds", NoNeed, &pcx_holds, [] { return args(pcx_head(), std::int64_t(30128)); }, holds_by_size()),
        row("png_holds", NoNeed, &png_holds, [] { return args(png_head(), std::int64_t(30000)); }, holds_by_size()),
        not_swept("bmp_read", "its arguments are a reader of a file and a sink of the picture, objects without edges; "
                              "the image fuzz programs feed the readers every form of file"),
        not_swept("pcx_read", "as bmp_read"),
        not_swept("png_read", "as bmp_read"),
        not_swept("file_holds", "its arguments are a reader of a file and one of the holds routines, swept above"),
        not_swept("bmp_write", "its arguments are a page view, an output and options, objects without edges; "
                               "swept through the image file driver's pages and yysaveimage"),
        not_swept("pcx_write", "as bmp_write"),
        not_swept("png_write", "as bmp_write"),
        row("image_file_info", NoNeed, &image_file_info,
            [] {
                load_bmp();
                static std::array<Int, 12> info{};
                info.fill(-7);
                return args(sv("load.bmp"), std::span<Int>(info), Int(6));
            },
            Opts{.counts = 4},
            // The BMP's items (type, width, height, depth): a name of no
            // readable file type -1; never past the array or item 6.
            {at_nominal(check([](const Call&) {
                 std::array<Int, 6> info{};
                 image_file_info("load.bmp", info, 6);
                 EXPECT_EQ(info[0], FileBmp);
                 EXPECT_EQ(info[1], 2);
                 EXPECT_EQ(info[2], 2);
             })),
             on(0, check([](const Call& c) {
                 if (!file_there(c.text_in(0))) {
                     std::array<Int, 6> info{};
                     image_file_info(c.text_in(0), info, 6);
                     EXPECT_EQ(info[0], -1);
                 }
             }))}),
        row("load_image_data", NoNeed,
            +[](std::string_view name, std::int64_t elements) {
                loaded.clear();
                long long asked = -1;
                load_image_data(name, elements, [&](std::int64_t pixels) {
                    asked = pixels;
                    loaded.assign(static_cast<std::size_t>(pixels), -7);
                    return std::span<Int>(loaded);
                });
                return asked;
            },
            [] {
                load_bmp();
                return args(sv("load.bmp"), std::int64_t(4));
            },
            // The array had once the file's data are found, asked for the
            // picture's pixels, and the picture in it; an array too small for
            // the picture never had (1023); a name of no picture none (27 or
            // 2).
            {at_nominal(all({ok(), result_is(4LL), check([](const Call&) {
                 EXPECT_TRUE(loaded == std::vector<Int>(LoadedPixels.begin(), LoadedPixels.end()));
             })})),
             on(1, check([](const Call& c) {
                 if (c.int_in(1) < 4) {
                     EXPECT_EQ(c.error, 1023);
                     EXPECT_EQ(c.int_result(), -1) << "the array had";
                 } else {
                     EXPECT_EQ(c.error, 0);
                     EXPECT_EQ(c.int_result(), 4);
                 }
             })),
             on(0, check([](const Call& c) {
                 if (!file_there(c.text_in(0))) {
                     EXPECT_TRUE(c.error == 27 || c.error == 2) << c.error;
                     EXPECT_EQ(c.int_result(), -1) << "the array had";
                 }
             }))}),
        row("bmp_file_header",
            NoNeed,
            +[](std::int64_t size, std::int64_t offset) {
                std::uint8_t h[14];
                std::memset(h, 0x5A, sizeof h);
                bmp_file_header(h, size, offset);
                return bytes_text(h, sizeof h);
            },
            [] { return args(std::int64_t(70), std::int64_t(54)); },
            // "BM", the size and the offset as 32-bit fields held to 0..2^32 -
            // 1, the rest zeros.
            {always(check([](const Call& c) {
                auto le = [](long long v) {
                    const auto u = static_cast<std::uint32_t>(std::clamp<long long>(v, 0, 0xFFFFFFFFLL));
                    return std::string{static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                                       static_cast<char>((u >> 16) & 0xFF), static_cast<char>(u >> 24)};
                };
                EXPECT_TRUE(c.result == Value("BM" + le(c.int_in(0)) + std::string(4, '\0') + le(c.int_in(1))));
            }))}),
        row("pcx_code_line",
            NoNeed,
            +[](std::int64_t row_start, Int plane, Int last) {
                std::vector<std::uint8_t> out(3, 0x5A);
                pcx_code_line(small_page(), row_start, plane, last, out);
                return std::string(out.begin(), out.end());
            },
            [] { return args(std::int64_t(4), Int(1), Int(3)); },
            // Bytes 0..LAST of the plane's line (its words' bytes PLANE at 24
            // bits), run-length coded; a start outside the page's rows or a
            // plane it has not nothing, a LAST past the line its end.
            {always(check([](const Call& c) {
                const long long start = c.int_in(0), plane = c.int_in(1), last = c.int_in(2);
                std::vector<std::uint8_t> want;
                if (start >= 0 && start < 8 && plane >= 0 && plane < 3)
                    for (long long k = 0; k <= std::min<long long>(last, 3); ++k)
                        want.push_back(static_cast<std::uint8_t>((0x030201 + start + k) >> (8 * plane)));
                const std::string r = std::get<std::string>(c.result);
                EXPECT_TRUE(pcx_unrun(std::vector<std::uint8_t>(r.begin(), r.end())) == want) << shown(c.result);
            }))}),
        row("pcx_counts", NoNeed, &pcx_counts, [] { return args(std::uint8_t(0xC3)); },
            {always(check([](const Call& c) { EXPECT_EQ(c.int_result(), (c.int_in(0) & 0xC0) == 0xC0 ? 1 : 0); }))}),
        row("pcx_run",
            NoNeed,
            +[](std::uint8_t value, Int count) {
                std::uint8_t out[2] = {0x5A, 0x5A};
                const int n = pcx_run(value, count, out);
                return bytes_text(out, static_cast<std::size_t>(std::clamp(n, 0, 2)));
            },
            [] { return args(std::uint8_t(7), Int(5)); },
            // One byte for a single value that is no count, otherwise a count
            // of 0..63 (the nearest) and the value.
            {always(check([](const Call& c) {
                const auto v = static_cast<std::uint8_t>(c.int_in(0));
                const long long n = c.int_in(1);
                const std::string want = n == 1 && (v & 0xC0) != 0xC0
                                             ? std::string(1, static_cast<char>(v))
                                             : std::string{static_cast<char>(0xC0 + std::clamp<long long>(n, 0, 63)), static_cast<char>(v)};
                EXPECT_TRUE(c.result == Value(want)) << shown(c.result);
            }))}),
        row("page_palette",
            NoNeed,
            +[](int depth, int count) {
                std::uint8_t rgb[3 * 4];
                std::memset(rgb, 0x5A, sizeof rgb);
                page_palette(depth, std::min(count, 4), rgb);
                return bytes_text(rgb, sizeof rgb);
            },
            [] { return args(1, 2); }, Opts{.counts = 2},
            // Depth 1: white and black; the first COUNT entries written, none
            // for a count of 0 or less.
            {at_nominal(result_is(Value(std::string("\xFF\xFF\xFF\x00\x00\x00", 6) + std::string(6, '\x5A')))),
             on(1, check([](const Call& c) {
                 if (c.int_in(1) <= 0) { EXPECT_TRUE(c.result == Value(std::string(12, '\x5A'))); }
             }))}),
        row("png_unfilter_row",
            NoNeed,
            +[](Int stride, std::int64_t bpp) {
                std::uint8_t row[5] = {1, 10, 20, 30, 40};
                png_unfilter_row(row, nullptr, std::min(stride, 5), bpp);
                return bytes_text(row, sizeof row);
            },
            [] { return args(Int(5), std::int64_t(1)); }, Opts{.counts = 1},
            // A Sub row (filter byte 1): each byte plus the one BPP before it
            // (a BPP below 1 as 1); a row of one byte or none has nothing to
            // undo.
            {always(check([](const Call& c) {
                const long long stride = std::min<long long>(c.int_in(0), 5);
                std::vector<std::uint8_t> data{10, 20, 30, 40};
                if (stride > 1) {
                    std::vector<std::uint8_t> part(data.begin(), data.begin() + (stride - 1));
                    part = unsub(part, c.int_in(1));
                    std::copy(part.begin(), part.end(), data.begin());
                }
                const std::string want = std::string(1, '\x01') + std::string(data.begin(), data.end());
                EXPECT_TRUE(c.result == Value(want)) << shown(c.result);
            }))}),
        row("png_unfilter_piece",
            NoNeed,
            +[](int type, std::int64_t n, std::int64_t bpp) {
                std::uint8_t cur[4] = {10, 20, 30, 40};
                const std::uint8_t above[4] = {1, 1, 1, 1};
                png_unfilter_piece(type, cur, std::min<std::int64_t>(n, 4), bpp, nullptr, above, nullptr);
                return bytes_text(cur, sizeof cur);
            },
            [] { return args(2, std::int64_t(4), std::int64_t(1)); }, Opts{.counts = 2},
            // Filter 2 (Up): each byte plus the one above; a filter of no
            // number (and 0) adds nothing; no byte for a count of 0 or less.
            {at_nominal(result_is(Value(std::string("\x0B\x15\x1F\x29", 4)))),
             on(0, check([](const Call& c) {
                 if (c.int_in(0) < 0 || c.int_in(0) > 4) { EXPECT_TRUE(c.result == Value(std::string("\x0A\x14\x1E\x28", 4))); }
             })),
             on(1, check([](const Call& c) {
                 const long long n = std::clamp<long long>(c.int_in(1), 0, 4);
                 std::string want("\x0A\x14\x1E\x28", 4);
                 for (long long k = 0; k < n; ++k) ++want[static_cast<std::size_t>(k)];
                 EXPECT_TRUE(c.result == Value(want)) << shown(c.result);
             }))}),
        row("zlib_failure", NoNeed, &zlib_failure, [] { return args(Int(Z_DATA_ERROR), sv("WUnCompress")); },
            // Error 1044 under the routine's name, zlib's code in the status
            // word.
            {always(check([](const Call& c) {
                EXPECT_EQ(c.error, 1044);
                EXPECT_EQ(quinda.os_status, c.int_in(0));
            })),
             on(1, check([](const Call& c) {
                 ASSERT_EQ(c.reports.size(), 1u);
                 const std::string name = taken_text(c.text_in(1));
                 EXPECT_NE(c.reports[0].find(name.substr(0, 20)), std::string::npos) << c.reports[0];
             }))}),
        row("file_name", NoNeed, &file_name, [] { return args(sv("a.bmp  ")); },
            // The name a byte file opens: leading blanks and NULs skipped,
            // the rest taken as every file name is.
            {always(check([](const Call& c) {
                EXPECT_TRUE(c.result == Value(byte_name_taken(c.text_in(0))));
            }))}),
        row("packed_rgb", NoNeed, &packed_rgb, [] { return args(1u, 2u, 3u); },
            // The low octets of red, green and blue.
            {always(check([](const Call& c) {
                const auto r = static_cast<std::uint32_t>(c.int_in(0)) & 0xFF, g = static_cast<std::uint32_t>(c.int_in(1)) & 0xFF,
                           b = static_cast<std::uint32_t>(c.int_in(2)) & 0xFF;
                EXPECT_EQ(c.int_result(), static_cast<long long>(r | g << 8 | b << 16));
            }))}),
        not_swept("image_formats", "no arguments"),
        row("image_codec", NoNeed, +[](Int code) {
                const ImageFormat* f = image_codec(code);
                return f ? static_cast<Int>(f->code) : Int(-1);
            },
            [] { return args(Int(FileBmp)); },
            // The entry of a format with a reader and a writer; none of any
            // other code.
            {at_nominal(result_is(static_cast<long long>(FileBmp))), at_edges(result_is(-1LL))}),
        row("png_data_bound", NoNeed, &png_data_bound, [] { return args(std::int64_t(1000)); },
            // Room for the deflated rows: at least the rows and zlib's spare.
            {always(check([](const Call& c) {
                const long long s = c.int_in(0);
                EXPECT_GE(c.int_result(), s + s / 1000 + 22);
            }))}),
        row("zlib_default_compress",
            NoNeed,
            +[](unsigned long room, unsigned long n) {
                static const std::uint8_t source[64] = {1, 2, 3};
                std::vector<std::uint8_t> dest(std::min(room, 256ul));
                unsigned long made = std::min(room, 256ul);
                const int rc = zlib_default_compress(dest.data(), &made, source, std::min(n, 64ul));
                if (rc != Z_OK) return std::to_string(rc);
                std::vector<std::uint8_t> back(64);
                unsigned long got = back.size();
                const int u = uncompress(back.data(), &got, dest.data(), made);
                return std::string("ok ") + std::to_string(u == Z_OK && got == std::min(n, 64ul) &&
                                                           std::equal(back.begin(), back.begin() + static_cast<long>(got), source));
            },
            [] { return args(256ul, 64ul); }, Opts{.counts = 1 | 2},
            // What zlib's own inflate gives back whole, or a room too small
            // (none at all) refused with zlib's error.
            {at_nominal(result_is(Value(std::string("ok 1")))), on(0, check([](const Call& c) {
                 const std::string r = std::get<std::string>(c.result);
                 EXPECT_TRUE(r == std::to_string(Z_BUF_ERROR) || (c.int_in(0) == 0 && r == std::to_string(Z_STREAM_ERROR))) << r;
             })),
             on(1, result_is(Value(std::string("ok 1"))))}),
        row("raster_default_allocate",
            NoNeed,
            +[](std::int64_t words) {
                std::vector<Int> b(3, 7);
                const bool ok = raster_default_allocate(b, words);
                return std::to_string(ok) + " " + std::to_string(b.size()) + " " +
                       std::to_string(std::all_of(b.begin(), b.end(), [](Int v) { return v == 0; }));
            },
            [] { return args(std::int64_t(16)); }, Opts{.sizes = 1},
            // WORDS zeros; none (false, the buffer as it was) for 0 or less.
            {always(check([](const Call& c) {
                const long long n = c.int_in(0);
                EXPECT_TRUE(c.result == Value(n > 0 ? "1 " + std::to_string(n) + " 1" : std::string("0 3 0"))) << shown(c.result);
            }))}),
        row("allocate_zeroed",
            NoNeed,
            +[](std::int64_t n) {
                std::vector<Int> b(3, 7);
                const bool ok = allocate_zeroed(b, n);
                return std::to_string(ok) + " " + std::to_string(b.size());
            },
            [] { return args(std::int64_t(16)); }, Opts{.sizes = 1},
            // N zeros; false for N below 0.
            {always(check([](const Call& c) {
                const long long n = c.int_in(0);
                EXPECT_TRUE(c.result == Value(n >= 0 ? "1 " + std::to_string(n) : std::string("0 3"))) << shown(c.result);
            }))}),
        row("raster_dithered_value", NoNeed, &raster_dithered_value,
            [] {
                raster.pixelDepth = 1;
                gstate.hc.options.set(hcopt::ColourMode, 1);
                return args(Int(0), Int(200), Int(200), Int(200), Int(3), Int(5));
            },
            // A pixel of a one-bit page: 0 or 1, whatever the components and
            // place, the components held to 0..255 before colour mode 1
            // swaps black and white (light components, swapped dark, leave
            // the one at an edge to pick the cell).
            {always(check([](const Call& c) {
                 EXPECT_TRUE(c.int_result() == 0 || c.int_result() == 1) << c.int_result();
             })),
             on({1, 2, 3}, check([](const Call& c) {
                 Int rgb[3] = {200, 200, 200};
                 rgb[c.where.argument - 1] = static_cast<Int>(std::clamp<long long>(c.int_in(c.where.argument), 0, 255));
                 EXPECT_EQ(c.int_result(), raster_dithered_value(0, rgb[0], rgb[1], rgb[2], 3, 5));
             })),
             always(afterwards([] { gstate.hc.options.set(hcopt::ColourMode, 0); }))}),
        not_swept("raster_size_printer", "takes the printer driver's page rules as a procedure and sizes the page of the "
                                         "selected printer model; the raster printer's tests"),
        not_swept("raster_size_image", "no arguments"),
        not_swept("raster_clear", "no arguments"),
        not_swept("raster_release", "no arguments"),
        not_swept("raster_allocated", "no arguments"),
        // ---- no arguments, and the tests' resets ----------------------------------------------------------
        not_swept("printed_file", "no arguments"),
        not_swept("choose_start_image_printer", "no arguments"),
        not_swept("discard_output_channels", "no arguments"),
        not_swept("install_hardcopy_drivers", "no arguments"),
        not_swept("settle_printer_query", "no arguments"),
        not_swept("settle_printer_page", "no arguments"),
        not_swept("carry_out_printer_queries", "no arguments"),
        not_swept("clear_hardcopy_words", "no arguments"),
        not_swept("query_printer_page", "no arguments"),
        not_swept("aci_palette", "no arguments"),
        not_swept("destroy_memory_metafiles", "no arguments"),
        not_swept("clear_memory_metafile_kinds", "no arguments"),
        not_swept("install_memory_metafiles", "no arguments"),
        not_swept("hpgl_near_window", "no arguments"),
        not_swept("hpgl_sector", "no arguments"),
        not_swept("hpgl_channel_open", "no arguments"),
        not_swept("hpgl_segment", "no arguments"),
        not_swept("hpgl_point", "no arguments"),
        not_swept("hpgl_text_direction", "no arguments"),
        not_swept("reset_cgm_state", "the tests' reset between tests: no arguments"),
        not_swept("reset_dxf_state", "the tests' reset between tests: no arguments"),
        not_swept("reset_drawing_layers", "the tests' reset between tests: no arguments"),
        not_swept("reset_hardcopy_state", "the tests' reset between tests: no arguments"),
        not_swept("reset_hpgl_state", "the tests' reset between tests: no arguments"),
        not_swept("reset_hpgl2_state", "the tests' reset between tests: no arguments"),
        not_swept("reset_memory_metafiles", "the tests' reset between tests: no arguments"),
        not_swept("reset_hardcopy_pending", "the tests' reset between tests: no arguments"),
        not_swept("reset_postscript_state", "the tests' reset between tests: no arguments"),
        not_swept("reset_svg_state", "the tests' reset between tests: no arguments"),
        not_swept("reset_windows_drivers", "the tests' reset between tests: no arguments"),
        not_swept("reset_raster_state", "the tests' reset between tests: no arguments"),
    };
}

}  // namespace sweep
