#pragma once
// The start of a benchmark program that draws: the toolkit offscreen, the
// fixed machine profile of the tests, the library and the program's
// start-up defaults, with the commands' drawing given to the numerics and
// the file formats.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/commands/mainprog.h"
#include "app/state/appdata.h"
#include "lib/window/startup.h"
#include "platform/application/os_app.h"
#include "platform/system/os_config.h"

inline void bench_start_offscreen(int& argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    os_app_start(argc, argv);
    os_config_set(os_config_test_profile());
    winitialise(" ");
    app_data_startup_defaults();
    install_progress_and_view();
}

// Runs the benchmarks the command line names, after the program's own set-up.
inline void bench_run(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
