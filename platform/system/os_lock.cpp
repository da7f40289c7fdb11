// Locks between processes: on a file, or on a directory among the
// processes of one user.
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "platform/system/os_save_p.h"

using namespace osf;

namespace {

// Takes the lock of the open file fd, waiting while another holds it. With
// waiting, the lock is asked for without waiting for a second (a run that
// holds it briefly goes unmentioned), then waiting is called, once (said),
// and the lock waited for.
int take(int fd, const std::function<void()>& waiting, bool& said) {
    if (waiting && !said) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        for (;;) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK) return errno;
            if (std::chrono::steady_clock::now() >= limit) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        said = true;
        waiting();
    }
    int rc;
    do rc = ::flock(fd, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

// A directory's lock: its folder held open and the lock file's name there,
// by the lock file's descriptor.
struct DirLock {
    int dir;
    std::string name;
};
std::mutex g_dir_locks_mutex;
std::map<int, DirLock> g_dir_locks;

// The lock file of a directory for the processes of this user: a flock on
// the directory itself could be taken by any user who may read it, and so
// hold the runs of every other user there for as long as it liked.
std::string dir_lock_name() { return ".zeltramo." + std::to_string(::geteuid()) + ".lock"; }

// The lock file the name holds, open on fd (st), is one that only this
// user may open: this user's regular file with one name and no permission
// bit for others. Anything else is never locked, nor removed.
bool users_alone(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 && (st.st_mode & 077) == 0;
}

int refused(const std::string& path, const struct stat& st) {
    const std::string what = S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
                                 ? "a file of " + user_named(st.st_uid) +
                                       (st.st_nlink > 1 ? " with more names than one" : " that others may open")
                                 : described(st);
    return os_error_noted_utf8(OS_ERROR_BUSY, os_shown_name_utf8(path) + " is " + what +
                                                  ", which the runs of this user cannot take for their lock; it is "
                                                  "left as it is");
}

int lock_directory(const std::string& path, std::int32_t& lock, const std::function<void()>& waiting) {
    int dir;
    do dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (dir < 0 && errno == EINTR);
    if (dir < 0) return last_error(path);
    const std::string name = dir_lock_name(), file = absolute(path == "." ? name : os_path_join(path, name));
    bool said = false;
    for (int tries = 0; tries < NameAttempts; ++tries) {
        // Made here for this user alone when missing, whatever the umask.
        const int fd = open_at(dir, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        struct stat st {};
        if (fd < 0) {
            const int err = errno;
            // A link, a socket or a file another holds a lease on.
            const bool other = (err == ELOOP || err == ENXIO || err == EWOULDBLOCK) &&
                               ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
            ::close(dir);
            return other ? refused(file, st) : os_error_from_errno(err, file);
        }
        if (::fstat(fd, &st) != 0 || !users_alone(st)) {
            const int err = ::fstat(fd, &st) != 0 ? last_error(file) : refused(file, st);
            ::close(fd);
            ::close(dir);
            return err;
        }
        if (const int err = take(fd, waiting, said); err != 0) {
            ::close(fd);
            ::close(dir);
            return os_error_from_errno(err, file);
        }
        // The process that held it removed it as it let go (or another put
        // a new one there since): the lock is on the file the name holds.
        struct stat now {};
        if (::fstatat(dir, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev &&
            now.st_ino == st.st_ino) {
            std::lock_guard guard(g_dir_locks_mutex);
            g_dir_locks[fd] = DirLock{dir, name};
            lock = fd;
            return OS_OK;
        }
        ::close(fd);
    }
    ::close(dir);
    return os_error_from_errno(EAGAIN, file);
}

}  // namespace

int os_lock_acquire(std::string_view name, std::int32_t& lock, const std::function<void()>& waiting) {
    lock = -1;
    if (name.empty() || name.find('\0') != std::string_view::npos) return OS_ERROR_INVALID_NAME;
    const std::string path = to_os(name);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return lock_directory(path, lock, waiting);
    int fd;
    do fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return last_error(path);
    bool said = false;
    if (const int err = take(fd, waiting, said); err != 0) {
        ::close(fd);
        return os_error_from_errno(err, path);
    }
    lock = fd;
    return OS_OK;
}

void os_lock_release(std::int32_t lock) {
    if (lock < 0) return;
    DirLock d{-1, {}};
    {
        std::lock_guard guard(g_dir_locks_mutex);
        if (const auto it = g_dir_locks.find(lock); it != g_dir_locks.end()) {
            d = it->second;
            g_dir_locks.erase(it);
        }
    }
    if (d.dir >= 0) {
        // Removed while still held, so that no folder keeps a lock file
        // after its runs; a process waiting on it finds its name gone and
        // takes a new one.
        struct stat held {}, named {};
        if (::fstat(lock, &held) == 0 && ::fstatat(d.dir, d.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            ::unlinkat(d.dir, d.name.c_str(), 0);
        ::close(d.dir);
    }
    (void)::flock(lock, LOCK_UN);
    ::close(lock);
}
