// The edge sweep's rows of the window layer (lib/window), third part: text
// and number conversion, strings, files, directories, processes, byte
// files and text units. The sweep runs in a folder of its own, in which
// "sweep.dat" (64 bytes "a", open for reading and writing as sweep_file())
// is put back before each call that reads or writes it.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/graphics/fill.h"
#include "lib/window/bytefile.h"
#include "lib/window/convert.h"
#include "lib/window/errors.h"
#include "lib/window/fmtwrite.h"
#include "lib/window/osservices.h"
#include "lib/window/quinda_state.h"
#include "lib/window/strings.h"
#include "lib/window/wininfo.h"
#include "platform/system/os_error.h"
#include "platform/system/os_registry.h"
#include "tests/support/quinda_test.h"
#include "tests/sweep/sweep.h"

namespace sweep {
namespace {

// Builds the sweep's rows for the window layer's number and text conversions, string routines,
// file and folder services, process and system queries, registry, byte files and text units. Each
// row pairs a routine with a builder of its nominal arguments and a list of expectations: some for
// the nominal call, some for the edges put into one argument, and some for every call. The helpers
// above the table are small oracles and reusable checks that the rows combine. These include
// trimmed lengths, first positions, justification, the first word, asterisk fields, field texts
// and the byte transfer check. Ground is the 64 'a' bytes that rewound() writes back into
// sweep.dat, so a refused transfer can be recognised by the file still equalling Ground. Many rows
// build their own files, folders, units or variables before a call and remove them afterwards, so
// that each row starts from the state the next row expects.
const std::string Ground(64, 'a');

// The sweep's file as it was made, its position at the start.
Int rewound() {
    // Writing Ground again undoes whatever an earlier write row left, so each transfer starts from
    // exactly 64 bytes of 'a' and the expected counts in moves hold.
    write_file("sweep.dat", Ground);
    Int at = 0;
    // The position is passed by reference and comes back as where the file now stands, as the
    // IFileSeek row checks. Asking for 0 with method 0 puts reads and writes at the first byte.
    IFileSeek(sweep_file(), at, 0);
    // Returning the handle lets a row's builder use rewound() directly as its first argument, so
    // the rewind happens each time the arguments are built, just before the call.
    return sweep_file();
}

// The text of argument k as a buffer's length: a span's size or a text's.
long long room(const Call& c, int k) {
    // at() throws for an index past the arguments rather than reading outside them. A text
    // argument gives its length, for example 64 for the 64-blank buffer of yyreadc. Any other kind
    // of argument gives whatever int_in reads from it.
    const Value& v = c.in.at(static_cast<std::size_t>(k));
    if (const auto* s = std::get_if<std::string>(&v)) return static_cast<long long>(s->size());
    return c.int_in(k);
}

// A transfer of COUNT bytes (argument 2) between the sweep's file (argument
// 0) and a buffer (argument 1); done (argument 3) and the file after it.
// A count beyond the buffer is refused, never read or written outside it.
Check moves(bool reading, int err) {
    // err is the error code expected when the transfer is refused. The byte file rows pass 2 for
    // both directions.
    return check([reading, err](const Call& c) {
        // Only the handle the sweep opened counts as a file. An edge handle such as -1 or another
        // number must be refused even if it happens to name some open file.
        const bool file = c.int_in(0) == sweep_file();
        const long long count = c.int_in(2);
        // A count fits only from 0 to the buffer's room. With the 64-byte buffer, 16 and 64 fit,
        // while -1 and 65 are refused.
        const bool fits = count >= 0 && count <= room(c, 1);
        const long long done = c.int_out(3);
        // A refused transfer reports -1 bytes done and the given error, and sweep.dat must still
        // equal Ground. For writes this shows that not one byte reached the file.
        if (!file || !fits) {
            EXPECT_EQ(done, -1);
            EXPECT_EQ(c.error, err);
            EXPECT_EQ(read_file("sweep.dat"), Ground) << "the file changed";
            return;
        }
        EXPECT_EQ(c.error, 0);
        // Reads start at position 0 of a 64-byte file, so they stop at its end: a count of 16
        // gives 16, and a count of 100 into a large enough buffer gives 64. A write always reports
        // the full count.
        EXPECT_EQ(done, reading ? std::min(count, 64LL) : count);
        // A write from position 0 overwrites the first bytes and only lengthens the file past 64.
        // A count of 16 leaves 64 bytes, and a count of 100 leaves 100.
        if (!reading) {
            const std::string now = read_file("sweep.dat");
            EXPECT_EQ(now.size(), std::max<std::size_t>(64, static_cast<std::size_t>(count)));
        }
    });
}

// The oracle of the string routines: texts as the library's fixed-length
// texts, positions from 1, only the blank trimmed.
long long trimmed_length(const std::string& t) {
    // Only the blank ' ' is trimmed, so a trailing NUL still counts. For " ab  " the last
    // non-blank is at index 2, giving 3. An empty or all-blank text gives 0.
    const auto p = t.find_last_not_of(' ');
    return p == std::string::npos ? 0 : static_cast<long long>(p) + 1;
}
// Unlike trimmed_length, this skips NULs as well as blanks and counts from 1. " ab " gives 2, and
// a text of only blanks and NULs gives 0.
long long first_significant(const std::string& t) {
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] != ' ' && t[i] != '\0') return static_cast<long long>(i) + 1;
    return 0;
}
// Moves the significant part, from the first non-blank-non-NUL to the last non-blank, within the
// text's own length. For " ab  " with "R": L=5, n=3, f=2, w=2, so start is 5-2+1=4, giving "
// ab". Without L or R the start is (5-2)/2+1=2, giving " ab  ". With L the start is 1, giving "ab
// ".
std::string justified(std::string t, const std::string& option) {
    const long long n = trimmed_length(t), f = first_significant(t), L = static_cast<long long>(t.size());
    // A blank text (n is 0) or one of blanks and NULs only (f is 0) has nothing to move and comes
    // back unchanged.
    if (n == 0 || f == 0) return t;
    const long long w = n - f + 1;
    // A part that already spans the whole text cannot move, so the text is returned as it is.
    if (w == L) return t;
    // Options are read case-blind and may hold other characters. Because left is tested first, an
    // option holding both L and R justifies left.
    bool left = false, right = false;
    for (char ch : option) {
        left = left || ch == 'L' || ch == 'l';
        right = right || ch == 'R' || ch == 'r';
    }
    // Inner blanks between the first and last significant characters stay inside the part and move
    // with it.
    const std::string part = t.substr(static_cast<std::size_t>(f - 1), static_cast<std::size_t>(w));
    const long long start = left ? 1 : right ? L - w + 1 : (L - w) / 2 + 1;
    // Everything outside the moved part becomes blank, including any NULs the text had before the
    // part.
    std::string out(static_cast<std::size_t>(L), ' ');
    out.replace(static_cast<std::size_t>(start - 1), part.size(), part);
    return out;
}
// Only the ASCII letters a to z change, by the fixed distance of 32. Bytes above 127 and all other
// characters pass through, as does the mirror case in lower().
std::string upper(std::string t) {
    for (char& ch : t)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
    return t;
}
std::string lower(std::string t) {
    for (char& ch : t)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
    return t;
}
// The first word: first and last position (0, 0 for a blank text).
std::pair<long long, long long> first_word(const std::string& t) {
    // Only ' ' separates words, so a NUL belongs to the word. " ab " gives (2, 3), "ab" gives (1,
    // 2) because the word runs to the text's end, and a blank or empty text gives (0, 0).
    const auto f = t.find_first_not_of(' ');
    if (f == std::string::npos) return {0, 0};
    const auto e = t.find(' ', f);
    return {static_cast<long long>(f) + 1, e == std::string::npos ? static_cast<long long>(t.size()) : static_cast<long long>(e)};
}
// What the text to number conversions report for a text that is no number:
// 10 for a blank one, 12 for a word of other characters.
int not_a_number(const std::string& t) { return first_word(t).first == 0 ? 10 : 12; }

