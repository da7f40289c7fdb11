/*
 * Checks the window library's text-to-number readers and number-to-text writers against tables of
 * inputs, expected results and the code infoerror(1) reports after each call. The I-named routines
 * set that code and, at debug level 1, print it under a routine name. The yy routines shown print
 * nothing; they rewrite blank-padded texts that end at a NUL. Further tests cover the locale's
 * decimal character, which is fetched but not used for numbers, the toolkit's locale lookup, and a
 * fast fixed-field writer compared with the general edit-descriptor writer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "lib/window/convert.h"
#include "lib/window/errors.h"
#include "lib/window/fmtwrite.h"
#include "lib/window/osservices.h"
#include "lib/window/quinda_state.h"
#include "lib/window/text.h"
#include "platform/system/os_config.h"
#include "tests/support/quinda_test.h"

class ConvertTest : public QuindaTest {};

TEST_F(ConvertTest, StringToInteger) {
    struct Case {
        std::string text;
        int value, error;
    };
    // Blanks around the number are skipped, and reading stops at an inner blank, so "12 34" gives
    // 12. Eleven digits fail even when the value is 1, while ten are read. A lone sign reads as 0
    // with no error. The lowest int, -2147483648, is refused like any other value beyond the
    // range.
    const Case cases[] = {
        {"2147483647", 2147483647, 0},
        {"-2147483647", -2147483647, 0},
        {"2147483648", 0, 4},
        {"-2147483648", 0, 4},
        {"3000000000", 0, 4},
        {"00000000001", 0, 4},
        {"0000000001", 1, 0},
        {"+", 0, 0},
        {"-", 0, 0},
        {"12 34", 12, 0},
        {"  +42  ", 42, 0},
        {"1.5", 0, 12},
        {"--1", 0, 12},
        {"1a", 0, 12},
        {"", 0, 10},
        {"    ", 0, 10},
    };
    for (const auto& c : cases) {
        // The sentinel 99 shows that a failed read sets the value to 0 rather than leaving it
        // unchanged.
        int v = 99;
        IStringToInteger(c.text, v);
        EXPECT_EQ(v, c.value) << c.text;
        // A successful call must also reset infoerror(1) to 0, because every case reads it again.
        EXPECT_EQ(infoerror(1), c.error) << c.text;
    }
}

TEST_F(ConvertTest, StringToReal) {
    struct Case {
        std::string text;
        float value;
        int error;
    };
    // A sign alone can start an exponent only with three digits: "1.5+003" and "-1.5-003" are
    // read, but "1.5+3" fails with 12. The D letter is refused here, though the double reader
    // accepts it. Underflow such as "1E-50" gives 0 without error. Anything past the float range
    // gives 4, even a value written out digit by digit.
    const Case cases[] = {
        {"1.5E3", 1500, 0}, {"1.5e+3", 1500, 0}, {"+1500", 1500, 0}, {"1500.", 1500, 0},
        {".15e4", 1500, 0}, {"1.5+003", 1500, 0}, {"-1.5-003", -0.0015f, 0}, {"1+003", 1000, 0},
        {"1.5+3", 0, 12}, {"1.5D3", 0, 12}, {"1.2.3", 0, 11}, {"1E2.5", 0, 12},
        {"1.5E2.5", 0, 12}, {"0E999", 0, 0}, {"3E38", 3e38f, 0}, {"5E38", 0, 4},
        {"1E39", 0, 4}, {"1E-50", 0, 0}, {"-2.5", -2.5f, 0}, {"0.1", 0.1f, 0},
        {"12,5", 0, 12}, {"", 0, 10}, {"1e5 junk", 1e5f, 0}, {"1E+-5", 0, 12},
        {std::string(40, '1'), 0, 4}, {"340282346638528860000000000000000000000", 3.4028234663852886E38f, 0},
        {"340282356779733661637539395458142568448", 0, 4},
        {"1E" + std::string(40, '0') + "1", 0, 4},
    };
    for (const auto& c : cases) {
        float v = 99;
        IStringToReal(c.text, v);
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(infoerror(1), c.error) << c.text;
    }
}

TEST_F(ConvertTest, StringToDoubleTakesTheDExponent) {
    struct Case {
        std::string text;
        double value;
        int error;
    };
    // "1E309" already exceeds the double range and fails, while the smallest subnormal "4.9E-324"
    // is still read exactly.
    const Case cases[] = {
        {"1.5D3", 1500, 0}, {"1.5d-3", 0.0015, 0}, {"2.5E300", 2.5e300, 0}, {"1E308", 1e308, 0},
        {"1E310", 0, 4}, {"1E309", 0, 4}, {"0.1", 0.1, 0}, {"123456789.125", 123456789.125, 0},
        {"-1.234-100", -1.234e-100, 0}, {"1.5+3", 0, 12}, {"4.9E-324", 4.9e-324, 0},
        {"1.79769313486231570E308", 1.79769313486231570E308, 0},
    };
    for (const auto& c : cases) {
        double v = 99;
        istringtodouble(c.text, v);
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(infoerror(1), c.error) << c.text;
    }
}

TEST_F(ConvertTest, ConversionErrorsAreReportedAsIStringToReal) {
    // With debug level 1 each error is printed to stdout. Here the double reader prints its error
    // under the name IStringToReal.
    idebuglevel(1);
    testing::internal::CaptureStdout();
    double d = 0;
    istringtodouble("1.2.3", d);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Routine:IStringToReal Error=  11:More than one decimal point in number\n");
}

TEST_F(ConvertTest, IntegerToString) {
    struct Case {
        int value;
        std::string format;
        std::size_t length;
        std::string text;
        int error;
    };
    // On failure the whole text becomes asterisks, at most ten, with blanks after them: a
    // 12-character text gets ten asterisks and two blanks, and a 4-character text gets four. On
    // success the field is written at the start of the text and the rest is blanked. Blanks and
    // letter case inside the format are ignored.
    const Case cases[] = {
        {7, "(I3.3)", 3, "007", 0},
        {-5, "(I4)", 6, "  -5  ", 0},
        {42, "(I11)", 11, "         42", 0},
        {-2147483647 - 1, "(I11)", 11, "-2147483648", 0},
        {12345, "(I4)", 12, "**********  ", 18},    // overflow of the field
        {12345, "(I4)", 4, "****", 18},
        {1, "(I12)", 11, "********** ", 18},       // field longer than the text
        {1, "(F5.2)", 11, "********** ", 18},      // wrong descriptor for an integer
        {1, "I5", 11, "********** ", 18},           // not a format
        {1, "(i 5)", 6, "    1 ", 0},              // blanks and case do not matter
        {0, "(I3.0)", 3, "   ", 0},
        {5, "(G6.2)", 6, "     5", 0},
        {123, "(I0)", 5, "123  ", 0},
    };
    for (const auto& c : cases) {
        // The '#' fill exposes any character that the conversion leaves untouched.
        std::string t(c.length, '#');
        IntegerToString(c.value, t, c.format);
        EXPECT_EQ(t, c.text) << c.value << " " << c.format;
        EXPECT_EQ(infoerror(1), c.error) << c.value << " " << c.format;
    }
}

TEST_F(ConvertTest, RealAndDoubleToString) {
    struct Case {
        double value;
        std::string format;
        std::string text;   // in a 16-character text
        int error;
    };
    // Rounding is half away from zero: 0.125 at two decimals gives 0.13. A value that rounds to
    // zero drops its minus sign. A kP scale of -2 divides by a hundred before rounding, so 1250
    // becomes 12.5 and is written as "13.". When the value is within range, G falls back to F with
    // trailing blanks.
    const Case cases[] = {
        {1234.5, "(F5.2)", "**********", 18},
        {1234.5, "(F8.2)", " 1234.50", 0},
        {0.5, "(F4.2)", "0.50", 0},
        {0.5, "(F3.2)", ".50", 0},             // no room for the optional zero
        {-0.5, "(F5.2)", "-0.50", 0},
        {-0.001, "(F5.2)", " 0.00", 0},         // rounds to zero: no minus
        {0.125, "(F5.2)", " 0.13", 0},          // halves away from zero
        {-2.5, "(F3.0)", "-3.", 0},
        {0.3, "(F2.0)", "0.", 0},
        {9.9996, "(F6.3)", "10.000", 0},
        {1250.0, "(-2PF6.0)", "   13.", 0},    // whole tens, halves away from zero
        {-9.5, "(-2PF6.0)", "    0.", 0},
        {0.0, "(2PF6.1)", "   0.0", 0},      // a zero keeps one digit before the point
        {1e-5, "(2PF6.1)", "   0.0", 0},
        {0.0, "(F6.3)", " 0.000", 0},
        {1234.5, "(E12.4)", "  0.1235E+04", 0},
        {1234.5, "(1PE12.4)", "  1.2345E+03", 0},
        {-1234.5, "(E10.4)", "-.1235E+04", 0},
        {0.0, "(E10.3)", " 0.000E+00", 0},
        {1e-5, "(E12.3E3)", "  0.100E-004", 0},
        {1.5e-300, "(E12.4)", "  0.1500-299", 0},
        {1.5e100, "(E11.4E1)", "**********", 18},
        {1234.5, "(G12.5)", "  1234.5    ", 0},
        {0.05, "(G12.5)", " 0.50000E-01", 0},
        {99999.5, "(G12.5)", " 0.10000E+06", 0},
        {0.0, "(G12.5)", "  0.0000    ", 0},
        {3.0, "(G15.5E2)", "     3.0000    ", 0},
        {1.0, "(F17.2)", "**********", 18},     // field longer than the text
        {1.0, "(I5)", "**********", 18},        // integer descriptor for a real
        {1.0, "(E10.0)", "**********", 18},     // no significant digit
        {1.0, "(1PE10.0)", "    1.E+00", 0},
        {1.0, "(F10.3", "**********", 18},
        {1.0, "(F10)", "**********", 18},
        {1.0, "(A10)", "**********", 18},
    };
    for (const auto& c : cases) {
        std::string t(16, '#');
        IDoubleToString(c.value, t, c.format);
        // The expected text is fitted to the 16-character length by txt_fixed before the two are
        // compared.
        EXPECT_EQ(t, txt_fixed(c.text, 16)) << c.value << " " << c.format;
        EXPECT_EQ(infoerror(1), c.error) << c.value << " " << c.format;
    }
}

TEST_F(ConvertTest, RealToStringOverflowReportsUnderItsName) {
    idebuglevel(1);
    testing::internal::CaptureStdout();
    std::string t(12, ' ');
    // A single-precision call reports its failure under its own name, IRealToString, not under the
    // double routine's name.
    IRealToString(1234.5f, t, "(F5.2)");
    EXPECT_EQ(t, "**********  ");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Routine:IRealToString Error=  18:Numeric to string conversion error\n");
    // Single precision is written from its own binary value.
    IRealToString(0.1f, t, "(F12.10)");
    EXPECT_EQ(t, "0.1000000015");
    // NaN and infinities are written as words, right-aligned in the field width.
    IRealToString(std::nanf(""), t, "(F6.2)");
    EXPECT_EQ(t, txt_fixed("   NaN", 12));
    IRealToString(-INFINITY, t, "(F9.2)");
    EXPECT_EQ(t, txt_fixed("-Infinity", 12));
}

TEST_F(ConvertTest, SilentConversionsKeepTheLastError) {
    idebuglevel(1);
    // 77 is preset so that the check at the end shows none of the silent routines overwrote
    // quinda.last_error.
    quinda.last_error = 77;
    testing::internal::CaptureStdout();
    double d = 5;
    yyst2dbl(d, "abc");
    EXPECT_EQ(d, 0);
    // The embedded NUL ends the text, so "xyz" is never read.
    yyst2dbl(d, std::string("12.5\0xyz", 8));
    EXPECT_EQ(d, 12.5);
    float f = 0;
    yyst2rea(f, "2.5e1   ");
    EXPECT_EQ(f, 25.0f);
    int i = 0;
    // Integers are taken from a real reading: -7.9 is cut to -7, and 3E9 is clamped to the largest
    // int.
    yyst2int(i, "-7.9");
    EXPECT_EQ(i, -7);
    yyst2int(i, "3E9");
    EXPECT_EQ(i, 2147483647);
    int valid = -1;
    yyst2dblcheck(d, valid, "12,5");
    EXPECT_EQ(valid, 0);
    yyst2dblcheck(d, valid, "12.5");
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(d, 12.5);
    std::string t = "abc     ";
    // The text is read as a number, "abc" giving 0, and written back in the format. The result is
    // moved to the front of the text, ended by a NUL and padded with blanks to the old length.
    yyformd(t, "(F6.2)");
    EXPECT_EQ(t, std::string("0.00\0   ", 8));
    t = "  1.25  ";
    yyformr(t, "(F6.1)");
    EXPECT_EQ(t, std::string("1.3\0    ", 8));
    t = std::string("42.9\0zz     ", 12);
    // The integer text conversion cuts 42.9 to 42 and ignores whatever followed the NUL.
    yyformi(t);
    EXPECT_EQ(t, std::string("42\0         ", 12));
    t = "1e30    ";
    yyformd(t, "(F8.2)");   // does not fit: asterisks, still silent
    EXPECT_EQ(t, "********");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(quinda.last_error, 77);
    EXPECT_EQ(quinda.report_mode, 1);
}

TEST_F(ConvertTest, FieldTextsFromNumbers) {
    std::string t(20, '#');
    // The default integer field is (I11), shown by the 8-character case below; the result is
    // left-justified with a NUL after it.
    yyint2st(-5, t);
    EXPECT_EQ(t, std::string("-5\0", 3) + std::string(17, ' '));
    yydbl2st(2.5, t, "(F10.3)");
    EXPECT_EQ(t, std::string("2.500\0", 6) + std::string(14, ' '));
    EXPECT_EQ(infoerror(2), 0);
    EXPECT_EQ(infoerror(1), 0);
    // A value that does not fit its field keeps its asterisks without error.
    yyrea2st(12345.0f, t, "(F6.2)");
    EXPECT_EQ(t, std::string("******\0", 7) + std::string(13, ' '));
    EXPECT_EQ(infoerror(1), 0);
    // A write failure: ten asterisks, a NUL, error 18, the status kept.
    yydbl2st(1.0, t, "(F30.2)");
    EXPECT_EQ(t, std::string("**********\0", 11) + std::string(9, ' '));
    EXPECT_EQ(infoerror(1), 18);
    // After a write failure, infoerror(5) and infoerror(2) keep the status kind and the detailed
    // cause next to code 18.
    EXPECT_EQ(infoerror(5), StatusKindRunTime);
    EXPECT_EQ(infoerror(2), FormatWriteOverflow);
    std::string shortt(8, '#');
    yyint2st(1, shortt);   // (I11) does not fit 8 characters
    EXPECT_EQ(shortt, "********");
    EXPECT_EQ(infoerror(1), 18);
    std::string exact(11, '#');
    yyint2st(-2147483647 - 1, exact);
    EXPECT_EQ(exact, "-2147483648");
}

TEST_F(ConvertTest, DecimalCharacterIsFetchedButNotUsed) {
    OsConfig cfg = os_config_test_profile();
    cfg.locale_decimal = ',';
    os_config_set(cfg);
    // The character is stored both in quinda.decimal_char and in conversion_state.wDecimal, and
    // infoopsystem(20) returns it.
    yygetdecimal(quinda.decimal_char);
    EXPECT_EQ(quinda.decimal_char, ',');
    EXPECT_EQ(conversion_state.wDecimal, ',');
    EXPECT_EQ(quinda.locale_decimal_switch, 0);
    EXPECT_EQ(infoopsystem(20), ',');
    // Numbers keep the point.
    std::string t(6, ' ');
    IDoubleToString(1.5, t, "(F6.2)");
    EXPECT_EQ(t, "  1.50");
    double d = 0;
    istringtodouble("1,5", d);
    EXPECT_EQ(infoerror(1), 12);

    EXPECT_EQ(conversion_state.bDecimal, 0);
    // yydecimal(1) sets bDecimal, and yydecimal(2) clears it again.
    yydecimal(1);
    EXPECT_EQ(conversion_state.bDecimal, 1);
    yydecimal(2);
    EXPECT_EQ(conversion_state.bDecimal, 0);

    int type = 0;
    // The gradient fill type reads 1 while pGradientFill is 0 and 2 once it is set.
    yygradfilltype(type);
    EXPECT_EQ(type, 1);
    conversion_state.pGradientFill = 1;
    yygradfilltype(type);
    EXPECT_EQ(type, 2);
}

// The machine's profile takes the decimal character of the user's locale
// from the toolkit's locale data, which needs none of the C library's.
TEST(LocaleDecimal, AsTheToolkitReportsIt) {
    const struct {
        const char* name;
        char decimal;
    } cases[] = {
        {"de_DE.UTF-8", ','}, {"de_DE", ','},    {"fr_FR.UTF-8@euro", ','}, {"nl_NL", ','}, {"en_US.UTF-8", '.'},
        {"en_GB", '.'},       {"C", '.'},        {"POSIX", '.'},            {"xx_nowhere", '.'},
    };
    // Locales the data does not know, such as "xx_nowhere", fall back to a point.
    for (const auto& c : cases) EXPECT_EQ(os_locale_decimal(c.name), c.decimal) << c.name;
}

// The writer's fixed fields made fast: for every width (0, as wide as the
// number, and beyond the widths the short way takes) and every decimal count
// (from the whole numbers of F.0 to beyond a float's digits), the characters
// of the writer, appended after what the text holds. The values: exact
// halves at each place (odd numbers over powers of two), doubles half way
// that a float does not hold, signs, zeros, values that round to zero or
// into a new decade, tiny and huge ones, the ends of both ranges, and
// non-numbers.
TEST(FixedField, EqualsTheWriterForEveryWidthAndDecimalCount) {
    std::vector<double> values = {0.0,     -0.0,      0.5,         -0.5,       2.5,         -2.5,     0.05,
                                  9.995,   -9.995,    99.5,        999.5,      0.0049,      -0.0049,  1.0 / 3,
                                  -2.0 / 3, 847.0,    -847.0,      -847.5,     0.999999999, 1e-7,     -1e-7,
                                  1e-30,   1e-45,     5e-324,      1e15,       1e16 + 2,    -1e19,    1e22,
                                  1e300,   -1e308,    3.4028235e38, 2.2250738585072014e-308,
                                  std::numeric_limits<double>::max(), std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    // odd/2^j has exactly j decimals ending in 5, so at j-1 decimals it is an exact tie. For
    // example, 3/2^2 = 0.75 lies half way between 0.7 and 0.8 at F.1.
    for (int j = 1; j <= 14; ++j)
        for (int odd : {1, 3, 77, 12345})
            for (double sign : {1.0, -1.0}) {
                values.push_back(sign * std::ldexp(odd, -j));
                values.push_back(sign * (1e8 + std::ldexp(odd, -j)));   // not a float
            }
    for (int p = -12; p <= 20; ++p) {
        const double t = std::pow(10.0, p);
        for (double f : {1.0, 0.99999995, 0.5, 0.55, 4.9999999})
            for (double sign : {1.0, -1.0}) {
                values.push_back(sign * t * f);
                // The float-rounded copy adds doubles that a float holds exactly, next to the
                // nearby decimal value.
                values.push_back(static_cast<float>(sign * t * f));
            }
    }
    // A fixed seed makes the 600 pseudo-random values the same on every run.
    std::uint32_t s = 4711;
    for (int i = 0; i < 300; ++i) {
        s = s * 1664525u + 1013904223u;
        // s >> 8 keeps 24 bits, and dividing by 2^24 puts u in [-0.5, 0.5). The scale 10^(i % 24 -
        // 10) then covers 1e-10 to 1e13.
        const double u = static_cast<double>(s >> 8) / (1u << 24) - 0.5;
        values.push_back(static_cast<float>(u * std::pow(10.0, i % 24 - 10)));
        values.push_back(u * std::pow(10.0, i % 24 - 10));
    }
    // Every width from 0 to 62 is crossed with every decimal count from 0 to 32 and with every
    // value. ASSERT stops at the first mismatch, so one failure is not followed by thousands more.
    for (int w = 0; w <= 62; ++w)
        for (int d = 0; d <= 32; ++d)
            for (const double v : values) {
                std::string want;
                ASSERT_TRUE(edit_real_field(v, EditDescriptor{.kind = 'F', .w = w, .d = d}, want));
                // The leading "x" checks that append_fixed_field adds to the text and keeps what
                // it already held.
                std::string fast = "x";
                append_fixed_field(fast, v, w, d);
                ASSERT_EQ(fast, "x" + want) << "F" << w << "." << d << " of " << v;
            }
}
