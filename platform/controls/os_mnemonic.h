#pragma once
// The "&" of a caption, one rule for menus, dialogs, static fields and
// buttons: "&&" shows one "&"; "&" and a character shows the character
// underlined and makes it the mnemonic (the first such; a later "&" before a
// character is left out and marks nothing); a lone "&" at the end shows
// nothing. The mnemonic is compared without case, in the library's code page
// (Windows-1252).
#include <cstddef>
#include <string>
#include <string_view>

struct OsMnemonicText {
    std::string shown;                            // the caption as shown, without its marks
    std::size_t underline = std::string::npos;    // index in shown of the mnemonic, npos for none
    unsigned char mnemonic = 0;                   // the mnemonic, upper case; 0 for none
};

// What a caption shows and its mnemonic.
OsMnemonicText os_mnemonic_text(std::string_view caption);

// The upper case of a Windows-1252 character (the character when it has none):
// a typed key and a mnemonic are compared by it.
unsigned char os_mnemonic_upper(unsigned char c);

// The caption in the toolkit's own mnemonic form, for drawing the underline
// with it: every "&" shown doubled, one "&" before the mnemonic. The toolkit
// reads it as the rule above reads the caption.
std::string os_mnemonic_toolkit_form(std::string_view caption);
