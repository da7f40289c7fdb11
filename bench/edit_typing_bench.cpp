// Typing into an edit control that already holds a long text: one
// character typed as a person types it (the key through the queue, the
// character it makes dispatched to the control) and the control's paint that
// follows (the queue delivers it with the toolkit's events), per iteration.
//
// Cases: BM_Type<Field>/<characters>/<where>, where 0 types at the end of the
// text and 1 in its middle; 2 in its middle as after a caller or a click put
// the caret there: EM_SETSEL at the middle before each key, and EM_POSFROMCHAR
// of the caret after its paint. The first three hold words and blanks without
// a line end, one paragraph, as a grid's cell editor holds it:
//   Wrap      multi-line, lines wrapped at words (ES_MULTILINE | ES_AUTOVSCROLL)
//   Single    one line that scrolls sideways (ES_AUTOHSCROLL)
//   MultiLong multi-line that scrolls sideways, lines not wrapped
//             (ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL)
// The others hold the texts that the line breaking treats otherwise, each
// typed as such a text is typed:
//   NumbersWrap      numbers and blanks, wrapped (the toolkit breaks no line
//                    inside a run of numbers, so every line is full)
//   TabbedLine       numbers separated by tabs, one line not wrapped
//   NumberLinesWrap  one number a line, wrapped
//   NumberLines      one number a line, not wrapped
//   LongWordWrap     one word without a blank, wrapped anywhere
//   LongWord         one word without a blank, one line not wrapped
// The wrapped kinds again in a field with a vertical scroll bar, as most
// multi-line fields of dialogs have, which keeps its range at the count of
// lines after every key (WS_VSCROLL): WrapBar, NumbersWrapBar,
// NumberLinesWrapBar, LongWordWrapBar.
// Target: at 100,000 characters, at most 4 times the cost at 1,000, in every case.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_start.h"
#include "platform/controls/os_dialog.h"
#include "platform/application/os_window.h"

namespace {

constexpr int kWidth = 300, kHeight = 200;

std::intptr_t parent_proc(OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    return os_def_window_proc(w, m, wp, lp);
}

// Words of two to eleven letters and a blank after each, in an order of
// their own that does not repeat (a text that repeats every few words can
// keep the lines after a change out of step with those before it to the
// end of the paragraph), the same every run.
std::string words(std::size_t n) {
    static const char* const list[] = {"the",   "water", "table",  "falls",       "toward", "river",   "where",
                                       "wells", "pump",  "steady", "abstraction", "of",     "aquifer", "layers"};
    std::string s;
    s.reserve(n + 16);
    std::uint32_t k = 12345;
    while (s.size() < n) {
        k = k * 1103515245u + 12345u;
        s += list[(k >> 16) % (sizeof list / sizeof *list)];
        s += ' ';
    }
    s.resize(n);
    return s;
}

// Numbers of one to six digits, some with decimals, each followed by sep
// ("\r\n" makes one number a line), in an order that does not repeat.
std::string numbers(std::size_t n, const std::string& sep) {
    std::string s;
    s.reserve(n + 16);
    std::uint32_t k = 54321;
    while (s.size() < n) {
        k = k * 1103515245u + 12345u;
        const std::uint32_t v = k >> 8;
        s += std::to_string(v % (v & 1 ? 1000000u : 1000u));
        if (v & 2) {
            s += '.';
            s += std::to_string((v >> 4) % 100);
        }
        s += sep;
    }
    s.resize(n);
    return s;
}

// One word of n letters.
std::string long_word(std::size_t n) {
    std::string s(n, 'a');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 13) % 26);
    return s;
}

void pump() {
    OsMsg m;
    while (os_peek_message(m, 0, 0, 0, OS_PM_REMOVE)) {
        os_translate_message(m);
        os_dispatch_message(m);
    }
}

// The key that types c: the space bar, Tab, Enter, the digit, the full
// stop, or the letter's capital.
std::int32_t key_of(char c) {
    if (c == ' ' || c == '\t' || c == '\r') return static_cast<unsigned char>(c);
    if (c == '.') return 0xBE;
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    return static_cast<unsigned char>(c);
}

