// The batch run where another user may reach: files named like the save's
// own planted in a shared folder, names chosen to drive a terminal, and
// folders another user holds or whose lock file's name it takes.
#include "tests/app/commands/batch_support.h"
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "app/commands/mainprog.h"
#include "app/files/flowlines.h"
#include "app/files/gridfiles.h"
#include "app/files/settings.h"
#include "app/numerics/intersect.h"
#include "app/records/records.h"
#include "app/state/appdata.h"
#include "app/state/mainstate.h"
#include "lib/window/text.h"
#include "platform/system/os_codepage.h"
#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "tests/app/support/app_test.h"
#include "tests/support/folders.h"
#include "tests/support/kill_at.h"
#include "tests/support/shown_names.h"

// ---- files another user planted ----

namespace {

// Where a run and the files another user (nobody) plants lie, in a folder
// everyone may pass through (a checkout may lie in a folder only its owner
// may enter): a shared folder (the sticky bit, as /tmp), root's private
// folder with a grid and a file named like a leftover of a gone process's
// save, nobody's own folder, and root's home.
struct SharedLayout {
    TempDir base;
    std::string dir, shared, victim, theirs, home;
    explicit SharedLayout(const std::string& mark) {
        ::chmod(base.path().c_str(), 0755);
        dir = std::filesystem::canonical(base.path()).string() + "/";
        shared = dir + "shared/";
        victim = dir + "private/";
        theirs = dir + "theirs/";
        home = dir + "home/";
        std::filesystem::create_directory(shared);
        ::chmod(shared.c_str(), 01777);
        std::filesystem::create_directory(victim);
        ::chmod(victim.c_str(), 0700);
        for (const std::string& f : {std::string("secret.grd"), ".secret.grd" + mark + ".0.tmp"}) {
            write_file(victim + f, "root's " + f + "\n");
            ::chmod((victim + f).c_str(), 0600);
        }
        std::filesystem::create_directory(theirs);
        ::chown(theirs.c_str(), NobodyId, NobodyId);
        // Root's grids saved into nobody's folder with root's umask at 000:
        // files of root's that everyone may write, and so link.
        for (const char* f : {"surfer.grd", "run.grd"}) {
            write_file(theirs + f, "root's grid\n");
            ::chmod((theirs + f).c_str(), 0666);
        }
        std::filesystem::create_directory(home);
        ::chmod(home.c_str(), 0700);
    }
};

// Where the run is: its folder (the settings file's and the program's
// working folder) and its two outputs, relative to the layout's folder.
struct RunPlace {
    const char* name;
    bool in_shared;   // else at home, its grid in the shared folder
    std::string folder(const SharedLayout& l) const { return in_shared ? l.shared : l.home; }
    std::vector<std::string> outputs() const {
        return {"shared/surfer.grd", in_shared ? "shared/zeltramo.ini" : "home/zeltramo.ini"};
    }
    // The sample and its settings file, made by root.
    void make(const SharedLayout& l) const {
        const std::string to = folder(l);
        for (const auto& f : std::filesystem::directory_iterator(std::string(QUINDA_SOURCE_DIR) + "/samples"))
            std::filesystem::copy_file(f.path(), to + f.path().filename().string());
        if (!in_shared) {
            std::string ini = read_file(to + "zeltramo.ini");
            const std::size_t at = ini.find("\nsurfer.grd\r\n");
            ASSERT_NE(at, std::string::npos);
            ini.replace(at + 1, 10, "../shared/surfer.grd");
            write_file(to + "zeltramo.ini", ini);
        }
    }
    // The run there (stopped when it hangs, as every run).
    int run(const SharedLayout& l, std::string& err) const {
        const std::string to = folder(l);
        return run_limited({"zeltramo.ini"}, err, 0, [to] { return ::chdir(to.c_str()) == 0; });
    }
};

// What nobody plants, by the layout and the mark of a gone process's save
// files, and the files in the shared folder a run names (with their kind).
struct Planted {
    std::string name;
    std::function<bool(const SharedLayout&, const std::string&)> plant;
    std::vector<std::pair<std::string, std::string>> named;
};

std::vector<Planted> planted_files(const std::string& m) {
    // A record that replaces root's private grid with nobody's file beside
    // the record, in folder f.
    const auto replacing = [m](const SharedLayout& l, const std::string& f) {
        write_file(f + ".surfer.grd" + m + ".0.tmp", "nobody's grid\n");
        write_file(f + ".surfer.grd" + m + ".1.ahead",
                   save_record_bytes({}, {{f + ".surfer.grd" + m + ".0.tmp", l.victim + "secret.grd", "", "1"}}));
        return true;
    };
    const std::string of_nobody = " of nobody (user 65534)", of_root = " of root (user 0) that others may write";
    const auto file = [of_nobody](const std::string& name) {
        return std::pair<std::string, std::string>{name, "a file" + of_nobody};
    };
    // A file of root's that others may write, as nobody makes it: root's
    // grid in nobody's folder linked to name (its text written first) and
    // its first name removed, so that it has one name, root's.
    const auto roots = [](const std::string& grid, const std::string& name, const std::string& text) {
        write_file(grid, text);
        return ::link(grid.c_str(), name.c_str()) == 0 && ::unlink(grid.c_str()) == 0;
    };
    const std::string record = ".surfer.grd" + m + ".1.ahead", note = ".replacement" + m + ".2.ref",
                      folder_note = ".elsewhere" + m + ".3.ref";
    std::vector<Planted> v;
    v.push_back({"a_record_that_replaces_a_private_file",
                 [replacing](const SharedLayout& l, const std::string&) { return replacing(l, l.shared); },
                 {file(record), file(".surfer.grd" + m + ".0.tmp")}});
    v.push_back({"a_record_whose_note_list_names_a_private_file",
                 [m](const SharedLayout& l, const std::string&) {
                     write_file(l.shared + ".x" + m + ".1.back",
                                save_record_bytes({l.victim + "secret.grd"}, {{".x" + m + ".0.tmp", "x", "", "1"}}));
                     return true;
                 },
                 {file(".x" + m + ".1.back")}});
    v.push_back({"a_record_that_removes_a_target_not_there_before",
                 [m](const SharedLayout& l, const std::string&) {
                     write_file(l.shared + ".y" + m + ".1.back",
                                save_record_bytes({}, {{".y" + m + ".0.tmp", l.victim + "secret.grd", "", "0"}}));
                     return true;
                 },
                 {file(".y" + m + ".1.back")}});
    v.push_back({"a_note_naming_a_record_in_nobodys_folder",
                 [replacing, m, note](const SharedLayout& l, const std::string&) {
                     write_file(l.shared + note, l.theirs + ".surfer.grd" + m + ".1");
                     return replacing(l, l.theirs);
                 },
                 {file(note)}});
    v.push_back({"a_folder_note_naming_nobodys_folder",
                 [replacing, folder_note](const SharedLayout& l, const std::string&) {
                     write_file(l.shared + folder_note, l.theirs);
                     return replacing(l, l.theirs);
                 },
                 {file(folder_note)}});
    v.push_back({"a_folder_note_through_nobodys_link",
                 [replacing, folder_note](const SharedLayout& l, const std::string&) {
                     write_file(l.shared + folder_note, l.shared + "link/");
                     return ::symlink(l.theirs.c_str(), (l.shared + "link").c_str()) == 0 && replacing(l, l.theirs);
                 },
                 {file(folder_note)}});
    v.push_back({"a_folder_note_naming_roots_private_folder",
                 [folder_note](const SharedLayout& l, const std::string&) {
                     write_file(l.shared + folder_note, l.victim);
                     return true;
                 },
                 {file(folder_note)}});
    v.push_back({"a_fifo_named_as_a_record",
                 [record](const SharedLayout& l, const std::string&) { return ::mkfifo((l.shared + record).c_str(), 0666) == 0; },
                 {{record, "a FIFO" + of_nobody}}});
    v.push_back({"a_fifo_named_as_a_note",
                 [note](const SharedLayout& l, const std::string&) { return ::mkfifo((l.shared + note).c_str(), 0666) == 0; },
                 {{note, "a FIFO" + of_nobody}}});
    v.push_back({"a_chain_of_2000_folder_notes",
                 [replacing, folder_note](const SharedLayout& l, const std::string&) {
                     std::string at = l.shared;
                     for (int k = 1; k <= 2000; ++k) {
                         const std::string next = l.theirs + "c" + std::to_string(k) + "/";
                         if (::mkdir(next.c_str(), 0755) != 0) return false;
                         write_file(at + folder_note, next);
                         at = next;
                     }
                     return replacing(l, at);
                 },
                 {file(folder_note)}});
    v.push_back({"a_damaged_record",
                 [record](const SharedLayout& l, const std::string&) {
                     write_file(l.shared + record, "zeltramo replacement\nf\n");
                     return true;
                 },
                 {file(record)}});
    v.push_back({"a_record_cut_short",
                 [replacing, record](const SharedLayout& l, const std::string&) {
                     replacing(l, l.shared);
                     const std::string t = read_file(l.shared + record);
                     write_file(l.shared + record, t.substr(0, t.size() / 2));
                     return true;
                 },
                 {file(record)}});
    v.push_back({"a_record_of_2_MB",
                 [replacing, record](const SharedLayout& l, const std::string&) {
                     replacing(l, l.shared);
                     write_file(l.shared + record, read_file(l.shared + record) + std::string(2 << 20, '\n'));
                     return true;
                 },
                 {file(record)}});
    v.push_back({"a_link_named_as_a_record",
                 [record](const SharedLayout& l, const std::string&) {
                     return ::symlink((l.victim + "secret.grd").c_str(), (l.shared + record).c_str()) == 0;
                 },
                 {{record, "a link" + of_nobody}}});
    // Root's own regular files with one name, but others may write them.
    v.push_back({"a_record_of_roots_that_others_may_write_replacing_a_private_file",
                 [roots, m, record](const SharedLayout& l, const std::string&) {
                     const std::string temp = l.shared + ".surfer.grd" + m + ".0.tmp", grid = l.theirs + "run.grd",
                                       other = l.theirs + "surfer.grd", named = l.shared + record;
                     const std::string text = save_record_bytes({}, {{temp, l.victim + "secret.grd", "", "1"}});
                     return roots(grid, temp, "nobody's grid\n") && roots(other, named, text);
                 },
                 {{record, "a file" + of_root}, {".surfer.grd" + m + ".0.tmp", "a file" + of_root}}});
    v.push_back({"a_record_of_roots_that_others_may_write_removing_a_private_file",
                 [roots, m](const SharedLayout& l, const std::string&) {
                     const std::string grid = l.theirs + "surfer.grd", named = l.shared + ".y" + m + ".1.back";
                     const std::string text = save_record_bytes({}, {{".y" + m + ".0.tmp", l.victim + "secret.grd", "", "0"}});
                     return roots(grid, named, text);
                 },
                 {{".y" + m + ".1.back", "a file" + of_root}}});
    v.push_back({"a_leftover_of_nobodys",
                 [m](const SharedLayout& l, const std::string&) {
                     write_file(l.shared + ".zeltramo.ini" + m + ".0.tmp", "nobody's settings\n");
                     return true;
                 },
                 {file(".zeltramo.ini" + m + ".0.tmp")}});
    return v;
}

}  // namespace

