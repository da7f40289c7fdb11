// What a later process trusts of the files a save left: putting a folder in
// order (the records and notes of gone processes carried out, their
// leftovers removed) acts only on the running user's own files, and says
// once what it leaves alone.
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
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "platform/system/os_save_p.h"

OsSaveNotice os_save_notice = nullptr;
int (*os_save_read_hook)(int dir, const char* name, int flags) = osf::open_to_read;

namespace osf {

int open_to_read(int dir, const char* name, int flags) { return ::openat(dir, name, flags); }

// ---- what is said ----

namespace {
// What a save says of files it leaves alone, or of a wait: each text once a
// process.
std::mutex g_notice_mutex;
std::set<std::string> g_noticed;

}  // namespace

void notice(const std::string& text) {
    {
        std::lock_guard lock(g_notice_mutex);
        if (!g_noticed.insert(text).second) return;
    }
    if (os_save_notice) return os_save_notice(text);
    std::fprintf(stderr, "%s\n", text.c_str());
}

void notice_left(const std::string& path, const struct stat& st, Names names) {
    notice(os_shown_name_utf8(path) + " is " + described(st, own_rule(names)) + " named like a file of this program's saves; it is left as it is");
}

// ---- the look at a name ----

namespace {
// A regular file of this process's user that neither its group nor others
// may write: the only kind of file named like a save's own that a later
// process reads, moves or removes. A file others may write is not the
// user's alone: another user may link it (protected_hardlinks allows a link
// to a file one may write), write a record's text into it and put that
// link in a folder of the user's under a record's name. A record or a note
// (One name) also has no other name: a second link another user made to
// some file of this user's is not taken for one.
//
// The one file others may write that is taken is the very file (that) a
// record of the user's own names as its new or old file: a record, which
// only the user may write, names by its identity each such file its save
// made or kept. Another user who links that file under its name had to be
// able to write it, and so could change it anyway; any other file of the
// user's put there is not it.
bool own_file(const struct stat& st, Names names, const FileId& that) {
    OwnRule rule = own_rule(names);
    if (that.is(st)) rule.barred = 0;
    return users_own(st, rule);
}

// The file at path (st) judged: this user's own, or said and left.
Look judged(const std::string& path, const struct stat& st, Names names, const FileId& that = {}) {
    if (own_file(st, names, that)) return Look::Own;
    notice_left(path, st, names);
    return Look::Left;
}

}  // namespace

Look look_at(const Folder& f, const std::string& name, Names names, const FileId& that) {
    struct stat st {};
    return look_at(f, name, names, that, st);
}

Look look_at(const Folder& f, const std::string& name, Names names, const FileId& that, struct stat& st) {
    if (const int err = look_in(f.fd.get(), name, st); err != 0) return unseen(err);
    return judged(f.file(name), st, names, that);
}

Look unseen(int err) {
    errno = err;
    return err == ENOENT ? Look::Missing : Look::Failed;
}

Look look_for(const Folder& f, const std::string& name, const FileId& made, Names names, struct stat& st) {
    if (!made.known) return look_at(f, name, names, made, st);
    if (const int err = look_in(f.fd.get(), name, st); err != 0) return unseen(err);
    // Of a kind the save makes: a link or a FIFO put there may have the
    // number of the file it made, freed.
    if (made.is(st) && S_ISREG(st.st_mode)) return Look::Own;
    notice(os_shown_name_utf8(f.file(name)) + " is " + described(st, own_rule(names)) +
           " put in the place of a file of this program's save; it is left as it is");
    return Look::Left;
}

// The look just before the unlink narrows the time another has to put a
// file in its place to the two calls: the system has no removal of a name
// only while it holds a given file.
Look remove_own(const Folder& f, const std::string& name, const FileId& made, Names names) {
    struct stat st {};
    const Look look = look_for(f, name, made, names, st);
    if (look != Look::Own) return look;
    if (::unlinkat(f.fd.get(), name.c_str(), 0) != 0) return unseen(errno);
    return Look::Own;
}

// Anything else than a file of this user's with one name is not opened (a
// FIFO would hold the process in its open, a device could act on it) and is
// said once. The file is opened without following a link and without
// waiting, and must be the one looked at.
Found read_own_file(const Folder& f, const std::string& name, off_t limit, std::string& text, FileId& id) {
    text.clear();
    id = {};
    const std::string path = f.file(name);
    struct stat st {};
    switch (look_at(f, name, Names::One, {}, st)) {
        case Look::Missing: return Found::Missing;
        case Look::Left: return Found::Left;
        case Look::Failed: return Found::Failed;
        case Look::Own: break;
    }
    int fd;
    do fd = os_save_read_hook(f.fd.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) return Found::Missing;
        // Something else holds the name since the look: a link (ELOOP), a
        // socket (ENXIO), a file another process holds a lease on
        // (EWOULDBLOCK). It is left as it is, as when the look found it.
        if (err != ELOOP && err != ENXIO && err != EWOULDBLOCK) return Found::Failed;
        if (const int look = look_in(f.fd.get(), name, st); look != 0)
            return unseen(look) == Look::Missing ? Found::Missing : Found::Failed;
        notice_left(path, st, Names::One);
        return Found::Left;
    }
    const Fd held(fd);
    struct stat now {};
    if (::fstat(fd, &now) != 0) return Found::Failed;
    if (now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
        notice_left(path, now, Names::One);
        return Found::Left;
    }
    if (judged(path, now, Names::One) != Look::Own) return Found::Left;
    if (now.st_size > limit) return Found::TooLarge;
    text.resize(static_cast<std::size_t>(now.st_size));
    std::size_t got = 0;
    if (read_all(fd, text.data(), text.size(), got) != 0 || got != text.size()) return Found::Failed;
    id = FileId::of(now);
    return Found::Read;
}

