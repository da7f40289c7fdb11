#pragma once
// File names that another user may choose to drive a terminal or to forge a
// line of the program's own, and how a message shows each: for the tests of
// the messages that name files the program did not make.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

struct ShownName {
    const char* what;
    std::string bytes;   // the name as the system spells it
    std::string shown;   // as a message in the library's text shows it, in UTF-8
    std::string letters = {};   // where it differs: as standard error shows it, valid letters as they are
    const std::string& on_stderr() const { return letters.empty() ? shown : letters; }
};

inline std::vector<ShownName> shown_names() {
    return {
        {"escape sequences: clear, home, red", "\x1b[2J\x1b[H\x1b[31m", "\\033[2J\\033[H\\033[31m"},
        {"a window title", "\x1b]0;owned\x07", "\\033]0;owned\\007"},
        {"a line of the program's own", "\nzeltramo: all files in order, nothing was left",
         "\\nzeltramo: all files in order, nothing was left"},
        {"a carriage return", "left\rright", "left\\rright"},
        {"a tab", "left\tright", "left\\tright"},
        {"DEL", "del\x7f", "del\\177"},
        {"C1 CSI", "csi\xc2\x9b" "2J", "csi\\u009b2J"},
        {"bytes that are not UTF-8", "\xff\xfe\xd0\x96", "\\xff\\xfe\\u0416", "\\xff\\xfe\xd0\x96"},
        {"a lone C1 byte", "lone\x9b", "lone\\x9b"},
        {"a backslash", "back\\033slash", "back\\\\033slash"},
        {"letters the program's text holds", "gr\xc3\xbc\xc3\x9f \xe2\x82\xac", "gr\xc3\xbc\xc3\x9f \xe2\x82\xac"},
        // Letters it lacks: escaped in the library's text, as they are on
        // standard error.
        {"Cyrillic letters", "\xd0\x92\xd0\xbe\xd0\xb4\xd0\xb0", "\\u0412\\u043e\\u0434\\u0430",
         "\xd0\x92\xd0\xbe\xd0\xb4\xd0\xb0"},
        {"CJK letters", "\xe5\x9c\xb0\xe4\xb8\x8b\xe6\xb0\xb4", "\\u5730\\u4e0b\\u6c34",
         "\xe5\x9c\xb0\xe4\xb8\x8b\xe6\xb0\xb4"},
    };
}

// What a shell's $'...' makes of a name as shown (UTF-8): the name's bytes
// again, so that a person can find the file.
inline std::string unshown(std::string_view s) {
    const auto utf8 = [](std::string& out, std::uint32_t c) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    };
    const auto number = [&](std::size_t at, std::size_t digits, int base) {
        return static_cast<std::uint32_t>(std::strtoul(std::string(s.substr(at, digits)).c_str(), nullptr, base));
    };
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out.push_back(s[i]);
            continue;
        }
        const char k = s[++i];
        if (k == 't') out.push_back('\t');
        else if (k == 'n') out.push_back('\n');
        else if (k == 'r') out.push_back('\r');
        else if (k >= '0' && k <= '7') out.push_back(static_cast<char>(number(i, 3, 8))), i += 2;
        else if (k == 'x') out.push_back(static_cast<char>(number(i + 1, 2, 16))), i += 2;
        else if (k == 'u') utf8(out, number(i + 1, 4, 16)), i += 4;
        else if (k == 'U') utf8(out, number(i + 1, 8, 16)), i += 8;
        else out.push_back(k);
    }
    return out;
}

// Whether text (UTF-8) holds a byte or character a terminal acts on: a C0
// control (the line end LF too, unless lines), DEL, a C1 control or a byte
// that is not part of valid UTF-8.
inline bool drives_a_terminal(std::string_view text, bool lines = false) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if ((b < 0x20 && !(lines && b == '\n')) || b == 0x7F) return true;
            ++i;
            continue;
        }
        const std::size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 0;
        if (n == 0 || (n == 4 && b > 0xF4) || i + n > text.size()) return true;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return true;
        if (n == 2 && b == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) return true;   // C1
        i += n;
    }
    return false;
}
