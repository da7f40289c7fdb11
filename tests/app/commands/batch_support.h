#pragma once
// What the tests of the batch run share: the fixture that runs the program
// in a copy of the sample folder, runs of the program bounded and set up
// as a case needs, and what standard error and the folders hold.
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "app/commands/mainprog.h"
#include "app/state/mainstate.h"
#include "lib/window/text.h"
#include "platform/system/os_codepage.h"
#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "tests/app/support/app_test.h"
#include "tests/support/folders.h"
#include "tests/support/shown_names.h"

// How long a run of the program may last before it is ended: far beyond
// what a run takes on a busy machine, so that a run that hangs fails its
// test at once instead of holding up the suite.
constexpr unsigned RunBound = 60;

class BatchTest : public AppTest {
protected:
    TempDir dir{true};
    void SetUp() override {
        AppTest::SetUp();
        for (const auto& f : std::filesystem::directory_iterator(std::string(QUINDA_SOURCE_DIR) + "/samples"))
            std::filesystem::copy_file(f.path(), f.path().filename());
    }
    // Runs the program here with the argument; its exit code, and what it
    // wrote on standard error into err.
    static int run(const std::string& arg, std::string& err) {
        const std::string cmd = "timeout -s KILL " + std::to_string(RunBound) + " '" + ZELTRAMO_PROGRAM + "' '" + arg +
                                "' 2>stderr.txt >/dev/null";
        const int st = std::system(cmd.c_str());
        err = read_file("stderr.txt");
        std::filesystem::remove("stderr.txt");
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
};

// The exit code of a run whose process could not be set up for its case (a
// mount namespace, the user nobody).
constexpr int CannotMake = 77;

// Starts the program with the arguments here, each file it writes held to
// limit bytes (0: no limit), after in_child (when given) has set up its
// process, its standard error into the file err_file; its process. The
// program is opened before in_child and run from that descriptor: a
// process that has become another user may not reach it by its path (a
// checkout in a folder only its owner may enter).
inline pid_t start_limited(const std::vector<std::string>& args, const std::string& err_file, long limit,
                           const std::function<bool()>& in_child = {}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open("/dev/null", O_WRONLY);
        const int errfd = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int program = ::open(ZELTRAMO_PROGRAM, O_RDONLY | O_CLOEXEC);
        if (out < 0 || errfd < 0 || program < 0 || ::dup2(out, 1) < 0 || ::dup2(errfd, 2) < 0) ::_exit(127);
        if (limit > 0) {
            // A write past the limit fails (as on a full disk) instead of
            // ending the process.
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit r{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            ::setrlimit(RLIMIT_FSIZE, &r);
        }
        // Kept across the program's start: a run that hangs is ended.
        ::alarm(RunBound);
        if (in_child && !in_child()) ::_exit(CannotMake);
        std::vector<char*> argv{const_cast<char*>(ZELTRAMO_PROGRAM)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::fexecve(program, argv.data(), environ);
        ::_exit(127);
    }
    return pid;
}

// The end of a run start_limited started: its exit code, and its standard
// error in err (the file removed).
inline int end_limited(pid_t pid, const std::string& err_file, std::string& err) {
    int st = 0;
    const bool waited = pid > 0 && ::waitpid(pid, &st, 0) == pid;
    err = read_file(err_file);
    std::filesystem::remove(err_file);
    return waited && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// A run start_limited starts, waited for.
inline int run_limited(const std::vector<std::string>& args, std::string& err, long limit,
                       const std::function<bool()>& in_child = {}) {
    return end_limited(start_limited(args, "stderr.txt", limit, in_child), "stderr.txt", err);
}

// A folder's name that would clear a terminal and forge a line of the
// program's own, were it written as it is.
inline const std::string ForgedFolder = "lock \x1b[2J wait\nzeltramo: forged line";

// The lines of standard error that are the program's own (the toolkit may
// add its own words).
inline std::vector<std::string> program_lines(const std::string& err) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < err.size();) {
        const std::size_t end = std::min(err.find('\n', at), err.size());
        if (err.compare(at, 10, "zeltramo: ") == 0) lines.push_back(err.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The sample files copied into folder (made when missing).
inline void copy_samples(const std::string& folder) {
    std::filesystem::create_directories(folder);
    for (const auto& f : std::filesystem::directory_iterator(std::string(QUINDA_SOURCE_DIR) + "/samples"))
        std::filesystem::copy_file(f.path(), std::filesystem::path(folder) / f.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
}
