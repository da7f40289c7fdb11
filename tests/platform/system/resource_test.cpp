// Resources: the test script (resources/test.qrs) compiled into this program
// reads back as written; faulty scripts are refused by the compiler.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/application/os_constants.h"
#include "platform/drawing/os_printer.h"
#include "platform/drawing/picture_bound.h"
#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "platform/system/os_process.h"
#include "platform/system/os_resource.h"
#include "tests/support/quinda_test.h"

TEST(OsResource, DialogTemplate) {
    OsDialogTemplate d;
    ASSERT_TRUE(os_resource_dialog(901, d));
    EXPECT_EQ(d.caption, "R\xE9glages \x80");
    EXPECT_EQ(d.point_size, 8);
    EXPECT_EQ(d.font, "MS Sans Serif");
    EXPECT_EQ(d.x, 10);
    EXPECT_EQ(d.y, 20);
    EXPECT_EQ(d.cx, 200);
    EXPECT_EQ(d.cy, 120);
    EXPECT_EQ(d.style, OS_WS_POPUP | OS_WS_CAPTION | OS_WS_SYSMENU | OS_DS_MODALFRAME);
    EXPECT_EQ(d.exstyle, OS_WS_EX_CONTROLPARENT);
    ASSERT_EQ(d.controls.size(), 3u);   // in the order written: z-order
    struct Want {
        const char* cls;
        int id;
        const char* text;
        int x, y, cx, cy;
        std::uint32_t style, exstyle;
    };
    const Want want[] = {
        {"STATIC", -1, "&Value:", 7, 9, 40, 8, OS_SS_LEFT | OS_WS_CHILD | OS_WS_VISIBLE, 0},
        {"INTEGERSPIN", 1001, "12", 50, 7, 60, 12,
         OS_WS_CHILD | OS_WS_VISIBLE | OS_WS_TABSTOP | OS_WS_BORDER, OS_WS_EX_CLIENTEDGE},
        {"BUTTON", 1, "OK", 140, 100, 50, 14,
         OS_BS_DEFPUSHBUTTON | OS_WS_CHILD | OS_WS_VISIBLE | 0x0100, 0},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const OsDialogControl& c = d.controls[i];
        EXPECT_EQ(c.class_name, want[i].cls) << i;
        EXPECT_EQ(c.id, want[i].id) << i;
        EXPECT_EQ(c.text, want[i].text) << i;
        EXPECT_EQ(c.x, want[i].x) << i;
        EXPECT_EQ(c.y, want[i].y) << i;
        EXPECT_EQ(c.cx, want[i].cx) << i;
        EXPECT_EQ(c.cy, want[i].cy) << i;
        EXPECT_EQ(c.style, want[i].style) << i;
        EXPECT_EQ(c.exstyle, want[i].exstyle) << i;
    }
}

TEST(OsResource, Menu) {
    OsMenuTemplate m;
    ASSERT_TRUE(os_resource_menu(902, m));
    ASSERT_EQ(m.items.size(), 3u);
    const OsMenuItem& file = m.items[0];
    EXPECT_EQ(file.kind, OS_MENU_POPUP);
    EXPECT_EQ(file.text, "&File");
    ASSERT_EQ(file.items.size(), 3u);
    EXPECT_EQ(file.items[0].kind, OS_MENU_ITEM);
    EXPECT_EQ(file.items[0].text, "&Open\tCtrl+O");
    EXPECT_EQ(file.items[0].id, 40001);
    EXPECT_EQ(file.items[0].state, 0u);
    EXPECT_EQ(file.items[1].kind, OS_MENU_SEPARATOR);
    EXPECT_EQ(file.items[2].id, 40002);
    EXPECT_EQ(file.items[2].state, OS_MF_GRAYED);
    const OsMenuItem& view = m.items[1];
    EXPECT_EQ(view.state, OS_MF_CHECKED);
    ASSERT_EQ(view.items.size(), 2u);
    EXPECT_EQ(view.items[0].state, OS_MF_CHECKED | OS_MF_DISABLED);
    ASSERT_EQ(view.items[1].kind, OS_MENU_POPUP);
    ASSERT_EQ(view.items[1].items.size(), 1u);
    EXPECT_EQ(view.items[1].items[0].id, 40004);
    EXPECT_EQ(m.items[2].kind, OS_MENU_ITEM);
    EXPECT_EQ(m.items[2].id, 40005);
    EXPECT_TRUE(m.items[2].items.empty());
}

