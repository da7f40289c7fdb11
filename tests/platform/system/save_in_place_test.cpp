// The save written in place where the folder takes no new file: the old
// contents kept first in a folder of the user's alone, put back wherever the
// save does not end in its commit, a file whose old contents cannot be kept
// left as it is, and what a stopped save left named by the next process.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/system/os_config.h"
#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "tests/platform/system/save_support.h"
#include "tests/support/in_place.h"

namespace {

const std::string Old = "old contents, longer than the new\n";

// A file with old contents in a folder that takes no new file (through the
// save's seams), and the user's folder for old contents beside it, not
// made yet (nor the folder above it).
struct InPlace {
    TempDir dir;
    std::string folder = dir.file("ro"), file = folder + "/t.txt", state = dir.file("state"), kept = state + "/kept";
    InPlace() {
        EXPECT_EQ(mkdir(folder.c_str(), 0755), 0);
        write_file(file, Old);
        InPlaceFaults::install(file, kept);
    }
    ino_t inode() const {
        struct stat st {};
        return stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
    }
};

int begin(const std::string& file, std::int32_t& h) {
    std::string temp;
    const int rc = os_file_save_begin(file, temp, h, OsSaveWhere::InPlaceWhereNeeded);
    EXPECT_TRUE(temp.empty()) << temp;
    return rc;
}

int write_text(std::int32_t h, const std::string& text) {
    std::int32_t put = 0;
    return os_file_write(h, text.data(), static_cast<std::int32_t>(text.size()), put);
}

mode_t bits(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

}  // namespace

// While a file is written in place its old contents are whole in a copy
// only the user may read, named by a record, in the user's folder for them
// (made with the folders above it that were missing, for the user alone);
// the commit leaves the new contents and lets both go. A save that ends
// without its commit (abandoned, or its handle closed) puts the old
// contents back, whatever was written.
TEST(OsFile, InPlaceSaveKeepsTheOldContentsUntilItsCommit) {
    const SaveSeams seams;
    const InPlace p;
    std::int32_t h = -1;
    ASSERT_EQ(begin(p.file, h), OS_OK);
    EXPECT_EQ(bits(p.state), 0700u);
    EXPECT_EQ(bits(p.kept), 0700u);
    EXPECT_EQ(read_file(p.file), "");
    const std::set<std::string> kept = names_in(p.kept);
    ASSERT_EQ(kept.size(), 2u);
    std::string copy, record;
    for (const std::string& name : kept) (name.ends_with(".tmp") ? copy : record) = p.kept + "/" + name;
    EXPECT_TRUE(record.ends_with(".kept")) << record;
    EXPECT_TRUE(std::filesystem::path(copy).filename().string().starts_with(".t.txt.zeltramo.")) << copy;
    EXPECT_EQ(read_file(copy), Old);
    EXPECT_EQ(bits(copy), 0600u);
    EXPECT_EQ(bits(record), 0600u);
    EXPECT_NE(read_file(record).find(std::filesystem::canonical(p.file).string() + std::string(1, '\0')), std::string::npos);
    ASSERT_EQ(write_text(h, "new"), OS_OK);
    ASSERT_EQ(os_file_save_commit(h, "", p.file), OS_OK);
    EXPECT_EQ(read_file(p.file), "new");
    EXPECT_EQ(names_in(p.kept), std::set<std::string>{});

    for (const bool abandoned : {true, false}) {
        SCOPED_TRACE(abandoned ? "abandoned" : "its handle closed");
        write_file(p.file, Old);
        ASSERT_EQ(begin(p.file, h), OS_OK);
        ASSERT_EQ(write_text(h, "new contents, longer than the old ones were"), OS_OK);
        if (abandoned) os_file_save_abandon(h, "");
        else EXPECT_EQ(os_file_close(h), OS_OK);
        EXPECT_EQ(read_file(p.file), Old);
        EXPECT_EQ(names_in(p.kept), std::set<std::string>{});
    }
    EXPECT_EQ(names_in(p.folder), std::set<std::string>{"t.txt"});
}

// A file whose old contents cannot be kept is not written in place: where
// no folder for them is set, where that folder is one others may enter or
// another user's (or a file), where the copy finds no room or its sync
// fails, the save (and for the folder, its check) fails, naming the file
// and why; the file keeps its bytes and its inode, and nothing is left.
TEST(OsFile, FileWhoseOldContentsCannotBeKeptIsNotWrittenInPlace) {
    const SaveSeams seams;
    const std::string me = geteuid() == 0 ? "root (user 0)" : "user " + std::to_string(geteuid());
    const struct {
        const char* name;
        std::function<void(const InPlace&)> make;
        std::string why;   // {k}: the folder for old contents
        bool checked;      // the check fails too
    } cases[] = {
        {"no folder set", [](const InPlace&) { os_config().kept_folder.clear(); }, "(no folder of this user's own is set for them)", true},
        {"a folder others may enter",
         [](const InPlace& p) {
             ASSERT_EQ(mkdir(p.state.c_str(), 0700), 0);
             ASSERT_EQ(mkdir(p.kept.c_str(), 0711), 0);
         },
         "in {k}: it is a folder of " + me + " that others may open, not a folder of this user's alone", true},
        {"a folder of another user",
         [](const InPlace& p) {
             ASSERT_EQ(mkdir(p.state.c_str(), 0700), 0);
             ASSERT_EQ(mkdir(p.kept.c_str(), 0700), 0);
             if (geteuid() == 0) {
                 ASSERT_EQ(chown(p.kept.c_str(), NobodyId, NobodyId), 0);
             }
         },
         geteuid() == 0 ? "in {k}: it is a folder of nobody (user 65534), not a folder of this user's alone" : "", true},
        {"a file in its place",
         [](const InPlace& p) {
             ASSERT_EQ(mkdir(p.state.c_str(), 0700), 0);
             write_file(p.kept, "");
         },
         "in {k}: Not a directory", true},
        {"no room for the copy", [](const InPlace&) { InPlaceFaults::copy_refused = true; }, "in {k}: No space left on device",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.why.empty()) continue;   // only root gives a folder to another user
        const InPlace p;
        c.make(p);
        const ino_t inode = p.inode();
        std::string why = c.why;
        if (const std::size_t at = why.find("{k}"); at != std::string::npos) why.replace(at, 3, p.kept);
        const std::string said = "the old contents of " + std::filesystem::canonical(p.file).string() + " cannot be kept " +
                                 why + "; it is left as it is and not written in place";
        std::int32_t h = -1;
        const int rc = begin(p.file, h);
        EXPECT_NE(rc, OS_OK);
        EXPECT_EQ(h, -1);
        EXPECT_EQ(os_error_reason_utf8(rc), said);
        if (c.checked) {
            const int checked = os_file_save_check(p.file, OsSaveWhere::InPlaceWhereNeeded);
            EXPECT_NE(checked, OS_OK);
            EXPECT_EQ(os_error_reason_utf8(checked), said);
        }
        EXPECT_EQ(read_file(p.file), Old);
        EXPECT_EQ(p.inode(), inode);
        EXPECT_EQ(names_in(p.folder), std::set<std::string>{"t.txt"});
        if (std::filesystem::is_directory(p.kept)) {
            EXPECT_EQ(names_in(p.kept), std::set<std::string>{});
        }
    }
    // A file the user may write but not read, as nobody where the tests
    // run as root (who reads any file).
    {
        const InPlace p;
        ASSERT_EQ(chmod(p.dir.path().c_str(), 0755), 0);
        ASSERT_EQ(chmod(p.file.c_str(), 0222), 0);
        if (geteuid() == 0) {
            ASSERT_EQ(chown(p.file.c_str(), NobodyId, NobodyId), 0);
        }
        const std::string kept = kept_folder_of_the_saving_user(p.dir.path().string());
        const std::string said = "the old contents of " + std::filesystem::canonical(p.file).string() +
                                 " cannot be kept (it cannot be read: Permission denied); it is left as it is and not "
                                 "written in place";
        const auto refused = [&] {
            std::int32_t h = -1;
            std::string temp;
            const int rc = os_file_save_begin(p.file, temp, h, OsSaveWhere::InPlaceWhereNeeded);
            const int checked = os_file_save_check(p.file, OsSaveWhere::InPlaceWhereNeeded);
            return rc == OS_ERROR_ACCESS_DENIED && checked == OS_ERROR_ACCESS_DENIED && os_error_reason_utf8(checked) == said;
        };
        EXPECT_TRUE(geteuid() == 0 ? as_nobody(refused) : refused());
        ASSERT_EQ(chmod(p.file.c_str(), 0644), 0);
        EXPECT_EQ(read_file(p.file), Old);
        EXPECT_EQ(names_in(kept), std::set<std::string>{});
    }
    // The sync of the copy failing: nothing is left of it either.
    const InPlace p;
    struct Failing {
        static int sync(int fd) {
            errno = EIO;
            return fd < 0 ? 0 : -1;
        }
    };
    os_save_sync_hook = Failing::sync;
    std::int32_t h = -1;
    const int rc = begin(p.file, h);
    EXPECT_NE(rc, OS_OK);
    EXPECT_NE(os_error_reason_utf8(rc).find(" cannot be kept in " + p.kept + ": Input/output error;"), std::string::npos)
        << os_error_reason_utf8(rc);
    EXPECT_EQ(read_file(p.file), Old);
    EXPECT_EQ(names_in(p.kept), std::set<std::string>{});
}

// Old contents that cannot be put back (a disk that stays full: the write
// fails, and so does the put back) stay kept: the close fails with the
// system's reason, the save says where they are, and every later process
// names the file and its copy (at its start, or at its first save) until
// the user takes the copy away.
TEST(OsFile, OldContentsThatCannotBePutBackStayKeptAndNamed) {
    const SaveSeams seams;
    const InPlace p;
    const std::string file = std::filesystem::canonical(p.file).string(), said_in = p.dir.file("said");
    // The save, in a process of its own that is gone after it.
    const pid_t child = fork();
    if (child == 0) {
        const SaidNotices said;
        InPlaceFaults::writes_fail = true;
        std::int32_t h = -1;
        int rc = begin(p.file, h);
        if (rc == OS_OK && write_text(h, "new") == OS_ERROR_DISK_FULL) rc = os_file_close(h);
        std::string out = std::to_string(rc) + "\n" + os_error_reason_utf8(rc) + "\n";
        for (const std::string& t : said.texts()) out += t + "\n";
        write_file(said_in, out);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const std::string out = read_file(said_in);
    const std::string lead = std::to_string(OS_ERROR_DISK_FULL) + "\nNo space left on device\n" + file +
                             " could not be given its old contents back (No space left on device); they are kept in ";
    ASSERT_EQ(out.substr(0, lead.size()), lead) << out;
    const std::string copy = out.substr(lead.size(), out.size() - lead.size() - 1);
    EXPECT_EQ(read_file(copy), Old);
    EXPECT_EQ(read_file(p.file), "");
    os_file_save_reset();
    // Named at a start, and by a process whose first act is a save.
    for (int run = 0; run < 2; ++run) {
        const SaidNotices said;
        if (run == 0) {
            os_file_save_recover_kept();
        } else {
            std::string temp;
            EXPECT_EQ(save_text(p.dir.file("other.txt"), "other", temp), OS_OK);
        }
        EXPECT_EQ(said.texts(), std::vector<std::string>{file + " was written in place by a save that stopped before it "
                                                                "ended; its old contents are kept in " + copy});
        os_file_save_reset();
    }
    std::filesystem::remove(copy);
    const SaidNotices said;
    os_file_save_recover_kept();
    EXPECT_TRUE(said.texts().empty());
    EXPECT_EQ(names_in(p.kept), std::set<std::string>{});
}

// What a stopped save in place left, as the next process finds it: a copy
// whose file holds its bytes goes without a word with its record, a copy
// without its record (a save stopped before it wrote one) goes, a record
// whose copy the user took away goes; a damaged record is said and left
// with the files of its save; the files of a save that still runs, of a
// process of an earlier boot, and anything else there, are left without a
// word. So is a folder for old
// contents that others may enter: only one of the user's alone is read.
TEST(OsFile, WhatAStoppedSaveInPlaceLeftIsNamedOrLetGo) {
    const SaveSeams seams;
    const InPlace p;
    // Each left by a process of its own, all gone.
    const std::string mark = save_file_mark(), running = mark + std::to_string(getpid());
    const auto gone = [&mark](char k) { return mark + "99999999" + k; };
    ASSERT_EQ(mkdir(p.state.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(p.kept.c_str(), 0700), 0);
    const std::string file = std::filesystem::canonical(p.file).string();
    const auto at = [&](const std::string& name) { return p.kept + "/" + name; };
    const auto record = [](const std::string& target, const std::string& copy) {
        return "zeltramo in place\n" + target + std::string(1, '\0') + copy + std::string(1, '\0') + "\nend\n";
    };
    const auto plant = [&](const std::string& name, const std::string& text) {
        write_file(at(name), text);
        ASSERT_EQ(chmod(at(name).c_str(), 0600), 0);
    };
    // Its file holds the copy's bytes.
    plant(".t.txt" + gone('1') + ".1.tmp", Old);
    plant(".t.txt" + gone('1') + ".2.kept", record(file, ".t.txt" + gone('1') + ".1.tmp"));
    // No record.
    plant(".u.txt" + gone('2') + ".3.tmp", "old u");
    // No copy.
    plant(".v.txt" + gone('3') + ".4.kept", record(p.dir.file("v.txt"), ".v.txt" + gone('3') + ".5.tmp"));
    // Damaged: its copy lies in another folder.
    const std::string damaged = ".w.txt" + gone('4') + ".6.kept";
    plant(damaged, record(p.dir.file("w.txt"), "../w.copy"));
    plant(".w.txt" + gone('4') + ".7.tmp", "old w");
    // Of a save that runs.
    plant(".x.txt" + running + ".8.tmp", "old x");
    plant(".x.txt" + running + ".9.kept", record(p.dir.file("x.txt"), ".x.txt" + running + ".8.tmp"));
    plant("notes.txt", "the user's");
    // Of a process of an earlier boot (another process table): not told
    // from a save that runs.
    std::string earlier = mark;
    earlier.replace(earlier.rfind('.', earlier.size() - 2) + 1, 16, "0123456789abcdef");
    earlier += "999999996";
    plant(".y.txt" + earlier + ".11.tmp", "old y");
    plant(".y.txt" + earlier + ".12.kept", record(p.dir.file("y.txt"), ".y.txt" + earlier + ".11.tmp"));
    os_file_save_reset();
    {
        const SaidNotices said;
        os_file_save_recover_kept();
        EXPECT_EQ(said.texts(), std::vector<std::string>{at(damaged) + " is a damaged record of a file written in place; it "
                                                                       "and the files of its save are left as they are"});
    }
    EXPECT_EQ(names_in(p.kept), (std::set<std::string>{damaged, ".w.txt" + gone('4') + ".7.tmp", ".x.txt" + running + ".8.tmp",
                                                         ".x.txt" + running + ".9.kept", "notes.txt",
                                                         ".y.txt" + earlier + ".11.tmp", ".y.txt" + earlier + ".12.kept"}));
    EXPECT_EQ(read_file(p.file), Old);
    // A folder others may enter is not read.
    os_file_save_reset();
    ASSERT_EQ(chmod(p.kept.c_str(), 0755), 0);
    plant(".u.txt" + gone('5') + ".10.tmp", "old u");
    const SaidNotices said;
    os_file_save_recover_kept();
    EXPECT_TRUE(said.texts().empty());
    EXPECT_TRUE(std::filesystem::exists(at(".u.txt" + gone('5') + ".10.tmp")));
}
