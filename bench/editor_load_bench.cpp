// Loading files into an editor: 20 MB of plain text and 2 MB of RTF, each
// from disk through the editor's own open routine into the rich-edit control.
// Target: under 1 s each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_start.h"
#include "lib/grid/editor.h"
#include "platform/controls/os_dialog.h"
#include "platform/controls/os_richedit.h"
#include "platform/controls/os_rtf.h"
#include "platform/application/os_window.h"

namespace {

std::intptr_t frame_proc(OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    return os_def_window_proc(w, m, wp, lp);
}

// Appends whole lines until the size reaches bytes, so the text overshoots by at most one line of
// about 70 characters; the 100 extra reserved bytes hold that last line, and each line ends in
// "\r\n" with tabs between its fields.
std::string text_of_size(std::size_t bytes) {
    std::string s;
    s.reserve(bytes + 100);
    for (int line = 0; s.size() < bytes; ++line)
        s += "Node " + std::to_string(line) + "\t12.50\t-3.25\tgroundwater head and flux of the model layer\r\n";
    return s;
}

// The size is an estimate of 110 bytes a paragraph rather than the written RTF's length: for 2u <<
// 20 = 2,097,152 the loop stops once 110 k reaches it, at 19,066 paragraphs. Each paragraph has a
// bold run in colour-table entry 1 and a plain run, and every third paragraph (0, 3, 6, …) is
// centred.
std::string rtf_of_size(std::size_t bytes) {
    osrtf::Document d;
    d.fonts = {osrtf::Font{"Arial", 0, osrtf::FamilySwiss}};
    d.colours = {osrtf::Colour{}, osrtf::Colour{200, 0, 0}};
    std::size_t size = 0;
    for (int line = 0; size < bytes; ++line) {
        osrtf::Paragraph p;
        p.fmt.align = line % 3 == 0 ? osrtf::AlignCentre : osrtf::AlignLeft;
        osrtf::CharFormat plain, bold;
        bold.bold = true;
        bold.colour = 1;
        p.runs = {{"Well " + std::to_string(line) + " ", bold}, {"pumping rate 120 m3/d, screen 10-25 m below ground", plain}};
        size += 110;
        d.paras.push_back(std::move(p));
    }
    return osrtf::write(d);
}

// Builds a caption frame with a rich-edit child and attaches the editor to them in read-only
// rich-text mode; the frame is stored in wtab.wWindow[1] before attaching, and the destructor
// detaches before destroying the frame, then clears that slot.
struct Editor {
    OsWindow frame = 0;
    EditorWindowData* rec = nullptr;
    Editor() {
        os_register_controls();
        OsWndClass c;
        c.name = "BENCHEDFRAME";
        c.proc = frame_proc;
        // Registers the frame class only once, so a second Editor reuses it.
        if (!os_class_atom(c.name)) os_register_class(c);
        frame = os_create_window(0, "BENCHEDFRAME", "Ed", OS_WS_CAPTION, 0, 0, 600, 400, 0, 0, 0);
        const OsWindow re = os_create_window(0, "RichEdit20A", "", OS_WS_CHILD | OS_WS_VISIBLE | OS_WS_HSCROLL | OS_ES_MULTILINE,
                                             0, 0, 580, 380, frame, 0, 1002);
        // Raises the control's text limit above the 20 MB file.
        os_send_message(re, OS_EM_EXLIMITTEXT, 0, 104857500);
        wtab.wWindow[1] = frame;
        rec = yyeditattach(frame, re, EWF_RICHTEXT | EWF_READONLY);
    }
    ~Editor() {
        yyeditdetach(frame);
        os_destroy_window(frame);
        wtab.wWindow[1] = 0;
    }
};

// The file is written once, outside the timing, and its path copied into the editor's file name
// (snprintf cuts a path longer than the buffer); each iteration reopens that same file, and any
// result but 1 marks the run as failed.
void load(benchmark::State& state, const std::string& name, const std::string& content) {
    const auto path = std::filesystem::temp_directory_path() / name;
    std::ofstream(path, std::ios::binary) << content;
    Editor ed;
    std::snprintf(ed.rec->szFileName, sizeof ed.rec->szFileName, "%s", path.c_str());
    for (auto _ : state) {
        if (yyEditOpenFile(ed.frame, 1) != 1) state.SkipWithError("load failed");
    }
    // Bytes are iterations times the file size, so the report shows a load rate.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * content.size()));
    std::filesystem::remove(path);
}

void BM_LoadText20MB(benchmark::State& state) { load(state, "quinda_bench_20mb.txt", text_of_size(20u << 20)); }
void BM_LoadRtf2MB(benchmark::State& state) { load(state, "quinda_bench_2mb.rtf", rtf_of_size(2u << 20)); }

}  // namespace

// A fixed three loads each, as every one reads a multi-megabyte file.
BENCHMARK(BM_LoadText20MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadRtf2MB)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    bench_start_offscreen(argc, argv);
    bench_run(argc, argv);
    return 0;
}
