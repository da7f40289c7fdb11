// Files, directories, search, environment and processes of the platform layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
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
#include "tests/support/kill_at.h"
#include "tests/support/quinda_test.h"
#include "tests/support/shown_names.h"

namespace {

// Every match of a search, in the order reported.
int find_all(const std::string& pattern, std::vector<OsFileInfo>& out) {
    out.clear();
    OsFileInfo info;
    std::int32_t search = -1;
    const int rc = os_find_first(pattern, info, search);
    if (rc != OS_OK) {
        EXPECT_EQ(search, -1);
        return rc;
    }
    do out.push_back(info);
    while (os_find_next(search, info) == OS_OK);
    EXPECT_EQ(os_find_next(search, info), OS_ERROR_NO_MORE_FILES);
    os_find_close(search);
    return rc;
}

// Sets an environment variable for the life of the object.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        if (const char* v = getenv(name)) had_ = true, old_ = v;
    }
    ~EnvGuard() {
        if (had_) setenv(name_.c_str(), old_.c_str(), 1);
        else unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    bool had_ = false;
};

}  // namespace

TEST(OsWildcard, MatchRules) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*.*", "abc", true},        {"*.*", "a.b.c", true},    {"*.*", ".hidden", true},
        {"*", "abc", true},          {"a?c", "abc", true},      {"a?c", "ac", false},
        {"a?c", "abcd", false},      {"*.grd", "x.grd", true},  {"*.grd", "x.grd.bak", false},
        {"*.grd", "x.GRD", false},   {"abc.*", "abc", true},    {"abc.*", "abc.t", true},
        {"abc.*", "abcd", false},    {"a*b*c", "aXbYbZc", true}, {"a*b*c", "aXbYbZ", false},
        {"??", "ab", true},          {"??", "a", false},        {"", "a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(os_wildcard_match(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

TEST(OsFind, WildcardTableOverADirectory) {
    TempDir dir(true);
    for (const char* f : {"abc", "abc.grd", "a1c", "axc.txt", "b.grd", "ac"})
        write_file(f, "12345");
    ASSERT_EQ(os_dir_make("sub.grd"), OS_OK);
    ASSERT_EQ(os_dir_make("sub2"), OS_OK);
    struct Case {
        const char* pattern;
        int rc;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"*.*", OS_OK, {"a1c", "abc", "abc.grd", "ac", "axc.txt", "b.grd", "sub.grd", "sub2"}},
        {"a?c", OS_OK, {"a1c", "abc"}},
        {"*.grd", OS_OK, {"abc.grd", "b.grd", "sub.grd"}},
        {"sub2", OS_OK, {"sub2"}},
        {"*.xyz", OS_ERROR_FILE_NOT_FOUND, {}},
        {"nodir/*.*", OS_ERROR_PATH_NOT_FOUND, {}},
    };
    for (const Case& c : cases) {
        std::vector<OsFileInfo> found;
        EXPECT_EQ(find_all(c.pattern, found), c.rc) << c.pattern;
        std::vector<std::string> names;
        for (const OsFileInfo& f : found) {
            names.push_back(f.name);
            const bool is_dir = f.name.rfind("sub", 0) == 0;
            EXPECT_EQ((f.attributes & OS_ATTR_DIRECTORY) != 0, is_dir) << f.name;
            EXPECT_EQ(f.size, is_dir ? 0 : 5) << f.name;
        }
        EXPECT_EQ(names, c.names) << c.pattern;
    }
    // A directory part is searched in place of the current directory.
    std::vector<OsFileInfo> found;
    EXPECT_EQ(find_all(dir.file("*.grd"), found), OS_OK);
    EXPECT_EQ(found.size(), 3u);
}

