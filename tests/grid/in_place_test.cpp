// Every writer of the library that writes its file in place where the
// folder takes no new file, through the save's seams at every step: the
// copy of the old contents refused, a write failing at the first byte, in
// the middle and at the last, the sync failing, and the process killed at
// each call. The file holds its old bytes or its new ones, never fewer; or,
// after a kill, the next process names where its old bytes are kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "lib/grid/editor.h"
#include "lib/grid/grid_files.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/hardcopy/wmf.h"
#include "lib/window/bytefile.h"
#include "lib/window/errors.h"
#include "lib/window/text.h"
#include "lib/graphics/gstate.h"
#include "lib/window/quinda_state.h"
#include "platform/application/os_window.h"
#include "platform/controls/os_msgbox.h"
#include "platform/controls/os_richedit.h"
#include "platform/drawing/os_gdi.h"
#include "platform/drawing/os_metafile.h"
#include "platform/system/os_config.h"
#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "platform/system/os_registry.h"
#include "tests/grid/files_fixture.h"
#include "tests/support/in_place.h"

namespace {

// The names in a folder (none where it is not there).
std::set<std::string> names_in(const std::string& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) names.insert(e.path().filename().string());
    return names;
}

// What the save says, while the object lives.
struct Said {
    static inline std::vector<std::string> texts;
    Said() {
        texts.clear();
        os_save_notice = [](std::string_view t) { texts.emplace_back(t); };
    }
    ~Said() { os_save_notice = nullptr; }
};

class InPlaceWriters : public GridFilesTest {
protected:
    void SetUp() override {
        GridFilesTest::SetUp();
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(mkdir(folder().c_str(), 0755), 0);
        idebuglevel(ReportNone);
        // An editor in slot 1, whose message boxes are answered and counted.
        os_register_controls();
        if (!os_class_atom("INPLACEFRAME")) {
            OsWndClass c;
            c.name = "INPLACEFRAME";
            c.proc = os_def_window_proc;
            ASSERT_NE(os_register_class(c), 0);
        }
        const OsWindow f = os_create_window(0, "INPLACEFRAME", "Ed", OS_WS_CAPTION | OS_WS_THICKFRAME, 0, 0, 500, 400, 0, 0, 0);
        const OsWindow re = os_create_window(0, "RichEdit20A", "", OS_WS_CHILD | OS_WS_VISIBLE | OS_ES_MULTILINE, 0, 0, 480,
                                             300, f, 0, 1002);
        wtab.wWindow[1] = f;
        editor = yyeditattach(f, re, 0);
        ASSERT_NE(editor, nullptr);
        os_message_box_set_responder([this](const OsMessageBoxRequest& q) {
            boxes.push_back(q.caption + ": " + q.text);
            return OS_IDOK;
        });
        put(1, 1, "in place");
    }
    void TearDown() override {
        yyunitclose(Unit);
        yyeditdetach(wtab.wWindow[1]);
        os_destroy_window(wtab.wWindow[1]);
        wtab.wWindow[1] = 0;
        os_message_box_set_responder({});
        GridFilesTest::TearDown();
    }
    std::string folder() const { return dir.file("ro"); }
    std::string kept() const { return dir.file("state/kept"); }

    static constexpr std::int32_t Unit = 31;
    EditorWindowData* editor = nullptr;
    std::vector<std::string> boxes;