TEST(OsResource, AcceleratorsAndStrings) {
    std::vector<OsAccelerator> t;
    ASSERT_TRUE(os_resource_accelerators(902, t));
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].flags, OS_FVIRTKEY | OS_FCONTROL);
    EXPECT_EQ(t[0].key, 'O');
    EXPECT_EQ(t[0].command, 40001);
    EXPECT_EQ(t[1].flags, 0);
    EXPECT_EQ(t[1].key, 'x');
    EXPECT_EQ(t[2].flags, OS_FVIRTKEY | OS_FSHIFT | OS_FALT);
    EXPECT_EQ(t[2].key, OS_VK_F1);
    EXPECT_EQ(t[2].command, 40005);

    std::string s = "stale";
    ASSERT_TRUE(os_resource_string(941, s));
    EXPECT_EQ(s, "Open a model");
    ASSERT_TRUE(os_resource_string(945, s));
    EXPECT_EQ(s, "Show the help");
    ASSERT_TRUE(os_resource_string(903, s));   // an empty string exists
    EXPECT_EQ(s, "");
}

TEST(OsResource, RawDataAndCustomTypes) {
    std::string_view b;
    ASSERT_TRUE(os_resource_data(OS_RT_RCDATA, 904, b));
    EXPECT_EQ(b, std::string_view("[Checks] \n 1055 0 \n[Ranges] \n\0", 30));
    ASSERT_TRUE(os_resource_data(OS_RT_RCDATA, 909, b));
    EXPECT_EQ(b, std::string_view("[Ranges] \n 1001  0  100 \n\0", 26));
    ASSERT_TRUE(os_resource_data(OS_RT_RCDATA, 905, b));
    EXPECT_EQ(b, std::string_view("\x10\0\x10\0\x41\x9c\0\0\x42\x9c\0\0\0\0", 14));
    ASSERT_TRUE(os_resource_data("QDXMENUSTRING", 902, b));
    EXPECT_EQ(b, std::string_view("\x4d\x9cMake WMF of window\0\0\0", 23));
    ASSERT_TRUE(os_resource_data("qdxMenuString", 902, b));   // names ignore case
    ASSERT_TRUE(os_resource_data(300, 906, b));
    EXPECT_EQ(b, std::string_view("\x01\x02\xff\xff\x78\x56\x34\x12\x80\0z", 11));
}

TEST(OsResource, BitmapsAndIcons) {
    OsImage img;
    ASSERT_TRUE(os_resource_image(OS_RT_BITMAP, 907, img));
    ASSERT_EQ(img.width, 3);
    ASSERT_EQ(img.height, 2);
    const std::vector<std::uint32_t> bmp = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                            0xFFFFFFFF, 0xFF000000, 0xFF804020};
    EXPECT_EQ(img.pixels, bmp);
    ASSERT_TRUE(os_resource_image(OS_RT_BITMAP, "TOOLBITS", img));
    ASSERT_EQ(img.width, 2);
    const std::vector<std::uint32_t> png = {0xFFFF0000, 0x8000FF00, 0xFF0000FF, 0x000A141E};
    EXPECT_EQ(img.pixels, png);
    ASSERT_TRUE(os_resource_image(OS_RT_ICON, "ICON1", img));
    ASSERT_EQ(img.width, 2);
    ASSERT_EQ(img.height, 2);
    const std::vector<std::uint32_t> ico = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    EXPECT_EQ(img.pixels, ico);
}

