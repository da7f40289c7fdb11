#pragma once
// Files and directories of the platform layer, over POSIX. Shaped like the
// Win32 file interface the library was designed for: names are library text
// (Windows-1252, converted to UTF-8 for the system), handles are 32-bit
// integers (-1 none), and every call returns an operating-system code
// (os_error.h; 0 success) instead of reporting.
//
// Sharing modes are kept between the opens of this process: an open is
// refused with OS_ERROR_SHARING_VIOLATION when it asks for an access that an
// earlier open of the same file does not share, or does not share an access
// that an earlier open holds. Other processes are not restricted.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <ctime>
#include <string>
#include <string_view>
#include <sys/types.h>

struct stat;

// Access and sharing bits of os_file_open.
enum : int { OS_ACCESS_READ = 1, OS_ACCESS_WRITE = 2 };
enum : int { OS_SHARE_NONE = 0, OS_SHARE_READ = 1, OS_SHARE_WRITE = 2 };

// What os_file_open does with an existing or missing file.
enum OsCreation : int {
    OS_CREATE_NEW = 1,         // create; OS_ERROR_FILE_EXISTS when it exists
    OS_CREATE_ALWAYS = 2,      // create, or empty an existing file
    OS_OPEN_EXISTING = 3,      // open; not found when missing
    OS_OPEN_ALWAYS = 4,        // open, or create when missing
    OS_TRUNCATE_EXISTING = 5,  // open and empty; not found when missing
};

// Seek origins.
enum : int { OS_SEEK_BEGIN = 0, OS_SEEK_CURRENT = 1, OS_SEEK_END = 2 };

// Attribute bits, numbered as the library stores them.
enum : std::uint32_t {
    OS_ATTR_READONLY = 0x01,   // nobody may write (no write permission bit)
    OS_ATTR_HIDDEN = 0x02,     // the name begins with "."
    OS_ATTR_DIRECTORY = 0x10,
    OS_ATTR_NORMAL = 0x80,     // none of the others
};

// What os_file_open may open besides a regular file.
enum class OsOpenKind {
    AnyFile,       // also a device or a FIFO (an output device written directly)
    RegularFile,   // a regular file only, as where the program expects a file
};
// Opens a file. The handle is -1 on failure. A directory cannot be opened
// (access denied). The open never waits: a FIFO without a reader, opened
// for writing, or a socket is refused at once (access denied, the system's
// reason), a FIFO opened for reading is opened without waiting for a writer.
// With RegularFile a FIFO, a socket or a device is refused (access denied,
// "not a regular file" its reason), a device without being opened at all.
// An emptied file is emptied only after the sharing check. A file marked
// read-only (OS_ATTR_READONLY) is opened for reading only: an open for
// writing is access denied whoever asks, root included.
int os_file_open(std::string_view name, int access, int share, OsCreation creation,
                 std::int32_t& handle, OsOpenKind kind = OsOpenKind::AnyFile);
// Closes a handle; OS_ERROR_INVALID_HANDLE for one that is not open.
int os_file_close(std::int32_t handle);
// Reads up to count bytes at the current position; done < count only at the
// end of the file. done is 0 on failure.
int os_file_read(std::int32_t handle, void* buffer, std::int32_t count, std::int32_t& done);
// Reads up to count bytes at offset, the position left where it is; done <
// count only at the end of the file.
int os_file_read_at(std::int32_t handle, std::int64_t offset, void* buffer, std::int32_t count,
                    std::int32_t& done);
// Opens a regular file for reading by a reader of its own (the program's
// text files), outside the sharing modes of os_file_open; size receives its
// size. A directory, a device or a FIFO is refused (access denied, "Is a
// directory" or "not a regular file" its reason): they can deliver without
// end. Opening does not block, as opening a FIFO without a writer would.
int os_file_open_regular(std::string_view name, std::int32_t& handle, std::int64_t& size);
// Writes count bytes at the current position; done is 0 on failure.
int os_file_write(std::int32_t handle, const void* buffer, std::int32_t count,
                  std::int32_t& done);
