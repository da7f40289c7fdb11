// Replacements of several files, recorded.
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
// gone and carries them out before anything else is done there
// (os_save_trust.cpp); a batch run does so under the lock of its settings
// file's directory.
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <span>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "platform/system/os_save_p.h"

namespace osf {

namespace {
// How a record names a file: by its name alone in the record's folder.
std::string recorded_name(const Record& r, const Folder& f, const std::string& name) {
    return f.same(*r.at) ? name : f.file(name);
}

std::string record_text(const Record& r) {
    SaveRecordText t;
    for (const NoteAt& n : r.notes) t.notes.push_back(n.at->file(n.name));
    for (const Member& m : r.members)
        t.files.push_back({recorded_name(r, *m.temp_at, m.temp), recorded_name(r, *m.at, m.target),
                           m.kept.empty() ? std::string() : recorded_name(r, *m.at, m.kept), m.existed, m.temp_id,
                           m.old_id, m.old_mode});
    return save_record_text(t);
}

// The record's new state: its new name.
int set_state(Record& r, std::string_view state) {
    if (r.state == state) return OS_OK;
    const std::string from = r.name();
    if (rename_in(*r.at, from, *r.at, r.stem + std::string(state)) != 0) return last_error(r.at->file(from));
    r.state = state;
    return OS_OK;
}

// What the record r knows the new file and the kept file of m to be: the
// process that made the record, the files it made and kept; a later
// process, those the record names (only where others may write them).
FileId new_file(const Record& r, const Member& m) { return r.later || !m.made.known ? m.temp_id : m.made; }
FileId kept_file(const Record& r, const Member& m) { return r.later ? m.old_id : m.kept_made; }

// Whether the file name in folder f is there to be moved or removed by the
// record r (Own): in the process that made the record, the file that (the
// one it made or kept); for a later process only a regular file of its
// user that no other may write, or else the file that the record names
// (anything else is Left, and said). What was found in st; Failed where the
// look failed (errno why).
Look look(const Record& r, const Folder& f, const std::string& name, const FileId& that, struct stat& st) {
    if (r.later) return look_at(f, name, Names::Any, that, st);
    return look_for(f, name, that, Names::Any, st);
}
Look look(const Record& r, const Folder& f, const std::string& name, const FileId& that = {}) {
    struct stat st {};
    return look(r, f, name, that, st);
}

// Why a record cannot be carried out: the file it would move is not the
// user's own.
int not_carried_out(const Folder& f, const std::string& name) {
    return os_error_noted_utf8(OS_ERROR_ACCESS_DENIED,
                               os_shown_name_utf8(f.file(name)) + " is not a file of this user's alone; it is left as it is");
}
}  // namespace

// Written and closed under a name of its own, then renamed, so that it
// shows only whole; only the user may read or write it.
int write_new_file(const Folder& f, const std::string& name, const std::string& text, FileId& made, bool sync) {
    made = {};
    const std::string part = save_file_name("replacement");
    const int fd = open_at(f.fd.get(), part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600);
    if (fd < 0) return last_error(f.file(part));
    if (struct stat st {}; ::fstat(fd, &st) == 0) made = FileId::of(st);
    // The user's alone whatever the umask, which only takes bits away from
    // those asked for (as a folder's default ACL does): a later process
    // trusts no record or note that others may write. No change of bits
    // after, which a file system that keeps none (FAT) refuses.
    int err = write_all(fd, text.data(), text.size());
    if (err == 0 && sync) err = sync_fd(fd);
    if (::close(fd) != 0 && err == 0) err = errno;
    int rc = err != 0 ? os_error_from_errno(err, f.file(part)) : OS_OK;
    if (rc == OS_OK && rename_in(f, part, f, name) != 0) rc = last_error(f.file(name));
    if (rc != OS_OK) remove_own(f, part, made, Names::One);
    return rc;
}

void drop_record(Record& r) {
    remove_own(*r.at, r.name(), r.id, Names::One);
    for (const NoteAt& n : r.notes) remove_own(*n.at, n.name, n.id, Names::One);
}

namespace {
// The kept old file of m (st) back in its target's place. A copy of an old
// file that others may write was kept as the user's alone: it takes the
// old file's bits as it goes back, and is the user's alone again where it
// cannot go. The old contents go back even where the copy cannot take
// those bits: then only the user may write it, and the save has failed
// anyway.
int put_kept_back(const Member& m, const struct stat& st) {
    const bool copy = m.old_id.known && !m.old_id.is(st);
    if (copy) (void)give_mode(*m.at, m.kept, FileId::of(st), m.old_mode);
    if (rename_in(*m.at, m.kept, *m.at, m.target) == 0) return OS_OK;
    const int err = last_error(m.at->file(m.target));
    if (copy) (void)give_mode(*m.at, m.kept, FileId::of(st), m.old_mode & ~077);
    return err;
}
}  // namespace

// Every target as it was: the kept old contents back in their places, a
// target that was not there removed again when its new file took its
// place, the new files removed. Each step can be done again: a process
// killed while it puts back leaves what the next one finishes.
int put_back(Record& r) {
    r.settled = false;
    if (const int err = set_state(r, TailBack); err != OS_OK) return err;
    int first = OS_OK;
    // A file that cannot be looked at may be there or not: its target is
    // left as it is, and the record for a later try.
    const auto unseen_in = [&first](const Folder& f, const std::string& name) {
        const int err = last_error(f.file(name));
        if (first == OS_OK) first = err;
    };
    for (const Member& m : r.members) {
        // A new file no longer there was renamed into its target's place
        // (and one not the user's own may have been).
        struct stat temp_st {};
        const Look temp = look(r, *m.temp_at, m.temp, new_file(r, m), temp_st);
        if (temp == Look::Failed) {
            unseen_in(*m.temp_at, m.temp);
            continue;
        }
        bool renamed = temp != Look::Own;
        // Another file at the new file's name tells the process that made
        // the record nothing of where its new file went: the target does.
        if (temp == Look::Left && !r.later && new_file(r, m).known) {
            struct stat target {};
            const int err = look_in(m.at->fd.get(), m.target, target);
            if (err != 0 && err != ENOENT) {
                unseen_in(*m.at, m.target);
                continue;
            }
            renamed = err == 0 && new_file(r, m).is(target);
        }
        struct stat st {};
        const Look kept = m.kept.empty() ? Look::Missing : look(r, *m.at, m.kept, kept_file(r, m), st);
        if (kept == Look::Failed) {
            unseen_in(*m.at, m.kept);
            continue;
        }
        if (kept == Look::Left && renamed) {
            // The old file cannot be put back from a file that may not be it.
            if (first == OS_OK) first = not_carried_out(*m.at, m.kept);
            continue;
        }
        if (kept == Look::Own) {
            // A target not replaced keeps its file: the kept name (a second
            // link, or a copy that may not be whole) only goes.
            if (!renamed) {
                remove_own(*m.at, m.kept, FileId::of(st));
            } else if (const int err = put_kept_back(m, st); err != OS_OK) {
                if (first == OS_OK) first = err;
                continue;
            }
        } else if (m.kept.empty() && !m.existed && renamed) {
            struct stat target_st {};
            const Look target = look(r, *m.at, m.target, new_file(r, m), target_st);
            if (target == Look::Failed) {
                unseen_in(*m.at, m.target);
                continue;
            }
            if (target == Look::Own) remove_own(*m.at, m.target, FileId::of(target_st));
        }
        if (temp == Look::Own) remove_own(*m.temp_at, m.temp, FileId::of(temp_st));
    }
    r.settled = first == OS_OK;
    return first;
}

// Every new file in its target's place, in order, then the kept old
// contents removed; when a rename fails, everything is put back.
int complete(Record& r, std::size_t& failed) {
    failed = 0;
    if (const int err = set_state(r, TailAhead); err != OS_OK) {
        put_back(r);
        return err;
    }
    for (std::size_t i = 0; i < r.members.size(); ++i) {
        const Member& m = r.members[i];
        const Look temp = look(r, *m.temp_at, m.temp, new_file(r, m));
        if (temp == Look::Missing) continue;   // renamed before
        // A new file that may not be the one written, or that cannot be
        // looked at, is never put in a target's place: every target goes
        // back as it was instead.
        if (temp != Look::Own || rename_in(*m.temp_at, m.temp, *m.at, m.target) != 0) {
            const int err = temp != Look::Left ? last_error(m.temp_at->file(m.temp))
                            : r.later         ? not_carried_out(*m.temp_at, m.temp)
                                              : not_the_file_made(m.temp_at->file(m.temp));
            failed = i;
            put_back(r);
            return err;
        }
    }
    for (const Member& m : r.members) {
        struct stat st {};
        if (!m.kept.empty() && look(r, *m.at, m.kept, kept_file(r, m), st) == Look::Own)
            remove_own(*m.at, m.kept, FileId::of(st));
    }
    return OS_OK;
}

namespace {

// A copy of the file from in folder f as to, a new file with from's
// permission bits (or the user's alone, where alone) and times: the old
// contents kept where the file system has no second link for them.
int copy_in(const Folder& f, const std::string& from, const std::string& to, bool alone, FileId& kept) {
    const int in = open_at(f.fd.get(), from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0) return last_error(f.file(from));
    const Fd source(in);
    struct stat st {};
    if (::fstat(in, &st) != 0) return last_error(f.file(from));
    if (!S_ISREG(st.st_mode)) return os_error_noted(OS_ERROR_ACCESS_DENIED, "not a regular file");
    const int out = open_at(f.fd.get(), to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (out < 0) return last_error(f.file(to));
    Fd copy(out);
    FileId made;
    if (struct stat o {}; ::fstat(out, &o) == 0) made = FileId::of(o);
    int err = copy_all(in, out);
    if (err == 0) {
        if (!alone) (void)::fchmod(out, st.st_mode & 07777);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        (void)::futimens(out, times);
    }
    if (::close(copy.release()) != 0 && err == 0) err = errno;
    if (err == 0) {
        kept = made;
        return OS_OK;
    }
    remove_own(f, to, made);
    return os_error_from_errno(err, f.file(to));
}

// Keeps the old contents of the target of m under its kept name: a second
// link to the file, or where the file system has none for it, a copy. A
// copy of an old file that others may write is the user's alone while it
// is kept, as any file of a save (its record gives the bits it takes back).
// The kept file is then m.kept_made: the old file looked at before (a
// link), or the copy made.
int keep_old(Member& m) {
    const int dir = m.at->fd.get();
    if (os_save_link_hook(dir, m.target.c_str(), dir, m.kept.c_str(), 0) == 0) return OS_OK;
    const int err = errno;
    if (err != EPERM && err != EOPNOTSUPP && err != EXDEV && err != EMLINK) return os_error_from_errno(err, m.at->file(m.kept));
    return copy_in(*m.at, m.target, m.kept, m.old_id.known, m.kept_made);
}

// The refusal of a save whose folder is no longer the one its walk found.
int folder_changed(const std::string& folder, std::string_view name) {
    return os_error_noted_utf8(OS_ERROR_ACCESS_DENIED, os_shown_name_utf8(folder) + " is no longer the folder the save of " +
                                                           os_shown_name_utf8(to_os(name)) +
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
            if (m.temp_at) remove_own(*m.temp_at, m.temp, m.made);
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
        r.members[i].made = b.id;
        r.members[i].mode = b.mode;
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
        const std::string target = m.at->file(m.target);
        struct stat st {};
        // A target that cannot be looked at is not taken for one not there,
        // which a failed replacement would remove again.
        const int seen = look_in(m.at->fd.get(), m.target, st);
        if (seen != 0 && seen != ENOENT) {
            failed = index[i];
            return abandon(os_error_from_errno(seen, target));
        }
        m.existed = seen == 0;
        if (!m.existed) continue;
        int err = S_ISDIR(st.st_mode) ? os_error_from_errno(EISDIR, target) : may_replace(*m.at, target, st);
        if (err == OS_OK && S_ISREG(st.st_mode) && i + 1 < r.members.size()) {
            m.kept = save_file_name(m.target);
            m.kept_made = FileId::of(st);
            // An old file others may write is named by the record: its kept
            // name is taken back only for that very file.
            if (st.st_mode & OthersWrite) {
                m.old_id = FileId::of(st);
                m.old_mode = st.st_mode & 07777;
            }
        }
        if (err != OS_OK) {
            failed = index[i];
            return abandon(err);
        }
    }
    if (r.members.empty()) return OS_OK;
    // A new file that others may write once it has its bits is named by the
    // record: a later process takes that very file for it, and no other.
    for (std::size_t i = 0; i < r.members.size(); ++i) {
        Member& m = r.members[i];
        if (m.made.known) {
            if (m.mode & OthersWrite) m.temp_id = m.made;
            continue;
        }
        // A file made some other way, with the bits it has.
        struct stat st {};
        if (const int seen = look_in(m.temp_at->fd.get(), m.temp, st); seen != 0) {
            failed = index[i];
            return abandon(os_error_from_errno(seen, m.temp_at->file(m.temp)));
        }
        if (st.st_mode & OthersWrite) m.temp_id = FileId::of(st);
    }
    // One file is renamed alone, without a record, unless others may write
    // it: then a process killed between its bits and its rename would leave
    // a file that no later process may take for this user's own without a
    // record that names it.
    if (r.members.size() == 1 && !r.members[0].temp_id.known) {
        const Member& m = r.members[0];
        int err = m.made.known ? give_mode(*m.temp_at, m.temp, m.made, m.mode) : OS_OK;
        if (err == OS_OK && rename_in(*m.temp_at, m.temp, *m.at, m.target) == 0) return OS_OK;
        if (err == OS_OK) err = last_error(m.temp_at->file(m.temp));
        failed = index[0];
        return abandon(err);
    }
    // The record beside the last target, a note in every other directory.
    r.at = r.members.back().at;
    r.stem = save_file_name(r.members.back().target, "");
    std::vector<FolderRef> others;
    for (const Member& m : r.members)
        if (!m.at->same(*r.at) && std::none_of(others.begin(), others.end(), [&](const FolderRef& o) { return o->same(*m.at); }))
            others.push_back(m.at);
    const auto give_up = [&](int err) {
        for (const NoteAt& n : r.notes) remove_own(*n.at, n.name, n.id, Names::One);
        return abandon(err);
    };
    for (const FolderRef& d : others) {
        const std::string note = save_file_name("replacement", TailNote);
        FileId id;
        if (const int err = write_new_file(*d, note, r.at->file(r.stem), id); err != OS_OK) return give_up(err);
        r.notes.push_back({d, note, id});
    }
    if (const int err = write_new_file(*r.at, r.name(), record_text(r), r.id); err != OS_OK) return give_up(err);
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
    // The new files take their bits now that the record names them, just
    // before the renames; a file that cannot take them puts every target
    // back as it was.
    for (std::size_t i = 0; i < r.members.size(); ++i) {
        const Member& m = r.members[i];
        if (!m.made.known) continue;
        if (const int err = give_mode(*m.temp_at, m.temp, m.made, m.mode); err != OS_OK) {
            failed = index[i];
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
}  // namespace osf

int os_file_save_rename_all(std::span<const OsSaveTarget> saves, std::size_t& failed) {
    osf::Record r;
    const int err = osf::replace_together(saves, failed, r);
    // The saves have no file left, unless a record stays for the next process.
    for (const OsSaveTarget& s : saves)
        if (!s.temp.empty()) osf::end_save(std::string(s.temp), r.settled);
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
