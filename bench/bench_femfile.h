#pragma once
// The largest model the program holds as a model file: a 212 x 212 lattice
// (44,944 nodes, 89,042 triangles) with 17 aquifers, 100 wells and 10
// labels, written once per process under /tmp (named after the process).
#include <unistd.h>

#include <string>

#include "tools/femgen/femgen.h"

namespace bench_femfile {

inline std::string write_largest_model(const std::string& stem) {
    std::string n = "/tmp/" + stem + "_" + std::to_string(::getpid()) + ".fem";
    femgen::Options o;
    o.nx = o.ny = 212;
    o.naq = 17;
    o.jitter = 0.1;
    o.nwell = 100;
    o.nlabel = 10;
    femgen::write_model(o, n);
    return n;
}

}  // namespace bench_femfile