    // A writer: what it needs in this process before each save of file, and
    // the save, whether the writer told of no failure.
    struct Writer {
        const char* name;
        const char* file;
        std::function<void(const std::string&)> prepare;
        std::function<bool(const std::string&)> save;
    };
    std::vector<Writer> writers() {
        return {
            {"the editor's save", "a.txt",
             [this](const std::string& file) {
                 std::snprintf(editor->szFileName, sizeof editor->szFileName, "%s", file.c_str());
                 wtab.wIndex = 1;
                 // The file the editor holds since its last save let go, as
                 // the editor lets it go before it opens another.
                 yyEditCloseFile(wtab.wWindow[1]);
                 ASSERT_EQ(yyEditOpenFile(wtab.wWindow[1], 0), 1);
                 os_send_message(editor->hRichEdit, EM_SETSEL, 0, -1);
                 for (const char c : std::string("new text")) os_send_message(editor->hRichEdit, OSM_CHAR, static_cast<unsigned char>(c), 0);
                 boxes.clear();
             },
             [this](const std::string&) { return yyEditSaveFile(wtab.wWindow[1], 0) == 1 && boxes.empty(); }},
            {"WGridSave", "g.csv", [](const std::string&) {},
             [](const std::string& file) {
                 err();
                 WGridSave(Files, file, 1, 1, 1, 1);
                 return err() == 0;
             }},
            {"WGridSaveHTML", "g.html", [](const std::string&) {},
             [](const std::string& file) {
                 err();
                 WGridSaveHTML(Files, file, 1, 1, 1, 1, GHF_TABLEONLY);
                 return err() == 0;
             }},
            {"a text unit", "unit.txt", [](const std::string&) {},
             [](const std::string& file) {
                 if (yyunitopensave(Unit, file) != OS_OK) return false;
                 if (yyunitwrite(Unit, "a line of the unit") != OS_OK || yyunitwrite(Unit, "and another") != OS_OK) {
                     yyunitclose(Unit);
                     return false;
                 }
                 return yyunitcommit(Unit) == OS_OK;
             }},
            {"a metafile", "copy.wmf", [](const std::string&) {},
             [](const std::string& file) {
                 const OsDC dc = os_create_metafile("");
                 os_move_to(dc, 10, 10);
                 os_line_to(dc, 200, 120);
                 const OsMetafile mf = os_close_metafile(dc);
                 const OsMetafile copy = os_copy_metafile(mf, file);
                 os_delete_metafile(mf);
                 return copy != 0 && os_delete_metafile(copy);
             }},
            {"the WMF driver", "plot.wmf", [](const std::string&) {},
             [](const std::string& file) {
                 std::int32_t width = 720, height = 720, err = 0, oserr = 0;
                 yywmfopen(width, height, 1, 0, 1000, 1000, 0, 1440, 0, err, oserr, file, "");
                 if (err != 0) return false;
                 yywmfclose(err);
                 return err == 0;
             }},
            {"the settings store", "registry",
             [](const std::string& file) {
                 os_config().settings_store = file;
                 os_reg_reset();
                 // Its lock lies beside it, made before the folder took no
                 // new file.
                 write_file(file + ".lock", "");
             },
             [](const std::string&) { return os_reg_put(OS_HKEY_CURRENT_USER, "Software\\Place", "n", OS_REG_SZ, "new value") == OS_OK; }},
            {"the hardcopy channel", "plot.out", [](const std::string&) {},
             [](const std::string& file) {
                 infoerror(1);
                 txt_set(DriverText, file);
                 yyprop(DriverChannel);
                 if (infoerror(1) != 0) return false;
                 yyprwl(DriverChannel, "a line of the plot");
                 yyprwl(DriverChannel, "and another");
                 yyprcl(DriverChannel);
                 return infoerror(1) == 0;
             }},
        };
    }
    // The old contents of a writer's file, long enough that a file with
    // fewer bytes shows.
    static std::string old_of(const Writer& w) { return std::string("old contents of ") + w.file + ", which the user keeps\n"; }
    // Writes the old contents, prepares the writer, then saves with the
    // seams set and the fault given (its setting), and puts the seams back:
    // whether the writer told of no failure.
    bool save_once(const Writer& w, const std::function<void()>& fault) {
        const std::string file = folder() + "/" + w.file;
        write_file(file, old_of(w));
        w.prepare(file);
        InPlaceFaults::install(file, kept());
        fault();
        const bool ok = w.save(file);
        os_file_save_reset();
        return ok;
    }
};