// Files that another user (nobody) planted in a shared folder (the sticky
// bit, as /tmp) named like the files of a gone process's save on this host:
// records that would replace or remove a file in root's private folder
// (directly, through their note list, through a note or a note of a folder,
// through nobody's link), a note of root's private folder, FIFOs named as a
// record and as a note, a chain of 2,000 notes of folders, a damaged, cut
// or oversized record, a link named as a record, a leftover, and records
// of root's own that others may write (root's grids in nobody's folder,
// linked by nobody under a record's name and written). Root's run in
// that folder, and root's run at home whose grid goes there, leaves each
// one as it is and names it once with its owner, and otherwise runs as it
// would without them: its grid and settings written, exit 0, every other
// file (owners and modes included) as it was, never hanging.
TEST_F(BatchTest, FilesPlantedByAnotherUserAreNeverCarriedOut) {
    // Only root gives files to other users; the suite runs as root (./test.sh).
    ASSERT_EQ(::geteuid(), 0u) << "run the tests as root";
    const std::string gone = save_file_mark() + GoneProcess;
    ASSERT_TRUE(gone.starts_with(".zeltramo.")) << gone;
    for (const RunPlace place : {RunPlace{"the run in the shared folder", true},
                                 RunPlace{"the run at home, its grid in the shared folder", false}}) {
        // What the run writes without planted files.
        std::map<std::string, std::string> outputs;
        {
            const SharedLayout l(gone);
            place.make(l);
            std::string err;
            ASSERT_EQ(place.run(l, err), 0) << err;
            const auto after = folder_snapshot(l.dir, true, true);
            for (const std::string& o : place.outputs()) outputs[o] = after.at(o);
        }
        for (const Planted& p : planted_files(gone)) {
            SCOPED_TRACE(std::string(place.name) + ", " + p.name);
            const SharedLayout l(gone);
            place.make(l);
            ASSERT_TRUE(as_nobody([&] { return p.plant(l, gone); }));
            auto expected = folder_snapshot(l.dir, true, true);
            for (const auto& [name, bytes] : outputs) expected[name] = bytes;
            std::string err;
            EXPECT_EQ(place.run(l, err), 0) << err;
            EXPECT_EQ(folder_snapshot(l.dir, true, true), expected);
            for (const auto& [name, kind] : p.named) {
                const std::string said = "zeltramo: " + l.shared + name + " is " + kind +
                                         " named like a file of this program's saves; it is left as it is\n";
                const std::size_t at = err.find(said);
                EXPECT_NE(at, std::string::npos) << err;
                if (at != std::string::npos) {
                    EXPECT_EQ(err.find(said, at + 1), std::string::npos) << err;
                }
            }
            // The first case that fails says what is wrong; the others
            // would only say it again, and take their time.
            if (HasFailure()) return;
        }
    }
}

