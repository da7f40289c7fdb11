// The free-format reader's per-item cost: the node records of the largest
// model (a 212 x 212 lattice with 17 aquifers, 44,944 nodes of about 79
// items over three lines) read from memory as the model reader reads them
// (a code, three reals, the aquifer pairs; the resistances and
// transmissivities; the neighbour count and ring), without the file's pages
// or the model's arrays. Reports the items read per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/records/records.h"
#include "bench/bench_femfile.h"

namespace {

const std::string& model_text() {
    static const std::string text = [] {
        const std::string n = bench_femfile::write_largest_model("records_bench");
        std::ifstream f(n, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        std::remove(n.c_str());
        return s.str();
    }();
    return text;
}

void BM_FreeReadNodes212x17(benchmark::State& state) {
    TextIn in;
    in.open_text(model_text(), "model.fem");
    std::int64_t items = 0;
    for (auto _ : state) {
        in.rewind();
        std::string_view line;
        for (int k = 0; k < 15; ++k) in.next_line(line);
        std::int32_t nnode = 0, nelem = 0, naq = 0, nwell = 0, h1 = 0, h2 = 0;
        float x0 = 0, x1 = 0;
        FreeRead(in).i(nnode).i(nelem).i(naq).i(nwell).end();
        FreeRead(in).r(x0).r(x1).end();
        FreeRead(in).r(x0).r(x1).end();
        FreeRead(in).i(h1).i(h2).end();
        float xyz[3], head[17], pairs[34], sum = 0;
        std::int32_t code = 0, aquifer[17], ring[26], n = 0;
        for (int i = 0; i < nnode; ++i) {
            FreeRead a(in);
            a.i(code).r(xyz, 3).pairs(aquifer, head, naq);
            FreeRead b(in);
            b.r(pairs, 2 * naq);
            FreeRead c(in);
            c.i(n).i(ring, n);
            if (a.end() != RecStatus::Ok || b.end() != RecStatus::Ok || c.end() != RecStatus::Ok) {
                state.SkipWithError("node record not read");
                return;
            }
            items += a.items() + b.items() + c.items();
            sum += xyz[2] + head[naq - 1] + pairs[0] + static_cast<float>(ring[n > 0 ? n - 1 : 0]);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["items"] = benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_FreeReadNodes212x17)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