namespace {

void put_le(std::string& b, std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// The headers of a bitmap file (an information header of 40 bytes) and its
// colour table of TABLE entries (entry i is i * 0x010203), DATA bytes of
// zeros after them for the rows.
std::string bitmap_file(std::int32_t width, std::int32_t height, int bits, std::uint32_t table, std::size_t data,
                        std::uint32_t compression = 0) {
    const std::size_t offset = 54 + 4 * std::size_t{table};
    std::string b(offset + data, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put_le(b, 2, static_cast<std::uint32_t>(b.size()), 4);
    put_le(b, 10, static_cast<std::uint32_t>(offset), 4);
    put_le(b, 14, 40, 4);
    put_le(b, 18, static_cast<std::uint32_t>(width), 4);
    put_le(b, 22, static_cast<std::uint32_t>(height), 4);
    put_le(b, 26, 1, 2);
    put_le(b, 28, static_cast<std::uint32_t>(bits), 2);
    put_le(b, 30, compression, 4);
    put_le(b, 46, table, 4);
    for (std::uint32_t i = 0; i < table; ++i) put_le(b, 54 + 4 * i, i * 0x010203u & 0xFFFFFFu, 4);
    return b;
}

// Registers FILES as resources of TYPE, numbered from FIRST on; the bytes
// stay for the rest of the run.
void register_images(int type, int first, std::vector<std::string> files) {
    // Deques: the loader keeps the addresses of bundles and entries.
    static std::deque<std::vector<std::string>> kept;
    static std::deque<std::vector<OsResourceEntry>> entries;
    static std::deque<OsResourceBundle> bundles;
    kept.push_back(std::move(files));
    entries.emplace_back();
    for (std::size_t i = 0; i < kept.back().size(); ++i)
        entries.back().push_back({type, nullptr, first + static_cast<int>(i), nullptr,
                                  reinterpret_cast<const unsigned char*>(kept.back()[i].data()), kept.back()[i].size()});
    bundles.push_back({"images", entries.back().data(), entries.back().size()});
    os_resource_register(bundles.back());
}

}  // namespace

// Bitmap files of the forms the program's resources use (24 bits, rows
// bottom-up or top-down, each row padded to four bytes) and of others (a
// colour table, 8 and 32 bits, run-length coded) read to the pixels they
// hold, whichever reader takes them.
TEST(OsResource, BitmapFilesOfEveryLayoutReadToTheirPixels) {
    struct Case {
        int width, height;
        int bits;
        bool top_down;
        std::uint32_t table;  // colour table entries (8 bits: 256)
    };
    const std::vector<Case> cases{
        {1, 1, 24, false, 0}, {2, 3, 24, false, 0}, {3, 2, 24, false, 0}, {4, 1, 24, false, 0},
        {5, 4, 24, false, 0}, {3, 3, 24, true, 0},  {3, 2, 24, false, 2}, {3, 2, 32, false, 0},
        {5, 3, 8, false, 256},
    };
    auto colour = [](int x, int y) { return (static_cast<std::uint32_t>(x) * 0x3B2A19u + static_cast<std::uint32_t>(y) * 0x17E5D3u) & 0xFFFFFFu; };
    static const bool registered = [&] {
        std::vector<std::string> files;
        for (const Case& c : cases) {
            const std::size_t row = static_cast<std::size_t>((c.width * c.bits + 31) / 32 * 4);
            std::string b = bitmap_file(c.width, c.top_down ? -c.height : c.height, c.bits, c.table,
                                        row * static_cast<std::size_t>(c.height));
            const std::size_t offset = 54 + 4 * c.table;
            for (int y = 0; y < c.height; ++y) {
                const std::size_t at = offset + row * static_cast<std::size_t>(c.top_down ? y : c.height - 1 - y);
                for (int x = 0; x < c.width; ++x) {
                    if (c.bits == 8) b[at + static_cast<std::size_t>(x)] = static_cast<char>(x * 37 + y * 11);
                    else put_le(b, at + static_cast<std::size_t>(x * c.bits / 8), colour(x, y), 3);
                }
            }
            files.push_back(std::move(b));
        }
        // 4 x 2 pixels of 8 bits run-length coded: the bottom row a run of
        // four of entry 1, the top row the entries 0, 1, 2, 1 as they stand.
        std::string rle = bitmap_file(4, 2, 8, 3, 0, 1);
        rle += std::string("\x04\x01\x00\x00\x00\x04\x00\x01\x02\x01\x00\x01", 12);
        put_le(rle, 2, static_cast<std::uint32_t>(rle.size()), 4);
        files.push_back(std::move(rle));
        register_images(OS_RT_BITMAP, 9700, std::move(files));
        return true;
    }();
    ASSERT_TRUE(registered);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        OsImage img;
        ASSERT_TRUE(os_resource_image(OS_RT_BITMAP, 9700 + static_cast<int>(i), img)) << "case " << i;
        ASSERT_EQ(img.width, c.width);
        ASSERT_EQ(img.height, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const std::uint32_t index = static_cast<std::uint8_t>(x * 37 + y * 11);
                const std::uint32_t want = c.bits == 8 ? (index * 0x010203u & 0xFFFFFFu) : colour(x, y);
                EXPECT_EQ(img.pixels[static_cast<std::size_t>(y * c.width + x)], 0xFF000000u | want)
                    << "case " << i << " at " << x << "," << y;
            }
    }
    OsImage img;
    ASSERT_TRUE(os_resource_image(OS_RT_BITMAP, 9700 + static_cast<int>(cases.size()), img)) << "run-length";
    const std::vector<std::uint32_t> rle = {0xFF000000, 0xFF010203, 0xFF020406, 0xFF010203,
                                            0xFF010203, 0xFF010203, 0xFF010203, 0xFF010203};
    EXPECT_EQ(img.width, 4);
    EXPECT_EQ(img.pixels, rle);
}

// Image resources whose headers declare more pixels than their bytes can
// hold (millions of pixels in a few bytes: every decoder would size the
// picture by the header first) or that are no BMP, PNG or ICO picture are
// refused before they are decoded, with the reason as the last error; a
// small bitmap beside them still loads with its pixels.
TEST(OsResource, ImagesDeclaringMoreThanTheirBytesHoldAreRefused) {
    struct Case {
        const char* name;
        int type;
        std::string bytes;
        const char* reason;  // a part of the reason given
    };
    // A PNG picture's signature and header (CRC not checked before the
    // size), and deflated data of a few bytes.
    auto png = [](std::uint32_t width, std::uint32_t height, int depth, int colour) {
        std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (const std::uint32_t v : {width, height})
            for (int s = 24; s >= 0; s -= 8) b += static_cast<char>(v >> s);
        b += {static_cast<char>(depth), static_cast<char>(colour), 0, 0, 0, 0, 0, 0, 0};
        b += std::string("\0\0\0\x0aIDATx\x9c\x63\x60\x00\x00\x00\x02\x00\x01\0\0\0\0\0\0\0\0IEND\xae\x42\x60\x82", 34);
        return b;
    };
    // An icon file of one image: a bitmap of WIDTH x 2 HEIGHT at 32 bits
    // (its picture and its mask) and DATA bytes of rows.
    auto icon = [](std::uint32_t width, std::uint32_t height, std::size_t data) {
        std::string b(6 + 16 + 40 + data, '\0');
        put_le(b, 2, 1, 2);
        put_le(b, 4, 1, 2);
        put_le(b, 6 + 4, 1, 2);
        put_le(b, 6 + 6, 32, 2);
        put_le(b, 6 + 8, static_cast<std::uint32_t>(40 + data), 4);
        put_le(b, 6 + 12, 22, 4);
        put_le(b, 22, 40, 4);
        put_le(b, 26, width, 4);
        put_le(b, 30, 2 * height, 4);
        put_le(b, 34, 1, 2);
        put_le(b, 36, 32, 2);
        return b;
    };
    // A run-length bitmap of WIDTH x 1 whose codes end the bitmap at once.
    auto wide = [](std::int64_t width) {
        std::string b = bitmap_file(static_cast<int>(width), 1, 8, 2, 2, 1);
        b[b.size() - 1] = 1;
        return b;
    };
    std::string cut = bitmap_file(3, 2, 24, 0, 24);
    cut.resize(cut.size() - 5);
    // Core header (12 bytes, 16-bit sizes) of 65535 x 65535 pixels of one bit.
    std::string core(14 + 12 + 6 + 4, '\0');
    core[0] = 'B', core[1] = 'M';
    put_le(core, 10, 14 + 12 + 6, 4);
    put_le(core, 14, 12, 4);
    put_le(core, 18, 65535, 2);
    put_le(core, 20, 65535, 2);
    put_le(core, 22, 1, 2);
    put_le(core, 24, 1, 2);
    const std::vector<Case> cases{
        // As found: 59 bytes declaring 16,580,609 x 1 pixels of 24 bits.
        {"24 bits", OS_RT_BITMAP,
         std::string("BM:\0\0\0\0\0\0\0006\0\0\0(\0\0\0\1\0\xfd\0\1\0\0\0\1\0\x18\0\0\0\0\0\4\0\0\0\0\0\0\0\0\0\0\0\0\xb8"
                     "\0\0\0\0\0\0\0\0\0\xff\0", 59),
         "declares 16580609 x 1 pixels of 24 bits, which its 59 bytes cannot hold"},
        // 92 bytes: 16384 x 1024 pixels of 8 bits through a table of two colours.
        {"8 bits", OS_RT_BITMAP, bitmap_file(16384, 1024, 8, 2, 30),
         "declares 16384 x 1024 pixels of 8 bits, which its 92 bytes cannot hold"},
        {"cut short", OS_RT_BITMAP, cut, "declares 3 x 2 pixels of 24 bits, which its 73 bytes cannot hold"},
        {"core header", OS_RT_BITMAP, core, "declares 65535 x 65535 pixels of 1 bits"},
        {"run-length", OS_RT_BITMAP, bitmap_file(4096, 4096, 8, 2, 64, 1), "of run-length data cannot hold"},
        {"PNG", OS_RT_BITMAP, png(100000, 100000, 8, 6), "declares 100000 x 100000 pixels of 32 bits"},
        {"icon", OS_RT_ICON, icon(30000, 30000, 64), "declares 30000 x 30000 pixels of 32 bits"},
        {"icon of a PNG picture", OS_RT_ICON,
         [&] {
             std::string b = icon(0, 0, 0).substr(0, 22) + png(50000, 50000, 1, 0);
             put_le(b, 6 + 8, static_cast<std::uint32_t>(b.size() - 22), 4);
             return b;
         }(),
         "declares 50000 x 50000 pixels of 1 bits"},
        // Bytes that hold their picture, which is beyond the limit of
        // every picture: run-length codes that end the bitmap at once, and
        // a PNG picture's rows of 1 bit deflated into its bytes (1032 to 1).
        {"beyond the limit", OS_RT_BITMAP,
         [&] {
             std::string b = bitmap_file(8192, 8193, 8, 2, 2, 1);
             b[b.size() - 1] = 1;
             return b;
         }(),
         "declares 8192 x 8193 pixels of 8 bits, more than the 67108864 pixels a picture may have"},
        {"PNG beyond the limit", OS_RT_BITMAP, png(8193, 8192, 1, 0) + std::string(8200, '\0'),
         "declares 8193 x 8192 pixels of 1 bits, more than the 67108864 pixels a picture may have"},
        // A row a pixel wider than a picture's row may be, also where its
        // bytes hold it.
        {"wider than the limit", OS_RT_BITMAP, wide(MaxPictureWidth + 1),
         "declares 262145 x 1 pixels of 8 bits, rows wider than the 262144 pixels a picture's row may have"},
        {"PNG wider than the limit", OS_RT_BITMAP, png(262145, 1, 1, 0) + std::string(40, '\0'),
         "declares 262145 x 1 pixels of 1 bits, rows wider than the 262144 pixels a picture's row may have"},
        {"no such format", OS_RT_BITMAP, "P6\n99999 99999\n255\n", "is no BMP, PNG or ICO picture"},
        {"compression", OS_RT_BITMAP, bitmap_file(4, 4, 24, 0, 64, 4), "of a compression the loader does not read"},
    };
    ASSERT_EQ(cases[0].bytes.size(), 59u);
    ASSERT_EQ(cases[1].bytes.size(), 92u);
    static bool registered = false;
    if (!registered) {
        std::vector<std::string> bitmaps, icons;
        for (const Case& c : cases) (c.type == OS_RT_ICON ? icons : bitmaps).push_back(c.bytes);
        bitmaps.push_back(bitmap_file(2, 1, 24, 0, 8));
        put_le(bitmaps.back(), 54, 0x0000FF, 3);
        put_le(bitmaps.back(), 57, 0x00FF00, 3);
        bitmaps.push_back(wide(MaxPictureWidth));
        register_images(OS_RT_BITMAP, 9800, std::move(bitmaps));
        register_images(OS_RT_ICON, 9900, std::move(icons));
        registered = true;
    }
    int bitmap = 9800, icon_id = 9900;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = c.type == OS_RT_ICON ? icon_id++ : bitmap++;
        OsImage img;
        img.width = 5;
        os_set_last_error(OS_OK);
        EXPECT_FALSE(os_resource_image(c.type, id, img));
        EXPECT_EQ(img.width, 0);
        EXPECT_TRUE(img.pixels.empty());
        EXPECT_EQ(os_last_error(), OS_ERROR_INVALID_DATA);
        const std::string reason = os_error_reason(OS_ERROR_INVALID_DATA);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_NE(reason.find((c.type == OS_RT_ICON ? "icon resource " : "bitmap resource ") + std::to_string(id)),
                  std::string::npos)
            << reason;
    }
    OsImage img;
    ASSERT_TRUE(os_resource_image(OS_RT_BITMAP, bitmap, img));
    EXPECT_EQ(img.width, 2);
    EXPECT_EQ(img.height, 1);
    EXPECT_EQ(img.pixels, (std::vector<std::uint32_t>{0xFF0000FF, 0xFF00FF00}));
    // A row as wide as a picture's row may be loads.
    ASSERT_TRUE(os_resource_image(OS_RT_BITMAP, bitmap + 1, img));
    EXPECT_EQ(img.width, MaxPictureWidth);
    EXPECT_EQ(img.height, 1);
}

