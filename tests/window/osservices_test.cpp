// Files, directories, file names, the command line and system information.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "lib/graphics/gstate.h"
#include "lib/graphics/text.h"
#include "lib/window/bytefile.h"
#include "lib/window/errors.h"
#include "lib/window/osservices.h"
#include "lib/window/quinda_state.h"
#include "lib/window/startup.h"
#include "lib/window/text.h"
#include "platform/application/os_app.h"
#include "platform/system/os_config.h"
#include "platform/system/os_system.h"
#include "tests/support/folders.h"
#include "tests/support/quinda_test.h"
#include "tests/window/window_fixture.h"

namespace fs = std::filesystem;

namespace {

class OsFilesTest : public QuindaTest {
protected:
    void SetUp() override {
        QuindaTest::SetUp();
        write_file("a.dat", "alpha");
        write_file("b.dat", "beta");
        write_file("c.txt", "gamma");
        fs::create_directory("d.dat");
        fs::create_directory("out");
    }
    TempDir dir_{true};
};

// The last error and the OS status, both read (and so cleared).
std::pair<int, int> errors() {
    const int e = infoerror(1);
    return {e, infoerror(3)};
}

}  // namespace

TEST_F(OsFilesTest, WildcardDeleteSkipsDirectories) {
    IOsDeleteFile("*.dat    ");
    EXPECT_EQ(errors(), std::make_pair(0, 0));
    EXPECT_FALSE(fs::exists("a.dat"));
    EXPECT_FALSE(fs::exists("b.dat"));
    EXPECT_TRUE(fs::exists("c.txt"));
    EXPECT_TRUE(fs::is_directory("d.dat"));

    write_file("out/x.dat", "x");
    IOsDeleteFile(dir_.file("out") + "/?.dat");
    EXPECT_FALSE(fs::exists("out/x.dat"));

    IOsDeleteFile("*.nothing");
    EXPECT_EQ(errors(), std::make_pair(13, 2));
    IOsDeleteFile("missing/*.dat");
    EXPECT_EQ(errors(), std::make_pair(13, 3));
    IOsDeleteFile("   ");
    EXPECT_EQ(errors(), std::make_pair(0, 0));
}

TEST_F(OsFilesTest, CopyOneFile) {
    IOsCopyFile("a.dat", "out/");
    EXPECT_EQ(read_file("out/a.dat"), "alpha");
    IOsCopyFile("b.dat", "out/renamed.dat");
    EXPECT_EQ(read_file("out/renamed.dat"), "beta");
    IOsCopyFile("b.dat", "a.dat");   // replaces
    EXPECT_EQ(read_file("a.dat"), "beta");
    EXPECT_EQ(errors(), std::make_pair(0, 0));

    IOsCopyFile("c.txt", "c.txt   ");
    EXPECT_EQ(errors(), std::make_pair(55, 0));
    EXPECT_EQ(read_file("c.txt"), "gamma");
    // The comparison is by text: another spelling of the same file reaches
    // the system, which refuses it and leaves the file intact.
    IOsCopyFile("c.txt", "./c.txt");
    EXPECT_EQ(errors(), std::make_pair(13, 32));
    EXPECT_EQ(read_file("c.txt"), "gamma");
    // Case counts: C.TXT is another name, and it does not exist.
    IOsCopyFile("C.TXT", "c.txt");
    EXPECT_EQ(errors(), std::make_pair(13, 2));
    IOsCopyFile("a.dat", "nowhere/a.dat");
    EXPECT_EQ(errors(), std::make_pair(13, 3));
    IOsCopyFile(" ", "out/");
    EXPECT_EQ(errors(), std::make_pair(0, 0));
    IOsCopyFile("a.dat", std::string(300, 'n'));
    EXPECT_EQ(errors(), std::make_pair(13, 206));

    // A name ends at its NUL, as the system takes it, whatever follows:
    // the copy goes from a.dat to e.dat, and e.dat alone is deleted.
    using namespace std::string_view_literals;
    IOsCopyFile("a.dat\0x"sv, "e.dat\0*"sv);
    EXPECT_EQ(errors(), std::make_pair(0, 0));
    EXPECT_EQ(read_file("e.dat"), "beta");
    IOsCopyFile("e.dat\0x"sv, "e.dat\0y"sv);
    EXPECT_EQ(errors(), std::make_pair(55, 0));
    IOsDeleteFile("e.dat\0*"sv);
    EXPECT_EQ(errors(), std::make_pair(0, 0));
    EXPECT_FALSE(fs::exists("e.dat"));
    EXPECT_TRUE(fs::exists("a.dat"));
}

