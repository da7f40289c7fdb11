#pragma once
// The edge sweep: every public routine called with the edges of each of its
// arguments in turn, the others nominal, and once with its nominal
// arguments. A row names the routine by its address, what must exist for a
// nominal call, its nominal arguments and what it must do: its
// expectation, clauses that receive each call (which argument holds which
// edge, the arguments before and after, the value returned, the error
// recorded, the reports made, the pixels of the drawable changed) and check
// it against the way the library meets that class of edge. The argument
// types come from the routine's own signature, so a row stays short.
// After each call the sweep also checks that the library still holds the
// objects it held (windows, dialogs, current window and drawable) and that
// an error it recorded is one of its own numbers.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/application/os_window.h"
#include "platform/controls/os_commondlg.h"
#include "platform/controls/os_msgbox.h"

struct WindowMessage;

namespace sweep {

// The short names the rows are written with.
using sv = std::string_view;
using Int = std::int32_t;
using OptI = std::optional<Int>;
using OptS = std::optional<std::string_view>;

// What a nominal call needs; a test sets them up once for its rows.
enum Need : unsigned {
    NoNeed = 0,
    RootWindow = 1,       // the root window, open and current
    DialogLoaded = 2,     // the sweep dialog loaded, current and shown
    EditorWindow = 4,     // an editor window in a child slot
    GridWindow = 8,       // a grid window in a child slot
    HardcopyOpen = 16,    // hardcopy output open on a file
    ImageInMemory = 32,   // a memory bitmap selected as drawable
};

// Row options, by argument index (bit i = argument i).
struct Opts {
    // Counts of an array the caller hands over as a bare pointer: only the
    // edges no caller can get wrong (0, 1 and the negatives of a signed
    // count) are tried.
    unsigned counts = 0;
    // Handles of windows: a window closed and one never opened are tried too.
    unsigned handles = 0;
    // Sizes the call makes as much memory of (a field's width, a text's
    // length): 0, 1, 65535 and the negatives of a signed type, not the
    // ends, which would ask for gigabytes or for more than memory.
    unsigned sizes = 0;
    // Arguments not swept (an address, a record tried by its own cases).
    unsigned fixed = 0;
    // Witnesses the routine may change at an edge (it is their routine).
    unsigned may_change = 0;
};

// Witnesses: bits of Opts::may_change. ForeignError: the routine records
// an error number it was given (yyerror), which need not be the library's.
enum Witness : unsigned { Windows = 1, Dialogs = 2, CurrentWindow = 4, Drawable = 8, ForeignError = 16 };

// ---- what a call did ------------------------------------------------------------------

// An argument or a result as the checks see it: an integer (integers,
// enumerations, booleans, characters, the size of a span), a real, a text,
// or nothing (an absent optional, a null pointer, a record).
using Value = std::variant<std::monostate, long long, double, std::string>;

// Where a call is: the routine, the argument holding the edge (from 0; -1
// for the nominal call) and the edge's name.
struct Place {
    const char* routine = "";
    int argument = -1;
    std::string edge;
};

struct Call {
    Place where;
    std::vector<Value> in;    // the arguments given
    std::vector<Value> out;   // the arguments as the call left them
    Value result;             // the value returned
    int error = 0;            // the last error recorded (infoerror 1), 0 none
    std::vector<std::string> reports;  // the report lines of the errors reported
    std::vector<int> exits;            // the exit codes the program was ended with
    std::vector<OsMessageBoxRequest> boxes;         // message boxes shown
    std::vector<OsCommonDialogRequest> dialogs;     // common dialogs shown
    // Pixels of the drawable the call changed; -1 where the row watches no
    // pixels or the drawable is no surface of the same size afterwards.
    long long pixels = -1;

