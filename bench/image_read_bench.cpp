// Reading picture files into packed colours (IGrLoadImageData) and drawing
// them on a window (the screen's image load of the graphics driver): two
// run-length BMP files whose codes skip pixels (600 x 4 and 1000 x 3), a
// PNG of 8192 x 8192 whose 195 KB of image data are noise, a real PNG of
// 8192 x 8192 in one colour (196 KB), and one of 16-bit RGBA samples whose
// 512 KB of image data make all but its last row. Target: a file whose
// data do not make its picture is refused in under 1 s.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_start.h"
#include "lib/graphics/gstate.h"
#include "lib/raster/imagefiles.h"
#include "lib/window/errors.h"
#include "lib/window/rootwin.h"
#include "tests/raster/picture_files.h"

namespace {

struct Picture {
    const char* name;
    std::string (*make)();
};
const std::array<Picture, 5> pictures = {{
    {"rle8_600x4_runs_and_line_ends.bmp", [] { return rle8_runs_and_line_ends(600, 4); }},
    {"rle8_1000x3_line_end_and_delta.bmp", [] { return rle8_line_end_and_delta(1000); }},
    {"png_8192x8192_noise.png", [] { return noise_png(8192, 8192, 195 * 1024); }},
    {"png_8192x8192_black.png", [] { return black_png(8192, 8192); }},
    // The longest refusal a file of under 1 MB can ask for: the most rows
    // a picture has (RGBA of 16-bit samples), all inflated before the
    // stream is found to end a row short.
    {"png_8192x8192_rgba16_a_row_short.png", [] {
         const std::int64_t row = 8 * 8192 + 1;
         return png(8192, 8192, 16, 6, chunk("IDAT", zeros_deflated(row * 8191) + std::string(2000, '\0')));
     }},
}};

std::filesystem::path path_of(const Picture& p) { return std::filesystem::temp_directory_path() / ("quinda_bench_" + std::string(p.name)); }

// The file of picture I, written at its first use.
std::string file_of(std::size_t i) {
    static std::array<bool, pictures.size()> written{};
    const auto path = path_of(pictures[i]);
    if (!written[i]) std::ofstream(path, std::ios::binary | std::ios::trunc) << pictures[i].make();
    written[i] = true;
    return path.string();
}

void peak(benchmark::State& state) {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}

// Into an array sized as identification says, as a caller does; the
// array is the caller's and made once.
void BM_ReadIntoArray(benchmark::State& state) {
    const std::size_t i = static_cast<std::size_t>(state.range(0));
    const std::string f = file_of(i);
    state.SetLabel(pictures[i].name);
    std::array<std::int32_t, 5> info{};
    igrfileinfo(f, info, 5);
    const std::size_t n = static_cast<std::size_t>(info[1]) * static_cast<std::size_t>(info[2]);
    const std::unique_ptr<std::int32_t[]> px(new std::int32_t[n]());
    for (auto _ : state) IGrLoadImageData(f, std::span<std::int32_t>(px.get(), n));
    state.counters["error"] = infoerror(1);
    peak(state);
}

// At its own size at the top left of a window of 640 x 480.
void BM_DrawOnWindow(benchmark::State& state) {
    const std::size_t i = static_cast<std::size_t>(state.range(0));
    const std::string f = file_of(i);
    state.SetLabel(pictures[i].name);
    static const bool opened = [] {
        windowopen2(7 | 0x80, CentredPosition, CentredPosition, 640, 480);
        yyresn(1, 0, 640, 480);
        return true;
    }();
    (void)opened;
    std::array<std::int32_t, 1> type{};
    igrfileinfo(f, type, 1);
    std::int32_t err = 0, oserr = 0;
    for (auto _ : state) yyloadimage(type[0], 0, 0, 0, 0, 0, 0, err, oserr, f);
    state.counters["error"] = err;
    peak(state);
}

}  // namespace

BENCHMARK(BM_ReadIntoArray)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawOnWindow)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    bench_start_offscreen(argc, argv);
    bench_run(argc, argv);
    for (const Picture& p : pictures) std::filesystem::remove(path_of(p));
    return 0;
}