// Each fault at each writer: the writer tells of the failure, the file
// holds its old bytes, and nothing is left, in its folder or among the old
// contents kept. Without a fault the file holds the new bytes, and again
// nothing is left.
TEST_F(InPlaceWriters, AFailureAtAnyStepLeavesTheOldBytes) {
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        const std::string file = folder() + "/" + w.file;
        ASSERT_TRUE(save_once(w, [] {}));
        const std::string made = read_file(file);
        ASSERT_NE(made, old_of(w));
        ASSERT_GT(made.size(), 2u);
        const auto size = static_cast<long long>(made.size());
        const std::string kept_folder = kept();
        const struct {
            const char* name;
            std::function<void()> set;
        } faults[] = {
            {"the copy of the old contents refused", [] { InPlaceFaults::copy_refused = true; }},
            {"the folder for old contents one others may enter", [&kept_folder] { chmod(kept_folder.c_str(), 0711); }},
            {"a write failing at the first byte", [] { InPlaceFaults::writable = 0; }},
            {"a write failing in the middle", [size] { InPlaceFaults::writable = size / 2; }},
            {"a write failing at the last byte", [size] { InPlaceFaults::writable = size - 1; }},
            {"the sync failing", [] { InPlaceFaults::syncs_failing = 1; }},
        };
        for (const auto& f : faults) {
            SCOPED_TRACE(f.name);
            const Said said;
            EXPECT_FALSE(save_once(w, f.set));
            chmod(kept_folder.c_str(), 0700);
            EXPECT_EQ(read_file(file), old_of(w));
            EXPECT_EQ(names_in(kept()), std::set<std::string>{});
            EXPECT_TRUE(Said::texts.empty()) << Said::texts.front();
        }
        EXPECT_TRUE(save_once(w, [] {}));
        EXPECT_EQ(read_file(file), made);
        EXPECT_EQ(names_in(kept()), std::set<std::string>{});
    }
    std::set<std::string> expected{"registry.lock"};
    for (const Writer& w : writers()) expected.insert(w.file);
    EXPECT_EQ(names_in(folder()), expected);
}

// Each writer killed at each call through the save's seams, in a child
// process: the next process's start finds the file with its old bytes or
// its new ones and nothing left, or names the file and the copy where its
// old bytes are, one line, the copy holding them. Every outcome is met, and
// the last run is not killed.
TEST_F(InPlaceWriters, KilledAtAnyStepTheOldBytesAreKeptOrNamed) {
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        const std::string file = folder() + "/" + w.file;
        ASSERT_TRUE(save_once(w, [] {}));
        const std::string made = read_file(file);
        std::set<std::string> outcomes;
        bool completed = false;
        for (int k = 1; !completed && k < 400; ++k) {
            SCOPED_TRACE("killed at step " + std::to_string(k));
            write_file(file, old_of(w));
            w.prepare(file);
            const pid_t child = fork();
            if (child == 0) {
                InPlaceFaults::install(file, kept());
                InPlaceFaults::kill_in = k;
                _exit(w.save(file) ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            completed = WIFEXITED(status);
            if (completed) EXPECT_EQ(WEXITSTATUS(status), 0);
            else EXPECT_EQ(WTERMSIG(status), SIGKILL);
            // The next process starts.
            os_file_save_reset();
            os_config().kept_folder = os_utf8_to_cp1252(kept());
            const Said said;
            os_file_save_recover_kept();
            const std::string now = read_file(file);
            if (Said::texts.empty()) {
                EXPECT_TRUE(now == old_of(w) || now == made) << now;
                EXPECT_EQ(names_in(kept()), std::set<std::string>{});
                outcomes.insert(now == made ? "new" : "old");
                continue;
            }
            ASSERT_EQ(Said::texts.size(), 1u) << Said::texts[1];
            const std::string text = Said::texts.front();
            const std::string lead = file + " was written in place by a save that stopped before it ended; its old "
                                            "contents are kept in ";
            ASSERT_EQ(text.substr(0, lead.size()), lead) << text;
            const std::string copy = text.substr(lead.size());
            EXPECT_EQ(read_file(copy), old_of(w));
            EXPECT_EQ(std::filesystem::path(copy).parent_path(), kept());
            // The copy stays, and is named at the next start too, until the
            // user takes it away.
            os_file_save_reset();
            const Said again;
            os_file_save_recover_kept();
            EXPECT_EQ(Said::texts, std::vector<std::string>{text});
            std::filesystem::remove(copy);
            os_file_save_reset();
            os_file_save_recover_kept();
            EXPECT_EQ(names_in(kept()), std::set<std::string>{});
            outcomes.insert("named");
        }
        EXPECT_TRUE(completed);
        EXPECT_EQ(outcomes, (std::set<std::string>{"old", "named", "new"}));
        if (HasFailure()) return;
    }
}

}  // namespace
