// Saving a file: the new contents written beside the target and put in its
// place only when they are whole, several targets together where they must
// change together.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/os_error.h"
#include "platform/os_file.h"
#include "platform/os_file_p.h"

using namespace osf;

int (*os_save_rename_hook)(const char* from, const char* to) = ::rename;
bool os_save_unnamed = true;

namespace {
// The file a save to a name replaces: symbolic links followed to the end,
// also a link to a file that does not exist yet; the name itself when it is
// not a link and does not exist.
std::string save_target(std::string_view name) {
    std::string path = to_os(name);
    for (int hop = 0; hop < 40; ++hop) {
        char buf[PATH_MAX];
        if (::realpath(path.c_str(), buf)) return buf;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), link, sizeof link - 1);
        if (n <= 0) return path;
        std::string next(link, static_cast<std::size_t>(n));
        if (next[0] != '/') {
            const std::size_t slash = path.rfind('/');
            if (slash != std::string::npos) next = path.substr(0, slash + 1) + next;
        }
        path = next;
    }
    return path;
}

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// What marks the files of this program's saves on this host:
// ".zeltramo.<host>.<table>.", the table naming the process table the
// process numbers belong to (this boot of the machine and this PID
// namespace, which a container or another machine on a shared folder does
// not share). The table is empty where the system does not tell; the marks
// of gone processes are then never looked for.
struct SaveMark {
    std::string mark;
    bool table = false;
};

const SaveMark& save_mark() {
    static const SaveMark m = [] {
        char host[256] = {};
        std::string h = ::gethostname(host, sizeof host - 1) == 0 && host[0] ? host : "host";
        std::replace(h.begin(), h.end(), '/', '_');
        std::string boot, ns;
        if (const int fd = ::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC); fd >= 0) {
            char b[64] = {};
            if (const ssize_t n = ::read(fd, b, sizeof b - 1); n > 0) boot.assign(b, static_cast<std::size_t>(n));
            ::close(fd);
        }
        char link[64] = {};
        if (const ssize_t n = ::readlink("/proc/self/ns/pid", link, sizeof link - 1); n > 0)
            ns.assign(link, static_cast<std::size_t>(n));
        // FNV-1a of the two, as 16 hexadecimal digits.
        std::uint64_t x = 14695981039346656037ull;
        for (const char c : boot + "/" + ns) x = (x ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(x));
        const bool known = !boot.empty() && !ns.empty();
        return SaveMark{".zeltramo." + h + "." + (known ? std::string(hex) : std::string("0")) + ".", known};
    }();
    return m;
}

std::atomic<unsigned> g_save_count{0};

// A name in dir for a file of a save of the file base: hidden, marked as
// this program's on this host, with this process and a number of its own.
// The base is kept to its printable ASCII, and short, as a hint to a person.
std::string save_file_name(const std::string& dir, std::string_view base) {
    std::string hint;
    for (const char c : base.substr(0, 96)) hint.push_back(c > ' ' && c < 127 ? c : '_');
    return dir + "." + hint + save_mark().mark + std::to_string(::getpid()) + "." + std::to_string(g_save_count++) +
           ".tmp";
}

// The process of a save file of this program on this host named entry; false
// for every other name.
bool save_file_owner(std::string_view entry, pid_t& pid) {
    constexpr std::string_view Tail = ".tmp";
    const std::string& mark = save_mark().mark;
    if (entry.size() < 2 || entry[0] != '.' || !entry.ends_with(Tail)) return false;
    entry.remove_suffix(Tail.size());
    const std::size_t at = entry.rfind(mark);
    if (at == std::string_view::npos || at < 2) return false;
    const std::string_view rest = entry.substr(at + mark.size());   // "<pid>.<n>"
    const std::size_t dot = rest.find('.');
    const auto digits = [](std::string_view d) {
        return !d.empty() && d.size() <= 9 && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dot == std::string_view::npos || !digits(rest.substr(0, dot)) || !digits(rest.substr(dot + 1))) return false;
    pid = static_cast<pid_t>(std::strtol(std::string(rest.substr(0, dot)).c_str(), nullptr, 10));
    return pid > 0;
}

