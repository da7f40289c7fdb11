// Locks between processes: on a file, or on a directory among the
// processes of one user.
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "platform/system/os_file_p.h"
#include "platform/system/os_owner.h"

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
    Fd dir;
    std::string name;
};
std::mutex g_dir_locks_mutex;
std::map<int, DirLock> g_dir_locks;

// The lock file of a directory for the processes of this user: a flock on
// the directory itself could be taken by any user who may read it, and so
// hold the runs of every other user there for as long as it liked.
std::string dir_lock_name() { return ".zeltramo." + std::to_string(::geteuid()) + ".lock"; }

// Tries at a folder's lock file before the lock is given up, each one
// ended by the name changing under it: the run that held the file removed
// it as it let go, or another run put a new one there.
constexpr int LockAttempts = 100;

// The lock file the name holds is one that only this user may open: this
// user's regular file with one name and no permission bit for others.
// Anything else is never opened, locked nor removed: whoever may open a
// file may take a flock on it.
constexpr OwnRule LockFile{077, true};

int refused(const std::string& path, const struct stat& st) {
    return os_error_noted_utf8(OS_ERROR_BUSY, os_shown_name_utf8(path) + " is " + described(st, LockFile) +
                                                  ", which the runs of this user cannot take for their lock; it is "
                                                  "left as it is");
}

// The folder dir takes no new file of this user at all (no write or search
// permission, a read-only file system): the system's reason, else 0. Told
// by the folder itself, not by why an open failed, which a file another
// user put at the name answers too (EACCES, EISDIR).
int takes_no_file(int dir) {
    if (::faccessat(dir, ".", W_OK | X_OK, AT_EACCESS) == 0) return 0;
    return errno == EACCES || errno == EPERM || errno == EROFS ? errno : 0;
}

int no_lock_file(int err) {
    return os_error_noted_utf8(OS_ERROR_WRITE_PROTECT, std::error_code(err, std::generic_category()).message());
}

// One try at the lock file name in the folder dir: its descriptor in fd,
// and what it is in st; OS_OK with no fd when the name changed meanwhile
// (to be tried again). The name is looked at without following a link
// first: a new file is made only where nothing is (O_EXCL), and only the
// user's own private file is opened, so that nothing else at the name is
// ever opened (a FIFO would hold the run in its open).
int open_lock_file(int dir, const std::string& name, const std::string& file, Fd& fd, struct stat& st) {
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!users_own(st, LockFile)) return refused(file, st);
        const int opened = open_at(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (opened < 0) {
            // Removed or exchanged since the look: looked at again.
            const int err = errno;
            return err == ENOENT || err == ELOOP || err == ENXIO || err == EWOULDBLOCK ? OS_OK
                                                                                      : os_error_from_errno(err, file);
        }
        fd = Fd(opened);
        struct stat now {};
        if (::fstat(opened, &now) != 0) return last_error(file);
        if (now.st_dev != st.st_dev || now.st_ino != st.st_ino) fd.reset();
        return OS_OK;
    }
    if (errno != ENOENT) return last_error(file);
    // Made here for this user alone, whatever the umask.
    const int made = open_at(dir, name.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (made < 0) {
        const int err = errno;
        if (err == EEXIST) return OS_OK;   // put there since the look
        if (const int none = takes_no_file(dir); none != 0) return no_lock_file(none);
        return os_error_from_errno(err, file);
    }
    fd = Fd(made);
    return ::fstat(made, &st) == 0 ? OS_OK : last_error(file);
}

int lock_directory(const std::string& path, std::int32_t& lock, const std::function<void()>& waiting) {
    const int opened = open_at(AT_FDCWD, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0) {
        // A folder this user may not reach takes no file of theirs either.
        const int err = errno;
        return err == EACCES ? no_lock_file(err) : os_error_from_errno(err, path);
    }
    Fd dir(opened);
    const std::string name = dir_lock_name(), file = absolute(path == "." ? name : os_path_join(path, name));
    bool said = false;
    for (int tries = 0; tries < LockAttempts; ++tries) {
        Fd fd;
        struct stat st {};
        if (const int err = open_lock_file(dir.get(), name, file, fd, st); err != OS_OK) return err;
        if (!fd) continue;
        if (const int err = take(fd.get(), waiting, said); err != 0) return os_error_from_errno(err, file);
        // The process that held it removed it as it let go (or another put
        // a new one there since): the lock is on the file the name holds.
        struct stat now {};
        if (::fstatat(dir.get(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev &&
            now.st_ino == st.st_ino) {
            std::lock_guard guard(g_dir_locks_mutex);
            lock = fd.release();
            g_dir_locks[lock] = DirLock{std::move(dir), name};
            return OS_OK;
        }
    }
    return os_error_from_errno(EAGAIN, file);
}

}  // namespace

int os_lock_acquire(std::string_view name, std::int32_t& lock, const std::function<void()>& waiting) {
    lock = -1;
    if (name.empty() || name.find('\0') != std::string_view::npos) return OS_ERROR_INVALID_NAME;
    const std::string path = to_os(name);
    struct stat st {};
    // A name ending in "/" names a folder, also one not there.
    if (path.back() == '/' || (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
        return lock_directory(path, lock, waiting);
    Fd fd(open_at(AT_FDCWD, path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
    if (!fd) return last_error(path);
    bool said = false;
    if (const int err = take(fd.get(), waiting, said); err != 0) return os_error_from_errno(err, path);
    lock = fd.release();
    return OS_OK;
}

void os_lock_release(std::int32_t lock) {
    if (lock < 0) return;
    const Fd held(lock);
    DirLock d;
    {
        std::lock_guard guard(g_dir_locks_mutex);
        if (const auto it = g_dir_locks.find(lock); it != g_dir_locks.end()) {
            d = std::move(it->second);
            g_dir_locks.erase(it);
        }
    }
    if (d.dir) {
        // Removed while still held, so that no folder keeps a lock file
        // after its runs; a process waiting on it finds its name gone and
        // takes a new one.
        struct stat st {}, named {};
        if (::fstat(lock, &st) == 0 && ::fstatat(d.dir.get(), d.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            st.st_dev == named.st_dev && st.st_ino == named.st_ino)
            ::unlinkat(d.dir.get(), d.name.c_str(), 0);
    }
    (void)::flock(lock, LOCK_UN);
}