// Error 18 and ten asterisks, cut to the text's length.
Check asterisks(int text_arg) {
    // The expected text is ten asterisks, then blanks, cut to the text's length. A text of 9 gives
    // nine asterisks, a text of 12 gives ten asterisks and two blanks, and an empty text stays
    // empty.
    return check([text_arg](const Call& c) {
        const std::size_t L = c.text_in(text_arg).size();
        EXPECT_EQ(c.error, 18);
        EXPECT_EQ(c.text_out(text_arg), (std::string(10, '*') + std::string(L, ' ')).substr(0, L));
    });
}
// The number written at the start of the text, right-justified in w
// characters, the rest blank.
Check written(int text_arg, std::size_t w, const std::string& field) {
    // min(w, size) keeps the count of leading blanks from wrapping when the field is longer than
    // w. For w=9 and "42", the field is seven blanks and "42", then it is padded or cut to the
    // text's length L.
    return check([=](const Call& c) {
        const std::size_t L = c.text_in(text_arg).size();
        const std::string want = (std::string(w - std::min(w, field.size()), ' ') + field + std::string(L, ' ')).substr(0, L);
        EXPECT_EQ(c.text_out(text_arg), want);
    });
}
// The number written when the text has room for its field of w
// characters, else asterisks and error 18.
Check fits_or_asterisks(int text_arg, std::size_t w, const std::string& field) {
    return check([=](const Call& c) {
        // A text shorter than the field cannot hold it. For w=9, a text of 8 expects eight
        // asterisks and error 18, while one of 9 or more expects the right-justified number.
        if (c.text_in(text_arg).size() < w) {
            asterisks(text_arg).fn(c);
        } else {
            written(text_arg, w, field).fn(c);
        }
    });
}
// A text to number conversion (text argument 0, value argument 1) reporting
// under NAME: the nominal text gives NOMINAL; a blank text is error 10, a
// word of other characters 12, each with the value 0.
Expect reads_number(Value nominal, const char* name) {
    // The name is a separate parameter because a routine may report under another routine's name,
    // as the istringtodouble row does with "IStringToReal". Edges of the value argument must not
    // change the nominal result, since the value is only written.
    return {at_nominal(all({ok(), out_is(1, nominal)})),
            on(0, check([](const Call& c) {
                EXPECT_EQ(c.error, not_a_number(c.text_in(0)));
                // Either kind of zero is accepted, because the integer routine hands back a long
                // long value and the real ones a double.
                EXPECT_TRUE(c.out.at(1) == Value(0LL) || c.out.at(1) == Value(0.0)) << "the value 0";
            })),
            on(0, reported_as(name)), on(1, all({ok(), out_is(1, nominal)}))};
}
// A field text: significant characters first, a NUL after them when there
// is room, blanks after.
std::string field_text(const std::string& s, std::size_t L) {
    // "1.50" in 11 gives "1.50", a NUL, then six blanks. A text at least as long as L gets no NUL
    // and is cut, so "42" in 2 stays "42".
    std::string t = s;
    if (t.size() < L) t += '\0';
    t += std::string(L, ' ');
    return t.substr(0, L);
}
// A real written into its own text (argument 0) by the format (argument
// 1), "(F9.2)" of "1.5" nominally: silent, the text keeps its length, and an
// edge text with room for the field reads as 0.
Expect writes_real_field() {
    // The nominal text "1.5        " is 11 long, so the expected result is "1.50" followed by the
    // NUL and six blanks.
    return {at_nominal(check([](const Call& c) { EXPECT_EQ(c.text_out(0), field_text("1.50", 11)); })),
            on({0, 1}, check([](const Call& c) {
                // For edges in either argument, the write must stay silent and keep the caller's
                // length, whatever the text or format was.
                EXPECT_TRUE(c.reports.empty());
                EXPECT_EQ(c.error, 0);
                EXPECT_EQ(c.text_out(0).size(), c.text_in(0).size());
            })),
            on(0, when([](const Call& c) { return c.text_in(0).size() >= 9; },
                       check([](const Call& c) { EXPECT_EQ(c.text_out(0), field_text("0.00", c.text_in(0).size())); })))};
}

// No error and no report. The conversion rows pair this with out_is, so a text that does not
// convert quietly yields 0 instead of failing.
Check silent() {
    return check([](const Call& c) {
        EXPECT_EQ(c.error, 0);
        EXPECT_TRUE(c.reports.empty());
    });
}

}  // namespace

