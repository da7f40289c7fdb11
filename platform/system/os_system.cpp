/*
 * Answers questions about the machine and the process on Linux, taking and giving library text in
 * code page 1252 and converting to UTF-8 only at the system calls. Volume id, drive type and free
 * space come from statvfs and statfs on the path, the version from uname and the program's path
 * from /proc/self/exe. The association lookup runs through the XDG helpers: the file's MIME type
 * and then its ancestors are tried, each in mimeapps.list files and then mimeinfo.cache, and the
 * first desktop entry whose Exec program resolves to an executable file answers. The clock goes
 * through os_config, so a configuration hook can replace it.
 */
#include "platform/system/os_system.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

#include "platform/system/os_codepage.h"
#include "platform/system/os_config.h"
#include "platform/system/os_file.h"
#include "platform/system/os_leak_check.h"

namespace {

// Library text in code page 1252 becomes the UTF-8 the system calls take.
std::string to_os(std::string_view text) { return os_cp1252_to_utf8(text); }

// File system magic numbers not every kernel header names.
constexpr long kCifsMagic = 0xFF534D42;
constexpr long kSmb2Magic = 0xFE534D42;
constexpr long kUdfMagic = 0x15013346;
constexpr long kFuseMagic = 0x65735546;

// A variable that is unset and one set to the empty string both give the fallback.
std::string env_or(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

// Splits a colon-separated list and drops empty parts: "a::b:" gives {"a", "b"} and "" gives
// nothing.
std::vector<std::string> split_colon(const std::string& list) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = list.find(':', start);
        const std::string part = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty()) out.push_back(part);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// The XDG configuration and data directories, most important first.
std::vector<std::string> config_dirs() {
    // With HOME unset the per-user default becomes "/.config"; the user's directory always comes
    // before the system ones.
    const std::string home = env_or("HOME", "");
    std::vector<std::string> dirs{env_or("XDG_CONFIG_HOME", home + "/.config")};
    for (const std::string& d : split_colon(env_or("XDG_CONFIG_DIRS", "/etc/xdg"))) dirs.push_back(d);
    return dirs;
}

std::vector<std::string> data_dirs() {
    const std::string home = env_or("HOME", "");
    std::vector<std::string> dirs{env_or("XDG_DATA_HOME", home + "/.local/share")};
    for (const std::string& d : split_colon(env_or("XDG_DATA_DIRS", "/usr/local/share:/usr/share")))
        dirs.push_back(d);
    return dirs;
}

// The value of key in [section] of a desktop-style file; empty when absent.
std::string ini_value(const std::string& file, const std::string& section, const std::string& key) {
    // A file that cannot be opened reads as no lines, so the result is empty.
    std::ifstream in(file);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        // Strips the carriage return of a line ended CR LF, so keys and section names compare the
        // same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            // Each section header switches the search on or off; only an exact "[section]" line
            // turns it on, and a repeated section is searched again.
            inside = line == "[" + section + "]";
            continue;
        }
        // The key must be followed directly by "=", with no space; the first match in the section
        // wins and its value is returned untrimmed.
        if (inside && line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
    }
    return {};
}

// True only for a regular file the process may execute; directories and unreadable paths give
// false.
bool executable_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The program an application entry starts: the first word of its Exec line,
// found on the PATH when it has no directory.
std::string program_of_entry(const std::string& desktop_id) {
    // The first data directory holding a readable entry of that id decides: if its Exec yields no
    // program, the search ends empty without trying later directories.
    for (const std::string& dir : data_dirs()) {
        const std::string file = dir + "/applications/" + desktop_id;
        if (::access(file.c_str(), R_OK) != 0) continue;
        std::string exec = ini_value(file, "Desktop Entry", "Exec");
        std::size_t p = exec.find_first_not_of(' ');
        // An empty or all-space Exec gives no program.
        if (p == std::string::npos) return {};
        std::string word;
        // A quoted program runs to the closing quote, or to the end when there is none; otherwise
        // to the first space: "gimp %U" gives "gimp".
        if (exec[p] == '"') {
            const std::size_t q = exec.find('"', p + 1);
            word = exec.substr(p + 1, q == std::string::npos ? std::string::npos : q - p - 1);
        } else {
            word = exec.substr(p, exec.find(' ', p) - p);
        }
        // A word with a slash is a path, used as it stands and not searched on PATH.
        if (word.find('/') != std::string::npos) return executable_file(word) ? word : std::string();
        // Without a PATH, /usr/bin and then /bin are searched; the first executable candidate
        // wins.
        for (const std::string& bin : split_colon(env_or("PATH", "/usr/bin:/bin"))) {
            const std::string candidate = os_path_join(bin, word);
            if (executable_file(candidate)) return candidate;
        }
        return {};
    }
    return {};
}