// The system write calls os_file_write has made in this process: how a
// test or benchmark sees in how many pieces a file went out.
std::uint64_t os_file_write_calls();
// Moves the position by offset from the origin; position receives the new
// position from the start, or -1 on failure (a position before the start is
// OS_ERROR_NEGATIVE_SEEK and leaves the position where it was).
int os_file_seek(std::int32_t handle, std::int64_t offset, int origin, std::int64_t& position);

// Deletes a file (a directory is access denied). A file marked read-only is
// access denied, whoever asks; a file this process holds open (os_file_open)
// is a sharing violation. A link goes itself, whatever it leads to.
int os_file_delete(std::string_view name);
// Copies a file with its contents, permission bits and last-write time,
// replacing an existing target unless fail_if_exists. The target is opened
// like any other open, so copying a file onto itself is a sharing violation
// and leaves it intact; a target marked read-only is access denied. A copy
// that fails half-way removes the target.
int os_file_copy(std::string_view source, std::string_view target, bool fail_if_exists = false);
// Renames or moves a file or directory; an existing target is
// OS_ERROR_ALREADY_EXISTS. A file moves across file systems by copying
// (read-only or not: it is neither emptied nor lost).
int os_file_rename(std::string_view from, std::string_view to);

// Safe replacement of a file's contents, the one way every file of the
// system is saved: os_file_save_begin creates a new file beside the file
// that name stands for (through symbolic links, also to a file not there
// yet), with its permission bits and owner, open for writing; a target that
// exists and is not a regular file (a device, a FIFO, a directory), that
// this process may not write or that is marked read-only, or whose name it may not take away (in a
// directory with the sticky bit, a file of another user) is refused and
// left alone, and nothing is made; so is a name that leads through a
// symbolic link in a directory everyone may write to with the sticky bit
// that belongs to neither this process's user nor the directory's owner
// (as the system refuses such a link in an open).
// The new file is made unnamed where the file system can, so that a save
// killed before it is finished leaves nothing; elsewhere it is named as
// temp at once. temp is its name in the directory (the system's spelling,
// for handing back to these calls): hidden, marked with the program, the
// host and its process table, and the process ("." + base +
// ".zeltramo.<host>.<table>.<pid>.<n>.tmp"). The first save into a
// directory in a process puts it in order (os_file_save_recover) first.
// The folder the name leads to is held open from here to the rename, and
// every file of the save is made, named, renamed and removed there: a
// rename whose name no longer leads to that folder (swapped for a link or
// another folder meanwhile) is refused, and nothing is saved elsewhere.
// A writer that may write a file in place (InPlaceWhereNeeded) does so
// where the directory takes no new file but the file itself may be
// written, as a rollback journal does; temp is then empty. Before the file
// is emptied its old contents are copied whole into the user's own folder
// for them (os_config().kept_folder, made where missing: a folder of the
// user's that no other may enter), as a file only the user may read, and
// synced, with a record beside it naming the file. The commit syncs the
// file (whatever SYNC says) and only then lets the copy go; an abandon, a
// failed sync and a close of the handle without the commit put the old
// contents back. A file whose old contents cannot be kept so (no such
// folder, no room for the copy, a file that cannot be read) is not written
// in place: the save fails with the reason and leaves it untouched. Where
// the old contents cannot be put back, or the process was killed, the copy
// and its record stay, and the file and its copy are named through
// os_save_notice (os_file_save_recover_kept).
// os_file_save_commit syncs the data to the disk, closes the file and renames
// it over the target only then, so a failed write leaves the old contents;
// os_file_save_abandon closes and removes it. Without SYNC the data is left
// to the system's own pace: for output made again in a moment, whose sync
// would cost more than writing it.
enum class OsSaveWhere { Beside, InPlaceWhereNeeded };
int os_file_save_begin(std::string_view name, std::string& temp, std::int32_t& handle,
                       OsSaveWhere where = OsSaveWhere::Beside);
