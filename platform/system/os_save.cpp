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
#include <mutex>
#include <pwd.h>
#include <set>
#include <signal.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "platform/system/os_file_p.h"

using namespace osf;

int (*os_save_rename_hook)(const char* from, const char* to) = ::rename;
int os_link_file(const char* from, const char* to) { return ::linkat(AT_FDCWD, from, AT_FDCWD, to, AT_SYMLINK_FOLLOW); }
int (*os_save_link_hook)(const char* from, const char* to) = os_link_file;
bool os_save_unnamed = true;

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

// OS_OK when the symbolic link link (st), which lies in the directory dir,
// may be followed to a file this process writes. In a folder everyone may
// write to and whose sticky bit keeps each user's files their own (/tmp), a
// link belonging to neither this process's user nor the folder's owner is
// not followed, as the system refuses it for an open where it guards such
// folders (protected_symlinks): another user may have put it there to have
// this process write where that user may not.
int may_follow(const std::string& dir, const std::string& link, const struct stat& st) {
    struct stat d {};
    if (::stat(dir.c_str(), &d) != 0 || !(d.st_mode & S_ISVTX) || !(d.st_mode & S_IWOTH)) return OS_OK;
    if (st.st_uid == ::geteuid() || st.st_uid == d.st_uid) return OS_OK;
    return os_error_noted(OS_ERROR_ACCESS_DENIED,
                          from_os(link) + " is a link of " + user_named(st.st_uid) +
                              " in a folder shared by all users (sticky bit); such a link of another user is "
                              "not followed");
}

// The file a save to name replaces, from the root and with no link on the
// way: each symbolic link followed where it leads (also to a file that does
// not exist yet), as the system would for an open, a link of another user
// in a shared folder refused (may_follow). The save renames onto the file
// found here, so the system's own guard of such links never sees them: the
// walk checks every link itself, the name's own and those of its folders.
int save_target(std::string_view name, std::string& target) {
    std::string rest = to_os(name);
    // The path so far, without a link ("" for the root).
    std::string done;
    if (rest.empty() || rest[0] != '/') {
        char cwd[PATH_MAX];
        done = ::getcwd(cwd, sizeof cwd) ? cwd : ".";
        if (done == "/") done.clear();
    }
    int links = 0;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string part = rest.substr(0, slash);
        rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (done == "." || done.ends_with("/..")) done += "/..";
            else done = done.substr(0, done.rfind('/'));
            continue;
        }
        const std::string path = done + "/" + part;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            done = path;
            continue;
        }
        if (++links > 40) return os_error_from_errno(ELOOP, path);
        if (const int err = may_follow(done.empty() ? "/" : done, path, st); err != OS_OK) return err;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), link, sizeof link);
        if (n <= 0) return n < 0 ? last_error(path) : os_error_from_errno(ENOENT, path);
        if (n >= static_cast<ssize_t>(sizeof link)) return os_error_from_errno(ENAMETOOLONG, path);
        const std::string next(link, static_cast<std::size_t>(n));
        if (next[0] == '/') done.clear();
        rest = rest.empty() ? next : next + "/" + rest;
    }
    target = done.empty() ? "/" : done;
    return OS_OK;
}

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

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

