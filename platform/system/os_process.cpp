/*
 * Starts child processes with posix_spawn, either through /bin/sh -c or from an argument list, and
 * records each in a table of slots guarded by one mutex. A handle is a slot index plus one.
 * Waiting checks waitpid with WNOHANG while holding the lock and sleeps without it, so other
 * threads can start or close processes in the meantime. Once an exit status is seen it is kept in
 * the slot. Closing frees the slot at once; a child still running moves to an orphan list, and the
 * next start or close collects it if it has ended.
 */
#include "platform/system/os_process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/system/os_codepage.h"
#include "platform/system/os_error.h"

extern char** environ;

namespace {

struct Process {
    pid_t pid = 0;      // 0: slot free
    bool ended = false;
    int exit_code = 0;
};

std::mutex g_mutex;
std::vector<Process> g_processes;   // handle = index + 1
std::vector<pid_t> g_orphans;       // closed while still running

int decode_status(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A signal maps to 128 plus its number, as shells report it: SIGKILL (9) gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 0;
}

// Reaps closed processes that have ended since.
void reap_orphans() {
    g_orphans.erase(std::remove_if(g_orphans.begin(), g_orphans.end(),
                                   [](pid_t pid) {
                                       int st = 0;
                                       const pid_t r = ::waitpid(pid, &st, WNOHANG);
                                       // ECHILD means the pid can no longer be waited for, so it
                                       // is dropped like a reaped one; a child still running (r ==
                                       // 0) stays on the list.
                                       return r == pid || (r < 0 && errno == ECHILD);
                                   }),
                    g_orphans.end());
}

Process* process_of(std::int32_t handle) {
    // Handles outside 1..size, and slots cleared by close, give null.
    if (handle <= 0 || static_cast<std::size_t>(handle) > g_processes.size()) return nullptr;
    Process& p = g_processes[static_cast<std::size_t>(handle) - 1];
    return p.pid != 0 ? &p : nullptr;
}

// Polls the process once; true when it has ended (the slot then records it).
bool poll_end(Process& p, int& error) {
    error = OS_OK;
    // An ended process has already been reaped and must not be passed to waitpid again; this flag
    // is what lets a finished process be asked again for its exit code.
    if (p.ended) return true;
    int st = 0;
    pid_t r;
    do r = ::waitpid(p.pid, &st, WNOHANG);
    while (r < 0 && errno == EINTR);
    // Only EINTR is retried; any other waitpid failure goes to the caller as an OS error code.
    if (r < 0) {
        error = os_error_from_errno(errno);
        return false;
    }
    if (r == 0) return false;
    p.ended = true;
    p.exit_code = decode_status(st);
    return true;
}

// Waits until the process may have ended or the time runs out, without
// holding the lock. A process descriptor gives an exact wake-up; without one
// the wait sleeps in short steps.
void wait_a_while(pid_t pid, int ms) {
    // pidfd_open is reached through syscall; where it fails, fd is negative and the short sleep
    // below is used instead. The descriptor polls readable once the process exits.
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        struct pollfd pfd {static_cast<int>(fd), POLLIN, 0};
        ::poll(&pfd, 1, ms);
        ::close(static_cast<int>(fd));
        return;
    }
    // Each fallback step sleeps at most 5 ms, so os_process_wait checks the process again after
    // that long.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 5)));
}

}  // namespace

namespace {

// Starts argv[0] (found on the PATH when search) and takes a handle for it.
int spawn(char* const* argv, bool search, std::int32_t& process) {
    std::lock_guard lock(g_mutex);
    // Every start also collects orphans that have ended since the last start or close.
    reap_orphans();
    pid_t pid = 0;
    const int rc = search ? ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ)
                          : ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ);
    // posix_spawn returns its error number instead of setting errno, so rc is passed on as it is.
    if (rc != 0) return os_error_from_errno(rc, argv[0]);
    // The first free slot is reused, which keeps handles small; the table grows only when none is
    // free.
    auto free_slot = std::find_if(g_processes.begin(), g_processes.end(),
                                  [](const Process& p) { return p.pid == 0; });
    if (free_slot == g_processes.end()) {
        g_processes.push_back(Process{pid, false, 0});
        process = static_cast<std::int32_t>(g_processes.size());
    } else {
        *free_slot = Process{pid, false, 0};
        process = static_cast<std::int32_t>(free_slot - g_processes.begin() + 1);
    }
    return OS_OK;
}

}  // namespace

