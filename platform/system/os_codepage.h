#pragma once
// Single-byte text of the library (Windows-1252) and its conversion to
// Unicode and UTF-8, with a table of our own. Bytes below 0x80 and from 0xA0
// are their own code points; 0x80..0x9F carry the typographic characters
// (0x80 is the euro sign), except 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which
// have no character of their own and map to themselves, so every byte has a
// code point and survives a round trip.
#include <string>
#include <string_view>

// The code point of a 1252 byte.
char32_t os_cp1252_to_unicode(unsigned char byte);

// The 1252 byte of a code point, or -1 when 1252 has no such character.
int os_unicode_to_cp1252(char32_t code_point);

// 1252 text to UTF-8.
std::string os_cp1252_to_utf8(std::string_view text);

// UTF-8 text to 1252. A character 1252 does not have, and every byte of a
// malformed UTF-8 sequence, becomes the replacement byte.
std::string os_utf8_to_cp1252(std::string_view text, char replacement = '?');

// The first character of UTF-8 text that 1252 lacks (U+FFFD for bytes that
// are not UTF-8); 0 when 1252 holds the text whole.
char32_t os_first_unheld(std::string_view utf8);

// A code point as a message names it: "U+03A9".
std::string os_code_point_text(char32_t code_point);

// A name in the system's characters (UTF-8) as the library's text, taken
// only when every character of it is one 1252 holds: the result is empty
// then, with the name in name; else it says why not (it holds a character
// the text lacks, named by os_code_point_text, a NUL, or bytes that are not
// UTF-8), with name empty. The one rule for every name that comes from the
// system (the command line, a text file, a file or folder dialog): a
// character put as another one would name another file.
std::string os_name_from_utf8(std::string_view utf8, std::string& name);

// Appends the UTF-8 form of a code point (U+0000..U+10FFFF; others are
// written as U+FFFD).
void os_append_utf8(std::string& out, char32_t code_point);

// Decodes one UTF-8 character at text[pos], advancing pos. Returns the code
// point, or -1 for a malformed sequence (pos then advances by one byte).
long os_next_utf8(std::string_view text, std::size_t& pos);

// A file name as a message shows it to a person: on one line, with nothing
// a terminal would act on, and spelt so that it can be found again. From
// the name as the system spells it (UTF-8 bytes, as a folder lists it), in
// the system's characters (UTF-8), for standard error: a valid letter stays
// as it is; a backslash is doubled; TAB, LF and CR are written \t, \n and
// \r, the other control characters (C0, DEL) as \ooo in octal (ESC as
// \033), C1 control characters as \uXXXX, and a byte that is not part of
// valid UTF-8 as \xHH: the escapes of a shell's $'...' quotes.
std::string os_shown_name_utf8(std::string_view os_name);
// Text in the system's characters whose names are shown so, in the
// library's text, for its own surfaces (message boxes, the status bar): a
// character 1252 holds as its byte, every other as \uXXXX (\UXXXXXXXX
// beyond U+FFFF), a byte that is not part of valid UTF-8 as \xHH. Text made
// from the library's text comes back as it was.
std::string os_shown_in_text(std::string_view text);
// A file name as a message in the library's text shows it:
// os_shown_in_text of os_shown_name_utf8.
std::string os_shown_name(std::string_view os_name);
// The same for a name in the library's text.
std::string os_shown_text_name(std::string_view name);