TEST(OsResource, MissingResourcesAreReportedMissing) {
    OsDialogTemplate d;
    d.caption = "stale";
    EXPECT_FALSE(os_resource_dialog(999, d));
    EXPECT_TRUE(d.caption.empty());
    EXPECT_FALSE(os_resource_dialog(902, d));   // a menu id is no dialog
    OsMenuTemplate m;
    EXPECT_FALSE(os_resource_menu(901, m));
    std::vector<OsAccelerator> t;
    EXPECT_FALSE(os_resource_accelerators(999, t));
    std::string s = "stale";
    EXPECT_FALSE(os_resource_string(40002, s));
    EXPECT_EQ(s, "");
    EXPECT_FALSE(os_resource_string(0, s));
    std::string_view b;
    EXPECT_FALSE(os_resource_data(OS_RT_RCDATA, 906, b));      // it is of type 300
    EXPECT_FALSE(os_resource_data("QDXMENUSTRING", 901, b));
    EXPECT_FALSE(os_resource_data("OTHER", 902, b));
    EXPECT_FALSE(os_resource_data(OS_RT_RCDATA, "", b));
    OsImage img;
    EXPECT_FALSE(os_resource_image(OS_RT_BITMAP, 908, img));
    EXPECT_FALSE(os_resource_image(OS_RT_ICON, "icon2", img));
    EXPECT_FALSE(os_resource_image(OS_RT_ICON, 907, img));
    EXPECT_EQ(img.width, 0);
}