// A name in dir for a file of a save of the file base: hidden, marked as
// this program's on this host, with this process and a number of its own.
// The base is kept to its printable ASCII, and short, as a hint to a person.
std::string save_file_name(const std::string& dir, std::string_view base, std::string_view tail = TailFile) {
    std::string hint;
    for (const char c : base.substr(0, 96)) hint.push_back(c > ' ' && c < 127 ? c : '_');
    return dir + "." + hint + save_mark().mark + std::to_string(::getpid()) + "." + std::to_string(g_save_count++) +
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

// OS_OK when this process may take the name target away from the file st
// that holds it now, as replacing it does; a directory with the sticky bit
// (a shared folder such as /tmp) lets only the owner of the file or of the
// directory do that. Checked before anything is made, so that a save that
// cannot go ahead leaves nothing behind, not even a file it may not remove.
int may_replace(const std::string& target, const struct stat& st) {
    const std::string dir = directory_of(target);
    struct stat d {};
    if (::stat(dir.empty() ? "." : dir.c_str(), &d) != 0 || !(d.st_mode & S_ISVTX)) return OS_OK;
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
// Layout: "zeltramo replacement\n", then per note "n" path NUL "\n", per
// file "f" new NUL target NUL kept NUL ('1' when the target was there, else
// '0') NUL "\n", and "end\n". A name without "/" lies in the record's
// directory; a note holds the record's path without its state.

constexpr std::string_view RecordHead = "zeltramo replacement\n";

struct Member {
    std::string temp, target, kept;   // kept: empty when the old contents are not kept
    bool existed = false;
};

struct Record {
    std::string stem;                 // the record's path without its state
    std::string_view state = TailBack;
    std::vector<std::string> notes;
    std::vector<Member> members;
    bool settled = true;              // false: what the record says is not done
    std::string path() const { return stem + std::string(state); }
};

// How a record names a file: by its name alone in the record's directory.
std::string recorded_name(const std::string& dir, const std::string& path) {
    const std::string a = absolute(path);
    return a.starts_with(dir) && a.find('/', dir.size()) == std::string::npos ? a.substr(dir.size()) : a;
}

std::string record_text(const Record& r) {
    const std::string dir = directory_of(r.stem);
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
    for (const Member& m : r.members) {
        t += 'f';
        field(recorded_name(dir, m.temp));
        field(recorded_name(dir, m.target));
        field(m.kept.empty() ? std::string() : recorded_name(dir, m.kept));
        field(m.existed ? "1" : "0");
        t += '\n';
    }
    return t + "end\n";
}

// Reads the text of a record in dir; false when it is not one whole record.
bool parse_record(std::string_view t, const std::string& dir, Record& r) {
    if (!t.starts_with(RecordHead) || !t.ends_with("end\n")) return false;
    std::size_t at = RecordHead.size();
    const std::size_t end = t.size() - 4;
    if (at > end) return false;
    const auto raw = [&](std::string& out) {
        const std::size_t nul = t.find('\0', at);
        if (nul == std::string_view::npos || nul >= end) return false;
        out.assign(t.substr(at, nul - at));
        at = nul + 1;
        return true;
    };
    const auto path = [&](std::string& out) {
        if (!raw(out)) return false;
        if (!out.empty() && out[0] != '/') out = dir + out;
        return true;
    };
    while (at < end) {
        const char kind = t[at++];
        if (kind == 'n') {
            std::string n;
            if (!path(n)) return false;
            r.notes.push_back(n);
        } else if (kind == 'f') {
            Member m;
            std::string existed;
            if (!path(m.temp) || !path(m.target) || !path(m.kept) || !raw(existed)) return false;
            m.existed = existed == "1";
            r.members.push_back(m);
        } else {
            return false;
        }
        if (at >= end || t[at++] != '\n') return false;
    }
    return at == end;
}

// Writes a new file name whole (a record or a note): written and closed
// under a name of its own, then renamed, so that it shows only whole.
int write_new_file(const std::string& name, const std::string& text) {
    const std::string part = save_file_name(directory_of(name), "replacement");
    int fd;
    do fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return last_error(part);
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
    int rc = err != 0 ? os_error_from_errno(err, part) : OS_OK;
    if (rc == OS_OK && os_save_rename_hook(part.c_str(), name.c_str()) != 0) rc = last_error(name);
    if (rc != OS_OK) ::unlink(part.c_str());
    return rc;
}

// The record's new state: its new name.
int set_state(Record& r, std::string_view state) {
    if (r.state == state) return OS_OK;
    const std::string from = r.path();
    if (os_save_rename_hook(from.c_str(), (r.stem + std::string(state)).c_str()) != 0) return last_error(from);
    r.state = state;
    return OS_OK;
}

// The record and its notes removed: the replacement is over.
void drop_record(Record& r) {
    ::unlink(r.path().c_str());
    for (const std::string& n : r.notes) ::unlink(n.c_str());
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
        const bool renamed = !exists(m.temp);
        if (!m.kept.empty() && exists(m.kept)) {
            // A target not replaced keeps its file: the kept name (a second
            // link, or a copy that may not be whole) only goes.
            if (!renamed) {
                ::unlink(m.kept.c_str());
            } else if (os_save_rename_hook(m.kept.c_str(), m.target.c_str()) != 0) {
                if (first == OS_OK) first = last_error(m.target);
                continue;
            }
        } else if (m.kept.empty() && !m.existed && renamed) {
            ::unlink(m.target.c_str());
        }
        if (!renamed) ::unlink(m.temp.c_str());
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
        if (!exists(m.temp)) continue;   // renamed before
        if (os_save_rename_hook(m.temp.c_str(), m.target.c_str()) != 0) {
            const int err = last_error(m.temp);
            failed = i;
            put_back(r);
            return err;
        }
    }
    for (const Member& m : r.members)
        if (!m.kept.empty()) ::unlink(m.kept.c_str());
    return OS_OK;
}

// Carries out the record stem + state of a gone process, whose files are
// named for pid: OS_OK when it is done (or not there any more), else the
// reason it could not be done, the record then left for a later try. A
// record that is not whole is not there: its files are the sweep's.
int recover_record(const std::string& stem, std::string_view state, pid_t pid) {
    Record r;
    r.stem = stem;
    r.state = state;
    const std::string path = r.path();
    int fd;
    do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno == ENOENT ? OS_OK : last_error(path);
    struct stat st {};
    std::string text;
    bool whole = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= (1 << 20);
    if (whole) {
        text.resize(static_cast<std::size_t>(st.st_size));
        whole = ::pread(fd, text.data(), text.size(), 0) == st.st_size;
    }
    ::close(fd);
    const auto damaged = [&path] { return os_error_noted(OS_ERROR_GEN_FAILURE, "a damaged record " + path); };
    if (!whole || !parse_record(text, directory_of(path), r)) return damaged();
    // Only files of that process's saves are renamed or removed by name.
    for (const Member& m : r.members) {
        for (const std::string* own : {&m.temp, &m.kept}) {
            pid_t p = 0;
            std::string_view tail;
            if (own->empty() && own == &m.kept) continue;
            if (!save_file_owner(own->substr(own->rfind('/') + 1), p, tail) || p != pid || tail != TailFile)
                return damaged();
        }
    }
    std::size_t failed = 0;
    const int err = state == TailAhead ? complete(r, failed) : put_back(r);
    if (!r.settled) return err != OS_OK ? err : OS_ERROR_GEN_FAILURE;
    drop_record(r);
    return OS_OK;
}

// The directories already put in order by this process, and how that went.
std::mutex g_tidied_mutex;
std::map<std::string, int> g_tidied;

// Puts the directory dir (ending in "/", or empty for the current one) in
// order, once a process: the replacements of gone processes recorded there
// are completed or put back, each other directory their notes name put in
// order too, then the files their saves left (killed between naming the
// new file and its rename, or while old contents were kept) are removed:
// only this program's of this host and process table,
// so that neither a user's file nor a save still running elsewhere is
// touched. The directory is read once a process: a directory of 100,000
// files is not read at every save.
int tidy_directory(const std::string& given) {
    if (!save_mark().table) return OS_OK;
    const std::string dir = os_path_join(absolute(given), "");
    {
        std::lock_guard lock(g_tidied_mutex);
        if (const auto it = g_tidied.find(dir); it != g_tidied.end()) return it->second;
    }
    // A note that leads back to a directory this thread is putting in order
    // finds nothing more to do there.
    thread_local std::set<std::string> tidying;
    if (!tidying.insert(dir).second) return OS_OK;
    struct Entry {
        std::string name;
        pid_t pid;
        std::string_view tail;
    };
    std::vector<Entry> found;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            pid_t pid = 0;
            std::string_view tail;
            if (save_file_owner(e->d_name, pid, tail) && process_gone(pid)) found.push_back({e->d_name, pid, tail});
        }
        ::closedir(d);
    }
    int result = OS_OK;
    std::set<pid_t> unfinished;   // their files may be needed yet
    const auto carry_out = [&](const std::string& stem, std::string_view state, pid_t pid) {
        if (const int err = recover_record(stem, state, pid); err != OS_OK) {
            unfinished.insert(pid);
            if (result == OS_OK) result = err;
            return false;
        }
        return true;
    };
    for (const Entry& e : found) {
        if (e.tail == TailBack || e.tail == TailAhead) {
            carry_out(dir + e.name.substr(0, e.name.size() - e.tail.size()), e.tail, e.pid);
        } else if (e.tail == TailNote) {
            // A note names the record in another directory, in either state,
            // or (ending in "/") another directory the process saved into.
            std::string named;
            if (const int fd = ::open((dir + e.name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); fd >= 0) {
                char buf[PATH_MAX + 1];
                const ssize_t n = ::read(fd, buf, sizeof buf);
                ::close(fd);
                if (n > 0 && n <= PATH_MAX && buf[0] == '/') named.assign(buf, static_cast<std::size_t>(n));
            }
            bool done = true;
            if (!named.empty() && named.back() == '/') {
                if (const int err = tidy_directory(named); err != OS_OK) {
                    unfinished.insert(e.pid);
                    if (result == OS_OK) result = err;
                    done = false;
                }
            } else if (!named.empty()) {
                done = carry_out(named, TailAhead, e.pid) && carry_out(named, TailBack, e.pid);
            }
            if (done) ::unlink((dir + e.name).c_str());
        }
    }
    for (const Entry& e : found) {
        if (e.tail != TailFile || unfinished.count(e.pid)) continue;
        const std::string path = dir + e.name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    }
    tidying.erase(dir);
    std::lock_guard lock(g_tidied_mutex);
    g_tidied[dir] = result;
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
std::string g_home;   // from the root, ending in "/"; empty: none

// The note at home and the saves (by their new file's name) per directory.
struct Elsewhere {
    std::string note;
    std::set<std::string> saves;
};
std::map<std::string, Elsewhere> g_elsewhere;

// The save whose new file is temp makes files in dir from now on.
int hold_directory(const std::string& dir, const std::string& temp) {
    if (!save_mark().table) return OS_OK;   // its notes would never be read
    const std::string d = os_path_join(absolute(dir), "");
    std::lock_guard lock(g_home_mutex);
    if (g_home.empty() || d == g_home) return OS_OK;
    Elsewhere& e = g_elsewhere[d];
    if (e.note.empty()) {
        const std::string note = save_file_name(g_home, "elsewhere", TailNote);
        if (const int err = write_new_file(note, d); err != OS_OK) {
            g_elsewhere.erase(d);
            return err;
        }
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
        ::unlink(it->second.note.c_str());
        it = g_elsewhere.erase(it);
    }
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
    do fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    while (fd < 0 && errno == EINTR);
    return fd >= 0 ? OS_OK : last_error(temp);
}

// Names the unnamed file open on fd as temp.
int link_save_file(int fd, const std::string& temp) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (os_save_link_hook(self.c_str(), temp.c_str()) == 0) return OS_OK;
    // Without /proc: the descriptor itself, where the process may.
    if (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, temp.c_str(), AT_EMPTY_PATH) == 0) return OS_OK;
    return last_error(temp);
}
}  // namespace

