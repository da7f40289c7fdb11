// Loading the largest model the program holds: a 212 x 212 lattice (44,944
// nodes, 89,042 triangles) with 17 aquifers, read, its triangles built and
// copied into the data blocks. Reports the peak resident memory of the
// process as the counter peak_MB. Target, one thread: at most 50 ms a load,
// peak memory at most 150 MB.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/commands/mainprog.h"
#include "app/files/femread.h"
#include "lib/graphics/colours.h"
#include "bench/bench_femfile.h"

namespace {

const std::string& model_file() {
    static const std::string name = bench_femfile::write_largest_model("femread_bench");
    return name;
}

double peak_mb() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_LoadModel212x17(benchmark::State& state) {
    igrcolourmodel(24);
    const std::string& name = model_file();
    for (auto _ : state) {
        const int st = leesfem(name);
        if (st != FemLoaded || dat4.nelem != 89042) state.SkipWithError("model not loaded");
    }
    state.counters["peak_MB"] = peak_mb();
}

void BM_BuildTriangles212(benchmark::State& state) {
    FemModel m;
    igrcolourmodel(24);
    if (read_fem_model(model_file(), m) != FemLoaded) state.SkipWithError("model not read");
    for (auto _ : state) benchmark::DoNotOptimize(build_triangles(m));
}

}  // namespace

BENCHMARK(BM_LoadModel212x17)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildTriangles212)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The logo and the mesh drawn as a load draws them.
    install_progress_and_view();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(model_file().c_str());
    return 0;
}