namespace {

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
                                         e != OS_OK ? os_error_reason_utf8(e) : std::string()}).first;
        }
        err = it->second.err;
        if (err != OS_OK) os_error_noted_utf8(err, it->second.reason);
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

int damaged(const std::string& path, const std::string& why = {}) {
    return os_error_noted_utf8(OS_ERROR_GEN_FAILURE, "a damaged record " + os_shown_name_utf8(path) + (why.empty() ? "" : ": " + why));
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
            return damaged(path, "it names " + os_shown_name_utf8(n) + " as a note of its own");
        int err = OS_OK;
        const FolderRef at = walks.folder(folder, err);
        if (!at) continue;   // not there to remove, and no target's folder
        std::string named, nfolder, nstem;
        FileId id;
        if (read_own_file(*at, name, NoteLimit, named, id) != Found::Read) continue;
        int nerr = OS_OK;
        FolderRef record_at;
        if (!save_note_parse(named, nfolder, nstem) || nstem != r.stem ||
            !(record_at = walks.folder(nfolder, nerr)) || !record_at->same(*r.at))
            continue;   // a note of that process, but of another record
        r.notes.push_back({at, name, id});
        bounds.push_back(at);
    }
    for (const SaveRecordText::File& f : t.files) {
        Member m;
        m.existed = f.existed;
        m.temp_id = f.temp_id;
        if (!f.kept.empty()) {
            m.old_id = f.old_id;
            m.old_mode = f.old_mode;
        }
        std::string temp_folder, folder, kept_folder;
        if (!split_path(f.temp, r.at->path, temp_folder, m.temp) || !split_path(f.target, r.at->path, folder, m.target) ||
            (!f.kept.empty() && !split_path(f.kept, r.at->path, kept_folder, m.kept)))
            return damaged(path);
        // Only files of that process's saves are renamed or removed by
        // name, each beside its target.
        if (!save_file_of(m.temp, pid, TailFile) || (!m.kept.empty() && !save_file_of(m.kept, pid, TailFile)))
            return damaged(path, "it names " + os_shown_name_utf8(f.temp) + " as a file of its own");
        if (temp_folder != folder || (!m.kept.empty() && kept_folder != folder))
            return damaged(path, "its new file " + os_shown_name_utf8(f.temp) + " does not lie beside its target " + os_shown_name_utf8(f.target));
        int err = OS_OK;
        m.at = folder == r.at->path ? r.at : walks.folder(folder, err);
        // A folder no longer there holds nothing to put right.
        if (!m.at && Walks::missing(err)) continue;
        if (!m.at) return err;
        if (std::none_of(bounds.begin(), bounds.end(), [&](const FolderRef& b) { return b->same(*m.at); }))
            return damaged(path, "it names " + os_shown_name_utf8(f.target) + " in a folder without a note of its replacement");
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
    switch (read_own_file(*at, r.name(), RecordLimit, text, r.id)) {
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

// The files of gone processes' saves in folder f: records and notes that
// are this user's own regular files (every other file so named is said
// once and left) or that cannot be looked at (whose process's files stay
// with them, the reason coming back as they are carried out), and their
// new and kept files, which are judged once the records that may name them
// as their own are carried out.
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
        if (e.tail == TailFile) return false;
        const Look look = look_at(f, e.name, Names::Any);
        return look != Look::Own && look != Look::Failed;
    });
    return found;
}