// The compiler refuses faulty scripts with a message naming the line, and
// leaves no output behind.
TEST(ResourceCompiler, FaultyScriptsAreRefused) {
    TempDir dir(true);
    write_file("ok.png", read_file(std::string(QUINDA_TEST_DATA) + "/resources/tiny.png"));
    write_file("bad.png", "not an image at all, not at all, really not");
    // The command runs through the shell; the build folder's path may hold blanks.
    const std::string compiler = "'" + std::string(QUINDA_RC) + "'";
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"dialog 1\n position 0 0 10 10\n control \"BUTTON\" 1 \"OK\" 0 0 1 1 WS_NOSUCH\nend\n",
         "s.qrs:3: error: unknown name 'WS_NOSUCH'"},
        {"dialog 1\n caption \"x\"\nend\n", "s.qrs:1: error: dialog without 'position'"},
        {"dialog 1\n position 0 0 1 1\n control \"B\" 1 \"\" 0 0 1 1 0\n caption \"x\"\nend\n",
         "s.qrs:4: error: dialog settings come before the controls"},
        {"menu 2\n item \"a\" 1\n", "s.qrs:3: error: expected item, separator, popup or end"},
        {"menu 0\nend\n", "s.qrs:1: error: menu id 0 out of range 1..65535"},
        {"strings\n 5 \"a\"\n 5 \"b\"\nend\n",
         "s.qrs:3: error: resource 5 of type 6 already defined at s.qrs:2"},
        {"text 3 \"caf\xe4\xb8\xad\"\n", "s.qrs:1: error: character U+4E2D has no Windows-1252 form"},
        {"text 3 \"open\n", "s.qrs:1: error: string not closed on its line"},
        {"accelerators 4\n key \"a\" 1 control\nend\n",
         "s.qrs:2: error: shift, control and alt need virtkey"},
        {"data 5 1\nend\n", "s.qrs:1: error: resource type 5 out of range 256..65535"},
        {"data rcdata 1\n bytes 256\nend\n", "s.qrs:2: error: value 256 out of range -128..255"},
        {"bitmap 1 \"bad.png\"\n", "is not a BMP, PNG or ICO file"},
        {"bitmap 1 \"none.png\"\n", "s.qrs:1: error: cannot read image file"},
        {"icon \"a\" \"ok.png\"\nicon \"A\" \"ok.png\"\n", "resource \"A\" of type 3 already defined"},
        {"define X 1\ndefine X 2\n", "s.qrs:2: error: 'X' is already defined"},
        {"frobnicate 1\n", "s.qrs:1: error: unknown statement 'frobnicate'"},
        // A text's values end at the next statement, whose word is no name.
        {"define text 1\n", "s.qrs:1: error: 'text' is a statement word"},
        {"text 1 \"a\" Nothing\n", "s.qrs:1: error: unknown statement 'Nothing'"},
    };
    for (const Case& c : cases) {
        write_file("s.qrs", c.script);
        std::int32_t p = -1;
        ASSERT_EQ(os_process_start(compiler + " --bundle b --output out.cpp s.qrs 2> err.txt", p), OS_OK);
        int code = 0;
        ASSERT_EQ(os_process_wait(p, -1, code), OS_OK);
        os_process_close(p);
        EXPECT_EQ(code, 1) << c.script;
        EXPECT_NE(read_file("err.txt").find(c.message), std::string::npos)
            << c.script << "\n got: " << read_file("err.txt");
        OsFileInfo info;
        EXPECT_EQ(os_file_info("out.cpp", info), OS_ERROR_FILE_NOT_FOUND) << c.script;
    }
    // A good script passes and writes the bundle.
    write_file("s.qrs", "icon \"a\" \"ok.png\"\ntext 1 \"x\"\n");
    std::int32_t p = -1;
    int code = -1;
    ASSERT_EQ(os_process_start(compiler + " --bundle b --output out.cpp s.qrs", p), OS_OK);
    ASSERT_EQ(os_process_wait(p, -1, code), OS_OK);
    os_process_close(p);
    EXPECT_EQ(code, 0);
    EXPECT_NE(read_file("out.cpp").find("OsResourceRegistrar"), std::string::npos);
}