TEST_F(OsFilesTest, WildcardCopySkipsDirectories) {
    IOsCopyFile("*.dat", "out");
    EXPECT_EQ(errors(), std::make_pair(0, 0));
    EXPECT_EQ(read_file("out/a.dat"), "alpha");
    EXPECT_EQ(read_file("out/b.dat"), "beta");
    EXPECT_FALSE(fs::exists("out/d.dat"));
    EXPECT_FALSE(fs::exists("out/c.txt"));
    IOsCopyFile(dir_.file("") + "*.txt", "out/");
    EXPECT_EQ(read_file("out/c.txt"), "gamma");
    IOsCopyFile("*.none", "out");
    EXPECT_EQ(errors(), std::make_pair(13, 2));
}

TEST_F(OsFilesTest, PathsAndCurrentDirectory) {
    const std::string cwd = fs::current_path().string();
    std::string full(300, '#');
    IOsFullPathname("x/../y.dat  ", full);
    EXPECT_EQ(txt_c(full), cwd + "/y.dat");
    IOsFullPathname("   ", full);
    EXPECT_TRUE(txt_blank(full));
    EXPECT_EQ(errors(), std::make_pair(0, 0));
    IOsFullPathname(std::string_view("y.dat\0/../z", 12), full);
    EXPECT_EQ(txt_c(full), cwd + "/y.dat");
    EXPECT_EQ(errors(), std::make_pair(0, 0));
    // A full path longer than the variable is no path of the file: blank, and 1023.
    std::string exact(cwd.size() + 6, '#'), shorter(cwd.size() + 5, '#');
    IOsFullPathname("y.dat", exact);
    EXPECT_EQ(exact, cwd + "/y.dat");
    EXPECT_EQ(errors(), std::make_pair(0, 0));
    IOsFullPathname("y.dat", shorter);
    EXPECT_TRUE(txt_blank(shorter));
    EXPECT_EQ(errors(), std::make_pair(1023, 0));

    std::string d(cwd.size(), '#');
    IOsDirName(d);
    EXPECT_EQ(d, cwd);
    EXPECT_EQ(errors(), std::make_pair(0, 0));
    std::string small(cwd.size() - 1, '#');
    IOsDirName(small);
    EXPECT_TRUE(txt_blank(small));
    EXPECT_EQ(errors(), std::make_pair(1023, 0));
}

TEST_F(OsFilesTest, OperatingSystemLayer) {
    int status = -1, too_small = -1;
    std::string buffer;
    yydirn(buffer, status, too_small, 3);
    EXPECT_EQ(too_small, 1);
    EXPECT_TRUE(buffer.empty());

    std::string name = "*.dat";
    std::uint32_t attr = 0;
    std::int32_t when = 0, size = 0;
    std::vector<std::string> found;
    for (yyfind(0, name, attr, when, size, status); status == 0; yyfind(1, name, attr, when, size, status))
        found.push_back(name + (attr & 0x10 ? "/" : ""));
    EXPECT_EQ(status, 1);
    yyfindclose();
    EXPECT_EQ(found, (std::vector<std::string>{"a.dat", "b.dat", "d.dat/"}));
    name = "*.none";
    yyfind(0, name, attr, when, size, status);
    EXPECT_EQ(status, 2);

    write_file("k.bin", std::string(1025, 'k'));
    int y, mo, da, h, mi, s;
    std::int32_t kib = 0;
    yyfileinfo(size, y, mo, da, h, mi, s, attr, kib, "k.bin");
    EXPECT_EQ(size, 1025);
    EXPECT_EQ(kib, 2);
    yyfileinfo(size, y, mo, da, h, mi, s, attr, kib, "none.bin");
    EXPECT_EQ(size, -1);
}