// How many noted folders a home's order follows at most in a process: far
// more than the saves of one run make, and a bound on what a home full of
// notes can make a run do.
constexpr std::size_t FoldersNoted = 1000;

}  // namespace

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
        // A file written in place by that process: its copy stays while it
        // holds old contents the file may lack.
        if (e.tail == TailKept) {
            if (!settle_kept(f, e.name, e.pid)) unfinished.insert(e.pid);
            continue;
        }
        if (e.tail != TailNote) continue;
        // A note names the record in another directory, in either state,
        // or (ending in "/") another directory the process saved into.
        std::string text, folder, stem;
        FileId id;
        const Found read = read_own_file(*f, e.name, NoteLimit, text, id);
        if (read == Found::Left || read == Found::Missing) continue;
        if (read == Found::Failed) {
            // Not read, it may name a record yet: it stays, and so do the
            // files of its process.
            unfinished.insert(e.pid);
            if (result == OS_OK) result = last_error(f->file(e.name));
            continue;
        }
        bool done = true;
        if (read == Found::Read && save_note_parse(text, folder, stem)) {
            if (stem.empty()) continue;   // a folder, followed from its home
            int err = OS_OK;
            const FolderRef at = walks.folder(folder, err);
            if (!at && walks.refused_link()) {
                // The record's folder is now reached through another user's
                // link: the note stays for a run that finds it again.
                notice(os_shown_name_utf8(f->file(e.name)) + " names a record in " + os_shown_name_utf8(folder) + ": " + os_error_reason_utf8(err));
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
        if (done) remove_own(*f, e.name, id, Names::One);
    }
    for (const Entry& e : found) {
        if (e.tail != TailFile) continue;
        if (!unfinished.count(e.pid)) {
            remove_own(*f, e.name, {});
            continue;
        }
        // A file of the user's stays for its record, which is to be carried
        // out yet; anything else is said.
        struct stat st {};
        if (look_in(f->fd.get(), e.name, st) == 0 && !users_own(st, OwnRule{}))
            notice_left(f->file(e.name), st, Names::Any);
    }
    std::lock_guard lock(g_tidied_mutex);
    g_tidied[key] = result;
    return result;
}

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
        FileId id;
        if (read_own_file(*home, e.name, NoteLimit, text, id) != Found::Read || !save_note_parse(text, folder, stem) ||
            !stem.empty())
            continue;
        if (++followed > FoldersNoted) {
            notice(os_shown_name_utf8(home->path) + " holds notes of more than " + std::to_string(FoldersNoted) +
                   " folders of interrupted saves; the others are left for a later run");
            break;
        }
        int err = OS_OK;
        const FolderRef at = walks.folder(folder, err);
        if (!at && walks.refused_link()) {
            notice(os_shown_name_utf8(home->file(e.name)) + " names the folder " + os_shown_name_utf8(folder) + ": " + os_error_reason_utf8(err));
            continue;
        }
        if (at) err = tidy_folder(at);
        if (err == OS_OK || !at) remove_own(*home, e.name, id, Names::One);
        else if (result == OS_OK) result = err;
    }
    return result;
}

void forget_tidied() {
    {
        std::lock_guard lock(g_tidied_mutex);
        g_tidied.clear();
        g_homes.clear();
    }
    std::lock_guard lock(g_notice_mutex);
    g_noticed.clear();
}

}  // namespace osf

int os_file_save_recover(std::string_view directory) {
    using namespace osf;
    if (!save_mark().table) return OS_OK;
    Walked w;
    // A folder not there has nothing to put in order; one reached through
    // a link of another user in a shared folder is not this user's to.
    if (const int err = walk_folder(to_os(directory), w); err != OS_OK) return w.refused_link ? err : OS_OK;
    const int result = tidy_folder(w.at);
    const int noted = follow_homes_notes(w.at);
    return result != OS_OK ? result : noted;
}