// Whether a save to name could begin (as os_file_save_begin would, making
// nothing that stays and leaving the file as it is).
int os_file_save_check(std::string_view name, OsSaveWhere where = OsSaveWhere::Beside);
int os_file_save_commit(std::int32_t handle, std::string_view temp, std::string_view name, bool sync = true);
// The two halves of os_file_save_commit, for files that must replace their
// targets together: finish syncs (with SYNC), gives the new file its name
// temp and closes it (removing it on failure); rename then puts it in the
// target's place (removing it on failure).
int os_file_save_finish(std::int32_t handle, std::string_view temp, bool sync = true);
// Has the system start putting what was written to the file on its disk,
// without waiting: a save finished a while later then waits for little.
void os_file_start_writeback(std::int32_t handle);
int os_file_save_rename(std::string_view temp, std::string_view name);
// Finished saves (os_file_save_finish) put in their targets' places
// together: all of them, or (when one fails, its index in failed) none,
// every target as it was. The replacement is first recorded beside the
// last target (".back" or ".ahead" by its state, with a note ".ref" in
// every other directory it touches), and the old contents of each target
// but the last are kept under a hidden name (a second link to the file, or
// a copy where the file system has none) until every rename has succeeded;
// nothing is made when a target cannot be replaced. A process killed at
// any point leaves a record that the next process to put the directory in
// order carries out: it completes the replacement once every old file was
// kept, else it puts the old files back. The new files are removed when the
// saves fail. A save written in place (empty temp) is there already.
struct OsSaveTarget {
    std::string_view temp, name;
};
int os_file_save_rename_all(std::span<const OsSaveTarget> saves, std::size_t& failed);
void os_file_save_abandon(std::int32_t handle, std::string_view temp);
// Names, through os_save_notice, each file written in place whose save
// stopped (its process is gone) before it ended, and the copy its old
// contents are kept in, once a process: the copy and its record stay until
// the user removes the copy, and are said at each start. Where the file
// holds the copy's bytes, or the copy is gone, both go without a word, and
// so does a copy without a record (a save killed before it wrote one,
// which had not touched its file yet). The first save of a process does
// this too.
void os_file_save_recover_kept();
// Puts a directory in order, once a process (later calls give the first
// call's result): the replacements recorded there, or noted there, by
// processes that are gone are completed or put back, then the files of
// their saves are removed (only this program's, of this host and process
// table, of processes that are gone), and every other directory such a
// process noted here as its home (os_file_save_home) is put in order too.
// Only regular files of this process's user are read, moved or removed, and
// a record only within its own bounds (its files beside its targets, its
// targets in its own folder or in one whose note of that replacement is
// there); anything else named like them (another user's, a link, a FIFO)
// is left as it is and named once through os_save_notice. OS_OK, or the
// reason a recorded replacement of this user's could not be carried out
// (it is then left for a later try, with its files): a damaged record of
// the user's own, or one that names a file outside its bounds.
int os_file_save_recover(std::string_view directory);
// Makes directory this process's home for notes of its saves elsewhere
// (empty: none, as at start): before one of its saves makes a file in
// another directory (the new file, an old file kept, a note or record of a
// replacement), a note here names that directory, and it goes again once
// no save of the process has a file there. The next process to put this
// directory in order (os_file_save_recover) puts every directory noted here
// by a gone process in order too: a process killed at any step of its saves
// then leaves nothing behind in any directory they touched, for whoever
// puts its home in order next. A save whose note cannot be written fails
// with that reason before it makes anything.
void os_file_save_home(std::string_view directory);
// Test seams of the save: the system calls that give files their names,
// each relative to the folders the save holds open (rename: a finished
// file, a kept file put back, a record; link: an unnamed file named, an
// old file kept), and whether files are made unnamed where the file system
// can (true); tests put in calls that fail, end the process or change a
// folder on cue, and try the named files.
extern int (*os_save_rename_hook)(int from_dir, const char* from, int to_dir, const char* to);
extern int (*os_save_link_hook)(int from_dir, const char* from, int to_dir, const char* to, int flags);
extern bool os_save_unnamed;
// The open that makes a save's new file (openat, relative to the folder it
// lies in: unnamed with O_TMPFILE, or under its name): tests look at the
// file as it is made.
extern int (*os_save_create_hook)(int dir, const char* name, int flags, unsigned mode);
// The open of a record or a note named like a save's own that a process
// putting a folder in order reads (openat, relative to the folder), after
// it looked at the name: tests change what the name holds between the two.
extern int (*os_save_read_hook)(int dir, const char* name, int flags);
// The look at a name in a folder the save holds (fstatat, relative to the
// folder, without following a link): the target, a new or kept file, a
// record or a note; and with an empty name and AT_EMPTY_PATH, the look at
// what a descriptor holds: the folder of a link followed or of a file
// replaced, a new file opened to take its bits. Only a name not there
// (ENOENT) is missing: any other failure fails the save, or the putting in
// order, with the system's reason. Tests make it fail as a FUSE or network
// file system's error fails it.
extern int (*os_save_look_hook)(int dir, const char* name, struct stat* st, int flags);
// Every write of os_file_write and of the save's own files (write, on the
// descriptor: a file written in place, the copy of its old contents, the
// old contents put back, a record), and every sync of the save (fsync: a
// new file finished, the copy and its folder, a file written in place at
// its commit and as its old contents are put back): tests make them fail
// as a full disk or a failing device does, or end the process on cue.
extern ssize_t (*os_save_write_hook)(int fd, const void* data, std::size_t size);
extern int (*os_save_sync_hook)(int fd);
// Where the save says what it leaves alone (a file named like its own that
// it may not trust, a note it cannot follow), each text once a process, in
// the system's characters (UTF-8), the names in it shown
// (os_shown_name_utf8): the program points it at its standard error; null
// (at start) writes the text there as it stands.
using OsSaveNotice = void (*)(std::string_view text);
extern OsSaveNotice os_save_notice;
// The save as at the start of a process: the seams the system's calls, no
// home, no notice sink, no directory put in order and nothing said yet.
void os_file_save_reset();
// True when a save to the name saved would replace the file that other
// names: one file by device and inode (through links, hard links, "." and
// ".." alike), or by directory and name (for a file not there yet, and on
// a file system that numbers each spelling of a name apart), names being
// compared case-folded in a directory that does not tell case apart.
bool os_same_file(std::string_view saved, std::string_view other);

