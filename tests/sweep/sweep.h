#pragma once
// The edge sweep: every public routine called with the edges of each of its
// arguments in turn, the others nominal. A row names the routine by its
// address, what must exist for a nominal call and its nominal arguments; the
// argument types come from the routine's own signature, so a row is one line
// whatever its arguments. After each call the sweep checks that the library
// still holds the objects it held (windows, dialogs, current window and
// drawable) and that an error it recorded is one of its own numbers.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace sweep {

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
    // edges no caller can get wrong (0, 1 and the negatives) are tried.
    unsigned counts = 0;
    // Handles of windows: a window closed and one never opened are tried too.
    unsigned handles = 0;
    // Arguments not swept (an address, a record tried by its own cases).
    unsigned fixed = 0;
    // Witnesses the routine may change at an edge (it is their routine).
    unsigned may_change = 0;
};

// Witnesses: bits of Opts::may_change.
enum Witness : unsigned { Windows = 1, Dialogs = 2, CurrentWindow = 4, Drawable = 8 };

// One routine of the table.
struct Row {
    const char* name;
    unsigned needs;
    std::function<void()> sweep;   // empty: not swept
    const char* why_not = nullptr;  // the reason, for a routine not swept
};

// The state of one call, for the messages of a failure.
struct Place {
    const char* routine = "";
    int argument = -1;
    std::string edge;
};

// Records a closed window's handle (set up by the fixture) and checks the
// witnesses after each call.
void begin_row(const char* routine);
void before_call(const Place& where);
void after_call(const Place& where, unsigned may_change);
std::int32_t closed_handle();
// A file open for reading and writing in the test's folder, and 64 bytes.
std::int32_t sweep_file();
std::vector<std::uint8_t>& sweep_bytes();
std::int32_t calls_made();

// ---- edges by type ----------------------------------------------------------------------

template <class T> struct Edges;   // no edges: nominal only

template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>
struct Edges<T> {
    static std::vector<std::pair<std::string, T>> list(bool count, bool handle) {
        std::vector<std::pair<std::string, T>> v;
        auto add = [&](const char* n, long long x) { v.emplace_back(n, static_cast<T>(x)); };
        add("0", 0);
        add("-1", -1);
        add("-2", -2);
        add("INT_MIN", INT_MIN);
        if (count) {
            add("1", 1);
            return v;
        }
        add("65535", 65535);
        add("INT_MAX", INT_MAX);
        if (handle) add("closed", closed_handle());
        return v;
    }
};

template <class T>
    requires std::is_floating_point_v<T>
struct Edges<T> {
    static std::vector<std::pair<std::string, T>> list(bool, bool) {
        using L = std::numeric_limits<T>;
        return {{"NaN", L::quiet_NaN()}, {"+inf", L::infinity()},  {"-inf", -L::infinity()},
                {"1e30", T(1e30)},       {"-1e30", T(-1e30)},      {"-0.0", T(-0.0)},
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
    static std::vector<std::pair<std::string, std::optional<T>>> list(bool count, bool handle) {
        std::vector<std::pair<std::string, std::optional<T>>> v;
        if constexpr (requires { Edges<T>::list(count, handle); })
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

// ---- rows -------------------------------------------------------------------------------

template <class A> using Stored = std::remove_cvref_t<A>;

template <class R, class... A, class Nominal, std::size_t... I>
void sweep_args(const char* name, R (*fn)(A...), const Nominal& nominal, const Opts& o,
                std::index_sequence<I...>) {
    using Args = std::tuple<Stored<A>...>;
    auto one = [&]<std::size_t K>(std::integral_constant<std::size_t, K>) {
        using T = std::tuple_element_t<K, Args>;
        if constexpr (HasEdges<T>) {
            if (o.fixed & (1u << K)) return;
            for (const auto& [edge, value] : Edges<T>::list(o.counts & (1u << K), o.handles & (1u << K))) {
                Args args = std::apply([](auto&&... x) { return Args(x...); }, nominal());
                std::get<K>(args) = value;
                const Place where{name, static_cast<int>(K), edge};
                before_call(where);
                std::apply([&](auto&... x) { (void)fn(x...); }, args);
                after_call(where, o.may_change);
            }
        }
    };
    (one(std::integral_constant<std::size_t, I>{}), ...);
}

// A row: the routine, what it needs, a function giving its nominal
// arguments (called before each call, as handles exist only once the
// fixture has made their objects), and its options.
template <class R, class... A, class Nominal>
Row row(const char* name, unsigned needs, R (*fn)(A...), Nominal nominal, Opts o = {}) {
    return Row{name, needs, [=] {
        begin_row(name);
        sweep_args(name, fn, nominal, o, std::index_sequence_for<A...>{});
    }};
}

// A routine with extra cases of its own (records, whose fields are edges).
inline Row cases(const char* name, unsigned needs, std::function<void()> body) {
    return Row{name, needs, [=] {
        begin_row(name);
        body();
    }};
}

inline Row not_swept(const char* name, const char* why) { return Row{name, 0, {}, why}; }

template <class... T> auto args(T... x) { return std::tuple<T...>(x...); }

// The table, by subsystem.
std::vector<Row> window_rows();
std::vector<Row> graphics_rows();
std::vector<Row> dialog_rows();
std::vector<Row> hardcopy_raster_rows();
std::vector<Row> grid_rows();

}  // namespace sweep
