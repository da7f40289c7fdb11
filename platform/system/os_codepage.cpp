/*
 * Converts between the library's single-byte Windows-1252 text and Unicode or UTF-8, and builds
 * escaped forms of names for messages. kHigh holds the only part of the byte mapping that is not
 * identity, and it is read in both directions. os_next_utf8 is the one strict decoder that every
 * UTF-8 reader here loops over: it advances the caller's position and returns -1 for each
 * malformed byte. os_shown_name chains os_shown_name_utf8 into os_shown_in_text, and the escapes
 * the first writes are ASCII, which the second keeps unchanged.
 */
#include "platform/system/os_codepage.h"

#include <array>
#include <cstdio>
#include <utility>

namespace {

// Code points of the bytes 0x80..0x9F.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

}  // namespace

char32_t os_cp1252_to_unicode(unsigned char byte) {
    // Only this range needs the table, indexed by byte - 0x80; every other byte is its own code
    // point.
    if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
    return byte;
}

int os_unicode_to_cp1252(char32_t cp) {
    // These ranges are held as themselves; anything else is found by a linear search of the 32
    // table entries, whose index plus 0x80 is the byte.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == cp) return static_cast<int>(0x80 + i);
    return -1;
}

void os_append_utf8(std::string& out, char32_t cp) {
    // Code points that UTF-8 cannot carry are replaced rather than encoded, so the output is
    // always well-formed.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // Example: U+00E9 gives 0xC0 | (0xE9 >> 6) = 0xC3, then 0x80 | 0x29 = 0xA9.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Precondition: pos < s.size(), since the lead byte is read unchecked; each caller loops only
// while that holds.
long os_next_utf8(std::string_view s, std::size_t& pos) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = at(pos);
    int extra;
    char32_t cp;
    char32_t min;
    if (b < 0x80) {
        ++pos;
        return b;
    } else if (b >= 0xC2 && b <= 0xDF) {
        extra = 1, cp = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2, cp = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3, cp = b & 0x07, min = 0x10000;
    } else {
        ++pos;
        return -1;
    }
    // The last continuation byte sits at pos + extra, so it must be less than the size.
    if (pos + static_cast<std::size_t>(extra) >= s.size()) {  // cut short
        ++pos;
        return -1;
    }
    for (int i = 1; i <= extra; ++i) {
        const unsigned char c = at(pos + static_cast<std::size_t>(i));
        if ((c & 0xC0) != 0x80) {
            ++pos;
            return -1;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are malformed.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return -1;
    }
    // Only a fully valid sequence consumes all of its bytes; every failure above moves on by one,
    // so decoding resumes at the next byte.
    pos += static_cast<std::size_t>(extra) + 1;
    return static_cast<long>(cp);
}

std::string os_cp1252_to_utf8(std::string_view text) {
    std::string out;
    // Each byte from 0x80 up takes two or three UTF-8 bytes, so doubling is only a sizing hint.
    out.reserve(text.size() * 2);
    for (char c : text) os_append_utf8(out, os_cp1252_to_unicode(static_cast<unsigned char>(c)));
    return out;
}

std::string os_utf8_to_cp1252(std::string_view text, char replacement) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const long cp = os_next_utf8(text, pos);
        const int byte = cp < 0 ? -1 : os_unicode_to_cp1252(static_cast<char32_t>(cp));
        // Each malformed byte yields its own replacement, because os_next_utf8 skips only one byte
        // on failure.
        out.push_back(byte < 0 ? replacement : static_cast<char>(byte));
    }
    return out;
}

char32_t os_first_unheld(std::string_view utf8) {
    for (std::size_t at = 0; at < utf8.size();) {
        const long c = os_next_utf8(utf8, at);
        // A malformed byte stops the scan at once; the result is 0 only after the whole text
        // decoded and converted, including for empty text.
        if (c < 0) return 0xFFFD;
        if (os_unicode_to_cp1252(static_cast<char32_t>(c)) < 0) return static_cast<char32_t>(c);
    }
    return 0;
}

