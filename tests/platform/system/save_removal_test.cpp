// The save removes only what it made: at each removal of a save, of its
// failures and of a later process putting a folder in order, another file
// put at the name just then stays as it is and is said, and the save ends
// as it ends without it.
#include "tests/platform/system/save_support.h"
#include "tests/support/kill_at.h"

namespace {

// What another puts at a name of the save: a FIFO, a link, a file of the
// running user's own (which only the file the save made tells from its own)
// and a file of nobody's.
enum class Kind { none, fifo, link, own, nobodys };

// Puts the intruder at a name of the save as the save looks at it, through
// the save's seam of looks: at the first look by a name that matches once
// armed, the file there goes and the intruder takes the name, so the look
// finds it. Armed at once, as a look at another name matches, or as a
// rename the save makes matches; that rename may fail (EIO).
struct Intruder {
    static inline Kind kind = Kind::none;
    static inline bool armed = false;
    static inline std::function<bool(const std::string&)> at, arm_at_look, arm_at_rename, fail_rename;
    static inline std::string placed;   // its name in its folder, once put there

    static void reset() {
        kind = Kind::none;
        armed = false;
        at = arm_at_look = arm_at_rename = fail_rename = nullptr;
        placed.clear();
    }
    static int look(int dir, const char* name, struct stat* st, int flags) {
        if (arm_at_look && name[0] != '\0' && arm_at_look(name)) {
            armed = true;
            arm_at_look = nullptr;
        }
        if (armed && kind != Kind::none && name[0] != '\0' && at(name)) {
            armed = false;
            // Made under a name of its own and renamed over the name, so
            // that it cannot take the number of a file freed there.
            const char* const side = "intruder";
            int rc = -1;
            if (kind == Kind::fifo) {
                rc = ::mkfifoat(dir, side, 0600);
            } else if (kind == Kind::link) {
                rc = ::symlinkat("elsewhere", dir, side);
            } else if (const int fd = ::openat(dir, side, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); fd >= 0) {
                rc = ::write(fd, "intruder", 8) == 8 ? 0 : -1;
                ::close(fd);
                if (rc == 0 && kind == Kind::nobodys) rc = ::fchownat(dir, side, 65534, 65534, AT_SYMLINK_NOFOLLOW);
            }
            if (rc == 0 && ::renameat(dir, side, dir, name) == 0) placed = name;
        }
        return ::fstatat(dir, name, st, flags);
    }
    static int rename(int from_dir, const char* from, int to_dir, const char* to) {
        if (arm_at_rename && arm_at_rename(to)) {
            armed = true;
            arm_at_rename = nullptr;
        }
        if (fail_rename && fail_rename(to)) {
            errno = EIO;
            return -1;
        }
        return ::renameat(from_dir, from, to_dir, to);
    }
};

using Match = std::function<bool(const std::string&)>;
Match named(const std::string& name) {
    return [name](const std::string& n) { return n == name; };
}
Match ending(const std::string& tail) {
    return [tail](const std::string& n) { return n.ends_with(tail); };
}
// A file of a save of the file base, but for the one named not.
Match save_file_of(const std::string& base, const std::string& not_this = "") {
    return [base, not_this](const std::string& n) {
        return n.starts_with("." + base + ".zeltramo.") && n.ends_with(".tmp") && n != not_this;
    };
}
std::string base_of(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// A new file begun and written for name, finished.
std::string finished(const std::string& name, const std::string& text) {
    std::string temp;
    std::int32_t h = -1, put = 0;
    EXPECT_EQ(os_file_save_begin(name, temp, h), OS_OK);
    EXPECT_EQ(os_file_write(h, text.data(), static_cast<std::int32_t>(text.size()), put), OS_OK);
    EXPECT_EQ(os_file_save_finish(h, temp), OS_OK);
    return temp;
}

// a.grd (old unless told) and b.grd replaced together, a in the folder
// sub/ where told; the intruder armed as the rename to b's target is made.
int together(const std::string& d, bool sub, bool a_there, const Match& at, const Match& fail = nullptr) {
    const std::string a = d + (sub ? "sub/" : "") + "a.grd", b = d + "b.grd";
    if (a_there) write_file(a, "old a");
    write_file(b, "old b");
    const std::string ta = finished(a, "new a"), tb = finished(b, "new b");
    Intruder::at = at;
    Intruder::fail_rename = fail;
    Intruder::arm_at_rename = fail ? fail : named("b.grd");
    const std::vector<OsSaveTarget> saves{{ta, a}, {tb, b}};
    std::size_t failed = 0;
    return os_file_save_rename_all(saves, failed);
}

// A process replacing a.grd (in the folder sub/ where told) and b.grd in
// d, killed at step k.
void killed_replacing(const std::string& d, bool sub, int k) {
    const std::string a = d + (sub ? "sub/" : "") + "a.grd", b = d + "b.grd";
    write_file(a, "old a");
    write_file(b, "old b");
    KillAt::run(k, true, [&] { return save_together({{a, "new a"}, {b, "new b"}}); });
}

// d put in order after a process replacing a.grd and b.grd there was killed
// at step k, the intruder put at the name at matches as a rename to arm is
// made.
int recovered_after_kill(const std::string& d, bool sub, int k, const Match& at, const Match& arm) {
    killed_replacing(d, sub, k);
    Intruder::at = at;
    Intruder::arm_at_rename = arm;
    return os_file_save_recover(d);
}

// The step at which a process replacing a.grd and b.grd in d is killed
// with its record ahead (the old file kept, no new file in place yet).
int step_with_record_ahead(const std::string& d, bool sub) {
    for (int k = 1; k < 20; ++k) {
        os_save_unnamed = false;   // as the rows save
        killed_replacing(d, sub, k);
        const std::set<std::string> left = names_in(d);
        const bool ahead = std::any_of(left.begin(), left.end(), [](const std::string& n) { return n.ends_with(".ahead"); });
        os_file_save_reset();
        EXPECT_EQ(os_file_save_recover(d), OS_OK);
        if (ahead) return k;
    }
    return 0;
}

// What the targets of the rows hold ("" for none).
std::map<std::string, std::string> targets_in(const std::string& d) {
    std::map<std::string, std::string> held;
    for (const char* t : {"t.grd", "a.grd", "b.grd", "sub/a.grd", "sub/t.grd"}) {
        struct stat st {};
        held[t] = lstat((d + t).c_str(), &st) == 0 && S_ISREG(st.st_mode) ? read_file(d + t) : "";
    }
    return held;
}

struct Row {
    const char* what;
    // Where the save knows no file it made, it takes the user's own file
    // there for its own: that kind is not put.
    bool by_rule;
    std::function<int(const std::string& d)> run;
};

}  // namespace

// For each removal of the save, another file put at its name as the save
// looks at it (a FIFO, a link, a file of the user's own and one of nobody's)
// stays as it is and is said once, and the save ends as it ends without it:
// with the same result or reason, and the same files but that one. The
// file of the user's own is removed only where the save knows no file it
// made and takes such a file for its leftover (a new file that cannot be
// looked at once made, and the leftovers of a gone process, which an old
// file it kept is too once its record is carried out). Each row runs
// once without an intruder and once with each kind (a row of a gone
// process: one process killed for each, at the step found first).
TEST(OsFile, TheSaveRemovesOnlyWhatItMade) {
    // Only root gives a file to nobody; the suite runs as root (./test.sh).
    ASSERT_EQ(geteuid(), 0u) << "run the tests as root";
    const SaveSeams seams;
    int ahead_step = 0, ahead_step_sub = 0;   // a.grd beside b.grd, or in sub/
    const std::vector<Row> rows{
        {"a save abandoned: its new file", false,
         [](const std::string& d) {
             std::string temp;
             std::int32_t h = -1;
             EXPECT_EQ(os_file_save_begin(d + "t.grd", temp, h), OS_OK);
             Intruder::at = named(base_of(temp));
             Intruder::armed = true;
             os_file_save_abandon(h, temp);
             return OS_OK;
         }},
        {"a save checked: its new file", false,
         [](const std::string& d) {
             Intruder::at = save_file_of("t.grd");
             Intruder::armed = true;
             return os_file_save_check(d + "t.grd");
         }},
        {"a save whose new file cannot be looked at once made", true,
         [](const std::string& d) {
             // Made as the system makes it, handed back as a descriptor the
             // system does not know (fstat fails).
             os_save_create_hook = [](int dir, const char* name, int flags, unsigned mode) {
                 const int fd = ::openat(dir, name, flags, static_cast<mode_t>(mode));
                 if (fd >= 0) ::close(fd);
                 return fd < 0 ? fd : 1 << 30;
             };
             Intruder::at = save_file_of("t.grd");
             Intruder::armed = true;
             std::string temp;
             std::int32_t h = -1;
             return os_file_save_begin(d + "t.grd", temp, h);
         }},
        {"a save whose rename fails: its new file", false,
         [](const std::string& d) {
             const std::string temp = finished(d + "t.grd", "new");
             Intruder::at = named(base_of(temp));
             Intruder::fail_rename = Intruder::arm_at_rename = named("t.grd");
             return os_file_save_rename(temp, d + "t.grd");
         }},
        {"files replaced together whose record cannot be named: its part", false,
         [](const std::string& d) { return together(d, false, true, save_file_of("replacement"), ending(".back")); }},
        {"files replaced together whose record cannot be named: a new file", false,
         [](const std::string& d) { return together(d, false, true, save_file_of("a.grd"), ending(".back")); }},
        {"files replaced together whose record cannot be named: its note", false,
         [](const std::string& d) { return together(d, true, true, ending(".ref"), ending(".back")); }},
        {"files replaced together whose first rename fails: the old file kept", false,
         [](const std::string& d) {
             // The new file of a is made first: the kept file is the other.
             const std::string a = d + "a.grd", b = d + "b.grd";
             write_file(a, "old a");
             write_file(b, "old b");
             const std::string ta = finished(a, "new a"), tb = finished(b, "new b");
             Intruder::at = save_file_of("a.grd", base_of(ta));
             Intruder::fail_rename = Intruder::arm_at_rename = named("a.grd");
             const std::vector<OsSaveTarget> saves{{ta, a}, {tb, b}};
             std::size_t failed = 0;
             return os_file_save_rename_all(saves, failed);
         }},
        {"files replaced together whose first rename fails: its new file", false,
         [](const std::string& d) { return together(d, false, true, save_file_of("a.grd"), named("a.grd")); }},
        {"files replaced together whose second rename fails: a new target", false,
         [](const std::string& d) { return together(d, false, false, named("a.grd"), named("b.grd")); }},
        {"files replaced together whose second rename fails: its new file", false,
         [](const std::string& d) { return together(d, false, true, save_file_of("b.grd"), named("b.grd")); }},
        {"files replaced together: the old file kept", false,
         [](const std::string& d) { return together(d, false, true, save_file_of("a.grd")); }},
        {"files replaced together: the record", false,
         [](const std::string& d) { return together(d, false, true, ending(".ahead")); }},
        {"files replaced together: the note", false,
         [](const std::string& d) { return together(d, true, true, ending(".ref")); }},
        {"a save in another folder than its process's home: the note at home", false,
         [](const std::string& d) {
             os_file_save_home(d);
             const std::string temp = finished(d + "sub/t.grd", "new");
             Intruder::at = ending(".ref");
             Intruder::arm_at_rename = named("t.grd");
             return os_file_save_rename(temp, d + "sub/t.grd");
         }},
        {"a gone process's leftover", true,
         [](const std::string& d) {
             write_file(d + "t.grd", "old");
             // Killed at its rename, its new file named.
             KillAt::run(1, false, [&] {
                 os_save_unnamed = false;
                 std::string temp;
                 return save_text(d + "t.grd", "new", temp);
             });
             Intruder::at = save_file_of("t.grd");
             Intruder::armed = true;
             return os_file_save_recover(d);
         }},
        {"a gone process's note at its home", false,
         [](const std::string& d) {
             // Killed at the rename of its save in sub/, after the note of
             // that folder at its home d.
             KillAt::run(2, false, [&] {
                 os_save_unnamed = false;
                 os_file_save_home(d);
                 std::string temp;
                 return save_text(d + "sub/t.grd", "new", temp);
             });
             // Once the folder noted is in order (its leftover looked at),
             // the note goes.
             Intruder::at = ending(".ref");
             Intruder::arm_at_look = save_file_of("t.grd");
             return os_file_save_recover(d);
         }},
        // Once the new a is in place, the only file of a's save left is the
        // old one kept.
        {"a gone process's replacement completed: the old file kept", true,
         [&ahead_step](const std::string& d) {
             return recovered_after_kill(d, false, ahead_step, save_file_of("a.grd"), named("a.grd"));
         }},
        {"a gone process's replacement completed: its record", false,
         [&ahead_step](const std::string& d) {
             return recovered_after_kill(d, false, ahead_step, ending(".ahead"), named("b.grd"));
         }},
        {"a gone process's replacement completed: its note in another folder", false,
         [&ahead_step_sub](const std::string& d) {
             return recovered_after_kill(d, true, ahead_step_sub, ending(".ref"), named("b.grd"));
         }},
    };
    {
        const TempDir dir;
        const std::string d = dir.path().string() + "/";
        ASSERT_EQ(mkdir((d + "sub").c_str(), 0755), 0);
        ahead_step = step_with_record_ahead(d, false);
        ahead_step_sub = step_with_record_ahead(d, true);
        ASSERT_TRUE(ahead_step > 0 && ahead_step_sub > 0) << "no step leaves a record ahead";
    }
    const std::map<Kind, const char*> kinds{{Kind::none, "nothing"},
                                            {Kind::fifo, "a FIFO"},
                                            {Kind::link, "a link"},
                                            {Kind::own, "a file of the user's own"},
                                            {Kind::nobodys, "a file of nobody's"}};
    for (const Row& row : rows) {
        int result = OS_OK;
        std::string reason;
        std::map<std::string, std::set<std::string>> was;   // the folders' names without an intruder
        std::map<std::string, std::string> targets_were;     // and the targets
        for (const auto& [kind, kind_name] : kinds) {
            if (row.by_rule && kind == Kind::own) continue;
            SCOPED_TRACE(std::string(row.what) + ", " + kind_name);
            os_file_save_reset();
            Intruder::reset();
            os_save_unnamed = false;
            os_save_look_hook = Intruder::look;
            os_save_rename_hook = Intruder::rename;
            const SaidNotices said;
            TempDir dir;
            const std::string d = dir.path().string() + "/";
            ASSERT_EQ(mkdir((d + "sub").c_str(), 0755), 0);
            Intruder::kind = kind;
            const int rc = row.run(d);
            os_save_look_hook = ::fstatat;
            os_save_rename_hook = ::renameat;
            std::map<std::string, std::set<std::string>> now{{"", names_in(d)}, {"sub/", names_in(d + "sub")}};
            if (kind == Kind::none) {
                result = rc;
                reason = rc == OS_OK ? "" : os_error_reason(rc);
                was = now;
                targets_were = targets_in(d);
                continue;
            }
            EXPECT_EQ(rc, result);
            if (rc != OS_OK) {
                EXPECT_EQ(os_error_reason(rc), reason);
            }
            if (Intruder::placed.empty()) {
                ADD_FAILURE() << "the name was not looked at";
                continue;
            }
            const std::string in = names_in(d + "sub").count(Intruder::placed) ? "sub/" : "";
            const std::string path = d + in + Intruder::placed;
            std::map<std::string, std::set<std::string>> expected = was;
            expected[in].insert(Intruder::placed);
            EXPECT_EQ(now, expected);
            struct stat st {};
            if (lstat(path.c_str(), &st) != 0) {
                ADD_FAILURE() << path << " was removed";
                continue;
            }
            EXPECT_EQ(st.st_mode & S_IFMT, kind == Kind::fifo ? S_IFIFO : kind == Kind::link ? S_IFLNK : S_IFREG);
            if (S_ISREG(st.st_mode)) {
                EXPECT_EQ(read_file(path), "intruder");
                EXPECT_EQ(st.st_uid, kind == Kind::nobodys ? 65534u : geteuid());
            }
            EXPECT_TRUE(std::any_of(said.texts().begin(), said.texts().end(),
                                    [&](const std::string& t) { return t.starts_with(path + " is "); }))
                << "nothing names " << path;
            // The targets as without it.
            std::map<std::string, std::string> targets = targets_in(d), expected_targets = targets_were;
            if (in.empty() && expected_targets.count(Intruder::placed)) 
                expected_targets[Intruder::placed] = S_ISREG(st.st_mode) ? "intruder" : "";
            EXPECT_EQ(targets, expected_targets);
        }
        if (HasFailure()) return;
    }
}