int os_file_save_recover(std::string_view directory) {
    return tidy_directory(os_path_join(to_os(directory), ""));
}

void os_file_save_home(std::string_view directory) {
    std::string home;
    if (!directory.empty()) {
        const std::string d = to_os(directory);
        char real[PATH_MAX];
        home = os_path_join(::realpath(d.c_str(), real) ? std::string(real) : absolute(d), "");
    }
    std::lock_guard lock(g_home_mutex);
    g_home = home;
}

namespace {
// The start of a save, or with PROBE only whether one could start: the new
// file is made and at once removed, a file to be written in place is not
// touched.
int begin_save(std::string_view name, OsSaveWhere where, bool probe, std::string& temp, std::int32_t& handle) {
    handle = -1;
    temp.clear();
    if (name.empty() || name.find('\0') != std::string_view::npos) return OS_ERROR_INVALID_NAME;
    std::string target;
    if (const int err = save_target(name, target); err != OS_OK) return err;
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
    if (exists)
        if (const int err = may_replace(target, st); err != OS_OK) return err;
    tidy_directory(dir);
    std::string file;
    int fd = -1;
    for (int k = 0; fd < 0; ++k) {
        file = save_file_name(dir, target.substr(dir.size()));
        if (const int err = hold_directory(dir, file); err != OS_OK) return err;
        const int err = create_save_file(dir, file, fd);
        if (err == OS_OK) break;
        release_directory(file);
        // A directory that takes no new file: a writer that may writes the
        // file itself there, emptied first, as the library always did.
        if (where == OsSaveWhere::InPlaceWhereNeeded && exists && err == OS_ERROR_ACCESS_DENIED) {
            if (probe) return OS_OK;
            const int rc = os_file_open(from_os(target), OS_ACCESS_WRITE, OS_SHARE_READ, OS_TRUNCATE_EXISTING, handle);
            if (rc != OS_OK) handle = -1;
            return rc;
        }
        if (err != OS_ERROR_FILE_EXISTS || k >= 100) return err;
    }
    struct stat made {};
    (void)::fstat(fd, &made);
    if (probe) {
        if (made.st_nlink > 0) ::unlink(file.c_str());
        ::close(fd);
        release_directory(file);
        return OS_OK;
    }
    if (const int err = add_file(fd, OS_ACCESS_WRITE, OS_SHARE_NONE, made.st_dev, made.st_ino, handle); err != OS_OK) {
        if (made.st_nlink > 0) ::unlink(file.c_str());
        release_directory(file);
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
        if (err == OS_OK && !named && (err = link_save_file(fd, file)) == OS_OK) named = true;
    }
    const int cerr = os_file_close(handle);
    if (err == OS_OK) err = cerr;
    if (err != OS_OK && named && !file.empty()) ::unlink(file.c_str());
    if (err != OS_OK) release_directory(file);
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
    if (os_save_link_hook(target.c_str(), keep.c_str()) == 0) return OS_OK;
    const int err = errno;
    if (err != EPERM && err != EOPNOTSUPP && err != EXDEV && err != EMLINK) return os_error_from_errno(err, keep);
    return os_file_copy(from_os(target), from_os(keep), true);
}

// os_file_save_rename_all, its record r.
int replace_together(std::span<const OsSaveTarget> saves, std::size_t& failed, Record& r) {
    failed = 0;
    std::vector<std::size_t> index;   // of each member in saves
    for (std::size_t i = 0; i < saves.size(); ++i) {
        // Written in place: there already.
        if (saves[i].temp.empty()) continue;
        r.members.push_back(Member{std::string(saves[i].temp), {}, {}, false});
        index.push_back(i);
    }
    const auto abandon = [&r](int err) {
        for (const Member& m : r.members) ::unlink(m.temp.c_str());
        return err;
    };
    for (std::size_t i = 0; i < r.members.size(); ++i) {
        Member& m = r.members[i];
        int err = save_target(saves[index[i]].name, m.target);
        // Kept old files and notes go beside the targets.
        if (err == OS_OK) err = hold_directory(directory_of(m.target), m.temp);
        if (err != OS_OK) {
            failed = index[i];
            return abandon(err);
        }
    }
    // Nothing is made for a replacement that cannot go ahead.
    for (std::size_t i = 0; i < r.members.size(); ++i) {
        Member& m = r.members[i];
        struct stat st {};
        m.existed = ::lstat(m.target.c_str(), &st) == 0;
        if (!m.existed) continue;
        int err = S_ISDIR(st.st_mode) ? os_error_from_errno(EISDIR, m.target) : may_replace(m.target, st);
        if (err == OS_OK && S_ISREG(st.st_mode) && i + 1 < r.members.size()) {
            const std::string dir = directory_of(m.target);
            m.kept = save_file_name(dir, m.target.substr(dir.size()));
        }
        if (err != OS_OK) {
            failed = index[i];
            return abandon(err);
        }
    }
    if (r.members.size() == 1) {
        const Member& m = r.members[0];
        if (os_save_rename_hook(m.temp.c_str(), m.target.c_str()) == 0) return OS_OK;
        failed = index[0];
        return abandon(last_error(m.temp));
    }
    if (r.members.empty()) return OS_OK;
    // The record beside the last target, a note in every other directory.
    const std::string home = absolute(directory_of(r.members.back().target));
    const std::string last = r.members.back().target;
    r.stem = save_file_name(home, last.substr(last.rfind('/') + 1), "");
    std::set<std::string> others;
    for (const Member& m : r.members)
        if (const std::string d = absolute(directory_of(m.target)); d != home) others.insert(d);
    const auto give_up = [&](int err) {
        for (const std::string& n : r.notes) ::unlink(n.c_str());
        return abandon(err);
    };
    for (const std::string& d : others) {
        const std::string note = save_file_name(d, "replacement", TailNote);
        if (const int err = write_new_file(note, r.stem); err != OS_OK) return give_up(err);
        r.notes.push_back(note);
    }
    if (const int err = write_new_file(r.path(), record_text(r)); err != OS_OK) return give_up(err);
    // The old contents of every target but the last are kept until all are
    // in place: the last rename is the one that makes the replacement whole.
    for (std::size_t i = 0; i < r.members.size(); ++i) {
        Member& m = r.members[i];
        if (m.kept.empty()) continue;
        if (const int err = keep_old(m.target, m.kept); err != OS_OK) {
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
    if (r.settled)
        for (const Member& m : r.members) release_directory(m.temp);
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
    std::string target;
    if (save_target(name, target) != OS_OK) return false;
    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    char real[PATH_MAX];
    if (!::realpath(dir.c_str(), real)) return false;
    p.dir = os_path_join(real, "");
    p.base = slash == std::string::npos ? target : target.substr(slash + 1);
    struct stat st {};
    p.exists = ::stat(target.c_str(), &st) == 0;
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
    ::unlink(std::string(temp).c_str());
    release_directory(std::string(temp));
}
