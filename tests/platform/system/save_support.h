#pragma once
// What the tests of the save share: its seams set and put back, whole saves
// of a text, the names in a folder, what the save says, and folders another
// user must reach.
#include <gtest/gtest.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <linux/fs.h>
#include <map>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <utime.h>
#include <vector>
#include "platform/system/os_codepage.h"
#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "platform/system/os_memory.h"
#include "platform/system/os_process.h"
#include "tests/support/folders.h"
#include "tests/support/hang_guard.h"
#include "tests/support/quinda_test.h"
#include "tests/support/shown_names.h"

// The names in a directory.
inline std::set<std::string> names_in(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// A whole save of text to name; the temporary name it used in temp.
inline int save_text(const std::string& name, const std::string& text, std::string& temp) {
    std::int32_t h = -1;
    if (const int rc = os_file_save_begin(name, temp, h); rc != OS_OK) return rc;
    std::int32_t put = 0;
    EXPECT_EQ(os_file_write(h, text.data(), static_cast<std::int32_t>(text.size()), put), OS_OK);
    return os_file_save_commit(h, temp, name);
}

// The save's seams as a test sets them, put back at its end.
struct SaveSeams {
    SaveSeams() = default;
    SaveSeams(const SaveSeams&) = delete;
    SaveSeams& operator=(const SaveSeams&) = delete;
    ~SaveSeams() {
        os_file_save_reset();
        fail_rename_to.clear();
        fail_look_at.clear();
    }
    // The target whose rename fails (with EIO), by its name in its directory.
    static inline std::string fail_rename_to;
    static int rename_failing(int from_dir, const char* from, int to_dir, const char* to) {
        if (!fail_rename_to.empty() && to == fail_rename_to) {
            errno = EIO;
            return -1;
        }
        return ::renameat(from_dir, from, to_dir, to);
    }
    // The name whose look fails (with EIO), by its name in its directory.
    static inline std::string fail_look_at;
    static int look_failing(int dir, const char* name, struct stat* st, int flags) {
        if (!fail_look_at.empty() && name == fail_look_at) {
            errno = EIO;
            return -1;
        }
        return ::fstatat(dir, name, st, flags);
    }
};

// Saves text to each name and replaces them together.
inline int save_together(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<std::string> temps(files.size());
    std::vector<OsSaveTarget> saves;
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::int32_t h = -1;
        if (const int rc = os_file_save_begin(files[i].first, temps[i], h); rc != OS_OK) return rc;
        std::int32_t put = 0;
        const std::string& text = files[i].second;
        os_file_write(h, text.data(), static_cast<std::int32_t>(text.size()), put);
        if (const int rc = os_file_save_finish(h, temps[i]); rc != OS_OK) return rc;
        saves.push_back({temps[i], files[i].first});
    }
    std::size_t failed = 0;
    return os_file_save_rename_all(saves, failed);
}

// Sets the process's umask for the life of the object.
class UmaskGuard {
public:
    explicit UmaskGuard(mode_t mask) : old_(umask(mask)) {}
    ~UmaskGuard() { umask(old_); }
    UmaskGuard(const UmaskGuard&) = delete;
    UmaskGuard& operator=(const UmaskGuard&) = delete;

private:
    mode_t old_;
};

// The notices of the save, as said, while the object lives.
class SaidNotices {
public:
    SaidNotices() {
        said_ = &texts_;
        os_save_notice = [](std::string_view t) { said_->emplace_back(t); };
    }
    ~SaidNotices() {
        os_save_notice = nullptr;
        said_ = nullptr;
    }
    SaidNotices(const SaidNotices&) = delete;
    SaidNotices& operator=(const SaidNotices&) = delete;
    const std::vector<std::string>& texts() const { return texts_; }

private:
    std::vector<std::string> texts_;
    static inline std::vector<std::string>* said_ = nullptr;
};

// A folder everyone may pass through, from the root without a link, ending
// in "/": for folders another user must reach.
inline std::string passable_folder(const TempDir& dir) {
    EXPECT_EQ(chmod(dir.path().c_str(), 0755), 0);
    return std::filesystem::canonical(dir.path()).string() + "/";
}