// The first entry of a ";"-separated list that names a program.
std::string first_program(const std::string& list) {
    // Entries are tried left to right and empty ones skipped: for "a.desktop;;b.desktop;" b is
    // tried only when a names no program.
    std::size_t start = 0;
    while (start < list.size()) {
        const std::size_t end = list.find(';', start);
        const std::string id = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!id.empty()) {
            const std::string program = program_of_entry(id);
            if (!program.empty()) return program;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

std::string program_for_type(const std::string& type) {
    std::vector<std::string> lists;
    // User configuration comes first, then system configuration, then each data directory's
    // applications list; every explicit default is tried before any mimeinfo.cache.
    for (const std::string& d : config_dirs()) lists.push_back(d + "/mimeapps.list");
    for (const std::string& d : data_dirs()) lists.push_back(d + "/applications/mimeapps.list");
    for (const std::string& list : lists) {
        const std::string program = first_program(ini_value(list, "Default Applications", type));
        if (!program.empty()) return program;
    }
    for (const std::string& d : data_dirs()) {
        const std::string program =
            first_program(ini_value(d + "/applications/mimeinfo.cache", "MIME Cache", type));
        if (!program.empty()) return program;
    }
    return {};
}

}  // namespace

std::uint32_t os_volume_serial(std::string_view path) {
    struct statvfs vfs {};
    // An empty path gives 0 without a system call.
    if (path.empty() || ::statvfs(to_os(path).c_str(), &vfs) != 0) return 0;
    const auto id = static_cast<std::uint64_t>(vfs.f_fsid);
    // The two 32-bit halves of the file system id are combined by XOR: an id of 0x0000000100000002
    // gives 3.
    return static_cast<std::uint32_t>(id ^ (id >> 32));
}

int os_drive_type(std::string_view path) {
    struct statfs fs {};
    if (path.empty() || ::statfs(to_os(path).c_str(), &fs) != 0) return OS_DRIVE_NO_ROOT_DIR;
    // Any magic number not listed, ordinary disk file systems among them, counts as fixed.
    switch (static_cast<long>(fs.f_type)) {
        case NFS_SUPER_MAGIC:
        case SMB_SUPER_MAGIC:
        case kCifsMagic:
        case kSmb2Magic:
        case kFuseMagic: return OS_DRIVE_REMOTE;
        case ISOFS_SUPER_MAGIC:
        case kUdfMagic: return OS_DRIVE_CDROM;
        case TMPFS_MAGIC:
        case RAMFS_MAGIC: return OS_DRIVE_RAMDISK;
        default: return OS_DRIVE_FIXED;
    }
}

int os_disk_free(std::string_view path, std::uint64_t& bytes) {
    bytes = 0;
    struct statvfs vfs {};
    const std::string p = to_os(path);
    if (::statvfs(p.c_str(), &vfs) != 0) return os_error_from_errno(errno, p);
    // Blocks free to unprivileged users (f_bavail, not f_bfree) times the fragment size: 1000
    // blocks of 4096 bytes give 4096000. On failure bytes stays 0 and the errno code is returned
    // with the path.
    bytes = static_cast<std::uint64_t>(vfs.f_bavail) * static_cast<std::uint64_t>(vfs.f_frsize);
    return OS_OK;
}

void os_system_version(int& major, int& minor) {
    major = minor = 0;
    struct utsname u {};
    if (::uname(&u) != 0) return;
    // A release "6.8.0-generic" gives 6 and 8; a release with one number leaves minor at 0, and a
    // failed uname leaves both at 0.
    std::sscanf(u.release, "%d.%d", &major, &minor);
}

int os_system_dir(std::string& directory) {
    directory.clear();
    struct stat st {};
    // The directory is reported only when it exists; otherwise the errno code with an empty
    // string.
    if (::stat("/usr/bin", &st) != 0) return os_error_from_errno(errno, "/usr/bin");
    directory = "/usr/bin";
    return OS_OK;
}

int os_executable_path(std::string& path) {
    path.clear();
    std::vector<char> buf(1024);
    for (;;) {
        // readlink writes no terminating zero and fills the whole buffer when the target is
        // longer, so only a length below the buffer size proves the path was read whole.
        const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return os_error_from_errno(errno);
        if (static_cast<std::size_t>(n) < buf.size()) {
            path = os_utf8_to_cp1252(std::string_view(buf.data(), static_cast<std::size_t>(n)));
            return OS_OK;
        }
        // The buffer doubles from 1024; the largest tried is 131072 bytes, after which a
        // still-full buffer gives the range error.
        if (buf.size() > (1u << 16)) return OS_ERROR_FILENAME_EXCED_RANGE;
        buf.resize(buf.size() * 2);
    }
}

OsLocalTime os_local_time_of(std::time_t t) {
    struct tm lt {};
    localtime_r(&t, &lt);
    OsLocalTime r;
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted to calendar numbers; a
    // failing localtime_r leaves the zeroed fields, shifted the same way.
    r.year = lt.tm_year + 1900;
    r.month = lt.tm_mon + 1;
    r.day = lt.tm_mday;
    r.hour = lt.tm_hour;
    r.minute = lt.tm_min;
    r.second = lt.tm_sec;
    return r;
}

OsLocalTime os_local_time() {
    const std::int64_t ms = os_wall_ms();
    // Seconds and milliseconds come from one reading: 1500 ms gives second 1 and millisecond 500,
    // and as os_wall_ms is never negative the remainder stays within 0 to 999.
    OsLocalTime r = os_local_time_of(static_cast<std::time_t>(ms / 1000));
    r.millisecond = static_cast<int>(ms % 1000);
    return r;
}

std::int64_t os_wall_ms() {
    const OsConfig& cfg = os_config();
    // A now_ms hook in the configuration replaces the clock; otherwise the system's whole seconds
    // are scaled to milliseconds.
    const std::int64_t ms = cfg.now_ms ? cfg.now_ms() : static_cast<std::int64_t>(std::time(nullptr)) * 1000;
    // Times before 1970 are not the program's.
    return ms < 0 ? 0 : ms;
}

int os_associated_program(std::string_view file, std::string& program) {
    program.clear();
    const std::string path = to_os(file);
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return OS_ERROR_FILE_NOT_FOUND;
    // QMimeDatabase guesses the type from the file's name and contents.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(path));
    QStringList types{type.name()};
    // The exact type is tried first, then its ancestors in the order Qt gives them, so a type with
    // no handler of its own falls back to a more general type it derives from.
    types += type.allAncestors();
    for (const QString& t : types) {
        const std::string found = program_for_type(t.toStdString());
        if (!found.empty()) {
            program = os_utf8_to_cp1252(found);
            return OS_OK;
        }
    }
    return OS_ERROR_NO_ASSOCIATION;
}

void os_process_exit(int code) {
    // fflush(nullptr) flushes every output stream, since _Exit runs no atexit handlers and no
    // destructors.
    std::fflush(nullptr);
#ifdef QUINDA_LEAK_CHECK
    // _Exit skips the check made at exit, so it is made here. What is still
    // reachable now (the window system's objects, the data blocks) is not a
    // leak; memory no longer reachable is. A leak found ends the process
    // here with the checker's report and exit code.
    __lsan_do_leak_check();
#endif
    std::_Exit(os_exit_status(code));
}

int os_exit_status(int code) {
    // The parent sees only the low 8 bits of an exit code. A code that is not
    // 0 but whose low 8 bits are (256, 512, -256) would read there as success;
    // it becomes 1, the plain failure.
    const int low = code & 0xFF;
    return code != 0 && low == 0 ? 1 : low;
}
