// Typing into an edit control that already holds a long text: one
// character typed as a person types it (the key through the queue, the
// character it makes dispatched to the control) and the control's paint that
// follows (the queue delivers it with the toolkit's events), per iteration.
// The text is words and blanks without a line end, the worst case: one
// paragraph, as a grid's cell editor holds it.
//
// Cases: BM_Type<Field>/<characters>/<where>, where 0 types at the end of the
// text and 1 in its middle. The fields:
//   Wrap      multi-line, lines wrapped at words (ES_MULTILINE | ES_AUTOVSCROLL)
//   Single    one line that scrolls sideways (ES_AUTOHSCROLL)
//   MultiLong multi-line that scrolls sideways, lines not wrapped
//             (ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL)
// Target: at 100,000 characters, at most 4 times the cost at 500, in every field.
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

void pump() {
    OsMsg m;
    while (os_peek_message(m, 0, 0, 0, OS_PM_REMOVE)) {
        os_translate_message(m);
        os_dispatch_message(m);
    }
}

void type(benchmark::State& state, std::uint32_t style, int height) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const bool middle = state.range(1) != 0;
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
    const std::string text = words(n);
    os_send_message(e, EM_LIMITTEXT, 0, 0);
    os_set_window_text(e, text);
    os_set_focus(e);
    const auto at = static_cast<std::uintptr_t>(middle ? n / 2 : n);
    os_send_message(e, EM_SETSEL, at, static_cast<std::intptr_t>(at));
    pump();
    // A phrase typed over and over; every so often what was typed is taken
    // back, outside the time, so that the text stays at its size.
    const std::string phrase = "more words typed ";
    std::size_t typed = 0;
    for (auto _ : state) {
        const char c = phrase[typed % phrase.size()];
        // The key's code: the space bar, or the letter's capital.
        os_input_key(e, c == ' ' ? 0x20 : c - 'a' + 'A', 0, std::string(1, c));
        pump();
        if (++typed == 200) {
            state.PauseTiming();
            os_send_message(e, EM_SETSEL, at, static_cast<std::intptr_t>(at + typed));
            os_send_message(e, OSM_CHAR, 8, 0);
            pump();
            typed = 0;
            state.ResumeTiming();
        }
    }
    if (os_get_window_text(e).size() != n + typed) state.SkipWithError("the typing did not reach the text");
    os_destroy_window(top);
}

void BM_TypeWrap(benchmark::State& state) { type(state, OS_ES_MULTILINE | OS_ES_AUTOVSCROLL, kHeight); }
void BM_TypeSingle(benchmark::State& state) { type(state, OS_ES_AUTOHSCROLL, 24); }
void BM_TypeMultiLong(benchmark::State& state) {
    type(state, OS_ES_MULTILINE | OS_ES_AUTOHSCROLL | OS_ES_AUTOVSCROLL, kHeight);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int where : {0, 1})
        for (int n : {500, 5000, 50000, 100000}) b->Args({n, where});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_TypeWrap)->Apply(sizes);
BENCHMARK(BM_TypeSingle)->Apply(sizes);
BENCHMARK(BM_TypeMultiLong)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
    bench_start_offscreen(argc, argv);
    bench_run(argc, argv);
    return 0;
}