namespace {

// The library's deletes, emptying opens, copies onto a file and saves,
// tried in the folder DIR on files marked read-only, and on a file this
// process holds open; what it may still do to them (read, unmark). What
// broke the rule, one line each (empty: nothing), for a run as another
// user to hand back.
std::vector<std::string> read_only_rule_broken(const std::string& dir) {
    std::vector<std::string> broken;
    const auto expect = [&broken](bool ok, const std::string& what) {
        if (!ok) broken.push_back(what);
    };
    const auto file = [&dir](const char* name) { return dir + "/" + name; };
    int status = -1;
    // Each attempt meets the files afresh: ro.dat and ro.tmp marked
    // read-only, rw.tmp not, src.dat the source of a copy.
    const auto fresh = [&] {
        for (const auto& [name, bytes] : {std::pair{"ro.dat", "kept"}, {"ro.tmp", "kept"}, {"rw.tmp", "goes"}, {"src.dat", "new"}}) {
            std::filesystem::remove(file(name));
            write_file(file(name), bytes);
        }
        yyfileattr(0x01, status, file("ro.dat"));
        yyfileattr(0x01, status, file("ro.tmp"));
    };
    fresh();
    std::uint32_t attributes = 0;
    std::int32_t size = 0, kib = 0;
    int y, mo, d, h, mi, s;
    yyfileinfo(size, y, mo, d, h, mi, s, attributes, kib, file("ro.dat"));
    expect(attributes == 0x01, "ro.dat's attributes read back as " + std::to_string(attributes));

    // Each refused with the system's code for access denied: the public
    // routines with error 13 (1 for the byte file's open) and the code, the
    // system layer's with the code as its status.
    std::int32_t handle = -1;
    struct Attempt {
        std::string what;
        std::function<int()> call;   // the code the call gave
        int error;
    };
    const auto os_code = [] { return infoerror(3); };
    const std::vector<Attempt> attempts = {
        {"IOsDeleteFile", [&] { IOsDeleteFile(file("ro.dat")); return os_code(); }, 13},
        {"IOsDeleteFile *.tmp", [&] { IOsDeleteFile(file("*.tmp")); return os_code(); }, 13},
        {"yyopen mode 2", [&] { yyopen(file("ro.dat"), 2, handle, status); return status; }, 0},
        {"IFileOpen mode 1", [&] { IFileOpen(file("ro.dat"), 1, handle); return infoerror(2); }, 1},
        {"IFileOpen mode 2", [&] { IFileOpen(file("ro.dat"), 2, handle); return infoerror(2); }, 1},
        {"IOsCopyFile onto it", [&] { IOsCopyFile(file("src.dat"), file("ro.dat")); return os_code(); }, 13},
        {"yydelf", [&] { yydelf(file("ro.dat"), status); return status; }, 0},
        {"yyopen mode 1", [&] { yyopen(file("ro.dat"), 1, handle, status); return status; }, 0},
        {"yycopyf onto it", [&] { yycopyf(file("src.dat"), file("ro.dat"), status); return status; }, 0},
        {"a save over it", [&] { return yyunitopensave(77, file("ro.dat")); }, 0},
    };
    for (const Attempt& a : attempts) {
        fresh();
        handle = -1;
        const int code = a.call();
        const int error = infoerror(1);
        expect(code == 5 && error == a.error,
               a.what + ": error " + std::to_string(error) + ", code " + std::to_string(code));
        expect(read_file(file("ro.dat")) == "kept" && read_file(file("ro.tmp")) == "kept", a.what + ": a file marked read-only changed");
        if (handle > 0) yyclos(handle);
        yyunitclose(77);
        if (a.what == "IOsDeleteFile *.tmp") {
            expect(!std::filesystem::exists(file("rw.tmp")), "the wildcard delete stopped at the file marked read-only");
        }
    }

    // Read, it opens; unmarked, it is a file like another.
    fresh();
    IFileOpen(file("ro.dat"), 0, handle);
    expect(handle > 0 && infoerror(1) == 0, "a file marked read-only does not open for reading");
    if (handle > 0) ifileclose(handle);
    yyfileattr(0x80, status, file("ro.dat"));
    IFileOpen(file("ro.dat"), 1, handle);
    expect(handle > 0, "unmarked, the file does not open for writing");
    if (handle > 0) ifileclose(handle);
    expect(read_file(file("ro.dat")).empty(), "unmarked, the file is not emptied");
    IOsDeleteFile(file("ro.dat"));
    expect(infoerror(1) == 0 && !std::filesystem::exists(file("ro.dat")), "unmarked, the file is not deleted");

    // A file this program holds open stays, with the sharing code.
    write_file(file("held.dat"), "held");
    IFileOpen(file("held.dat"), 0, handle);
    IOsDeleteFile(file("held.dat"));
    const int held_error = infoerror(1);
    expect(held_error == 13 && infoerror(3) == 32, "a file held open: error " + std::to_string(held_error));
    yydelf(file("held.dat"), status);
    expect(status == 32, "yydelf of a file held open: " + std::to_string(status));
    expect(read_file(file("held.dat")) == "held", "a file held open was deleted");
    ifileclose(handle);
    IOsDeleteFile(file("held.dat"));
    expect(infoerror(1) == 0 && !std::filesystem::exists(file("held.dat")), "closed, the file is not deleted");
    return broken;
}

std::string lines(const std::vector<std::string>& v) {
    std::string t;
    for (const std::string& l : v) t += l + "\n";
    return t;
}

}  // namespace

