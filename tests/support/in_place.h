#pragma once
// Saves written in place, as the save's seams make them for any user: a
// folder that takes no new file (the save's new files there refused with
// EACCES, as a folder the user may not add to refuses them), the user's own
// folder for old contents in a temporary folder, and a fault at each step:
// the copy of the old contents refused (no room), the writes into the file
// failing after a number of bytes or all (a full disk), its sync failing (a
// failing device), or the process killed (SIGKILL) at a given call through
// the seams (each make, write, sync, rename, link and look of the save).
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/os_config.h"
#include "platform/system/os_codepage.h"
#include "platform/system/os_file.h"
#include "tests/support/folders.h"

// The folder for old contents of the user who writes in place in a folder
// of in_folder_without_new_files (nobody where the tests run as root, else
// this user), made in parent (which everyone may pass) and set.
inline std::string kept_folder_of_the_saving_user(const std::string& parent) {
    const std::string kept = parent + "/kept";
    ::mkdir(kept.c_str(), 0700);
    if (::geteuid() == 0 && ::chown(kept.c_str(), NobodyId, NobodyId) != 0) return {};
    os_config().kept_folder = os_utf8_to_cp1252(kept);
    return kept;
}

struct InPlaceFaults {
    // Canonical paths: the folder that takes no new file, the user's folder
    // for old contents, the file written in place.
    static inline std::string folder, kept, target;
    // Bytes the file takes before a write into it fails (ENOSPC; a write
    // that would pass the mark is cut short at it first); -1: no limit.
    // Once one has failed the writes go through again: what the save then
    // writes is the old contents back, into the room the emptied file left.
    static inline long long writable = -1;
    static inline long long written = 0;
    // The copy of the old contents: its writes fail (ENOSPC).
    static inline bool copy_refused = false;
    // Every write into the file fails (ENOSPC): a disk that stays full.
    static inline bool writes_fail = false;
    // The next syncs of the file that fail (EIO).
    static inline int syncs_failing = 0;
    // Calls through the seams left before the process ends; 0: it does not.
    static inline int kill_in = 0;

    // Sets the seams for a save of target in its folder, the old contents
    // kept in kept_folder (made by the save where missing); no fault yet.
    static void install(const std::string& target_file, const std::string& kept_folder) {
        target = canonical(target_file);
        folder = std::filesystem::path(target).parent_path().string();
        kept = std::filesystem::weakly_canonical(kept_folder).string();
        os_config().kept_folder = os_utf8_to_cp1252(kept);
        clear();
        os_save_create_hook = create;
        os_save_write_hook = write;
        os_save_sync_hook = sync;
        os_save_rename_hook = rename;
        os_save_link_hook = link;
        os_save_look_hook = look;
    }
    static void clear() {
        writable = -1;
        written = 0;
        copy_refused = writes_fail = false;
        syncs_failing = 0;
        kill_in = 0;
    }

private:
    static std::string canonical(const std::string& path) { return std::filesystem::weakly_canonical(path).string(); }
    static void step() {
        if (kill_in > 0 && --kill_in == 0) ::kill(::getpid(), SIGKILL);
    }
    static std::string path_of(int fd) {
        char buf[PATH_MAX];
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = ::readlink(self.c_str(), buf, sizeof buf - 1);
        return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
    }
    static int create(int dir, const char* name, int flags, unsigned mode) {
        step();
        if (path_of(dir) == folder) {
            errno = EACCES;
            return -1;
        }
        return ::openat(dir, name, flags, static_cast<mode_t>(mode));
    }
    static ssize_t write(int fd, const void* data, std::size_t size) {
        step();
        const std::string path = path_of(fd);
        if (copy_refused && path.starts_with(kept + "/")) {
            errno = ENOSPC;
            return -1;
        }
        if (path == target && writes_fail) {
            errno = ENOSPC;
            return -1;
        }
        if (path == target && writable >= 0) {
            if (written >= writable) {
                writable = -1;
                errno = ENOSPC;
                return -1;
            }
            size = std::min<std::size_t>(size, static_cast<std::size_t>(writable - written));
            const ssize_t n = ::write(fd, data, size);
            if (n > 0) written += n;
            return n;
        }
        return ::write(fd, data, size);
    }
    static int sync(int fd) {
        step();
        if (syncs_failing > 0 && path_of(fd) == target) {
            --syncs_failing;
            errno = EIO;
            return -1;
        }
        return ::fsync(fd);
    }
    static int rename(int from_dir, const char* from, int to_dir, const char* to) {
        step();
        return ::renameat(from_dir, from, to_dir, to);
    }
    static int link(int from_dir, const char* from, int to_dir, const char* to, int flags) {
        step();
        return ::linkat(from_dir, from, to_dir, to, flags);
    }
    static int look(int dir, const char* name, struct stat* st, int flags) {
        step();
        return ::fstatat(dir, name, st, flags);
    }
};