std::string os_code_point_text(char32_t cp) {
    char code[24];
    // Four hex digits at least, uppercase; a code point above U+FFFF prints with five or six.
    std::snprintf(code, sizeof code, "U+%04lX", static_cast<unsigned long>(cp));
    return code;
}

std::string os_name_from_utf8(std::string_view utf8, std::string& name) {
    // Cleared first and filled only at the end, so name stays empty on every failing return; an
    // empty result string means success.
    name.clear();
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const long c = os_next_utf8(utf8, at);
        if (c < 0) return "it is not UTF-8 text";
        // The system would take the name only up to it.
        if (c == 0) return "it holds a NUL character, which no file name can hold";
        const int b = os_unicode_to_cp1252(static_cast<char32_t>(c));
        if (b < 0)
            return "it holds " + os_code_point_text(static_cast<char32_t>(c)) +
                   ", a character the program's file names cannot hold";
        out.push_back(static_cast<char>(b));
    }
    name = std::move(out);
    return {};
}

namespace {
// The escape of a character the text it goes into does not hold as itself.
void append_escape(std::string& out, char32_t cp) {
    char code[16];
    // Lowercase hex, four digits up to U+FFFF and eight beyond, matching os_shown_in_text's
    // header.
    std::snprintf(code, sizeof code, cp > 0xFFFF ? "\\U%08lx" : "\\u%04lx", static_cast<unsigned long>(cp));
    out += code;
}

void append_byte_escape(std::string& out, unsigned char byte) {
    char code[8];
    std::snprintf(code, sizeof code, "\\x%02x", byte);
    out += code;
}
}  // namespace

std::string os_shown_name_utf8(std::string_view os_name) {
    std::string out;
    out.reserve(os_name.size());
    for (std::size_t pos = 0; pos < os_name.size();) {
        const std::size_t at = pos;
        const long cp = os_next_utf8(os_name, pos);
        if (cp < 0) {
            // After a failure pos has moved one byte past at, so exactly that byte is escaped and
            // the next one is decoded afresh.
            append_byte_escape(out, static_cast<unsigned char>(os_name[at]));
        } else if (cp == '\\') {
            out += "\\\\";
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp == '\n') {
            out += "\\n";
        } else if (cp == '\r') {
            out += "\\r";
        } else if (cp < 0x20 || cp == 0x7F) {
            char code[8];
            // Three octal digits, so ESC (0x1B) becomes \033.
            std::snprintf(code, sizeof code, "\\%03lo", static_cast<unsigned long>(cp));
            out += code;
        } else if (cp >= 0x80 && cp < 0xA0) {
            append_escape(out, static_cast<char32_t>(cp));
        } else {
            // Copies the character's original bytes, pos - at of them, rather than re-encoding it.
            out.append(os_name.substr(at, pos - at));
        }
    }
    return out;
}

std::string os_shown_in_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t at = pos;
        const long cp = os_next_utf8(text, pos);
        const int byte = cp < 0 ? -1 : os_unicode_to_cp1252(static_cast<char32_t>(cp));
        // A byte of -1 with cp >= 0 is a valid character outside 1252; cp < 0 is a malformed byte.
        if (byte >= 0) {
            out.push_back(static_cast<char>(byte));
        } else if (cp >= 0) {
            append_escape(out, static_cast<char32_t>(cp));
        } else {
            append_byte_escape(out, static_cast<unsigned char>(text[at]));
        }
    }
    return out;
}

std::string os_shown_name(std::string_view os_name) { return os_shown_in_text(os_shown_name_utf8(os_name)); }

// Library text is widened to UTF-8 first, so both kinds of name share one escaping path.
std::string os_shown_text_name(std::string_view name) { return os_shown_name(os_cp1252_to_utf8(name)); }