// The mark is the file's own word: root, whom the system lets write and
// delete any file, and a user who may delete any file of a folder of
// theirs, meet the same refusals.
TEST_F(OsFilesTest, ReadOnlyFilesAreNeitherEmptiedNorDeletedWhoeverRuns) {
    // Only root becomes nobody; the suite runs as root (./test.sh).
    ASSERT_EQ(geteuid(), 0u) << "run the tests as root";
    fs::create_directory("root");
    const std::vector<std::string> as_root = read_only_rule_broken(dir_.file("root"));
    EXPECT_TRUE(as_root.empty()) << lines(as_root);

    // Nobody's own folder, below folders everyone may pass.
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    const std::string theirs = dir_.file("nobody");
    fs::create_directory(theirs);
    ASSERT_EQ(chmod(theirs.c_str(), 0777), 0);
    EXPECT_TRUE(as_nobody([&] {
        const std::vector<std::string> broken = read_only_rule_broken(theirs);
        std::fputs(lines(broken).c_str(), stderr);
        return broken.empty();
    })) << "as nobody (what broke is on standard error)";
}

TEST_F(OsFilesTest, StoredAndTemporaryNames) {
    txt_set(quinda.CHARSET, "standard.chr");
    txt_set(quinda.LibraryHomeDirectory, "/opt/quin/");
    txt_set(gstate.hc.output_name, "plot.ps");
    struct Case {
        int item;
        std::size_t room;
        std::string value;
        int error;
    };
    const std::vector<Case> cases = {
        {2, 10, "plot.ps   ", 0},   {3, 12, "standard.chr", 0}, {3, 8, "standard", 1023},
        {7, 12, "/opt/quin/  ", 0}, {4, 3, "   ", 0},          {6, 3, "   ", 0},
        {9, 3, "   ", 0},           {1, 3, "   ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        std::string v(c.room, '#');
        WInfoFilename(c.item, v);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(infoerror(1), c.error);
    }
    {
        // Item 9 names the stroke font the text state holds.
        igrinit();
        std::string v(14, '#');
        WInfoFilename(9, v);
        EXPECT_EQ(v, "standard.chr  ");
        yyofswiss();
        WInfoFilename(9, v);
        EXPECT_EQ(v, "swiss.chr     ");
        std::string shorter(8, '#');
        WInfoFilename(9, shorter);
        EXPECT_EQ(shorter, "swiss.ch");
        EXPECT_EQ(infoerror(1), 1023);
    }

    {
        ScopedEnv t("TEMP", std::nullopt);
        ScopedEnv t2("TMP", std::nullopt);
        std::string v(6, '#');
        WInfoFilename(10, v);
        EXPECT_EQ(v, "/tmp/ ");
        std::string four(4, '#');
        WInfoFilename(10, four);
        EXPECT_EQ(four, "/tmp");
    }
    ScopedEnv t("TEMP", dir_.path().string());
    std::string tdir(200, ' ');
    WInfoFilename(10, tdir);
    EXPECT_EQ(txt_c(tdir), dir_.path().string() + "/");

    // A clock that stands still: two requests in one millisecond.
    OsConfig cfg = os_config_test_profile();
    cfg.tick_ms = [] { return std::int64_t{5000}; };
    os_config_set(cfg);
    write_file("xx0000005000.tmp", "in use");
    std::string first(200, ' '), second(200, ' ');
    WInfoFilename(11, first);
    WInfoFilename(11, second);
    EXPECT_EQ(txt_c(first), dir_.path().string() + "/xx0000005001.tmp");
    EXPECT_EQ(txt_c(second), dir_.path().string() + "/xx0000005002.tmp");
    {
        // A blank TEMP names no directory: TMP's is taken, for the names too.
        ScopedEnv blank("TEMP", "   ");
        ScopedEnv tmp("TMP", dir_.path().string());
        std::string v(200, ' ');
        WInfoFilename(10, v);
        EXPECT_EQ(txt_c(v), dir_.path().string() + "/");
        WInfoFilename(11, v);
        EXPECT_EQ(txt_c(v).rfind(dir_.path().string() + "/xx", 0), 0u) << txt_c(v);
    }
}

namespace {

class CommandLineTest : public QuindaTest {
protected:
    void SetUp() override {
        QuindaTest::SetUp();
        saved_ = os_app_args();
    }
    void TearDown() override { start(saved_); }
    static void start(const std::vector<std::string>& args) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        os_app_start(static_cast<int>(argv.size()), argv.data());
        reset_os_services();
    }
    std::vector<std::string> saved_;
};

}  // namespace

