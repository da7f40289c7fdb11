// The ways of the library at the edges of its arguments, by class of edge
// (docs/edges.md): the shared checks the rows of the edge sweep are made of.
#include <algorithm>
#include <filesystem>
#include <memory>

#include "lib/window/messages.h"
#include "lib/window/osservices.h"
#include "tests/support/quinda_test.h"
#include "tests/sweep/sweep.h"

namespace sweep {

Check ok() {
    // A call passes only if its recorded error is 0.
    return check([](const Call& c) { EXPECT_EQ(c.error, 0) << "an error was recorded"; });
}

Check fails(int err) {
    return check([err](const Call& c) {
        EXPECT_EQ(c.error, err) << "the routine's error was not recorded";
        // A negative pixel count skips the drawing test. A count of 0 or more must be exactly 0,
        // so a refused call may not draw.
        if (c.pixels >= 0) {
            EXPECT_EQ(c.pixels, 0) << "a refused call drew";
        }
    });
}

// Accepts either success or exactly ERR, for edges where the library may do either.
Check fails_or_ok(int err) {
    return check([err](const Call& c) { EXPECT_TRUE(c.error == 0 || c.error == err) << "error " << c.error; });
}

// Chooses by the integer in the argument under test, with inclusive bounds. With lo 1 and hi 50,
// the values 0 and 51 go to fails(err), while 1 and 50 go to INSIDE. The result keeps INSIDE's
// pixels, before and nominal hooks, so hooks of the refused branch never run.
Check outside(long long lo, long long hi, int err, Check inside) {
    const Check refused = fails(err);
    return Check{[=](const Call& c) {
                     const long long v = c.int_in(c.where.argument);
                     if (v < lo || v > hi)
                         refused.fn(c);
                     else
                         inside.fn(c);
                 },
                 inside.pixels, inside.before, inside.nominal};
}

// Inside the range the call must simply succeed.
Check outside(long long lo, long long hi, int err) { return outside(lo, hi, err, ok()); }

Check nothing_drawn() {
    return pixel_check([](const Call& c) { EXPECT_EQ(c.pixels, 0) << "pixels changed"; });
}

Check drawn() {
    return pixel_check([](const Call& c) { EXPECT_GT(c.pixels, 0) << "nothing drawn"; });
}

Check count_nothing() {
    return pixel_check([](const Call& c) {
        // Counts above 0 are left to other checks. A count of 0 or less must neither draw nor
        // record an error.
        if (c.int_in(c.where.argument) > 0) return;
        EXPECT_EQ(c.pixels, 0) << "a count of 0 or less drew";
        EXPECT_EQ(c.error, 0) << "a count of 0 or less recorded an error";
    });
}

Check nan_refused(int err) {
    return pixel_check([err](const Call& c) {
        // Only the "NaN" edge is judged. With ERR 0 the first alternative can never hold, so only
        // leaving the screen undrawn passes.
        if (!c.edge("NaN")) return;
        EXPECT_TRUE((err != 0 && c.error == err) || c.pixels == 0)
            << "NaN neither refused (error " << c.error << ") nor left undrawn (" << c.pixels << " pixels)";
    });
}

std::string taken_text(const std::string& text) {
    // Cuts at the first NUL, or keeps the whole text when there is none, then drops trailing
    // spaces: "ab \0cd" gives "ab".
    std::string t = text.substr(0, text.find('\0'));
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

std::string byte_name_taken(const std::string& text) {
    // The length 2 puts the NUL into the set of skipped characters; the bare literal would end
    // before it. A text made only of spaces and NULs gives an empty name.
    const std::size_t first = text.find_first_not_of(std::string(" \0", 2));
    return first == std::string::npos ? std::string() : taken_text(text.substr(first));
}

bool at_nul(const Call& c) { return c.edge(NulEdge); }

void make_named(const std::string& file) { write_file(file, "named"); }

bool file_named(const std::string& text) {
    std::int32_t size = -1, kib = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    std::uint32_t attributes = 0;
    // size is seeded with -1, so a size still at -1 after this call counts as not found.
    yyfileinfo(size, y, mo, d, h, mi, s, attributes, kib, text);
    // True only when a size was filled in and attribute bit 0x10 is clear.
    return size != -1 && !(attributes & 0x10);
}

Check name_reached(std::function<void(const Call&, const std::string&)> reached,
                   std::function<void(const std::string&)> make) {
    const auto file = [](const Call& c) { return taken_text(c.text_in(c.where.argument)); };
    // Acts only at the NUL edge. The name is the argument's taken text, so anything after the NUL
    // is dropped.
    return Check{[reached, file](const Call& c) {
                     if (!at_nul(c)) return;
                     const std::string f = file(c);
                     reached(c, f);
                     // The error_code overload keeps a path that is already gone from throwing.
                     std::error_code gone;
                     std::filesystem::remove_all(f, gone);
                 },
                 false,
                 [make, file](const Call& c) {
                     // Creates the file before the call, so the routine meets an existing name;
                     // with no MAKE nothing is created.
                     if (at_nul(c) && make) make(file(c));
                 },
                 {}};
}

Check text_kept(std::function<std::string()> read, std::size_t limit) {
    return check([read, limit](const Call& c) {
        // Cutting to LIMIT can expose spaces inside the text, so it is trimmed again: "ab  cd"
        // with limit 3 gives "ab ", then "ab".
        std::string want = taken_text(c.text_in(c.where.argument)).substr(0, limit);
        while (!want.empty() && want.back() == ' ') want.pop_back();
        std::string got = read();
        while (!got.empty() && got.back() == ' ') got.pop_back();
        // Length is tested apart from content, so a mismatch shows both sizes; the content message
        // shows at most 40 characters.
        EXPECT_EQ(got.size(), want.size()) << "the text kept has the wrong length";
        EXPECT_TRUE(got == want) << "the text kept differs: \"" << got.substr(0, 40) << "\"";
    });
}

Check result_is(Value v) {
    return check([v](const Call& c) { EXPECT_TRUE(c.result == v) << "returned " << shown(c.result) << ", not " << shown(v); });
}

Check out_is(int k, Value v) {
    return check([k, v](const Call& c) {
        // at() throws when K is past the recorded outputs.
        const Value& got = c.out.at(static_cast<std::size_t>(k));
        EXPECT_TRUE(got == v) << "argument " << k << " left " << shown(got) << ", not " << shown(v);
    });
}

Check out_as_nominal(int k) {
    // The pointer is shared between both lambdas and every copy of the Check. The nominal hook
    // stores argument K of the nominal call, and later calls are compared with it. If the nominal
    // call has not run, they are compared with a default Value.
    auto nominal = std::make_shared<Value>();
    return Check{[k, nominal](const Call& c) {
                     const Value& got = c.out.at(static_cast<std::size_t>(k));
                     EXPECT_TRUE(got == *nominal) << "argument " << k << " left " << shown(got) << ", not "
                                                  << shown(*nominal) << " as the nominal call";
                 },
                 false, {}, [k, nominal](const Call& c) { *nominal = c.out.at(static_cast<std::size_t>(k)); }};
}

Check result_as_nominal() {
    // Same pairing as out_as_nominal, applied to the returned value.
    auto nominal = std::make_shared<Value>();
    return Check{[nominal](const Call& c) {
                     EXPECT_TRUE(c.result == *nominal)
                         << "returned " << shown(c.result) << ", not " << shown(*nominal) << " as the nominal call";
                 },
                 false, {}, [nominal](const Call& c) { *nominal = c.result; }};
}

Check kept(int k) {
    return check([k](const Call& c) {
        const Value& got = c.out.at(static_cast<std::size_t>(k));
        const Value& given = c.in.at(static_cast<std::size_t>(k));
        // Passes when argument K leaves the call exactly as it was given.
        EXPECT_TRUE(got == given) << "argument " << k << " left " << shown(got) << ", given " << shown(given);
    });
}

Check afterwards(std::function<void()> restore) {
    // Runs RESTORE in the check step, after the call; it asserts nothing itself.
    return check([restore](const Call&) { restore(); });
}

Value value_of(const ::OsRect& r) {
    // Fields are joined by single spaces, so a rectangle 1, 2, 3, 4 gives "1 2 3 4".
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
}
Value value_of(const ::OsPoint& p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
Value value_of(const ::WindowMessage& m) {
    std::string s;
    for (std::int32_t v : {m.WIN, m.VALUE1, m.VALUE2, m.VALUE3, m.VALUE4, m.X, m.Y, m.TIME})
        s += (s.empty() ? "" : " ") + std::to_string(v);
    return s;
}

Check when(std::function<bool(const Call&)> pred, Check c) {
    std::function<void(const Call&)> before;
    // An absent before hook stays empty, so all() skips it. The nominal hook is passed on without
    // the predicate.
    if (c.before)
        before = [pred, c](const Call& call) {
            if (pred(call)) c.before(call);
        };
    return Check{[pred, c](const Call& call) {
                     if (pred(call)) c.fn(call);
                 },
                 c.pixels, before, c.nominal};
}

Check at(std::initializer_list<const char*> edges, Check c) {
    std::vector<std::string> names(edges.begin(), edges.end());
    // Names are matched exactly against the call's edge.
    return when(
        [names](const Call& call) { return std::find(names.begin(), names.end(), call.where.edge) != names.end(); },
        std::move(c));
}

Check all(std::initializer_list<Check> checks) {
    std::vector<Check> v(checks);
    bool px = false;
    // The combined check is marked for pixels if any part is.
    for (const Check& c : v) px = px || c.pixels;
    return Check{[v](const Call& call) {
                     // Parts run in list order, and empty hooks are skipped.
                     for (const Check& c : v) c.fn(call);
                 },
                 px,
                 [v](const Call& call) {
                     for (const Check& c : v)
                         if (c.before) c.before(call);
                 },
                 [v](const Call& call) {
                     for (const Check& c : v)
                         if (c.nominal) c.nominal(call);
                 }};
}

Check unchanged(std::function<std::string()> read) {
    auto seen = std::make_shared<std::string>();
    // The before hook reads the state just before the call, and the check compares it just after.
    return Check{[read, seen](const Call&) {
                     const std::string now = read();
                     EXPECT_TRUE(now == *seen) << "changed from \"" << seen->substr(0, 40) << "\" to \""
                                               << now.substr(0, 40) << "\"";
                 },
                 false, [read, seen](const Call&) { *seen = read(); }, {}};
}

Check reported_as(std::string name) {
    return check([name](const Call& c) {
        bool found = false;
        for (const std::string& line : c.reports)
            found = found || line.rfind("Routine:" + name + " ", 0) == 0 ||
                    line.rfind("Internal routine:" + name + " ", 0) == 0;
        EXPECT_TRUE(found) << "no report under the name " << name
                           << (c.reports.empty() ? std::string(" (none made)") : ": " + c.reports.front());
    });
}

Row switch_row(const char* name, unsigned needs, bool nominal, const char* edge, std::function<void()> prepare,
               std::function<Value(bool)> call, Expect e) {
    return cases(
        name, needs,
        [=](const Expect& ex) {
            // The nominal value is called first, so nominal hooks record before the flipped edge
            // call. The nominal call is placed at argument -1, the edge call at 0.
            for (const bool value : {nominal, !nominal}) {
                Call c;
                c.where = Place{name, value == nominal ? -1 : 0, value == nominal ? "nominal" : edge};
                c.in = {static_cast<long long>(value)};
                start_call(c, ex);
                if (prepare) prepare();
                c.result = call(value);
                // The input is recorded as the output.
                c.out = c.in;
                finish_call(c, 0, ex);
            }
        },
        std::move(e));
}

}  // namespace sweep
