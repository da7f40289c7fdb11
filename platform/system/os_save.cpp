// Saving a file: the new contents written beside the target and put in its
// place only when they are whole. The folder walk and the folders held
// (os_save_folder.cpp), the names and texts of the save's files
// (os_save_format.cpp), the replacement of several files together
// (os_save_record.cpp), what a later process trusts of what a killed save
// left (os_save_trust.cpp) and the notes made at home (os_save_home.cpp)
// lie beside.
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "platform/system/os_save_p.h"

using namespace osf;

bool os_save_unnamed = true;

namespace {
int create_at(int dir, const char* name, int flags, unsigned mode) {
    return ::openat(dir, name, flags, static_cast<mode_t>(mode));
}
}  // namespace

int (*os_save_create_hook)(int dir, const char* name, int flags, unsigned mode) = create_at;

int osf::create_in(const Folder& f, const char* name, int flags, mode_t mode) {
    int fd;
    do fd = os_save_create_hook(f.fd.get(), name, flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

namespace {

// Creates the file of a save in folder f: unnamed where the file system can
// (it gets its name only when finished), else under the name temp. An
// unnamed file, which no other process can open, is made with the bits the
// system gives a new file there (the umask's, or the folder's default
// ACL's), which tell those of a new target; a named one is the user's alone
// from the start (as records are), since others may find it by its name: a
// process that opened it before its bits were taken away would keep it
// open for writing once it had become the target. named tells which was
// made.
int create_save_file(const Folder& f, const std::string& temp, int& fd, bool& named) {
    named = false;
    if (os_save_unnamed) {
        fd = create_in(f, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) return OS_OK;
        // Refused by the file system or the kernel: a named file.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return last_error(f.file(temp));
    }
    named = true;
    fd = create_in(f, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600);
    return fd >= 0 ? OS_OK : last_error(f.file(temp));
}

// Names the unnamed file open on fd as temp in folder f.
int link_save_file(int fd, const Folder& f, const std::string& temp) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (os_save_link_hook(AT_FDCWD, self.c_str(), f.fd.get(), temp.c_str(), AT_SYMLINK_FOLLOW) == 0) return OS_OK;
    // Without /proc: the descriptor itself, where the process may.
    if (errno == ENOENT && ::linkat(fd, "", f.fd.get(), temp.c_str(), AT_EMPTY_PATH) == 0) return OS_OK;
    return last_error(f.file(temp));
}
}  // namespace

void os_file_save_reset() {
    os_save_rename_hook = ::renameat;
    os_save_link_hook = ::linkat;
    os_save_create_hook = create_at;
    os_save_read_hook = open_to_read;
    os_save_look_hook = ::fstatat;
    os_save_write_hook = ::write;
    os_save_sync_hook = ::fsync;
    os_save_unnamed = true;
    os_save_notice = nullptr;
    os_file_save_home("");
    forget_tidied();
}

namespace {
// The new file temp removed, from the folder it lies in, while its name
// holds the file the save made (another put there stays).
void remove_temp(const std::string& temp) {
    if (Begun b; temp_place(temp, b) == OS_OK) remove_own(*b.at, b.name, b.id);
}

// The start of a save, or with PROBE only whether one could start: the new
// file is made and at once removed, a file to be written in place is not
// touched.
int begin_save(std::string_view name, OsSaveWhere where, bool probe, std::string& temp, std::int32_t& handle) {
    handle = -1;
    temp.clear();
    if (name.empty() || name.find('\0') != std::string_view::npos) return OS_ERROR_INVALID_NAME;
    Walked w;
    if (const int err = walk(to_os(name), false, w); err != OS_OK) return err;
    if (w.base.empty()) return os_error_noted(OS_ERROR_ACCESS_DENIED, "Is a directory");
    const Folder& dir = *w.at;
    const std::string target = w.target();
    struct stat st {};
    const int seen = look_in(dir.fd.get(), w.base, st);
    if (seen != 0 && seen != ENOENT) return os_error_from_errno(seen, target);
    const bool exists = seen == 0;
    // Renaming over a device, a FIFO or a directory would put a plain file in
    // its place; a file this process may not write, or marked read-only, is
    // not replaced either.
    if (exists && !S_ISREG(st.st_mode))
        return S_ISDIR(st.st_mode) ? os_error_noted(OS_ERROR_ACCESS_DENIED, "Is a directory")
                                   : os_error_noted(OS_ERROR_ACCESS_DENIED, "not a regular file");
    if (exists && marked_read_only(st)) return read_only_refusal();
    if (exists && ::faccessat(dir.fd.get(), w.base.c_str(), W_OK, 0) != 0) {
        const int err = errno;
        return err == EROFS ? os_error_noted(OS_ERROR_ACCESS_DENIED, "Read-only file system")
                            : os_error_noted(OS_ERROR_ACCESS_DENIED, "Permission denied");
    }
    if (exists)
        if (const int err = may_replace(dir, target, st); err != OS_OK) return err;
    tidy_folder(w.at);
    tidy_kept();
    std::string file, path;
    int fd = -1;
    bool named = false;
    for (int k = 0; fd < 0; ++k) {
        file = save_file_name(w.base);
        path = dir.file(file);
        if (const int err = hold_directory(dir, path); err != OS_OK) return err;
        const int err = create_save_file(dir, file, fd, named);
        if (err == OS_OK) break;
        release_directory(path);
        // A directory that takes no new file: a writer that may writes the
        // file itself there, its old contents kept first.
        if (where == OsSaveWhere::InPlaceWhereNeeded && exists && err == OS_ERROR_ACCESS_DENIED)
            return begin_in_place(w, probe, handle);
        if (err != OS_ERROR_FILE_EXISTS || k + 1 >= NameAttempts) return err;
    }
    struct stat made {};
    if (::fstat(fd, &made) != 0) {
        // Its file system cannot tell what it made (a FUSE or network file
        // system's error): nothing is saved into it.
        const int err = last_error(path);
        // What it is unknown, only a file of the user's alone so named goes.
        if (named) remove_own(dir, file, {});
        ::close(fd);
        release_directory(path);
        return err;
    }
    if (probe) {
        if (made.st_nlink > 0) remove_own(dir, file, FileId::of(made));
        ::close(fd);
        release_directory(path);
        return OS_OK;
    }
    if (const int err = add_file(fd, OS_ACCESS_WRITE, OS_SHARE_NONE, made.st_dev, made.st_ino, handle); err != OS_OK) {
        if (made.st_nlink > 0) remove_own(dir, file, FileId::of(made));
        release_directory(path);
        return err;
    }
    // The new file takes the old one's owner (where this process may give
    // it) and its permission bits, or for a new target those the system
    // gives a new file there (the umask's, or the folder's default ACL's: a
    // named file, made 0600, has them worked out as the system works them
    // out for the unnamed one), just before it takes its target's place;
    // until then only its owner may read or write it, so that a leftover of
    // a killed save is the user's alone, which a later process tidies,
    // whatever the umask. A file system that keeps no modes (FAT) refuses
    // the change, which fails nothing.
    if (exists) (void)!::fchown(fd, st.st_uid, st.st_gid);
    const mode_t mode = exists ? st.st_mode & 07777 : named ? new_file_bits(dir) : made.st_mode & 07777;
    if (struct stat now {}; ::fstat(fd, &now) != 0 || (now.st_mode & 07777) != (mode & ~077))
        (void)::fchmod(fd, mode & ~077);
    begin_held(path, Begun{w.at, file, FileId::of(made), mode});
    temp = path;
    return OS_OK;
}
}  // namespace

int os_file_save_begin(std::string_view name, std::string& temp, std::int32_t& handle, OsSaveWhere where) {
    return begin_save(name, where, false, temp, handle);
}

int os_file_save_check(std::string_view name, OsSaveWhere where) {
    std::string temp;
    std::int32_t handle = -1;
    return begin_save(name, where, true, temp, handle);
}

int os_file_save_finish(std::int32_t handle, std::string_view temp, bool sync) {
    if (int result = OS_OK; temp.empty() && end_in_place(handle, true, result)) return result;
    const std::string file(temp);
    int fd = -1;
    int err = descriptor(handle, 0, fd);
    bool named = false;
    if (err == OS_OK) {
        struct stat st {};
        named = file.empty() || (::fstat(fd, &st) == 0 && st.st_nlink > 0);
        if (const int e = sync ? sync_fd(fd) : 0; e != 0) err = os_error_from_errno(e, file);
        Begun b;
        if (err == OS_OK && !named && (err = temp_place(file, b)) == OS_OK &&
            (err = link_save_file(fd, *b.at, b.name)) == OS_OK)
            named = true;
    }
    const int cerr = os_file_close(handle);
    if (err == OS_OK) err = cerr;
    if (err != OS_OK && named && !file.empty()) remove_temp(file);
    if (err != OS_OK) end_save(file);
    return err;
}

void os_file_start_writeback(std::int32_t handle) {
    // Only a hint: where the system has no such call, the sync does it all.
    if (int fd = -1; descriptor(handle, OS_ACCESS_WRITE, fd) == OS_OK) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void os_file_save_abandon(std::int32_t handle, std::string_view temp) {
    os_file_close(handle);
    if (temp.empty()) return;
    const std::string file(temp);
    remove_temp(file);
    end_save(file);
}