int os_process_start(std::string_view command, std::int32_t& process) {
    process = -1;
    // An embedded NUL would cut the C string the shell receives, so it is refused.
    if (command.find('\0') != std::string_view::npos) return OS_ERROR_INVALID_PARAMETER;
    std::string cmd = os_cp1252_to_utf8(command);
    char sh[] = "/bin/sh";
    char dash_c[] = "-c";
    char* argv[] = {sh, dash_c, cmd.data(), nullptr};
    return spawn(argv, false, process);
}

int os_process_start_args(const std::vector<std::string>& args, std::int32_t& process) {
    process = -1;
    if (args.empty() || args[0].empty()) return OS_ERROR_INVALID_PARAMETER;
    std::vector<std::string> utf8;
    for (const std::string& a : args) {
        if (a.find('\0') != std::string::npos) return OS_ERROR_INVALID_PARAMETER;
        utf8.push_back(os_cp1252_to_utf8(a));
    }
    std::vector<char*> argv;
    // The pointers are taken only after utf8 is complete, because a later push could move its
    // strings.
    for (std::string& a : utf8) argv.push_back(a.data());
    argv.push_back(nullptr);
    return spawn(argv.data(), true, process);
}

std::vector<std::string> os_command_line_words(std::string_view line) {
    std::vector<std::string> words;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t i = 0;
    const std::size_t end = line.size();
    for (;;) {
        while (i < end && blank(line[i])) ++i;
        if (i >= end) break;
        std::string word;
        bool quoted = false;
        while (i < end && (quoted || !blank(line[i]))) {
            // For example, three backslashes then a quote give one backslash and a quote
            // character, while two backslashes then a quote give one backslash and toggle quoting.
            std::size_t backslashes = 0;
            while (i < end && line[i] == '\\') ++backslashes, ++i;
            if (i < end && line[i] == '"') {
                // Backslashes before a quote come in pairs; an odd one out
                // makes the quote a character of the word.
                word.append(backslashes / 2, '\\');
                if (backslashes % 2) word += '"';
                else quoted = !quoted;
                ++i;
            } else {
                word.append(backslashes, '\\');
                // Backslashes before anything but a quote are all kept. A blank outside quotes
                // ends the word without being consumed, and the outer loop skips it.
                if (i < end && (quoted || !blank(line[i]))) word += line[i++];
            }
        }
        // A word is pushed even when empty, so a lone "" yields one empty word.
        words.push_back(std::move(word));
    }
    return words;
}

int os_process_start_program(std::string_view command_line, std::int32_t& process) {
    process = -1;
    if (command_line.find('\0') != std::string_view::npos) return OS_ERROR_INVALID_PARAMETER;
    const std::vector<std::string> words = os_command_line_words(command_line);
    // No program named is a program not found, as an empty name would be.
    if (words.empty() || words[0].empty()) return os_error_noted(OS_ERROR_FILE_NOT_FOUND, "no program named");
    return os_process_start_args(words, process);
}

int os_process_wait(std::int32_t process, int timeout_ms, int& exit_code) {
    // The deadline is fixed once on entry, so repeated slices never lengthen the total wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        pid_t pid;
        {
            std::lock_guard lock(g_mutex);
            Process* p = process_of(process);
            if (!p) return OS_ERROR_INVALID_HANDLE;
            int error = OS_OK;
            if (poll_end(*p, error)) {
                exit_code = p->exit_code;
                return OS_OK;
            }
            if (error != OS_OK) return error;
            pid = p->pid;
        }
        // An unlimited wait sleeps in 100 ms slices. A limited wait sleeps for the smaller of 100
        // ms and the time left, so 250 ms gives slices of about 100, 100 and 50.
        int slice = 100;
        if (timeout_ms >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            // The time is checked only after a poll, so a timeout of 0 still reports a process
            // that has already ended.
            if (left <= 0) return OS_ERROR_WAIT_TIMEOUT;
            slice = static_cast<int>(std::min<long long>(left, slice));
        }
        // The lock is released here, so the handle may be closed meanwhile; the next pass then
        // returns OS_ERROR_INVALID_HANDLE.
        wait_a_while(pid, slice);
    }
}

void os_process_close(std::int32_t process) {
    std::lock_guard lock(g_mutex);
    Process* p = process_of(process);
    if (!p) return;
    int error = OS_OK;
    // A process that has not ended is kept as an orphan, so it is still reaped when it ends.
    if (!poll_end(*p, error) && error == OS_OK) g_orphans.push_back(p->pid);
    *p = Process{};
    reap_orphans();
}