TEST(OsFile, ErrorCodesForMissingFileAndMissingDirectory) {
    TempDir dir;
    std::int32_t h = 7;
    EXPECT_EQ(os_file_open(dir.file("none.dat"), OS_ACCESS_READ, OS_SHARE_READ, OS_OPEN_EXISTING, h),
              OS_ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(os_file_open(dir.file("nodir/none.dat"), OS_ACCESS_READ, OS_SHARE_READ,
                           OS_OPEN_EXISTING, h),
              OS_ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(os_file_open(dir.file("nodir/new.dat"), OS_ACCESS_WRITE, OS_SHARE_READ,
                           OS_CREATE_ALWAYS, h),
              OS_ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(os_file_delete(dir.file("none.dat")), OS_ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(os_dir_set_current(dir.file("nodir/deeper")), OS_ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(os_error_text(OS_ERROR_FILE_NOT_FOUND), "The system cannot find the file specified.");
    EXPECT_EQ(os_error_text(OS_ERROR_PATH_NOT_FOUND), "The system cannot find the path specified.");
    EXPECT_EQ(os_error_text(OS_ERROR_SHARING_VIOLATION),
              "The process cannot access the file because it is being used by another process.");
    EXPECT_EQ(os_error_text(OS_ERROR_FILE_EXISTS), "The file exists.");
    EXPECT_EQ(os_error_text(99999), "");
}

// Tests run as root, whom permission bits do not stop. Two protections hold
// for root as well: a directory cannot be opened as a file for writing, and
// the file system's immutable flag refuses every write.
TEST(OsFile, WriteProtectedTargetsAreAccessDenied) {
    TempDir dir;
    std::int32_t h = 0;
    EXPECT_EQ(os_file_open(dir.path().string(), OS_ACCESS_WRITE, OS_SHARE_READ, OS_OPEN_EXISTING, h),
              OS_ERROR_ACCESS_DENIED);
    EXPECT_EQ(os_file_open(dir.path().string(), OS_ACCESS_READ, OS_SHARE_READ, OS_OPEN_EXISTING, h),
              OS_ERROR_ACCESS_DENIED);
    EXPECT_EQ(os_error_text(OS_ERROR_ACCESS_DENIED), "Access is denied.");

    const std::string name = dir.file("locked.dat");
    write_file(name, "keep");
    bool locked = false;
    if (geteuid() != 0) {
        locked = chmod(name.c_str(), 0444) == 0;
    } else {
        const int fd = open(name.c_str(), O_RDONLY);
        int flags = 0;
        if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            locked = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0) close(fd);
    }
    if (!locked) GTEST_SKIP() << "this file system cannot write-protect a file against us";
    EXPECT_EQ(os_file_open(name, OS_ACCESS_WRITE, OS_SHARE_READ, OS_CREATE_ALWAYS, h),
              OS_ERROR_ACCESS_DENIED);
    EXPECT_EQ(os_file_open(name, OS_ACCESS_READ | OS_ACCESS_WRITE, OS_SHARE_READ, OS_OPEN_EXISTING, h),
              OS_ERROR_ACCESS_DENIED);
    EXPECT_EQ(os_file_delete(name), OS_ERROR_ACCESS_DENIED);
    EXPECT_EQ(read_file(name), "keep");
    if (geteuid() == 0) {
        const int fd = open(name.c_str(), O_RDONLY);
        int flags = 0;
        ioctl(fd, FS_IOC_GETFLAGS, &flags);
        flags &= ~FS_IMMUTABLE_FL;
        ioctl(fd, FS_IOC_SETFLAGS, &flags);
        close(fd);
    }
}

TEST(OsFile, ReadWriteSeek) {
    TempDir dir;
    const std::string name = dir.file("data.bin");
    std::int32_t h = -1, done = -5;
    ASSERT_EQ(os_file_open(name, OS_ACCESS_READ | OS_ACCESS_WRITE, OS_SHARE_READ, OS_CREATE_NEW, h),
              OS_OK);
    EXPECT_GT(h, 0);
    EXPECT_EQ(os_file_write(h, "0123456789", 10, done), OS_OK);
    EXPECT_EQ(done, 10);
    std::int64_t pos = 0;
    EXPECT_EQ(os_file_seek(h, 0, OS_SEEK_END, pos), OS_OK);
    EXPECT_EQ(pos, 10);
    EXPECT_EQ(os_file_seek(h, -4, OS_SEEK_CURRENT, pos), OS_OK);
    EXPECT_EQ(pos, 6);
    char buf[10] = {};
    EXPECT_EQ(os_file_read(h, buf, 10, done), OS_OK);
    EXPECT_EQ(done, 4);
    EXPECT_EQ(std::string(buf, 4), "6789");
    EXPECT_EQ(os_file_read(h, buf, 10, done), OS_OK);   // at the end: nothing, no failure
    EXPECT_EQ(done, 0);
    EXPECT_EQ(os_file_seek(h, -11, OS_SEEK_END, pos), OS_ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(os_file_seek(h, 0, OS_SEEK_CURRENT, pos), OS_OK);   // did not move
    EXPECT_EQ(pos, 10);
    EXPECT_EQ(os_file_seek(h, 0, 7, pos), OS_ERROR_INVALID_PARAMETER);
    EXPECT_EQ(os_file_close(h), OS_OK);
    EXPECT_EQ(os_file_close(h), OS_ERROR_INVALID_HANDLE);
    EXPECT_EQ(os_file_read(h, buf, 1, done), OS_ERROR_INVALID_HANDLE);
    EXPECT_EQ(os_file_open(name, OS_ACCESS_WRITE, OS_SHARE_READ, OS_CREATE_NEW, h),
              OS_ERROR_FILE_EXISTS);
    // Emptying an existing file.
    ASSERT_EQ(os_file_open(name, OS_ACCESS_WRITE, OS_SHARE_READ, OS_CREATE_ALWAYS, h), OS_OK);
    EXPECT_EQ(os_file_read(h, buf, 1, done), OS_ERROR_ACCESS_DENIED);   // opened for writing only
    os_file_close(h);
    EXPECT_EQ(read_file(name), "");
}

TEST(OsFile, SharingBetweenOwnOpens) {
    TempDir dir;
    const std::string name = dir.file("shared.dat");
    write_file(name, "original");
    // The library's three byte-file modes: read sharing both, write sharing
    // read, read-write sharing read.
    struct Mode {
        int access, share;
        OsCreation creation;
    };
    const Mode read_mode{OS_ACCESS_READ, OS_SHARE_READ | OS_SHARE_WRITE, OS_OPEN_EXISTING};
    const Mode write_mode{OS_ACCESS_WRITE, OS_SHARE_READ, OS_CREATE_ALWAYS};
    const Mode update_mode{OS_ACCESS_READ | OS_ACCESS_WRITE, OS_SHARE_READ, OS_OPEN_EXISTING};
    auto open_as = [&](const Mode& m, std::int32_t& h) {
        return os_file_open(name, m.access, m.share, m.creation, h);
    };
    std::int32_t r1, r2, w1, w2;
    ASSERT_EQ(open_as(read_mode, r1), OS_OK);
    ASSERT_EQ(open_as(read_mode, r2), OS_OK);
    EXPECT_NE(r1, r2);
    os_file_close(r2);
    ASSERT_EQ(open_as(update_mode, w1), OS_OK);   // the reader shares writing
    EXPECT_EQ(open_as(write_mode, w2), OS_ERROR_SHARING_VIOLATION);
    EXPECT_EQ(w2, -1);
    EXPECT_EQ(open_as(update_mode, w2), OS_ERROR_SHARING_VIOLATION);
    EXPECT_EQ(read_file(name), "original");   // the refused write mode did not empty it
    os_file_close(w1);
    ASSERT_EQ(open_as(write_mode, w1), OS_OK);
    EXPECT_EQ(open_as(write_mode, w2), OS_ERROR_SHARING_VIOLATION);
    EXPECT_EQ(open_as(read_mode, r2), OS_OK);     // readers may still read
    os_file_close(r2);
    os_file_close(w1);
    os_file_close(r1);
    ASSERT_EQ(open_as(write_mode, w1), OS_OK);
    os_file_close(w1);
}

// The program's text inputs: regular files only, read at an offset without
// moving the position, and outside the sharing of the other opens.
TEST(OsFile, RegularFileOpenedForAReaderOfItsOwn) {
    TempDir dir;
    const std::string name = dir.file("text.dat");
    write_file(name, "0123456789");
    std::int32_t h = -1, w = -1;
    std::int64_t size = -1;
    ASSERT_EQ(os_file_open_regular(name, h, size), OS_OK);
    EXPECT_EQ(size, 10);
    // A writer that shares nothing is not refused, and refuses nothing.
    ASSERT_EQ(os_file_open(name, OS_ACCESS_WRITE, OS_SHARE_NONE, OS_OPEN_EXISTING, w), OS_OK);
    os_file_close(w);
    char buf[8] = {};
    std::int32_t got = 0;
    ASSERT_EQ(os_file_read_at(h, 7, buf, 8, got), OS_OK);
    EXPECT_EQ(std::string(buf, static_cast<std::size_t>(got)), "789");
    ASSERT_EQ(os_file_read(h, buf, 4, got), OS_OK);
    EXPECT_EQ(std::string(buf, static_cast<std::size_t>(got)), "0123");
    EXPECT_EQ(os_file_read_at(h, -1, buf, 1, got), OS_ERROR_INVALID_PARAMETER);
    EXPECT_EQ(os_file_close(h), OS_OK);

    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    const struct {
        std::string name;
        int code;
        const char* reason;
    } refused[] = {{dir.file("missing"), OS_ERROR_FILE_NOT_FOUND, "No such file or directory"},
                   {dir.path().string(), OS_ERROR_ACCESS_DENIED, "Is a directory"},
                   {dir.file("fifo"), OS_ERROR_ACCESS_DENIED, "not a regular file"}};
    for (const auto& c : refused) {
        const int rc = os_file_open_regular(c.name, h, size);
        EXPECT_EQ(rc, c.code) << c.name;
        EXPECT_EQ(os_error_reason(rc), c.reason) << c.name;
        EXPECT_EQ(h, -1);
    }
}

// What a name is, and what it stands for through symbolic links.
TEST(OsFile, PathKindOfTheNameAndOfWhatItLeadsTo) {
    TempDir dir;
    write_file(dir.file("file"), "x");
    std::filesystem::create_directory(dir.file("folder"));
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    std::filesystem::create_symlink(dir.file("file"), dir.file("to-file"));
    std::filesystem::create_symlink(dir.file("folder"), dir.file("to-folder"));
    std::filesystem::create_symlink(dir.file("fifo"), dir.file("to-fifo"));
    std::filesystem::create_symlink(dir.file("missing"), dir.file("dangling"));
    using K = OsPathKind;
    const struct {
        std::string name;
        OsPathKind kind, target;
    } cases[] = {
        {dir.file("file"), K::File, K::File},           {dir.file("folder"), K::Directory, K::Directory},
        {dir.file("fifo"), K::Other, K::Other},         {"/dev/zero", K::Other, K::Other},
        {dir.file("to-file"), K::Other, K::File},       {dir.file("to-folder"), K::Other, K::Directory},
        {dir.file("to-fifo"), K::Other, K::Other},      {dir.file("dangling"), K::Other, K::Absent},
        {dir.file("missing"), K::Absent, K::Absent},    {"", K::Absent, K::Absent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(os_path_kind(c.name), c.kind);
        EXPECT_EQ(os_path_target_kind(c.name), c.target);
    }
}

TEST(OsFile, CopyRenameDeleteAndDirectories) {
    TempDir dir(true);
    write_file("a.dat", "payload");
    struct utimbuf t {1000000000, 1000000000};
    ASSERT_EQ(utime("a.dat", &t), 0);
    EXPECT_EQ(os_file_copy("a.dat", "b.dat"), OS_OK);
    EXPECT_EQ(read_file("b.dat"), "payload");
    OsFileInfo info;
    ASSERT_EQ(os_file_info("b.dat", info), OS_OK);
    EXPECT_EQ(info.write_time, 1000000000);
    EXPECT_EQ(info.size, 7);
    EXPECT_EQ(info.name, "b.dat");
    EXPECT_EQ(info.attributes, OS_ATTR_NORMAL);
    write_file("b.dat", "old");
    EXPECT_EQ(os_file_copy("a.dat", "b.dat", true), OS_ERROR_FILE_EXISTS);
    EXPECT_EQ(read_file("b.dat"), "old");
    // Onto itself: refused, and the file is intact.
    EXPECT_EQ(os_file_copy("a.dat", "a.dat"), OS_ERROR_SHARING_VIOLATION);
    EXPECT_EQ(os_file_copy("./a.dat", dir.file("a.dat")), OS_ERROR_SHARING_VIOLATION);
    EXPECT_EQ(read_file("a.dat"), "payload");
    EXPECT_EQ(os_file_copy("a.dat", "nodir/a.dat"), OS_ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(os_file_copy("none.dat", "c.dat"), OS_ERROR_FILE_NOT_FOUND);

    EXPECT_EQ(os_file_rename("b.dat", "a.dat"), OS_ERROR_ALREADY_EXISTS);
    EXPECT_EQ(os_file_rename("b.dat", "c.dat"), OS_OK);
    EXPECT_EQ(read_file("c.dat"), "old");
    EXPECT_EQ(os_file_rename("b.dat", "d.dat"), OS_ERROR_FILE_NOT_FOUND);

    EXPECT_EQ(os_dir_make("sub"), OS_OK);
    EXPECT_EQ(os_dir_make("sub"), OS_ERROR_ALREADY_EXISTS);
    EXPECT_EQ(os_dir_make("nodir/sub"), OS_ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(os_file_delete("sub"), OS_ERROR_ACCESS_DENIED);
    write_file("sub/x", "x");
    EXPECT_EQ(os_dir_remove("sub"), OS_ERROR_DIR_NOT_EMPTY);
    EXPECT_EQ(os_dir_remove("c.dat"), OS_ERROR_DIRECTORY);
    EXPECT_EQ(os_file_delete("sub/x"), OS_OK);
    EXPECT_EQ(os_dir_remove("sub"), OS_OK);
    EXPECT_EQ(os_dir_remove("sub"), OS_ERROR_FILE_NOT_FOUND);

    std::string cwd;
    ASSERT_EQ(os_dir_current(cwd), OS_OK);
    EXPECT_EQ(cwd, std::filesystem::current_path().string());
    ASSERT_EQ(os_dir_make("deep"), OS_OK);
    ASSERT_EQ(os_dir_set_current("deep"), OS_OK);
    std::string now;
    os_dir_current(now);
    EXPECT_EQ(now, cwd + "/deep");
    EXPECT_EQ(os_dir_set_current(".."), OS_OK);
    EXPECT_EQ(os_dir_set_current("c.dat"), OS_ERROR_DIRECTORY);
}

TEST(OsFile, FullPathIsResolvedByText) {
    TempDir dir(true);
    std::string cwd, full;
    ASSERT_EQ(os_dir_current(cwd), OS_OK);
    const std::pair<const char*, std::string> cases[] = {
        {"a.dat", cwd + "/a.dat"},     {"x/./y/../z", cwd + "/x/z"}, {"/p//q/", "/p/q/"},
        {"/..", "/"},                  {"/a/b/../../..", "/"},       {".", cwd},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(os_full_path(name, full), OS_OK) << name;
        EXPECT_EQ(full, expected) << name;
    }
    EXPECT_EQ(os_full_path("", full), OS_ERROR_INVALID_NAME);
}

// A directory is current by the system's spelling of its name: one whose
// name holds a character the library's text lacks has no name that is.
TEST(OsFile, CurrentDirectoryByTheSystemsSpelling) {
    TempDir dir(true);
    std::string cwd;
    ASSERT_EQ(os_dir_current(cwd), OS_OK);
    EXPECT_TRUE(os_dir_is_current(cwd));
    ASSERT_EQ(os_dir_make("sub"), OS_OK);
    EXPECT_FALSE(os_dir_is_current(cwd + "/sub"));
    EXPECT_FALSE(os_dir_is_current(""));
    // é is a character of the library's text; U+6F22 is not.
    struct Case {
        const char* utf8;
        bool named;
    };
    for (const Case c : {Case{"caf\xc3\xa9", true}, Case{"\xe6\xbc\xa2", false}}) {
        ASSERT_EQ(::mkdir((dir.path().string() + "/" + c.utf8).c_str(), 0700), 0) << c.utf8;
        ASSERT_EQ(::chdir((dir.path().string() + "/" + c.utf8).c_str()), 0) << c.utf8;
        std::string now;
        ASSERT_EQ(os_dir_current(now), OS_OK);
        EXPECT_EQ(os_dir_is_current(now), c.named) << c.utf8;
        ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    }
}

// Each temporary file has a name of its own, passing over names other files
// have, and is open for writing and reading back.
TEST(OsFile, TemporaryFilesOfNamesOfTheirOwn) {
    TempDir dir(true);
    const std::string folder = dir.path().string() + "/";
    const std::string start = folder + "stem." + std::to_string(::getpid()) + ".";
    // The number of a name made.
    auto number = [&](const std::string& name) {
        EXPECT_EQ(name.rfind(start, 0), 0u) << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".tmp") << name;
        return std::stoul(name.substr(start.size(), name.size() - 4 - start.size()));
    };
    std::string a, b, c;
    std::int32_t ha = -1, hb = -1, hc = -1;
    ASSERT_EQ(os_temp_file_create(folder, "stem", a, ha), OS_OK);
    ASSERT_GE(ha, 0);
    std::int32_t done = 0;
    ASSERT_EQ(os_file_write(ha, "abc", 3, done), OS_OK);
    std::int64_t at = -1;
    ASSERT_EQ(os_file_seek(ha, 0, OS_SEEK_BEGIN, at), OS_OK);
    char back[8] = {};
    ASSERT_EQ(os_file_read(ha, back, sizeof back, done), OS_OK);
    EXPECT_EQ(std::string(back, static_cast<std::size_t>(done)), "abc");

    ASSERT_EQ(os_temp_file_create(folder, "stem", b, hb), OS_OK);
    EXPECT_NE(a, b);
    const unsigned long n = number(b);
    EXPECT_GT(n, number(a));
    // Files of the next two names, not the layer's: passed over and left alone.
    for (unsigned long k = n + 1; k <= n + 2; ++k) write_file(start + std::to_string(k) + ".tmp", "theirs");
    ASSERT_EQ(os_temp_file_create(folder, "stem", c, hc), OS_OK);
    EXPECT_EQ(number(c), n + 3);
    EXPECT_EQ(read_file(start + std::to_string(n + 1) + ".tmp"), "theirs");
    for (std::int32_t h : {ha, hb, hc}) EXPECT_EQ(os_file_close(h), OS_OK);

    // A folder that is not there: no name, no handle, the system's code.
    std::string none = "x";
    std::int32_t hn = 7;
    EXPECT_EQ(os_temp_file_create(folder + "none/", "stem", none, hn), OS_ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(hn, -1);
}

// One "/" between a directory and a name, whether or not the directory
// ends in one; a name from the root and a name without a directory stand
// as they are; an empty name gives the directory with its "/".
TEST(OsFile, PathJoinAddsOneSlash) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"/usr/bin", "ls", "/usr/bin/ls"}, {"/usr/bin/", "ls", "/usr/bin/ls"}, {"/", "etc", "/etc"},
        {"rel dir", "a b.txt", "rel dir/a b.txt"}, {"", "a.dat", "a.dat"},  {"/home/x", "/tmp/y", "/tmp/y"},
        {"/home/x", "", "/home/x/"},     {"/home/x/", "", "/home/x/"},     {"", "", ""},
        {"dir", "sub/../f", "dir/sub/../f"},
    };
    for (const auto& [dir, name, joined] : cases) EXPECT_EQ(os_path_join(dir, name), joined) << dir << " + " << name;
}

TEST(OsFile, AttributesAndDosDateTime) {
    TempDir dir(true);
    EnvGuard tz("TZ");
    setenv("TZ", "UTC", 1);
    tzset();
    write_file("t.dat", "x");
    write_file(".hidden", "");
    // 2024-01-02 03:04:05 UTC: DOS time keeps the second rounded down to even.
    struct utimbuf t {1704164645, 1704164645};
    ASSERT_EQ(utime("t.dat", &t), 0);
    OsFileInfo info;
    ASSERT_EQ(os_file_info("t.dat", info), OS_OK);
    EXPECT_EQ(info.year, 2024);
    EXPECT_EQ(info.month, 1);
    EXPECT_EQ(info.day, 2);
    EXPECT_EQ(info.hour, 3);
    EXPECT_EQ(info.minute, 4);
    EXPECT_EQ(info.second, 5);
    EXPECT_EQ(info.dos_date, (44 << 9) | (1 << 5) | 2);
    EXPECT_EQ(info.dos_time, (3 << 11) | (4 << 5) | 2);
    // Before 1980 a DOS date cannot say it: the earliest one stands in.
    struct utimbuf old {0, 0};
    ASSERT_EQ(utime("t.dat", &old), 0);
    ASSERT_EQ(os_file_info("t.dat", info), OS_OK);
    EXPECT_EQ(info.dos_date, (0 << 9) | (1 << 5) | 1);
    EXPECT_EQ(info.dos_time, 0);

    EXPECT_EQ(os_file_set_attributes("t.dat", OS_ATTR_READONLY), OS_OK);
    ASSERT_EQ(os_file_info("t.dat", info), OS_OK);
    EXPECT_EQ(info.attributes, OS_ATTR_READONLY);
    EXPECT_EQ(os_file_set_attributes("t.dat", OS_ATTR_NORMAL), OS_OK);
    ASSERT_EQ(os_file_info("t.dat", info), OS_OK);
    EXPECT_EQ(info.attributes, OS_ATTR_NORMAL);
    ASSERT_EQ(os_file_info(".hidden", info), OS_OK);
    EXPECT_EQ(info.attributes, OS_ATTR_HIDDEN);
    ASSERT_EQ(os_file_info(".", info), OS_OK);
    EXPECT_TRUE(info.attributes & OS_ATTR_DIRECTORY);
    EXPECT_EQ(os_file_set_attributes("none", 0), OS_ERROR_FILE_NOT_FOUND);
    unsetenv("TZ");
    tzset();
}

TEST(OsEnvironment, TempDirectoryOrderAndValues) {
    EnvGuard temp("TEMP"), tmp("TMP");
    struct Case {
        const char* temp;
        const char* tmp;
        const char* expected;
    };
    const Case cases[] = {
        {"/t1", "/t2", "/t1"}, {nullptr, "/t2", "/t2"}, {"", "/t2", "/t2"},
        {nullptr, nullptr, "/tmp"}, {"", "", "/tmp"}, {"   ", "/var/tmp", "/var/tmp"},
        {"   ", " ", "/tmp"},
    };
    for (const Case& c : cases) {
        if (c.temp) os_env_set("TEMP", c.temp);
        else os_env_unset("TEMP");
        if (c.tmp) os_env_set("TMP", c.tmp);
        else os_env_unset("TMP");
        EXPECT_EQ(os_temp_dir(), c.expected);
    }
    std::string v;
    ASSERT_EQ(os_env_set("QUINDA_TEST_VALUE", "caf\xE9"), OS_OK);
    EXPECT_STREQ(getenv("QUINDA_TEST_VALUE"), "caf\xC3\xA9");   // UTF-8 for the system
    EXPECT_TRUE(os_env_get("QUINDA_TEST_VALUE", v));
    EXPECT_EQ(v, "caf\xE9");
    EXPECT_EQ(os_env_unset("QUINDA_TEST_VALUE"), OS_OK);
    EXPECT_FALSE(os_env_get("QUINDA_TEST_VALUE", v));
    EXPECT_EQ(os_env_set("A=B", "x"), OS_ERROR_INVALID_PARAMETER);
    EXPECT_EQ(os_env_set("", "x"), OS_ERROR_INVALID_PARAMETER);
}

TEST(OsProcess, RunsThroughTheShellAndWaits) {
    TempDir dir(true);
    std::int32_t p = -1;
    int code = -1;
    ASSERT_EQ(os_process_start("exit 3", p), OS_OK);
    EXPECT_GT(p, 0);
    EXPECT_EQ(os_process_wait(p, -1, code), OS_OK);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(os_process_wait(p, 0, code), OS_OK);   // asked again
    EXPECT_EQ(code, 3);
    os_process_close(p);
    EXPECT_EQ(os_process_wait(p, 0, code), OS_ERROR_INVALID_HANDLE);

    // Shell syntax, inherited environment and current directory.
    os_env_set("QUINDA_TEST_WORD", "w\xE9");
    ASSERT_EQ(os_process_start("printf '%s' \"$QUINDA_TEST_WORD\" > out.txt && exit 0", p), OS_OK);
    EXPECT_EQ(os_process_wait(p, -1, code), OS_OK);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_file("out.txt"), "w\xC3\xA9");
    os_process_close(p);
    os_env_unset("QUINDA_TEST_WORD");

    // A process that is still running times out, then ends.
    ASSERT_EQ(os_process_start("sleep 0.3", p), OS_OK);
    EXPECT_EQ(os_process_wait(p, 0, code), OS_ERROR_WAIT_TIMEOUT);
    EXPECT_EQ(os_process_wait(p, -1, code), OS_OK);
    EXPECT_EQ(code, 0);
    os_process_close(p);

    ASSERT_EQ(os_process_start("kill -9 $$", p), OS_OK);
    EXPECT_EQ(os_process_wait(p, -1, code), OS_OK);
    EXPECT_EQ(code, 128 + 9);
    os_process_close(p);
}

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

    const std::string ro = dir.file("ro.grd");
    write_file(ro, "old");
    ASSERT_EQ(chmod(ro.c_str(), 0440), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(save(ro, "new"), OS_OK);
        EXPECT_EQ(read_file(ro), "new");
    } else {
        EXPECT_EQ(save(ro, "new"), OS_ERROR_ACCESS_DENIED);
        EXPECT_EQ(read_file(ro), "old");
    }
    ASSERT_EQ(stat(ro.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0440u);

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

// Whether a save to one name would replace the file another names: by
// device and inode for files that exist (through links and hard links,
// whatever the spelling), by directory and name for a file not there yet.
TEST(OsFile, SameFileByInodeNotBySpelling) {
    TempDir dir;
    write_file(dir.file("model.fem"), "m");
    write_file(dir.file("other.fem"), "o");
    mkdir(dir.file("sub").c_str(), 0755);
    ASSERT_EQ(link(dir.file("model.fem").c_str(), dir.file("hard.grd").c_str()), 0);
    ASSERT_EQ(symlink("model.fem", dir.file("soft.grd").c_str()), 0);
    ASSERT_EQ(symlink("later.ini", dir.file("dangling.grd").c_str()), 0);
    write_file(dir.file("Twin.fem"), "T");
    write_file(dir.file("twin.fem"), "t");
    const struct {
        const char* saved;
        const char* other;
        bool same;
    } cases[] = {
        {"model.fem", "model.fem", true},        {"sub/../model.fem", "model.fem", true},
        {"./model.fem", "model.fem", true},      {"hard.grd", "model.fem", true},
        {"soft.grd", "model.fem", true},         {"other.fem", "model.fem", false},
        {"new.grd", "model.fem", false},         {"new.grd", "./new.grd", true},
        {"dangling.grd", "later.ini", true},     {"dangling.grd", "sub/../later.ini", true},
        {"Model.fem", "model.fem", false},       {"none/x.grd", "none/x.grd", false},
        {"Twin.fem", "twin.fem", false},         {"NEW.GRD", "new.grd", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(os_same_file(dir.file(c.saved), dir.file(c.other)), c.same) << c.saved << " " << c.other;
    EXPECT_FALSE(os_same_file("", dir.file("model.fem")));
}

// A failure's reason in the system's words where the system gave it, the
// code's own text otherwise; a directory in the way says so.
TEST(OsFile, FailuresCarryTheSystemsReason) {
    TempDir dir;
    std::int32_t h = -1;
    const int missing = os_file_open(dir.file("none/x"), OS_ACCESS_READ, OS_SHARE_READ, OS_OPEN_EXISTING, h);
    EXPECT_EQ(missing, OS_ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(os_error_reason(missing), "No such file or directory");
    // A code this thread's last failure did not give: the code's own text.
    EXPECT_EQ(os_error_reason(OS_ERROR_DISK_FULL), "There is not enough space on the disk");
    mkdir(dir.file("d").c_str(), 0755);
    std::string temp;
    const int rc = os_file_save_begin(dir.file("d"), temp, h);
    EXPECT_EQ(rc, OS_ERROR_ACCESS_DENIED);
    EXPECT_EQ(os_error_reason(rc), "Is a directory");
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

namespace {

// The names in a directory.
std::set<std::string> names_in(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// A whole save of text to name; the temporary name it used in temp.
int save_text(const std::string& name, const std::string& text, std::string& temp) {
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
};

}  // namespace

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

namespace {

// Saves text to each name and replaces them together.
int save_together(const std::vector<std::pair<std::string, std::string>>& files) {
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

}  // namespace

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
// home, whose notes lead there (also before any record was written).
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
    for (const auto& mode : modes) {
        std::set<bool> outcomes;
        bool completed = false;
        for (int k = 1; !completed && k < 40; ++k) {
            SCOPED_TRACE(std::string(mode.name) + ", killed at step " + std::to_string(k));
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
            if (mode.grid_elsewhere) {
                EXPECT_EQ(names_in(folder), (std::set<std::string>{"grids", "zeltramo.ini"}));
                EXPECT_EQ(names_in(grids), std::set<std::string>{"surfer.grd"});
            } else {
                EXPECT_EQ(names_in(folder), (std::set<std::string>{"grids", "surfer.grd", "zeltramo.ini"}));
            }
        }
        EXPECT_TRUE(completed) << mode.name;
        EXPECT_EQ(outcomes, (std::set<bool>{false, true})) << mode.name;
    }
}

namespace {

// A seam of the save that notes the permission bits of every record and
// note as it gets its name (or its record a new state).
struct RecordModes {
    static inline std::vector<std::pair<std::string, mode_t>> seen;   // by the end of the name
    static int rename(int from_dir, const char* from, int to_dir, const char* to) {
        const std::string name = to;
        struct stat st {};
        if ((name.ends_with(".back") || name.ends_with(".ahead") || name.ends_with(".ref")) &&
            fstatat(from_dir, from, &st, AT_SYMLINK_NOFOLLOW) == 0)
            seen.emplace_back(name.substr(name.rfind('.')), st.st_mode & 07777);
        return ::renameat(from_dir, from, to_dir, to);
    }
};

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

}  // namespace

// A record and its notes (the note of the record in the grid's folder, the
// note of that folder at home) are the user's alone whatever the umask: a
// later process trusts none that others may write. The files saved take
// the umask as ever.
TEST(OsFile, RecordsAndNotesAreTheUsersAloneWhateverTheUmask) {
    const SaveSeams seams;
    TempDir dir;
    const std::string folder = dir.path().string() + "/", grids = folder + "grids/";
    ASSERT_EQ(mkdir(grids.c_str(), 0755), 0);
    RecordModes::seen.clear();
    {
        const UmaskGuard open_to_all(0);
        os_file_save_home(folder);
        os_save_rename_hook = RecordModes::rename;
        ASSERT_EQ(save_together({{grids + "surfer.grd", "new grid"}, {folder + "zeltramo.ini", "new ini"}}), OS_OK);
    }
    std::multiset<std::string> named;
    for (const auto& [tail, mode] : RecordModes::seen) {
        named.insert(tail);
        EXPECT_EQ(mode, 0600u) << tail;
    }
    EXPECT_EQ(named, (std::multiset<std::string>{".ahead", ".back", ".ref", ".ref"}));
    struct stat st {};
    ASSERT_EQ(stat((grids + "surfer.grd").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(names_in(folder), (std::set<std::string>{"grids", "zeltramo.ini"}));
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
std::string passable_folder(const TempDir& dir) {
    EXPECT_EQ(chmod(dir.path().c_str(), 0755), 0);
    return std::filesystem::canonical(dir.path()).string() + "/";
}

}  // namespace

// What another user (nobody) puts in a shared folder (the sticky bit, as
// /tmp) named as the files of a gone process's save on this host (a
// leftover new file, a record in either state that would replace or remove
// a file of root's, notes naming a record and a folder of root's, a FIFO
// named as a record and as a note, a link named as a record) is never
// opened, moved nor removed by root putting the folder in order, which
// goes on at once: each is named once, with its kind and owner. Root's own
// leftover there goes as before; a leftover in root's private folder, which
// no note of root's names, stays.
TEST(OsFile, RecoveryLeavesWhatIsNotTheUsersOwnAndSaysSo) {
    // Only root gives a file to another user; the suite runs as root (./test.sh).
    ASSERT_EQ(geteuid(), 0u) << "run the tests as root";
    const SaveSeams seams;
    const SaidNotices said;
    TempDir temp_dir;
    const std::string dir = passable_folder(temp_dir), shared = dir + "shared/", mine = dir + "private/";
    ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(mkdir(mine.c_str(), 0700), 0);
    write_file(mine + "secret.grd", "root's grid");
    ASSERT_EQ(chmod((mine + "secret.grd").c_str(), 0600), 0);
    const std::string mark = save_file_mark() + GoneProcess;
    ASSERT_TRUE(mark.starts_with(".zeltramo.")) << mark;
    write_file(mine + ".secret.grd" + mark + ".0.tmp", "root's own, in its own folder");
    const std::string own = ".own.grd" + mark + ".9.tmp";
    write_file(shared + own, "root's leftover");
    const struct {
        std::string name, kind;
    } planted[] = {
        {".surfer.grd" + mark + ".0.tmp", "a file"},  {".surfer.grd" + mark + ".1.ahead", "a file"},
        {".settings.ini" + mark + ".2.back", "a file"}, {".replacement" + mark + ".3.ref", "a file"},
        {".elsewhere" + mark + ".4.ref", "a file"},   {".fifo" + mark + ".5.ahead", "a FIFO"},
        {".fifo" + mark + ".6.ref", "a FIFO"},        {".link" + mark + ".7.back", "a link"},
    };
    ASSERT_TRUE(as_nobody([&] {
        write_file(shared + planted[0].name, "nobody's grid");
        write_file(shared + planted[1].name,
                   save_record_bytes({}, {{shared + planted[0].name, mine + "secret.grd", "", "1"}}));
        write_file(shared + planted[2].name,
                   save_record_bytes({mine + "secret.grd"},
                                     {{".settings.ini" + mark + ".8.tmp", mine + "secret.grd", "", "0"}}));
        write_file(shared + planted[3].name, mine + ".secret.grd" + mark + ".1");
        write_file(shared + planted[4].name, mine);
        return mkfifo((shared + planted[5].name).c_str(), 0666) == 0 && mkfifo((shared + planted[6].name).c_str(), 0666) == 0 &&
               symlink((mine + "secret.grd").c_str(), (shared + planted[7].name).c_str()) == 0;
    }));
    auto expected = folder_snapshot(dir, true, true);
    expected.erase("shared/" + own);
    // A FIFO opened to be read would wait for ever.
    const HangGuard guard(120);
    EXPECT_EQ(os_file_save_recover(shared), OS_OK);
    EXPECT_EQ(folder_snapshot(dir, true, true), expected);
    std::vector<std::string> notices;
    for (const auto& p : planted)
        notices.push_back(shared + p.name + " is " + p.kind +
                          " of nobody (user 65534) named like a file of this program's saves; it is left as it is");
    std::sort(notices.begin(), notices.end());
    auto texts = said.texts();
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, notices);
    // Said once: a save there later says nothing more.
    std::string temp;
    ASSERT_EQ(save_text(shared + "surfer.grd", "root's grid", temp), OS_OK);
    EXPECT_EQ(said.texts().size(), notices.size());
}

// Names another user (nobody) chose for files named like a save's own, to
// drive the terminal or to forge a line of the program's own: each notice
// shows its name on one line, with nothing a terminal acts on, so that a
// shell's $'...' of it finds the file; letters the program's text holds
// stay as they are.
TEST(OsFile, NoticesShowNamesOnOneLineAndFindable) {
    // Only root gives a file to another user; the suite runs as root (./test.sh).
    ASSERT_EQ(geteuid(), 0u) << "run the tests as root";
    const SaveSeams seams;
    const SaidNotices said;
    TempDir temp_dir;
    const std::string dir = std::filesystem::canonical(temp_dir.path()).string() + "/";
    const std::string mark = save_file_mark() + GoneProcess;
    ASSERT_TRUE(mark.starts_with(".zeltramo.")) << mark;
    std::set<std::string> expected;
    int k = 0;
    for (const ShownName& n : shown_names()) {
        const std::string tail = mark + "." + std::to_string(k++) + ".tmp";
        write_file(dir + "." + n.bytes + tail, "nobody's");
        ASSERT_EQ(chown((dir + "." + n.bytes + tail).c_str(), NobodyId, NobodyId), 0) << n.what;
        expected.insert(os_cp1252_to_utf8(os_shown_name(dir)) + "." + n.shown + tail +
                        " is a file of nobody (user 65534) named like a file of this program's saves; it is left as it is");
    }
    EXPECT_EQ(os_file_save_recover(dir), OS_OK);
    std::set<std::string> texts;
    for (const std::string& t : said.texts()) {
        const std::string text = os_cp1252_to_utf8(t);
        EXPECT_FALSE(drives_a_terminal(text)) << text;
        texts.insert(text);
        struct stat st {};
        EXPECT_EQ(lstat(unshown(text.substr(0, text.find(" is a file of "))).c_str(), &st), 0) << text;
    }
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(said.texts().size(), expected.size());
}

// A record of the user's own, of a gone process, is carried out only
// within what it cannot widen: its files' targets in its own folder or in
// one where a note of that replacement (of that process, naming that
// record) is there, each new and kept file beside its target, and only
// notes of that save in its list. A record that names anything else is
// refused as damaged, as a damaged, cut or oversized record is, and
// nothing anywhere changes; a link, a file with a second name or a file
// that others may write named as a record is not read, and the folder is
// put in order without it. A new file that others may write is not put in
// its target's place: the replacement is put back, that file left. A
// record not writable by others (as earlier versions wrote them, 0644) is
// carried out.
TEST(OsFile, RecordOfTheUsersOwnIsCarriedOutOnlyWithinItsBounds) {
    const SaveSeams seams;
    const std::string mark = save_file_mark() + GoneProcess;
    ASSERT_TRUE(mark.starts_with(".zeltramo.")) << mark;
    const std::string stem = ".surfer.grd" + mark + ".1", temp = ".surfer.grd" + mark + ".0.tmp",
                      note = ".replacement" + mark + ".3.ref";
    struct Case {
        const char* name;
        const char* state;
        // The record's text and the other files, by the folder's path (ending in "/").
        std::function<std::string(const std::string&)> record;
        std::function<std::map<std::string, std::string>(const std::string&)> files;
        std::string refused = {};   // what the reason says; empty: carried out
        std::map<std::string, std::string> changed = {};   // what the recovery changes ("" for gone)
        std::string said = {};      // what the notice says; empty: none
        std::function<void(const std::string&)> then = {};   // changes made to the files, by the folder's path
        std::string said_of = {};   // the file the notice names, in the folder; empty: the record
    };
    const std::string old_grid = "old grid", new_grid = "new grid";
    const auto beside = [&](const std::string& folder) {
        return std::map<std::string, std::string>{{folder + temp, new_grid}, {folder + "surfer.grd", old_grid}};
    };
    const auto whole = [&](const std::string&) {
        return save_record_bytes({}, {{temp, "surfer.grd", "", "1"}});
    };
    const std::vector<Case> cases = {
        {"in its own folder", ".ahead", whole, [&](const std::string& d) { return beside(d + "home/"); }, "",
         {{"home/surfer.grd", new_grid}, {"home/" + temp, ""}, {"home/" + stem + ".ahead", ""}}},
        {"in another folder with its note there", ".ahead",
         [&](const std::string& d) {
             return save_record_bytes({d + "other/" + note}, {{d + "other/" + temp, d + "other/surfer.grd", "", "1"}});
         },
         [&](const std::string& d) {
             auto f = beside(d + "other/");
             f[d + "other/" + note] = d + "home/" + stem;
             return f;
         },
         "",
         {{"other/surfer.grd", new_grid}, {"other/" + temp, ""}, {"other/" + note, ""}, {"home/" + stem + ".ahead", ""}}},
        {"in another folder without a note", ".ahead",
         [&](const std::string& d) { return save_record_bytes({}, {{d + "other/" + temp, d + "other/surfer.grd", "", "1"}}); },
         [&](const std::string& d) { return beside(d + "other/"); }, "in a folder without a note of its replacement"},
        {"with a note there naming another record", ".ahead",
         [&](const std::string& d) {
             return save_record_bytes({d + "other/" + note}, {{d + "other/" + temp, d + "other/surfer.grd", "", "1"}});
         },
         [&](const std::string& d) {
             auto f = beside(d + "other/");
             f[d + "other/" + note] = d + "home/.other.grd" + mark + ".5";
             return f;
         },
         "in a folder without a note of its replacement"},
        {"removing a file that is no note", ".back",
         [&](const std::string& d) { return save_record_bytes({d + "other/surfer.grd"}, {{temp, "surfer.grd", "", "1"}}); },
         [&](const std::string& d) { return beside(d + "home/"); }, "as a note of its own"},
        {"a new file not beside its target", ".ahead",
         [&](const std::string& d) { return save_record_bytes({}, {{d + "other/" + temp, "surfer.grd", "", "1"}}); },
         [&](const std::string& d) { return beside(d + "other/"); }, "does not lie beside its target surfer.grd"},
        {"removing a target not there before, in another folder", ".back",
         [&](const std::string& d) { return save_record_bytes({}, {{d + "other/" + temp, d + "other/surfer.grd", "", "0"}}); },
         [&](const std::string& d) { return std::map<std::string, std::string>{{d + "other/surfer.grd", old_grid}}; },
         "in a folder without a note of its replacement"},
        {"damaged", ".ahead", [](const std::string&) { return std::string("zeltramo replacement\nf"); },
         [&](const std::string& d) { return beside(d + "home/"); }, "a damaged record"},
        {"cut short", ".ahead", [&](const std::string& d) { const std::string t = whole(d); return t.substr(0, t.size() / 2); },
         [&](const std::string& d) { return beside(d + "home/"); }, "a damaged record"},
        {"of 2 MB", ".ahead", [&](const std::string& d) { return whole(d) + std::string(2 << 20, 'x'); },
         [&](const std::string& d) { return beside(d + "home/"); }, "a damaged record"},
        {"a link named as a record", ".ahead", nullptr, [&](const std::string& d) { return beside(d + "home/"); }, "",
         {{"home/" + temp, ""}}, "a link of "},
        {"a record with a second name", ".ahead", whole,
         [&](const std::string& d) { return beside(d + "home/"); }, "", {{"home/" + temp, ""}}, " with more names than one"},
        // Files that others may write are not the user's alone: another
        // user may have linked them there and written them.
        {"a record others may write", ".ahead", whole, [&](const std::string& d) { return beside(d + "home/"); }, "",
         {{"home/" + temp, ""}}, " that others may write",
         [&](const std::string& d) { chmod((d + "home/" + stem + ".ahead").c_str(), 0666); }},
        {"a record its group may write", ".back", whole, [&](const std::string& d) { return beside(d + "home/"); }, "",
         {{"home/" + temp, ""}}, " that others may write",
         [&](const std::string& d) { chmod((d + "home/" + stem + ".back").c_str(), 0620); }},
        // Its new file is not put in its target's place; the target stays.
        {"a new file others may write", ".ahead", whole, [&](const std::string& d) { return beside(d + "home/"); }, "",
         {{"home/" + stem + ".ahead", ""}}, " that others may write",
         [&](const std::string& d) { chmod((d + "home/" + temp).c_str(), 0646); }, "home/" + temp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        os_file_save_reset();
        const SaidNotices said;
        TempDir temp_dir;
        const std::string dir = std::filesystem::canonical(temp_dir.path()).string() + "/";
        for (const char* f : {"home", "other"}) ASSERT_EQ(mkdir((dir + f).c_str(), 0755), 0);
        for (const auto& [name, bytes] : c.files(dir)) write_file(name, bytes);
        const std::string record = dir + "home/" + stem + c.state;
        if (c.record) {
            write_file(record, c.record(dir));
        } else {
            ASSERT_EQ(symlink((dir + "home/surfer.grd").c_str(), record.c_str()), 0);
        }
        if (std::string(c.name) == "a record with a second name") {
            ASSERT_EQ(link(record.c_str(), (dir + "other/kept record").c_str()), 0);
        }
        if (c.then) c.then(dir);
        auto expected = folder_snapshot(dir, true, true);
        const int rc = os_file_save_recover(dir + "home/");
        if (c.refused.empty()) {
            EXPECT_EQ(rc, OS_OK) << os_error_reason(rc);
            for (const auto& [name, bytes] : c.changed) {
                if (bytes.empty()) {
                    expected.erase(name);
                } else {
                    ASSERT_TRUE(expected.count(name)) << name;
                    const std::size_t head = expected[name].find(": ") + 2;
                    expected[name] = expected[name].substr(0, head) + bytes;
                }
            }
        } else {
            EXPECT_EQ(rc, OS_ERROR_GEN_FAILURE);
            const std::string reason = os_error_reason(rc);
            EXPECT_TRUE(reason.starts_with("a damaged record " + record)) << reason;
            EXPECT_NE(reason.find(c.refused), std::string::npos) << reason;
        }
        EXPECT_EQ(folder_snapshot(dir, true, true), expected);
        if (c.said.empty()) {
            EXPECT_TRUE(said.texts().empty()) << said.texts().front();
        } else {
            ASSERT_EQ(said.texts().size(), 1u);
            EXPECT_TRUE(said.texts()[0].starts_with((c.said_of.empty() ? record : dir + c.said_of) + " is "))
                << said.texts()[0];
            EXPECT_NE(said.texts()[0].find(c.said), std::string::npos) << said.texts()[0];
        }
    }
}

namespace {

// A seam of the save that, at the open of a record or note that a later
// process reads, first exchanges its name with that of with (in the same
// folder, renameat2 RENAME_EXCHANGE), as another user who may write the
// folder can do between the look at the name and its open.
struct ReadSwap {
    static inline std::string with;
    static inline int swaps = 0;
    static int open(int dir, const char* name, int flags) {
        if (!with.empty() && renameat2(dir, name, dir, with.c_str(), RENAME_EXCHANGE) == 0) {
            ++swaps;
            with.clear();
        }
        return ::openat(dir, name, flags);
    }
};

// A socket of nobody's at the name in the folder dir.
bool socket_of_nobody(const std::string& dir, const std::string& name) {
    const int held = open(dir.c_str(), O_PATH | O_DIRECTORY);
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un at {};
    at.sun_family = AF_UNIX;
    // Through the folder's descriptor: the folder's own path may be longer
    // than a socket's address holds.
    std::snprintf(at.sun_path, sizeof at.sun_path, "/proc/self/fd/%d/%s", held, name.c_str());
    const bool made = held >= 0 && s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
    close(s);
    close(held);
    return made && lchown((dir + name).c_str(), NobodyId, NobodyId) == 0;
}

}  // namespace

// Root's own damaged record, which refuses putting its folder in order,
// exchanged for something of nobody's between the look at its name and its
// open (through the save's seam): a link, a FIFO, a socket, another file.
// What the open finds is not read, but left as it is and said once, naming
// what it is, and putting the folder in order goes on; the record itself
// is never read.
TEST(OsFile, NameExchangedBetweenItsLookAndItsOpenIsLeftAndSaid) {
    // Only root gives a file to another user; the suite runs as root (./test.sh).
    ASSERT_EQ(geteuid(), 0u) << "run the tests as root";
    const SaveSeams seams;
    const std::string mark = save_file_mark() + GoneProcess;
    ASSERT_TRUE(mark.starts_with(".zeltramo.")) << mark;
    const std::string record = ".surfer.grd" + mark + ".1.ahead", damaged = "zeltramo replacement\nf";
    const struct {
        const char* kind;
        std::function<bool(const std::string&)> make;   // of nobody's, as "other" in the folder
    } cases[] = {
        {"a link", [](const std::string& d) {
             return symlink("surfer.grd", (d + "other").c_str()) == 0 && lchown((d + "other").c_str(), NobodyId, NobodyId) == 0;
         }},
        {"a FIFO", [](const std::string& d) {
             return mkfifo((d + "other").c_str(), 0666) == 0 && chown((d + "other").c_str(), NobodyId, NobodyId) == 0;
         }},
        {"a socket", [](const std::string& d) { return socket_of_nobody(d, "other"); }},
        {"a file", [](const std::string& d) {
             write_file(d + "other", "nobody's");
             return chown((d + "other").c_str(), NobodyId, NobodyId) == 0;
         }},
        {"", nullptr},   // nothing exchanged: the record is read, and refuses
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.kind ? c.kind : "nothing exchanged");
        os_file_save_reset();
        const SaidNotices said;
        TempDir temp_dir;
        const std::string dir = std::filesystem::canonical(temp_dir.path()).string() + "/";
        write_file(dir + "surfer.grd", "root's grid");
        write_file(dir + record, damaged);
        ReadSwap::swaps = 0;
        ReadSwap::with = c.make ? "other" : "";
        if (c.make) ASSERT_TRUE(c.make(dir));
        os_save_read_hook = ReadSwap::open;
        const int rc = os_file_save_recover(dir);
        if (!c.make) {
            EXPECT_EQ(rc, OS_ERROR_GEN_FAILURE);
            EXPECT_TRUE(os_error_reason(rc).starts_with("a damaged record " + dir + record)) << os_error_reason(rc);
            continue;
        }
        EXPECT_EQ(rc, OS_OK) << os_error_reason(rc);
        EXPECT_EQ(ReadSwap::swaps, 1);
        EXPECT_EQ(said.texts(), std::vector<std::string>{dir + record + " is " + c.kind +
                                                         " of nobody (user 65534) named like a file of this "
                                                         "program's saves; it is left as it is"});
        // Both names hold what they held after the exchange.
        EXPECT_EQ(read_file(dir + "other"), damaged);
        EXPECT_EQ(read_file(dir + "surfer.grd"), "root's grid");
        struct stat st {};
        ASSERT_EQ(lstat((dir + record).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, NobodyId);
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

// A lock another process holds is waited for: the wait is said once, when
// it has lasted a second, and the lock is had as soon as the other lets it
// go; a free lock is had at once, without a word.
TEST(OsFile, LockHeldByAnotherProcessIsWaitedForAndSaidOnce) {
    TempDir dir;
    const std::string name = dir.path().string();
    int locked[2], go[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    if (child == 0) {
        std::int32_t lock = -1;
        if (os_lock_acquire(name, lock) != OS_OK) _exit(1);
        char c = 1;
        if (write(locked[1], &c, 1) != 1) _exit(2);
        // Held until the other process says that it waits.
        _exit(read(go[0], &c, 1) == 1 ? 0 : 3);
    }
    close(locked[1]);
    close(go[0]);
    const HangGuard guard(120);
    char c = 0;
    ASSERT_EQ(read(locked[0], &c, 1), 1);
    int said = 0;
    std::int32_t lock = -1;
    ASSERT_EQ(os_lock_acquire(name, lock,
                              [&] {
                                  ++said;
                                  (void)!write(go[1], &c, 1);
                              }),
              OS_OK);
    EXPECT_EQ(said, 1);
    os_lock_release(lock);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(locked[0]);
    close(go[1]);
    said = 0;
    ASSERT_EQ(os_lock_acquire(name, lock, [&] { ++said; }), OS_OK);
    EXPECT_EQ(said, 0);
    os_lock_release(lock);
}

// The lock of a folder is a file in it that only its user may open, made
// so whatever the umask and gone again at the release: the folder itself,
// locked by nobody as earlier versions locked it, holds nobody up. Where
// its name holds anything else (nobody's file, link or FIFO, or a file of
// the user's that others may open), the lock is refused, naming what is
// there and whose, and that is left as it is.
TEST(OsFile, LockOfAFolderIsAFileOfTheUsersAlone) {
    // Only root gives a file to another user; the suite runs as root (./test.sh).
    ASSERT_EQ(geteuid(), 0u) << "run the tests as root";
    TempDir temp_dir;
    const std::string dir = passable_folder(temp_dir), name = ".zeltramo." + std::to_string(geteuid()) + ".lock";
    const HangGuard guard(120);
    {
        const UmaskGuard open_to_all(0);
        // Nobody holds the folder itself until this process lets go.
        int held[2], go[2];
        ASSERT_EQ(pipe(held), 0);
        ASSERT_EQ(pipe(go), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(go[1]);
            const int fd = become_nobody() ? open(dir.c_str(), O_RDONLY | O_DIRECTORY) : -1;
            char c = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 1 : 0;
            if (write(held[1], &c, 1) != 1) _exit(1);
            _exit(read(go[0], &c, 1) >= 0 ? 0 : 1);
        }
        close(go[0]);
        close(held[1]);
        char c = 0;
        ASSERT_EQ(read(held[0], &c, 1), 1);
        ASSERT_EQ(c, 1);
        std::int32_t lock = -1;
        ASSERT_EQ(os_lock_acquire(dir, lock), OS_OK);
        struct stat st {};
        ASSERT_EQ(lstat((dir + name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(st.st_uid, geteuid());
        os_lock_release(lock);
        EXPECT_TRUE(names_in(dir).empty());
        close(go[1]);
        ASSERT_EQ(waitpid(child, nullptr, 0), child);
        close(held[0]);
    }
    const struct {
        const char* what;
        std::function<bool(const std::string&)> make;
        std::string said;
    } taken[] = {
        {"a file of nobody", [](const std::string& p) { write_file(p, "nobody's"); return chown(p.c_str(), NobodyId, NobodyId) == 0; },
         " is a file of nobody (user 65534), "},
        {"a link of nobody", [&](const std::string& p) {
             return symlink((dir + "elsewhere").c_str(), p.c_str()) == 0 && lchown(p.c_str(), NobodyId, NobodyId) == 0;
         }, " is a link of nobody (user 65534), "},
        {"a FIFO of nobody", [](const std::string& p) { return mkfifo(p.c_str(), 0666) == 0 && chown(p.c_str(), NobodyId, NobodyId) == 0; },
         " is a FIFO of nobody (user 65534), "},
        {"a file of root's that others may open", [](const std::string& p) { write_file(p, ""); return chmod(p.c_str(), 0644) == 0; },
         " is a file of root (user 0) that others may open, "},
    };
    for (const auto& t : taken) {
        SCOPED_TRACE(t.what);
        ASSERT_TRUE(t.make(dir + name));
        const auto before = folder_snapshot(dir, true, true);
        std::int32_t lock = -1;
        const int rc = os_lock_acquire(dir, lock);
        EXPECT_EQ(rc, OS_ERROR_BUSY);
        EXPECT_EQ(lock, -1);
        EXPECT_EQ(os_error_reason(rc), dir + name + t.said +
                                           "which the runs of this user cannot take for their lock; it is left as it is");
        EXPECT_EQ(folder_snapshot(dir, true, true), before);
        std::filesystem::remove(dir + name);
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
    EXPECT_EQ(read_file(file), "new");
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

// Giving a block its pages at once is a hint only: what the block holds,
// and what lies beside it in the partial pages at its ends, stays as it was,
// whatever the block's alignment and size; the allocator that asks for it
// is the standard one otherwise.
TEST(OsMemory, PopulatingKeepsWhatBlocksHold) {
    std::vector<unsigned char> block((std::size_t{3} << 20) + 123);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(i * 7 + 1);
    const std::vector<unsigned char> before = block;
    for (const std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{5000}})
        for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{2} << 20})
            os_populate(block.data() + at, n);
    EXPECT_EQ(block, before);

    // The allocator is the standard one but for the pages: elements kept
    // across growing past the sizes it asks them for at and places in large
    // pages, and shrinking.
    std::vector<double, OsAllocator<double>> big(std::size_t{1} << 18, 2.5), small(10, 1.5);
    big.resize(big.size() + 1000, -1.0);
    EXPECT_EQ(big.front(), 2.5);
    EXPECT_EQ(big[(std::size_t{1} << 18) - 1], 2.5);
    EXPECT_EQ(big.back(), -1.0);
    EXPECT_EQ(small.back(), 1.5);
    std::vector<std::uint32_t, OsAllocator<std::uint32_t>> grown;
    for (std::uint32_t i = 0; i < (1u << 22); ++i) grown.push_back(i * 7u);
    for (std::uint32_t i = 0; i < grown.size(); i += 4099) EXPECT_EQ(grown[i], i * 7u);
    grown.resize(10);
    grown.shrink_to_fit();
    EXPECT_EQ(grown.back(), 63u);
}

TEST(OsMemory, MovedMemoryReadsAsCopiedMemory) {
    // Blocks placed alike in their pages (whole pages handed over) and
    // unlike (copied), from the heap and from a large buffer, with parts of
    // pages at either end; the bytes around the target stay.
    constexpr std::size_t Page = 4096, Room = 12 << 20;
    OsLargeBuffer to = os_large_buffer(Room), from = os_large_buffer(Room);
    ASSERT_TRUE(to && from);
    std::vector<char> heap(Room);
    struct Case {
        std::size_t to_at, from_at, bytes;
        bool from_heap;
    };
    const Case cases[] = {
        {0, 0, 9 << 20, false},         {100, 100, 5 * Page + 7, false}, {100, 200, 5 * Page, false},
        {Page - 1, Page - 1, 2, false}, {0, 0, Page, false},              {3, 3, 0, false},
        {8, 8, 3 * Page + 1, true},     {Page, 0, 4 << 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.to_at) + " " + std::to_string(c.from_at) + " " + std::to_string(c.bytes));
        char* const f = (c.from_heap ? heap.data() : from.get()) + c.from_at;
        // The heap block's place in its page decides: the target alike.
        const std::size_t to_at =
            c.from_heap ? (reinterpret_cast<std::uintptr_t>(f) % Page) + Page : c.to_at;
        for (std::size_t i = 0; i < c.bytes + 2 * Page && i < Room - std::max(to_at, c.from_at); ++i) {
            to.get()[to_at + i] = static_cast<char>(i * 7 + 1);
            f[i] = static_cast<char>(i * 13 + 5);
        }
        std::vector<char> want(to.get(), to.get() + Room);
        std::memcpy(want.data() + to_at, f, c.bytes);
        os_move_memory(to.get() + to_at, f, c.bytes);
        ASSERT_EQ(std::memcmp(to.get(), want.data(), Room), 0);
        // The source stays usable memory of the caller.
        f[0] = 1;
        EXPECT_EQ(f[0], 1);
    }
}

// A buffer placed as a block lies as it does in its pages, whatever the
// block's place in them: its pages go over to the block whole, and what the
// block receives is what the buffer held.
TEST(OsMemory, BufferPlacedAsABlockHandsItsPagesOver) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    std::vector<char> room((std::size_t{12} << 20) + 3 * page);
    for (const std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{100}, std::size_t{4095}, std::size_t{5000}})
        for (const std::size_t n : {std::size_t{1}, std::size_t{3} * page + 5, std::size_t{9} << 20}) {
            SCOPED_TRACE(std::to_string(at) + " " + std::to_string(n));
            char* const block = room.data() + at;
            OsLargeBuffer b = os_large_buffer(n, block);
            ASSERT_TRUE(b);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.get()) % page, reinterpret_cast<std::uintptr_t>(block) % page);
            for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<char>(i * 11 + at);
            os_move_memory(block, b.get(), n);
            std::size_t differ = 0;
            for (std::size_t i = 0; i < n; ++i) differ += block[i] != static_cast<char>(i * 11 + at);
            EXPECT_EQ(differ, 0u);
        }
}
