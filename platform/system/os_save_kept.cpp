// Files written in place, their old contents kept first.
//
// Where a folder takes no new file but a file in it may be written, the save
// writes the file itself. Its old contents are kept as a rollback journal
// keeps them: copied whole into the user's own folder for them
// (os_config().kept_folder, a folder of the user's that no other may
// enter), synced, and named by a record beside the copy (TailKept), synced
// too, before the first byte of the file changes. The commit syncs the file
// and only then lets the record and the copy go; any other end (an abandon,
// a failed sync, a close without the commit) writes the old contents back
// first. A process killed meanwhile leaves the copy and its record: a later
// process names them (settle_kept) rather than writing the old contents
// back itself, since it cannot tell whether the file was written since by
// someone else, whose contents that would undo.
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "platform/system/os_config.h"
#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "platform/system/os_save_p.h"

namespace osf {

namespace {

// The folder of old contents: a folder of the user's that neither its group
// nor others may enter, by the one unit that tells whose a file is.
constexpr OwnRule KeptFolder{077, false, S_IFDIR};

// The journal of a save written in place.
struct Journal {
    FolderRef kept;             // the folder of old contents
    std::string copy, record;   // their names there
    FileId copy_id, record_id;
    Fd copy_fd;                 // the copy, open to be read back
    std::string target;         // the file, from the root
};

std::mutex g_journal_mutex;
std::map<std::int32_t, std::shared_ptr<Journal>> g_journals;   // by handle

std::string reason_of(int err) { return std::error_code(err, std::generic_category()).message(); }

// The refusal of a file whose old contents cannot be kept (why: where and
// why not): it is not written in place.
int not_kept(int code, const std::string& target, const std::string& why) {
    return os_error_noted_utf8(code, "the old contents of " + os_shown_name_utf8(target) + " cannot be kept " + why +
                                         "; it is left as it is and not written in place");
}

// Where old contents were to be kept, as a reason begins: "in <folder>: ".
std::string in_folder(std::string path) {
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return "in " + os_shown_name_utf8(path) + ": ";
}

// The folders on the way to path (from the root) that are missing, made
// for the user alone: 0, or the system's reason one could not be made.
int make_folders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
        if (slash == std::string::npos) return 0;
    }
}

// The folder of old contents for the file target, held, made where
// missing: OS_OK, else why it cannot be had.
int kept_place(const std::string& target, FolderRef& kept) {
    kept = nullptr;
    const std::string path = to_os(os_config().kept_folder);
    if (path.empty() || path[0] != '/')
        return not_kept(OS_ERROR_PATH_NOT_FOUND, target, "(no folder of this user's own is set for them)");
    const std::string in = in_folder(path);
    if (const int err = make_folders(path); err != 0) return not_kept(os_error_from_errno(err, path), target, in + reason_of(err));
    Walked w;
    if (const int err = walk_folder(path, w); err != OS_OK) return not_kept(err, target, in + os_error_reason_utf8(err));
    struct stat st {};
    if (const int err = look_held(w.at->fd.get(), st); err != 0)
        return not_kept(os_error_from_errno(err, path), target, in + reason_of(err));
    if (!users_own(st, KeptFolder))
        return not_kept(OS_ERROR_ACCESS_DENIED, target,
                        in + "it is " + described(st, KeptFolder) + ", not a folder of this user's alone");
    kept = w.at;
    return OS_OK;
}

// The record and the copy of j let go, the record first: a copy without its
// record is a leftover that a later process removes.
void drop(const Journal& j) {
    if (!j.record.empty()) remove_own(*j.kept, j.record, j.record_id, Names::One);
    remove_own(*j.kept, j.copy, j.copy_id);
}

// The old contents of j written back into the file open on fd, and synced:
// 0, or the system's reason they could not be.
int put_back(const Journal& j, int fd) {
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) < 0 || ::lseek(j.copy_fd.get(), 0, SEEK_SET) < 0) return errno;
    if (const int err = copy_all(j.copy_fd.get(), fd); err != 0) return err;
    return sync_fd(fd);
}