TEST_F(CommandLineTest, Tokenizer) {
    struct Case {
        std::vector<std::string> argv;
        int n;
        std::string text;
        int result;
    };
    const std::vector<Case> cases = {
        {{"prog", "two words", "last"}, 1, "two words", 1},
        {{"prog", "two words", "last"}, 2, "last", 2},
        {{"prog", "two words", "last"}, -1, "", 2},
        {{"prog", "two words", "last"}, 3, "", 2},
        {{"prog", "", "x"}, 1, "x", 1},              // empty quotes are no argument
        {{"prog", "", "x"}, -1, "", 1},
        {{"prog", " ", "x"}, 1, "", 1},             // blanks in quotes are an argument
        {{"prog", " ", "x"}, 2, "x", 2},
        {{"prog", "a", "\"b c"}, 2, "b c", 2},      // unterminated quote: rest of the line
        {{"prog", "ab\"cd"}, 1, "ab\"cd", 1},       // quotes inside a word are ordinary
        {{"prog", "\"x\"y", "z"}, 1, "x", 1},       // the character after the quote is skipped
        {{"prog", "\"x\"y", "z"}, 2, "z", 2},
        {{"prog"}, -1, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(os_command_line() + " n=" + std::to_string(c.n));
        start(c.argv);
        std::string text(20, '#');
        EXPECT_EQ(yyargs(c.n, text), c.result);
        EXPECT_EQ(txt_c(text), c.text);
    }

    start({"./relative/prog", "one"});
    std::string exe;
    ASSERT_EQ(os_executable_path(exe), 0);
    std::string arg0(300, ' ');
    iosargument(0, arg0);
    EXPECT_EQ(txt_c(arg0), exe);
    EXPECT_EQ(arg0[0], '/');
    std::string arg(10, '#');
    iosargument(-1, arg);
    EXPECT_TRUE(txt_blank(arg));
    iosargument(2, arg);
    EXPECT_TRUE(txt_blank(arg));
    iosargument(1, arg);
    EXPECT_EQ(txt_c(arg), "one");
    EXPECT_EQ(infoopsystem(2), 1);
}

TEST_F(QuindaTest, OptionLetters) {
    EXPECT_EQ(yyopt("xlz", 'L'), 1);
    EXPECT_EQ(yyopt("XLZ", 'L'), 1);
    EXPECT_EQ(yyopt("XLZ", 'l'), 0);
    EXPECT_EQ(yyopt("", 'H'), 0);
}

TEST_F(QuindaTest, EnvironmentValues) {
    ScopedEnv v("QUINDA_TEST_VAR", "abcdef");
    std::string value(6, '#');
    IOsVariable("QUINDA_TEST_VAR  ", value);
    EXPECT_EQ(value, "abcdef");
    EXPECT_EQ(infoerror(1), 0);
    std::string small(5, '#');
    IOsVariable("QUINDA_TEST_VAR", small);
    EXPECT_EQ(small, "     ");
    EXPECT_EQ(infoerror(1), 1023);
    IOsVariable("QUINDA_TEST_UNSET", value);
    EXPECT_EQ(value, "      ");
    EXPECT_EQ(infoerror(1), 0);

    // The name and the value end at a NUL, as texts of the system do.
    using namespace std::string_view_literals;
    ScopedEnv w("QUINDA_TEST_PUT", "old");
    yyputenv("QUINDA_TEST_PUT\0X"sv, "abc\0def"sv);
    IOsVariable("QUINDA_TEST_PUT\0Y"sv, value);
    EXPECT_EQ(value, "abc   ");
}

TEST_F(QuindaTest, SystemInformationItems) {
    quinda.decimal_char = ',';
    const std::vector<std::pair<int, int>> fixed = {
        {1, 6},  {4, 42}, {5, 63}, {6, 47}, {7, 0},  {8, 1},  {10, 0}, {11, 0}, {12, 1}, {13, 1},
        {14, 1}, {16, 4}, {18, 1}, {19, 0}, {20, 44}, {'A', 0}, {'Z', 0}, {100 + 'A', 0},
    };
    for (const auto& [item, value] : fixed) EXPECT_EQ(infoopsystem(item), value) << "item " << item;
    // Unknown items give the previous result again.
    EXPECT_EQ(infoopsystem(16), 4);
    EXPECT_EQ(infoopsystem(999), 4);
    EXPECT_EQ(infoopsystem(0), 4);

    int major = 0, minor = 0;
    os_system_version(major, minor);
    EXPECT_EQ(infoopsystem(3), major * 100 + minor);
    EXPECT_GE(infoopsystem('C'), 1);   // the one root drive
    EXPECT_EQ(static_cast<std::uint32_t>(infoopsystem(100 + 'C')), os_volume_serial("/"));
    // The test clock ticks 10 ms a read.
    const int tick = infoopsystem(15);
    EXPECT_EQ(infoopsystem(15), tick + 10);

    {
        TempDir t(true);
        EXPECT_EQ(infoopsystem(9), 0);
        std::filesystem::current_path("/");
        EXPECT_EQ(infoopsystem(9), 1);
        std::filesystem::current_path(t.path());
    }

    // Free space: the bytes up to 2,147,155,968, the megabytes in full.
    std::uint64_t free = 0;
    ASSERT_EQ(os_disk_free(".", free), 0);
    const std::int64_t bytes = infoopsystem(17);
    const std::int64_t mb = infoopsystem(21);
    const auto expected = static_cast<std::int64_t>(std::min<std::uint64_t>(free, 2147155968u));
    EXPECT_NEAR(static_cast<double>(bytes), static_cast<double>(expected), 64.0 * 1048576);
    EXPECT_NEAR(static_cast<double>(mb), static_cast<double>(free / 1048576), 64.0);
    if (free >= 2147155968u + 64u * 1048576u) {
        EXPECT_EQ(bytes, 2147155968);
    }
}

// A command line names a program, started without a shell: one that
// cannot be started gives the system's code (31 or less), never a status
// that reads as started (above 31) or ended (32).
TEST_F(QuindaTest, CommandsStartTheProgramTheyName) {
    using namespace std::string_view_literals;
    TempDir t(true);
    write_file("plain.txt", "not a program");
    struct Case {
        std::string_view command;
        int process, wait;   // process -1: yyexec
        int status;
    } cases[] = {
        {"sh -c \"echo ran > out.txt\"", 1, -1, 32},
        {"sh -c \"exit 3\"", 1, 5, 32},   // ended, whatever its exit code
        {"sleep 5", 1, 0, -1},
        {"true", -1, 0, 33},
        {"true", 0, 0, 33},
        // A NUL ends the command line.
        {"sh -c \"echo cut > cut.txt\"\0; echo more >> cut.txt"sv, 1, 5, 32},
        {"true\0 &"sv, -1, 0, 33},
        {"no-such-program-of-ours", -1, 0, 2},
        {"no-such-program-of-ours", 0, 0, 2},
        {"no-such-program-of-ours", 1, 5, 2},
        {"no-such-program-of-ours", 1, -1, 2},
        {"./no-folder/program", -1, 0, 3},
        {"./plain.txt", 1, 5, 5},
        {"", -1, 0, 2},
        {"   ", 1, 5, 2},
        {"\0true"sv, -1, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " process " + std::to_string(c.process));
        int status = 12345;
        if (c.process < 0) yyexec(status, c.command);
        else yycmnd(c.command, 0, c.process, c.wait, status);
        EXPECT_EQ(status, c.status);
    }
    EXPECT_EQ(read_file("out.txt"), "ran\n");
    EXPECT_EQ(read_file("cut.txt"), "cut\n");

    static int waits = 0;
    waits = 0;
    command_wait_hook = [] { ++waits; };
    int status = 0;
    yycmnd("true", 0, 1, -1, status);
    EXPECT_EQ(status, 32);
    EXPECT_GE(waits, 1);
}

// While a command is waited for without limit (the print command, the mail
// program) the windows are painted and the input given meanwhile is
// dropped; a wait with a limit blocks, and both stay queued.
TEST_F(WindowTest, CommandWaitPaintsAndDropsTheInputGivenMeanwhile) {
    struct Case {
        int wait;
        const char* command;
        int keys;   // typed before the command starts
        bool painted_meanwhile;
        bool key_after;
    } cases[] = {
        // Ends once the waiting side has seen the window painted (the
        // count only bounds a wait that never looks).
        {-1, "sh -c \"for i in $(seq 1 1000); do [ -e painted ] && exit 0; sleep 0.01; done\"", 1, true, false},
        // However much is queued, none of it outlives the wait.
        {-1, "true", 1500, true, false},
        {60, "true", 1, false, true},
    };
    TempDir t(true);
    open(200, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wait);
        settle();
        std::filesystem::remove("painted");
        os_invalidate_rect(wtab.hClient[0], nullptr, true);
        for (int k = 0; k < c.keys; ++k) os_input_key(wtab.hClient[0], 'A', 0);
        static bool painted = false;
        painted = false;
        os_set_wait_script([] {
            OsRect r;
            if (os_get_update_rect(wtab.hClient[0], r, false)) return;
            painted = true;
            write_file("painted", "");
        });
        int status = 0;
        yycmnd(c.command, 0, 1, c.wait, status);
        os_set_wait_script({});
        EXPECT_EQ(status, 32);
        EXPECT_EQ(painted, c.painted_meanwhile);
        bool key = false, expose = false;
        WindowMessage m;
        for (std::int32_t type = peek(m); type != -1; type = peek(m)) {
            key = key || type == MsgKey;
            expose = expose || type == MsgExpose;
        }
        EXPECT_EQ(key, c.key_after);
        // The paint reached the window: the program hears of it as an expose.
        EXPECT_TRUE(expose);
    }
}