// An exclusive lock between processes on a file (made, empty, when
// missing), or on a directory among the processes of this user, held until
// os_lock_release; waits while another process holds it. Two locks of one
// name in one process exclude each other too. A directory's lock is a file
// in it that only this user may open (".zeltramo.<uid>.lock", made for the
// user alone and removed again at the release), so that no other user can
// take it and hold this user's processes: where that name holds anything
// else (a file, link, socket, FIFO or folder of anyone's, the user's own
// file that others may open), the lock is refused with OS_ERROR_BUSY,
// naming it and its owner, and it is left as it is, not even opened. A
// folder that takes no new file of this user at all (no write or search
// permission, a read-only file system) takes no lock file either:
// OS_ERROR_WRITE_PROTECT, with the system's reason. A name ending in "/"
// names a folder. waiting, when given, is called once when the lock has
// been held by another for a second, and the wait goes on: so that a wait
// is never silent.
int os_lock_acquire(std::string_view name, std::int32_t& lock, const std::function<void()>& waiting = {});
void os_lock_release(std::int32_t lock);

int os_dir_make(std::string_view name);     // OS_ERROR_ALREADY_EXISTS when it exists
int os_dir_remove(std::string_view name);   // empty directories only
int os_dir_set_current(std::string_view name);
int os_dir_current(std::string& directory);
// Whether name (the library's text) is the current directory as the system
// spells it: a directory whose name holds a character the library's text
// lacks has no name that is, so files named from it would go elsewhere.
bool os_dir_is_current(std::string_view name);
// The current directory as a message shows it (os_shown_name_utf8), in the
// system's characters; empty when it cannot be found.
std::string os_dir_current_shown();
// A name in a directory: dir, a "/" unless dir ends in one, and name. A
// name from the root stands as it is, and so does any name with an empty
// dir; an empty name gives the directory ending in "/". It works on the
// bytes, so library text and the system's spelling alike.
std::string os_path_join(std::string_view dir, std::string_view name);
// The absolute form of a name, from the current directory, with "." and ".."
// resolved by text (the name need not exist; links are not followed). A
// trailing "/" is kept.
int os_full_path(std::string_view name, std::string& full);

