#pragma once
// Folders that behave as other file systems and users see them: a FAT
// folder, and a folder that takes no new file for the process that writes.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/quinda_test.h"

// A folder on a FAT file system, mounted through FUSE (fusefat) from an
// image that mkfs.fat makes in a temporary directory: a folder that does not
// tell case apart (and numbers each spelling of a name apart), and refuses
// unnamed files and hard links. installed() is false where either program
// is missing (tools/install-deps.sh installs both); made() is false where
// the folder could not be made or mounted; the folder is unmounted with the
// object.
class FatFolder {
public:
    FatFolder();
    ~FatFolder();
    FatFolder(const FatFolder&) = delete;
    FatFolder& operator=(const FatFolder&) = delete;
    bool installed() const { return installed_; }
    bool made() const { return mounted_; }
    std::string path() const { return mount_; }
    std::string file(const std::string& name) const { return mount_ + "/" + name; }

private:
    TempDir image_dir_;
    std::string mount_;
    bool installed_ = false;
    bool mounted_ = false;
};

// Becomes the user nobody (group nogroup), dropping every other group:
// what a child process of a test run as root does to meet the limits of an
// ordinary user. False when the process may not. A sanitizer build's leak
// suppressions are handed over open first, for a program the process runs
// next (nobody may not reach the checkout); the program itself is to be
// opened before and run from its descriptor (fexecve) for the same reason.
bool become_nobody();

// The user and group ids become_nobody takes.
constexpr unsigned NobodyId = 65534;

// Runs fn in a child process that has become nobody: what fn checks is to
// be returned, not asserted. False when the child could not become nobody,
// fn returned false or the child did not end by itself.
bool as_nobody(const std::function<bool()>& fn);

// Runs fn as a process for which the folder dir (and each file in it made
// writable for everyone here) takes no new file: as root, in a child
// process that becomes nobody, dir being root's and 0755; as another user,
// in this process, with dir's write permission taken away for the call.
// fn's result; false when the child could not be made or did not end by
// itself. What fn checks is to be returned, not asserted. The folders above
// dir must let everyone through (a TempDir is its owner's alone).
bool in_folder_without_new_files(const std::string& dir, const std::function<bool()>& fn);

// What lies in folder dir (and below it, where recursive), for a check that
// a run changed nothing there (and to put it back): per name relative to
// dir, its kind and a file's bytes, a link's target; a file of many megabytes,
// which the program only reads, by its size, inode and time of change,
// which any write or replacement changes. With owners, each entry also
// says its owner, group and permission bits. A FUSE folder's stand-ins for
// files removed while still open (".fuse_hidden…", the mount's own, gone at
// the last close) are passed over.
std::map<std::string, std::string> folder_snapshot(const std::string& dir = ".", bool recursive = false,
                                                   bool owners = false);

// The mark in the names of this host's save files
// (".zeltramo.<host>.<table>."), read from the name of a save begun and
// abandoned in a temporary folder: for files named as a save of another
// process would name them.
std::string save_file_mark();

// A process number that is always gone: above any the system hands out.
inline const std::string GoneProcess = "999999999";

// The bytes of a record of a replacement of several files as a save writes
// it: its notes' paths, and per file its new file, target, kept file
// (empty: none) and "1" or "0" for whether the target was there; where
// either is given, the new file's identity ("device:inode") and the old
// file's with its bits ("device:inode:mode", the mode in octal), as a save
// names files that others may write.
struct RecordedFile {
    std::string temp, target, kept, existed;
    std::string temp_id = {}, old_id = {};
};
// A file's identity as a record names it ("device:inode"); empty when the
// file is not there.
std::string file_identity(const std::string& path);
std::string save_record_bytes(const std::vector<std::string>& notes, const std::vector<RecordedFile>& files);