TEST_F(QuindaTest, DateTimeUserAndErrorTexts) {
    int y, mo, d, h, mi, s, ms;
    iosdate(y, mo, d);
    yytime(h, mi, s, ms);
    const std::time_t t = static_cast<std::time_t>(os_config().now_ms() / 1000);
    struct tm lt {};
    localtime_r(&t, &lt);
    EXPECT_EQ(std::vector<int>({y, mo, d, h, mi, s, ms}),
              std::vector<int>({lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec, 0}));
    // The seconds and the milliseconds are one reading of the clock, also
    // as a second turns.
    for (const std::int64_t at : {std::int64_t{1704164645999}, std::int64_t{1704164646000}, std::int64_t{1704164646520}}) {
        OsConfig c = os_config_test_profile();
        c.now_ms = [at] { return at; };
        os_config_set(c);
        yytime(h, mi, s, ms);
        const std::time_t ts = static_cast<std::time_t>(at / 1000);
        localtime_r(&ts, &lt);
        EXPECT_EQ(std::vector<int>({h, mi, s, ms}),
                  std::vector<int>({lt.tm_hour, lt.tm_min, lt.tm_sec, static_cast<int>(at % 1000)}))
            << at;
    }

    OsConfig cfg = os_config_test_profile();
    cfg.user_name = "hydrologist";
    os_config_set(cfg);
    int status = -1, truncated = -1;
    std::string name;
    yyusername(status, truncated, name, 20);
    EXPECT_EQ(std::make_tuple(status, truncated, name), std::make_tuple(0, 0, std::string("hydrologist")));
    yyusername(status, truncated, name, 5);
    EXPECT_EQ(std::make_tuple(truncated, name), std::make_tuple(1, std::string("hydr")));

    std::string text;
    EXPECT_EQ(yyerrorstr(2, text, 300), 42);
    EXPECT_EQ(text, "The system cannot find the file specified.");
    EXPECT_EQ(yyerrorstr(99999, text, 300), 0);
}