// What the layer knows of a file or a search match.
struct OsFileInfo {
    std::string name;              // name without directory (search matches)
    std::uint32_t attributes = 0;
    std::int64_t size = 0;         // bytes; 0 for a directory
    std::time_t write_time = 0;    // last write, seconds since 1970 UTC
    // The last write in local time, and as a DOS date and time (even seconds;
    // clamped to 1980-01-01 00:00:00 .. 2107-12-31 23:59:58).
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::uint16_t dos_date = 0, dos_time = 0;
};

int os_file_info(std::string_view name, OsFileInfo& info);

// What a name itself is, a symbolic link not followed.
enum class OsPathKind { Absent, File, Directory, Other };
OsPathKind os_path_kind(std::string_view name);
// What a name stands for, symbolic links followed: a link to a regular file
// is a File, a link that leads nowhere Absent.
OsPathKind os_path_target_kind(std::string_view name);
// Sets the attributes: OS_ATTR_READONLY clears every write permission bit,
// its absence gives the owner write permission again; other bits are ignored.
int os_file_set_attributes(std::string_view name, std::uint32_t attributes);

// Wildcard search. The pattern is a directory part (up to the last "/") and
// a name part with "*" (any characters) and "?" (one character); a trailing
// ".*" also matches a name without that dot, so "*.*" matches every name.
// Matches come in byte order of their names, directories included (with
// OS_ATTR_DIRECTORY); "." and ".." are never reported. Names match case
// sensitively, as the file system names them.
// First: 0 and the first match; OS_ERROR_FILE_NOT_FOUND when nothing
// matches; OS_ERROR_PATH_NOT_FOUND when the directory does not exist. The
// search handle is -1 unless a match was found.
int os_find_first(std::string_view pattern, OsFileInfo& found, std::int32_t& search);
// Next: 0 and the next match; OS_ERROR_NO_MORE_FILES at the end.
int os_find_next(std::int32_t search, OsFileInfo& found);
void os_find_close(std::int32_t search);
// The name part matching rule of the search.
bool os_wildcard_match(std::string_view pattern, std::string_view name);

// A temporary file of a name of its own: directory (empty, or ending in "/")
// + stem + "." + the process + "." + a number + ".tmp", made new (a name
// another file has is passed over, up to 100 of them) and open for reading
// and writing, shared with no other open. name receives it and handle its
// handle; on failure name is empty, handle -1, and the code says why. The
// caller removes the file.
int os_temp_file_create(std::string_view directory, std::string_view stem, std::string& name,
                        std::int32_t& handle);

// The temporary directory: the environment variable TEMP, else TMP, else
// "/tmp" (empty and all-blank values count as unset), without a trailing "/" added.
std::string os_temp_dir();

// Environment of the process (texts in 1252). Get returns false when the
// variable is not set. A name that is empty or holds "=" is invalid.
bool os_env_get(std::string_view name, std::string& value);
int os_env_set(std::string_view name, std::string_view value);
int os_env_unset(std::string_view name);
