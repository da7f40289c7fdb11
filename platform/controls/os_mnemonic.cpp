#include "platform/controls/os_mnemonic.h"

OsMnemonicText os_mnemonic_text(std::string_view caption) {
    OsMnemonicText out;
    out.shown.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            out.shown += caption[i];
            continue;
        }
        if (++i == caption.size()) break;  // a lone "&" at the end
        if (caption[i] != '&' && out.underline == std::string::npos) {
            out.underline = out.shown.size();
            out.mnemonic = os_mnemonic_upper(static_cast<unsigned char>(caption[i]));
        }
        out.shown += caption[i];
    }
    return out;
}

unsigned char os_mnemonic_upper(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
    // Windows-1252: the Latin-1 letters a grave to thorn but the division
    // sign, and s caron, oe, z caron and y diaeresis, which lie apart.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
    }
}

std::string os_mnemonic_toolkit_form(std::string_view caption) {
    const OsMnemonicText t = os_mnemonic_text(caption);
    std::string out;
    out.reserve(t.shown.size() + 2);
    for (std::size_t i = 0; i < t.shown.size(); ++i) {
        if (i == t.underline) out += '&';
        if (t.shown[i] == '&') out += '&';
        out += t.shown[i];
    }
    return out;
}
