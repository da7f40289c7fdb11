#include "platform/system/os_file.h"

#include <QChar>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/system/os_codepage.h"
#include "platform/system/os_error.h"
#include "platform/system/os_file_p.h"
#include "platform/system/os_save_p.h"
#include "platform/system/os_system.h"

using namespace osf;

namespace {

// One open file of the process.
struct OpenFile {
    int fd = -1;
    int access = 0;
    int share = 0;
    dev_t dev = 0;
    ino_t ino = 0;
};

// One wildcard search: its matches, read at the first call.
struct Search {
    bool used = false;
    std::vector<OsFileInfo> matches;
    std::size_t next = 0;
};

std::mutex g_mutex;
std::atomic<std::uint64_t> g_write_calls{0};
std::vector<OpenFile> g_files;     // handle = index + 1
std::vector<Search> g_searches;    // search handle = index + 1

OpenFile* file_of(std::int32_t handle) {
    if (handle <= 0 || static_cast<std::size_t>(handle) > g_files.size()) return nullptr;
    OpenFile& f = g_files[static_cast<std::size_t>(handle) - 1];
    return f.fd >= 0 ? &f : nullptr;
}

// Two opens of one file get along when each shares what the other accesses.
bool compatible(const OpenFile& a, int access, int share) {
    if ((access & OS_ACCESS_READ) && !(a.share & OS_SHARE_READ)) return false;
    if ((access & OS_ACCESS_WRITE) && !(a.share & OS_SHARE_WRITE)) return false;
    if ((a.access & OS_ACCESS_READ) && !(share & OS_SHARE_READ)) return false;
    if ((a.access & OS_ACCESS_WRITE) && !(share & OS_SHARE_WRITE)) return false;
    return true;
}

void fill_time(OsFileInfo& info, std::time_t t) {
    info.write_time = t;
    const OsLocalTime lt = os_local_time_of(t);
    info.year = lt.year;
    info.month = lt.month;
    info.day = lt.day;
    info.hour = lt.hour;
    info.minute = lt.minute;
    info.second = lt.second;
    // A DOS date holds the years 1980..2107 and even seconds only.
    int y = info.year, mo = info.month, d = info.day, h = info.hour, mi = info.minute,
        s = info.second;
    if (y < 1980) y = 1980, mo = 1, d = 1, h = 0, mi = 0, s = 0;
    if (y > 2107) y = 2107, mo = 12, d = 31, h = 23, mi = 59, s = 58;
    info.dos_date = static_cast<std::uint16_t>(((y - 1980) << 9) | (mo << 5) | d);
    info.dos_time = static_cast<std::uint16_t>((h << 11) | (mi << 5) | (s / 2));
}

void fill_info(OsFileInfo& info, const struct stat& st, std::string_view name) {
    info.name = std::string(name);
    info.attributes = 0;
    if (read_only_mode(st.st_mode)) info.attributes |= OS_ATTR_READONLY;
    if (!name.empty() && name[0] == '.') info.attributes |= OS_ATTR_HIDDEN;
    if (S_ISDIR(st.st_mode)) info.attributes |= OS_ATTR_DIRECTORY;
    if (info.attributes == 0) info.attributes = OS_ATTR_NORMAL;
    info.size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::int64_t>(st.st_size);
    fill_time(info, st.st_mtime);
}

// stat that still describes a dangling link.
int stat_any(const std::string& path, struct stat& st) {
    if (::stat(path.c_str(), &st) == 0) return 0;
    return ::lstat(path.c_str(), &st);
}

std::string_view base_name(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool match_from(std::string_view p, std::string_view n) {
    // Iterative matcher with one back-track point for the last "*".
    std::size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
            ++pi, ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = ni;
        } else if (star != std::string_view::npos) {
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

// Gives an open descriptor its handle (g_mutex held); closes it when the
// table is full.
int enter_file(const OpenFile& entry, std::int32_t& handle) {
    auto free_slot = std::find_if(g_files.begin(), g_files.end(), [](const OpenFile& f) { return f.fd < 0; });
    if (free_slot == g_files.end()) {
        if (g_files.size() >= static_cast<std::size_t>(INT32_MAX - 1)) {
            ::close(entry.fd);
            return OS_ERROR_TOO_MANY_OPEN_FILES;
        }
        g_files.push_back(entry);
        handle = static_cast<std::int32_t>(g_files.size());
    } else {
        *free_slot = entry;
        handle = static_cast<std::int32_t>(free_slot - g_files.begin() + 1);
    }
    return OS_OK;
}

}  // namespace

int osf::descriptor(std::int32_t handle, int need, int& fd) {
    std::lock_guard lock(g_mutex);
    OpenFile* f = file_of(handle);
    if (!f) return OS_ERROR_INVALID_HANDLE;
    if ((f->access & need) != need) return OS_ERROR_ACCESS_DENIED;
    fd = f->fd;
    return OS_OK;
}

int osf::add_file(int fd, int access, int share, dev_t dev, ino_t ino, std::int32_t& handle) {
    std::lock_guard lock(g_mutex);
    return enter_file({fd, access, share, dev, ino}, handle);
}

int os_file_open(std::string_view name, int access, int share, OsCreation creation,
                 std::int32_t& handle, OsOpenKind kind) {
    handle = -1;
    if (name.empty() || (access & ~(OS_ACCESS_READ | OS_ACCESS_WRITE)) || access == 0 ||
        (share & ~(OS_SHARE_READ | OS_SHARE_WRITE)) || creation < OS_CREATE_NEW ||
        creation > OS_TRUNCATE_EXISTING)
        return OS_ERROR_INVALID_PARAMETER;
    if (name.find('\0') != std::string_view::npos) return OS_ERROR_INVALID_NAME;
    const std::string path = to_os(name);
    return open_file_at(AT_FDCWD, path, path, 0, access, share, creation, handle, kind);
}

int osf::open_file_at(int dir, const std::string& name, const std::string& path, int more_flags, int access, int share,
                      OsCreation creation, std::int32_t& handle, OsOpenKind kind) {
    handle = -1;
    int flags = O_CLOEXEC | O_NOCTTY | more_flags;
    flags |= access == (OS_ACCESS_READ | OS_ACCESS_WRITE) ? O_RDWR
             : access == OS_ACCESS_WRITE                ? O_WRONLY
                                                        : O_RDONLY;
    if (creation == OS_CREATE_NEW) flags |= O_CREAT | O_EXCL;
    if (creation == OS_CREATE_ALWAYS || creation == OS_OPEN_ALWAYS) flags |= O_CREAT;
    bool truncate = creation == OS_CREATE_ALWAYS || creation == OS_TRUNCATE_EXISTING;
    if (creation == OS_TRUNCATE_EXISTING && !(access & OS_ACCESS_WRITE))
        return OS_ERROR_INVALID_PARAMETER;
    // Emptying a file only for reading needs a writable descriptor.
    if (truncate && !(access & OS_ACCESS_WRITE)) truncate = false;

    // No open waits: a FIFO would hold it until its other end came. Where
    // only a regular file may be opened, what the name is now is looked at
    // first, so a device (which may act on being opened) is never opened,
    // and what the open opened is looked at again, as the name may have
    // changed in between.
    // A file marked read-only is not opened for writing (the file made by
    // this open is the opener's, whatever bits the umask gives it).
    const bool regular_only = kind == OsOpenKind::RegularFile;
    const bool writes = (access & OS_ACCESS_WRITE) != 0;
    const auto not_regular = [] { return os_error_noted(OS_ERROR_ACCESS_DENIED, "not a regular file"); };
    const auto special = [](mode_t mode) { return !S_ISREG(mode) && !S_ISDIR(mode) && !S_ISLNK(mode); };
    struct stat st {};
    bool there = false;
    if ((regular_only || writes) && !(flags & O_EXCL) &&
        ::fstatat(dir, name.c_str(), &st, (more_flags & O_NOFOLLOW) ? AT_SYMLINK_NOFOLLOW : 0) == 0) {
        there = true;
        if (regular_only && special(st.st_mode)) return not_regular();
        if (writes && marked_read_only(st)) return read_only_refusal();
    }
    int fd;
    do fd = ::openat(dir, name.c_str(), flags | O_NONBLOCK, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == ENXIO) {
        // A FIFO that no one reads, or a socket.
        if (regular_only) return not_regular();
        return os_error_noted(OS_ERROR_ACCESS_DENIED, std::strerror(ENXIO));
    }
    if (fd < 0) return last_error(path);
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return OS_ERROR_ACCESS_DENIED;
    }
    if (regular_only && !S_ISREG(st.st_mode)) {
        ::close(fd);
        return not_regular();
    }
    if (writes && (there || !(flags & O_CREAT)) && marked_read_only(st)) {
        ::close(fd);
        return read_only_refusal();
    }
    // Reads and writes wait as they always do.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    std::lock_guard lock(g_mutex);
    for (const OpenFile& f : g_files) {
        if (f.fd >= 0 && f.dev == st.st_dev && f.ino == st.st_ino && !compatible(f, access, share)) {
            ::close(fd);
            return OS_ERROR_SHARING_VIOLATION;
        }
    }
    if (truncate && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
        const int err = os_error_from_errno(errno, path);
        ::close(fd);
        return err;
    }
    return enter_file({fd, access, share, st.st_dev, st.st_ino}, handle);
}

int os_file_close(std::int32_t handle) {
    // A file written in place that was not committed gets its old contents
    // back.
    if (int result = OS_OK; end_in_place(handle, false, result)) return result;
    std::lock_guard lock(g_mutex);
    OpenFile* f = file_of(handle);
    if (!f) return OS_ERROR_INVALID_HANDLE;
    const int rc = ::close(f->fd);
    const int err = errno;
    *f = OpenFile{};
    return rc == 0 || err == EINTR ? OS_OK : os_error_from_errno(err);
}

namespace {
// Reads up to count bytes of an open handle, at offset or (offset -1) at the
// current position, until count or the end of the file.
int read_upto(std::int32_t handle, std::int64_t offset, void* buffer, std::int32_t count, std::int32_t& done) {
    done = 0;
    int fd = -1;
    if (const int rc = descriptor(handle, OS_ACCESS_READ, fd); rc != OS_OK) return rc;
    if (count < 0 || (count > 0 && !buffer)) return OS_ERROR_INVALID_PARAMETER;
    auto* p = static_cast<char*>(buffer);
    std::int32_t got = 0;
    while (got < count) {
        const auto want = static_cast<std::size_t>(count - got);
        const ssize_t n = offset < 0 ? ::read(fd, p + got, want) : ::pread(fd, p + got, want, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return os_error_from_errno(errno);
        }
        if (n == 0) break;
        got += static_cast<std::int32_t>(n);
    }
    done = got;
    return OS_OK;
}
}  // namespace

int os_file_read(std::int32_t handle, void* buffer, std::int32_t count, std::int32_t& done) {
    return read_upto(handle, -1, buffer, count, done);
}

int os_file_read_at(std::int32_t handle, std::int64_t offset, void* buffer, std::int32_t count,
                    std::int32_t& done) {
    if (offset < 0) {
        done = 0;
        return OS_ERROR_INVALID_PARAMETER;
    }
    return read_upto(handle, offset, buffer, count, done);
}

int os_file_open_regular(std::string_view name, std::int32_t& handle, std::int64_t& size) {
    handle = -1;
    size = 0;
    const std::string path = to_os(name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return last_error(path);
    struct stat st {};
    const int err = ::fstat(fd, &st) != 0 ? last_error(path)
                    : S_ISDIR(st.st_mode) ? os_error_from_errno(EISDIR, path)
                    : !S_ISREG(st.st_mode) ? os_error_noted(OS_ERROR_ACCESS_DENIED, "not a regular file")
                                           : OS_OK;
    if (err != OS_OK) {
        ::close(fd);
        return err;
    }
    size = static_cast<std::int64_t>(st.st_size);
    // No device and inode: no other open of the file is measured against it.
    return add_file(fd, OS_ACCESS_READ, OS_SHARE_READ | OS_SHARE_WRITE, 0, 0, handle);
}

std::uint64_t os_file_write_calls() { return g_write_calls.load(std::memory_order_relaxed); }

int os_file_write(std::int32_t handle, const void* buffer, std::int32_t count,
                  std::int32_t& done) {
    done = 0;
    int fd = -1;
    if (const int rc = descriptor(handle, OS_ACCESS_WRITE, fd); rc != OS_OK) return rc;
    if (count < 0 || (count > 0 && !buffer)) return OS_ERROR_INVALID_PARAMETER;
    const auto* p = static_cast<const char*>(buffer);
    std::int32_t put = 0;
    while (put < count) {
        g_write_calls.fetch_add(1, std::memory_order_relaxed);
        const ssize_t n = os_save_write_hook(fd, p + put, static_cast<std::size_t>(count - put));
        if (n < 0) {
            if (errno == EINTR) continue;
            return os_error_from_errno(errno);
        }
        put += static_cast<std::int32_t>(n);
    }
    done = put;
    return OS_OK;
}

int os_file_seek(std::int32_t handle, std::int64_t offset, int origin, std::int64_t& position) {
    position = -1;
    int fd = -1;
    if (const int rc = descriptor(handle, 0, fd); rc != OS_OK) return rc;
    if (origin < OS_SEEK_BEGIN || origin > OS_SEEK_END) return OS_ERROR_INVALID_PARAMETER;
    std::int64_t base = 0;
    if (origin == OS_SEEK_CURRENT) base = ::lseek(fd, 0, SEEK_CUR);
    if (origin == OS_SEEK_END) {
        struct stat st {};
        base = ::fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
    }
    if (base < 0) return os_error_from_errno(errno);
    if ((offset < 0 && base + offset < 0) || (offset > 0 && base > INT64_MAX - offset))
        return offset < 0 ? OS_ERROR_NEGATIVE_SEEK : OS_ERROR_INVALID_PARAMETER;
    const off_t r = ::lseek(fd, static_cast<off_t>(base + offset), SEEK_SET);
    if (r < 0) return os_error_from_errno(errno);
    position = static_cast<std::int64_t>(r);
    return OS_OK;
}

int os_file_delete(std::string_view name) {
    if (name.empty()) return OS_ERROR_INVALID_NAME;
    const std::string path = to_os(name);
    // What goes is the name itself (a link, not what it leads to). A file
    // marked read-only stays, and so does one this process holds open:
    // none of its opens lets another take the file away.
    if (struct stat st {}; ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        if (marked_read_only(st)) return read_only_refusal();
        std::lock_guard lock(g_mutex);
        for (const OpenFile& f : g_files)
            if (f.fd >= 0 && f.dev == st.st_dev && f.ino == st.st_ino) return OS_ERROR_SHARING_VIOLATION;
    }
    if (::unlink(path.c_str()) != 0) return last_error(path);
    return OS_OK;
}

int os_file_copy(std::string_view source, std::string_view target, bool fail_if_exists) {
    std::int32_t in = -1, out = -1;
    int rc = os_file_open(source, OS_ACCESS_READ, OS_SHARE_READ, OS_OPEN_EXISTING, in);
    if (rc != OS_OK) return rc;
    // The target is created but emptied only after the sharing check, so
    // naming the source as target cannot destroy it.
    rc = os_file_open(target, OS_ACCESS_WRITE, OS_SHARE_NONE,
                      fail_if_exists ? OS_CREATE_NEW : OS_CREATE_ALWAYS, out);
    if (rc != OS_OK) {
        os_file_close(in);
        return rc;
    }
    std::vector<char> buf(1 << 16);
    for (;;) {
        std::int32_t got = 0, put = 0;
        rc = os_file_read(in, buf.data(), static_cast<std::int32_t>(buf.size()), got);
        if (rc != OS_OK || got == 0) break;
        rc = os_file_write(out, buf.data(), got, put);
        if (rc != OS_OK) break;
    }
    struct stat st {};
    int src_fd = -1, dst_fd = -1;
    descriptor(in, 0, src_fd);
    descriptor(out, 0, dst_fd);
    if (rc == OS_OK && ::fstat(src_fd, &st) == 0) {
        ::fchmod(dst_fd, st.st_mode & 07777);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(dst_fd, times);
    }
    os_file_close(in);
    const int close_rc = os_file_close(out);
    if (rc == OS_OK) rc = close_rc;
    if (rc != OS_OK) ::unlink(to_os(target).c_str());
    return rc;
}

int os_file_rename(std::string_view from, std::string_view to) {
    if (from.empty() || to.empty()) return OS_ERROR_INVALID_NAME;
    const std::string a = to_os(from), b = to_os(to);
    struct stat st {};
    if (::lstat(a.c_str(), &st) != 0) return last_error(a);
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0) return OS_OK;
    int err = errno;
    if (err == EINVAL || err == ENOSYS) {
        // File systems without the no-replace rename: test, then rename.
        struct stat t {};
        if (::lstat(b.c_str(), &t) == 0) return OS_ERROR_ALREADY_EXISTS;
        if (::rename(a.c_str(), b.c_str()) == 0) return OS_OK;
        err = errno;
    }
    if (err == EEXIST) return OS_ERROR_ALREADY_EXISTS;
    if (err == EXDEV && S_ISREG(st.st_mode)) {
        const int rc = os_file_copy(from, to, true);
        if (rc != OS_OK) return rc;
        // The file lives on under its new name, read-only or not; where the
        // old name cannot go, the move is undone rather than made a copy.
        if (::unlink(a.c_str()) == 0) return OS_OK;
        const int gone = last_error(a);
        ::unlink(b.c_str());
        return gone;
    }
    return os_error_from_errno(err, err == ENOENT ? std::string_view(b) : std::string_view(a));
}

int os_dir_make(std::string_view name) {
    if (name.empty()) return OS_ERROR_INVALID_NAME;
    const std::string path = to_os(name);
    if (::mkdir(path.c_str(), 0777) != 0)
        return errno == EEXIST ? OS_ERROR_ALREADY_EXISTS : last_error(path);
    return OS_OK;
}

int os_dir_remove(std::string_view name) {
    if (name.empty()) return OS_ERROR_INVALID_NAME;
    const std::string path = to_os(name);
    if (::rmdir(path.c_str()) != 0) {
        if (errno == ENOTDIR) {
            struct stat st {};
            if (::stat(path.c_str(), &st) == 0) return OS_ERROR_DIRECTORY;
        }
        if (errno == EEXIST) return OS_ERROR_DIR_NOT_EMPTY;
        return last_error(path);
    }
    return OS_OK;
}

int os_dir_set_current(std::string_view name) {
    if (name.empty()) return OS_ERROR_INVALID_NAME;
    const std::string path = to_os(name);
    if (::chdir(path.c_str()) != 0) return errno == ENOTDIR ? OS_ERROR_DIRECTORY : last_error(path);
    return OS_OK;
}

namespace {
// The current directory as the system spells it.
int system_current_dir(std::string& spelled) {
    std::vector<char> buf(256);
    for (;;) {
        if (::getcwd(buf.data(), buf.size())) break;
        if (errno != ERANGE || buf.size() > (1u << 20)) return os_error_from_errno(errno);
        buf.resize(buf.size() * 2);
    }
    spelled = buf.data();
    return OS_OK;
}
}  // namespace

int os_dir_current(std::string& directory) {
    directory.clear();
    std::string spelled;
    if (const int rc = system_current_dir(spelled); rc != OS_OK) return rc;
    directory = from_os(spelled);
    return OS_OK;
}

bool os_dir_is_current(std::string_view name) {
    std::string spelled;
    return system_current_dir(spelled) == OS_OK && to_os(name) == spelled;
}

std::string os_dir_current_shown() {
    std::string spelled;
    return system_current_dir(spelled) == OS_OK ? os_shown_name_utf8(spelled) : std::string();
}

std::string os_path_join(std::string_view dir, std::string_view name) {
    if (dir.empty() || (!name.empty() && name.front() == '/')) return std::string(name);
    std::string path(dir);
    if (path.back() != '/') path += '/';
    path += name;
    return path;
}

int os_full_path(std::string_view name, std::string& full) {
    full.clear();
    if (name.empty()) return OS_ERROR_INVALID_NAME;
    std::string whole(name);
    if (name[0] != '/') {
        std::string current;
        if (const int rc = os_dir_current(current); rc != OS_OK) return rc;
        whole = os_path_join(current, name);
    }
    const bool trailing = whole.size() > 1 && whole.back() == '/';
    std::vector<std::string_view> parts;
    std::string_view rest(whole);
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (std::string_view p : parts) out.append("/").append(p);
    if (out.empty() || trailing) out.push_back('/');
    full = out;
    return OS_OK;
}

int os_file_info(std::string_view name, OsFileInfo& info) {
    info = OsFileInfo{};
    if (name.empty()) return OS_ERROR_INVALID_NAME;
    const std::string path = to_os(name);
    struct stat st {};
    if (stat_any(path, st) != 0) return last_error(path);
    fill_info(info, st, from_os(base_name(path)));
    return OS_OK;
}

namespace {
OsPathKind path_kind(std::string_view name, int (*status)(const char*, struct stat*)) {
    if (name.empty()) return OsPathKind::Absent;
    const std::string path = to_os(name);
    struct stat st {};
    if (status(path.c_str(), &st) != 0) return errno == ENOENT ? OsPathKind::Absent : OsPathKind::Other;
    if (S_ISREG(st.st_mode)) return OsPathKind::File;
    if (S_ISDIR(st.st_mode)) return OsPathKind::Directory;
    return OsPathKind::Other;
}
}  // namespace

OsPathKind os_path_kind(std::string_view name) { return path_kind(name, ::lstat); }

OsPathKind os_path_target_kind(std::string_view name) { return path_kind(name, ::stat); }

int os_file_set_attributes(std::string_view name, std::uint32_t attributes) {
    if (name.empty()) return OS_ERROR_INVALID_NAME;
    const std::string path = to_os(name);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return last_error(path);
    mode_t mode = st.st_mode & 07777;
    if (attributes & OS_ATTR_READONLY) mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else mode |= S_IWUSR;
    if (mode != (st.st_mode & 07777) && ::chmod(path.c_str(), mode) != 0) return last_error(path);
    return OS_OK;
}

bool os_wildcard_match(std::string_view pattern, std::string_view name) {
    if (match_from(pattern, name)) return true;
    // "name.*" also stands for "name" without an extension.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
        return match_from(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

int os_find_first(std::string_view pattern, OsFileInfo& found, std::int32_t& search) {
    search = -1;
    found = OsFileInfo{};
    const std::size_t slash = pattern.rfind('/');
    const std::string_view dir_part =
        slash == std::string_view::npos ? std::string_view() : pattern.substr(0, slash + 1);
    const std::string_view name_part =
        slash == std::string_view::npos ? pattern : pattern.substr(slash + 1);
    const std::string dir = dir_part.empty() ? std::string(".") : to_os(dir_part);
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        const int err = errno;
        return err == ENOENT || err == ENOTDIR ? OS_ERROR_PATH_NOT_FOUND : os_error_from_errno(err);
    }
    Search s;
    s.used = true;
    while (struct dirent* e = ::readdir(d)) {
        const std::string_view os_name(e->d_name);
        if (os_name == "." || os_name == "..") continue;
        const std::string name = from_os(os_name);
        if (name_part.empty() || !os_wildcard_match(name_part, name)) continue;
        struct stat st {};
        const std::string path = os_path_join(dir, os_name);
        if (stat_any(path, st) != 0) continue;
        OsFileInfo info;
        fill_info(info, st, name);
        s.matches.push_back(std::move(info));
    }
    ::closedir(d);
    if (s.matches.empty()) return OS_ERROR_FILE_NOT_FOUND;
    std::sort(s.matches.begin(), s.matches.end(),
              [](const OsFileInfo& a, const OsFileInfo& b) { return a.name < b.name; });
    found = s.matches[0];
    s.next = 1;
    std::lock_guard lock(g_mutex);
    auto free_slot = std::find_if(g_searches.begin(), g_searches.end(),
                                  [](const Search& x) { return !x.used; });
    if (free_slot == g_searches.end()) {
        g_searches.push_back(std::move(s));
        search = static_cast<std::int32_t>(g_searches.size());
    } else {
        *free_slot = std::move(s);
        search = static_cast<std::int32_t>(free_slot - g_searches.begin() + 1);
    }
    return OS_OK;
}

int os_find_next(std::int32_t search, OsFileInfo& found) {
    std::lock_guard lock(g_mutex);
    if (search <= 0 || static_cast<std::size_t>(search) > g_searches.size() ||
        !g_searches[static_cast<std::size_t>(search) - 1].used)
        return OS_ERROR_INVALID_HANDLE;
    Search& s = g_searches[static_cast<std::size_t>(search) - 1];
    if (s.next >= s.matches.size()) return OS_ERROR_NO_MORE_FILES;
    found = s.matches[s.next++];
    return OS_OK;
}

void os_find_close(std::int32_t search) {
    std::lock_guard lock(g_mutex);
    if (search <= 0 || static_cast<std::size_t>(search) > g_searches.size()) return;
    g_searches[static_cast<std::size_t>(search) - 1] = Search{};
}

int os_temp_file_create(std::string_view directory, std::string_view stem, std::string& name,
                        std::int32_t& handle) {
    static std::atomic<unsigned> counter{0};
    handle = -1;
    int rc = OS_OK;
    for (int k = 0; k < 100; ++k) {
        name = os_path_join(directory, std::string(stem) + "." + std::to_string(::getpid()) + "." +
                                           std::to_string(++counter) + ".tmp");
        rc = os_file_open(name, OS_ACCESS_READ | OS_ACCESS_WRITE, OS_SHARE_NONE, OS_CREATE_NEW, handle);
        if (rc == OS_OK) return OS_OK;
        handle = -1;
        // Only a name another file has is passed over.
        if (os_path_kind(name) == OsPathKind::Absent) break;
    }
    name.clear();
    return rc;
}

std::string os_temp_dir() {
    // A value of blanks names no directory: the library reads its texts
    // blank-padded, so such a value is as good as unset.
    auto named = [](const std::string& v) { return v.find_first_not_of(' ') != std::string::npos; };
    std::string value;
    if (os_env_get("TEMP", value) && named(value)) return value;
    if (os_env_get("TMP", value) && named(value)) return value;
    return "/tmp";
}

namespace {
bool valid_env_name(std::string_view name) {
    return !name.empty() && name.find('=') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}
}  // namespace

bool os_env_get(std::string_view name, std::string& value) {
    value.clear();
    if (!valid_env_name(name)) return false;
    const char* v = std::getenv(to_os(name).c_str());
    if (!v) return false;
    value = from_os(v);
    return true;
}

int os_env_set(std::string_view name, std::string_view value) {
    if (!valid_env_name(name) || value.find('\0') != std::string_view::npos)
        return OS_ERROR_INVALID_PARAMETER;
    if (::setenv(to_os(name).c_str(), to_os(value).c_str(), 1) != 0)
        return os_error_from_errno(errno);
    return OS_OK;
}

int os_env_unset(std::string_view name) {
    if (!valid_env_name(name)) return OS_ERROR_INVALID_PARAMETER;
    if (::unsetenv(to_os(name).c_str()) != 0) return os_error_from_errno(errno);
    return OS_OK;
}

// ---- the overwrite question: one file under two names ----

namespace {
// Folders a comparison of two spellings climbs at most.
constexpr int FoldersClimbed = 64;

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Names compared as a file system that does not tell case apart compares
// them: each character case-folded.
std::u32string folded(std::string_view name) {
    std::u32string f;
    for (std::size_t at = 0; at < name.size();) {
        const long c = os_next_utf8(name, at);
        f.push_back(c < 0 ? U'\xFFFD' : static_cast<char32_t>(QChar::toCaseFolded(static_cast<char32_t>(c))));
    }
    return f;
}

// The names a directory lists.
std::set<std::string> listed(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) names.insert(e->d_name);
        ::closedir(d);
    }
    return names;
}

// Whether the directory dir takes a and b, two spellings of one name in
// folded case, for one file. Where both are found, they are one file unless
// the directory lists both; where one alone is found, the directory told
// them apart. Where neither is there, another name it lists is looked up
// with its case changed; a directory without such a name counts as one
// that does not tell case apart.
bool one_file_of_two_spellings(const std::string& dir, const std::string& a, const std::string& b) {
    const bool has_a = exists(dir + a), has_b = exists(dir + b);
    if (has_a != has_b) return false;
    const std::set<std::string> names = listed(dir);
    if (has_a) return !(names.count(a) && names.count(b));
    for (const std::string& n : names) {
        std::string other = n;
        for (char& c : other)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (other == n || names.count(other)) continue;
        return exists(dir + other);
    }
    return true;
}

bool same_directory(const std::string& a, const std::string& b, int depth = 0);

// Whether the entry a of directory da and the entry b of directory db are
// one: the same name in the same directory, or two spellings of the name
// in a directory that does not tell case apart.
bool same_entry(const std::string& da, const std::string& a, const std::string& db, const std::string& b,
                int depth = 0) {
    if (a != b && folded(a) != folded(b)) return false;
    if (!same_directory(da, db, depth + 1)) return false;
    return a == b || one_file_of_two_spellings(da, a, b);
}

// Directories as paths from the root ending in "/".
bool same_directory(const std::string& a, const std::string& b, int depth) {
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0 || sa.st_dev != sb.st_dev) return false;
    if (sa.st_ino == sb.st_ino) return true;
    // A file system that gives each spelling of a name its own number.
    if (a == "/" || b == "/" || depth > FoldersClimbed) return false;
    const auto split = [](const std::string& d, std::string& parent, std::string& name) {
        const std::string t = d.substr(0, d.size() - 1);
        const std::size_t slash = t.rfind('/');
        parent = t.substr(0, slash + 1);
        name = t.substr(slash + 1);
    };
    std::string pa, na, pb, nb;
    split(a, pa, na);
    split(b, pb, nb);
    return same_entry(pa, na, pb, nb, depth);
}

// Where a name leads: the file itself when it exists (links followed), and
// the directory (from the root, its links followed) and the name there.
struct Place {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    std::string dir, base;
};

bool place_of(std::string_view name, Place& p) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return false;
    osf::Walked w;
    if (osf::walk(to_os(name), false, w) != OS_OK) return false;
    p.dir = w.at->path;
    p.base = w.base;
    struct stat st {};
    p.exists = w.base.empty() ? ::fstat(w.at->fd.get(), &st) == 0 : ::fstatat(w.at->fd.get(), w.base.c_str(), &st, 0) == 0;
    p.dev = st.st_dev;
    p.ino = st.st_ino;
    return true;
}
}  // namespace

bool os_same_file(std::string_view saved, std::string_view other) {
    Place a, b;
    if (!place_of(saved, a) || !place_of(other, b)) return false;
    if (a.exists && b.exists && a.dev == b.dev && a.ino == b.ino) return true;
    // Two names of one file without one number: its spellings where case
    // does not count.
    return same_entry(a.dir, a.base, b.dir, b.base);
}
