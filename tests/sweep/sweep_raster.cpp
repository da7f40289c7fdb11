// The edge sweep's rows of the raster image buffer, the raster printer and
// the image files (lib/raster). The writers draw on a page of 64 x 48
// pixels of 24 bits begun for each call (the image-file driver's sizing,
// the page written to "page.out" in the sweep's folder): a word of the
// buffer that is not the clear word is a pixel drawn. Image files are read
// back by the library's own identification (igrfileinfo).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "lib/graphics/driver.h"
#include "lib/graphics/gstate.h"
#include "lib/hardcopy/hcstate.h"
#include "lib/raster/imagecodec.h"
#include "lib/raster/imagefiles.h"
#include "lib/raster/raster.h"
#include "lib/raster/rastprint.h"
#include "lib/window/bytefile.h"
#include "lib/window/errors.h"
#include "lib/window/quinda_state.h"
#include "lib/window/text.h"
#include "platform/application/os_window.h"
#include "tests/support/quinda_test.h"
#include "tests/sweep/sweep.h"
#include "tests/sweep/sweep_graphics.h"
#include "tests/sweep/sweep_hardcopy.h"

namespace sweep {
namespace {

using sv = std::string_view;
using Int = std::int32_t;
using OptS = std::optional<std::string_view>;

constexpr long long PW = 64, PH = 48;

// A page of PW x PH pixels at 24 bits, begun and cleared.
void page() {
    raster_release();
    txt_set(DriverText, "page.out");
    gstate.hc.options.set(1, static_cast<Int>(PW));
    gstate.hc.options.set(2, static_cast<Int>(PH));
    gstate.hc.options.set(23, 24);
    if (!raster_size_image()) return;
    drvargs.K = 1;
    yyvras(OpBeginPicture);
    yyvras(OpClear);
    yyvras(OpClip);
    raster.colourValue = 0x0000FF;
    infoerror(1);
}

// Words of the page that are not the clear word.
long long page_pixels() {
    if (!raster_allocated()) return -1;
    long long n = 0;
    for (Int y = 0; y <= raster.rasterMaxY; ++y)
        for (Int x = 0; x <= raster.rasterMaxX; ++x)
            n += IRBUFF.at(static_cast<std::size_t>(std::int64_t{y} * raster.wordsPerRow + x)) != raster.clearWord;
    return n;
}

// The pixels x1..x2 of row y that lie on the page (none when x2 < x1).
long long span_pixels(long long x1, long long x2, long long y) {
    if (y < 0 || y >= PH) return 0;
    return std::max(0LL, std::min(x2, PW - 1) - std::max(x1, 0LL) + 1);
}

// The page after the call holds EXPECTED(c) pixels; the page is given back.
Check page_holds(std::function<long long(const Call&)> expected) {
    return check([expected](const Call& c) {
        const long long want = expected(c);
        if (want >= 0) {
            EXPECT_EQ(page_pixels(), want) << "the pixels drawn on the page";
        }
        ASSERT_TRUE(raster_allocated());
    });
}

Check page_drawn(bool some) {
    return check([some](const Call&) {
        const long long n = page_pixels();
        if (some) {
            EXPECT_GT(n, 0) << "drew nothing on the page";
        } else {
            EXPECT_EQ(n, 0) << "drew on the page";
        }
    });
}

void release() {
    channel_text();
    raster_release();
}

// A BMP file of 2 x 1 pixels at 24 bits, red and blue: the picture the
// NUL edge's file holds for the image readers.
std::string tiny_bmp() {
    std::string b(62, '\0');
    const auto put = [&b](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B', b[1] = 'M';
    put(2, 62, 4), put(10, 54, 4), put(14, 40, 4), put(18, 2, 4), put(22, 1, 4), put(26, 1, 2), put(28, 24, 2),
        put(34, 8, 4);
    put(54, 0xFF0000, 3), put(57, 0x0000FF, 3);
    return b;
}
void make_bmp(const std::string& file) { write_file(file, tiny_bmp()); }

// The information igrfileinfo's row hands over.
std::array<Int, 12> info_given{};

// The type an image file written by the sweep is read back as.
Int file_type(const std::string& name) {
    std::array<Int, 6> info{};
    igrfileinfo(name, info, 6);
    return info[0];
}

}  // namespace

std::vector<Row> raster_rows() {
    return {
        // ---- the writers: pixels outside the page are dropped ---------------------------------
        row("yyvra1", NoNeed, &yyvra1,
            [] {
                page();
                return args(Int(0x0000FF), Int(2), Int(2));
            },
            {on({1, 2}, page_holds([](const Call& c) { return span_pixels(c.int_in(1), c.int_in(1), c.int_in(2)); })),
             on(0, page_holds([](const Call& c) { return c.int_in(0) == raster.clearWord ? 0 : 1; })),
             at_nominal(page_holds([](const Call&) { return 1; })), always(afterwards(release))}),
        row("yyvra4", NoNeed, &yyvra4,
            [] {
                page();
                return args(Int(0x0000FF), Int(1), Int(2), Int(4));
            },
            // A span cut to the page, however far its ends lie.
            {on({1, 2, 3}, page_holds([](const Call& c) { return span_pixels(c.int_in(1), c.int_in(3), c.int_in(2)); })),
             at_nominal(page_holds([](const Call&) { return 4; })), always(afterwards(release))}),
        row("yyvra2", NoNeed, &yyvra2,
            [] {
                page();
                return args(Int(1), Int(4), Int(2));
            },
            {on({0, 1, 2}, page_holds([](const Call& c) { return span_pixels(c.int_in(0), c.int_in(1), c.int_in(2)); })),
             at_nominal(page_holds([](const Call&) { return 4; })), always(afterwards(release))}),
        row("yyvra3", NoNeed, &yyvra3,
            [] {
                page();
                return args(Int(1), Int(1), Int(40), Int(30), Int(0));
            },
            // A line with an end on the page draws its part of the page; one
            // far beyond any page is cut before it is drawn (it returns).
            {on({0, 1, 2, 3}, page_holds([](const Call&) {
                 const long long n = page_pixels();
                 EXPECT_GT(n, 0) << "a line with an end on the page drew nothing of it";
                 EXPECT_LE(n, PW * PH);
                 return -1LL;
             })),
             on(4, page_holds([](const Call& c) { return c.int_in(4) != 0 ? 39LL : 40LL; })),
             always(afterwards(release))}),
        row("yyvra5", NoNeed, &yyvra5,
            [] {
                page();
                return args(Int(2), Int(2), Int(0x808080));
            },
            {on({0, 1}, page_holds([](const Call& c) { return span_pixels(c.int_in(0), c.int_in(0), c.int_in(1)); })),
             at_nominal(page_holds([](const Call&) { return 1; })), always(afterwards(release))}),
        row("yyvras", NoNeed, &yyvras,
            [] {
                page();
                return args(Int(39));
            },
            // An operation outside 1..40 draws nothing on the page.
            {on(0, when([](const Call& c) { return c.int_in(0) < 1 || c.int_in(0) > 40; }, all({ok(), page_drawn(false)}))),
             always(afterwards(release))}),
        // ---- the pixel tests of the printer dump: a dot outside the page is not printed --------
        row("yyras1", NoNeed, &yyras1,
            [] {
                page();
                return args(Int(0), Int(0));
            },
            {always(all({check([](const Call& c) { EXPECT_TRUE(c.int_result() == 0 || c.int_result() == 1); }),
                         afterwards(release)}))}),
        row("yyras2", NoNeed, &yyras2,
            [] {
                page();
                return args(Int(0), Int(0));
            },
            {always(all({check([](const Call& c) { EXPECT_TRUE(c.int_result() == 0 || c.int_result() == 1); }),
                         afterwards(release)}))}),
        row("yyras3", NoNeed, &yyras3,
            [] {
                page();
                return args(Int(0), Int(0));
            },
            {always(all({check([](const Call& c) { EXPECT_TRUE(c.int_result() == 0 || c.int_result() == 1); }),
                         afterwards(release)}))}),
        row("yyras4", NoNeed, &yyras4,
            [] {
                page();
                return args(Int(0), Int(0));
            },
            {always(all({check([](const Call& c) { EXPECT_TRUE(c.int_result() == 0 || c.int_result() == 1); }),
                         afterwards(release)}))}),
        row("yyras5", NoNeed, &yyras5,
            [] {
                page();
                return args(Int(0), Int(0));
            },
            {always(all({check([](const Call& c) { EXPECT_TRUE(c.int_result() == 0 || c.int_result() == 1); }),
                         afterwards(release)}))}),
        row("yyras6", NoNeed, &yyras6,
            [] {
                page();
                return args(Int(0), Int(0));
            },
            {always(all({check([](const Call& c) { EXPECT_TRUE(c.int_result() == 0 || c.int_result() == 1); }),
                         afterwards(release)}))}),
        row("yyras7", NoNeed, &yyras7,
            [] {
                page();
                return args(Int(0), Int(0));
            },
            {always(all({check([](const Call& c) { EXPECT_TRUE(c.int_result() == 0 || c.int_result() == 1); }),
                         afterwards(release)}))}),
        row("yyras8", NoNeed, &yyras8,
            [] {
                page();
                return args(Int(0), Int(0));
            },
            {always(all({check([](const Call& c) { EXPECT_TRUE(c.int_result() == 0 || c.int_result() == 1); }),
                         afterwards(release)}))}),
        row("yyras9", NoNeed, &yyras9,
            [] {
                page();
                return args(Int(0), Int(0));
            },
            {always(all({check([](const Call& c) { EXPECT_TRUE(c.int_result() == 0 || c.int_result() == 1); }),
                         afterwards(release)}))}),
        // ---- the raster printer ------------------------------------------------------------------
        row("xxrast", RootWindow, &xxrast,
            [] {
                open_channel();
                return args(Int(39));
            },
            {at_edges(when([](const Call& c) { return c.int_in(0) < 1 || c.int_in(0) > 40; },
                           all({ok(), writes([](const Call&, const std::string& t) { EXPECT_EQ(t, ""); })}))),
             always(afterwards([] { channel_text(); }))}),
        row("xximag", RootWindow, &xximag,
            [] {
                open_channel();
                return args(Int(39));
            },
            {at_edges(when([](const Call& c) { return c.int_in(0) < 1 || c.int_in(0) > 40; },
                           all({ok(), writes([](const Call&, const std::string& t) { EXPECT_EQ(t, ""); })}))),
             always(afterwards([] { channel_text(); }))}),
        row("yypcod", NoNeed, &yypcod, [] { return args(Int(100), Int(100)); },
            // Control strings for any raster: for a width of 0 or less those
            // of the drawing area, never a negative width.
            {always(all({ok(), check([](const Call&) { EXPECT_GE(printer_codes.RasterWidth, 0); })}))}),
        row("yybitimg", NoNeed, &yybitimg, [] { return args(Int(8)); },
            // The count is never lowered.
            {always(check([](const Call& c) { EXPECT_GE(c.int_out(0), c.int_in(0)); }))}),
        row("yycmpr", NoNeed, static_cast<void (*)(Int&, Int, std::span<unsigned char>)>(&yycmpr),
            [] { return args(Int(8), Int(0), std::span<unsigned char>(sweep_bytes())); },
            // A count is held to what the row holds: never more bytes out
            // than the row's room, never below 0.
            {always(check([](const Call& c) {
                 EXPECT_GE(c.int_out(0), 0);
                 EXPECT_LE(c.int_out(0), c.int_in(2));
             }))}),
        row("yycmprp2", NoNeed,
            static_cast<void (*)(Int&, std::span<unsigned char>, std::span<unsigned char>)>(&yycmprp2),
            [] { return args(Int(8), std::span<unsigned char>(sweep_bytes()), std::span<unsigned char>(sweep_bytes())); },
            {always(check([](const Call& c) {
                 EXPECT_GE(c.int_out(0), 0);
                 EXPECT_LE(c.int_out(0), std::max(c.int_in(0), 0LL) + 1);
             }))}),
        not_swept("yydump", "takes the pixel test procedure; swept through the raster printer driver"),
        // ---- PNG and zlib helpers -----------------------------------------------------------------
        row("yypngcrc", NoNeed, &yypngcrc, [] { return args(Int(4), Int(), sv("IHDR")); },
            // CRC of the bytes there are, never past the text: 0 for none.
            {always(check([](const Call& c) {
                 const long long n = std::min<long long>(std::max(0LL, c.int_in(0)), c.text_in(2).size());
                 const std::string t = c.text_in(2).substr(0, static_cast<std::size_t>(n));
                 EXPECT_EQ(static_cast<std::uint32_t>(c.int_out(1)),
                           yypngcrc2(reinterpret_cast<const std::uint8_t*>(t.data()), static_cast<std::int64_t>(t.size())));
             }))}),
        row("yypngcrc2", NoNeed, &yypngcrc2,
            [] {
                static const std::uint8_t d[4] = {'I', 'H', 'D', 'R'};
                return args(static_cast<const std::uint8_t*>(d), std::int64_t(4));
            },
            Opts{.counts = 2},
            // CRC-32 of "IHDR" is AE426082; of nothing 0.
            {at_nominal(result_is(static_cast<long long>(0xA8A1AE0AU))), on(1, check([](const Call& c) {
                 if (c.int_in(1) <= 0) { EXPECT_EQ(c.int_result(), 0); }
             }))}),
        row("yypngfilter", NoNeed, &yypngfilter, [] { return args(Int(4), Int(2), Int(1), std::string(10, 'p')); },
            // Whole rows inside the data only: its length never changes.
            {always(check([](const Call& c) { EXPECT_EQ(c.text_out(3).size(), c.text_in(3).size()); }))}),
        row("yypngfilter2", NoNeed, &yypngfilter2,
            [] {
                static std::array<std::uint8_t, 10> d{};
                return args(std::span<std::uint8_t>(d), Int(5), Int(2), Int(1));
            },
            {always(check([](const Call& c) { EXPECT_EQ(c.int_result(), c.int_in(2)); }))}),
        row("yypngwrd", NoNeed, &yypngwrd, [] { return args(Int(258), std::string(4, ' ')); },
            // Four bytes, big-endian, at the text's start (a shorter text
            // is made four long).
            {always(check([](const Call& c) {
                const std::string t = c.text_out(1);
                EXPECT_EQ(t.size(), std::max<std::size_t>(4, c.text_in(1).size()));
                const auto v = static_cast<std::uint32_t>(c.int_in(0));
                const std::string be{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                                     static_cast<char>(v)};
                EXPECT_TRUE(t.substr(0, 4) == be);
            }))}),
        row("yypngword", NoNeed, &yypngword,
            [] {
                static std::array<std::uint8_t, 4> out{};
                return args(Int(258), out.data());
            },
            {always(check([](const Call& c) {
                const auto v = static_cast<std::uint32_t>(c.int_in(0));
                EXPECT_EQ(c.int_out(1), static_cast<long long>(v >> 24)) << "the first byte is the highest";
            }))}),
        row("yypngcmp", NoNeed, &yypngcmp,
            [] {
                static const std::uint8_t d[4] = {'I', 'H', 'D', 'R'};
                return args(static_cast<const std::uint8_t*>(d), sv("IHDR"));
            },
            // 1 only for the four characters themselves.
            {always(check([](const Call& c) {
                const std::string n = c.text_in(1);
                EXPECT_EQ(c.int_result(), n.substr(0, 4) == "IHDR" ? 1 : 0);
            }))}),
        not_swept("yypngc2i", "reads four bytes at a bare address"),
        row("yych2int", NoNeed, &yych2int, [] { return args(sv("\x01\x02"), Int(2), Int()); },
            // Bytes the text does not hold count as 0.
            {at_nominal(out_is(2, 0x0201LL)), on(0, check([](const Call& c) {
                 if (c.text_in(0).empty()) { EXPECT_EQ(c.int_out(2), 0); }
             }))}),
        row("WCompress", NoNeed,
            static_cast<void (*)(std::span<const std::uint8_t>, std::span<std::uint8_t>, Int, Int&)>(&WCompress),
            [] {
                static std::array<std::uint8_t, 64> dest{};
                return args(std::span<const std::uint8_t>(sweep_bytes()), std::span<std::uint8_t>(dest), Int(16), Int(64));
            },
            // A length beyond the source, or a room the data does not fit
            // in, is error 1044 with length 0; never more than the room.
            {always(check([](const Call& c) {
                 const long long src = c.int_in(0), len = c.int_in(2), room = c.int_in(1);
                 if (len < 0 || len > src) {
                     EXPECT_EQ(c.error, 1044);
                     EXPECT_EQ(c.int_out(3), 0);
                 }
                 if (c.error) { EXPECT_EQ(c.int_out(3), 0); }
                 EXPECT_LE(c.int_out(3), room);
             })),
             at_nominal(check([](const Call& c) { EXPECT_GT(c.int_out(3), 0); }))}),
        row("WUnCompress", NoNeed,
            static_cast<void (*)(std::span<const std::uint8_t>, std::span<std::uint8_t>, Int, Int&)>(&WUnCompress),
            [] {
                static std::array<std::uint8_t, 64> dest{};
                return args(std::span<const std::uint8_t>(sweep_bytes()), std::span<std::uint8_t>(dest), Int(16), Int(64));
            },
            // The sweep's bytes are no zlib stream: error 1044, length 0.
            {always(check([](const Call& c) {
                EXPECT_EQ(c.error, 1044);
                EXPECT_EQ(c.int_out(3), 0);
            }))}),
        not_swept("yyzcompr", "takes bare source and destination addresses with lengths the caller vouches for; swept "
                              "through WCompress, which holds them to its spans"),
        not_swept("yyzuncom", "as yyzcompr; swept through WUnCompress"),
        row("reversed", NoNeed, &reversed, [] { return args(static_cast<std::uint8_t>(1)); },
            {always(check([](const Call& c) {
                const auto b = static_cast<std::uint8_t>(c.int_in(0));
                std::uint8_t r = 0;
                for (int i = 0; i < 8; ++i)
                    if (b & (1u << i)) r = static_cast<std::uint8_t>(r | (0x80u >> i));
                EXPECT_EQ(c.int_result(), r);
            }))}),
        // ---- page writers and image files ----------------------------------------------------------
        not_swept("yybmp1", "no arguments"),
        not_swept("yypcx1", "no arguments"),
        not_swept("yypng1", "no arguments"),
        row("yybmp2", NoNeed, &yybmp2, [] { return args(sv("missing.bmp")); },
            // A file that is not there is not made; the NUL edge's is
            // completed.
            {always(check([](const Call& c) {
                 if (!file_there(c.text_in(0)) || c.nominal()) { EXPECT_FALSE(file_there(c.text_in(0))) << "a file was made"; }
             })),
             on(0, name_reached([](const Call&, const std::string& file) { EXPECT_NE(read_file(file), "named") << "the file named was not completed"; }))}),
        row("yypcx2", NoNeed, &yypcx2,
            [] {
                page();
                open_channel();
                return args(std::int64_t(0), Int(0), Int(7));
            },
            // Bytes 0..LAST of a plane line inside the page only: a start or
            // a plane outside it writes nothing, a LAST past the line is cut.
            // Never past the page: at most two octets for each of its bytes.
            {always(writes([](const Call&, const std::string& t) { EXPECT_LE(t.size(), 2u * static_cast<std::size_t>(PW * PH) * 4); })),
             always(afterwards(release))}),
        row("yyloadimage", RootWindow, &yyloadimage,
            [] {
                canvas();
                // A BMP of 2 x 2 pixels: red, green above blue, white.
                std::string rows;
                for (const Int c : {0xFF0000, 0xFFFFFF, 0x0000FF, 0x00FF00})
                    rows += {static_cast<char>(c >> 16), static_cast<char>(c >> 8), static_cast<char>(c)};
                rows.insert(6, 2, '\0'), rows.append(2, '\0');
                std::string head = std::string("BM") + std::string(52, '\0');
                for (const auto& [at, v] : {std::pair{2, 70}, {10, 54}, {14, 40}, {18, 2}, {22, 2}, {26, 1}, {28, 24}})
                    head[static_cast<std::size_t>(at)] = static_cast<char>(v);
                write_file("loaded.bmp", head + rows);
                return args(Int(1), Int(0), Int(0), Int(0), Int(39), Int(39), Int(1), Int(-7), Int(-7), sv("loaded.bmp"));
            },
            // The file's picture stretched from corner to corner, both
            // included: the window's pixels of that span from the first
            // corner, the span held to the integers (none below 1); at its
            // own size (stretch 0), 2 x 2 at the first corner. Sources 2 and
            // 15 (a BMP is neither) and another file (there is none) are an
            // error word, as is a target that takes no picture; any source
            // but those and the clipboard (0) does nothing.
            {always(pixel_check([](const Call& c) {
                 const long long s = c.int_in(0);
                 if (s == 1 && c.int_in(1) == 0 && taken_text(c.text_in(9)) == "loaded.bmp") {
                     const auto span = [&](int a, int b) {
                         return c.int_in(6) == 0 ? 2LL : std::clamp<long long>(c.int_in(b) - c.int_in(a) + 1, INT32_MIN, INT32_MAX);
                     };
                     const auto covered = [](long long a, long long n, long long side) {
                         return n <= 0 ? 0LL : std::max(0LL, std::min(a + n, side) - std::max(a, 0LL));
                     };
                     EXPECT_EQ(c.int_out(7), 0);
                     EXPECT_EQ(c.pixels, covered(c.int_in(2), span(2, 4), W) * covered(c.int_in(3), span(3, 5), H));
                 } else if (at_nul(c)) {
                     // The file the name reaches is loaded: name_reached below.
                 } else if (s != 0) {
                     EXPECT_EQ(c.pixels, 0) << "pixels changed";
                     if (s == 1 || s == 2 || s == 15) {
                         EXPECT_NE(c.int_out(7), 0);
                     } else {
                         EXPECT_EQ(c.int_out(7), 0);
                     }
                 }
             })),
             at_nominal(check([](const Call&) {
                 const auto at = [](Int x, Int y) { return os_surface_pixel(wtab.hClient[0], x, y); };
                 EXPECT_EQ(std::vector<std::int64_t>({at(0, 0), at(39, 0), at(0, 39), at(39, 39), at(40, 0), at(0, 40)}),
                           std::vector<std::int64_t>({0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, Ground, Ground}));
             })),
             on(9, name_reached([](const Call& c, const std::string&) { EXPECT_EQ(c.int_out(7), 0) << "the file named was not loaded"; },
                                make_bmp))}),
        row("yysaveimage", RootWindow, &yysaveimage,
            [] {
                canvas();
                return args(Int(1), Int(0), Int(0), Int(W - 1), Int(H - 1), Int(-7), Int(-7), sv("saved.bmp"));
            },
            // A file written is one its type reads back as. A rectangle whose
            // width or height leaves the integers is none: refused with error
            // word 1072, as an empty one (today its width overflows).
            {always(check([](const Call& c) {
                 const std::string name = taken_text(c.text_in(7));
                 const long long w = c.int_in(3) - c.int_in(1) + 1, h = c.int_in(4) - c.int_in(2) + 1;
                 const long long src = c.int_in(0);
                 if ((src == 1 || src == 2 || src == 15) && (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX)) {
                     EXPECT_EQ(c.int_out(5), 1072);
                 }
                 if (c.int_out(5) == 0 && !name.empty() && name.size() < 200) {
                     if (src == 1 || src == 2 || src == 15) { EXPECT_EQ(file_type(name), src) << name; }
                 }
             })),
             at_nominal(all({out_is(5, 0LL), check([](const Call&) { EXPECT_EQ(file_type("saved.bmp"), FileBmp); })})),
             on(7, name_reached([](const Call& c, const std::string& file) {
                 EXPECT_EQ(c.int_out(5), 0);
                 EXPECT_EQ(file_type(file), FileBmp) << "the file named was not written";
             }, {}))}),
        not_swept("yyreaddib", "no arguments"),
        row("yypalettesize", NoNeed, &yypalettesize,
            [] {
                static std::array<std::uint8_t, 40> header{40};
                return args(std::span<const std::uint8_t>(header));
            },
            // A header shorter than the record it must hold has no table.
            {on(0, check([](const Call& c) {
                 if (c.int_in(0) < 40) { EXPECT_EQ(c.int_result(), 0); }
             }))}),
        row("yyencget", NoNeed, &yyencget,
            [] {
                Int at = 0;
                IFileSeek(sweep_file(), at, 0);
                return args(std::uint8_t(0), std::uint8_t(0), sweep_file());
            },
            // A handle that is no open file is a failed read: 2.
            {on(2, check([](const Call& c) { EXPECT_EQ(c.int_result(), c.int_in(2) == sweep_file() ? 0 : 2); })),
             at_nominal(all({result_is(0LL), out_is(0, static_cast<long long>('a')), out_is(1, 1LL)}))}),
        row("yyencput", NoNeed, &yyencput,
            [] {
                write_file("sweep.dat", std::string(64, 'a'));
                Int at = 0;
                IFileSeek(sweep_file(), at, 0);
                return args(std::uint8_t('b'), Int(1), sweep_file());
            },
            // At most 63 repeats in one run; a count of 0 or less writes
            // nothing; a handle that is no open file is a failed write: 2.
            // (The count's edges stop at 1: INT_MAX asks for 68 MB of runs.)
            Opts{.counts = 2},
            {on(2, check([](const Call& c) { EXPECT_EQ(c.int_result(), c.int_in(2) == sweep_file() ? 0 : 2); })),
             on(1, check([](const Call& c) {
                 if (c.int_in(1) <= 0) { EXPECT_EQ(read_file("sweep.dat"), std::string(64, 'a')); }
             }))}),
        // ---- reading and identification ------------------------------------------------------------
        row("IGrLoadImageData", NoNeed, &IGrLoadImageData,
            [] {
                static std::array<Int, 12> px{};
                return args(sv("missing.bmp"), std::span<Int>(px));
            },
            // No such file (27 or 2), or an array of 12 too small for a
            // picture an earlier row left under that name (1023): never
            // success.
            {always(when(not_nul, check([](const Call& c) {
                 const bool there = file_there(c.text_in(0));
                 if (!there) { EXPECT_TRUE(c.error == 27 || c.error == 2) << c.error; }
                 EXPECT_NE(c.error, 0);
             }))),
             // The NUL edge's file, of 2 pixels, is read.
             on(0, name_reached([](const Call& c, const std::string&) { EXPECT_EQ(c.error, 0) << "the file named was not read"; }, make_bmp))}),
        row("igrfileinfo", NoNeed, &igrfileinfo,
            [] {
                info_given.fill(0);
                return args(sv("missing.bmp"), std::span<Int>(info_given), Int(12));
            },
            // No readable file: type -1; never past the array or item 6.
            {always(ok()), on(0, name_reached([](const Call&, const std::string&) {
                 EXPECT_EQ(info_given[0], FileBmp) << "the file named was not read";
                 EXPECT_EQ(info_given[1], 2);
             }, make_bmp))}),
        // The count is left alone when the file cannot be opened; a file
        // there (left by an earlier row) has at least one picture.
        // The NUL edge's file, too short for a header, is opened and read:
        // error 2, not the open's 1.
        row("yycntpic", NoNeed, &yycntpic, [] { return args(sv("missing.cgm"), Int(-7)); },
            {always(check([](const Call& c) {
                 if (!file_there(c.text_in(0))) { EXPECT_EQ(c.int_out(1), c.int_in(1)); }
             })),
             on(0, name_reached([](const Call& c, const std::string&) { EXPECT_EQ(c.error, 2) << "the file named was not read"; }))}),
        row("yycnthpg", NoNeed, &yycnthpg, [] { return args(sv("missing.hgl"), Int(-7)); },
            {always(check([](const Call& c) {
                 if (!file_there(c.text_in(0))) { EXPECT_EQ(c.int_out(1), c.int_in(1)); }
             })),
             on(0, name_reached([](const Call& c, const std::string&) {
                 EXPECT_EQ(c.error, 0);
                 EXPECT_EQ(c.int_out(1), 1) << "the file named was not read (one page, no page ends)";
             }))}),
        row("yyinfocgm", NoNeed, &yyinfocgm, [] { return args(sv("missing.cgm"), Int(-7), 0.0f); },
            {always(check([](const Call& c) {
                 if (!file_there(c.text_in(0))) { EXPECT_EQ(c.int_out(1), c.int_in(1)); }
             })),
             on(0, name_reached([](const Call& c, const std::string&) { EXPECT_EQ(c.error, 2) << "the file named was not read"; }))}),
        row("yyrepcgmint", NoNeed, &yyrepcgmint, [] { return args(Int(1), Int(16)); },
            // Outside the buffer the bytes count as 0.
            {on(0, check([](const Call& c) {
                 if (c.int_in(0) <= 0) { EXPECT_EQ(c.int_result(), 0); }
             }))}),
        row("yyrepcgmreal", NoNeed, &yyrepcgmreal, [] { return args(Int(1)); },
            {always(check([](const Call& c) {
                EXPECT_TRUE(std::isfinite(c.real_result()));
                if (c.int_in(0) <= 0) { EXPECT_EQ(c.real_result(), 0.0); }
            }))}),
    };
}

}  // namespace sweep
