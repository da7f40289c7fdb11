// The folders a save walks to and holds: each folder on the way opened from
// the one before, links followed by the save itself (and another user's in
// a shared folder refused), the folder found held open until the save ends,
// and the calls a save makes there.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <endian.h>
#include <fcntl.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "platform/system/os_save_p.h"

int (*os_save_rename_hook)(int from_dir, const char* from, int to_dir, const char* to) = ::renameat;
int (*os_save_link_hook)(int from_dir, const char* from, int to_dir, const char* to, int flags) = ::linkat;
int (*os_save_look_hook)(int dir, const char* name, struct stat* st, int flags) = ::fstatat;
ssize_t (*os_save_write_hook)(int fd, const void* data, std::size_t size) = ::write;
int (*os_save_sync_hook)(int fd) = ::fsync;

namespace osf {

bool process_status(const char* field, int base, unsigned long long& value) {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[4096];
    std::size_t n = 0;
    const int err = read_all(fd, buf, sizeof buf - 1, n);
    ::close(fd);
    if (err != 0) return false;
    buf[n] = '\0';
    const std::string key = std::string("\n") + field + ":";
    const char* at = std::strstr(buf, key.c_str());
    if (!at) return false;
    char* end = nullptr;
    value = std::strtoull(at + key.size(), &end, base);
    return end != at + key.size();
}

namespace {
// The process's umask.
mode_t umask_now() {
    if (unsigned long long mask = 0; process_status("Umask", 8, mask)) return static_cast<mode_t>(mask & 0777);
    // Without /proc: asked by setting it, as briefly as can be.
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return mask;
}

// The bits the folder's default ACL gives a file made with 0666: its owner,
// mask (else group) and other entries, as the system reads them at the
// creation. False where the folder has none, or its file system keeps no
// ACLs.
bool default_acl_bits(const Folder& f, mode_t& bits) {
    // The folder is held for lookups only, which take no extended attribute:
    // asked through its descriptor's name in /proc, else by its path.
    std::string at = "/proc/self/fd/" + std::to_string(f.fd.get());
    std::vector<char> acl(256);
    ssize_t n;
    for (;;) {
        n = ::getxattr(at.c_str(), "system.posix_acl_default", acl.data(), acl.size());
        if (n >= 0) break;
        if (errno == ENOENT && at != f.path) at = f.path;
        else if (errno == ERANGE && acl.size() < (1u << 20)) acl.resize(acl.size() * 4);
        else return false;
    }
    posix_acl_xattr_header head {};
    if (static_cast<std::size_t>(n) < sizeof head) return false;
    std::memcpy(&head, acl.data(), sizeof head);
    if (le32toh(head.a_version) != POSIX_ACL_XATTR_VERSION) return false;
    int owner = -1, group = -1, mask = -1, other = -1;
    for (std::size_t k = sizeof head; k + sizeof(posix_acl_xattr_entry) <= static_cast<std::size_t>(n);
         k += sizeof(posix_acl_xattr_entry)) {
        posix_acl_xattr_entry e {};
        std::memcpy(&e, acl.data() + k, sizeof e);
        const int perm = le16toh(e.e_perm) & 7;
        switch (le16toh(e.e_tag)) {
            case ACL_USER_OBJ: owner = perm; break;
            case ACL_GROUP_OBJ: group = perm; break;
            case ACL_MASK: mask = perm; break;
            case ACL_OTHER: other = perm; break;
            default: break;
        }
    }
    if (owner < 0 || group < 0 || other < 0) return false;
    bits = static_cast<mode_t>((owner << 6 | (mask >= 0 ? mask : group) << 3 | other) & 0666);
    return true;
}
}  // namespace

mode_t new_file_bits(const Folder& f) {
    if (mode_t bits = 0; default_acl_bits(f, bits)) return bits;
    return 0666 & ~umask_now();
}

int write_all(int fd, const char* data, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = os_save_write_hook(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int copy_all(int from, int to) {
    // Pieces of a size the system reads and writes in one call.
    std::vector<char> buf(1 << 16);
    for (std::size_t got = buf.size(); got == buf.size();) {
        if (const int err = read_all(from, buf.data(), buf.size(), got); err != 0) return err;
        if (const int err = write_all(to, buf.data(), got); err != 0) return err;
    }
    return 0;
}

int sync_fd(int fd) {
    int rc;
    do rc = os_save_sync_hook(fd);
    while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

int read_all(int fd, char* data, std::size_t size, std::size_t& got) {
    got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, data + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return 0;
}

namespace {

int open_folder(int at, const char* name, const std::string& shown, Fd& out) {
    const int fd = open_at(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return last_error(shown);
    out = Fd(fd);
    return OS_OK;
}

// Symbolic links a walk follows at most, as the system does.
constexpr int LinksFollowed = 40;

// OS_OK when the symbolic link link (st), which lies in the directory dir,
// may be followed to a file this process writes. In a folder everyone may
// write to and whose sticky bit keeps each user's files their own (/tmp), a
// link belonging to neither this process's user nor the folder's owner is
// not followed (refused), as the system refuses it for an open where it
// guards such folders (protected_symlinks): another user may have put it
// there to have this process write where that user may not. A folder that
// cannot be looked at may be such a folder: the link is not followed, and
// the walk fails with the system's reason.
int may_follow(const Fd& dir, const std::string& link, const struct stat& st, bool& refused) {
    struct stat d {};
    if (const int err = look_held(dir.get(), d); err != 0) {
        const std::size_t slash = link.rfind('/');
        return os_error_from_errno(err, slash == 0 || slash == std::string::npos ? "/" : link.substr(0, slash));
    }
    if (!(d.st_mode & S_ISVTX) || !(d.st_mode & S_IWOTH)) return OS_OK;
    if (st.st_uid == ::geteuid() || st.st_uid == d.st_uid) return OS_OK;
    refused = true;
    return os_error_noted_utf8(OS_ERROR_ACCESS_DENIED,
                               os_shown_name_utf8(link) + " is a link of " + user_named(st.st_uid) +
                                   " in a folder shared by all users (sticky bit); such a link of another user is "
                                   "not followed");
}

// Whether the process may override the sticky bit of a directory
// (CAP_FOWNER in its effective set).
bool may_override_sticky() {
    unsigned long long caps = 0;
    if (!process_status("CapEff", 16, caps)) return ::geteuid() == 0;
    return (caps >> 3) & 1u;
}

}  // namespace

// The file a save to name replaces, from the root and with no link on the
// way: each symbolic link followed where it leads (also to a file that does
// not exist yet), as the system would for an open, a link of another user
// in a shared folder refused (may_follow). The save renames onto the file
// found here, so the system's own guard of such links never sees them: the
// walk checks every link itself, the name's own and those of its folders.
// Each folder on the way is opened from the one before, without following
// a link, so that what was checked is what is held; with FOLDER the whole
// name is walked as a folder.
int walk(const std::string& name, bool folder, Walked& w) {
    std::string rest = name;
    // The path so far, without a link ("" for the root).
    std::string done;
    Fd cur;
    int err = OS_OK;
    if (rest.empty() || rest[0] != '/') {
        char cwd[PATH_MAX];
        done = ::getcwd(cwd, sizeof cwd) ? cwd : ".";
        if (done == "/") done.clear();
        err = open_folder(AT_FDCWD, ".", ".", cur);
    } else {
        err = open_folder(AT_FDCWD, "/", "/", cur);
    }
    if (err != OS_OK) return err;
    int links = 0;
    std::string base;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string part = rest.substr(0, slash);
        rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (done == "." || done.ends_with("/..")) done += "/..";
            else done = done.substr(0, done.rfind('/'));
            Fd up;
            if ((err = open_folder(cur.get(), "..", done.empty() ? "/" : done, up)) != OS_OK) return err;
            cur = std::move(up);
            continue;
        }
        const std::string path = done + "/" + part;
        struct stat st {};
        const int missing = look_in(cur.get(), part, st);
        const bool there = missing == 0;
        if (there && S_ISLNK(st.st_mode)) {
            if (++links > LinksFollowed) return os_error_from_errno(ELOOP, path);
            if ((err = may_follow(cur, path, st, w.refused_link)) != OS_OK) return err;
            char link[PATH_MAX];
            const ssize_t n = ::readlinkat(cur.get(), part.c_str(), link, sizeof link);
            if (n <= 0) return n < 0 ? last_error(path) : os_error_from_errno(ENOENT, path);
            if (n >= static_cast<ssize_t>(sizeof link)) return os_error_from_errno(ENAMETOOLONG, path);
            const std::string next(link, static_cast<std::size_t>(n));
            if (next[0] == '/') {
                done.clear();
                if ((err = open_folder(AT_FDCWD, "/", "/", cur)) != OS_OK) return err;
            }
            rest = rest.empty() ? next : next + "/" + rest;
            continue;
        }
        if (rest.empty() && !folder) {
            if (!there && missing != ENOENT) return os_error_from_errno(missing, path);
            base = part;
            break;
        }
        // Named as the whole name, so that a folder missing on the way is
        // told from a file missing in its folder.
        if (!there) return os_error_from_errno(missing, rest.empty() ? path : path + "/" + rest);
        Fd next;
        if ((err = open_folder(cur.get(), part.c_str(), path, next)) != OS_OK) return err;
        cur = std::move(next);
        done = path;
    }
    auto f = std::make_shared<Folder>();
    struct stat st {};
    if (::fstat(cur.get(), &st) != 0) return last_error(done);
    f->fd = std::move(cur);
    f->path = done.empty() ? "/" : done + "/";
    f->dev = st.st_dev;
    f->ino = st.st_ino;
    w.at = std::move(f);
    w.base = base;
    return OS_OK;
}

int look_in(int dir, const std::string& name, struct stat& st) {
    return os_save_look_hook(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int look_held(int fd, struct stat& st) { return os_save_look_hook(fd, "", &st, AT_EMPTY_PATH) == 0 ? 0 : errno; }

int rename_in(const Folder& from, const std::string& a, const Folder& to, const std::string& b) {
    return os_save_rename_hook(from.fd.get(), a.c_str(), to.fd.get(), b.c_str());
}

int not_the_file_made(const std::string& path) {
    return os_error_noted_utf8(OS_ERROR_ACCESS_DENIED,
                               os_shown_name_utf8(path) + " is no longer the file the save made: another file was put "
                                                          "in its place; nothing is saved");
}

// A name that no longer holds the file the save made fails the save: the
// file there has not taken the target's bits, and is not the one written.
int give_mode(const Folder& f, const std::string& name, const FileId& id, mode_t mode) {
    const std::string path = f.file(name);
    struct stat st {};
    if (const int err = look_in(f.fd.get(), name, st); err != 0) return os_error_from_errno(err, path);
    if (!id.is(st)) return not_the_file_made(path);
    // Set-ID bits as writing left them (it clears them for a user, as
    // before): the file had them all along.
    const mode_t want = (st.st_mode & 07000) | (mode & 0777);
    if ((st.st_mode & 07777) == want) return OS_OK;
    // Opened without following a link and without waiting, and changed only
    // when it is still that file.
    const int fd = open_at(f.fd.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return last_error(path);
    const Fd held(fd);
    if (const int err = look_held(fd, st); err != 0) return os_error_from_errno(err, path);
    if (!id.is(st)) return not_the_file_made(path);
    if (::fchmod(fd, want) == 0) return OS_OK;
    // A file system that keeps no modes has no such call (FAT through FUSE):
    // the file has the bits every file has there. Any other failure would
    // put a file with the user's bits alone in the target's place.
    const int err = errno;
    return err == ENOSYS || err == EOPNOTSUPP ? OS_OK : os_error_from_errno(err, path);
}

// A directory with the sticky bit (a shared folder such as /tmp) lets only
// the owner of the file or of the directory take a name away. Checked
// before anything is made, so that a save that cannot go ahead leaves
// nothing behind, not even a file it may not remove. A folder that cannot
// be looked at may be such a folder: the save fails with the system's
// reason.
int may_replace(const Folder& dir, const std::string& target, const struct stat& st) {
    struct stat d {};
    if (const int err = look_held(dir.fd.get(), d); err != 0) return os_error_from_errno(err, dir.path);
    if (!(d.st_mode & S_ISVTX)) return OS_OK;
    const uid_t me = ::geteuid();
    if (st.st_uid == me || d.st_uid == me || may_override_sticky()) return OS_OK;
    return os_error_from_errno(EPERM, target);
}

// ---- the folders held by the saves begun ----

namespace {
std::mutex g_begun_mutex;
std::map<std::string, Begun> g_begun;
}  // namespace

void begin_held(const std::string& temp, const Begun& b) {
    std::lock_guard lock(g_begun_mutex);
    g_begun[temp] = b;
}

int temp_place(const std::string& temp, Begun& b) {
    {
        std::lock_guard lock(g_begun_mutex);
        if (const auto it = g_begun.find(temp); it != g_begun.end()) {
            b = it->second;
            return OS_OK;
        }
    }
    std::string folder;
    if (!split_path(absolute(temp), "", folder, b.name)) return os_error_from_errno(EISDIR, temp);
    Walked w;
    if (const int err = walk_folder(folder, w); err != OS_OK) return err;
    b.at = w.at;
    return OS_OK;
}

bool begun_here(const std::string& temp) {
    std::lock_guard lock(g_begun_mutex);
    return g_begun.count(temp) != 0;
}

void end_save(const std::string& temp, bool settled) {
    {
        std::lock_guard lock(g_begun_mutex);
        g_begun.erase(temp);
    }
    if (settled) release_directory(temp);
}

}  // namespace osf
