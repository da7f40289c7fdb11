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

// No open waits. Where a regular file is asked for, a FIFO (with or without
// its other end), a socket or a device is refused at once; any other open
// takes a device or a FIFO as it is, and refuses at once what it would wait
// for (a FIFO that no one reads) or cannot open (a socket).
TEST(OsFile, OpensNeverWaitAndRegularFilesAreTold) {
    HangGuard guard(120);
    TempDir dir(true);
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    ASSERT_EQ(mkfifo("held", 0644), 0);
    ASSERT_EQ(symlink("fifo", "to-fifo"), 0);
    write_file("file", "x");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, "sock");
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Both ends of "held" are there while the test runs.
    const int held = ::open("held", O_RDWR);
    ASSERT_GE(held, 0);
    const struct {
        const char* name;
        int access;
        OsCreation creation;
        bool regular_only, opens;
    } cases[] = {
        {"held", OS_ACCESS_READ, OS_OPEN_EXISTING, true, false},
        {"held", OS_ACCESS_WRITE, OS_CREATE_ALWAYS, true, false},
        {"fifo", OS_ACCESS_READ, OS_OPEN_EXISTING, true, false},
        {"fifo", OS_ACCESS_WRITE, OS_CREATE_ALWAYS, true, false},
        {"fifo", OS_ACCESS_READ | OS_ACCESS_WRITE, OS_OPEN_EXISTING, true, false},
        {"to-fifo", OS_ACCESS_WRITE, OS_OPEN_ALWAYS, true, false},
        {"sock", OS_ACCESS_READ, OS_OPEN_EXISTING, true, false},
        {"/dev/null", OS_ACCESS_WRITE, OS_CREATE_ALWAYS, true, false},
        {"/dev/zero", OS_ACCESS_READ, OS_OPEN_EXISTING, true, false},
        {"file", OS_ACCESS_WRITE, OS_OPEN_EXISTING, true, true},
        {"fifo", OS_ACCESS_WRITE, OS_CREATE_ALWAYS, false, false},
        {"sock", OS_ACCESS_WRITE, OS_OPEN_EXISTING, false, false},
        {"fifo", OS_ACCESS_READ, OS_OPEN_EXISTING, false, true},
        {"held", OS_ACCESS_WRITE, OS_CREATE_ALWAYS, false, true},
        {"/dev/null", OS_ACCESS_WRITE, OS_CREATE_ALWAYS, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " access " + std::to_string(c.access) +
                     (c.regular_only ? " regular" : " any"));
        std::int32_t h = 7;
        const int rc = os_file_open(c.name, c.access, OS_SHARE_READ, c.creation, h,
                                    c.regular_only ? OsOpenKind::RegularFile : OsOpenKind::AnyFile);
        EXPECT_EQ(rc, c.opens ? OS_OK : OS_ERROR_ACCESS_DENIED);
        EXPECT_EQ(h > 0, c.opens);
        if (!c.opens) {
            EXPECT_EQ(h, -1);
            if (c.regular_only) {
                EXPECT_EQ(os_error_reason(rc), "not a regular file");
            }
        }
        if (h > 0) os_file_close(h);
    }
    // What a FIFO that was opened carries still arrives whole.
    std::int32_t w = -1;
    ASSERT_EQ(os_file_open("held", OS_ACCESS_WRITE, OS_SHARE_READ, OS_OPEN_EXISTING, w), OS_OK);
    std::int32_t done = 0;
    EXPECT_EQ(os_file_write(w, "abc", 3, done), OS_OK);
    EXPECT_EQ(done, 3);
    os_file_close(w);
    char got[4] = {};
    EXPECT_EQ(::read(held, got, 3), 3);
    EXPECT_STREQ(got, "abc");
    ::close(held);
    ::close(sock);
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

// A command line names a program and its arguments, split as the
// system's programs split theirs, and the program runs without a shell.
TEST(OsProcess, CommandLineWordsAndTheProgramTheyName) {
    const struct {
        std::string_view line;
        std::vector<std::string> words;
    } splits[] = {
        {"", {}},
        {" \t ", {}},
        {"prog a  b", {"prog", "a", "b"}},
        {"\tprog\ta b\t", {"prog", "a", "b"}},
        {"prog \"two words\" x", {"prog", "two words", "x"}},
        {"prog \"\" x", {"prog", "", "x"}},
        {"prog a\"b c\"d", {"prog", "ab cd"}},
        {"prog \"open to the end", {"prog", "open to the end"}},
        {"prog a\\b a\\\\b", {"prog", "a\\b", "a\\\\b"}},
        {"prog a\\\"b", {"prog", "a\"b"}},
        {"prog a\\\\\"b c\"", {"prog", "a\\b c"}},
        {"prog 'not quoted'", {"prog", "'not", "quoted'"}},
    };
    for (const auto& c : splits) EXPECT_EQ(os_command_line_words(c.line), c.words) << c.line;

    TempDir dir(true);
    write_file("plain.txt", "not a program");
    std::int32_t p = -1;
    int code = -1;
    ASSERT_EQ(os_process_start_program("sh -c \"printf '%s|' \\\"$0\\\" \\\"$1\\\" > out.txt\" \"a b\" c", p), OS_OK);
    EXPECT_EQ(os_process_wait(p, -1, code), OS_OK);
    EXPECT_EQ(code, 0);
    os_process_close(p);
    EXPECT_EQ(read_file("out.txt"), "a b|c|");
    const struct {
        std::string_view line;
        int code;
    } refused[] = {
        {"no-such-program-of-ours", OS_ERROR_FILE_NOT_FOUND},
        {"./no-folder/program x", OS_ERROR_PATH_NOT_FOUND},
        {"./plain.txt", OS_ERROR_ACCESS_DENIED},
        {"", OS_ERROR_FILE_NOT_FOUND},
        {"\"\" x", OS_ERROR_FILE_NOT_FOUND},
        {std::string_view("true\0", 5), OS_ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : refused) {
        p = 7;
        EXPECT_EQ(os_process_start_program(c.line, p), c.code) << c.line;
        EXPECT_EQ(p, -1);
    }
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