// Returns the rows in the order they are swept. Each row's builder runs again for every call, so
// its setup is repeated: yydird first makes "gone", and yydirm first removes "made". Rows whose
// expectations call other routines, such as yydelf or yyunitclose, depend on those routines
// working. not_swept entries name routines left out of the sweep, together with the reason.
std::vector<Row> window_service_rows() {
    return {
        // ---- number and text conversion -------------------------------------------------------
        row("IStringToInteger", NoNeed, &IStringToInteger, [] { return args(sv("42"), Int()); },
            reads_number(42LL, "IStringToInteger")),
        row("IStringToReal", NoNeed, &IStringToReal, [] { return args(sv("1.5"), 0.0f); },
            reads_number(1.5, "IStringToReal")),
        row("istringtodouble", NoNeed, &istringtodouble, [] { return args(sv("1.5"), 0.0); },
            reads_number(1.5, "IStringToReal")),
        row("IntegerToString", NoNeed, &IntegerToString, [] { return args(Int(42), std::string(9, ' '), sv("(I9)")); },
            {at_nominal(all({ok(), written(1, 9, "42")})),
             on(0, check([](const Call& c) {
                 // An edge value is written in decimal. A form longer than the 9-character field,
                 // such as -1234567890 with 11 characters, expects asterisks and error 18; 42
                 // expects seven blanks and "42".
                 const std::string n = std::to_string(c.int_in(0));
                 if (n.size() > 9) {
                     asterisks(1).fn(c);
                 } else {
                     EXPECT_EQ(c.error, 0);
                     written(1, 9, n).fn(c);
                 }
             })),
             // A text shorter than the field, or a format that is none: error 18.
             on(1, fits_or_asterisks(1, 9, "42")),
             on(2, asterisks(1)), on({1, 2}, when([](const Call& c) { return c.error != 0; }, reported_as("IntegerToString")))}),
        row("IRealToString", NoNeed, &IRealToString, [] { return args(1.5f, std::string(9, ' '), sv("(F9.2)")); },
            {at_nominal(all({ok(), written(1, 9, "1.50")})),
             // Beyond the field: asterisks and error 18; NaN and the
             // infinities are written as what they are.
             on(0, at({"2^31", "-2^31", "1e10", "-1e10", "1e12", "-1e12", "1e30", "-1e30"}, asterisks(1))),
             on(0, at({"-0.0", "denormal"}, all({ok(), written(1, 9, "0.00")}))),
             on(0, at({"NaN", "+inf", "-inf"}, ok())),
             on(1, fits_or_asterisks(1, 9, "1.50")),
             on(2, asterisks(1))}),
        row("IDoubleToString", NoNeed, &IDoubleToString, [] { return args(1.5, std::string(13, ' '), sv("(1PE13.6)")); },
            {at_nominal(all({ok(), written(1, 13, "1.500000E+00")})),
             on(0, at({"2^31", "1e10", "1e12", "-1e12"}, ok())),
             on(0, at({"1e30"}, all({ok(), written(1, 13, "1.000000E+30")}))),
             on(1, fits_or_asterisks(1, 13, "1.500000E+00")),
             on(2, asterisks(1))}),
        row("yydbl2st", NoNeed, &yydbl2st, [] { return args(1.5, std::string(15, ' '), sv("(G15.5E2)")); },
            {at_nominal(all({ok(), check([](const Call& c) { EXPECT_EQ(c.text_out(1), field_text("1.5000", 15)); })})),
             // A value is written as a field text whatever it is; a text
             // shorter than the field or a format that is none: error 18.
             on(0, all({ok(), check([](const Call& c) {
                 // Whatever the value, NaN or infinite ones included, the text keeps its 15
                 // characters and begins with a significant character rather than a blank.
                 const std::string t = c.text_out(1);
                 EXPECT_NE(t[0], ' ');
                 EXPECT_EQ(t.size(), 15u);
             })})),
             on({1, 2}, check([](const Call& c) {
                 // Only a longer or equal text edge in argument 1 can still hold the 15-character
                 // field, and it must begin with "1.5000" followed by the NUL.
                 if (c.where.argument == 1 && c.text_in(1).size() >= 15) {
                     EXPECT_EQ(c.text_out(1).substr(0, 7), std::string("1.5000") + '\0');
                     EXPECT_EQ(c.error, 0);
                     return;
                 }
                 // Every other edge expects error 18 and up to ten asterisks as a field text. L=12
                 // gives ten asterisks, a NUL and a blank; L=5 gives five asterisks and no NUL.
                 const std::size_t L = c.text_in(1).size();
                 EXPECT_EQ(c.error, 18);
                 EXPECT_EQ(c.text_out(1), field_text(std::string(std::min<std::size_t>(L, 10), '*'), L));
             }))}),
        row("yyrea2st", NoNeed, &yyrea2st, [] { return args(1.5f, std::string(15, ' '), sv("(G15.5E2)")); },
            {at_nominal(all({ok(), check([](const Call& c) { EXPECT_EQ(c.text_out(1), field_text("1.5000", 15)); })})),
             on(0, ok()),
             on({1, 2}, check([](const Call& c) {
                 // Only the error code is checked here: 0 when the text has room for the
                 // 15-character field, 18 for a shorter text or any format edge.
                 if (c.where.argument == 1 && c.text_in(1).size() >= 15) {
                     EXPECT_EQ(c.error, 0);
                     return;
                 }
                 EXPECT_EQ(c.error, 18);
             }))}),
        row("yyint2st", NoNeed, &yyint2st, [] { return args(Int(42), std::string(11, ' ')); },
            {at_nominal(check([](const Call& c) { EXPECT_EQ(c.text_out(1), field_text("42", 11)); })),
             on(0, all({ok(), check([](const Call& c) { EXPECT_EQ(c.text_out(1), field_text(std::to_string(c.int_in(0)), 11)); })})),
             on(1, check([](const Call& c) {
                 // A text of 11 or more holds "42" as a field text. A shorter one fills entirely
                 // with asterisks and has no NUL, because the asterisks already reach L: L=4 gives
                 // "****".
                 const std::size_t L = c.text_in(1).size();
                 if (L >= 11) {
                     EXPECT_EQ(c.text_out(1), field_text("42", L));
                 } else {
                     EXPECT_EQ(c.error, 18);
                     EXPECT_EQ(c.text_out(1), field_text(std::string(L, '*'), L));
                 }
             }))}),
        row("yyst2dbl", NoNeed, &yyst2dbl, [] { return args(0.0, sv("1.5")); },
            {at_nominal(out_is(0, 1.5)), on(0, all({silent(), out_is(0, 1.5)})), on(1, all({silent(), out_is(0, 0.0)}))}),
        row("yyst2dblcheck", NoNeed, &yyst2dblcheck, [] { return args(0.0, Int(), sv("1.5")); },
            {at_nominal(all({out_is(0, 1.5), out_is(1, 1LL)})), on({0, 1}, all({silent(), out_is(0, 1.5), out_is(1, 1LL)})),
             on(2, all({silent(), out_is(0, 0.0), out_is(1, 0LL)}))}),
        row("yyst2int", NoNeed, &yyst2int, [] { return args(Int(), sv("42")); },
            {at_nominal(out_is(0, 42LL)), on(0, all({silent(), out_is(0, 42LL)})), on(1, all({silent(), out_is(0, 0LL)}))}),
        row("yyst2rea", NoNeed, &yyst2rea, [] { return args(0.0f, sv("1.5")); },
            {at_nominal(out_is(0, 1.5)), on(0, all({silent(), out_is(0, 1.5)})), on(1, all({silent(), out_is(0, 0.0)}))}),
        row("yyformi", NoNeed, &yyformi, [] { return args(std::string("42.7       ")); },
            // A text that is no number becomes the formatted 0; one too short
            // for the field stays what the writer left, asterisks.
            {at_nominal(check([](const Call& c) { EXPECT_EQ(c.text_out(0), field_text("42", 11)); })),
             on(0, all({silent(), check([](const Call& c) {
                 // A text of at least 11 that is no number comes out as the field text "0". A
                 // shorter text is only required to keep its length.
                 const std::size_t L = c.text_in(0).size();
                 if (L >= 11) {
                     EXPECT_EQ(c.text_out(0), field_text("0", L));
                 } else {
                     EXPECT_EQ(c.text_out(0).size(), L);
                 }
             })}))}),
        row("yyformr", NoNeed, &yyformr, [] { return args(std::string("1.5        "), sv("(F9.2)")); },
            writes_real_field()),
        row("yyformd", NoNeed, &yyformd, [] { return args(std::string("1.5        "), sv("(F9.2)")); },
            writes_real_field()),
        row("yygetdecimal", NoNeed, &yygetdecimal, [] { return args('x'); }, {always(out_is(0, static_cast<long long>('.')))}),
        row("yydecimal", NoNeed, &yydecimal, [] { return args(std::uint8_t(1)); },
            {always(check([](const Call& c) { EXPECT_EQ(conversion_state.bDecimal, c.int_in(0) == 1 ? 1 : 0); })),
             always(afterwards([] { yydecimal(0); }))}),
        row("yygradfilltype", NoNeed, &yygradfilltype, [] { return args(Int()); },
            {always(all({out_as_nominal(0), check([](const Call& c) {
                 // The value must match the nominal call's value, and it can only be 1 or 2.
                 EXPECT_TRUE(c.int_out(0) == 1 || c.int_out(0) == 2);
             })}))}),
        row("yyfmtwriteint", NoNeed, &yyfmtwriteint, [] { return args(std::int64_t(42), std::string(11, ' '), sv("(I11)")); },
            {at_nominal(result_is(static_cast<long long>(FormatWriteOk))), on(0, result_is(static_cast<long long>(FormatWriteOk))),
             on(1, check([](const Call& c) {
                 // A text shorter than the 11-character field overflows. On overflow the text must
                 // come back as it came in, so nothing partial is left in it.
                 EXPECT_EQ(c.int_result(), c.text_in(1).size() < 11 ? FormatWriteOverflow : FormatWriteOk);
                 if (c.int_result() != FormatWriteOk) {
                     EXPECT_EQ(c.text_out(1), c.text_in(1)) << "the text is left as it was";
                 }
             })),
             on(2, check([](const Call& c) {
                 // A bad format is reported as a syntax result, and the 11 blanks stay untouched,
                 // so the format is judged before anything is written.
                 EXPECT_EQ(c.int_result(), FormatWriteSyntax);
                 EXPECT_EQ(c.text_out(1), std::string(11, ' '));
             }))}),
        row("yyfmtwritereal", NoNeed, &yyfmtwritereal, [] { return args(1.5, std::string(15, ' '), sv("(F15.6)")); },
            {at_nominal(result_is(static_cast<long long>(FormatWriteOk))),
             on(0, all({result_is(static_cast<long long>(FormatWriteOk)), check([](const Call& c) {
                 // Any edge value, including the extreme ones, fits in the 15-character text
                 // without changing its length.
                 const std::string t = c.text_out(1);
                 EXPECT_EQ(t.size(), 15u);
             })})),
             on(1, check([](const Call& c) {
                 // Only the result code is checked: overflow for texts shorter than 15, success
                 // otherwise.
                 EXPECT_EQ(c.int_result(), c.text_in(1).size() < 15 ? FormatWriteOverflow : FormatWriteOk);
             })),
             on(2, result_is(static_cast<long long>(FormatWriteSyntax)))}),
        row("yyfmtreadspecial", NoNeed, &yyfmtreadspecial, [] { return args(sv(" -Infinity "), 0.0); },
            {at_nominal(all({result_is(1LL), out_is(1, -std::numeric_limits<double>::infinity())})),
             on(0, all({result_is(0LL), kept(1)}))}),
        // ---- strings ----------------------------------------------------------------------
        row("ijustifystring", NoNeed, &ijustifystring, [] { return args(std::string(" ab  "), sv("R")); },
            {always(check([](const Call& c) { EXPECT_EQ(c.text_out(0), justified(c.text_in(0), c.text_in(1))); }))}),
        row("ilocatechar", NoNeed, &ilocatechar, [] { return args(sv(" ab ")); },
            {always(check([](const Call& c) { EXPECT_EQ(c.int_result(), first_significant(c.text_in(0))); }))}),
        row("ilocatestring", NoNeed, &ilocatestring, [] { return args(sv(" ab "), Int(), Int()); },
            {always(check([](const Call& c) {
                // Output 1 takes the word's first position and output 2 its last. " ab " gives 2
                // and 3, and a blank text gives 0 and 0.
                const auto [f, l] = first_word(c.text_in(0));
                EXPECT_EQ(c.int_out(1), f);
                EXPECT_EQ(c.int_out(2), l);
            }))}),
        row("iuppercase", NoNeed, &iuppercase, [] { return args(std::string("ab")); },
            {always(check([](const Call& c) { EXPECT_TRUE(c.text_out(0) == upper(c.text_in(0))); }))}),
        row("ilowercase", NoNeed, &ilowercase, [] { return args(std::string("AB")); },
            {always(check([](const Call& c) { EXPECT_TRUE(c.text_out(0) == lower(c.text_in(0))); }))}),
        row("indexnocase", NoNeed, &indexnocase, [] { return args(sv("Hello world"), sv("WORLD"), false); },
            {always(check([](const Call& c) {
                // Both texts are upper-cased with the ASCII-only oracle. An empty search text is
                // found at 1, and one longer than the text is never found. "Hello world" and
                // "WORLD" give 7.
                const std::string t = upper(c.text_in(0)), s = upper(c.text_in(1));
                long long want = 0;
                if (s.empty()) {
                    want = 1;
                } else if (t.size() >= s.size()) {
                    const auto p = t.find(s);
                    want = p == std::string::npos ? 0 : static_cast<long long>(p) + 1;
                }
                EXPECT_EQ(c.int_result(), want);
            }))}),
        row("yyichar", NoNeed, &yyichar, [] { return args(sv("A")); },
            {always(check([](const Call& c) {
                const std::string t = c.text_in(0);
                // The first byte is read unsigned, so a byte above 127 gives a value from 128 to
                // 255 rather than a negative one. An empty text gives 0.
                EXPECT_EQ(c.int_result(), t.empty() ? 0 : static_cast<unsigned char>(t[0]));
            }))}),
        row("inextstring", NoNeed, &inextstring, [] { return args(std::string(" ab cd"), std::string(4, ' ')); },
            {always(check([](const Call& c) {
                // " ab cd" yields the word at 2..3, "ab", which fills a 4-character room as "ab
                // ", and the line becomes "    cd". A blank line yields f = l = 1, so its one
                // first blank is the word. An empty line yields an empty word and stays empty.
                std::string line = c.text_in(0);
                auto [f, l] = first_word(line);
                if (f == 0) f = l = 1;
                const std::string word = line.empty() ? "" : line.substr(static_cast<std::size_t>(f - 1), static_cast<std::size_t>(l - f + 1));
                const std::size_t room = c.text_in(1).size();
                EXPECT_EQ(c.text_out(1), (word + std::string(room, ' ')).substr(0, room)) << "the word";
                // The word's characters are overwritten with blanks in place, so the rest of the
                // line keeps its positions for the next call.
                if (!line.empty()) line.replace(static_cast<std::size_t>(f - 1), static_cast<std::size_t>(l - f + 1), static_cast<std::size_t>(l - f + 1), ' ');
                EXPECT_TRUE(c.text_out(0) == line) << "the word's places become blanks";
            }))}),
        row("inextinteger", NoNeed, &inextinteger, [] { return args(std::string("12 34"), Int()); },
            {at_nominal(all({out_is(1, 12LL), out_is(0, Value(std::string("   34")))})),
             on(0, check([](const Call& c) {
                 // An edge line that does not start with a number reports 10 if it is blank and 12
                 // otherwise, and the value is 0. The nominal "12 34" gives 12 and leaves "   34".
                 EXPECT_EQ(c.error, not_a_number(c.text_in(0)));
                 EXPECT_EQ(c.int_out(1), 0);
             })),
             on(1, out_is(1, 12LL))}),
        row("inextreal", NoNeed, &inextreal, [] { return args(std::string("1.5 2"), 0.0f); },
            {at_nominal(out_is(1, 1.5)), on(0, check([](const Call& c) {
                 // Same rule for reals: "1.5 2" gives 1.5 nominally, and an edge line that is no
                 // number gives 0.0 with the error of not_a_number.
                 EXPECT_EQ(c.error, not_a_number(c.text_in(0)));
                 EXPECT_EQ(c.real_out(1), 0.0);
             })),
             on(1, out_is(1, 1.5))}),
        row("inextdouble", NoNeed, &inextdouble, [] { return args(std::string("1.5 2"), 0.0); },
            {at_nominal(out_is(1, 1.5)), on(0, check([](const Call& c) {
                 // The double variant follows inextreal exactly: the error from not_a_number and
                 // the value 0.0.
                 EXPECT_EQ(c.error, not_a_number(c.text_in(0)));
                 EXPECT_EQ(c.real_out(1), 0.0);
             })),
             on(1, out_is(1, 1.5))}),
        row("yystrlen", NoNeed, &yystrlen, [] { return args("ab  "); },
            {always(check([](const Call& c) {
                // The text is cut at its first NUL, or kept whole when it has none, and then
                // trailing blanks are trimmed. "ab  " gives 2, and "a", a NUL, then "b" gives 1.
                const std::string t = c.text_in(0);
                EXPECT_EQ(c.int_result(), trimmed_length(t.substr(0, t.find('\0'))));
            }))}),
        row("yysubstrlen", NoNeed, &yysubstrlen, [] { return args("ab cd"); },
            {always(check([](const Call& c) {
                const std::string t = c.text_in(0);
                // The length runs to the first NUL or blank, whichever comes first, and is the
                // whole size when neither occurs. "ab cd" gives 2.
                EXPECT_EQ(c.int_result(), static_cast<long long>(std::min(t.find('\0'), t.find(' ')) == std::string::npos
                                                                      ? t.size()
                                                                      : std::min(t.find('\0'), t.find(' '))));
            }))}),
        row("yystrctof", NoNeed, static_cast<void (*)(const char*, std::string&)>(&yystrctof),
            [] { return args("ab", std::string(6, '?')); },
            {always(check([](const Call& c) {
                // The source is copied up to its NUL and then padded with blanks or cut to the
                // destination's length. "ab" into six places gives "ab    ", and an 8-character
                // source into six keeps its first six.
                const std::string src = c.text_in(0), dest = c.text_in(1);
                const std::string s = src.substr(0, src.find('\0'));
                EXPECT_TRUE(c.text_out(1) == (s + std::string(dest.size(), ' ')).substr(0, dest.size()));
            }))}),
        row("yyopt", NoNeed, &yyopt, [] { return args(sv("HP"), 'H'); },
            // The letter as passed, or its small form.
            {always(check([](const Call& c) {
                // Only the letter and its lower-case form are sought. 'H' is found in "HP", but
                // 'h' is not, since its upper-case form is never tried.
                const std::string options = c.text_in(0);
                const char letter = static_cast<char>(c.int_in(1));
                const char small = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
                EXPECT_EQ(c.int_result() != 0, options.find(letter) != std::string::npos || options.find(small) != std::string::npos);
            }))}),
        row("yyAsciiToInt", NoNeed, &yyAsciiToInt, [] { return args("-42"); },
            {at_nominal(result_is(-42LL)), on(0, check([](const Call& c) {
                 // Digits after an optional "-", held to the integers.
                 const std::string t = c.text_in(0);
                 EXPECT_EQ(c.int_result(), t.empty() || (t[0] != '-' && !std::isdigit(static_cast<unsigned char>(t[0]))) ? 0 : c.int_result());
                 // Whatever the text, the result must not fall below INT_MIN.
                 EXPECT_GE(c.int_result(), INT_MIN);
             }))}),
        // ---- files and directories ---------------------------------------------------------
        row("yydirn", NoNeed, &yydirn, [] { return args(std::string(260, ' '), Int(), Int(), Int(4096)); },
            {at_nominal(all({out_is(1, 0LL), out_is(2, 0LL), check([](const Call& c) { EXPECT_FALSE(c.text_out(0).empty()); })})),
             on(3, check([](const Call& c) {
                 // A second call with 4096 places gives the folder name to compare against. The
                 // room fits only when it exceeds the name's length, so a 20-character folder
                 // needs at least 21.
                 std::string here(4096, ' ');
                 Int status = 0, small = 0;
                 yydirn(here, status, small, 4096);
                 const bool fits = c.int_in(3) > static_cast<long long>(here.size());
                 // Output 2 is the too-small flag: 1 with an empty text when the room does not
                 // fit, and 0 with the full folder name when it does.
                 EXPECT_EQ(c.int_out(2), fits ? 0 : 1) << "too small";
                 EXPECT_EQ(c.text_out(0), fits ? here : std::string());
             }))}),
        row("yydirc", NoNeed, &yydirc, [] { return args(sv("."), Int()); },
            {at_nominal(out_is(1, 0LL)), on(0, check([](const Call& c) { EXPECT_NE(c.int_out(1), 0) << "no such folder"; })),
             always(check([](const Call&) { EXPECT_FALSE(read_file("sweep.dat").empty()) << "the sweep's folder stays current"; }))}),
        row("yydird", NoNeed, &yydird,
            [] {
                // "gone" is made again before every call, so the nominal delete always has a
                // folder to remove.
                Int status = 0;
                yydirm("gone", status);
                return args(sv("gone"), Int());
            },
            {at_nominal(out_is(1, 0LL)), on(0, when(not_nul, check([](const Call& c) { EXPECT_NE(c.int_out(1), 0); }))),
             on(0, name_reached(
                       [](const Call& c, const std::string& dir) {
                           // When the edge's name reaches the folder that was made beforehand, the
                           // delete must succeed and that folder must be gone.
                           EXPECT_EQ(c.int_out(1), 0);
                           EXPECT_FALSE(std::filesystem::exists(dir)) << "the folder named stays";
                       },
                       [](const std::string& dir) { std::filesystem::create_directory(dir); }))}),
        row("yydirm", NoNeed, &yydirm,
            [] {
                // Removing "made" before each call means the nominal yydirm must create it, rather
                // than find it already there.
                Int status = 0;
                yydird("made", status);
                return args(sv("made"), Int());
            },
            // A name made of the edge's characters is a folder like another
            // (an empty one or one too long is refused).
            {at_nominal(out_is(1, 0LL)),
             on(0, at({"empty", "70000 characters", "300 characters"}, check([](const Call& c) { EXPECT_NE(c.int_out(1), 0); }))),
             on(0, name_reached([](const Call& c, const std::string& dir) {
                    // When the edge's name reaches a folder name, that folder must now exist and
                    // the status must be 0.
                    EXPECT_EQ(c.int_out(1), 0);
                    EXPECT_TRUE(std::filesystem::is_directory(dir)) << "the folder named was not made";
                }, {})),
             // What the edge made goes, so that no later row finds it.
             on(0, check([](const Call& c) {
                 // Each edge call removes what it may have made, so no later row finds a stray
                 // folder.
                 Int status = 0;
                 yydird(c.text_in(0), status);
             }))}),
        row("yydelf", NoNeed, &yydelf, [] { return args(sv("missing.tmp"), Int()); },
            {always(when(not_nul, check([](const Call& c) { EXPECT_NE(c.int_out(1), 0) << "no such file"; }))),
             on(0, name_reached([](const Call& c, const std::string& file) {
                 EXPECT_EQ(c.int_out(1), 0);
                 EXPECT_FALSE(std::filesystem::exists(file)) << "the file named stays";
             }))}),
        row("yyrename", NoNeed, &yyrename,
            [] {
                // ren.a is written again before every call, because a nominal call moves it to
                // ren.b.
                write_file("ren.a", "x");
                return args(Int(), sv("ren.a"), sv("ren.b"));
            },
            {at_nominal(all({out_is(0, 0LL), check([](const Call&) { EXPECT_EQ(read_file("ren.b"), "x"); })})),
             on(1, when(not_nul, check([](const Call& c) { EXPECT_NE(c.int_out(0), 0); }))),
             on(1, name_reached([](const Call& c, const std::string&) {
                 // The file the edge's name reaches holds "named", so finding that content in
                 // ren.b shows that this file was the one renamed.
                 EXPECT_EQ(c.int_out(0), 0);
                 EXPECT_EQ(read_file("ren.b"), "named") << "the file named was not the one renamed";
             })),
             on(2, at({"empty", "300 characters", "70000 characters"}, check([](const Call& c) {
                 // Names that no system can hold are refused, and the source stays in place with
                 // its content.
                 EXPECT_NE(c.int_out(0), 0);
                 EXPECT_EQ(read_file("ren.a"), "x") << "the file stays";
             }))),
             on(2, name_reached([](const Call& c, const std::string& file) {
                 // When the edge's target name reaches a file, that file must hold the renamed
                 // content.
                 EXPECT_EQ(c.int_out(0), 0);
                 EXPECT_EQ(read_file(file), "x") << "the file was not renamed to the name";
             }, {})),
             always(check([](const Call& c) {
                 // The target is deleted after every call, whatever the edge was, so the next
                 // build starts without it.
                 Int status = 0;
                 yydelf(c.text_in(2), status);
             }))}),
        row("yycopyf", NoNeed, &yycopyf,
            [] {
                // source.tmp is written again before each call, so its content is always "copied".
                write_file("source.tmp", "copied");
                return args(sv("source.tmp"), sv("copy.tmp"), Int());
            },
            {at_nominal(all({out_is(2, 0LL), check([](const Call&) { EXPECT_EQ(read_file("copy.tmp"), "copied"); })})),
             on(0, when(not_nul, check([](const Call& c) { EXPECT_NE(c.int_out(2), 0); }))),
             on(0, name_reached([](const Call& c, const std::string&) {
                 // As with yyrename, "named" in copy.tmp shows that the file the edge's name
                 // reaches was the source copied.
                 EXPECT_EQ(c.int_out(2), 0);
                 EXPECT_EQ(read_file("copy.tmp"), "named") << "the file named was not the one copied";
             })),
             on(1, at({"empty", "300 characters", "70000 characters"}, check([](const Call& c) { EXPECT_NE(c.int_out(2), 0); }))),
             on(1, name_reached([](const Call& c, const std::string& file) {
                 // When the edge's target name reaches a file, that file must hold the source's
                 // content.
                 EXPECT_EQ(c.int_out(2), 0);
                 EXPECT_EQ(read_file(file), "copied") << "the copy went elsewhere";
             }, {})),
             on(1, check([](const Call& c) {
                 // Each target edge's copy is deleted so that no later row meets it.
                 Int status = 0;
                 yydelf(c.text_in(1), status);
             }))}),
        row("yyfileattr", NoNeed, &yyfileattr,
            [] {
                // attr.tmp is written again before each call so that the attribute change applies
                // to a file that exists.
                write_file("attr.tmp", "x");
                return args(std::uint32_t(0x01), Int(), sv("attr.tmp"));
            },
            {at_nominal(out_is(1, 0LL)), on(2, when(not_nul, check([](const Call& c) { EXPECT_NE(c.int_out(1), 0); }))),
             // Marked read-only, the file named and no other.
             on(2, name_reached(
                       [](const Call& c, const std::string& file) {
                           // The owner write bit is masked out of the file's permissions and must
                           // be clear afterwards.
                           EXPECT_EQ(c.int_out(1), 0);
                           EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::owner_write,
                                     std::filesystem::perms::none)
                               << "the file named was not marked";
                       })),
             always(afterwards([] {
                 Int status = 0;
                 yyfileattr(0x80, status, "attr.tmp");
             }))}),
        row("yyfileinfo", NoNeed, &yyfileinfo,
            [] { return args(Int(), Int(), Int(), Int(), Int(), Int(), Int(), std::uint32_t(), Int(), sv("sweep.dat")); },
            {on({0, 1, 2, 3, 4, 5, 6, 7, 8}, out_is(0, 64LL)), on(9, when(not_nul, out_is(0, -1LL))),
             on(9, name_reached([](const Call& c, const std::string&) { EXPECT_EQ(c.int_out(0), 5) << "the size of another file"; }))}),
        row("yyfind", NoNeed, &yyfind,
            [] { return args(Int(0), std::string("sweep.dat"), std::uint32_t(), Int(), Int(), Int()); },
            {at_nominal(all({out_is(5, 0LL), out_is(4, 64LL), check([](const Call& c) { EXPECT_EQ(taken_text(c.text_out(1)), "sweep.dat"); })})),
             on(1, when(not_nul, check([](const Call& c) { EXPECT_NE(c.int_out(5), 0) << "no such file"; }))),
             on(1, name_reached([](const Call& c, const std::string& file) {
                 // The found name must be the name the edge reaches, and the status must be 0.
                 EXPECT_EQ(c.int_out(5), 0);
                 EXPECT_EQ(taken_text(c.text_out(1)), file);
             })),
             always(afterwards(yyfindclose))}),
        not_swept("yyfindclose", "no arguments"),
        row("yyfullpathname", NoNeed, &yyfullpathname, [] { return args(Int(), sv("sweep.dat"), std::string(), Int(4096)); },
            {at_nominal(all({out_is(0, 0LL), check([](const Call& c) { EXPECT_EQ(c.text_out(2).back(), 't'); })})),
             on(3, check([](const Call& c) {
                 // The full path of "sweep.dat" is computed with 4096 places for comparison. As
                 // with yydirn, the room must exceed the path's length, otherwise the call reports
                 // OS_ERROR_FILENAME_EXCED_RANGE.
                 std::string full;
                 Int status = 0;
                 yyfullpathname(status, "sweep.dat", full, 4096);
                 const bool fits = c.int_in(3) > static_cast<long long>(full.size());
                 EXPECT_EQ(c.int_out(0), fits ? 0 : OS_ERROR_FILENAME_EXCED_RANGE);
             })),
             on(1, name_reached([](const Call& c, const std::string& file) { EXPECT_TRUE(c.text_out(2).ends_with("/" + file)) << c.text_out(2); }, {}))}),
        row("yydisk", NoNeed, &yydisk, [] { return args(std::uint32_t(), sv("/")); }, no_outcome("a volume's serial number, which the machine decides")),
        row("yydrivetype", NoNeed, &yydrivetype, [] { return args(Int(), sv("/")); },
            {on(1, check([](const Call& c) { EXPECT_GE(c.int_out(0), 0); }))}),
        row("yydspace", NoNeed, &yydspace, [] { return args(Int()); },
            {always(check([](const Call& c) {
                // The free space must lie between 0 and FreeBytesCap, so a larger disk gives the
                // capped value rather than an overflowed one.
                EXPECT_GE(c.int_out(0), 0);
                EXPECT_LE(c.int_out(0), FreeBytesCap);
            }))}),
        row("yydspacemb", NoNeed, &yydspacemb, [] { return args(Int()); },
            {always(check([](const Call& c) { EXPECT_GE(c.int_out(0), 0); }))}),
        row("IOsDeleteFile", NoNeed, &IOsDeleteFile, [] { return args(sv("missing.tmp")); },
            // A blank name does nothing; a name no file has is error 13; the
            // NUL edge's file goes, and no other.
            {always(check([](const Call& c) {
                 // A blank name or the NUL edge gives 0, and any other name that no file has gives
                 // 13. sweep.dat must survive every call, proving no other file was deleted.
                 EXPECT_EQ(c.error, taken_text(c.text_in(0)).empty() || at_nul(c) ? 0 : 13);
                 EXPECT_FALSE(read_file("sweep.dat").empty()) << "another file deleted";
             })),
             on(0, name_reached([](const Call&, const std::string& file) {
                 // When the edge's name reaches a file, that file must be gone after the call.
                 EXPECT_FALSE(std::filesystem::exists(file)) << "the file named stays";
             })),
             always(when([](const Call& c) { return c.error != 0; }, reported_as("IOsDeleteFile")))}),
        row("IOsCopyFile", NoNeed, &IOsCopyFile,
            [] {
                // source2.tmp is written again before each call, so its content is "copied".
                write_file("source2.tmp", "copied");
                return args(sv("source2.tmp"), sv("copy2.tmp"));
            },
            // A blank source does nothing; one no file has is error 13; the
            // NUL edge's file is the one copied.
            {on(0, check([](const Call& c) { EXPECT_EQ(c.error, taken_text(c.text_in(0)).empty() || at_nul(c) ? 0 : 13); })),
             on(0, name_reached([](const Call&, const std::string&) {
                 // copy2.tmp holding "named" shows that the file the edge's name reaches was the
                 // source copied.
                 EXPECT_EQ(read_file("copy2.tmp"), "named") << "the file named was not the one copied";
             })),
             // An empty target takes the source's name: the same file, 55;
             // one longer than a path 13; the NUL edge's file is the copy.
             on(1, check([](const Call& c) {
                 // An empty target falls back to the source's name and gives 55. A target longer
                 // than MaxPath gives 13, and any other target gives 0. The source must never
                 // change.
                 const std::string target = taken_text(c.text_in(1));
                 EXPECT_EQ(c.error, target.empty() ? 55 : target.size() > MaxPath ? 13 : 0);
                 EXPECT_EQ(read_file("source2.tmp"), "copied") << "the source changed";
             })),
             on(1, name_reached([](const Call&, const std::string& file) {
                 // When the edge's target name reaches a file, that file must hold the copy.
                 EXPECT_EQ(read_file(file), "copied") << "the copy went elsewhere";
             }, {})),
             always(when([](const Call& c) { return c.error != 0; }, reported_as("IOsCopyFile"))),
             // What a target edge made goes, so that no later row finds it.
             on(1, check([](const Call& c) {
                 // Each target edge's file is deleted so that later rows do not find it.
                 Int status = 0;
                 yydelf(c.text_in(1), status);
             })),
             always(afterwards([] {
                 // copy2.tmp is removed after the row, including the copy left by the nominal
                 // call.
                 Int status = 0;
                 yydelf("copy2.tmp", status);
             }))}),
        row("IOsFullPathname", NoNeed, &IOsFullPathname, [] { return args(sv("sweep.dat"), std::string(4096, ' ')); },
            {at_nominal(check([](const Call& c) { EXPECT_EQ(taken_text(c.text_out(1)).back(), 't'); })),
             on(0, when([](const Call& c) { return taken_text(c.text_in(0)).empty(); },
                        check([](const Call& c) { EXPECT_EQ(taken_text(c.text_out(1)), ""); }))),
             on(0, name_reached([](const Call& c, const std::string& file) {
                 // The full name must end with "/" and the name the edge reaches, as a complete
                 // path component.
                 EXPECT_TRUE(taken_text(c.text_out(1)).ends_with("/" + file)) << taken_text(c.text_out(1));
             }, {})),
             on(1, check([](const Call& c) { EXPECT_EQ(c.text_out(1).size(), c.text_in(1).size()) << "the caller's room"; }))}),
        row("IOsDirName", NoNeed, &IOsDirName, [] { return args(std::string(4096, ' ')); },
            {at_nominal(ok()), on(0, check([](const Call& c) {
                 // The current folder is fetched with 4096 places for comparison. The result
                 // always keeps the caller's length. A folder name longer than the text gives 1023
                 // and an empty result; otherwise the text holds that folder name.
                 std::string here(4096, ' ');
                 IOsDirName(here);
                 const std::string want = taken_text(here);
                 EXPECT_EQ(c.text_out(0).size(), c.text_in(0).size());
                 if (want.size() > c.text_in(0).size()) {
                     EXPECT_EQ(c.error, 1023);
                     EXPECT_EQ(taken_text(c.text_out(0)), "");
                 } else {
                     EXPECT_EQ(taken_text(c.text_out(0)), want);
                 }
             }))}),
        row("WInfoFilename", NoNeed, &WInfoFilename, [] { return args(Int(1), std::string(260, ' ')); },
            {on(1, check([](const Call& c) { EXPECT_EQ(c.text_out(1).size(), c.text_in(1).size()) << "the caller's room"; }))}),
        row("yyopen", NoNeed, &yyopen, [] { return args(sv("sweep.dat"), Int(0), Int(), Int()); },
            {at_nominal(check([](const Call& c) {
                 // A nominal open gives a handle of 0 or more and a status of 0.
                 EXPECT_GE(c.int_out(2), 0);
                 EXPECT_EQ(c.int_out(3), 0);
             })),
             on(0, when(not_nul, check([](const Call& c) {
                 // A name without the NUL edge names no file: the handle is -1 and the status is
                 // not 0.
                 EXPECT_EQ(c.int_out(2), -1);
                 EXPECT_NE(c.int_out(3), 0);
             }))),
             on(0, name_reached([](const Call& c, const std::string&) {
                 // When the name reaches a file, it opens like the nominal one.
                 EXPECT_GE(c.int_out(2), 0) << "the file named was not opened";
                 EXPECT_EQ(c.int_out(3), 0);
             })),
             on(1, check([](const Call& c) {
                 // Only mode 0 is nominal, and any other edge mode value must fail.
                 if (c.int_in(1) != 0) {
                     EXPECT_NE(c.int_out(3), 0) << "a mode outside 0..2";
                 }
             })),
             // Every handle opened is closed again.
             always(check([](const Call& c) {
                 // Closing every handle the row opened keeps the sweep from running out of handles
                 // or holding files.
                 if (c.int_out(2) >= 0) yyclos(static_cast<Int>(c.int_out(2)));
             }))}),
        row("yyclos", NoNeed, &yyclos, [] { return args(Int(-1)); },
            {always(check([](const Call&) {
                // After yyclos on an edge handle, seeking the sweep's file must still work and
                // give 0, so its own handle was not the one closed.
                Int at = 0;
                IFileSeek(sweep_file(), at, 0);
                EXPECT_EQ(at, 0) << "the sweep's file stays open";
            }))}),
        row("yyread", NoNeed, &yyread,
            [] { return args(rewound(), std::span<std::uint8_t>(sweep_bytes()), Int(16), Int(), Int()); },
            {at_nominal(all({out_is(3, 16LL), out_is(4, 0LL)})),
             on({0, 1, 2}, check([](const Call& c) {
                 // A read is good only for the sweep's handle and a count from 0 to the buffer's
                 // room. The status is 0 exactly then, and the count done is capped at the file's
                 // 64 bytes.
                 const bool good = c.int_in(0) == sweep_file() && c.int_in(2) >= 0 && c.int_in(2) <= room(c, 1);
                 EXPECT_EQ(c.int_out(4) == 0, good);
                 if (good) {
                     EXPECT_EQ(c.int_out(3), std::min(c.int_in(2), 64LL));
                 }
             }))}),
        row("yyreadc", NoNeed, &yyreadc, [] { return args(rewound(), std::string(64, ' '), Int(16), Int(), Int()); },
            {at_nominal(all({out_is(3, 16LL), out_is(4, 0LL)})),
             on({0, 1, 2}, check([](const Call& c) {
                 // Same acceptance rule for the text buffer, which has 64 places. Only the status
                 // is checked.
                 const bool good = c.int_in(0) == sweep_file() && c.int_in(2) >= 0 && c.int_in(2) <= room(c, 1);
                 EXPECT_EQ(c.int_out(4) == 0, good);
             }))}),
        row("yywrit", NoNeed, &yywrit,
            [] { return args(rewound(), std::span<const std::uint8_t>(sweep_bytes()), Int(16), Int(), Int()); },
            {at_nominal(all({out_is(3, 16LL), out_is(4, 0LL)})),
             on({0, 1, 2}, check([](const Call& c) {
                 // A refused write must leave sweep.dat equal to Ground.
                 const bool good = c.int_in(0) == sweep_file() && c.int_in(2) >= 0 && c.int_in(2) <= room(c, 1);
                 EXPECT_EQ(c.int_out(4) == 0, good);
                 if (!good) {
                     EXPECT_EQ(read_file("sweep.dat"), Ground);
                 }
             }))}),
        row("yywritc", NoNeed, &yywritc, [] { return args(rewound(), sv("abcd"), Int(4), Int(), Int()); },
            {at_nominal(all({out_is(3, 4LL), out_is(4, 0LL)})),
             on({0, 1, 2}, check([](const Call& c) {
                 // With "abcd" the room is 4, so counts from 0 to 4 write and 5 is refused without
                 // touching the file.
                 const bool good = c.int_in(0) == sweep_file() && c.int_in(2) >= 0 && c.int_in(2) <= room(c, 1);
                 EXPECT_EQ(c.int_out(4) == 0, good);
                 if (!good) {
                     EXPECT_EQ(read_file("sweep.dat"), Ground);
                 }
             }))}),
        row("yyseek", NoNeed, &yyseek, [] { return args(rewound(), Int(10), Int(0), Int()); },
            {at_nominal(all({out_is(1, 10LL), out_is(3, 0LL)})),
             on(0, all({out_is(1, -1LL), check([](const Call& c) { EXPECT_NE(c.int_out(3), 0); })})),
             on(1, check([](const Call& c) {
                 // A non-negative position is taken as given, and a negative one gives -1.
                 if (c.int_in(1) >= 0) {
                     EXPECT_EQ(c.int_out(1), c.int_in(1));
                 } else {
                     EXPECT_EQ(c.int_out(1), -1);
                 }
             }))}),
        // ---- processes, environment, system -------------------------------------------------
        row("IOsVariable", NoNeed, &IOsVariable, [] { return args(sv("HOME"), std::string(80, ' ')); },
            {on(0, check([](const Call& c) { EXPECT_EQ(taken_text(c.text_out(1)), ""); })),
             on(1, check([](const Call& c) { EXPECT_EQ(c.text_out(1).size(), c.text_in(1).size()) << "the caller's room"; }))}),
        row("yygetenv", NoNeed, &yygetenv, [] { return args(Int(), sv("HOME"), std::string(), Int(4096)); },
            {at_nominal(check([](const Call& c) { EXPECT_GT(c.int_out(0), 0); })),
             on(1, out_is(0, 0LL)),
             on(3, check([](const Call& c) {
                 // The length reported is the value's length. With a room no larger than it,
                 // nothing is written: a value of 10 characters needs a room of 11.
                 const long long room = c.int_in(3), len = c.int_out(0);
                 EXPECT_GT(len, 0);
                 if (room <= len) {
                     EXPECT_EQ(c.text_out(2), "") << "nothing written when it does not fit";
                 }
             }))}),
        row("yyputenv", NoNeed, &yyputenv, [] { return args(sv("SWEEPVAR"), sv("v")); },
            {on(1, check([](const Call& c) {
                 // Reading back with a large room shows what was stored, which is the value up to
                 // its first NUL.
                 std::string got;
                 Int len = 0;
                 yygetenv(len, "SWEEPVAR", got, 80000);
                 const std::string v = c.text_in(1);
                 EXPECT_TRUE(got == v.substr(0, v.find('\0'))) << "the value to its NUL";
             })),
             always(afterwards([] { yyputenv("SWEEPVAR", ""); }))}),
        not_swept("yyexec", "starts the program its command names: the edge texts could name a program of the machine"),
        row("yycmnd", NoNeed, &yycmnd, [] { return args(sv("true"), Int(1), Int(1), Int(-1), Int()); },
            Opts{.fixed = 1},  // the command: an edge text could name a program of the machine
            // "true" starts and ends at once: 32 once it has ended, whatever
            // the window flag; a process flag of 0 only starts it (33); a
            // wait of 0 seconds may find it still running (-1).
            {always(check([](const Call& c) {
                // A process flag of 0 expects 33. A wait of 0 with a real process flag may see 32
                // or -1; every other combination expects the final 32.
                const long long want = c.int_in(2) == 0 ? 33 : 32;
                if (c.int_in(3) == 0 && c.int_in(2) != 0) {
                    EXPECT_TRUE(c.int_out(4) == 32 || c.int_out(4) == -1) << c.int_out(4);
                } else {
                    EXPECT_EQ(c.int_out(4), want);
                }
            }))}),
        row("yywinmessagebox", NoNeed, &yywinmessagebox, [] { return args(sv("Caption"), sv("Text")); },
            {always(check([](const Call& c) { EXPECT_EQ(c.boxes.size(), 1u) << "one box"; })),
             on(0, check([](const Call& c) {
                 // The caption is compared up to its first NUL, and only when exactly one box
                 // appeared. A missing box is already caught by the always-check above.
                 const std::string t = c.text_in(0);
                 if (c.boxes.size() == 1) {
                     EXPECT_TRUE(c.boxes[0].caption == t.substr(0, t.find('\0')));
                 }
             })),
             on(1, check([](const Call& c) {
                 // The box text is cut at its first NUL in the same way.
                 const std::string t = c.text_in(1);
                 if (c.boxes.size() == 1) {
                     EXPECT_TRUE(c.boxes[0].text == t.substr(0, t.find('\0')));
                 }
             }))}),
        row("yywinver", NoNeed, &yywinver, [] { return args(Int(), Int()); }, {always(all({out_as_nominal(0), out_as_nominal(1)}))}),
        row("yywinvariant", NoNeed, &yywinvariant, [] { return args(Int()); }, {always(out_as_nominal(0))}),
        row("yydate", NoNeed, &yydate, [] { return args(Int(), Int(), Int()); },
            {always(check([](const Call& c) {
                // The year must be at least 2000, the month 1 to 12, and the day 1 to 31.
                EXPECT_GE(c.int_out(0), 2000);
                EXPECT_TRUE(c.int_out(1) >= 1 && c.int_out(1) <= 12);
                EXPECT_TRUE(c.int_out(2) >= 1 && c.int_out(2) <= 31);
            }))}),
        row("iosdate", NoNeed, &iosdate, [] { return args(Int(), Int(), Int()); },
            {always(check([](const Call& c) {
                EXPECT_GE(c.int_out(0), 2000);
                EXPECT_TRUE(c.int_out(1) >= 1 && c.int_out(1) <= 12);
            }))}),
        row("yytime", NoNeed, &yytime, [] { return args(Int(), Int(), Int(), Int()); },
            {always(check([](const Call& c) {
                // The hour, minute and last value are range-checked, and the third output is not
                // checked.
                EXPECT_TRUE(c.int_out(0) >= 0 && c.int_out(0) <= 23);
                EXPECT_TRUE(c.int_out(1) >= 0 && c.int_out(1) <= 59);
                EXPECT_TRUE(c.int_out(3) >= 0 && c.int_out(3) <= 999);
            }))}),
        row("yyexit", NoNeed, &yyexit, [] { return args(Int(3)); },
            {always(check([](const Call& c) {
                // ASSERT ends the check when not exactly one exit happened, so exits[0] is never
                // read from an empty list.
                ASSERT_EQ(c.exits.size(), 1u);
                EXPECT_EQ(c.exits[0], c.int_in(0));
            }))}),
        row("yysysdir", NoNeed, &yysysdir, [] { return args(std::string(), Int(), Int(4096)); },
            {at_nominal(out_is(1, 0LL)), on(2, check([](const Call& c) {
                 // A room of 0 or less must produce an empty text.
                 if (c.int_in(2) <= 0) {
                     EXPECT_EQ(c.text_out(0), "");
                 }
             }))}),
        row("yyregkeydel", NoNeed, &yyregkeydel, [] { return args(Int(OS_HKEY_CURRENT_USER), Int(), sv("Sweep\\None")); },
            {always(check([](const Call& c) { EXPECT_NE(c.int_out(1), 0) << "no such key"; }))}),
        row("yyregvaldel", NoNeed, &yyregvaldel,
            [] { return args(Int(OS_HKEY_CURRENT_USER), Int(), sv("Sweep\\None"), sv("Value")); },
            {always(check([](const Call& c) { EXPECT_NE(c.int_out(1), 0) << "no such value"; }))}),
        row("yyregkeyget", NoNeed, &yyregkeyget,
            [] {
                // The value "abc" of type OS_REG_SZ and length 3 is put under Sweep\Value before
                // each call, so the nominal read reports that type and 3.
                Int status = 0;
                yyregkeyput(OS_HKEY_CURRENT_USER, OS_REG_SZ, status, "Sweep", "Value", "abc", 3);
                return args(Int(OS_HKEY_CURRENT_USER), Int(), Int(8), sv("Sweep"), sv("Value"), std::string(8, ' '));
            },
            {at_nominal(all({out_is(1, static_cast<long long>(OS_REG_SZ)), out_is(2, 3LL)})),
             on(0, when([](const Call& c) { return c.int_in(0) != OS_HKEY_CURRENT_USER; }, kept(2)))}),
        row("yyregkeyput", NoNeed, &yyregkeyput,
            [] { return args(Int(OS_HKEY_CURRENT_USER), Int(OS_REG_SZ), Int(), sv("Sweep"), sv("Put"), sv("data"), Int(4)); },
            {at_nominal(out_is(2, 0LL)),
             // A length beyond the data is refused, never read past it.
             on(6, check([](const Call& c) {
                 // The put succeeds exactly for lengths 0 to 4, the length of "data". -1 and 5 are
                 // refused.
                 const long long n = c.int_in(6);
                 EXPECT_EQ(c.int_out(2) == 0, n >= 0 && n <= 4);
             }))}),
        row("yyusername", NoNeed, &yyusername, [] { return args(Int(), Int(), std::string(), Int(257)); },
            {at_nominal(all({out_is(0, 0LL), out_is(1, 0LL)})),
             on(3, check([](const Call& c) {
                 // The name is at most room-1 and at most 256 characters, and empty for a room of
                 // 1 or less: a room of 257 allows 256, and a room of 1 allows 0.
                 EXPECT_LE(static_cast<long long>(c.text_out(2).size()), std::max(0LL, std::min(c.int_in(3) - 1, 256LL)));
             }))}),
        row("yyerrorstr", NoNeed, &yyerrorstr, [] { return args(Int(2), std::string(80, ' '), Int(80)); },
            {at_nominal(check([](const Call& c) { EXPECT_GT(c.int_result(), 0); })),
             on(2, check([](const Call& c) { EXPECT_LE(c.int_result(), std::max(0LL, c.int_in(2))); }))}),
        row("yygetcl", NoNeed, &yygetcl, [] { return args(std::string()); },
            {always(check([](const Call& c) { EXPECT_LE(c.text_out(0).size(), CommandLineLength); }))}),
        row("yygetexe", NoNeed, &yygetexe, [] { return args(std::string(), Int(4096)); },
            {at_nominal(check([](const Call& c) { EXPECT_FALSE(c.text_out(0).empty()); })),
             on(1, check([](const Call& c) { EXPECT_LT(static_cast<long long>(c.text_out(0).size()), std::max(1LL, c.int_in(1))); }))}),
        row("yyassocexe", NoNeed, &yyassocexe, [] { return args(Int(), sv("missing.txt"), std::string(), Int(260)); },
            {always(when(not_nul, check([](const Call& c) { EXPECT_EQ(c.int_out(0), 1) << "no such file"; }))),
             // The file the NUL edge names is there: it has a program or none.
             on(1, name_reached([](const Call& c, const std::string&) { EXPECT_NE(c.int_out(0), 1) << "the file named was not found"; }))}),
        row("iosargument", NoNeed, &iosargument, [] { return args(Int(0), std::string(80, ' ')); },
            {on(0, check([](const Call& c) { EXPECT_EQ(c.text_out(1).size(), 80u); })),
             on(1, check([](const Call& c) { EXPECT_EQ(c.text_out(1).size(), c.text_in(1).size()); }))}),
        row("yyargs", NoNeed, &yyargs, [] { return args(Int(0), std::string(80, ' ')); },
            // A negative number asks for the count of arguments.
            {on(0, check([](const Call& c) { EXPECT_GE(c.int_result(), 0); }))}),
        row("infoopsystem", NoNeed, &infoopsystem, [] { return args(Int(16)); },
            // An unknown item gives the previous result.
            {on(0, result_as_nominal())}),
        row("yywrite", NoNeed, &yywrite, [] { return args(sv("line"), Int()); },
            // No text file is open on the general unit: the write fails and
            // says so; a status not 0 does nothing.
            {on(1, when([](const Call& c) { return c.int_in(1) != 0; }, kept(1))),
             at_nominal(check([](const Call& c) { EXPECT_NE(c.int_out(1), 0); }))}),
        // ---- byte files ---------------------------------------------------------------------
        row("IFileOpen", NoNeed, &IFileOpen, [] { return args(sv("sweep.dat"), Int(0), Int()); },
            {at_nominal(all({ok(), check([](const Call& c) { EXPECT_GE(c.int_out(2), 0); })})),
             on(0, when(not_nul, all({fails(1), out_is(2, -1LL), reported_as("IFileOpen")}))),
             on(0, name_reached([](const Call& c, const std::string&) {
                 // The handle is read back: the file the edge's name reaches holds "named", so its
                 // first five bytes prove which file opened. A failed open leaves got blank, which
                 // fails too.
                 EXPECT_EQ(c.error, 0);
                 std::string got(8, ' ');
                 Int done = 0;
                 if (c.int_out(2) >= 0) IFileReadChar(static_cast<Int>(c.int_out(2)), got, 8, done);
                 EXPECT_EQ(got.substr(0, 5), "named") << "the file named was not opened";
             })),
             on(1, check([](const Call& c) {
                 // Only mode 0 opens. Any other mode gives -1 and error 1.
                 if (c.int_in(1) == 0) {
                     EXPECT_GE(c.int_out(2), 0);
                 } else {
                     EXPECT_EQ(c.int_out(2), -1);
                     EXPECT_EQ(c.error, 1);
                 }
             })),
             on(2, check([](const Call& c) { EXPECT_GE(c.int_out(2), 0); })),
             always(check([](const Call& c) {
                 // Each opened handle is closed so that no later row inherits it.
                 if (c.int_out(2) >= 0) ifileclose(static_cast<Int>(c.int_out(2)));
             }))}),
        row("byte_file_name", NoNeed, +[](std::string_view name) { return std::string(byte_file_name(name)); },
            [] { return args(sv("  sweep.dat ")); },
            // Leading blanks and NULs skipped, then cut at the first NUL and
            // stripped of trailing blanks; a name of blanks only names none.
            {always(check([](const Call& c) {
                // The routine must agree with byte_name_taken for every argument.
                EXPECT_TRUE(c.result == Value(byte_name_taken(c.text_in(0))));
             })),
             at_nominal(check([](const Call& c) { EXPECT_TRUE(c.result == Value(std::string("sweep.dat"))); }))}),
        row("IFileReadChar", NoNeed, static_cast<void (*)(Int, std::span<std::uint8_t>, Int, Int&)>(&IFileReadChar),
            [] { return args(rewound(), std::span<std::uint8_t>(sweep_bytes()), Int(16), Int()); },
            {always(moves(true, 2))}),
        row("IFileSeek", NoNeed, &IFileSeek, [] { return args(rewound(), Int(10), Int(0)); },
            {at_nominal(all({ok(), out_is(1, 10LL)})), on(0, all({fails(2), out_is(1, -1LL), reported_as("IFileSeek")})),
             on(1, check([](const Call& c) {
                 // A non-negative position is taken with error 0, and a negative one gives -1 and
                 // error 2.
                 if (c.int_in(1) >= 0) {
                     EXPECT_EQ(c.int_out(1), c.int_in(1));
                     EXPECT_EQ(c.error, 0);
                 } else {
                     EXPECT_EQ(c.int_out(1), -1);
                     EXPECT_EQ(c.error, 2);
                 }
             })),
             // A method other than 0, 1 and 2 does nothing.
             on(2, check([](const Call& c) { EXPECT_EQ(c.int_out(1), c.int_in(2) == 0 ? 10 : 10); }))}),
        row("IFileWriteChar", NoNeed,
            static_cast<void (*)(Int, std::span<const std::uint8_t>, Int, Int&)>(&IFileWriteChar),
            [] { return args(rewound(), std::span<const std::uint8_t>(sweep_bytes()), Int(16), Int()); },
            {always(moves(false, 2))}),
        row("ifilereadchar1", NoNeed, &ifilereadchar1, [] { return args(rewound(), std::string(64, ' '), Int(16), Int()); },
            {always(moves(true, 2))}),
        row("ifilereadchar2", NoNeed, &ifilereadchar2, [] { return args(rewound(), std::string(64, ' '), Int(16), Int()); },
            {always(moves(true, 2))}),
        row("ifilewritechar1", NoNeed, &ifilewritechar1, [] { return args(rewound(), sv("bbbbbbbbbbbbbbbb"), Int(16), Int()); },
            {always(moves(false, 2))}),
        row("ifilewritechar2", NoNeed, &ifilewritechar2, [] { return args(rewound(), sv("bbbbbbbbbbbbbbbb"), Int(16), Int()); },
            {always(moves(false, 2))}),
        row("ifileclose", NoNeed, &ifileclose, [] { return args(Int(-1)); },
            {always(all({ok(), check([](const Call&) {
                // After ifileclose on an edge handle, a seek on the sweep's file must still give a
                // non-negative position.
                Int at = 0;
                IFileSeek(sweep_file(), at, 2);
                EXPECT_GE(at, 0) << "the sweep's file stays open";
            })}))}),
        // ---- text units -----------------------------------------------------------------------
        row("yyunitopen", NoNeed, &yyunitopen, [] { return args(Int(90), sv("unit.txt"), TextUnitWrite); },
            // A name the system cannot hold (empty, too long) is refused;
            // any other is a file to write, the NUL edge's the file it names.
            {at_nominal(result_is(static_cast<long long>(OS_OK))),
             on(1, name_reached([](const Call& c, const std::string& file) {
                 // When the name reaches a file, the open must succeed and the file must exist.
                 EXPECT_EQ(c.int_result(), OS_OK);
                 EXPECT_TRUE(std::filesystem::exists(file)) << "the file named was not made";
             }, {})),
             on(1, check([](const Call& c) {
                 // Only the blank-padded edge, the edge of bytes above 127 and the NUL edge are
                 // expected to open. Each call then closes unit 90 and deletes what it named, so
                 // later edges start fresh.
                 const bool holds = c.edge("blank-padded") || c.edge("bytes above 127") || at_nul(c);
                 EXPECT_EQ(c.int_result() == OS_OK, holds);
                 Int status = 0;
                 yyunitclose(90);
                 yydelf(c.text_in(1), status);
             })),
             // Any mode but reading writes.
             on(2, result_is(static_cast<long long>(OS_OK))),
             always(check([](const Call& c) { yyunitclose(static_cast<Int>(c.int_in(0))); }))}),
        row("yyunitopensave", NoNeed, &yyunitopensave, [] { return args(Int(91), sv("saved.txt")); },
            {at_nominal(result_is(static_cast<long long>(OS_OK))),
             on(1, at({"empty", "300 characters", "70000 characters"}, check([](const Call& c) { EXPECT_NE(c.int_result(), OS_OK); }))),
             // The save replaces the file named.
             on(1, name_reached([](const Call& c, const std::string& file) {
                 // A saved unit writes its line and commits. The file then holds "saved" with a
                 // line end added, proving the save went to the file named.
                 EXPECT_EQ(c.int_result(), OS_OK);
                 yyunitwrite(91, "saved");
                 EXPECT_EQ(yyunitcommit(91), OS_OK);
                 EXPECT_EQ(read_file(file), "saved\n") << "another file was saved";
             })),
             always(check([](const Call& c) { yyunitclose(static_cast<Int>(c.int_in(0))); }))}),
        row("yyunitcommit", NoNeed, &yyunitcommit,
            [] {
                // Unit 92 is opened for saving before each call, so the nominal commit has
                // something to commit.
                yyunitopensave(92, "commit.txt");
                return args(Int(92));
            },
            {at_nominal(result_is(static_cast<long long>(OS_OK))), on(0, check([](const Call& c) { EXPECT_NE(c.int_result(), OS_OK); })),
             always(afterwards([] { yyunitclose(92); }))}),
        row("yyunitread", NoNeed, &yyunitread,
            [] {
                // Unit 93 is closed first so the open starts on a fresh unit. The first line ends
                // in CR LF, and the nominal read expects "first" without the CR.
                write_file("lines.txt", "first\r\nsecond\n");
                yyunitclose(93);
                yyunitopen(93, "lines.txt", TextUnitRead);
                return args(Int(93), std::string(), std::size_t(80));
            },
            {at_nominal(all({result_is(static_cast<long long>(OS_OK)), out_is(1, Value("first"))})),
             on(0, check([](const Call& c) { EXPECT_NE(c.int_result(), OS_OK); })),
             on(2, check([](const Call& c) {
                 // The third argument limits the characters kept: 3 gives "fir" and 0 gives "". A
                 // negative edge becomes a huge size_t, so the whole "first" is expected.
                 const auto keep = static_cast<std::size_t>(c.int_in(2));
                 EXPECT_EQ(c.text_out(1), std::string("first").substr(0, keep)) << "the line's first characters only";
             })),
             always(afterwards([] { yyunitclose(93); }))}),
        row("yyunitwrite", NoNeed, &yyunitwrite,
            [] {
                // Unit 94 is closed and opened again before each call, so written.txt starts
                // empty.
                yyunitclose(94);
                yyunitopen(94, "written.txt", TextUnitWrite);
                return args(Int(94), sv("line"));
            },
            {at_nominal(result_is(static_cast<long long>(OS_OK))), on(0, check([](const Call& c) { EXPECT_NE(c.int_result(), OS_OK); })),
             on(1, check([](const Call& c) {
                 // Closing the unit flushes it. The file must then hold the line unchanged with
                 // one line end after it.
                 yyunitclose(94);
                 EXPECT_TRUE(read_file("written.txt") == c.text_in(1) + "\n") << "the line as it is, and its end";
             })),
             always(afterwards([] { yyunitclose(94); }))}),
        row("yyunitclose", NoNeed, &yyunitclose, [] { return args(Int(95)); },
            {always(result_is(static_cast<long long>(OS_OK)))}),
        row("yyunitopened", NoNeed, &yyunitopened,
            [] {
                // Unit 96 is opened before each call, so the nominal query finds it open and an
                // edge unit gives 0.
                yyunitopen(96, "opened.txt", TextUnitWrite);
                return args(Int(96));
            },
            {at_nominal(result_is(1LL)), on(0, result_is(0LL)), always(afterwards([] { yyunitclose(96); }))}),
        row("ix", NoNeed, &ix, [] { return args(Int(3)); },
            {always(check([](const Call& c) {
                EXPECT_EQ(static_cast<std::size_t>(c.int_result()), static_cast<std::size_t>(static_cast<Int>(c.int_in(0))));
            }))}),
    };
}

}  // namespace sweep