void type(benchmark::State& state, std::uint32_t style, int height, std::string (*make)(std::size_t),
          const std::string& phrase) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const bool middle = state.range(1) != 0, placed = state.range(1) == 2;
    if (!os_class_atom("BENCHTYPING")) {
        os_register_controls();
        OsWndClass c;
        c.name = "BENCHTYPING";
        c.proc = parent_proc;
        c.background = 0xFFFFFF;
        os_register_class(c);
    }
    const OsWindow top = os_create_window(0, "BENCHTYPING", "", OS_WS_POPUP | OS_WS_VISIBLE, 0, 0, kWidth + 20, kHeight + 20, 0, 0, 0);
    const OsWindow e = os_create_window(0, "EDIT", "", OS_WS_CHILD | OS_WS_VISIBLE | OS_WS_BORDER | style, 0, 0, kWidth, height, top, 0, 1);
    const std::string text = make(n);
    os_send_message(e, EM_LIMITTEXT, 0, 0);
    os_set_window_text(e, text);
    os_set_focus(e);
    const auto at = static_cast<std::uintptr_t>(middle ? n / 2 : n);
    os_send_message(e, EM_SETSEL, at, static_cast<std::intptr_t>(at));
    pump();
    // A phrase typed over and over; every so often what was typed is taken
    // back, outside the time, so that the text stays at its size (Enter
    // puts two characters).
    std::size_t typed = 0;
    std::intptr_t caret = 0;
    for (auto _ : state) {
        const char c = phrase[typed % phrase.size()];
        if (placed) os_send_message(e, EM_SETSEL, at, static_cast<std::intptr_t>(at));
        os_input_key(e, key_of(c), 0, std::string(1, c));
        pump();
        if (placed) caret = os_send_message(e, EM_POSFROMCHAR, at + (c == '\r' ? 2 : 1), 0);
        if (++typed == 200) {
            state.PauseTiming();
            const auto grown = static_cast<std::intptr_t>(os_get_window_text(e).size() - n);
            os_send_message(e, EM_SETSEL, at, static_cast<std::intptr_t>(at) + grown);
            os_send_message(e, OSM_CHAR, 8, 0);
            pump();
            typed = 0;
            state.ResumeTiming();
        }
    }
    std::size_t put = 0;
    for (std::size_t i = 0; i < typed; ++i) put += phrase[i % phrase.size()] == '\r' ? 2 : 1;
    if (os_get_window_text(e).size() != n + put) state.SkipWithError("the typing did not reach the text");
    if (placed && caret == -1) state.SkipWithError("the caret's place was not found");
    os_destroy_window(top);
}

constexpr std::uint32_t kWrapped = OS_ES_MULTILINE | OS_ES_AUTOVSCROLL;
constexpr std::uint32_t kBar = kWrapped | OS_WS_VSCROLL;
constexpr std::uint32_t kLong = OS_ES_MULTILINE | OS_ES_AUTOHSCROLL | OS_ES_AUTOVSCROLL;
const std::string kWords = "more words typed ";

std::string blank_numbers(std::size_t n) { return numbers(n, " "); }
std::string tabbed_numbers(std::size_t n) { return numbers(n, "\t"); }
std::string number_lines(std::size_t n) { return numbers(n, "\r\n"); }

void BM_TypeWrap(benchmark::State& state) { type(state, kWrapped, kHeight, words, kWords); }
void BM_TypeSingle(benchmark::State& state) { type(state, OS_ES_AUTOHSCROLL, 24, words, kWords); }
void BM_TypeMultiLong(benchmark::State& state) { type(state, kLong, kHeight, words, kWords); }
void BM_TypeNumbersWrap(benchmark::State& state) { type(state, kWrapped, kHeight, blank_numbers, "12.5 307 "); }
void BM_TypeTabbedLine(benchmark::State& state) { type(state, kLong, kHeight, tabbed_numbers, "12.5\t307\t"); }
void BM_TypeNumberLinesWrap(benchmark::State& state) { type(state, kWrapped, kHeight, number_lines, "12.5\r307\r"); }
void BM_TypeNumberLines(benchmark::State& state) { type(state, kLong, kHeight, number_lines, "12.5\r307\r"); }
void BM_TypeLongWordWrap(benchmark::State& state) { type(state, kWrapped, kHeight, long_word, "moreletters"); }
void BM_TypeWrapBar(benchmark::State& state) { type(state, kBar, kHeight, words, kWords); }
void BM_TypeNumbersWrapBar(benchmark::State& state) { type(state, kBar, kHeight, blank_numbers, "12.5 307 "); }
void BM_TypeNumberLinesWrapBar(benchmark::State& state) { type(state, kBar, kHeight, number_lines, "12.5\r307\r"); }
void BM_TypeLongWordWrapBar(benchmark::State& state) { type(state, kBar, kHeight, long_word, "moreletters"); }
void BM_TypeLongWord(benchmark::State& state) { type(state, kLong, kHeight, long_word, "moreletters"); }

void sizes(benchmark::internal::Benchmark* b) {
    for (int where : {0, 1, 2})
        for (int n : {1000, 10000, 100000}) b->Args({n, where});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_TypeWrap)->Apply(sizes);
BENCHMARK(BM_TypeSingle)->Apply(sizes);
BENCHMARK(BM_TypeMultiLong)->Apply(sizes);
BENCHMARK(BM_TypeNumbersWrap)->Apply(sizes);
BENCHMARK(BM_TypeTabbedLine)->Apply(sizes);
BENCHMARK(BM_TypeNumberLinesWrap)->Apply(sizes);
BENCHMARK(BM_TypeNumberLines)->Apply(sizes);
BENCHMARK(BM_TypeLongWordWrap)->Apply(sizes);
BENCHMARK(BM_TypeLongWord)->Apply(sizes);
BENCHMARK(BM_TypeWrapBar)->Apply(sizes);
BENCHMARK(BM_TypeNumbersWrapBar)->Apply(sizes);
BENCHMARK(BM_TypeNumberLinesWrapBar)->Apply(sizes);
BENCHMARK(BM_TypeLongWordWrapBar)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
    bench_start_offscreen(argc, argv);
    bench_run(argc, argv);
    return 0;
}
