#pragma once
// The number writer of the library's number-to-text routines and of the
// program's text records: one edit descriptor ("(I11)", "(I2.2)", "(F15.6)",
// "(E12.4)", "(1PE12.4)", "(G15.5E2)"), written right-justified into a field
// of w characters. A value that does not fit its field is written as w
// asterisks. Decimal digits are rounded to nearest, halves away from zero,
// from the exact binary value (docs/window.md, "Numbers in fixed fields").
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Statuses of a write, as the run time reports them; 0 is success.
constexpr int FormatWriteOk = 0;
constexpr int FormatWriteTypeMismatch = 61;   // descriptor does not suit the value
constexpr int FormatWriteSyntax = 62;         // not a format of one edit descriptor
constexpr int FormatWriteOverflow = 66;       // field longer than the text

// One edit descriptor. The number descriptors are Iw[.m], Fw.d, Ew.d[Ee] and
// Gw.d[Ee], F, E and G after an optional scale factor kP; the program's
// record formats keep their other items (Aw, nX, /) in it as well.
struct EditDescriptor {
    char kind = 0;   // 'I', 'F', 'E', 'G' (records: also 'A', 'X', '/')
    int w = 0;       // field width; 0: as wide as the number (I and F); X: the count
    int d = -1;      // F: digits after the point; E, G: significant digits; I: least digits m; -1 absent
    int e = -1;      // exponent digits; -1: the default exponent form
    int scale = 0;   // k of kP
};

// Largest number a descriptor holds (widths, digits, scale factors).
constexpr int MaxDescriptorNumber = 100000;

// Reads one number descriptor, [[sign]kP[,]]letter w[.d][Ee] with the letter
// I, F, E or G, from text at pos. Blanks do not count and letters count in
// either case. On success pos is just past it; what follows is the caller's.
// Checks the syntax only: whether d is present, w is 0 or k suits d is left
// to the format that holds the descriptor.
bool read_edit_descriptor(std::string_view text, std::size_t& pos, EditDescriptor& desc);

// The field of a value under a number descriptor: desc.w characters (w 0: as
// many as the number needs), or w asterisks when it does not fit. False,
// field unchanged, when the descriptor cannot be applied to the value: an
// integer under F or E, a real under I, no digits d for a real, a least
// digit count above w, a scale factor out of range for d.
bool edit_integer_field(std::int64_t value, const EditDescriptor& desc, std::string& field);
bool edit_real_field(double value, const EditDescriptor& desc, std::string& field);

// Whether a 10^k (a > 0, finite; false for any other a) lies exactly half
// way between two whole numbers with the even one below: the one case
// where correctly rounded digits (std::to_chars, printf), which take the
// even digit half way, fall one short of the writer's, which go away from
// zero. For a rounded to k places after the point, or to n significant
// digits with k = n - 1 - x (10^x <= a < 10^(x+1)).
bool even_digit_falls_short(double a, int k);

// Appends the field of v under Fw.d (no scale factor): the characters
// edit_real_field writes for it, w 0 as wide as the number, asterisks where
// it does not fit, for any w >= 0 and d >= 0; a w or d below 0 is taken as
// 0. Made without the general writer's steps for the fields files write
// value by value.
void append_fixed_field(std::string& out, double v, int w, int d);

// Write an integer (I, or G acting as I) or a real (F, E, G) at the start of
// the text, the rest of it blank. On failure the text is left unchanged and
// the status says why.
int yyfmtwriteint(std::int64_t value, std::string& text, std::string_view format);
int yyfmtwritereal(double value, std::string& text, std::string_view format);

// The texts the writer gives values that are not finite ("NaN", "Infinity"
// or "Inf" with its sign) read back, letter case ignored and blanks around
// them allowed: true with the value for one of them, false for any other text.
bool yyfmtreadspecial(std::string_view text, double& value);