// A save killed before its rename leaves its named file behind. Once its
// process is gone no one will finish or remove it: such files are removed,
// only this program's of this host and process table, so that neither a
// user's file nor a save still running elsewhere is touched. The directory
// is read once a process, and only where saves make named files (a killed
// save of an unnamed file leaves nothing).
void remove_stale_save_files(const std::string& dir) {
    if (!save_mark().table) return;
    static std::mutex swept_mutex;
    static std::vector<std::string> swept;
    {
        std::lock_guard lock(swept_mutex);
        if (std::find(swept.begin(), swept.end(), dir) != swept.end()) return;
        swept.push_back(dir);
    }
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        pid_t pid = 0;
        if (!save_file_owner(e->d_name, pid) || pid == ::getpid()) continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        const std::string path = dir + e->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(d);
}

// Creates the file of a save in dir: unnamed where the file system can (it
// gets its name only when finished), else under the name temp.
int create_save_file(const std::string& dir, const std::string& temp, int& fd) {
    if (os_save_unnamed) {
        do fd = ::open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        while (fd < 0 && errno == EINTR);
        if (fd >= 0) return OS_OK;
        // Refused by the file system or the kernel: a named file.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return last_error(temp);
    }
    remove_stale_save_files(dir);
    do fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    while (fd < 0 && errno == EINTR);
    return fd >= 0 ? OS_OK : last_error(temp);
}

// Names the unnamed file open on fd as temp.
int link_save_file(int fd, const std::string& temp) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) return OS_OK;
    // Without /proc: the descriptor itself, where the process may.
    if (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, temp.c_str(), AT_EMPTY_PATH) == 0) return OS_OK;
    return last_error(temp);
}
}  // namespace

int os_file_save_begin(std::string_view name, std::string& temp, std::int32_t& handle) {
    handle = -1;
    temp.clear();
    if (name.empty() || name.find('\0') != std::string_view::npos) return OS_ERROR_INVALID_NAME;
    const std::string target = save_target(name);
    const std::string dir = directory_of(target);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    // Renaming over a device, a FIFO or a directory would put a plain file in
    // its place; a file this process may not write is not replaced either.
    if (exists && !S_ISREG(st.st_mode))
        return S_ISDIR(st.st_mode) ? os_error_noted(OS_ERROR_ACCESS_DENIED, "Is a directory")
                                   : os_error_noted(OS_ERROR_ACCESS_DENIED, "not a regular file");
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        const int err = errno;
        return err == EROFS ? os_error_noted(OS_ERROR_ACCESS_DENIED, "Read-only file system")
                            : os_error_noted(OS_ERROR_ACCESS_DENIED, "Permission denied");
    }
    std::string file;
    int fd = -1;
    for (int k = 0; fd < 0; ++k) {
        file = save_file_name(dir, target.substr(dir.size()));
        if (const int err = create_save_file(dir, file, fd); err != OS_OK && (err != OS_ERROR_FILE_EXISTS || k >= 100))
            return err;
    }
    struct stat made {};
    (void)::fstat(fd, &made);
    if (const int err = add_file(fd, OS_ACCESS_WRITE, OS_SHARE_NONE, made.st_dev, made.st_ino, handle); err != OS_OK) {
        if (made.st_nlink > 0) ::unlink(file.c_str());
        return err;
    }
    if (exists) {
        // The new file takes the old one's owner (where this process may
        // give it) and its permission bits.
        (void)!::fchown(fd, st.st_uid, st.st_gid);
        (void)::fchmod(fd, st.st_mode & 07777);
    }
    temp = file;
    return OS_OK;
}

int os_file_save_finish(std::int32_t handle, std::string_view temp, bool sync) {
    const std::string file(temp);
    int fd = -1;
    int err = descriptor(handle, 0, fd);
    bool named = false;
    if (err == OS_OK) {
        struct stat st {};
        named = ::fstat(fd, &st) == 0 && st.st_nlink > 0;
        if (sync && ::fsync(fd) != 0) err = os_error_from_errno(errno, file);
        if (err == OS_OK && !named && (err = link_save_file(fd, file)) == OS_OK) named = true;
    }
    const int cerr = os_file_close(handle);
    if (err == OS_OK) err = cerr;
    if (err != OS_OK && named) ::unlink(file.c_str());
    return err;
}

