#pragma once
// Internals of the safe save shared by its parts: the folders a save walks
// and holds (os_save_folder.cpp), the names and texts of its files
// (os_save_format.cpp), what a later process trusts (os_save_trust.cpp),
// the replacement of several files recorded (os_save_record.cpp), the
// notes made at home (os_save_home.cpp) and the save itself (os_save.cpp).
#include <climits>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "platform/system/os_file_p.h"
#include "platform/system/os_owner.h"

namespace osf {

// ---- limits ----

// New names a save tries for its file before it gives up (each taken by
// another file meanwhile).
constexpr int NameAttempts = 100;
// Characters of a target's name kept as a hint in the names of its save's
// files.
constexpr std::size_t NameHint = 96;

// ---- the folder a name lies in (os_save_folder.cpp) ----

// A number of this process's status (/proc/self/status) in the base given:
// false where the system does not tell it.
bool process_status(const char* field, int base, unsigned long long& value);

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

// The permission bits the system gives a file made with 0666 in the folder
// f: those its default ACL allows where it has one (which no umask
// narrows), else 0666 less the process's umask.
mode_t new_file_bits(const Folder& f);

// Where a walk ended: the folder, held open, and the name in it (empty
// when the name is a folder itself).
struct Walked {
    FolderRef at;
    std::string base;
    bool refused_link = false;   // stopped by a link another user may not lay
    std::string target() const { return at->path + base; }
};

// The file a save to name (the system's spelling) replaces, each symbolic
// link followed where it leads as the system would, a link of another user
// in a shared folder refused; with folder, the whole name walked as a
// folder.
int walk(const std::string& name, bool folder, Walked& w);
inline int walk_folder(const std::string& path, Walked& w) { return walk(path, true, w); }

// Looks at the name in the folder dir without following a link (st): 0
// when something is there, ENOENT when nothing is, else the system's reason
// the look failed, which fails what asked (a file the save cannot see is
// not taken for one not there). Every look of the save at a name goes
// through os_save_look_hook here.
int look_in(int dir, const std::string& name, struct stat& st);
// Looks at what the descriptor fd holds (a folder held, a file opened),
// through the same seam: 0, or the system's reason the look failed.
int look_held(int fd, struct stat& st);

int rename_in(const Folder& from, const std::string& a, const Folder& to, const std::string& b);

// OS_OK when this process may take the name target in the folder dir away
// from the file st that holds it now, as replacing it does.
int may_replace(const Folder& dir, const std::string& target, const struct stat& st);

// The one write loop and the one read loop of the save: all size bytes
// written (0, or the system's error), and up to size bytes read, fewer only
// at the end of the file (got; 0, or the system's error). The writes go
// through os_save_write_hook.
int write_all(int fd, const char* data, std::size_t size);
int read_all(int fd, char* data, std::size_t size, std::size_t& got);
// What is left to read of from written to to, in pieces: 0, or the
// system's error.
int copy_all(int from, int to);
// The one sync of the save, through os_save_sync_hook: 0, or the system's
// error.
int sync_fd(int fd);

// The saves begun (by their new file's path): the folder each one's walk
// found, held until the save ends, and the new file's name there; for a
// save begun in this process, the new file as made and the permission bits
// it takes just before it takes its target's place (until then it is the
// user's alone: a later process tidies a leftover of its own only).
struct Begun {
    FolderRef at;
    std::string name;
    FileId id;
    mode_t mode = 0;   // with id
};
void begin_held(const std::string& temp, const Begun& b);
// Where the new file temp lies: the folder its save began in, or for a file
// made some other way, its folder as a save walks it.
int temp_place(const std::string& temp, Begun& b);
bool begun_here(const std::string& temp);
// The save whose new file is temp is over; with settled, none of its files
// is left anywhere.
void end_save(const std::string& temp, bool settled = true);

// The open that makes a file of a save in folder f (openat, through
// os_save_create_hook): a new file, or the copy of a file's old contents.
int create_in(const Folder& f, const char* name, int flags, mode_t mode);

// ---- the names of a save's files (os_save_format.cpp) ----

// What marks the files of this program's saves on this host:
// ".zeltramo.<host>.<table>.", the table naming the process table the
// process numbers belong to. The table is false where the system does not
// tell; the marks of gone processes are then never looked for.
struct SaveMark {
    std::string mark;
    bool table = false;
};
const SaveMark& save_mark();

// The kinds of file a save makes beside its target, by the end of their
// names: the new contents (and the old ones kept while files are replaced
// together), the record of a replacement of several files in its two
// states, and the note in each other directory of such a replacement that
// names that record.
constexpr std::string_view TailFile = ".tmp", TailBack = ".back", TailAhead = ".ahead", TailNote = ".ref";
// The record of a file written in place, in the folder its old contents are
// kept in beside their copy (a file of the save, TailFile).
constexpr std::string_view TailKept = ".kept";

// A name for a file of a save of the file base: hidden, marked as this
// program's on this host, with this process and a number of its own.
std::string save_file_name(std::string_view base, std::string_view tail = TailFile);
// The process of a file of this program's saves on this host named entry,
// and which kind it is; false for every other name.
bool save_file_owner(std::string_view entry, pid_t& pid, std::string_view& tail);
// Whether name is a file of kind tail of the saves of process pid.
bool save_file_of(std::string_view name, pid_t pid, std::string_view tail);
bool process_gone(pid_t pid);

// A path as a record or note writes it split into its folder (ending in
// "/") and name; a name alone lies in the folder home. False for a path
// that names no file of a folder.
bool split_path(const std::string& path, const std::string& home, std::string& folder, std::string& name);

constexpr std::string_view RecordHead = "zeltramo replacement\n";
// The head of the record of a file written in place (save_kept_text).
constexpr std::string_view KeptHead = "zeltramo in place\n";
// Bytes read of a record and of a note at most: a record of a save's few
// files and a path are far below.
constexpr off_t RecordLimit = 1 << 20, NoteLimit = PATH_MAX;

// ---- what a later process trusts (os_save_trust.cpp) ----

// The open of a record or a note that a later process reads (the default
// of os_save_read_hook).
int open_to_read(int dir, const char* name, int flags);

// Which files named like a save's own a later process acts on: a new or
// kept file (Any names), or a record or note (One name).
enum class Names { Any, One };
// What a later process takes for the user's own file so named: one that
// neither its group nor others may write (os_save_trust.cpp says why), and
// with One name no second name.
inline OwnRule own_rule(Names names) { return {OthersWrite, names == Names::One}; }

// How a file named like a save's own was read.
enum class Found { Read, Missing, Left, TooLarge, Failed };
// Reads the file name in folder f, a record or a note, when it is a file of
// this user's with one name, at most limit bytes; anything else is said
// once and left. id: the file read.
Found read_own_file(const Folder& f, const std::string& name, off_t limit, std::string& text, FileId& id);

// Says text once a process, through os_save_notice.
void notice(const std::string& text);
// Says that the file at path (st), named like a file of the kind names, is
// left as it is.
void notice_left(const std::string& path, const struct stat& st, Names names);

// What a look at a name found: nothing there, a file of this user's to act
// on, or something else, which is left as it is (and said once); or the
// look failed (errno its reason), which is not taken for nothing there.
enum class Look { Missing, Own, Left, Failed };
// Looks at the name in folder f without following a link: whether it is
// this user's own regular file (with one name where names is One) that no
// other may write, or else the very file that (a file of a record that
// names it as its own); anything else is said once and left. What was
// found in st.
Look look_at(const Folder& f, const std::string& name, Names names, const FileId& that = {});
Look look_at(const Folder& f, const std::string& name, Names names, const FileId& that, struct stat& st);
// What a look that failed with err found: Missing for ENOENT, else Failed;
// errno is err.
Look unseen(int err);
// Looks at the name in folder f without following a link for a file of
// the save's own: the very file made where it is known (as the save made or
// kept it, or as the look that judged it found it), else a file this user
// would take for its own so named (names). Anything else is said once and
// left. What was found in st.
Look look_for(const Folder& f, const std::string& name, const FileId& made, Names names, struct stat& st);
// The one way the save, its failures and a later process remove a name: only
// while it holds the file look_for takes for the save's own, looked at just
// before; anything else there (another user's file, a link, a file another
// put in its place) stays, and is said once. Own when it was removed.
Look remove_own(const Folder& f, const std::string& name, const FileId& made, Names names = Names::Any);
// The refusal of a save whose new file's name no longer holds the file it
// made (path).
int not_the_file_made(const std::string& path);

// Puts the folder f in order, once a process.
int tidy_folder(const FolderRef& f);
// Puts every folder a gone process noted at the home f in order.
int follow_homes_notes(const FolderRef& home);
// Forgets the folders put in order and what was said.
void forget_tidied();

// ---- the notes made at home (os_save_home.cpp) ----

// The save whose new file is temp makes files in folder f from now on.
int hold_directory(const Folder& f, const std::string& temp);
// The save whose new file is temp has no file left anywhere.
void release_directory(const std::string& temp);

// ---- replacements of several files, recorded (os_save_record.cpp) ----

// Writes a new file name whole in the folder f (a record or a note); made
// is the file written. With sync, it is on the disk before it is named.
int write_new_file(const Folder& f, const std::string& name, const std::string& text, FileId& made,
                   bool sync = false);

struct Member {
    FolderRef temp_at, at;            // the new file's folder; the target's (and the kept file's)
    std::string temp, target, kept;   // names there; kept empty: the old contents are not kept
    bool existed = false;
    // Where others may write them: the new file, and the old file kept with
    // its permission bits, as the record names them.
    FileId temp_id, old_id;
    mode_t old_mode = 0;
    // The bits the new file takes before its rename, and the file kept
    // (this process only: a later process knows them by the record).
    FileId made;
    mode_t mode = 0;
    FileId kept_made;
};

// Gives the file name in folder f, when it is the file id (one a save made
// or kept), the permission bits of mode and its set-ID bits as writing left
// them: a new file or a kept copy, the user's alone until then, just before
// it takes its target's place. A file system that keeps no modes (FAT)
// ignores the change or has no such call, which fails nothing: the file
// then has the bits it always has there. A look at the file, its open or
// the change that fails otherwise gives the system's reason: the file would
// take its target's place with the user's bits alone.
int give_mode(const Folder& f, const std::string& name, const FileId& id, mode_t mode);

struct NoteAt {
    FolderRef at;
    std::string name;
    FileId id;   // the note as written or read
};

struct Record {
    FolderRef at;                     // its folder
    std::string stem;                 // its name without its state
    FileId id;                        // the record as written or read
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

// Every target as it was, or every new file in its target's place (failed:
// the index of the file whose rename failed); then the record dropped.
int put_back(Record& r);
int complete(Record& r, std::size_t& failed);
void drop_record(Record& r);

// ---- files written in place, their old contents kept (os_save_kept.cpp) ----

// The save of the file w names (a regular file) written in place: its old
// contents kept first, then the file emptied and open on handle. With
// probe, only whether it could be: the folder for the old contents there
// (made where missing), the file readable.
int begin_in_place(const Walked& w, bool probe, std::int32_t& handle);
// Ends the save written in place on handle, if it is one (false: it is
// not, and nothing is done): with commit, its file synced and its copy let
// go, else (or where the sync fails) its old contents put back; the handle
// closed. result: OS_OK, or why the commit failed.
bool end_in_place(std::int32_t handle, bool commit, int& result);
// The record of a file written in place, name in the folder f, of the gone
// process pid, said or let go: true when it is gone with its copy (the copy
// was gone, or the file holds its bytes), false when the two stay (said).
bool settle_kept(const FolderRef& f, const std::string& name, pid_t pid);
// Puts the folder of old contents kept in order, once a process and folder.
void tidy_kept();

}  // namespace osf