    bool nominal() const { return where.argument < 0; }
    bool edge(std::string_view name) const { return where.edge == name; }
    // The argument of the edge, as given and as left.
    const Value& given() const { return in.at(static_cast<std::size_t>(where.argument)); }
    long long int_in(int k) const;
    double real_in(int k) const;
    std::string text_in(int k) const;
    long long int_out(int k) const;
    double real_out(int k) const;
    std::string text_out(int k) const;
    long long int_result() const;
    double real_result() const;
    bool absent(int k) const { return std::holds_alternative<std::monostate>(in.at(static_cast<std::size_t>(k))); }
    // "routine argument k edge e", for messages.
    std::string what() const;
};
// A value as messages show it (a long text cut short).
std::string shown(const Value& v);

// ---- expectations ---------------------------------------------------------------------

// A check of one call. One that reads the drawable's pixels says so: the
// sweep then counts the pixels each call of the row changes. One that
// compares with the state before the call reads it in BEFORE, which the
// sweep calls just before the routine (the call's arguments are known).
// One that compares with the nominal call sees it in NOMINAL, whichever
// calls its clause checks.
struct Check {
    std::function<void(const Call&)> fn;
    bool pixels = false;
    std::function<void(const Call&)> before;
    std::function<void(const Call&)> nominal;
};
inline Check check(std::function<void(const Call&)> fn) { return Check{std::move(fn), false, {}, {}}; }
inline Check pixel_check(std::function<void(const Call&)> fn) { return Check{std::move(fn), true, {}, {}}; }

// Which calls a clause checks: the edges of some arguments (bits), the
// nominal call, or both.
struct Clause {
    unsigned arguments = 0;
    bool nominal = false;
    Check check;
};
inline Clause on(int argument, Check c) { return Clause{1u << argument, false, std::move(c)}; }
inline Clause on(std::initializer_list<int> arguments, Check c) {
    unsigned bits = 0;
    for (int a : arguments) bits |= 1u << a;
    return Clause{bits, false, std::move(c)};
}
inline Clause at_nominal(Check c) { return Clause{0, true, std::move(c)}; }
inline Clause at_edges(Check c) { return Clause{~0u, false, std::move(c)}; }
inline Clause always(Check c) { return Clause{~0u, true, std::move(c)}; }

// What a row expects of its calls. A row that is swept states at least one
// clause, or the reason it has no outcome beyond the witnesses.
struct Expect {
    std::vector<Clause> clauses;
    const char* no_outcome = nullptr;
    Expect() = default;
    Expect(std::initializer_list<Clause> c) : clauses(c) {}
    bool pixels() const;
    bool stated() const { return !clauses.empty() || (no_outcome && *no_outcome); }
};
inline Expect no_outcome(const char* why) {
    Expect e;
    e.no_outcome = why;
    return e;
}

// ---- the ways, by class of edge (docs/edges.md) -----------------------------------------

// No error recorded.
Check ok();
// Error ERR recorded, and nothing drawn where the row watches pixels.
Check fails(int err);
// Error ERR or none.
Check fails_or_ok(int err);
// An integer argument outside LO..HI is refused with ERR and changes
// nothing; inside it no error.
Check outside(long long lo, long long hi, int err);
// An integer argument outside LO..HI is refused with ERR; inside it the
// check INSIDE holds.
Check outside(long long lo, long long hi, int err, Check inside);
// A count of 0 or less draws nothing and records no error.
Check count_nothing();
// Nothing drawn / something drawn.
Check nothing_drawn();
Check drawn();
// A NaN real fails the routine's range check with ERR or draws nothing.
Check nan_refused(int err);
// A text read back after the call (by READ) is the argument's text ended at
// its first NUL, without its trailing blanks, and cut to LIMIT characters.
Check text_kept(std::function<std::string()> read, std::size_t limit = std::string::npos);
// The argument's text as the library takes it: ended at its first NUL and
// without its trailing blanks.
std::string taken_text(const std::string& text);
// The name a byte file opens for TEXT: leading blanks and NULs skipped, the
// rest taken as every name is.
std::string byte_name_taken(const std::string& text);
// The edge of a text with a NUL inside, blanks before the NUL: as a file
// name it names the file "ab".
inline constexpr const char* NulEdge = "NUL inside";
bool at_nul(const Call& c);
inline bool not_nul(const Call& c) { return !at_nul(c); }
// Whether a file is there under the name TEXT gives as a file name (its
// blanks before it kept: the system layer's way, not the byte files').
bool file_named(const std::string& text);
// Makes FILE holding "named".
void make_named(const std::string& file);
// A file name at the NUL edge reaches the file it names (taken_text): MAKE
// makes that file just before the call (by default holding "named"; none
// when MAKE is empty), and REACHED then checks what the routine did to it,
// that file and no other. The file (or folder) goes after the check.
Check name_reached(std::function<void(const Call&, const std::string& file)> reached,
                   std::function<void(const std::string& file)> make = make_named);
// What READ gives is the same after the call as before it: the call
// changed nothing READ sees.
Check unchanged(std::function<std::string()> read);
// The call's error was reported under NAME (the public name of the
// routine that failed).
Check reported_as(std::string name);
// The value returned / an argument as left is V.
Check result_is(Value v);
Check out_is(int k, Value v);
// An output argument is left as the nominal call leaves it; the value
// returned is the one the nominal call returned.
Check out_as_nominal(int k);
Check result_as_nominal();
// An in-and-out argument is left as it was given.
Check kept(int k);
// Not a check: puts back after each call what the routine changes and the
// rows after it rely on (a size, a cursor, a switch).
Check afterwards(std::function<void()> restore);
// CHECK on the edges named / on the calls where PRED holds.
Check at(std::initializer_list<const char*> edges, Check c);
Check when(std::function<bool(const Call&)> pred, Check c);
// Every check in turn.
Check all(std::initializer_list<Check> checks);

// ---- the run's services -----------------------------------------------------------------

// Records a closed window's handle (set up by the fixture) and the calls.
void begin_row(const char* routine);
void start_call(Call& c, const Expect& e);
void finish_call(Call& c, unsigned may_change, const Expect& e);
std::int32_t closed_handle();
// A file open for reading and writing in the test's folder, and 64 bytes.
std::int32_t sweep_file();
std::vector<std::uint8_t>& sweep_bytes();
std::int32_t calls_made();
// The answers the message boxes and the common dialogs get; each row
// starts with OK and a cancelled common dialog.
int& box_answer();
OsCommonDialogAnswer& dialog_answer();
// Pixels of the current drawable other than RGB (0x00BBGGRR), read in one
// copy as the pixel witness reads them; -1 where it cannot be read.
long long pixels_other_than(std::uint32_t rgb);

// ---- edges by type ----------------------------------------------------------------------

template <class T> struct Edges;   // no edges: nominal only

template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>
struct Edges<T> {
    static std::vector<std::pair<std::string, T>> list(bool count, bool handle, bool size = false) {
        std::vector<std::pair<std::string, T>> v;
        auto add = [&](const char* n, long long x) { v.emplace_back(n, static_cast<T>(x)); };
        if (size) {
            add("0", 0);
            add("1", 1);
            add("65535", 65535);
            if constexpr (std::is_signed_v<T> || std::is_enum_v<T>) {
                add("-1", -1);
                add("INT_MIN", INT_MIN);
            }
            return v;
        }
        add("0", 0);
        if (count) {
            // An unsigned count has no negatives: they would be counts far
            // beyond any array.
            if constexpr (std::is_signed_v<T> || std::is_enum_v<T>) {
                add("-1", -1);
                add("-2", -2);
                add("INT_MIN", INT_MIN);
            }
            add("1", 1);
            return v;
        }
        add("-1", -1);
        add("-2", -2);
        add("INT_MIN", INT_MIN);
        add("65535", 65535);
        add("INT_MAX", INT_MAX);
        if (handle) add("closed", closed_handle());
        return v;
    }
};

// Reals: NaN, the infinities, values just past the integers (±2^31) and
// far past them (±1e10, ±1e12, ±1e30), where a world coordinate or a size
// becomes a device integer, -0.0 and the smallest denormal.
template <class T>
    requires std::is_floating_point_v<T>
struct Edges<T> {
    static std::vector<std::pair<std::string, T>> list(bool, bool) {
        using L = std::numeric_limits<T>;
        return {{"NaN", L::quiet_NaN()},  {"+inf", L::infinity()}, {"-inf", -L::infinity()},
                {"2^31", T(2147483648.0)}, {"-2^31", T(-2147483648.0)}, {"1e10", T(1e10)},
                {"-1e10", T(-1e10)},       {"1e12", T(1e12)},      {"-1e12", T(-1e12)},
                {"1e30", T(1e30)},         {"-1e30", T(-1e30)},    {"-0.0", T(-0.0)},
                {"denormal", L::denorm_min()}};
    }
};

// Texts: empty, a NUL inside, blank-padded, 300 and 70,000 characters,
// bytes above 127. Kept for the whole run: views point into them.
const std::vector<std::pair<std::string, std::string>>& text_edges();

template <> struct Edges<std::string_view> {
    static std::vector<std::pair<std::string, std::string_view>> list(bool, bool) {
        std::vector<std::pair<std::string, std::string_view>> v;
        for (const auto& [n, t] : text_edges()) v.emplace_back(n, t);
        return v;
    }
};
template <> struct Edges<std::string> {
    static std::vector<std::pair<std::string, std::string>> list(bool, bool) { return text_edges(); }
};
template <> struct Edges<const char*> {
    static std::vector<std::pair<std::string, const char*>> list(bool, bool) {
        std::vector<std::pair<std::string, const char*>> v;
        for (const auto& [n, t] : text_edges()) v.emplace_back(n, t.c_str());
        return v;
    }
};

template <class T> struct Edges<std::optional<T>> {
    static std::vector<std::pair<std::string, std::optional<T>>> list(bool count, bool handle, bool size = false) {
        std::vector<std::pair<std::string, std::optional<T>>> v;
        if constexpr (requires { Edges<T>::list(count, handle, size); })
            for (auto& [n, x] : Edges<T>::list(count, handle, size)) v.emplace_back(n, x);
        else if constexpr (requires { Edges<T>::list(count, handle); })
            for (auto& [n, x] : Edges<T>::list(count, handle)) v.emplace_back(n, x);
        return v;
    }
};

// Arrays handed over as spans: of no element and of one element, whatever
// count goes with them.
template <class T> struct Edges<std::span<T>> {
    static std::vector<std::pair<std::string, std::span<T>>> list(bool, bool) {
        static std::remove_const_t<T> one[1]{};
        return {{"0 elements", std::span<T>()}, {"1 element", std::span<T>(one, 1)}};
    }
};

template <class T>
concept HasEdges = requires { Edges<T>::list(false, false); };

// ---- values of arguments ----------------------------------------------------------------

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsSpan : std::false_type {};
template <class T, std::size_t N> struct IsSpan<std::span<T, N>> : std::true_type {};

// Records the checks read, as text.
Value value_of(const ::OsRect& r);
Value value_of(const ::OsPoint& p);
// A message record: "WIN VALUE1 VALUE2 VALUE3 VALUE4 X Y TIME".
Value value_of(const ::WindowMessage& m);

template <class T> Value to_value(const T& x) {
    if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
        return x ? Value(std::string(x)) : Value();
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        return static_cast<long long>(x);
    else if constexpr (std::is_floating_point_v<T>)
        return static_cast<double>(x);
    else if constexpr (std::is_convertible_v<const T&, std::string_view>)
        return std::string(std::string_view(x));
    else if constexpr (IsOptional<T>::value)
        return x ? to_value(*x) : Value();
    else if constexpr (IsSpan<T>::value)
        return static_cast<long long>(x.size());
    else if constexpr (requires { value_of(x); })
        return value_of(x);
    else if constexpr (std::is_pointer_v<T>) {
        // A pointer to a number or a text is what it points to; a pointer
        // to a record is 1, nothing when null.
        if constexpr (std::is_arithmetic_v<std::remove_cv_t<std::remove_pointer_t<T>>> ||
                      std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, std::string>)
            return x ? to_value(*x) : Value();
        else
            return x ? Value(1LL) : Value();
    } else
        return Value();
}

template <class Tuple> std::vector<Value> values(const Tuple& t) {
    return std::apply([](const auto&... x) { return std::vector<Value>{to_value(x)...}; }, t);
}

// ---- rows -------------------------------------------------------------------------------

// One routine of the table.
struct Row {
    const char* name;
    unsigned needs;
    std::function<void()> sweep;   // empty: not swept
    const char* why_not = nullptr;  // the reason, for a routine not swept
    Expect expect;
};

template <class A> using Stored = std::remove_cvref_t<A>;

// One call of FN with ARGS at WHERE, checked.
template <class R, class... A, class Args>
void sweep_call(R (*fn)(A...), Args& args, const Place& where, const Opts& o, const Expect& e) {
    Call c;
    c.where = where;
    c.in = values(args);
    start_call(c, e);
    if constexpr (std::is_void_v<R>)
        std::apply([&](auto&... x) { fn(x...); }, args);
    else if constexpr (std::is_reference_v<R>)
        std::apply([&](auto&... x) { (void)fn(x...); }, args);
    else
        c.result = to_value(std::apply([&](auto&... x) { return fn(x...); }, args));
    c.out = values(args);
    finish_call(c, o.may_change, e);
}

template <class R, class... A, class Nominal, std::size_t... I>
void sweep_args(const char* name, R (*fn)(A...), const Nominal& nominal, const Opts& o, const Expect& e,
                std::index_sequence<I...>) {
    using Args = std::tuple<Stored<A>...>;
    auto fresh = [&] { return std::apply([](auto&&... x) { return Args(x...); }, nominal()); };
    {
        Args args = fresh();
        sweep_call(fn, args, Place{name, -1, "nominal"}, o, e);
    }
    auto one = [&]<std::size_t K>(std::integral_constant<std::size_t, K>) {
        using T = std::tuple_element_t<K, Args>;
        if constexpr (HasEdges<T>) {
            if (o.fixed & (1u << K)) return;
            std::vector<std::pair<std::string, T>> edges;
            if constexpr (requires { Edges<T>::list(false, false, true); })
                edges = Edges<T>::list(o.counts & (1u << K), o.handles & (1u << K), o.sizes & (1u << K));
            else
                edges = Edges<T>::list(o.counts & (1u << K), o.handles & (1u << K));
            for (const auto& [edge, value] : edges) {
                Args args = fresh();
                std::get<K>(args) = value;
                sweep_call(fn, args, Place{name, static_cast<int>(K), edge}, o, e);
            }
        }
    };
    (one(std::integral_constant<std::size_t, I>{}), ...);
}

// A row: the routine, what it needs, a function giving its nominal
// arguments (called before each call, as handles exist only once the
// fixture has made their objects), its options and its expectation.
template <class R, class... A, class Nominal>
Row row(const char* name, unsigned needs, R (*fn)(A...), Nominal nominal, Opts o, Expect e) {
    return Row{name, needs,
               [=] {
                   begin_row(name);
                   sweep_args(name, fn, nominal, o, e, std::index_sequence_for<A...>{});
               },
               nullptr, e};
}
template <class R, class... A, class Nominal>
Row row(const char* name, unsigned needs, R (*fn)(A...), Nominal nominal, Expect e) {
    return row(name, needs, fn, nominal, Opts{}, std::move(e));
}
// A row whose expectation is still to be written: the run fails it.
template <class R, class... A, class Nominal>
Row row(const char* name, unsigned needs, R (*fn)(A...), Nominal nominal, Opts o = {}) {
    return row(name, needs, fn, nominal, o, Expect{});
}

// A routine with cases of its own (records, whose fields are edges); the
// body makes its calls through record_edges or sweep_call with the row's
// expectation.
inline Row cases(const char* name, unsigned needs, std::function<void(const Expect&)> body, Expect e) {
    return Row{name, needs,
               [=] {
                   begin_row(name);
                   body(e);
               },
               nullptr, e};
}

inline Row not_swept(const char* name, const char* why) { return Row{name, 0, {}, why, {}}; }

// A routine whose one argument is a switch (a bool has no edges): its
// nominal call with the switch at NOMINAL, and its one edge, named EDGE,
// the other value. PREPARE runs before each call, CALL makes it with the
// switch and gives what it returned (nothing for a routine that returns
// nothing); the call's argument is the switch (0 or 1).
Row switch_row(const char* name, unsigned needs, bool nominal, const char* edge, std::function<void()> prepare,
               std::function<Value(bool)> call, Expect e);

template <class... T> auto args(T... x) { return std::tuple<T...>(x...); }

// Each int field of a record in turn at each integer edge, the others
// nominal, and the nominal record first; CALL gets the record and does
// with it what the row needs. A call's arguments are the fields, in the
// order given.
template <class Rec>
void record_edges(const char* name, const Rec& nominal, std::vector<std::int32_t Rec::*> fields,
                  const std::function<void(const Rec&)>& call, const Expect& e, unsigned may_change = 0) {
    auto one = [&](const Rec& r, const Place& where) {
        Call c;
        c.where = where;
        for (auto f : fields) c.in.push_back(static_cast<long long>(r.*f));
        start_call(c, e);
        call(r);
        c.out = c.in;
        finish_call(c, may_change, e);
    };
    one(nominal, Place{name, -1, "nominal"});
    for (std::size_t f = 0; f < fields.size(); ++f)
        for (const auto& [edge, value] : Edges<std::int32_t>::list(false, false)) {
            Rec r = nominal;
            r.*fields[f] = value;
            one(r, Place{name, static_cast<int>(f), edge});
        }
}

// The table, by subsystem, one file each (the window layer's in four, the
// dialogs' in two); the helpers with underscored names beside each
// subsystem's routines.
std::vector<Row> window_rows();
std::vector<Row> window_event_rows();
std::vector<Row> window_service_rows();
std::vector<Row> window_helper_rows();
std::vector<Row> commondlg_rows();
std::vector<Row> dialog_helper_rows();
std::vector<Row> graphics_rows();
std::vector<Row> dialog_rows();
std::vector<Row> hardcopy_raster_rows();
std::vector<Row> grid_rows();
// Every row of the table.
std::vector<Row> all_rows();

}  // namespace sweep
