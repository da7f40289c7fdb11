// The safe save of the platform layer: links, modes and special files, saves
// killed at any step, files replaced together, folders swapped under a save,
// writing in place, and one file under two names.
#include <gtest/gtest.h>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <endian.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <linux/fs.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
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
#include <sys/xattr.h>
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
#include "tests/support/kill_at.h"
#include "tests/support/quinda_test.h"
#include "tests/support/shown_names.h"
#include "tests/platform/system/save_support.h"
#include "tests/support/in_place.h"

// The one save of the system: through links (also to a file not there yet),
// keeping the target's mode, and never in place of a FIFO or a device.
TEST(OsFile, SaveFollowsLinksKeepsModeAndSparesSpecialFiles) {
    TempDir dir;
    const auto save = [](const std::string& name, const std::string& text) {
        std::string temp;
        std::int32_t h = -1;
        if (const int rc = os_file_save_begin(name, temp, h); rc != OS_OK) return rc;
        std::int32_t put = 0;
        EXPECT_EQ(os_file_write(h, text.data(), static_cast<std::int32_t>(text.size()), put), OS_OK);
        return os_file_save_commit(h, temp, name);
    };
    mkdir(dir.file("real").c_str(), 0755);
    write_file(dir.file("real/t.grd"), "old");
    ASSERT_EQ(symlink("real/t.grd", dir.file("link.grd").c_str()), 0);
    ASSERT_EQ(save(dir.file("link.grd"), "new"), OS_OK);
    struct stat st {};
    ASSERT_EQ(lstat(dir.file("link.grd").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read_file(dir.file("real/t.grd")), "new");
    ASSERT_EQ(symlink("real/later.grd", dir.file("dangling.grd").c_str()), 0);
    ASSERT_EQ(save(dir.file("dangling.grd"), "made"), OS_OK);
    EXPECT_EQ(read_file(dir.file("real/later.grd")), "made");

    // A file marked read-only (no write bit) is not replaced, root's run
    // included, whom the bits alone would not stop; one that a write bit
    // leaves writable is replaced by root, with its bits.
    for (const auto& [mode, replaced] : {std::pair{0440u, false}, std::pair{0460u, geteuid() == 0}}) {
        const std::string name = dir.file("mode" + std::to_string(mode) + ".grd");
        write_file(name, "old");
        ASSERT_EQ(chmod(name.c_str(), mode), 0);
        EXPECT_EQ(save(name, "new"), replaced ? OS_OK : OS_ERROR_ACCESS_DENIED) << std::oct << mode;
        EXPECT_EQ(read_file(name), replaced ? "new" : "old");
        ASSERT_EQ(stat(name.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }

    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::vector<std::string> specials{fifo};
    // Root makes a device node of its own, so a fault cannot replace the
    // system's; another user tries the system's, which it cannot replace.
    if (geteuid() == 0) {
        ASSERT_EQ(mknod(dir.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        specials.push_back(dir.file("null"));
    } else {
        specials.push_back("/dev/null");
    }
    for (const std::string& s : specials) {
        EXPECT_EQ(save(s, "x"), OS_ERROR_ACCESS_DENIED) << s;
        ASSERT_EQ(lstat(s.c_str(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode)) << s;
    }
    EXPECT_EQ(save(dir.path().string(), "x"), OS_ERROR_ACCESS_DENIED);
    // No temporary file is left behind.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// The two halves of a save: a finished file is whole on the disk under its
// temporary name while the target keeps its contents until the rename.
TEST(OsFile, FinishedSaveReplacesTheTargetOnlyWhenRenamed) {
    TempDir dir;
    const std::string target = dir.file("t.grd");
    write_file(target, "old");
    std::string temp;
    std::int32_t h = -1;
    ASSERT_EQ(os_file_save_begin(target, temp, h), OS_OK);
    std::int32_t put = 0;
    ASSERT_EQ(os_file_write(h, "new", 3, put), OS_OK);
    ASSERT_EQ(os_file_save_finish(h, temp), OS_OK);
    EXPECT_EQ(read_file(target), "old");
    EXPECT_EQ(read_file(os_cp1252_to_utf8(temp)), "new");
    ASSERT_EQ(os_file_save_rename(temp, target), OS_OK);
    EXPECT_EQ(read_file(target), "new");
    // A finished file abandoned goes, and the target stays.
    ASSERT_EQ(os_file_save_begin(target, temp, h), OS_OK);
    ASSERT_EQ(os_file_save_finish(h, temp), OS_OK);
    os_file_save_abandon(-1, temp);
    EXPECT_EQ(read_file(target), "new");
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// A save's file has no name until it is whole: a save killed while it
// writes leaves nothing, and one finished has a hidden name that marks it
// as this program's, of this host and process, until its rename.
TEST(OsFile, KilledSaveLeavesNothing) {
    TempDir dir;
    const std::string target = dir.file("surfer.grd");
    write_file(target, "old");
    const pid_t child = fork();
    if (child == 0) {
        std::string temp;
        std::int32_t h = -1;
        if (os_file_save_begin(target, temp, h) != OS_OK) _exit(1);
        std::int32_t put = 0;
        os_file_write(h, "partial", 7, put);
        ::kill(::getpid(), SIGKILL);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(names_in(dir.path().string()), std::set<std::string>{"surfer.grd"});
    EXPECT_EQ(read_file(target), "old");

    std::string temp;
    std::int32_t h = -1;
    ASSERT_EQ(os_file_save_begin(target, temp, h), OS_OK);
    std::int32_t put = 0;
    ASSERT_EQ(os_file_write(h, "new", 3, put), OS_OK);
    EXPECT_EQ(names_in(dir.path().string()), std::set<std::string>{"surfer.grd"});
    ASSERT_EQ(os_file_save_finish(h, temp), OS_OK);
    const std::string named = std::filesystem::path(temp).filename().string();
    const std::string own = ".zeltramo.";
    EXPECT_TRUE(named.starts_with(".surfer.grd" + own)) << named;
    EXPECT_NE(named.find("." + std::to_string(getpid()) + "."), std::string::npos) << named;
    EXPECT_EQ(names_in(dir.path().string()), (std::set<std::string>{"surfer.grd", named}));
    ASSERT_EQ(os_file_save_rename(temp, target), OS_OK);
    EXPECT_EQ(names_in(dir.path().string()), std::set<std::string>{"surfer.grd"});
    EXPECT_EQ(read_file(target), "new");
}

// A save removes the named files of saves whose process is gone (files
// named at once, or unnamed files named before a rename): only this
// program's, of this host and this process table. A user's file that looks
// alike, the files of another host or PID namespace and those of a process
// that still runs are never touched, and the directory is read once a
// process, not at every save.
TEST(OsFile, SaveRemovesOnlyItsOwnFilesOfGoneProcesses) {
    const SaveSeams seams;
    // Unnamed files are named before their rename: a process killed in
    // between leaves them too.
    for (const bool unnamed : {false, true}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        os_save_unnamed = unnamed;
        // This host's mark, from a save's own name.
        const std::string mark = save_file_mark();
        ASSERT_TRUE(mark.starts_with(".zeltramo.")) << mark;
        TempDir dir;
        const pid_t dead = fork();
        if (dead == 0) _exit(0);
        ASSERT_GT(dead, 0);
        ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
        const std::string gone = std::to_string(dead), alive = std::to_string(getppid());
        const std::vector<std::string> removed{".surfer.grd" + mark + gone + ".0.tmp",
                                               ".other name.grd" + mark + gone + ".17.tmp"};
        const std::string table = mark.substr(0, mark.size() - 1);   // ".zeltramo.<host>.<table>"
        const std::string host = table.substr(0, table.rfind('.'));  // ".zeltramo.<host>"
        const std::vector<std::string> kept{
            ".notes.2024.1.tmp",                                         // a user's, with the number of a gone process
            ".thesis.draft." + gone + ".7.tmp",
            ".surfer.grd." + gone + ".0.tmp",                            // named as saves once were
            ".surfer.grd.zeltramo.elsewhere." + table.substr(table.rfind('.') + 1) + "." + gone + ".0.tmp",
            ".surfer.grd" + host + ".0123456789abcdef." + gone + ".0.tmp",   // another PID namespace
            ".surfer.grd" + mark + alive + ".0.tmp",                     // its save may still finish
            ".surfer.grd" + mark + std::to_string(getpid()) + ".3.tmp",  // this process's own
            "surfer.grd" + mark + gone + ".0.tmp",                       // not hidden
            ".surfer.grd" + mark + gone + ".x.tmp",
            ".surfer.grd" + mark + gone + ".0.tmp.bak",
            mark + gone + ".0.tmp",                                      // no name before the mark
        };
        for (const auto& n : removed) write_file(dir.file(n), "partial");
        for (const auto& n : kept) write_file(dir.file(n), "partial");
        // A directory and a link named like a stale file are left alone.
        const std::string subdir = ".sub.grd" + mark + gone + ".1.tmp", link = ".link.grd" + mark + gone + ".2.tmp";
        ASSERT_EQ(mkdir(dir.file(subdir).c_str(), 0755), 0);
        ASSERT_EQ(symlink("surfer.grd", dir.file(link).c_str()), 0);
        // Another directory's stale files wait for a save there.
        mkdir(dir.file("elsewhere").c_str(), 0755);
        write_file(dir.file("elsewhere/" + removed[0]), "partial");

        write_file(dir.file("surfer.grd"), "old");
        std::string temp;
        ASSERT_EQ(save_text(dir.file("surfer.grd"), "new", temp), OS_OK);
        EXPECT_EQ(read_file(dir.file("surfer.grd")), "new");
        for (const auto& n : removed) EXPECT_FALSE(std::filesystem::exists(dir.file(n))) << n;
        for (const auto& n : kept) EXPECT_EQ(read_file(dir.file(n)), "partial") << n;
        EXPECT_TRUE(std::filesystem::is_directory(dir.file(subdir)));
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file(link)));
        EXPECT_TRUE(std::filesystem::exists(dir.file("elsewhere/" + removed[0])));
        // The next save there does not read the directory again.
        write_file(dir.file(removed[0]), "partial");
        ASSERT_EQ(save_text(dir.file("surfer.grd"), "newer", temp), OS_OK);
        EXPECT_TRUE(std::filesystem::exists(dir.file(removed[0])));
    }
}

// Files replaced together: when one rename fails, the targets already
// replaced get their old contents back, a target that was not there is
// removed again, and no file of the save is left; otherwise all are replaced.
TEST(OsFile, FilesSavedTogetherAreAllReplacedOrNone) {
    const SaveSeams seams;
    os_save_rename_hook = SaveSeams::rename_failing;
    for (const bool unnamed : {true, false})
        for (const char* fails : {"a.grd", "b.grd", "c.ini", ""}) {
            SCOPED_TRACE(std::string(fails) + (unnamed ? " unnamed" : " named"));
            os_save_unnamed = unnamed;
            SaveSeams::fail_rename_to = fails;
            TempDir dir;
            write_file(dir.file("a.grd"), "old a");
            write_file(dir.file("c.ini"), "old c");
            ASSERT_EQ(link(dir.file("a.grd").c_str(), dir.file("hard.grd").c_str()), 0);
            const std::vector<std::string> names{dir.file("a.grd"), dir.file("b.grd"), dir.file("c.ini")};
            std::vector<std::string> temps(names.size());
            std::vector<OsSaveTarget> saves;
            for (std::size_t i = 0; i < names.size(); ++i) {
                std::int32_t h = -1;
                ASSERT_EQ(os_file_save_begin(names[i], temps[i], h), OS_OK);
                const std::string text = "new " + std::to_string(i);
                std::int32_t put = 0;
                ASSERT_EQ(os_file_write(h, text.data(), static_cast<std::int32_t>(text.size()), put), OS_OK);
                ASSERT_EQ(os_file_save_finish(h, temps[i]), OS_OK);
                saves.push_back({temps[i], names[i]});
            }
            std::size_t failed = 99;
            const int rc = os_file_save_rename_all(saves, failed);
            if (*fails) {
                EXPECT_NE(rc, OS_OK);
                EXPECT_EQ(os_error_reason(rc), "Input/output error");
                EXPECT_EQ(names[failed].ends_with(fails), true) << failed;
                EXPECT_EQ(read_file(dir.file("a.grd")), "old a");
                EXPECT_EQ(read_file(dir.file("c.ini")), "old c");
                EXPECT_EQ(names_in(dir.path().string()), (std::set<std::string>{"a.grd", "c.ini", "hard.grd"}));
            } else {
                EXPECT_EQ(rc, OS_OK);
                EXPECT_EQ(read_file(dir.file("a.grd")), "new 0");
                EXPECT_EQ(read_file(dir.file("b.grd")), "new 1");
                EXPECT_EQ(read_file(dir.file("c.ini")), "new 2");
                EXPECT_EQ(names_in(dir.path().string()),
                          (std::set<std::string>{"a.grd", "b.grd", "c.ini", "hard.grd"}));
            }
            // The old file's other link holds what it held, either way.
            EXPECT_EQ(read_file(dir.file("hard.grd")), "old a");
        }
}

// A look at a save's file that fails (EIO, as a FUSE or network file
// system's error fails it) fails the save with that reason; the file is not
// taken for one not there. Files saved together are then all old, and what
// the save could not put in order (a new or kept file it cannot see) stays
// with its record for the next process. That process, when it cannot look
// at the record, fails with that reason and removes nothing; once it can,
// it leaves the old pair and nothing else. Each row in a process of its
// own, which the test then takes for gone.
TEST(OsFile, AFailedLookAtAFileFailsTheSave) {
    const SaveSeams seams;
    enum class Step { begin, check, together };
    struct Row {
        const char* what;
        Step step;
        const char* unseen;         // a.grd, b.grd; or the new file of a or b
        const char* rename_fails;   // the target whose rename fails, if any
        std::size_t failed;         // the file a replacement names as failed
    };
    const std::vector<Row> rows{
        {"the target, as its save begins", Step::begin, "a.grd", "", 0},
        {"the target, as a save is checked", Step::check, "a.grd", "", 0},
        {"the first target, as both are put in place", Step::together, "a.grd", "", 0},
        {"the first target, the second's rename failing", Step::together, "a.grd", "b.grd", 0},
        {"the second target, as both are put in place", Step::together, "b.grd", "", 1},
        {"the first new file, at its rename", Step::together, "new a", "", 0},
        {"the second new file, at its rename", Step::together, "new b", "", 1},
    };
    // What went wrong in a row's process, by its exit status.
    const std::vector<std::string> wrong{"", "it passed", "another reason", "another file named", "a file changed",
                                         "a file made", "a save did not begin"};
    for (const bool unnamed : {true, false})
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) + (unnamed ? ", unnamed" : ", named"));
            os_file_save_reset();   // the folders put in order forgotten
            os_save_look_hook = SaveSeams::look_failing;
            os_save_rename_hook = SaveSeams::rename_failing;
            os_save_unnamed = unnamed;
            TempDir dir;
            const std::string a = dir.file("a.grd"), b = dir.file("b.grd");
            write_file(a, "old a");
            write_file(b, "old b");
            const pid_t child = fork();
            if (child == 0) {
                const auto ends = [&](int rc, std::size_t failed) {
                    const int code = rc == OS_OK                                ? 1
                                     : os_error_reason(rc) != "Input/output error" ? 2
                                     : failed != row.failed                      ? 3
                                     : read_file(a) != "old a" || read_file(b) != "old b" ? 4
                                                                                   : 0;
                    if (code != 0)
                        std::fprintf(stderr, "the save: %d, \"%s\", file %zu\n", rc, os_error_reason(rc).c_str(), failed);
                    _exit(code);
                };
                SaveSeams::fail_rename_to = row.rename_fails;
                if (row.step != Step::together) {
                    SaveSeams::fail_look_at = row.unseen;
                    std::string temp;
                    std::int32_t h = -1;
                    const int rc = row.step == Step::check ? os_file_save_check(a) : os_file_save_begin(a, temp, h);
                    if (h != -1 || names_in(dir.path().string()) != std::set<std::string>{"a.grd", "b.grd"}) _exit(5);
                    ends(rc, 0);
                }
                std::vector<std::string> temps(2);
                std::vector<OsSaveTarget> saves;
                for (const std::string* name : {&a, &b}) {
                    std::string& temp = temps[saves.size()];
                    std::int32_t h = -1;
                    std::int32_t put = 0;
                    if (os_file_save_begin(*name, temp, h) != OS_OK || os_file_write(h, "new", 3, put) != OS_OK ||
                        os_file_save_finish(h, temp) != OS_OK)
                        _exit(6);
                    saves.push_back({temp, *name});
                }
                const std::string unseen = row.unseen;
                SaveSeams::fail_look_at = unseen == "new a"   ? std::filesystem::path(temps[0]).filename().string()
                                          : unseen == "new b" ? std::filesystem::path(temps[1]).filename().string()
                                                              : unseen;
                std::size_t failed = 9;
                const int rc = os_file_save_rename_all(saves, failed);
                ends(rc, failed);
            }
            ASSERT_GT(child, 0);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            const int code = WEXITSTATUS(status);
            EXPECT_EQ(code, 0) << (code < static_cast<int>(wrong.size()) ? wrong[code] : "exit " + std::to_string(code));
            SaveSeams::fail_rename_to.clear();
            // A new file the save could not see leaves its record.
            const std::set<std::string> left = names_in(dir.path().string());
            const auto record = std::find_if(left.begin(), left.end(), [](const std::string& n) { return n.ends_with(".back"); });
            EXPECT_EQ(record != left.end(), std::string_view(row.unseen).starts_with("new"));
            if (record != left.end()) {
                SaveSeams::fail_look_at = *record;
                const int rc = os_file_save_recover(dir.path().string());
                EXPECT_EQ(os_error_reason(rc), "Input/output error");
                EXPECT_EQ(names_in(dir.path().string()), left);
                os_file_save_reset();
            }
            SaveSeams::fail_look_at.clear();
            EXPECT_EQ(os_file_save_recover(dir.path().string()), OS_OK);
            EXPECT_EQ(names_in(dir.path().string()), (std::set<std::string>{"a.grd", "b.grd"}));
            EXPECT_EQ(read_file(a), "old a");
            EXPECT_EQ(read_file(b), "old b");
        }
}

namespace {
// Looks of the save, through its seam of looks, that fail (EIO) or that
// pull the ground from under the step after them, the first of their kind
// from when set: the look at a folder held (of a link followed, of a file
// replaced); the look at a new file by its name, and at it once opened, as
// it takes its bits; the open after that look (the name made a link meanwhile,
// which the open does not follow); and the change of the bits after the
// look at the opened file (its descriptor made one that may only be looked
// through).
struct LookTrap {
    enum class Kind { none, folder, new_file, opened_file, open, change, replaced, replaced_after_look };
    static inline Kind kind = Kind::none;
    static inline std::string new_file;   // the new file's name in its folder
    static inline ino_t new_ino = 0;      // and its inode
    static int look(int dir, const char* name, struct stat* st, int flags) {
        const int rc = ::fstatat(dir, name, st, flags);
        if (rc != 0 || kind == Kind::none) return rc;
        const bool held = name[0] == '\0' && (flags & AT_EMPTY_PATH) != 0;
        const bool by_name = !held && name == new_file;
        const Kind k = kind;
        // Another file put in the new file's place by name, as it is looked
        // at or just after: made first, so that it cannot take the inode the
        // new file frees.
        if ((k == Kind::replaced || k == Kind::replaced_after_look) && by_name) {
            kind = Kind::none;
            const int fd = ::openat(dir, "intruder", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0 || ::write(fd, "x", 1) != 1 || ::close(fd) != 0) return -1;
            if (::renameat(dir, "intruder", dir, name) != 0) return -1;
            return k == Kind::replaced ? ::fstatat(dir, name, st, flags) : rc;
        }
        if ((k == Kind::folder && held && S_ISDIR(st->st_mode)) ||
            ((k == Kind::opened_file || k == Kind::change) && held && st->st_ino == new_ino) ||
            ((k == Kind::new_file || k == Kind::open) && by_name)) {
            kind = Kind::none;
            if (k == Kind::open) {
                ::unlinkat(dir, name, 0);
                return ::symlinkat("gone", dir, name);
            }
            if (k == Kind::change) {
                const int path_only = ::open(("/proc/self/fd/" + std::to_string(dir)).c_str(), O_PATH | O_CLOEXEC);
                if (path_only < 0 || ::dup3(path_only, dir, O_CLOEXEC) < 0) return -1;
                ::close(path_only);
                return 0;
            }
            errno = EIO;
            return -1;
        }
        return rc;
    }
};
}  // namespace

// Every look of a save that fails fails it, with the system's reason, and
// so do the open and the change of bits of a new file as it takes its
// target's bits: a folder that cannot be looked at may be one shared by all
// users, and a new file that did not take its bits would take its target's
// place as the user's alone. The target, a link to it and the other file of
// a replacement stay as they were, and nothing else is left but what was put
// at the new file's name (a file, a link), which the save does not remove.
TEST(OsFile, EveryLookOfTheSaveThatFailsFailsIt) {
    const SaveSeams seams;
    using Kind = LookTrap::Kind;
    enum class Step { begin, rename, together };
    struct Row {
        const char* what;
        Kind kind;
        Step step;
        bool through_link;   // saved to a.grd, a link to real.grd
        const char* reason;
    };
    const char* const eio = "Input/output error";
    // Named by the new file's path, which the walk makes.
    const char* const replaced =
        " is no longer the file the save made: another file was put in its place; nothing is saved";
    const std::vector<Row> rows{
        {"the folder, as the link to the target is followed at the begin", Kind::folder, Step::begin, true, eio},
        {"the folder, as the target is checked for its replacement at the begin", Kind::folder, Step::begin, false, eio},
        {"the folder, as the link to the target is followed at the rename", Kind::folder, Step::rename, true, eio},
        {"the folder, as the target is checked for its replacement at the rename", Kind::folder, Step::rename, false, eio},
        {"the new file by its name, as it takes its bits", Kind::new_file, Step::rename, false, eio},
        {"the new file by its name, as it takes its bits beside another", Kind::new_file, Step::together, false, eio},
        {"the new file opened, as it takes its bits", Kind::opened_file, Step::rename, false, eio},
        {"the open of the new file, its name a link", Kind::open, Step::rename, false,
         "Too many levels of symbolic links"},
        {"the change of the new file's bits", Kind::change, Step::rename, false, "Bad file descriptor"},
        {"the change of the new file's bits beside another", Kind::change, Step::together, false,
         "Bad file descriptor"},
        {"another file in the new file's place as it is looked at", Kind::replaced, Step::rename, false, replaced},
        {"another file in the new file's place beside another", Kind::replaced, Step::together, false, replaced},
        {"another file in the new file's place once it was looked at", Kind::replaced_after_look, Step::rename, false,
         replaced},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        os_save_look_hook = LookTrap::look;
        LookTrap::kind = Kind::none;
        TempDir dir;
        const std::string real = dir.file("real.grd"), link = dir.file("a.grd"), other = dir.file("b.grd");
        write_file(real, "old");
        write_file(other, "old b");
        ASSERT_EQ(chmod(real.c_str(), 0644), 0);
        ASSERT_EQ(chmod(other.c_str(), 0644), 0);
        ASSERT_EQ(symlink("real.grd", link.c_str()), 0);
        const std::string name = row.through_link ? link : real;
        int rc = OS_OK;
        std::size_t failed = 9;
        std::string new_name;
        if (row.step == Step::begin) {
            LookTrap::kind = row.kind;
            std::string temp;
            std::int32_t h = -1;
            rc = os_file_save_begin(name, temp, h);
            EXPECT_EQ(h, -1);
            EXPECT_EQ(temp, "");
        } else {
            const std::vector<std::string> names =
                row.step == Step::together ? std::vector<std::string>{name, other} : std::vector<std::string>{name};
            std::vector<std::string> temps(names.size());
            std::vector<OsSaveTarget> saves;
            for (std::size_t i = 0; i < names.size(); ++i) {
                std::int32_t h = -1;
                std::int32_t put = 0;
                ASSERT_EQ(os_file_save_begin(names[i], temps[i], h), OS_OK);
                ASSERT_EQ(os_file_write(h, "new", 3, put), OS_OK);
                ASSERT_EQ(os_file_save_finish(h, temps[i]), OS_OK);
                saves.push_back({temps[i], names[i]});
            }
            // The last file's new file is the one whose bits fail.
            LookTrap::new_file = std::filesystem::path(temps.back()).filename().string();
            new_name = LookTrap::new_file;
            struct stat made {};
            ASSERT_EQ(stat(temps.back().c_str(), &made), 0);
            LookTrap::new_ino = made.st_ino;
            LookTrap::kind = row.kind;
            rc = os_file_save_rename_all(saves, failed);
            EXPECT_EQ(failed, names.size() - 1);
        }
        EXPECT_EQ(LookTrap::kind, Kind::none) << "the look was not made";
        LookTrap::kind = Kind::none;
        EXPECT_NE(rc, OS_OK);
        const std::string reason = os_error_reason(rc);
        if (row.reason == replaced) {
            EXPECT_TRUE(reason.ends_with(row.reason)) << reason;
            EXPECT_NE(reason.find("/" + new_name + " is"), std::string::npos) << reason;
        } else {
            EXPECT_EQ(reason, row.reason);
        }
        EXPECT_EQ(read_file(real), "old");
        EXPECT_EQ(read_file(other), "old b");
        struct stat st {};
        EXPECT_TRUE(stat(real.c_str(), &st) == 0 && (st.st_mode & 07777) == 0644) << "the target's bits";
        EXPECT_TRUE(lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) << "the link to it";
        std::set<std::string> left{"a.grd", "b.grd", "real.grd"};
        if (row.kind == Kind::open) {
            left.insert(new_name);
            EXPECT_TRUE(lstat(dir.file(new_name).c_str(), &st) == 0 && S_ISLNK(st.st_mode)) << "the link put there";
        } else if (row.kind == Kind::replaced || row.kind == Kind::replaced_after_look) {
            left.insert(new_name);
            EXPECT_EQ(read_file(dir.file(new_name)), "x") << "the file put there";
        }
        EXPECT_EQ(names_in(dir.path().string()), left);
        os_file_save_reset();
    }
}

// A process killed at any step of a replacement of two files (each rename
// and link: the new files named, the record written, the old file kept, the
// renames) leaves a record that the next process carries out before it
// does anything in those folders: the grid and the settings file are then
// both old or both new, and no file of the killed process is left. Kills
// before the old file was kept put the old pair back, later ones complete
// the new pair. Where unnamed files and links work (ext4), where neither
// does (FAT: named files, the old file copied), and with the grid in
// another folder: put in order first, its note leading to the record; or
// not at all, where the killed process made the settings file's folder its
// home, whose notes lead there (also before any record was written). For a
// user whose umask lets the group (002) or everyone (000) write the files
// as for one whose umask does not (022): the same pair at each step,
// nothing left and nothing said, and each file with the bits the umask
// gave the old one.
TEST(OsFile, KilledReplacementIsCompletedOrPutBackByTheNextProcess) {
    const SaveSeams seams;
    const struct {
        const char* name;
        bool unnamed, links, grid_elsewhere, home;
    } modes[] = {
        {"unnamed files and links", true, true, false, false},
        {"named files and copies", false, false, false, false},
        {"the grid in another folder", true, true, true, false},
        {"the grid in another folder, unnamed files, the settings folder home", true, true, true, true},
        {"the grid in another folder, named files, the settings folder home", false, false, true, true},
    };
    // Per mode, whether the pair was new after a kill at each step, with 022.
    std::map<std::string, std::vector<bool>> renewed_at;
    for (const mode_t mask : {022, 002, 000}) {
        const UmaskGuard umask_of_the_user(mask);
        const SaidNotices said;
        for (const auto& mode : modes) {
            std::set<bool> outcomes;
            std::vector<bool> renewed_now;
            bool completed = false;
            for (int k = 1; !completed && k < 40; ++k) {
                SCOPED_TRACE(std::string(mode.name) + ", umask 0" + std::to_string(mask / 8) + std::to_string(mask % 8) +
                             ", killed at step " + std::to_string(k));
                TempDir dir;
                const std::string folder = dir.path().string() + "/", grids = folder + "grids/";
                ASSERT_EQ(mkdir(grids.c_str(), 0755), 0);
                const std::string grid = (mode.grid_elsewhere ? grids : folder) + "surfer.grd";
                const std::string ini = folder + "zeltramo.ini";
                write_file(grid, "old grid");
                write_file(ini, "old ini");
                const pid_t child = fork();
                if (child == 0) {
                    os_save_unnamed = mode.unnamed;
                    KillAt::install(k, mode.links);
                    if (mode.home) os_file_save_home(folder);
                    _exit(save_together({{grid, "new grid"}, {ini, "new ini"}}) == OS_OK ? 0 : 1);
                }
                int status = 0;
                ASSERT_EQ(waitpid(child, &status, 0), child);
                completed = WIFEXITED(status);
                if (completed) {
                    EXPECT_EQ(WEXITSTATUS(status), 0);
                } else {
                    EXPECT_EQ(WTERMSIG(status), SIGKILL);
                }
                // This process comes next: the grid's folder first where it has
                // one of its own (its note leads to the record) and the killed
                // process had no home, then the settings file's.
                if (mode.grid_elsewhere && !mode.home) {
                    EXPECT_EQ(os_file_save_recover(grids), OS_OK);
                }
                EXPECT_EQ(os_file_save_recover(folder), OS_OK);
                const bool renewed = read_file(grid) == "new grid";
                EXPECT_EQ(read_file(grid), renewed ? "new grid" : "old grid");
                EXPECT_EQ(read_file(ini), renewed ? "new ini" : "old ini");
                outcomes.insert(renewed);
                renewed_now.push_back(renewed);
                if (mode.grid_elsewhere) {
                    EXPECT_EQ(names_in(folder), (std::set<std::string>{"grids", "zeltramo.ini"}));
                    EXPECT_EQ(names_in(grids), std::set<std::string>{"surfer.grd"});
                } else {
                    EXPECT_EQ(names_in(folder), (std::set<std::string>{"grids", "surfer.grd", "zeltramo.ini"}));
                }
                for (const std::string& f : {grid, ini}) {
                    struct stat st {};
                    ASSERT_EQ(stat(f.c_str(), &st), 0);
                    EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << f;
                }
            }
            EXPECT_TRUE(completed) << mode.name;
            EXPECT_EQ(outcomes, (std::set<bool>{false, true})) << mode.name;
            if (mask == 022) {
                renewed_at[mode.name] = renewed_now;
            } else {
                EXPECT_EQ(renewed_now, renewed_at[mode.name]) << mode.name << ", umask " << mask;
            }
        }
        EXPECT_TRUE(said.texts().empty()) << said.texts().front();
        if (HasFailure()) return;
    }
}

// A single file of a user whose umask lets the group (002) or everyone
// (000) write it, saved by a process killed at each step of its save (each
// link and rename), where unnamed files and links work and where neither
// does: the next process to put the folder in order leaves the file old or
// new, with the bits the umask gave it, no other file, and says nothing.
TEST(OsFile, KilledSaveOfAFileOthersMayWriteIsPutInOrderByTheNextProcess) {
    const SaveSeams seams;
    for (const mode_t mask : {002, 000}) {
        const UmaskGuard umask_of_the_user(mask);
        const SaidNotices said;
        for (const bool unnamed : {true, false}) {
            std::set<bool> outcomes;
            bool completed = false;
            for (int k = 1; !completed && k < 20; ++k) {
                SCOPED_TRACE(std::string(unnamed ? "unnamed files and links" : "named files") + ", umask 00" +
                             std::to_string(mask) + ", killed at step " + std::to_string(k));
                TempDir dir;
                const std::string folder = dir.path().string() + "/", grid = folder + "surfer.grd";
                write_file(grid, "old grid");
                const int status = KillAt::run(k, unnamed, [&] {
                    os_save_unnamed = unnamed;
                    std::string temp;
                    return save_text(grid, "new grid", temp) == OS_OK ? 0 : 1;
                });
                ASSERT_NE(status, -1);
                completed = WIFEXITED(status);
                EXPECT_TRUE(completed ? WEXITSTATUS(status) == 0 : WTERMSIG(status) == SIGKILL) << status;
                EXPECT_EQ(os_file_save_recover(folder), OS_OK);
                const bool renewed = read_file(grid) == "new grid";
                EXPECT_EQ(read_file(grid), renewed ? "new grid" : "old grid");
                outcomes.insert(renewed);
                EXPECT_EQ(names_in(folder), std::set<std::string>{"surfer.grd"});
                struct stat st {};
                ASSERT_EQ(stat(grid.c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
            }
            EXPECT_TRUE(completed);
            EXPECT_EQ(outcomes, (std::set<bool>{false, true}));
        }
        EXPECT_TRUE(said.texts().empty()) << said.texts().front();
        if (HasFailure()) return;
    }
}

namespace {
// A seam that makes a save's new file as the system does and notes the
// bits the file had as it was made.
struct MadeBits {
    static inline std::vector<mode_t> made;
    static int create(int dir, const char* name, int flags, unsigned mode) {
        const int fd = ::openat(dir, name, flags, static_cast<mode_t>(mode));
        struct stat st {};
        if (fd >= 0 && fstat(fd, &st) == 0) made.push_back(st.st_mode & 07777);
        return fd;
    }
};
}  // namespace

// Where the file system takes no unnamed file, a save's new file has a name
// others can find from its creation: it is made for the user alone, whatever
// the umask, so that no other user can open it before it takes its
// target's place (and keep it open for writing once it has). It takes the
// bits of the file it replaces, or of the umask for a new one, at its
// rename.
TEST(OsFile, NamedNewFileIsTheUsersAloneFromItsCreation) {
    const SaveSeams seams;
    const UmaskGuard open_to_all(0);
    os_save_unnamed = false;
    os_save_create_hook = MadeBits::create;
    MadeBits::made.clear();
    TempDir dir;
    const std::string fresh = dir.file("fresh.grd"), shared = dir.file("shared.grd");
    write_file(shared, "old");
    ASSERT_EQ(chmod(shared.c_str(), 0664), 0);
    for (const std::string& target : {fresh, shared}) {
        std::string temp;
        ASSERT_EQ(save_text(target, "new", temp), OS_OK);
    }
    EXPECT_EQ(MadeBits::made, (std::vector<mode_t>{0600, 0600}));
    for (const auto& [target, bits] : {std::pair{fresh, 0666u}, std::pair{shared, 0664u}}) {
        struct stat st {};
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, bits) << target;
        EXPECT_EQ(read_file(target), "new");
    }
}

namespace {
// The access (or default) ACL of a file as the system keeps it; empty when
// it has none.
std::string acl_of(const std::string& path, const char* which = "system.posix_acl_access") {
    char buf[512];
    const ssize_t n = getxattr(path.c_str(), which, buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

// An ACL as the system keeps it, of (tag, permissions, id) entries.
std::string acl_bytes(std::initializer_list<std::tuple<int, int, unsigned>> entries) {
    const posix_acl_xattr_header head{htole32(POSIX_ACL_XATTR_VERSION)};
    std::string bytes(reinterpret_cast<const char*>(&head), sizeof head);
    for (const auto& [tag, perm, id] : entries) {
        const posix_acl_xattr_entry e{htole16(static_cast<std::uint16_t>(tag)), htole16(static_cast<std::uint16_t>(perm)),
                                      htole32(id)};
        bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
    }
    return bytes;
}
}  // namespace

// A new target takes the bits the system gives a new file in its folder,
// whether its new file was made unnamed or (where the file system takes no
// unnamed file) named: in a folder with a default ACL, which no umask
// narrows, the bits and the entries the ACL gives, alike either way.
TEST(OsFile, NewFileTakesItsFoldersDefaultAclNamedOrNot) {
    const SaveSeams seams;
    const UmaskGuard usual(022);
    TempDir dir;
    constexpr auto none = static_cast<unsigned>(ACL_UNDEFINED_ID);
    const std::string acl = acl_bytes({{ACL_USER_OBJ, 6, none}, {ACL_USER, 7, NobodyId}, {ACL_GROUP_OBJ, 4, none},
                                       {ACL_MASK, 6, none}, {ACL_OTHER, 0, none}});
    // The temporary folder's file system keeps ACLs wherever the suite runs
    // (ext4, tmpfs): one that does not would hide the case, so it fails.
    ASSERT_EQ(setxattr(dir.path().c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0), 0)
        << "the file system of " << dir.path() << " keeps no ACLs: " << std::strerror(errno);
    ASSERT_EQ(acl_of(dir.path().string(), "system.posix_acl_default"), acl);
    std::map<bool, std::string> acls;
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        os_save_unnamed = unnamed;
        const std::string target = dir.file(unnamed ? "unnamed.grd" : "named.grd");
        std::string temp;
        ASSERT_EQ(save_text(target, "new", temp), OS_OK);
        struct stat st {};
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0660u);   // the owner's, the mask's and the others' entries
        acls[unnamed] = acl_of(target);
        EXPECT_FALSE(acls[unnamed].empty());
    }
    EXPECT_EQ(acls[true], acls[false]);
}

namespace {
// A seam that makes a save's new file as the system does and hands back a
// descriptor the system does not know: what is made cannot be looked at
// (fstat fails, as a FUSE or network file system's error fails it).
int made_but_not_told(int dir, const char* name, int flags, unsigned mode) {
    const int fd = ::openat(dir, name, flags, static_cast<mode_t>(mode));
    if (fd < 0) return fd;
    ::close(fd);
    return 1 << 30;   // far above any descriptor a process is given
}
}  // namespace

// A save whose new file cannot be looked at once made does not begin (nor
// does its check say it could): its file is gone again, the target is as it
// was.
TEST(OsFile, NewFileThatCannotBeLookedAtFailsTheSave) {
    const SaveSeams seams;
    os_save_create_hook = made_but_not_told;
    TempDir dir;
    const std::string target = dir.file("t.grd");
    write_file(target, "old");
    for (const bool unnamed : {true, false})
        for (const bool check : {false, true}) {
            SCOPED_TRACE(std::string(unnamed ? "unnamed" : "named") + (check ? ", checked" : ", begun"));
            os_save_unnamed = unnamed;
            std::string temp;
            std::int32_t h = -1;
            const int rc = check ? os_file_save_check(target) : os_file_save_begin(target, temp, h);
            EXPECT_NE(rc, OS_OK);
            EXPECT_EQ(h, -1);
            if (rc == OS_OK && !check) os_file_save_abandon(h, temp);
            EXPECT_EQ(names_in(dir.path().string()), std::set<std::string>{"t.grd"});
            EXPECT_EQ(read_file(target), "old");
        }
}

// A file of another user in a folder with the sticky bit (a shared folder
// such as /tmp), writable by everyone: its name may not be taken away, so
// neither a save nor a replacement of several files may go ahead, and
// neither makes a file (a kept link to it could not be removed again). The
// user's own file there saves as usual. Run by the user nobody.
TEST(OsFile, FileWhoseNameMayNotBeTakenIsRefusedAndNothingMade) {
    // Only root gives a file to another user; the suite runs as root (./test.sh).
    ASSERT_EQ(geteuid(), 0u) << "run the tests as root";
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const std::string shared = dir.file("shared");
    ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string other = shared + "/other.grd", own = shared + "/own.ini";
    write_file(other, "another user's grid");
    write_file(own, "nobody's settings");
    ASSERT_EQ(chown(other.c_str(), 4242, 4242), 0);
    ASSERT_EQ(chmod(other.c_str(), 0666), 0);
    ASSERT_EQ(chown(own.c_str(), NobodyId, NobodyId), 0);
    const auto before = names_in(shared);
    const pid_t child = fork();
    if (child == 0) {
        if (!become_nobody()) _exit(10);
        std::string temp;
        std::int32_t h = -1;
        const int begun = os_file_save_begin(other, temp, h);
        if (begun != OS_ERROR_ACCESS_DENIED || os_error_reason(begun) != "Operation not permitted" || h != -1)
            _exit(11);
        // New files made some other way, given to a replacement of both.
        const std::string a = shared + "/a.new", b = shared + "/b.new";
        write_file(a, "new grid");
        write_file(b, "new settings");
        const OsSaveTarget saves[] = {{a, other}, {b, own}};
        std::size_t failed = 9;
        const int rc = os_file_save_rename_all(saves, failed);
        if (rc != OS_ERROR_ACCESS_DENIED || failed != 0 || os_error_reason(rc) != "Operation not permitted") _exit(12);
        if (names_in(shared) != before) _exit(13);
        // Its own file.
        if (save_text(own, "nobody's new settings", temp) != OS_OK) _exit(14);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(names_in(shared), before);
    EXPECT_EQ(read_file(other), "another user's grid");
    EXPECT_EQ(read_file(own), "nobody's new settings");
}

// A symbolic link in a folder everyone may write to and whose sticky bit
// keeps each user's files their own (a shared folder such as /tmp) is
// followed by a save only when it belongs to the saving user or to the
// folder's owner, as the system follows such links in its opens. A link
// another user put there, to a file only root may write, to one not there
// yet, to a folder on the way or to another link, is refused, naming the
// link and its owner, by a save, its check and a replacement, and nothing
// is made or changed anywhere: the link stays. Saved by root (to which
// permissions are no guard) and by the user nobody.
TEST(OsFile, LinkOfAnotherUserInASharedFolderIsNotFollowed) {
    // Only root gives files to other users; the suite runs as root (./test.sh).
    ASSERT_EQ(geteuid(), 0u) << "run the tests as root";
    struct Link {
        std::string name, to;   // name in the folder, and where it leads
        uid_t owner;
    };
    const uid_t Other = 4242, Root = 0;
    const struct {
        const char* name;
        std::string folder;          // shared, or shared-4242 (owned by that user)
        std::vector<Link> links;
        std::string save;            // under the folder
        bool by_nobody;
        std::string written;         // the file the save replaces; empty: refused
        std::string refused_link;    // the link the refusal names, and its owner
        std::string owner;
    } cases[] = {
        {"root, a link of nobody to a file of root's", "shared", {{"surfer.grd", "{dir}private/secret.grd", NobodyId}},
         "surfer.grd", false, "", "surfer.grd", "nobody (user 65534)"},
        {"root, a dangling link of nobody", "shared", {{"surfer.grd", "{dir}private/none.grd", NobodyId}},
         "surfer.grd", false, "", "surfer.grd", "nobody (user 65534)"},
        {"root, a relative link of nobody", "shared", {{"surfer.grd", "../private/secret.grd", NobodyId}},
         "surfer.grd", false, "", "surfer.grd", "nobody (user 65534)"},
        {"root, a link of nobody to a folder on the way", "shared", {{"grids", "{dir}private", NobodyId}},
         "grids/secret.grd", false, "", "grids", "nobody (user 65534)"},
        {"root, its own link to a link of nobody", "shared",
         {{"surfer.grd", "next.grd", Root}, {"next.grd", "{dir}private/secret.grd", NobodyId}}, "surfer.grd", false,
         "", "next.grd", "nobody (user 65534)"},
        {"nobody, a link of another user to its own file", "shared", {{"surfer.grd", "{dir}mine/own.grd", Other}},
         "surfer.grd", true, "", "surfer.grd", "user 4242"},
        {"root, its own link", "shared", {{"surfer.grd", "{dir}private/secret.grd", Root}}, "surfer.grd", false,
         "private/secret.grd", "", ""},
        {"root, a link of the folder's owner", "shared-4242", {{"surfer.grd", "{dir}private/secret.grd", Other}},
         "surfer.grd", false, "private/secret.grd", "", ""},
        {"nobody, its own link", "shared", {{"surfer.grd", "{dir}mine/own.grd", NobodyId}}, "surfer.grd", true,
         "mine/own.grd", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp_dir;
        ASSERT_EQ(chmod(temp_dir.path().c_str(), 0755), 0);
        // As the save names it: links on the way (a temporary folder that is one) followed.
        const std::string dir = std::filesystem::canonical(temp_dir.path()).string() + "/";
        // A folder and a file only root may reach, nobody's own, the shared ones.
        ASSERT_EQ(mkdir((dir + "private").c_str(), 0700), 0);
        write_file(dir + "private/secret.grd", "root's grid");
        ASSERT_EQ(chmod((dir + "private/secret.grd").c_str(), 0600), 0);
        ASSERT_EQ(mkdir((dir + "mine").c_str(), 0755), 0);
        write_file(dir + "mine/own.grd", "nobody's grid");
        ASSERT_EQ(chown((dir + "mine").c_str(), NobodyId, NobodyId), 0);
        ASSERT_EQ(chown((dir + "mine/own.grd").c_str(), NobodyId, NobodyId), 0);
        for (const char* f : {"shared", "shared-4242"}) {
            ASSERT_EQ(mkdir((dir + f).c_str(), 0755), 0);
            ASSERT_EQ(chmod((dir + f).c_str(), 01777), 0);
        }
        ASSERT_EQ(chown((dir + "shared-4242").c_str(), Other, Other), 0);
        const std::string folder = dir + c.folder + "/";
        for (const Link& l : c.links) {
            std::string to = l.to;
            if (to.starts_with("{dir}")) to = dir + to.substr(5);
            ASSERT_EQ(symlink(to.c_str(), (folder + l.name).c_str()), 0);
            ASSERT_EQ(lchown((folder + l.name).c_str(), l.owner, l.owner), 0);
        }
        const auto before = folder_snapshot(dir, true);
        const std::string name = folder + c.save, link = folder + c.refused_link;
        // What the save does, by the step that went otherwise (0: none).
        const auto attempt = [&]() -> int {
            std::string temp;
            if (!c.written.empty()) return save_text(name, "new grid", temp) == OS_OK ? 0 : 1;
            std::int32_t h = -1;
            const int begun = os_file_save_begin(name, temp, h);
            const std::string reason = os_error_reason(begun);
            if (begun != OS_ERROR_ACCESS_DENIED || h != -1) return 2;
            if (reason != link + " is a link of " + c.owner +
                              " in a folder shared by all users (sticky bit); such a link of another user is not "
                              "followed")
                return 3;
            if (os_file_save_check(name) != OS_ERROR_ACCESS_DENIED) return 4;
            // A new file made some other way, given to a replacement.
            const std::string made = folder + "a.new";
            write_file(made, "new grid");
            const OsSaveTarget saves[] = {{made, name}};
            std::size_t failed = 9;
            if (os_file_save_rename_all(saves, failed) != OS_ERROR_ACCESS_DENIED || failed != 0) return 5;
            return 0;
        };
        int step = -1;
        if (c.by_nobody) {
            const pid_t child = fork();
            if (child == 0) _exit(become_nobody() ? attempt() : 10);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            step = WEXITSTATUS(status);
        } else {
            step = attempt();
        }
        EXPECT_EQ(step, 0);
        auto expected = before;
        if (!c.written.empty()) expected[c.written] = "new grid";
        EXPECT_EQ(folder_snapshot(dir, true), expected);
    }
}

namespace {

// A seam of the save that, at its n-th link or rename, swaps the folder out
// for a link of nobody's to another folder (or for another folder of
// nobody's), as nobody may do with a folder of its own in a shared folder,
// and with back, swaps it back at the step after.
struct FolderSwap {
    static inline int left = 0;
    static inline bool to_link = true, back = false;
    static inline std::string out, to;
    static void swap() {
        ASSERT_EQ(::rename(out.c_str(), (out + ".real").c_str()), 0);
        if (to_link) {
            ASSERT_EQ(symlink(to.c_str(), out.c_str()), 0);
            ASSERT_EQ(lchown(out.c_str(), NobodyId, NobodyId), 0);
        } else {
            ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
            ASSERT_EQ(chown(out.c_str(), NobodyId, NobodyId), 0);
        }
    }
    static void swap_back() {
        ASSERT_EQ(to_link ? unlink(out.c_str()) : rmdir(out.c_str()), 0);
        ASSERT_EQ(::rename((out + ".real").c_str(), out.c_str()), 0);
    }
    static void step() {
        --left;
        if (left == 0) swap();
        if (left == -1 && back) swap_back();
    }
    static int rename(int from_dir, const char* from, int to_dir, const char* to) {
        step();
        return ::renameat(from_dir, from, to_dir, to);
    }
    static int link(int from_dir, const char* from, int to_dir, const char* to, int flags) {
        step();
        return ::linkat(from_dir, from, to_dir, to, flags);
    }
};

}  // namespace

// A save of root's into out, a folder of nobody's in a shared folder (the
// sticky bit), while nobody swaps out for a link to a folder only root may
// enter, for a link there and back, or for another folder, between any two
// steps of the save (each link and rename, through the save's seams): the
// grid alone, and the grid with a settings file at root's home, replaced
// together. The save lands in the folder its walk found, or is refused
// naming out, with nothing of root's left in nobody's folders or at home;
// root's private folder stays byte for byte as it was, however the swaps
// are timed.
TEST(OsFile, SaveIntoAFolderSwappedUnderItLandsOnlyWhereItsWalkLooked) {
    // Only root gives a folder to another user; the suite runs as root (./test.sh).
    ASSERT_EQ(geteuid(), 0u) << "run the tests as root";
    const SaveSeams seams;
    const struct {
        const char* name;
        bool to_link, back;
    } swaps[] = {{"to a link", true, false}, {"to a link and back", true, true}, {"to another folder", false, false}};
    for (const auto& s : swaps)
        for (const bool together : {false, true}) {
            std::set<bool> outcomes;
            bool reached = true;
            for (int k = 1; reached && k < 40; ++k) {
                SCOPED_TRACE(std::string(s.name) + (together ? ", with the settings" : ", the grid alone") +
                             ", at step " + std::to_string(k));
                os_file_save_reset();
                TempDir temp_dir;
                const std::string dir = passable_folder(temp_dir), mine = dir + "private/", shared = dir + "shared/",
                                  out = shared + "out", home = dir + "home/";
                ASSERT_EQ(mkdir(mine.c_str(), 0700), 0);
                write_file(mine + "surfer.grd", "root's grid");
                ASSERT_EQ(chmod((mine + "surfer.grd").c_str(), 0600), 0);
                ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
                ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
                ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
                ASSERT_EQ(chown(out.c_str(), NobodyId, NobodyId), 0);
                ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
                write_file(home + "zeltramo.ini", "old settings");
                struct stat real {};
                ASSERT_EQ(stat(out.c_str(), &real), 0);
                const auto private_before = folder_snapshot(mine, true, true);
                os_file_save_home(home);
                FolderSwap::left = k;
                FolderSwap::to_link = s.to_link;
                FolderSwap::back = s.back;
                FolderSwap::out = out;
                FolderSwap::to = mine;
                os_save_rename_hook = FolderSwap::rename;
                os_save_link_hook = FolderSwap::link;
                std::string temp;
                const int rc = together ? save_together({{out + "/surfer.grd", "new grid"}, {home + "zeltramo.ini", "new settings"}})
                                        : save_text(out + "/surfer.grd", "new grid", temp);
                os_save_rename_hook = ::renameat;
                os_save_link_hook = ::linkat;
                const std::string reason = os_error_reason(rc);
                reached = FolderSwap::left <= 0;
                EXPECT_EQ(folder_snapshot(mine, true, true), private_before);
                // The folder the walk found, wherever it is now.
                std::string found;
                for (const std::string& f : {out, out + ".real"})
                    if (struct stat st {}; lstat(f.c_str(), &st) == 0 && st.st_ino == real.st_ino) found = f + "/";
                ASSERT_FALSE(found.empty());
                outcomes.insert(rc == OS_OK);
                if (rc == OS_OK) {
                    EXPECT_EQ(names_in(found), std::set<std::string>{"surfer.grd"});
                    EXPECT_EQ(read_file(found + "surfer.grd"), "new grid");
                    EXPECT_EQ(read_file(home + "zeltramo.ini"), together ? "new settings" : "old settings");
                } else {
                    EXPECT_EQ(rc, OS_ERROR_ACCESS_DENIED);
                    EXPECT_TRUE(reason.starts_with(out)) << reason;
                    EXPECT_TRUE(names_in(found).empty());
                    if (struct stat st {}; lstat(out.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                        EXPECT_TRUE(names_in(out).empty());
                    }
                    EXPECT_EQ(read_file(home + "zeltramo.ini"), "old settings");
                }
                EXPECT_EQ(names_in(home), std::set<std::string>{"zeltramo.ini"});
            }
            EXPECT_FALSE(reached) << s.name;
            EXPECT_EQ(outcomes, (std::set<bool>{false, true})) << s.name;
        }
}

// A writer that may write in place does so where the folder takes no new
// file and the file itself may be written: a check and a save begun beside
// are refused, a check in place leaves the file as it was, a save in place
// replaces its contents; a file not there yet cannot be made either way.
TEST(OsFile, SaveInPlaceWhereTheFolderTakesNoNewFile) {
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const std::string folder = dir.file("ro");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string file = folder + "/t.txt";
    write_file(file, "old contents, longer than the new");
    const std::string kept = kept_folder_of_the_saving_user(dir.path().string());
    const bool ok = in_folder_without_new_files(folder, [&] {
        std::string temp;
        std::int32_t h = -1;
        if (os_file_save_begin(file, temp, h) != OS_ERROR_ACCESS_DENIED || h != -1) return false;
        if (os_file_save_check(file) != OS_ERROR_ACCESS_DENIED) return false;
        if (os_file_save_check(file, OsSaveWhere::InPlaceWhereNeeded) != OS_OK) return false;
        if (read_file(file) != "old contents, longer than the new") return false;
        if (os_file_save_begin(folder + "/new.txt", temp, h, OsSaveWhere::InPlaceWhereNeeded) != OS_ERROR_ACCESS_DENIED)
            return false;
        if (os_file_save_begin(file, temp, h, OsSaveWhere::InPlaceWhereNeeded) != OS_OK || !temp.empty()) return false;
        std::int32_t put = 0;
        os_file_write(h, "new", 3, put);
        return os_file_save_commit(h, temp, file) == OS_OK && read_file(file) == "new";
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(names_in(folder), std::set<std::string>{"t.txt"});
    EXPECT_EQ(names_in(kept), std::set<std::string>{});
    EXPECT_EQ(read_file(file), "new");
}

// On a folder whose files all have the same bits, which refuses to change
// them (FAT through FUSE), a save and a replacement of several files go on
// as anywhere, whatever the umask: the new files are in place and no other
// file is left.
TEST(OsFile, SavesWhereTheBitsOfFilesCannotBeChanged) {
    FatFolder fat;
    if (!fat.installed()) GTEST_SKIP() << "fusefat or mkfs.fat is not installed";
    ASSERT_TRUE(fat.made()) << "the FAT image was not mounted (fusefat needs /dev/fuse and the right to mount)";
    const SaveSeams seams;
    const UmaskGuard group_may_write(002);
    write_file(fat.file("surfer.grd"), "old grid");
    write_file(fat.file("zeltramo.ini"), "old ini");
    std::string temp;
    ASSERT_EQ(save_text(fat.file("run.ini"), "new run", temp), OS_OK);
    ASSERT_EQ(save_together({{fat.file("surfer.grd"), "new grid"}, {fat.file("zeltramo.ini"), "new ini"}}), OS_OK);
    EXPECT_EQ(read_file(fat.file("run.ini")), "new run");
    EXPECT_EQ(read_file(fat.file("surfer.grd")), "new grid");
    EXPECT_EQ(read_file(fat.file("zeltramo.ini")), "new ini");
    EXPECT_EQ(names_in(fat.path()), (std::set<std::string>{"run.ini", "surfer.grd", "zeltramo.ini"}));
}

// On a folder that does not tell case apart, and numbers each spelling of a
// name apart (FAT through FUSE), the spellings of one name are one file,
// there or not yet there, in folders spelt either way; other names are not.
TEST(OsFile, SameFileUnderEverySpellingWhereCaseDoesNotCount) {
    FatFolder fat;
    if (!fat.installed()) GTEST_SKIP() << "fusefat or mkfs.fat is not installed";
    ASSERT_TRUE(fat.made()) << "the FAT image was not mounted (fusefat needs /dev/fuse and the right to mount)";
    write_file(fat.file("demo.fem"), "m");
    ASSERT_EQ(mkdir(fat.file("sub").c_str(), 0755), 0);
    write_file(fat.file("sub/run.ini"), "r");
    struct stat a {}, b {};
    ASSERT_EQ(stat(fat.file("demo.fem").c_str(), &a), 0);
    ASSERT_EQ(stat(fat.file("DEMO.FEM").c_str(), &b), 0);
    const struct {
        const char* saved;
        const char* other;
        bool same;
    } cases[] = {
        {"DEMO.FEM", "demo.fem", true},       {"Demo.Fem", "./demo.fem", true},
        {"SUB/RUN.INI", "sub/run.ini", true}, {"sub/../DEMO.fem", "demo.fem", true},
        {"NEW.GRD", "new.grd", true},         {"Sub/New.Grd", "sub/new.grd", true},
        {"demo.fem", "demo.fe", false},       {"other.fem", "demo.fem", false},
        {"sub/demo.fem", "demo.fem", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(os_same_file(fat.file(c.saved), fat.file(c.other)), c.same) << c.saved << " " << c.other;
}