// The old contents of the file base (read through from) copied into a new
// file of the folder j.kept, synced, and named by a record there, synced
// with the folder: OS_OK, else why not (nothing left).
int keep(Journal& j, const std::string& base, int from) {
    const Folder& k = *j.kept;
    const std::string in = in_folder(k.path);
    const auto failed = [&](int code) {
        const std::string why = in + os_error_reason_utf8(code);
        drop(j);
        return not_kept(code, j.target, why);
    };
    j.copy = save_file_name(base);
    const int fd = create_in(k, j.copy.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600);
    if (fd < 0) {
        const int err = errno;
        return not_kept(os_error_from_errno(err, k.file(j.copy)), j.target, in + reason_of(err));
    }
    j.copy_fd = Fd(fd);
    struct stat made {};
    if (::fstat(fd, &made) != 0) {
        const int code = last_error(k.file(j.copy));
        remove_own(k, j.copy, {});
        return not_kept(code, j.target, in + os_error_reason_utf8(code));
    }
    j.copy_id = FileId::of(made);
    int err = copy_all(from, fd);
    if (err == 0) err = sync_fd(fd);
    if (err != 0) return failed(os_error_from_errno(err, k.file(j.copy)));
    const std::string record = save_file_name(base, TailKept);
    if (const int code = write_new_file(k, record, save_kept_text(j.target, j.copy), j.record_id, true); code != OS_OK)
        return failed(code);
    j.record = record;
    // The record's name on the disk too, before the file changes.
    const Fd dir(open_at(k.fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    err = dir ? sync_fd(dir.get()) : errno;
    return err != 0 ? failed(os_error_from_errno(err, k.path)) : OS_OK;
}

// Whether the file target holds the bytes of the file copy in the folder
// f: a regular file of the same size and bytes.
bool same_bytes(const std::string& target, const Folder& f, const std::string& copy) {
    Walked w;
    struct stat st {};
    if (walk(target, false, w) != OS_OK || w.base.empty() || look_in(w.at->fd.get(), w.base, st) != 0 || !S_ISREG(st.st_mode))
        return false;
    constexpr int Read = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const Fd a(open_at(w.at->fd.get(), w.base.c_str(), Read)), b(open_at(f.fd.get(), copy.c_str(), Read));
    struct stat sa {}, sb {};
    if (!a || !b || ::fstat(a.get(), &sa) != 0 || ::fstat(b.get(), &sb) != 0 || !S_ISREG(sa.st_mode) ||
        !S_ISREG(sb.st_mode) || sa.st_size != sb.st_size)
        return false;
    std::vector<char> x(1 << 16), y(1 << 16);
    for (std::size_t got = x.size(), other = 0; got == x.size();) {
        if (read_all(a.get(), x.data(), x.size(), got) != 0 || read_all(b.get(), y.data(), y.size(), other) != 0 ||
            got != other || !std::equal(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(got), y.begin()))
            return false;
    }
    return true;
}

}  // namespace

int begin_in_place(const Walked& w, bool probe, std::int32_t& handle) {
    handle = -1;
    const Folder& dir = *w.at;
    const std::string target = w.target();
    auto j = std::make_shared<Journal>();
    j->target = target;
    if (const int err = kept_place(target, j->kept); err != OS_OK) return err;
    if (probe) {
        // Its old contents must be readable to be kept.
        if (::faccessat(dir.fd.get(), w.base.c_str(), R_OK, 0) != 0)
            return not_kept(os_error_from_errno(errno, target), target, "(it cannot be read: " + reason_of(errno) + ")");
        return OS_OK;
    }
    if (const int err = open_file_at(dir.fd.get(), w.base, target, O_NOFOLLOW, OS_ACCESS_WRITE, OS_SHARE_READ, OS_OPEN_EXISTING,
                                     handle, OsOpenKind::RegularFile);
        err != OS_OK) {
        handle = -1;
        return err;
    }
    int fd = -1;
    descriptor(handle, 0, fd);
    const auto give_up = [&handle](int err) {
        os_file_close(handle);
        handle = -1;
        return err;
    };
    // Read through a second open of that very file.
    const Fd from(open_at(dir.fd.get(), w.base.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!from) {
        const int err = errno;
        return give_up(not_kept(os_error_from_errno(err, target), target, "(it cannot be read: " + reason_of(err) + ")"));
    }
    struct stat written {}, opened {};
    if (::fstat(fd, &written) != 0 || ::fstat(from.get(), &opened) != 0 || !FileId::of(written).is(opened))
        return give_up(not_kept(OS_ERROR_ACCESS_DENIED, target, "(another file was put in its place as it was opened)"));
    if (const int err = keep(*j, w.base, from.get()); err != OS_OK) return give_up(err);
    if (::ftruncate(fd, 0) != 0) {
        const int err = os_error_from_errno(errno, target);
        drop(*j);
        return give_up(err);
    }
    std::lock_guard lock(g_journal_mutex);
    g_journals[handle] = std::move(j);
    return OS_OK;
}

bool end_in_place(std::int32_t handle, bool commit, int& result) {
    std::shared_ptr<Journal> j;
    {
        std::lock_guard lock(g_journal_mutex);
        const auto it = g_journals.find(handle);
        if (it == g_journals.end()) return false;
        j = std::move(it->second);
        g_journals.erase(it);
    }
    int fd = -1;
    descriptor(handle, 0, fd);
    result = OS_OK;
    if (commit)
        if (const int err = sync_fd(fd); err != 0) result = os_error_from_errno(err, j->target);
    if (!commit || result != OS_OK) {
        if (const int err = put_back(*j, fd); err != 0) {
            // The record and the copy stay, for the user and for every later
            // process to name.
            notice(os_shown_name_utf8(j->target) + " could not be given its old contents back (" + reason_of(err) +
                   "); they are kept in " + os_shown_name_utf8(j->kept->file(j->copy)));
            if (result == OS_OK) result = os_error_from_errno(err, j->target);
            os_file_close(handle);
            return true;
        }
    }
    drop(*j);
    if (const int err = os_file_close(handle); result == OS_OK) result = err;
    return true;
}

bool settle_kept(const FolderRef& f, const std::string& name, pid_t pid) {
    const std::string path = f->file(name);
    std::string text, target, copy;
    FileId id;
    switch (read_own_file(*f, name, RecordLimit, text, id)) {
        case Found::Missing: return true;
        case Found::Left: return false;
        case Found::TooLarge:
        case Found::Failed:
            notice(os_shown_name_utf8(path) + " is a record of a file written in place that cannot be read; it and the "
                                              "files of its save are left as they are");
            return false;
        case Found::Read: break;
    }
    if (!save_kept_parse(text, target, copy) || !save_file_of(copy, pid, TailFile)) {
        notice(os_shown_name_utf8(path) + " is a damaged record of a file written in place; it and the files of its "
                                          "save are left as they are");
        return false;
    }
    struct stat st {};
    const Look look = look_at(*f, copy, Names::Any, {}, st);
    if (look == Look::Missing || (look == Look::Own && same_bytes(target, *f, copy))) {
        remove_own(*f, name, id, Names::One);
        if (look == Look::Own) remove_own(*f, copy, FileId::of(st));
        return true;
    }
    if (look == Look::Own)
        notice(os_shown_name_utf8(target) + " was written in place by a save that stopped before it ended; its old "
                                            "contents are kept in " + os_shown_name_utf8(f->file(copy)));
    else
        notice(os_shown_name_utf8(path) + " names the old contents of " + os_shown_name_utf8(target) +
               ", which cannot be read as a file of this user's; it is left as it is");
    return false;
}

void tidy_kept() {
    // Only a folder there and of the user's alone is read; a save in place
    // says why any other is not.
    const std::string path = to_os(os_config().kept_folder);
    Walked w;
    struct stat st {};
    if (path.empty() || path[0] != '/' || walk_folder(path, w) != OS_OK || look_held(w.at->fd.get(), st) != 0 ||
        !users_own(st, KeptFolder))
        return;
    tidy_folder(w.at);
}

}  // namespace osf

void os_file_save_recover_kept() { osf::tidy_kept(); }
