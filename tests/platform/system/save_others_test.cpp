// What other users can do to the save and to a run: files named like the
// save's own planted in a shared folder, names exchanged between a look and
// an open, names chosen to drive a terminal, records that others may write,
// and locks that another user might hold.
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
#include "tests/platform/system/save_support.h"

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
// shell's $'...' of it finds the file; valid letters stay as they are, also
// those the program's text lacks (Cyrillic, CJK): a notice is in the
// system's characters.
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
        expected.insert(os_shown_name_utf8(dir) + "." + n.on_stderr() + tail +
                        " is a file of nobody (user 65534) named like a file of this program's saves; it is left as it is");
    }
    EXPECT_EQ(os_file_save_recover(dir), OS_OK);
    std::set<std::string> texts;
    for (const std::string& text : said.texts()) {
        EXPECT_FALSE(drives_a_terminal(text)) << text;
        texts.insert(text);
        struct stat st {};
        EXPECT_EQ(lstat(unshown(text.substr(0, text.find(" is a file of "))).c_str(), &st), 0) << text;
    }
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(said.texts().size(), expected.size());
    // A recovery's reason names a damaged record of the user's own the
    // same way, in a folder whose name would forge a line.
    const std::string forged = dir + "lock \x1b[2J wait\nzeltramo: forged line/", record = ".surfer.grd" + mark + ".1.ahead";
    ASSERT_EQ(mkdir(forged.c_str(), 0755), 0);
    write_file(forged + record, "zeltramo replacement\nf");
    const int rc = os_file_save_recover(forged);
    EXPECT_EQ(rc, OS_ERROR_GEN_FAILURE);
    const std::string reason = os_cp1252_to_utf8(os_error_reason(rc));
    EXPECT_EQ(reason, "a damaged record " + os_cp1252_to_utf8(os_shown_name(dir)) +
                          "lock \\033[2J wait\\nzeltramo: forged line/" + record);
    EXPECT_FALSE(drives_a_terminal(reason)) << reason;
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

// A record of the user's own names the new file and the old file it keeps
// where others may write them, and a later process takes for them those
// very files (a rename keeps a file's identity): the old file put back,
// also one its group or everyone may write, and a copy of it kept as the
// user's alone taking the old file's bits back; the new file put in its
// target's place. Another file of the user's that others may write, under
// a kept or new file's name (another user who may write it linked it there
// and removed its first name), is not taken: the old file is not put back
// from it (the record stays, refused) and it is not put in a target's
// place (the replacement is put back), it is named once, and nothing of
// the user's changes. A record of an earlier version, which names no
// identity, takes no such file either.
TEST(OsFile, FilesOthersMayWriteAreTakenOnlyAsTheVeryFilesTheirRecordNames) {
    const SaveSeams seams;
    const std::string mark = save_file_mark() + GoneProcess;
    ASSERT_TRUE(mark.starts_with(".zeltramo.")) << mark;
    const std::string temp = ".surfer.grd" + mark + ".0.tmp", kept = ".surfer.grd" + mark + ".1.tmp",
                      stem = ".surfer.grd" + mark + ".2";
    enum class Is { TheFile, ACopy, Planted, Unnamed };   // what lies under the name, and what the record says of it
    const struct {
        const char* name;
        bool back;              // under the kept name in a record put back; else under the new file's, ahead
        mode_t mode;
        Is is;
        const char* grid;       // what the target holds after; empty: nothing changes
        mode_t grid_mode = 0;
    } cases[] = {
        {"the old file kept, its group may write it", true, 0664, Is::TheFile, "old grid", 0664},
        {"the old file kept, everyone may write it", true, 0666, Is::TheFile, "old grid", 0666},
        {"a copy of the old file, kept as the user's alone", true, 0600, Is::ACopy, "old grid", 0664},
        {"another file its group may write under the kept name", true, 0664, Is::Planted, ""},
        {"another file everyone may write under the kept name", true, 0666, Is::Planted, ""},
        {"a file its group may write kept for an earlier version's record", true, 0664, Is::Unnamed, ""},
        {"the new file, its group may write it", false, 0664, Is::TheFile, "new grid", 0664},
        {"another file its group may write under the new file's name", false, 0664, Is::Planted, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        os_file_save_reset();
        const SaidNotices said;
        TempDir temp_dir;
        const std::string dir = std::filesystem::canonical(temp_dir.path()).string() + "/", home = dir + "home/";
        for (const char* f : {"home", "other"}) ASSERT_EQ(mkdir((dir + f).c_str(), 0755), 0);
        // The file the record names where the name holds another.
        write_file(dir + "other/old.grd", "another file");
        const std::string name = c.back ? kept : temp, contents = c.back ? "old grid" : "new grid";
        write_file(home + "surfer.grd", c.back ? "new grid" : "old grid");
        if (c.is == Is::Planted) {
            write_file(dir + "other/planted", contents);
            ASSERT_EQ(chmod((dir + "other/planted").c_str(), c.mode), 0);
            ASSERT_EQ(link((dir + "other/planted").c_str(), (home + name).c_str()), 0);
            ASSERT_EQ(unlink((dir + "other/planted").c_str()), 0);
        } else {
            write_file(home + name, contents);
            ASSERT_EQ(chmod((home + name).c_str(), c.mode), 0);
        }
        RecordedFile f{temp, "surfer.grd", c.back ? kept : "", "1"};
        if (c.is != Is::Unnamed) {
            const std::string id = file_identity(c.is == Is::TheFile ? home + name : dir + "other/old.grd");
            if (c.back) {
                f.old_id = id + (c.mode == 0666 ? ":666" : ":664");
            } else {
                f.temp_id = id;
            }
        }
        const std::string record = home + stem + (c.back ? ".back" : ".ahead");
        write_file(record, save_record_bytes({}, {f}));
        ASSERT_EQ(chmod(record.c_str(), 0600), 0);
        auto expected = folder_snapshot(dir, true, true);
        const int rc = os_file_save_recover(home);
        struct stat st {};
        if (*c.grid) {
            EXPECT_EQ(rc, OS_OK) << os_error_reason(rc);
            EXPECT_EQ(names_in(home), std::set<std::string>{"surfer.grd"});
            EXPECT_EQ(read_file(home + "surfer.grd"), c.grid);
            ASSERT_EQ(stat((home + "surfer.grd").c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.grid_mode);
            EXPECT_TRUE(said.texts().empty()) << said.texts().front();
            continue;
        }
        if (c.back) {
            // The record stays for a run that finds the old file.
            EXPECT_EQ(rc, OS_ERROR_ACCESS_DENIED);
            EXPECT_EQ(os_error_reason(rc), home + kept + " is not a file of this user's alone; it is left as it is");
        } else {
            // Put back: the target stays, the record goes.
            EXPECT_EQ(rc, OS_OK) << os_error_reason(rc);
            expected.erase("home/" + stem + ".ahead");
        }
        EXPECT_EQ(folder_snapshot(dir, true, true), expected);
        ASSERT_EQ(said.texts().size(), 1u);
        EXPECT_TRUE(said.texts()[0].starts_with(home + name + " is a file of ")) << said.texts()[0];
        EXPECT_TRUE(said.texts()[0].ends_with(" that others may write named like a file of this program's saves; it is left as it is"))
            << said.texts()[0];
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
        if (c.make) {
            ASSERT_TRUE(c.make(dir));
        }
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
