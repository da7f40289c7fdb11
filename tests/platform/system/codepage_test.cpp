// Windows-1252 table: every byte has a code point and comes back.
#include <gtest/gtest.h>

#include <string>

#include "platform/system/os_codepage.h"
#include "tests/support/shown_names.h"

TEST(Codepage1252, EveryByteRoundTripsThroughUnicodeAndUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        const char32_t cp = os_cp1252_to_unicode(static_cast<unsigned char>(b));
        EXPECT_EQ(os_unicode_to_cp1252(cp), b) << "byte " << b;
        all.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(os_utf8_to_cp1252(os_cp1252_to_utf8(all)), all);
}

TEST(Codepage1252, TableEntries) {
    struct Case {
        unsigned char byte;
        char32_t cp;
    };
    const Case cases[] = {
        {0x41, U'A'},     {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x8D, 0x008D},
        {0x8F, 0x008F},   {0x90, 0x0090}, {0x92, 0x2019}, {0x99, 0x2122}, {0x9D, 0x009D},
        {0x9F, 0x0178},   {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF}, {0x00, 0x0000},
    };
    for (const Case& c : cases) EXPECT_EQ(os_cp1252_to_unicode(c.byte), c.cp) << int(c.byte);
    EXPECT_EQ(os_cp1252_to_utf8("\x80"), "\xE2\x82\xAC");
    EXPECT_EQ(os_cp1252_to_utf8("caf\xE9"), "caf\xC3\xA9");
}

TEST(Codepage1252, CharactersOutsideTheTableAndMalformedUtf8BecomeTheReplacement) {
    EXPECT_EQ(os_unicode_to_cp1252(0x0085), -1);   // a C1 control that 1252 uses for "…"
    EXPECT_EQ(os_unicode_to_cp1252(0x4E2D), -1);
    EXPECT_EQ(os_utf8_to_cp1252("a\xE4\xB8\xAD" "b"), "a?b");        // U+4E2D
    EXPECT_EQ(os_utf8_to_cp1252("a\xC3" "b"), "a?b");                // cut sequence
    EXPECT_EQ(os_utf8_to_cp1252("\xC0\xAF"), "??");                  // overlong "/"
    EXPECT_EQ(os_utf8_to_cp1252("\xED\xA0\x80"), "???");             // surrogate
    EXPECT_EQ(os_utf8_to_cp1252("x\xE2\x82"), "x??");                // cut at the end
    EXPECT_EQ(os_utf8_to_cp1252("\xE2\x82\xAC", '#'), "\x80");
    EXPECT_EQ(os_utf8_to_cp1252("\xF0\x9F\x98\x80", '#'), "#");      // outside the BMP
}

// A name the user gives is taken only when 1252 holds it whole, never with
// a replacement in it: at the table's edges (the euro sign, the bytes that
// map to themselves, the last letter) it is taken as those bytes; one
// character past them (a C1 control 1252 uses for another, a Greek letter,
// one beyond the BMP) refuses it, named; so do a NUL and bytes that are not
// UTF-8.
TEST(Codepage1252, ANameIsTakenOnlyWhen1252HoldsItWhole) {
    struct Case {
        const char* utf8;
        const char* name;   // taken as
        const char* why;    // or refused, the reason holding this
        char32_t first;     // os_first_unheld
    };
    const Case cases[] = {
        {"gr\xC3\xBC\xC3\x9F" "e2.asc", "gr\xFC\xDF" "e2.asc", "", 0},
        {"\xE2\x82\xAC\xC2\x81\xC5\xB8\xC3\xBF", "\x80\x81\x9F\xFF", "", 0},
        {"", "", "", 0},
        {"\xCE\xA9mega.asc", "", "it holds U+03A9, a character the program's file names cannot hold", 0x03A9},
        {"a\xC2\x85", "", "it holds U+0085,", 0x0085},
        {"\xF0\x9F\x98\x80.asc", "", "it holds U+1F600,", 0x1F600},
        {"a\xC3", "", "it is not UTF-8 text", 0xFFFD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        std::string name = "before";
        const std::string why = os_name_from_utf8(c.utf8, name);
        if (*c.why == 0) {
            EXPECT_EQ(why, "");
            EXPECT_EQ(name, c.name);
        } else {
            EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
            EXPECT_EQ(name, "");
        }
        EXPECT_EQ(os_first_unheld(c.utf8), c.first);
    }
    std::string name;
    EXPECT_EQ(os_name_from_utf8(std::string("a\0b", 3), name), "it holds a NUL character, which no file name can hold");
    EXPECT_EQ(os_code_point_text(0x3A9), "U+03A9");
}

// A name shown in a message: on one line, nothing a terminal acts on, and
// what a shell's $'...' makes of it is the name again; letters the
// program's text holds stay as they are, and on standard error every valid
// letter does, which the library's text shows as its escape.
TEST(ShownNames, OnOneLineWithoutControlsAndFindable) {
    for (const ShownName& n : shown_names()) {
        SCOPED_TRACE(n.what);
        const std::string shown = os_cp1252_to_utf8(os_shown_name(n.bytes));
        EXPECT_EQ(shown, n.shown);
        EXPECT_FALSE(drives_a_terminal(shown));
        EXPECT_EQ(unshown(shown), n.bytes);
        const std::string on_stderr = os_shown_name_utf8(n.bytes);
        EXPECT_EQ(on_stderr, n.on_stderr());
        EXPECT_FALSE(drives_a_terminal(on_stderr));
        EXPECT_EQ(unshown(on_stderr), n.bytes);
        EXPECT_EQ(os_shown_in_text(on_stderr), os_shown_name(n.bytes));
        // A name in the program's own text is shown as its system spelling is.
        const std::string text = os_utf8_to_cp1252(n.bytes);
        if (os_cp1252_to_utf8(text) == n.bytes) {
            EXPECT_EQ(os_shown_text_name(text), os_shown_name(n.bytes));
        }
    }
    // Every control character, and every byte alone.
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        for (const std::string& shown : {os_cp1252_to_utf8(os_shown_name(one)), os_shown_name_utf8(one)}) {
            EXPECT_FALSE(drives_a_terminal(shown)) << b;
            EXPECT_EQ(unshown(shown), one) << b;
        }
    }
    for (char32_t c = 0x80; c < 0xA0; ++c) {
        std::string one;
        os_append_utf8(one, c);
        for (const std::string& shown : {os_cp1252_to_utf8(os_shown_name(one)), os_shown_name_utf8(one)}) {
            EXPECT_EQ(unshown(shown), one) << static_cast<int>(c);
            EXPECT_FALSE(drives_a_terminal(shown)) << static_cast<int>(c);
        }
    }
    std::string beyond;
    os_append_utf8(beyond, 0x1F600);
    EXPECT_EQ(os_shown_name(beyond), "\\U0001f600");
    EXPECT_EQ(os_shown_name_utf8(beyond), beyond);
    // The library's text of any of its own text is that text again.
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(os_shown_in_text(os_cp1252_to_utf8(all)), all);
}
