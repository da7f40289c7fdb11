// The edge sweep's rows of presentation graphics (lib/pgraph): the plot
// description's setters, the plot declaration, the mapping of plot units
// and the axes, scales and texts drawn on the canvas of sweep_graphics.cpp.
// Each setter keeps its setting within the range its plot state holds:
// clamped, raised or ignored, never a value outside it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "lib/graphics/colours.h"
#include "lib/graphics/gstate.h"
#include "lib/pgraph/pgraph.h"
#include "lib/pgraph/pgstate.h"
#include "tests/sweep/sweep.h"
#include "tests/sweep/sweep_graphics.h"

namespace sweep {
namespace {

using sv = std::string_view;
using Int = std::int32_t;
using OptI = std::optional<Int>;
using OptF = std::optional<float>;

const Int counts3[] = {3, 3, 3};
const float ticks[] = {0.2f, 0.5f, 0.8f};
const sv labels[] = {"A", "B", "C"};

// A clamp of P to [LO, HI] as the setters make it: a value not above LO
// (NaN among them) is LO.
float clamped(double p, float lo, float hi) {
    float v = static_cast<float>(p);
    if (v > hi) v = hi;
    if (!(v > lo)) v = lo;
    return v;
}

// A position setter: the field is P clamped to [0, 1].
Check position(float PgState::*field) {
    return check([field](const Call& c) {
        EXPECT_FLOAT_EQ(pgstate.*field, clamped(c.real_in(0), 0.0f, 1.0f));
        EXPECT_EQ(c.error, 0);
    });
}

// A plot of type 4 (lines) with three sets of three values, in the plot
// area over the canvas, units 0..1.
void plot() {
    canvas();
    IPgArea(0.1f, 0.1f, 0.9f, 0.9f);
    ipgunits(0.0f, 0.0f, 1.0f, 1.0f);
    ipgscaling("LIN", "LIN");
    ipgnewplot1(4, 3, std::span<const Int>(counts3), 0, 0);
    ipgxtickpos(1.0f, -1.0f);
    ipgytickpos(1.0f, -1.0f);
    ipgxuserscale({}, 0);
    ipgyuserscale({}, 0);
    ipgzuserscale({}, 0);
    ipgdecimalplaces(-1);
    ipgxticklength(1.0f);
    ipgyticklength(1.0f);
}

// A scale's option text: a blank one gives outward ticks with numbers, one
// with I, T or N (either case) those; one without any of them draws nothing.
Check scale_drawn() {
    return draws([](const Call& c) {
        const std::string t = taken_text(c.text_in(0));
        if (t.find_first_not_of(' ') == std::string::npos) return Px::Some;
        return t.find_first_of("iItTnN") == std::string::npos ? Px::Nothing : Px::Some;
    });
}

}  // namespace

std::vector<Row> pgraph_rows() {
    return {
        not_swept("yypgdefaults1", "no arguments"),
        not_swept("yypgdefaults2", "no arguments"),
        row("IPgArea", RootWindow, &IPgArea, [] { return args(0.1f, 0.1f, 0.9f, 0.9f); },
            // A fraction outside its range leaves that side as it was.
            {always(all({ok(), check([](const Call& c) {
                 const PgState& s = pgstate;
                 const double l = c.real_in(0), b = c.real_in(1), r = c.real_in(2), t = c.real_in(3);
                 EXPECT_FLOAT_EQ(s.PGXLEFT, l >= 0 && l < 1 ? static_cast<float>(l) : 0.1f);
                 EXPECT_FLOAT_EQ(s.PGYLOWER, b >= 0 && b < 1 ? static_cast<float>(b) : 0.1f);
                 EXPECT_FLOAT_EQ(s.PGXRIGHT, r > 0 && r <= 1 ? static_cast<float>(r) : 0.9f);
                 EXPECT_FLOAT_EQ(s.PGYUPPER, t > 0 && t <= 1 ? static_cast<float>(t) : 0.9f);
             })})),
             always(afterwards([] { IPgArea(0.1f, 0.1f, 0.9f, 0.9f); }))}),
        row("ipgunits", RootWindow, &ipgunits, [] { return args(0.0f, 0.0f, 1.0f, 1.0f); },
            // Equal limits are error 16 and 0..1; others may run backwards.
            // A limit that is not a number is no limit either: NaN fails the
            // check as equal limits do (today it is taken, and every value
            // of the plot maps to NaN).
            {on({0, 1, 2, 3}, check([](const Call& c) {
                 const int k = c.where.argument;
                 const double v = c.real_in(k), other = (k == 0 || k == 1) ? 1.0 : 0.0;
                 const bool bad = std::isnan(v) || v == other;
                 EXPECT_EQ(c.error, bad ? 16 : 0);
                 const float lo = k % 2 == 0 ? pgstate.PGXMIN : pgstate.PGYMIN;
                 const float hi = k % 2 == 0 ? pgstate.PGXMAX : pgstate.PGYMAX;
                 if (bad) {
                     EXPECT_EQ(lo, 0.0f);
                     EXPECT_EQ(hi, 1.0f);
                 }
             })),
             at_nominal(ok()), always(afterwards([] { ipgunits(0.0f, 0.0f, 1.0f, 1.0f); }))}),
        row("IPgUnitsZ", RootWindow, &IPgUnitsZ, [] { return args(0.0f, 1.0f); },
            {always(check([](const Call& c) {
                 const bool good = c.real_in(0) < c.real_in(1);
                 EXPECT_EQ(c.error, good ? 0 : 16);
                 if (!good) {
                     EXPECT_EQ(pgstate.PGZMIN, 0.0f);
                     EXPECT_EQ(pgstate.PGZMAX, 1.0f);
                 }
             })),
             always(afterwards([] { IPgUnitsZ(0.0f, 1.0f); }))}),
        row("IPgUnitsPolar", RootWindow, &IPgUnitsPolar, [] { return args(1.0f); },
            {always(check([](const Call& c) {
                 const bool good = c.real_in(0) > 0;
                 EXPECT_EQ(c.error, good ? 0 : 16);
                 EXPECT_FLOAT_EQ(pgstate.PGRADIUS, good ? static_cast<float>(c.real_in(0)) : 1.0f);
             })),
             always(afterwards([] { IPgUnitsPolar(1.0f); }))}),
        row("ipgscaling", RootWindow, &ipgscaling, [] { return args(sv("LIN"), sv("LOG")); },
            // Only a text whose first three letters are LOG asks for it.
            {always(all({ok(), check([](const Call& c) {
                 EXPECT_EQ(pgstate.PGXLOGREQ, c.text_in(0).rfind("LOG", 0) == 0 ? 1 : 0);
                 EXPECT_EQ(pgstate.PGYLOGREQ, c.text_in(1).rfind("LOG", 0) == 0 || c.text_in(1) == "LOG" ? 1 : 0);
             })})),
             always(afterwards([] { ipgscaling("LIN", "LIN"); }))}),
        // User ticks: a count of 0 or less switches them off; never more
        // than the values handed over, never more than 100.
        row("ipgxuserscale", RootWindow, &ipgxuserscale, [] { return args(std::span<const float>(ticks), Int(3)); },
            {always(all({ok(), check([](const Call& c) {
                 const long long n = c.int_in(1), have = c.int_in(0);
                 EXPECT_EQ(pgstate.PGUSERTICKCOUNT[0], n <= 0 ? n : std::min({n, have, 100LL}));
             })})),
             always(afterwards([] { ipgxuserscale({}, 0); }))}),
        row("ipgyuserscale", RootWindow, &ipgyuserscale, [] { return args(std::span<const float>(ticks), Int(3)); },
            {always(all({ok(), check([](const Call& c) {
                 const long long n = c.int_in(1), have = c.int_in(0);
                 EXPECT_EQ(pgstate.PGUSERTICKCOUNT[1], n <= 0 ? n : std::min({n, have, 100LL}));
             })})),
             always(afterwards([] { ipgyuserscale({}, 0); }))}),
        row("ipgzuserscale", RootWindow, &ipgzuserscale, [] { return args(std::span<const float>(ticks), Int(3)); },
            {always(all({ok(), check([](const Call& c) {
                 const long long n = c.int_in(1), have = c.int_in(0);
                 EXPECT_EQ(pgstate.PGUSERTICKCOUNT[2], n <= 0 ? n : std::min({n, have, 100LL}));
             })})),
             always(afterwards([] { ipgzuserscale({}, 0); }))}),
        row("ipgnewplot1", RootWindow,
            static_cast<void (*)(Int, Int, std::span<const Int>, OptI, OptI)>(&ipgnewplot1),
            [] { return args(Int(4), Int(3), std::span<const Int>(counts3), OptI(0), OptI(0)); },
            // Whatever is declared, the plot holds a type, between 1 and
            // 500 sets and at least one value each: the plot drawn after it
            // has a place.
            {always(all({ok(), check([](const Call&) {
                 const PgState& s = pgstate;
                 EXPECT_GE(s.PGNSETS, 1);
                 EXPECT_LE(s.PGNSETS, PgMaxSets);
                 for (Int v : s.PGNVALUE) EXPECT_GE(v, 0);
                 EXPECT_TRUE(std::isfinite(s.PGCATWIDTH));
             })})),
             always(afterwards(plot))}),
        row("ipgnewplot2", RootWindow,
            static_cast<void (*)(Int, Int, std::span<const Int>, OptI, OptI)>(&ipgnewplot2),
            [] { return args(Int(4), Int(3), std::span<const Int>(counts3), OptI(0), OptI(0)); },
            {always(all({ok(), check([](const Call&) {
                 const PgState& s = pgstate;
                 EXPECT_GE(s.PGNSETS, 1);
                 EXPECT_LE(s.PGNSETS, PgMaxSets);
                 EXPECT_TRUE(std::isfinite(s.PGCATWIDTH));
             })})),
             always(afterwards(plot))}),
        row("ipgxscaleangle", RootWindow, &ipgxscaleangle, [] { return args(0.0f, 0.0f); },
            {always(all({ok(), check([](const Call& c) {
                 const float want = static_cast<float>(c.real_in(1));
                 EXPECT_TRUE(pgstate.PGTEXTANGLE[0] == want || (std::isnan(want) && std::isnan(pgstate.PGTEXTANGLE[0])));
             })})),
             always(afterwards([] { ipgxscaleangle(0.0f, 0.0f); }))}),
        row("ipgyscaleangle", RootWindow, &ipgyscaleangle, [] { return args(0.0f, 0.0f); },
            {always(all({ok(), afterwards([] { ipgyscaleangle(0.0f, 0.0f); })}))}),
        row("ipgzscaleangle", RootWindow, &ipgzscaleangle, [] { return args(0.0f, 0.0f); },
            {always(all({ok(), afterwards([] { ipgzscaleangle(0.0f, 0.0f); })}))}),
        row("ipgstyleoutline", RootWindow, &ipgstyleoutline,
            [] {
                igrcolourmodel(8);
                return args(Int(223));
            },
            // Under the palette model a number outside it is black's 0.
            {always(all({ok(), check([](const Call& c) {
                 const long long n = c.int_in(0);
                 EXPECT_EQ(pgstate.PGOUTLINE, n);
                 EXPECT_EQ(pgstate.PGOUTLINERGB, n >= 0 && n <= 255 ? palettes.current[static_cast<std::size_t>(n)] : 0);
             })})),
             always(afterwards([] {
                 ipgstyleoutline(223);
                 igrcolourmodel(24);
             }))}),
        row("ipgmarker", RootWindow, &ipgmarker, [] { return args(Int(1), Int(5)); },
            // A set outside 1..500 is ignored.
            {on(0, check([](const Call& c) {
                 const long long i = c.int_in(0);
                 if (i >= 1 && i <= PgMaxSets) { EXPECT_EQ(pgstate.PGSETMARKER[static_cast<std::size_t>(i - 1)], 5); }
             })),
             on(0, when([](const Call& c) { return c.int_in(0) < 1 || c.int_in(0) > PgMaxSets; },
                        unchanged([] { return std::to_string(pgstate.PGSETMARKER[0]) + " " + std::to_string(pgstate.PGSETMARKER[499]); }))),
             on(1, check([](const Call& c) { EXPECT_EQ(pgstate.PGSETMARKER[0], c.int_in(1)); })), always(ok())}),
        row("ipggriddirection", RootWindow, &ipggriddirection, [] { return args(Int(3)); },
            {always(all({ok(), check([](const Call& c) { EXPECT_EQ(pgstate.PGGRIDDIRECTION, c.int_in(0)); }),
                         afterwards([] { ipggriddirection(3); })}))}),
        row("ipgelevation", RootWindow, &ipgelevation, [] { return args(30.0f); },
            // Clamped to 0..45 degrees, a NaN taken as 0.
            {always(all({ok(), check([](const Call& c) {
                 EXPECT_FLOAT_EQ(pgstate.PGELEVATION, clamped(c.real_in(0), 0.0f, 45.0f) * 0.022222223f);
             })}))}),
        row("ipgrotation", RootWindow, &ipgrotation, [] { return args(30.0f); },
            // Kept in 0 <= v < 360: beyond +-360 (and a NaN, which fails
            // the check as well) it is 0; its cosines stay numbers. (Today a
            // NaN is kept.)
            {always(all({ok(), check([](const Call&) {
                 const PgState& s = pgstate;
                 EXPECT_TRUE(s.PGROTATION >= 0.0f && s.PGROTATION < 360.0f) << s.PGROTATION;
                 EXPECT_TRUE(std::isfinite(s.PGCOSROTM) && std::isfinite(s.PGCOSROTP));
             })})),
             always(afterwards([] { ipgrotation(0.0f); }))}),
        row("ipgxscalepos", RootWindow, &ipgxscalepos, [] { return args(0.38f); },
            {always(position(&PgState::PGXSCALEPOS))}),
        row("ipgyscalepos", RootWindow, &ipgyscalepos, [] { return args(1.5f); },
            // Raised to 0, no upper limit.
            {always(all({ok(), check([](const Call& c) {
                 const double p = c.real_in(0);
                 EXPECT_FLOAT_EQ(pgstate.PGYSCALEPOS, p > 0 ? static_cast<float>(p) : 0.0f);
             })})),
             always(afterwards([] { ipgyscalepos(1.5f); }))}),
        row("ipgxlabelpos", RootWindow, &ipgxlabelpos, [] { return args(0.7f); }, {always(position(&PgState::PGXLABELPOS))}),
        row("ipgylabelpos", RootWindow, &ipgylabelpos, [] { return args(0.8f); }, {always(position(&PgState::PGYLABELPOS))}),
        row("ipgzlabelpos", RootWindow, &ipgzlabelpos, [] { return args(0.8f); }, {always(position(&PgState::PGZLABELPOS))}),
        row("ipgtitlepos", RootWindow, &ipgtitlepos, [] { return args(0.5f); }, {always(position(&PgState::PGTITLEPOS))}),
        row("ipgxkeypos", RootWindow, &ipgxkeypos, [] { return args(0.7f); }, {always(position(&PgState::PGKEYPOS))}),
        row("ipgxtickpos", RootWindow, &ipgxtickpos, [] { return args(0.0f, 1.0f); },
            // VMAX >= VMIN switches the positions on; anything else (NaN
            // among it) off.
            {always(all({ok(), check([](const Call& c) {
                 EXPECT_EQ(pgstate.PGTICKPOSON[0], c.real_in(1) >= c.real_in(0) ? 1 : 0);
             })})),
             always(afterwards([] { ipgxtickpos(1.0f, -1.0f); }))}),
        row("ipgytickpos", RootWindow, &ipgytickpos, [] { return args(0.0f, 1.0f); },
            {always(all({ok(), check([](const Call& c) {
                 EXPECT_EQ(pgstate.PGTICKPOSON[1], c.real_in(1) >= c.real_in(0) ? 1 : 0);
             })})),
             always(afterwards([] { ipgytickpos(1.0f, -1.0f); }))}),
        row("ipgconfill2granul", RootWindow, &ipgconfill2granul,
            [] {
                ipgconfill2granul(1);
                return args(Int(2));
            },
            {always(all({ok(), check([](const Call& c) {
                 EXPECT_EQ(pgstate.PGGRANUL, c.int_in(0) > 0 ? c.int_in(0) : 1);
             })}))}),
        row("ipgmarkerfrequency", RootWindow, &ipgmarkerfrequency, [] { return args(Int(1), Int(1)); },
            {always(all({ok(), check([](const Call& c) {
                 EXPECT_EQ(pgstate.PGMARKERFREQ[0], std::max(c.int_in(0), 1LL));
                 EXPECT_EQ(pgstate.PGMARKERFREQ[1], std::max(c.int_in(1), 1LL));
             })}))}),
        row("ipgdecimalplaces", RootWindow, &ipgdecimalplaces, [] { return args(Int(-1)); },
            {always(all({ok(), check([](const Call& c) { EXPECT_EQ(pgstate.PGDECIMALS, c.int_in(0)); }),
                         afterwards([] { ipgdecimalplaces(-1); })}))}),
        row("ipgxticklength", RootWindow, &ipgxticklength, [] { return args(1.0f); },
            {always(all({ok(), check([](const Call& c) {
                 EXPECT_FLOAT_EQ(pgstate.PGTICKLENGTH[0], c.real_in(0) > 0 ? static_cast<float>(c.real_in(0)) : 0.0f);
             })}))}),
        row("ipgyticklength", RootWindow, &ipgyticklength, [] { return args(1.0f); },
            {always(all({ok(), check([](const Call& c) {
                 EXPECT_FLOAT_EQ(pgstate.PGTICKLENGTH[1], c.real_in(0) > 0 ? static_cast<float>(c.real_in(0)) : 0.0f);
             })}))}),
        row("ipgzticklength", RootWindow, &ipgzticklength, [] { return args(1.0f); },
            {always(all({ok(), check([](const Call& c) {
                 EXPECT_FLOAT_EQ(pgstate.PGTICKLENGTH[2], c.real_in(0) > 0 ? static_cast<float>(c.real_in(0)) : 0.0f);
             })}))}),
        row("ipgunitstogrunits", RootWindow, &ipgunitstogrunits,
            [] {
                plot();
                return args(0.5f, 0.5f, 0.0f, 0.0f);
            },
            // The middle of the plot is the middle of its area; a finite
            // value maps to a finite one.
            {at_nominal(check([](const Call& c) {
                 EXPECT_NEAR(c.real_out(2), 0.5, 1e-6);
                 EXPECT_NEAR(c.real_out(3), 0.5, 1e-6);
             })),
             on({0, 1}, check([](const Call& c) {
                 if (std::isfinite(c.real_in(c.where.argument))) {
                     EXPECT_TRUE(std::isfinite(c.real_out(2 + c.where.argument)));
                 }
             }))}),
        // ---- drawn on the canvas -------------------------------------------------------------------
        row("ipgaxes", RootWindow, &ipgaxes,
            [] {
                plot();
                return args(OptF(0.5f), OptF(0.5f));
            },
            // A crossing outside the plot range puts that axis at the
            // minimum: every crossing draws both axes.
            {always(all({ok(), drawn()}))}),
        row("ipgxscale", RootWindow, &ipgxscale,
            [] {
                plot();
                return args(sv("NT"));
            },
            {always(all({ok(), scale_drawn()}))}),
        row("ipgxscaletop", RootWindow, &ipgxscaletop,
            [] {
                plot();
                return args(sv("NT"));
            },
            {always(all({ok(), scale_drawn()}))}),
        row("ipgyscaleleft", RootWindow, &ipgyscaleleft,
            [] {
                plot();
                return args(sv("NT"));
            },
            {always(all({ok(), scale_drawn()}))}),
        row("ipgyscaleright", RootWindow, &ipgyscaleright,
            [] {
                plot();
                return args(sv("NT"));
            },
            {always(all({ok(), scale_drawn()}))}),
        row("ipgzscale", RootWindow, &ipgzscale,
            [] {
                plot();
                return args(sv("NT"));
            },
            {always(all({ok(), scale_drawn()}))}),
        // Texts: the first N of those handed over; none for N of 0 or less.
        row("ipgxtext", RootWindow,
            static_cast<void (*)(std::span<const sv>, Int)>(&ipgxtext),
            [] {
                plot();
                return args(std::span<const sv>(labels), Int(3));
            },
            {at_nominal(drawn()), always(ok())}),
        row("ipgxtexttop", RootWindow,
            static_cast<void (*)(std::span<const sv>, Int)>(&ipgxtexttop),
            [] {
                plot();
                return args(std::span<const sv>(labels), Int(3));
            },
            {at_nominal(drawn()), always(ok())}),
        row("ipgytextleft", RootWindow,
            static_cast<void (*)(std::span<const sv>, Int)>(&ipgytextleft),
            [] {
                plot();
                return args(std::span<const sv>(labels), Int(3));
            },
            {at_nominal(drawn()), always(ok())}),
        row("ipgytextright", RootWindow,
            static_cast<void (*)(std::span<const sv>, Int)>(&ipgytextright),
            [] {
                plot();
                return args(std::span<const sv>(labels), Int(3));
            },
            {at_nominal(drawn()), always(ok())}),
        row("ipgztext", RootWindow,
            static_cast<void (*)(std::span<const sv>, Int)>(&ipgztext),
            [] {
                plot();
                return args(std::span<const sv>(labels), Int(3));
            },
            {at_nominal(drawn()), always(ok())}),
    };
}

}  // namespace sweep
