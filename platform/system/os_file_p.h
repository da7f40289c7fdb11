#pragma once
// Internals of the file layer shared by its parts: the handle table (in
// os_file.cpp), the saving of files (os_save*.cpp) and the locks
// (os_lock.cpp).
#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/system/os_codepage.h"
#include "platform/system/os_error.h"
#include "platform/system/os_file.h"

namespace osf {

inline std::string to_os(std::string_view name) { return os_cp1252_to_utf8(name); }
inline std::string from_os(std::string_view name) { return os_utf8_to_cp1252(name); }

inline int last_error(const std::string& path) { return os_error_from_errno(errno, path); }

// A descriptor, closed with its object.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) {
            reset();
            fd_ = std::exchange(o.fd_, -1);
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// openat, again when a signal cut it short.
inline int open_at(int at, const char* name, int flags, mode_t mode = 0) {
    int fd;
    do fd = ::openat(at, name, flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// A path from the root: relative ones from the current directory.
inline std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return path;
    return os_path_join(cwd, path);
}

// The read-only attribute (OS_ATTR_READONLY): no write permission bit at all.
inline bool read_only_mode(mode_t mode) { return !(mode & (S_IWUSR | S_IWGRP | S_IWOTH)); }
// Whether this layer refuses to write, empty, replace or delete the file st
// describes because it is marked read-only, and the refusal (access denied,
// its reason said). The system lets its superuser do all of these to such a
// file, and any user delete it from a folder they may write; the mark is
// the file's own word, so every user meets the same refusal.
inline bool marked_read_only(const struct stat& st) { return S_ISREG(st.st_mode) && read_only_mode(st.st_mode); }
inline int read_only_refusal() { return os_error_noted(OS_ERROR_ACCESS_DENIED, "the file is marked read-only"); }

// The descriptor of an open handle that allows the access asked for (0: any).
int descriptor(std::int32_t handle, int need, int& fd);
// Gives an open descriptor of the file dev and ino name its handle; closes
// it when the table is full.
int add_file(int fd, int access, int share, dev_t dev, ino_t ino, std::int32_t& handle);
// os_file_open of the file name (the system's spelling) in the directory
// open on dir (or AT_FDCWD), with more open flags; path names it in errors.
int open_file_at(int dir, const std::string& name, const std::string& path, int more_flags, int access, int share,
                 OsCreation creation, std::int32_t& handle, OsOpenKind kind = OsOpenKind::AnyFile);

// A file by its device and inode, which a rename keeps: how a record names
// a file of its save that others may write, so that a later process takes
// that very file and no other put under its name.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool known = false;
    static FileId of(const struct stat& st) { return {st.st_dev, st.st_ino, true}; }
    bool is(const struct stat& st) const { return known && st.st_dev == dev && st.st_ino == ino; }
};

// The text of a record of files replaced together (os_save_format.cpp): its notes'
// paths and per file its new file, target and kept file as the record
// writes them (a name alone lies in the record's folder; kept empty: none),
// and whether the target was there; where others may write them, the new
// file's identity and the old file's (kept as a second name) with its
// permission bits (which a kept copy takes back). parse accepts only a
// whole record in the one layout text writes, so a text it accepts is
// written back the same.
struct SaveRecordText {
    struct File {
        std::string temp, target, kept;
        bool existed = false;
        FileId temp_id, old_id;
        mode_t old_mode = 0;   // with old_id
    };
    std::vector<std::string> notes;
    std::vector<File> files;
};
bool save_record_parse(std::string_view text, SaveRecordText& r);
std::string save_record_text(const SaveRecordText& r);
// A note's text: a record's path without its state (folder and name), or a
// folder's path ending in "/" (name empty); from the root, without NUL, and
// no longer than a path. False for any other text.
bool save_note_parse(std::string_view text, std::string& folder, std::string& name);
// The text of the record of a file written in place: "zeltramo in place\n",
// the file's path from the root NUL, the name of the copy of its old
// contents beside the record NUL, "\n", and "end\n". parse accepts only that
// layout, a path from the root and a name without a folder, so a text it
// accepts is written back the same.
std::string save_kept_text(const std::string& target, const std::string& copy);
bool save_kept_parse(std::string_view text, std::string& target, std::string& copy);

}  // namespace osf