// A run whose folder another run of its user holds waits for it, says so
// once on standard error, naming the folder on one line (also a folder
// whose name holds an escape sequence and a line of the program's own),
// before it reads anything, and converts as soon as the other lets go.
TEST_F(BatchTest, RunWaitingForAnotherInItsFolderSaysSoOnce) {
    const std::string here = std::filesystem::current_path().string() + "/", forged = ForgedFolder;
    copy_samples(forged);
    const struct {
        std::string folder, shown;
    } folders[] = {{".", os_cp1252_to_utf8(os_shown_name(here))},
                   {forged, os_cp1252_to_utf8(os_shown_name(here + forged)) + "/"}};
    for (const auto& f : folders) {
        SCOPED_TRACE(f.shown);
        std::int32_t lock = -1;
        ASSERT_EQ(os_lock_acquire(f.folder, lock), OS_OK);
        const pid_t child = ::fork();
        if (child == 0) {
            const int out = ::open("/dev/null", O_WRONLY);
            const int errfd = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || errfd < 0 || ::dup2(out, 1) < 0 || ::dup2(errfd, 2) < 0 || ::chdir(f.folder.c_str()) != 0)
                ::_exit(127);
            ::alarm(RunBound);
            ::execl(ZELTRAMO_PROGRAM, ZELTRAMO_PROGRAM, "zeltramo.ini", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const std::string said = "zeltramo: another run in " + f.shown + " is going on; this run waits for it to end\n";
        // Waited for as a condition, with a limit far beyond a busy machine's second.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(100);
        while (read_file("stderr.txt").find(said) == std::string::npos && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_NE(read_file("stderr.txt").find(said), std::string::npos) << read_file("stderr.txt");
        EXPECT_FALSE(std::filesystem::exists(f.folder + "/surfer.grd"));
        os_lock_release(lock);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        // Once, and nothing else of the program's own, on one line.
        const std::string err = read_file("stderr.txt");
        EXPECT_EQ(program_lines(err), std::vector<std::string>{said.substr(0, said.size() - 1)}) << err;
        EXPECT_FALSE(drives_a_terminal(err, true)) << err;
        EXPECT_EQ(read_file(f.folder + "/surfer.grd").substr(0, 6), "DSAA\r\n");
        std::filesystem::remove("stderr.txt");
        if (HasFailure()) return;
    }
}

namespace {

// A process of nobody's that holds a folder as runs of earlier versions
// locked it, by a flock on the folder itself (any user who may read a
// folder may take that), until the object goes.
class FolderHeldByNobody {
public:
    explicit FolderHeldByNobody(const std::string& folder) {
        int ready[2], go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            // Never past a hung test.
            ::alarm(4 * RunBound);
            const int fd = become_nobody() ? ::open(folder.c_str(), O_RDONLY | O_DIRECTORY) : -1;
            char c = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 1 : 0;
            if (::write(ready[1], &c, 1) != 1) ::_exit(1);
            // Held until the test lets go.
            (void)!::read(go[0], &c, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        go_ = go[1];
        char c = 0;
        held_ = child_ > 0 && ::read(ready[0], &c, 1) == 1 && c == 1;
        ::close(ready[0]);
    }
    ~FolderHeldByNobody() {
        if (go_ >= 0) ::close(go_);
        if (child_ > 0) ::waitpid(child_, nullptr, 0);
    }
    FolderHeldByNobody(const FolderHeldByNobody&) = delete;
    FolderHeldByNobody& operator=(const FolderHeldByNobody&) = delete;
    bool held() const { return held_; }

private:
    pid_t child_ = -1;
    int go_ = -1;
    bool held_ = false;
};

}  // namespace

// No other user can hold a run. Nobody holding root's folder as earlier
// versions locked it holds no run of root's: it converts while nobody
// still holds the folder, without a word. A file nobody put at the name of
// root's lock file is never taken for it: the run ends (exit 2) naming it
// and its owner on one line, and writes nothing. In a shared folder (the
// sticky bit, as a shared home) and in one whose name holds an escape
// sequence and a line of the program's own.
TEST_F(BatchTest, NoOtherUserCanHoldTheRun) {
    // Only root gives files to other users; the suite runs as root (./test.sh).
    ASSERT_EQ(::geteuid(), 0u) << "run the tests as root";
    const SharedLayout l(save_file_mark() + GoneProcess);
    const std::string forged = l.shared + ForgedFolder + "/";
    std::filesystem::create_directory(forged);
    ::chmod(forged.c_str(), 01777);
    for (const std::string& folder : {l.shared, forged}) {
        const std::string shown = os_cp1252_to_utf8(os_shown_name(folder));
        SCOPED_TRACE(shown);
        copy_samples(folder);
        const auto run = [&folder](std::string& err) {
            return run_limited({"zeltramo.ini"}, err, 0, [folder] { return ::chdir(folder.c_str()) == 0; });
        };
        {
            const FolderHeldByNobody held(folder);
            ASSERT_TRUE(held.held());
            std::string err;
            EXPECT_EQ(run(err), 0) << err;
            EXPECT_TRUE(program_lines(err).empty()) << err;
            EXPECT_EQ(read_file(folder + "surfer.grd").substr(0, 6), "DSAA\r\n");
        }
        const std::string lock_file = ".zeltramo." + std::to_string(::geteuid()) + ".lock";
        ASSERT_TRUE(as_nobody([&] {
            write_file(folder + lock_file, "nobody's");
            return true;
        }));
        std::filesystem::remove(folder + "surfer.grd");
        const auto before = folder_snapshot(folder, true, true);
        std::string err;
        EXPECT_EQ(run(err), 2) << err;
        EXPECT_EQ(program_lines(err),
                  std::vector<std::string>{"zeltramo: the folder " + shown + " cannot be held for this run: " + shown +
                                           lock_file +
                                           " is a file of nobody (user 65534), which the runs of this user cannot "
                                           "take for their lock; it is left as it is; nothing is written"})
            << err;
        EXPECT_FALSE(drives_a_terminal(err, true)) << err;
        EXPECT_EQ(folder_snapshot(folder, true, true), before);
        if (HasFailure()) return;
    }
}

// Names that another user (nobody) chose for files named like a save's own
// in a shared folder, to drive root's terminal or forge a line of the
// program's own: root's run there converts, and says of each file, once,
// on one line of its own, what it leaves, naming it so that it can be
// found, its valid letters as they are (Cyrillic and CJK too); nothing on
// standard error acts on a terminal.
TEST_F(BatchTest, NamesOfPlantedFilesReachStandardErrorOnOneLine) {
    // Only root gives files to other users; the suite runs as root (./test.sh).
    ASSERT_EQ(::geteuid(), 0u) << "run the tests as root";
    const std::string gone = save_file_mark() + GoneProcess;
    const SharedLayout l(gone);
    const RunPlace place{"the run in the shared folder", true};
    place.make(l);
    std::set<std::string> said;
    std::vector<std::string> planted;
    for (const ShownName& n : shown_names()) {
        const std::string tail = gone + "." + std::to_string(planted.size()) + ".tmp";
        planted.push_back(l.shared + "." + n.bytes + tail);
        said.insert("zeltramo: " + os_shown_name_utf8(l.shared) + "." + n.on_stderr() + tail +
                    " is a file of nobody (user 65534) named like a file of this program's saves; it is left as it is");
    }
    ASSERT_TRUE(as_nobody([&] {
        for (const std::string& p : planted) write_file(p, "nobody's");
        return true;
    }));
    std::string err;
    EXPECT_EQ(place.run(l, err), 0) << err;
    EXPECT_FALSE(drives_a_terminal(err, true)) << err;
    const std::vector<std::string> said_lines = program_lines(err);
    EXPECT_EQ(said_lines.size(), said.size()) << err;
    EXPECT_EQ(std::set<std::string>(said_lines.begin(), said_lines.end()), said) << err;
    for (const std::string& line : said_lines) {
        struct stat st {};
        EXPECT_EQ(::lstat(unshown(line.substr(10, line.find(" is a file of ") - 10)).c_str(), &st), 0) << line;
    }
}

namespace {

// Runs fn in a child process in folder, as nobody or as root: what fn
// checks is to be returned, not asserted.
bool in_folder_as(const std::string& folder, bool nobody, const std::function<bool()>& fn) {
    const auto there = [&] { return ::chdir(folder.c_str()) == 0 && fn(); };
    if (nobody) return as_nobody(there);
    const pid_t child = ::fork();
    if (child == 0) ::_exit(there() ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A socket bound at name (relative: a folder's path may be longer than a
// socket's name may be), left there.
bool socket_at(const std::string& name) {
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, name.c_str(), sizeof a.sun_path - 1);
    const bool bound = s >= 0 && ::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    if (s >= 0) ::close(s);
    return bound;
}

}  // namespace

// Whatever holds the name of a user's lock file in a shared folder (the
// sticky bit) but the user's own lock file: another user's file, link (to
// the user's settings file, to a file of that user's, to nothing), socket,
// FIFO or folder, or the user's own file that others may open. Two runs of
// the user started there together each end (exit 2) with one line naming
// it and its owner, and nothing is written: no run goes on without the
// lock. For root's runs, nobody having put it there, and for runs of a user
// who is not root (nobody), root having put it there. A folder where the
// user can make no file at all takes no lock file either: nobody's run in
// root's folder goes on without it and says so, once.
TEST_F(BatchTest, AnythingElseAtTheLockFilesNameEndsTheRunsThere) {
    // Only root gives files to other users; the suite runs as root (./test.sh).
    ASSERT_EQ(::geteuid(), 0u) << "run the tests as root";
    const SharedLayout l(save_file_mark() + GoneProcess);
    copy_samples(l.shared);
    const std::string shown = os_cp1252_to_utf8(os_shown_name(l.shared));
    const std::string root = "root (user 0)", nobody = "nobody (user 65534)";
    const struct {
        const char* what;
        bool own;   // made by the user whose runs these are, else by the other
        std::function<bool(const std::string&)> make;
        const char* kind;
    } kinds[] = {
        {"a file", false, [](const std::string& n) { write_file(n, "theirs"); return true; }, "a file"},
        {"a link to the user's settings file", false,
         [](const std::string& n) { return ::symlink("zeltramo.ini", n.c_str()) == 0; }, "a link"},
        {"a link to a file of the other user", false,
         [](const std::string& n) {
             write_file("theirs.txt", "theirs");
             return ::symlink("theirs.txt", n.c_str()) == 0;
         },
         "a link"},
        {"a link to nothing", false, [](const std::string& n) { return ::symlink("nowhere", n.c_str()) == 0; }, "a link"},
        {"a socket", false, socket_at, "a socket"},
        {"a FIFO", false, [](const std::string& n) { return ::mkfifo(n.c_str(), 0666) == 0; }, "a FIFO"},
        {"a folder", false, [](const std::string& n) { return ::mkdir(n.c_str(), 0755) == 0; }, "a folder"},
        {"the user's own file that others may open", true,
         [](const std::string& n) {
             write_file(n, "");
             return ::chmod(n.c_str(), 0644) == 0;
         },
         "a file"},
    };
    for (const bool as_nobody_runs : {false, true}) {
        const std::string user = as_nobody_runs ? nobody : root, other = as_nobody_runs ? root : nobody;
        const std::string lock = ".zeltramo." + std::to_string(as_nobody_runs ? NobodyId : 0u) + ".lock";
        const auto in_child = [&l, as_nobody_runs] {
            return ::chdir(l.shared.c_str()) == 0 && (!as_nobody_runs || become_nobody());
        };
        for (const auto& k : kinds) {
            SCOPED_TRACE(std::string(k.what) + (as_nobody_runs ? ", runs of nobody" : ", runs of root"));
            ASSERT_TRUE(in_folder_as(l.shared, k.own == as_nobody_runs, [&] { return k.make(lock); }));
            const std::string said = "zeltramo: the folder " + shown + " cannot be held for this run: " + shown + lock +
                                     " is " + k.kind + " of " + (k.own ? user + " that others may open" : other) +
                                     ", which the runs of this user cannot take for their lock; it is left as it is; "
                                     "nothing is written";
            const auto before = folder_snapshot(l.dir, true, true);
            const pid_t runs[] = {start_limited({"zeltramo.ini"}, "stderr1.txt", 0, in_child),
                                  start_limited({"zeltramo.ini"}, "stderr2.txt", 0, in_child)};
            for (int i = 0; i < 2; ++i) {
                std::string err;
                EXPECT_EQ(end_limited(runs[i], "stderr" + std::to_string(i + 1) + ".txt", err), 2) << err;
                EXPECT_EQ(program_lines(err), std::vector<std::string>{said}) << err;
            }
            EXPECT_EQ(folder_snapshot(l.dir, true, true), before);
            std::filesystem::remove_all(l.shared + lock);
            std::filesystem::remove(l.shared + "theirs.txt");
            if (HasFailure()) return;
        }
    }
    // Root's folder, which nobody may read but not add to.
    const std::string roots = l.dir + "roots/";
    copy_samples(roots);
    std::string err;
    EXPECT_EQ(run_limited({"zeltramo.ini"}, err, 0, [&roots] { return ::chdir(roots.c_str()) == 0 && become_nobody(); }),
              2)
        << err;
    const std::vector<std::string> lines = program_lines(err);
    ASSERT_EQ(lines.size(), 2u) << err;
    EXPECT_EQ(lines[0], "zeltramo: the folder " + os_cp1252_to_utf8(os_shown_name(roots)) +
                            " takes no new file of this user (Permission denied), so no lock file either; this run "
                            "goes on without it");
    EXPECT_NE(lines[1].find("cannot create file"), std::string::npos) << err;
}

// Each message of the program that shows a name the program did not make
// (a model, grid, settings, attribute or flowline file named in a settings
// file or by a person, a working directory), the name holding ESC, BEL, CR,
// DEL and a sequence that sets a terminal's title: on standard error it is
// one line, with nothing a terminal acts on, and the name escaped, so that
// it can be found.
TEST_F(BatchTest, EveryMessageShowsTheNamesItDidNotMakeEscaped) {
    set_home(dir);
    const std::string odd = "\x1b]0;owned\x07\x1b[2J\r\x7f", here = std::filesystem::current_path().string() + "/";
    const auto shown = [](const std::string& name) { return os_cp1252_to_utf8(os_shown_name(name)); };
    const std::string surfer = "0 0\n154991 462991 157010 464510\n50 50\n0\n";
    // A model, a grid that is a link to it, a link to the settings file and
    // an attribute file without a line.
    std::filesystem::copy_file("demo.fem", odd + ".fem");
    std::filesystem::create_symlink(odd + ".fem", odd + ".grd");
    std::filesystem::create_symlink("zeltramo.ini", odd + ".ini");
    write_file(odd + ".att", "");
    const struct {
        const char* message;
        std::function<void()> send;
        std::string names;   // what the message says of the names, escaped
    } messages[] = {
        {"a grid that is a link to the model",
         [&] {
             write_file("run.ini", odd + ".fem\n" + surfer + "3\n" + odd + ".grd\n");
             SettingsRead r;
             read_settings_batch("run.ini", r);
         },
         "grid file name: " + shown(odd + ".grd") + " is the model file " + shown(odd + ".fem")},
        {"a grid option beyond the model's aquifers",
         [&] {
             write_file("run.ini", odd + ".fem\n" + surfer + "20\nsurfer.grd\n");
             SettingsRead r;
             read_settings_batch("run.ini", r);
         },
         "grid option 20 is beyond the 3 aquifers of model " + shown(odd + ".fem")},
        {"a model that is the settings file",
         [&] {
             write_file("run.ini", odd + ".ini\n" + surfer + "3\nsurfer.grd\n");
             SettingsRead r;
             read_settings_batch("run.ini", r);
         },
         "is the model file " + shown(odd + ".ini") + "; the settings file is not written over it"},
        {"a grid that is the settings file",
         [&] {
             TextOut out;
             grid_output(GridSurfer, odd + ".ini", RowOrderDefault, out);
         },
         "the grid is not written: " + shown(odd + ".ini") + " is the settings file"},
        {"a settings file that is the grid",
         [&] {
             TextOut out;
             settings_output(out, "demo.fem", odd + ".ini");
         },
         "is the grid file " + shown(odd + ".ini")},
        {"an attribute file without its heading line",
         [&] {
             snijden("demo.ung", "wl.par", "bl.par", "rs.par", odd + ".att", 1);
         },
         "the heading line is missing from " + shown(odd + ".att")},
        {"flowline records in a working directory that is gone",
         [&] {
             const std::string gone = here + odd + "/";
             dat19.home = txt_fixed(gone, TextLength);
             dat19.lhome = static_cast<int>(gone.size());
             flow2bln("demo.flw", "flow.bln", 0);
             set_home(dir);
         },
         "cannot write file " + shown(here + odd + "/flow2bln.*.tmp")},
        {"a settings file that is not there",
         [&] {
             SettingsRead r;
             read_settings_batch(odd + ".none", r);
         },
         "cannot read file " + shown(here + odd + ".none")},
    };
    for (const auto& m : messages) {
        SCOPED_TRACE(m.message);
        // Where the messages go with no sink set.
        app_set_error_sink(nullptr);
        const std::string err = stderr_of(m.send);
        EXPECT_FALSE(drives_a_terminal(err, true)) << err;
        const std::vector<std::string> lines = program_lines(err);
        ASSERT_EQ(lines.size(), 1u) << err;
        EXPECT_NE(lines[0].find(m.names), std::string::npos) << lines[0];
        if (HasFailure()) return;
    }
}

// A file that a killed save wrote in place, its old contents kept in the
// user's folder for them (under XDG_STATE_HOME): the program's start names
// the file and the copy, escaped, on one line, at each run (one that saves
// nothing too) until the user takes the copy away; the run goes on and
// writes its grid.
TEST_F(BatchTest, StartNamesWhereAKilledSaveInPlaceKeptTheOldContents) {
    const std::string state = std::filesystem::absolute("state").string(), kept = state + "/quindarolex/kept";
    std::filesystem::create_directories(kept);
    ASSERT_EQ(::chmod(kept.c_str(), 0700), 0);
    const std::string target = std::filesystem::absolute("plot \x1b[2J.out").string();
    write_file(target, "half of the ne");
    const std::string gone = save_file_mark() + GoneProcess, copy = kept + "/.plot.out" + gone + ".1.tmp";
    write_file(copy, "the old plot");
    const std::string nul(1, '\0');
    write_file(kept + "/.plot.out" + gone + ".2.kept",
               "zeltramo in place\n" + target + nul + ".plot.out" + gone + ".1.tmp" + nul + "\nend\n");
    for (const auto& e : std::filesystem::directory_iterator(kept)) ASSERT_EQ(::chmod(e.path().c_str(), 0600), 0);
    const ScopedEnv env("XDG_STATE_HOME", state);
    const std::string said = "zeltramo: " + os_shown_name_utf8(target) +
                             " was written in place by a save that stopped before it ended; its old contents are kept in " +
                             copy;
    // Said by a run that saves nothing too (its settings file is not there),
    // before anything else.
    {
        std::string err;
        EXPECT_EQ(run("none.ini", err), 2) << err;
        const std::vector<std::string> lines = program_lines(err);
        ASSERT_EQ(lines.size(), 2u) << err;
        EXPECT_EQ(lines.front(), said) << err;
        EXPECT_FALSE(drives_a_terminal(err, true)) << err;
    }
    std::string err;
    ASSERT_EQ(run("zeltramo.ini", err), 0) << err;
    EXPECT_EQ(program_lines(err), std::vector<std::string>{said}) << err;
    EXPECT_TRUE(std::filesystem::exists("surfer.grd"));
    EXPECT_EQ(read_file(copy), "the old plot");
    std::filesystem::remove(copy);
    ASSERT_EQ(run("zeltramo.ini", err), 0) << err;
    EXPECT_EQ(program_lines(err), std::vector<std::string>{}) << err;
    EXPECT_TRUE(std::filesystem::is_empty(kept));
}