void os_file_start_writeback(std::int32_t handle) {
    // Only a hint: where the system has no such call, the sync does it all.
    if (int fd = -1; descriptor(handle, OS_ACCESS_WRITE, fd) == OS_OK) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

namespace {
// Keeps the old contents of target under the name keep: a second link to
// the file, or where the file system has none for it, a copy.
int keep_old(const std::string& target, const std::string& keep) {
    if (::link(target.c_str(), keep.c_str()) == 0) return OS_OK;
    const int err = errno;
    if (err != EPERM && err != EOPNOTSUPP && err != EXDEV && err != EMLINK) return os_error_from_errno(err, keep);
    return os_file_copy(from_os(target), from_os(keep), true);
}
}  // namespace

int os_file_save_rename_all(std::span<const OsSaveTarget> saves, std::size_t& failed) {
    failed = 0;
    struct Step {
        std::string temp, target, kept;   // kept: the old contents, when there were any
        bool in_place = false;
    };
    std::vector<Step> steps;
    for (const OsSaveTarget& s : saves) steps.push_back({std::string(s.temp), save_target(s.name), {}, false});
    // Puts back what was there; old contents that cannot be put back stay
    // under their kept name rather than being lost.
    const auto undo = [&steps](int err) {
        for (const Step& s : steps) {
            if (!s.in_place) {
                ::unlink(s.temp.c_str());
                if (!s.kept.empty()) ::unlink(s.kept.c_str());
            } else if (s.kept.empty()) {
                ::unlink(s.target.c_str());
            } else {
                (void)::rename(s.kept.c_str(), s.target.c_str());
            }
        }
        return err;
    };
    // Every file but the last is put in place while the others may still
    // fail: the old contents of its target are kept until all are there.
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        struct stat st {};
        if (::lstat(steps[i].target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const std::string dir = directory_of(steps[i].target);
        const std::string keep = save_file_name(dir, steps[i].target.substr(dir.size()));
        if (const int err = keep_old(steps[i].target, keep); err != OS_OK) {
            failed = i;
            return undo(err);
        }
        steps[i].kept = keep;
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (os_save_rename_hook(steps[i].temp.c_str(), steps[i].target.c_str()) != 0) {
            failed = i;
            return undo(last_error(steps[i].temp));
        }
        steps[i].in_place = true;
    }
    for (const Step& s : steps)
        if (!s.kept.empty()) ::unlink(s.kept.c_str());
    return OS_OK;
}

int os_file_save_rename(std::string_view temp, std::string_view name) {
    std::size_t failed = 0;
    const OsSaveTarget one{temp, name};
    return os_file_save_rename_all({&one, 1}, failed);
}

int os_file_save_commit(std::int32_t handle, std::string_view temp, std::string_view name, bool sync) {
    if (const int err = os_file_save_finish(handle, temp, sync); err != OS_OK) return err;
    return os_file_save_rename(temp, name);
}

namespace {
// Where a name leads: the file itself when it exists (links followed), else
// the directory it would be made in and its name there.
struct Place {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    std::string base;
};

bool place_of(std::string_view name, Place& p) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return false;
    const std::string target = save_target(name);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        p = Place{true, st.st_dev, st.st_ino, {}};
        return true;
    }
    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    if (::stat(dir.c_str(), &st) != 0) return false;
    p = Place{false, st.st_dev, st.st_ino, slash == std::string::npos ? target : target.substr(slash + 1)};
    return true;
}
}  // namespace

bool os_same_file(std::string_view saved, std::string_view other) {
    Place a, b;
    if (!place_of(saved, a) || !place_of(other, b)) return false;
    return a.exists == b.exists && a.dev == b.dev && a.ino == b.ino && a.base == b.base;
}

void os_file_save_abandon(std::int32_t handle, std::string_view temp) {
    os_file_close(handle);
    if (!temp.empty()) ::unlink(std::string(temp).c_str());
}
