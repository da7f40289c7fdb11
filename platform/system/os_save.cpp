// Saving a file: the new contents written beside the target and put in its
// place only when they are whole, several targets together where they must
// change together, and what a killed save left put right by the next one.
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
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <set>
#include <signal.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "platform/system/os_file_p.h"

using namespace osf;

int (*os_save_rename_hook)(int from_dir, const char* from, int to_dir, const char* to) = ::renameat;
int (*os_save_link_hook)(int from_dir, const char* from, int to_dir, const char* to, int flags) = ::linkat;
bool os_save_unnamed = true;
OsSaveNotice os_save_notice = nullptr;

namespace {
// How a person knows the owner of a file: the user's name and number.
std::string user_named(uid_t uid) {
    passwd pw {};
    passwd* found = nullptr;
    char buf[4096];
    const std::string number = "user " + std::to_string(uid);
    if (::getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found && found->pw_name && *found->pw_name)
        return std::string(found->pw_name) + " (" + number + ")";
    return number;
}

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

// A folder as a save found it, held open: every name a save gives, takes
// or removes there is given relative to it, so that the save acts in the
// folder it checked even when the path to it has changed since.
struct Folder {
    Fd fd;              // opened for lookups only (O_PATH)
    std::string path;   // from the root, without a link, ending in "/"
    dev_t dev = 0;
    ino_t ino = 0;
    bool same(const Folder& o) const { return dev == o.dev && ino == o.ino; }
    std::string file(const std::string& name) const { return path + name; }
};
using FolderRef = std::shared_ptr<const Folder>;

// What a save says of files it leaves alone, or of a wait: each text once a
// process.
std::mutex g_notice_mutex;
std::set<std::string> g_noticed;

void notice(const std::string& text) {
    {
        std::lock_guard lock(g_notice_mutex);
        if (!g_noticed.insert(text).second) return;
    }
    if (os_save_notice) return os_save_notice(text);
    const std::string shown = to_os(text);
    std::fprintf(stderr, "%s\n", shown.c_str());
}

// What a file named like a save's own is, for a person: its kind and owner.
std::string described(const struct stat& st) {
    const mode_t t = st.st_mode & S_IFMT;
    const char* kind = t == S_IFREG ? "a file" : t == S_IFLNK ? "a link" : t == S_IFDIR ? "a folder"
                     : t == S_IFIFO ? "a FIFO" : t == S_IFSOCK ? "a socket" : "a device";
    std::string d = std::string(kind) + " of " + user_named(st.st_uid);
    if (t == S_IFREG && st.st_uid == ::geteuid() && st.st_nlink > 1) d += " with more names than one";
    return d;
}

void notice_left(const std::string& path, const struct stat& st) {
    notice(from_os(path) + " is " + described(st) + " named like a file of this program's saves; it is left as it is");
}

// A regular file of this process's user: the only kind of file named like
// a save's own that a later process reads, moves or removes. A record or a
// note (only_name) also has no other name: a second link another user made
// to some file of this user's is not taken for one.
bool own_file(const struct stat& st, bool only_name) {
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return false;
    return !only_name || st.st_nlink == 1;
}

// ---- the folder a name lies in ----

// openat, again when a signal cut it short.
int open_at(int at, const char* name, int flags, mode_t mode = 0) {
    int fd;
    do fd = ::openat(at, name, flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int open_folder(int at, const char* name, const std::string& shown, Fd& out) {
    const int fd = open_at(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return last_error(shown);
    out = Fd(fd);
    return OS_OK;
}

// OS_OK when the symbolic link link (st), which lies in the directory dir,
// may be followed to a file this process writes. In a folder everyone may
// write to and whose sticky bit keeps each user's files their own (/tmp), a
// link belonging to neither this process's user nor the folder's owner is
// not followed, as the system refuses it for an open where it guards such
// folders (protected_symlinks): another user may have put it there to have
// this process write where that user may not.
int may_follow(const Fd& dir, const std::string& link, const struct stat& st) {
    struct stat d {};
    if (::fstat(dir.get(), &d) != 0 || !(d.st_mode & S_ISVTX) || !(d.st_mode & S_IWOTH)) return OS_OK;
    if (st.st_uid == ::geteuid() || st.st_uid == d.st_uid) return OS_OK;
    return os_error_noted(OS_ERROR_ACCESS_DENIED,
                          from_os(link) + " is a link of " + user_named(st.st_uid) +
                              " in a folder shared by all users (sticky bit); such a link of another user is "
                              "not followed");
}

// Where a walk ended: the folder, held open, and the name in it (empty
// when the name is a folder itself).
struct Walked {
    FolderRef at;
    std::string base;
    bool refused_link = false;   // stopped by a link another user may not lay
    std::string target() const { return at->path + base; }
};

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
        const bool there = ::fstatat(cur.get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        const int missing = there ? 0 : errno;
        if (there && S_ISLNK(st.st_mode)) {
            if (++links > 40) return os_error_from_errno(ELOOP, path);
            if ((err = may_follow(cur, path, st)) != OS_OK) {
                w.refused_link = true;
                return err;
            }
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

int walk_folder(const std::string& path, Walked& w) { return walk(path, true, w); }

// A path from the root: relative ones from the current directory.
std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return path;
    return os_path_join(cwd, path);
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

void remove_in(const Folder& f, const std::string& name) { ::unlinkat(f.fd.get(), name.c_str(), 0); }

int rename_in(const Folder& from, const std::string& a, const Folder& to, const std::string& b) {
    return os_save_rename_hook(from.fd.get(), a.c_str(), to.fd.get(), b.c_str());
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

// The kinds of file a save makes beside its target, by the end of their
// names: the new contents (and the old ones kept while files are replaced
// together), the record of a replacement of several files in its two
// states, and the note in each other directory of such a replacement that
// names that record.
constexpr std::string_view TailFile = ".tmp", TailBack = ".back", TailAhead = ".ahead", TailNote = ".ref";

// A name for a file of a save of the file base: hidden, marked as this
// program's on this host, with this process and a number of its own. The
// base is kept to its printable ASCII, and short, as a hint to a person.
std::string save_file_name(std::string_view base, std::string_view tail = TailFile) {
    std::string hint;
    for (const char c : base.substr(0, 96)) hint.push_back(c > ' ' && c < 127 ? c : '_');
    return "." + hint + save_mark().mark + std::to_string(::getpid()) + "." + std::to_string(g_save_count++) +
           std::string(tail);
}

// The process of a file of this program's saves on this host named entry,
// and which kind it is; false for every other name.
bool save_file_owner(std::string_view entry, pid_t& pid, std::string_view& tail) {
    const std::string& mark = save_mark().mark;
    if (entry.size() < 2 || entry[0] != '.') return false;
    tail = {};
    for (const std::string_view t : {TailFile, TailBack, TailAhead, TailNote})
        if (entry.ends_with(t)) tail = t;
    if (tail.empty()) return false;
    entry.remove_suffix(tail.size());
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

// Whether name is a file of kind tail of the saves of process pid.
bool save_file_of(std::string_view name, pid_t pid, std::string_view tail) {
    pid_t p = 0;
    std::string_view t;
    return save_file_owner(name, p, t) && p == pid && t == tail;
}

bool process_gone(pid_t pid) { return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH; }

// ---- who may replace a file ----

// Whether the process may override the sticky bit of a directory
// (CAP_FOWNER in its effective set).
bool may_override_sticky() {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ::geteuid() == 0;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0) return ::geteuid() == 0;
    buf[n] = '\0';
    const char* cap = std::strstr(buf, "\nCapEff:");
    if (!cap) return ::geteuid() == 0;
    return (std::strtoull(cap + 8, nullptr, 16) >> 3) & 1u;
}

// OS_OK when this process may take the name target in the folder dir away
// from the file st that holds it now, as replacing it does; a directory
// with the sticky bit (a shared folder such as /tmp) lets only the owner of
// the file or of the directory do that. Checked before anything is made,
// so that a save that cannot go ahead leaves nothing behind, not even a
// file it may not remove.
int may_replace(const Folder& dir, const std::string& target, const struct stat& st) {
    struct stat d {};
    if (::fstat(dir.fd.get(), &d) != 0 || !(d.st_mode & S_ISVTX)) return OS_OK;
    const uid_t me = ::geteuid();
    if (st.st_uid == me || d.st_uid == me || may_override_sticky()) return OS_OK;
    return os_error_from_errno(EPERM, target);
}

// ---- replacements of several files, recorded ----
//
// Files replaced together (os_file_save_rename_all) are renamed one after
// the other; a process killed between two renames would leave some targets
// new and the others old. So the replacement is first written down, in a
// record beside the last target (a hidden file marked as the other save
// files), and every other directory it touches gets a note naming that
// record (".ref"). The record names per file the new file, the target, the
// name the old contents are kept under and whether the target was there;
// the end of its name is its state: ".back" (put the old files back), until
// every old file is kept, then ".ahead" (complete the replacement), and
// ".back" again before a failed rename is undone. A state changes by a
// rename only, and a record is neither written nor held open after it got
// its name: a FAT file system through FUSE loses a file written after its
// rename, and stops answering once a process that held a lock on a renamed
// file is killed. The first save into a directory in a later process (and
// os_file_save_recover) finds the records and notes of processes that are
// gone and carries them out before anything else is done there; a batch run
// does so under the lock of its settings file's directory.
//
// A folder others may write is untrusted: anyone may put a file there named
// as a record, a note or a save's file of a gone process. So a later
// process reads, moves or removes only regular files of its own user (a
// record or note also with no other name), opened without following a link
// and without waiting (a FIFO), and carries a record out only within what
// the record cannot widen: each file's new and kept files beside its
// target, each target in the record's folder or in a folder whose note (of
// that save, naming that record) is there, and only notes of that save
// removed. Anything else named so is left as it is, and said once.

constexpr std::string_view RecordHead = "zeltramo replacement\n";
// Bytes read of a record and of a note at most: a record of a save's few
// files and a path are far below.
constexpr off_t RecordLimit = 1 << 20, NoteLimit = PATH_MAX;

struct Member {
    FolderRef temp_at, at;            // the new file's folder; the target's (and the kept file's)
    std::string temp, target, kept;   // names there; kept empty: the old contents are not kept
    bool existed = false;
};

struct NoteAt {
    FolderRef at;
    std::string name;
};

struct Record {
    FolderRef at;                     // its folder
    std::string stem;                 // its name without its state
    std::string_view state = TailBack;
    std::vector<NoteAt> notes;
    std::vector<Member> members;
    bool settled = true;              // false: what the record says is not done
    // Carried out by a later process: only files of its user are moved or
    // removed, what else holds their names is left and said.
    bool later = false;
    std::string name() const { return stem + std::string(state); }
    std::string path() const { return at->file(name()); }
};

// How a record names a file: by its name alone in the record's folder.
std::string recorded_name(const Record& r, const Folder& f, const std::string& name) {
    return f.same(*r.at) ? name : f.file(name);
}

std::string record_text(const Record& r) {
    SaveRecordText t;
    for (const NoteAt& n : r.notes) t.notes.push_back(n.at->file(n.name));
    for (const Member& m : r.members)
        t.files.push_back({recorded_name(r, *m.temp_at, m.temp), recorded_name(r, *m.at, m.target),
                           m.kept.empty() ? std::string() : recorded_name(r, *m.at, m.kept), m.existed});
    return save_record_text(t);
}

// Writes a new file name whole in the folder f (a record or a note): written
// and closed under a name of its own, then renamed, so that it shows only
// whole.
int write_new_file(const Folder& f, const std::string& name, const std::string& text) {
    const std::string part = save_file_name("replacement");
    const int fd = open_at(f.fd.get(), part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0644);
    if (fd < 0) return last_error(f.file(part));
    std::size_t done = 0;
    int err = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    int rc = err != 0 ? os_error_from_errno(err, f.file(part)) : OS_OK;
    if (rc == OS_OK && rename_in(f, part, f, name) != 0) rc = last_error(f.file(name));
    if (rc != OS_OK) remove_in(f, part);
    return rc;
}

// The record's new state: its new name.
int set_state(Record& r, std::string_view state) {
    if (r.state == state) return OS_OK;
    const std::string from = r.name();
    if (rename_in(*r.at, from, *r.at, r.stem + std::string(state)) != 0) return last_error(r.at->file(from));
    r.state = state;
    return OS_OK;
}

// The record and its notes removed: the replacement is over.
void drop_record(Record& r) {
    remove_in(*r.at, r.name());
    for (const NoteAt& n : r.notes) remove_in(*n.at, n.name);
}

// Whether the file name in folder f is there to be moved or removed by the
// record r: any file, in the process that made the record; for a later
// process only a regular file of its user (anything else is left, and said).
bool holds(const Record& r, const Folder& f, const std::string& name) {
    struct stat st {};
    if (::fstatat(f.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (!r.later || own_file(st, false)) return true;
    notice_left(f.file(name), st);
    return false;
}

// Every target as it was: the kept old contents back in their places, a
// target that was not there removed again when its new file took its
// place, the new files removed. Each step can be done again: a process
// killed while it puts back leaves what the next one finishes.
int put_back(Record& r) {
    r.settled = false;
    if (const int err = set_state(r, TailBack); err != OS_OK) return err;
    int first = OS_OK;
    for (const Member& m : r.members) {
        // A new file no longer there was renamed into its target's place.
        const bool renamed = !holds(r, *m.temp_at, m.temp);
        if (!m.kept.empty() && holds(r, *m.at, m.kept)) {
            // A target not replaced keeps its file: the kept name (a second
            // link, or a copy that may not be whole) only goes.
            if (!renamed) {
                remove_in(*m.at, m.kept);
            } else if (rename_in(*m.at, m.kept, *m.at, m.target) != 0) {
                if (first == OS_OK) first = last_error(m.at->file(m.target));
                continue;
            }
        } else if (m.kept.empty() && !m.existed && renamed && holds(r, *m.at, m.target)) {
            remove_in(*m.at, m.target);
        }
        if (!renamed) remove_in(*m.temp_at, m.temp);
    }
    r.settled = first == OS_OK;
    return first;
}

// Every new file in its target's place, in order, then the kept old
// contents removed; when a rename fails, everything is put back. failed
// receives the index of the file whose rename failed.
int complete(Record& r, std::size_t& failed) {
    failed = 0;
    if (const int err = set_state(r, TailAhead); err != OS_OK) {
        put_back(r);
        return err;
    }
    for (std::size_t i = 0; i < r.members.size(); ++i) {
        const Member& m = r.members[i];
        if (!holds(r, *m.temp_at, m.temp)) continue;   // renamed before
        if (rename_in(*m.temp_at, m.temp, *m.at, m.target) != 0) {
            const int err = last_error(m.temp_at->file(m.temp));
            failed = i;
            put_back(r);
            return err;
        }
    }
    for (const Member& m : r.members)
        if (!m.kept.empty() && holds(r, *m.at, m.kept)) remove_in(*m.at, m.kept);
    return OS_OK;
}

// ---- what a later process trusts ----

// How a file named like a save's own was found.
enum class Found { Read, Missing, Left, TooLarge, Failed };

// Reads the file name in folder f, a record or a note, when it is a file of
// this user's with no other name (own_file): anything else is not
// opened (a FIFO would hold the process in its open, a device could act on
// it) and is said once. The file is opened without following a link and
// without waiting, and must be the one looked at. At most limit bytes.
Found read_own_file(const Folder& f, const std::string& name, off_t limit, std::string& text) {
    text.clear();
    const std::string path = f.file(name);
    struct stat st {};
    if (::fstatat(f.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Found::Missing : Found::Failed;
    if (!own_file(st, true)) {
        notice_left(path, st);
        return Found::Left;
    }
    const int fd = open_at(f.fd.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? Found::Missing : Found::Failed;
    const Fd held(fd);
    struct stat now {};
    if (::fstat(fd, &now) != 0) return Found::Failed;
    if (now.st_dev != st.st_dev || now.st_ino != st.st_ino || !own_file(now, true)) {
        notice_left(path, now);
        return Found::Left;
    }
    if (now.st_size > limit) return Found::TooLarge;
    text.resize(static_cast<std::size_t>(now.st_size));
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::pread(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Found::Failed;
        done += static_cast<std::size_t>(n);
    }
    return Found::Read;
}

// The folders a recovery walked, by their paths as written.
class Walks {
public:
    // The folder path (ending in "/"), walked as a save walks; null where it
    // cannot be reached, err then the reason.
    FolderRef folder(const std::string& path, int& err) {
        auto it = done_.find(path);
        if (it == done_.end()) {
            Walked w;
            const int e = walk_folder(path, w);
            it = done_.emplace(path, Way{e == OS_OK ? w.at : nullptr, e, e != OS_OK && w.refused_link,
                                         e != OS_OK ? os_error_reason(e) : std::string()}).first;
        }
        err = it->second.err;
        if (err != OS_OK) os_error_noted(err, it->second.reason);
        refused_ = it->second.refused;
        return it->second.at;
    }
    // Whether the last folder asked for was refused for a link of another
    // user on the way; where it was not there at all.
    bool refused_link() const { return refused_; }
    static bool missing(int err) { return err == OS_ERROR_FILE_NOT_FOUND || err == OS_ERROR_PATH_NOT_FOUND; }

private:
    struct Way {
        FolderRef at;
        int err;
        bool refused;
        std::string reason;
    };
    std::map<std::string, Way> done_;
    bool refused_ = false;
};

// A path as a record or note writes it split into its folder (ending in
// "/") and name; a name alone lies in the folder home. False for a path
// that names no file of a folder.
bool split_path(const std::string& path, const std::string& home, std::string& folder, std::string& name) {
    const std::size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? home : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    return !name.empty() && name != "." && name != ".." && (folder.empty() || folder[0] == '/');
}

int damaged(const std::string& path, const std::string& why = {}) {
    return os_error_noted(OS_ERROR_GEN_FAILURE, "a damaged record " + from_os(path) + (why.empty() ? "" : ": " + why));
}

// The record r (its folder and stem set) of the gone process pid, from its
// text: its notes that are there as that save's own (which also lets its
// targets lie in their folders), its files each within those folders.
// OS_OK, or why the record cannot be carried out.
int bound_record(const std::string& text, pid_t pid, Record& r, Walks& walks) {
    const std::string path = r.path();
    SaveRecordText t;
    if (!save_record_parse(text, t)) return damaged(path);
    std::vector<FolderRef> bounds{r.at};
    for (const std::string& n : t.notes) {
        std::string folder, name;
        if (!split_path(n, "", folder, name) || folder.empty() || !save_file_of(name, pid, TailNote))
            return damaged(path, "it names " + from_os(n) + " as a note of its own");
        int err = OS_OK;
        const FolderRef at = walks.folder(folder, err);
        if (!at) continue;   // not there to remove, and no target's folder
        std::string named, nfolder, nstem;
        if (read_own_file(*at, name, NoteLimit, named) != Found::Read) continue;
        int nerr = OS_OK;
        FolderRef record_at;
        if (!save_note_parse(named, nfolder, nstem) || nstem != r.stem ||
            !(record_at = walks.folder(nfolder, nerr)) || !record_at->same(*r.at))
            continue;   // a note of that process, but of another record
        r.notes.push_back({at, name});
        bounds.push_back(at);
    }
    for (const SaveRecordText::File& f : t.files) {
        Member m;
        m.existed = f.existed;
        std::string temp_folder, folder, kept_folder;
        if (!split_path(f.temp, r.at->path, temp_folder, m.temp) || !split_path(f.target, r.at->path, folder, m.target) ||
            (!f.kept.empty() && !split_path(f.kept, r.at->path, kept_folder, m.kept)))
            return damaged(path);
        // Only files of that process's saves are renamed or removed by
        // name, each beside its target.
        if (!save_file_of(m.temp, pid, TailFile) || (!m.kept.empty() && !save_file_of(m.kept, pid, TailFile)))
            return damaged(path, "it names " + from_os(f.temp) + " as a file of its own");
        if (temp_folder != folder || (!m.kept.empty() && kept_folder != folder))
            return damaged(path, "its new file " + from_os(f.temp) + " does not lie beside its target " + from_os(f.target));
        int err = OS_OK;
        m.at = folder == r.at->path ? r.at : walks.folder(folder, err);
        // A folder no longer there holds nothing to put right.
        if (!m.at && Walks::missing(err)) continue;
        if (!m.at) return err;
        if (std::none_of(bounds.begin(), bounds.end(), [&](const FolderRef& b) { return b->same(*m.at); }))
            return damaged(path, "it names " + from_os(f.target) + " in a folder without a note of its replacement");
        m.temp_at = m.at;
        r.members.push_back(std::move(m));
    }
    return OS_OK;
}

// Carries out the record stem + state in folder at, of the gone process
// pid: OS_OK when it is done (or not there, or not this user's to carry
// out), else the reason it could not be done, the record then left for a
// later try.
int recover_record(const FolderRef& at, const std::string& stem, std::string_view state, pid_t pid, Walks& walks) {
    Record r;
    r.at = at;
    r.stem = stem;
    r.state = state;
    r.later = true;
    std::string text;
    switch (read_own_file(*at, r.name(), RecordLimit, text)) {
        case Found::Missing:
        case Found::Left: return OS_OK;
        case Found::TooLarge: return damaged(r.path());
        case Found::Failed: return last_error(r.path());
        case Found::Read: break;
    }
    if (const int err = bound_record(text, pid, r, walks); err != OS_OK) return err;
    std::size_t failed = 0;
    const int err = state == TailAhead ? complete(r, failed) : put_back(r);
    if (!r.settled) return err != OS_OK ? err : OS_ERROR_GEN_FAILURE;
    drop_record(r);
    return OS_OK;
}

// The directories already put in order by this process, and how that went;
// the homes whose notes of folders were followed.
std::mutex g_tidied_mutex;
std::map<std::string, int> g_tidied;
std::set<std::string> g_homes;

std::string folder_key(const Folder& f) {
    return f.path + "\n" + std::to_string(f.dev) + ":" + std::to_string(f.ino);
}

// An entry of a folder named as a file of a gone process's save.
struct Entry {
    std::string name;
    pid_t pid;
    std::string_view tail;
};

// The files of gone processes' saves in folder f that are this user's own
// regular files; every other file so named is said once and left.
std::vector<Entry> gone_files(const Folder& f) {
    std::vector<Entry> found;
    const int fd = open_at(f.fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return found;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return found;
    }
    while (const dirent* e = ::readdir(d)) {
        pid_t pid = 0;
        std::string_view tail;
        if (save_file_owner(e->d_name, pid, tail) && process_gone(pid)) found.push_back({e->d_name, pid, tail});
    }
    ::closedir(d);
    std::erase_if(found, [&f](const Entry& e) {
        struct stat st {};
        if (::fstatat(f.fd.get(), e.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return true;
        if (own_file(st, false)) return false;
        notice_left(f.file(e.name), st);
        return true;
    });
    return found;
}

// Puts the folder f in order, once a process: the replacements of gone
// processes recorded there, or in another folder a note there names, are
// completed or put back, then the files their saves left (killed between
// naming the new file and its rename, or while old contents were kept) are
// removed: only this program's of this host and process table, and of this
// user, so that neither a user's file nor a save still running elsewhere is
// touched. The folder is read once a process: a folder of 100,000 files is
// not read at every save. Notes of folders are followed from a home only
// (follow_homes_notes).
int tidy_folder(const FolderRef& f) {
    if (!save_mark().table) return OS_OK;
    const std::string key = folder_key(*f);
    {
        std::lock_guard lock(g_tidied_mutex);
        if (const auto it = g_tidied.find(key); it != g_tidied.end()) return it->second;
    }
    const std::vector<Entry> found = gone_files(*f);
    Walks walks;
    int result = OS_OK;
    std::set<pid_t> unfinished;   // their files may be needed yet
    const auto carry_out = [&](const FolderRef& at, const std::string& stem, std::string_view state, pid_t pid) {
        if (const int err = recover_record(at, stem, state, pid, walks); err != OS_OK) {
            unfinished.insert(pid);
            if (result == OS_OK) result = err;
            return false;
        }
        return true;
    };
    for (const Entry& e : found) {
        if (e.tail == TailBack || e.tail == TailAhead) {
            carry_out(f, e.name.substr(0, e.name.size() - e.tail.size()), e.tail, e.pid);
            continue;
        }
        if (e.tail != TailNote) continue;
        // A note names the record in another directory, in either state,
        // or (ending in "/") another directory the process saved into.
        std::string text, folder, stem;
        const Found read = read_own_file(*f, e.name, NoteLimit, text);
        if (read == Found::Left || read == Found::Missing) continue;
        bool done = true;
        if (read == Found::Read && save_note_parse(text, folder, stem)) {
            if (stem.empty()) continue;   // a folder, followed from its home
            int err = OS_OK;
            const FolderRef at = walks.folder(folder, err);
            if (!at && walks.refused_link()) {
                // The record's folder is now reached through another user's
                // link: the note stays for a run that finds it again.
                notice(from_os(f->file(e.name)) + " names a record in " + from_os(folder) + ": " + os_error_reason(err));
                continue;
            }
            if (!at && !Walks::missing(err)) {
                unfinished.insert(e.pid);
                if (result == OS_OK) result = err;
                continue;
            }
            if (at && save_file_of(stem + std::string(TailBack), e.pid, TailBack))
                done = carry_out(at, stem, TailAhead, e.pid) && carry_out(at, stem, TailBack, e.pid);
        }
        if (done) remove_in(*f, e.name);
    }
    for (const Entry& e : found) {
        if (e.tail != TailFile || unfinished.count(e.pid)) continue;
        struct stat st {};
        if (::fstatat(f->fd.get(), e.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && own_file(st, false))
            remove_in(*f, e.name);
    }
    std::lock_guard lock(g_tidied_mutex);
    g_tidied[key] = result;
    return result;
}

// How many noted folders a home's order follows at most in a process: far
// more than the saves of one run make, and a bound on what a home full of
// notes can make a run do.
constexpr std::size_t FoldersNoted = 1000;

// Puts every folder that a gone process noted at its home f (notes ending
// in "/") in order, once a process, and removes each note whose folder is
// in order (or gone). The folders so reached are put in order as any other
// folder: their own notes of folders are not followed, so no chain of
// notes leads a run on.
int follow_homes_notes(const FolderRef& home) {
    {
        std::lock_guard lock(g_tidied_mutex);
        if (!g_homes.insert(folder_key(*home)).second) return OS_OK;
    }
    int result = OS_OK;
    std::size_t followed = 0;
    Walks walks;
    for (const Entry& e : gone_files(*home)) {
        if (e.tail != TailNote) continue;
        std::string text, folder, stem;
        if (read_own_file(*home, e.name, NoteLimit, text) != Found::Read || !save_note_parse(text, folder, stem) ||
            !stem.empty())
            continue;
        if (++followed > FoldersNoted) {
            notice(from_os(home->path) + " holds notes of more than " + std::to_string(FoldersNoted) +
                   " folders of interrupted saves; the others are left for a later run");
            break;
        }
        int err = OS_OK;
        const FolderRef at = walks.folder(folder, err);
        if (!at && walks.refused_link()) {
            notice(from_os(home->file(e.name)) + " names the folder " + from_os(folder) + ": " + os_error_reason(err));
            continue;
        }
        if (at) err = tidy_folder(at);
        if (err == OS_OK || !at) remove_in(*home, e.name);
        else if (result == OS_OK) result = err;
    }
    return result;
}

// ---- saves elsewhere, noted at home ----
//
// A directory put in order finds only the files of gone processes that lie
// in it. A process that names its home (os_file_save_home: a batch run's
// settings directory, which the next run puts in order before anything
// else) therefore notes there, before a save of it makes its first file in
// another directory, that directory: a note (".ref") whose text is the
// directory's path ending in "/". The note goes again once none of the
// process's saves has a file there. The next process to put the home in
// order puts every directory so noted by a gone process in order too, so a
// process killed at any point of any save (the new files named, a record or
// its notes written, old files kept) leaves nothing behind in any of them.

std::mutex g_home_mutex;
FolderRef g_home;   // none: null

// The note at home and the saves (by their new file's path) per directory.
struct Elsewhere {
    FolderRef home;
    std::string note;
    std::set<std::string> saves;
};
std::map<std::string, Elsewhere> g_elsewhere;

// The save whose new file is temp makes files in folder f from now on.
int hold_directory(const Folder& f, const std::string& temp) {
    if (!save_mark().table) return OS_OK;   // its notes would never be read
    std::lock_guard lock(g_home_mutex);
    if (!g_home || f.same(*g_home)) return OS_OK;
    Elsewhere& e = g_elsewhere[f.path];
    if (e.note.empty()) {
        const std::string note = save_file_name("elsewhere", TailNote);
        if (const int err = write_new_file(*g_home, note, f.path); err != OS_OK) {
            g_elsewhere.erase(f.path);
            return err;
        }
        e.home = g_home;
        e.note = note;
    }
    e.saves.insert(temp);
    return OS_OK;
}

// The save whose new file is temp has no file left anywhere.
void release_directory(const std::string& temp) {
    std::lock_guard lock(g_home_mutex);
    for (auto it = g_elsewhere.begin(); it != g_elsewhere.end();) {
        if (!it->second.saves.erase(temp) || !it->second.saves.empty()) {
            ++it;
            continue;
        }
        remove_in(*it->second.home, it->second.note);
        it = g_elsewhere.erase(it);
    }
}

// The saves begun (by their new file's path): the folder each one's walk
// found, held until the save ends, and the new file's name there.
struct Begun {
    FolderRef at;
    std::string name;
};
std::mutex g_begun_mutex;
std::map<std::string, Begun> g_begun;

// Where the new file temp lies: the folder its save began in, or for a file
// made some other way, its folder as a save walks it.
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

// The save whose new file is temp is over; with settled, none of its files
// is left anywhere.
void end_save(const std::string& temp, bool settled = true) {
    {
        std::lock_guard lock(g_begun_mutex);
        g_begun.erase(temp);
    }
    if (settled) release_directory(temp);
}

// Creates the file of a save in folder f: unnamed where the file system can
// (it gets its name only when finished), else under the name temp.
int create_save_file(const Folder& f, const std::string& temp, int& fd) {
    if (os_save_unnamed) {
        fd = open_at(f.fd.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) return OS_OK;
        // Refused by the file system or the kernel: a named file.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return last_error(f.file(temp));
    }
    fd = open_at(f.fd.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0666);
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

// ---- the texts of records and notes ----
//
// Layout: "zeltramo replacement\n", then per note "n" path NUL "\n", per
// file "f" new NUL target NUL kept NUL ('1' when the target was there, else
// '0') NUL "\n", and "end\n". A name without "/" lies in the record's
// directory; a note holds the record's path without its state, or a
// folder's path ending in "/".

bool osf::save_record_parse(std::string_view t, SaveRecordText& r) {
    r = {};
    if (!t.starts_with(RecordHead) || !t.ends_with("end\n")) return false;
    std::size_t at = RecordHead.size();
    const std::size_t end = t.size() - 4;
    if (at > end) return false;
    const auto field = [&](std::string& out) {
        const std::size_t nul = t.find('\0', at);
        if (nul == std::string_view::npos || nul >= end) return false;
        out.assign(t.substr(at, nul - at));
        at = nul + 1;
        return true;
    };
    while (at < end) {
        const char kind = t[at++];
        if (kind == 'n') {
            std::string n;
            if (!field(n) || n.empty()) return false;
            r.notes.push_back(n);
        } else if (kind == 'f') {
            SaveRecordText::File f;
            std::string existed;
            if (!field(f.temp) || !field(f.target) || !field(f.kept) || !field(existed)) return false;
            if (f.temp.empty() || f.target.empty() || (existed != "0" && existed != "1")) return false;
            f.existed = existed == "1";
            r.files.push_back(f);
        } else {
            return false;
        }
        if (at >= end || t[at++] != '\n') return false;
    }
    return at == end;
}

std::string osf::save_record_text(const SaveRecordText& r) {
    std::string t(RecordHead);
    const auto field = [&t](const std::string& s) {
        t += s;
        t += '\0';
    };
    for (const std::string& n : r.notes) {
        t += 'n';
        field(n);
        t += '\n';
    }
    for (const SaveRecordText::File& f : r.files) {
        t += 'f';
        field(f.temp);
        field(f.target);
        field(f.kept);
        field(f.existed ? "1" : "0");
        t += '\n';
    }
    return t + "end\n";
}

bool osf::save_note_parse(std::string_view text, std::string& folder, std::string& name) {
    folder.clear();
    name.clear();
    if (text.empty() || text[0] != '/' || text.size() > static_cast<std::size_t>(NoteLimit) ||
        text.find('\0') != std::string_view::npos)
        return false;
    if (text.back() == '/') {
        folder = text;
        return true;
    }
    return split_path(std::string(text), "", folder, name);
}

int os_file_save_recover(std::string_view directory) {
    if (!save_mark().table) return OS_OK;
    Walked w;
    // A folder not there has nothing to put in order; one reached through
    // a link of another user in a shared folder is not this user's to.
    if (const int err = walk_folder(to_os(directory), w); err != OS_OK) return w.refused_link ? err : OS_OK;
    const int result = tidy_folder(w.at);
    const int noted = follow_homes_notes(w.at);
    return result != OS_OK ? result : noted;
}

void os_file_save_home(std::string_view directory) {
    FolderRef home;
    if (Walked w; !directory.empty() && walk_folder(to_os(directory), w) == OS_OK) home = w.at;
    std::lock_guard lock(g_home_mutex);
    g_home = home;
}

void os_file_save_reset() {
    os_save_rename_hook = ::renameat;
    os_save_link_hook = ::linkat;
    os_save_unnamed = true;
    os_save_notice = nullptr;
    os_file_save_home("");
    {
        std::lock_guard lock(g_tidied_mutex);
        g_tidied.clear();
        g_homes.clear();
    }
    std::lock_guard lock(g_notice_mutex);
    g_noticed.clear();
}

namespace {
// The new file temp removed, from the folder it lies in.
void remove_temp(const std::string& temp) {
    if (Begun b; temp_place(temp, b) == OS_OK) remove_in(*b.at, b.name);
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
    const bool exists = ::fstatat(dir.fd.get(), w.base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    // Renaming over a device, a FIFO or a directory would put a plain file in
    // its place; a file this process may not write is not replaced either.
    if (exists && !S_ISREG(st.st_mode))
        return S_ISDIR(st.st_mode) ? os_error_noted(OS_ERROR_ACCESS_DENIED, "Is a directory")
                                   : os_error_noted(OS_ERROR_ACCESS_DENIED, "not a regular file");
    if (exists && ::faccessat(dir.fd.get(), w.base.c_str(), W_OK, 0) != 0) {
        const int err = errno;
        return err == EROFS ? os_error_noted(OS_ERROR_ACCESS_DENIED, "Read-only file system")
                            : os_error_noted(OS_ERROR_ACCESS_DENIED, "Permission denied");
    }
    if (exists)
        if (const int err = may_replace(dir, target, st); err != OS_OK) return err;
    tidy_folder(w.at);
    std::string file, path;
    int fd = -1;
    for (int k = 0; fd < 0; ++k) {
        file = save_file_name(w.base);
        path = dir.file(file);
        if (const int err = hold_directory(dir, path); err != OS_OK) return err;
        const int err = create_save_file(dir, file, fd);
        if (err == OS_OK) break;
        release_directory(path);
        // A directory that takes no new file: a writer that may writes the
        // file itself there, emptied first, as the library always did.
        if (where == OsSaveWhere::InPlaceWhereNeeded && exists && err == OS_ERROR_ACCESS_DENIED) {
            if (probe) return OS_OK;
            const int rc = open_file_at(dir.fd.get(), w.base, target, O_NOFOLLOW, OS_ACCESS_WRITE, OS_SHARE_READ,
                                        OS_TRUNCATE_EXISTING, handle);
            if (rc != OS_OK) handle = -1;
            return rc;
        }
        if (err != OS_ERROR_FILE_EXISTS || k >= 100) return err;
    }
    struct stat made {};
    (void)::fstat(fd, &made);
    if (probe) {
        if (made.st_nlink > 0) remove_in(dir, file);
        ::close(fd);
        release_directory(path);
        return OS_OK;
    }
    if (const int err = add_file(fd, OS_ACCESS_WRITE, OS_SHARE_NONE, made.st_dev, made.st_ino, handle); err != OS_OK) {
        if (made.st_nlink > 0) remove_in(dir, file);
        release_directory(path);
        return err;
    }
    if (exists) {
        // The new file takes the old one's owner (where this process may
        // give it) and its permission bits.
        (void)!::fchown(fd, st.st_uid, st.st_gid);
        (void)::fchmod(fd, st.st_mode & 07777);
    }
    {
        std::lock_guard lock(g_begun_mutex);
        g_begun[path] = Begun{w.at, file};
    }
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
    const std::string file(temp);
    int fd = -1;
    int err = descriptor(handle, 0, fd);
    bool named = false;
    if (err == OS_OK) {
        struct stat st {};
        named = file.empty() || (::fstat(fd, &st) == 0 && st.st_nlink > 0);
        if (sync && ::fsync(fd) != 0) err = os_error_from_errno(errno, file);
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

namespace {
// A copy of the file from in folder f as to, a new file with from's
// permission bits and times: the old contents kept where the file system
// has no second link for them.
int copy_in(const Folder& f, const std::string& from, const std::string& to) {
    const int in = open_at(f.fd.get(), from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0) return last_error(f.file(from));
    const Fd source(in);
    struct stat st {};
    if (::fstat(in, &st) != 0) return last_error(f.file(from));
    if (!S_ISREG(st.st_mode)) return os_error_noted(OS_ERROR_ACCESS_DENIED, "not a regular file");
    const int out = open_at(f.fd.get(), to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (out < 0) return last_error(f.file(to));
    Fd copy(out);
    std::vector<char> buf(1 << 16);
    int err = 0;
    for (;;) {
        const ssize_t got = ::read(in, buf.data(), buf.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (got < 0) err = errno;
            break;
        }
        for (ssize_t put = 0; put < got && err == 0;) {
            const ssize_t n = ::write(out, buf.data() + put, static_cast<std::size_t>(got - put));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) err = n < 0 ? errno : EIO;
            else put += n;
        }
        if (err != 0) break;
    }
    if (err == 0) {
        (void)::fchmod(out, st.st_mode & 07777);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        (void)::futimens(out, times);
    }
    if (::close(copy.release()) != 0 && err == 0) err = errno;
    if (err == 0) return OS_OK;
    remove_in(f, to);
    return os_error_from_errno(err, f.file(to));
}

// Keeps the old contents of the target of m under its kept name: a second
// link to the file, or where the file system has none for it, a copy.
int keep_old(const Member& m) {
    const int dir = m.at->fd.get();
    if (os_save_link_hook(dir, m.target.c_str(), dir, m.kept.c_str(), 0) == 0) return OS_OK;
    const int err = errno;
    if (err != EPERM && err != EOPNOTSUPP && err != EXDEV && err != EMLINK) return os_error_from_errno(err, m.at->file(m.kept));
    return copy_in(*m.at, m.target, m.kept);
}

// The refusal of a save whose folder is no longer the one its walk found.
int folder_changed(const std::string& folder, std::string_view name) {
    return os_error_noted(OS_ERROR_ACCESS_DENIED, from_os(folder) + " is no longer the folder the save of " +
                                                      std::string(name) +
                                                      " began in: it was moved or replaced while the file was "
                                                      "written; nothing is saved there");
}

// os_file_save_rename_all, its record r.
int replace_together(std::span<const OsSaveTarget> saves, std::size_t& failed, Record& r) {
    failed = 0;
    std::vector<std::size_t> index;   // of each member in saves
    for (std::size_t i = 0; i < saves.size(); ++i) {
        // Written in place: there already.
        if (saves[i].temp.empty()) continue;
        r.members.emplace_back();
        index.push_back(i);
    }
    const auto abandon = [&r](int err) {
        for (const Member& m : r.members)
            if (m.temp_at) remove_in(*m.temp_at, m.temp);
        return err;
    };
    for (std::size_t i = 0; i < r.members.size(); ++i) {
        Begun b;
        if (const int err = temp_place(std::string(saves[index[i]].temp), b); err != OS_OK) {
            failed = index[i];
            return abandon(err);
        }
        r.members[i].temp_at = b.at;
        r.members[i].temp = b.name;
    }
    for (std::size_t i = 0; i < r.members.size(); ++i) {
        Member& m = r.members[i];
        const std::string temp(saves[index[i]].temp);
        // The name is walked again: a save goes where its walk began only
        // when the name still leads to that folder, and acts there through
        // the folder it holds, whatever the path leads to afterwards.
        Walked w;
        int err = walk(to_os(saves[index[i]].name), false, w);
        if (err == OS_OK && w.base.empty()) err = os_error_from_errno(EISDIR, w.at->path);
        if (err == OS_OK && begun_here(temp) && !w.at->same(*m.temp_at))
            err = folder_changed(w.at->path, saves[index[i]].name);
        if (err == OS_OK) {
            m.at = w.at->same(*m.temp_at) ? m.temp_at : w.at;
            m.target = w.base;
            // Kept old files and notes go beside the targets.
            err = hold_directory(*m.at, temp);
        }
        if (err != OS_OK) {
            failed = index[i];
            return abandon(err);
        }
    }
    // Nothing is made for a replacement that cannot go ahead.
    for (std::size_t i = 0; i < r.members.size(); ++i) {
        Member& m = r.members[i];
        struct stat st {};
        m.existed = ::fstatat(m.at->fd.get(), m.target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (!m.existed) continue;
        const std::string target = m.at->file(m.target);
        int err = S_ISDIR(st.st_mode) ? os_error_from_errno(EISDIR, target) : may_replace(*m.at, target, st);
        if (err == OS_OK && S_ISREG(st.st_mode) && i + 1 < r.members.size()) m.kept = save_file_name(m.target);
        if (err != OS_OK) {
            failed = index[i];
            return abandon(err);
        }
    }
    if (r.members.size() == 1) {
        const Member& m = r.members[0];
        if (rename_in(*m.temp_at, m.temp, *m.at, m.target) == 0) return OS_OK;
        failed = index[0];
        return abandon(last_error(m.temp_at->file(m.temp)));
    }
    if (r.members.empty()) return OS_OK;
    // The record beside the last target, a note in every other directory.
    r.at = r.members.back().at;
    r.stem = save_file_name(r.members.back().target, "");
    std::vector<FolderRef> others;
    for (const Member& m : r.members)
        if (!m.at->same(*r.at) && std::none_of(others.begin(), others.end(), [&](const FolderRef& o) { return o->same(*m.at); }))
            others.push_back(m.at);
    const auto give_up = [&](int err) {
        for (const NoteAt& n : r.notes) remove_in(*n.at, n.name);
        return abandon(err);
    };
    for (const FolderRef& d : others) {
        const std::string note = save_file_name("replacement", TailNote);
        if (const int err = write_new_file(*d, note, r.at->file(r.stem)); err != OS_OK) return give_up(err);
        r.notes.push_back({d, note});
    }
    if (const int err = write_new_file(*r.at, r.name(), record_text(r)); err != OS_OK) return give_up(err);
    // The old contents of every target but the last are kept until all are
    // in place: the last rename is the one that makes the replacement whole.
    for (std::size_t i = 0; i < r.members.size(); ++i) {
        Member& m = r.members[i];
        if (m.kept.empty()) continue;
        if (const int err = keep_old(m); err != OS_OK) {
            failed = index[i];
            m.kept.clear();
            put_back(r);
            if (r.settled) drop_record(r);
            return err;
        }
    }
    std::size_t bad = 0;
    const int err = complete(r, bad);
    failed = index[bad];
    // A record not carried out (its state could not be changed, an old file
    // could not be put back) stays for the next process, with its files.
    if (r.settled) drop_record(r);
    return err;
}
}  // namespace

int os_file_save_rename_all(std::span<const OsSaveTarget> saves, std::size_t& failed) {
    Record r;
    const int err = replace_together(saves, failed, r);
    // The saves have no file left, unless a record stays for the next process.
    for (const OsSaveTarget& s : saves)
        if (!s.temp.empty()) end_save(std::string(s.temp), r.settled);
    return err;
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
    if (a == "/" || b == "/" || depth > 64) return false;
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
    Walked w;
    if (walk(to_os(name), false, w) != OS_OK) return false;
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

void os_file_save_abandon(std::int32_t handle, std::string_view temp) {
    os_file_close(handle);
    if (temp.empty()) return;
    const std::string file(temp);
    remove_temp(file);
    end_save(file);
}
