// The editor window and the grid window as a person uses them: keys and
// clicks given as the toolkit's own events to the real windows
// (platform/testinput), taken through the library's message fetch. The
// editor's Ctrl keys, its find dialog's focus and Escape, and where keys
// and the activation go with several top-level windows open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "lib/grid/editor.h"
#include "lib/window/fetch.h"
#include "platform/application/os_menu.h"
#include "platform/controls/os_finddlg.h"
#include "platform/controls/os_richedit.h"
#include "platform/drawing/os_metafile.h"
#include "platform/system/os_cliptext.h"
#include "platform/testinput/os_user.h"
#include "tests/grid/gridwin_fixture.h"
#include "tests/support/hang_guard.h"

namespace {

std::intptr_t ptr(const void* p) { return reinterpret_cast<std::intptr_t>(p); }

// A key with its modifiers (OS_IN_*).
using Key = std::pair<std::int32_t, std::uint32_t>;

class EditorPersonTest : public GridWindowTest {
protected:
    void SetUp() override {
        GridWindowTest::SetUp();
        os_user_begin();
    }
    void TearDown() override {
        os_user_end();
        GridWindowTest::TearDown();
    }

    // An editor window, a top-level window of its own beside the root
    // window unless `inside` (then inside the root window's client area),
    // made current; the conversion's status.
    std::int32_t open_editor(std::int32_t flags = 0, bool inside = false) {
        WindowOpenChild(editor, 7 | 0x20 | (inside ? WinInside : 0), inside ? 10 : 420, inside ? 10 : 40, inside ? 360 : 600,
                        inside ? 250 : 400, 0, {}, 0, "Notes");
        EXPECT_GT(editor, 0);
        wtab.wIndex = editor;
        std::int32_t status = 0, mode = 2;
        yyeditfile(status, mode, 0, flags, 4, 10, -1, "", "");
        loop();
        return status;
    }
    OsHandle editor_frame() const { return wtab.wWindow[static_cast<std::size_t>(editor)]; }
    EditorWindowData& ed() const { return *yyeditrecord(editor_frame()); }

    // The library's fetch until the queue is empty: the types and windows
    // of the messages it completed.
    std::vector<std::pair<std::int32_t, std::int32_t>> loop() {
        std::vector<std::pair<std::int32_t, std::int32_t>> got;
        WindowMessage m;
        for (std::int32_t type = 0; wmessagepeek(type, m), type != -1;) got.emplace_back(type, m.WIN);
        return got;
    }
    void press(const std::vector<Key>& keys) {
        for (const auto& [vk, mods] : keys) {
            os_user_key(vk, mods);
            loop();
        }
    }

    // The editor's text (a line break as one CR).
    std::string text() const {
        const std::int32_t keep = wtab.wIndex;
        wtab.wIndex = editor;
        std::vector<char> buf(4096);
        std::int32_t status = 0;
        yyeditgettext(status, static_cast<std::int32_t>(buf.size()), buf.data());
        wtab.wIndex = keep;
        return buf.data();
    }
    OsCharRange selection() const {
        OsCharRange cr;
        os_send_message(ed().hRichEdit, OS_EM_EXGETSEL, 0, ptr(&cr));
        return cr;
    }
    void select(std::int32_t a, std::int32_t b) const {
        OsCharRange cr{a, b};
        os_send_message(ed().hRichEdit, OS_EM_EXSETSEL, 0, ptr(&cr));
    }
    static std::string clipboard() {
        if (!os_open_clipboard()) return "(not open)";
        const std::optional<std::string> t = os_get_clipboard_text();
        os_close_clipboard();
        return t.value_or("");
    }
    static void put_clipboard(const std::string& s) {
        ASSERT_TRUE(os_open_clipboard());
        os_empty_clipboard();
        os_set_clipboard_text(s);
        os_close_clipboard();
    }

    std::int32_t editor = 0;
};

constexpr std::uint32_t Ctrl = OS_IN_CONTROL, Shift = OS_IN_SHIFT;

// What each Ctrl key of the editor does, typed into "one two three" and
// "four five" (two lines; a line break is one position): the Edit menu's
// keys as its items do, and the moves by word and to the ends of the text,
// with Shift extending the selection.
struct CtrlKeyCase {
    const char* name;
    std::int32_t flags;          // the editor's options
    std::int32_t from, to;       // the selection before
    const char* clipboard_before;
    const char* typed;           // typed before the keys
    std::vector<Key> keys;
    const char* text;            // the text after
    std::int32_t sel_min, sel_max;
    const char* clipboard;       // what the clipboard holds after
};

void PrintTo(const CtrlKeyCase& c, std::ostream* os) { *os << c.name; }

const std::string Text = "one two three\rfour five";
constexpr std::int32_t End = 23;

class EditorCtrlKeyTest : public EditorPersonTest, public ::testing::WithParamInterface<CtrlKeyCase> {};

TEST_P(EditorCtrlKeyTest, DoesWhatItsMenuItemDoes) {
    const CtrlKeyCase& c = GetParam();
    ASSERT_EQ(open_editor(c.flags), 0);
    std::int32_t status = 0;
    yyeditputtext(status, "one two three\r\nfour five");
    yyeditclearundo();
    ASSERT_EQ(text(), Text);
    put_clipboard(c.clipboard_before);
    // The person works in the editor: it has the keyboard.
    os_user_click_window(ed().hRichEdit);
    loop();
    ASSERT_EQ(os_get_focus(), ed().hRichEdit);
    select(c.from, c.to);
    os_user_type(c.typed);
    loop();
    press(c.keys);
    EXPECT_EQ(text(), c.text);
    const OsCharRange s = selection();
    EXPECT_EQ(s.cpMin, c.sel_min);
    EXPECT_EQ(s.cpMax, c.sel_max);
    EXPECT_EQ(clipboard(), c.clipboard);
}

const std::string TextX = "X" + Text;

INSTANTIATE_TEST_SUITE_P(
    , EditorCtrlKeyTest,
    ::testing::Values(
        CtrlKeyCase{"CtrlA_SelectsAll", 0, 4, 4, "", "", {{'A', Ctrl}}, Text.c_str(), 0, End, ""},
        CtrlKeyCase{"CtrlC_Copies", 0, 4, 7, "", "", {{'C', Ctrl}}, Text.c_str(), 4, 7, "two"},
        CtrlKeyCase{"CtrlX_Cuts", 0, 4, 8, "", "", {{'X', Ctrl}}, "one three\rfour five", 4, 4, "two "},
        CtrlKeyCase{"CtrlV_Pastes", 0, 4, 8, "ten ", "", {{'V', Ctrl}}, "one ten three\rfour five", 8, 8, "ten "},
        CtrlKeyCase{"CtrlZ_Undoes", 0, 0, 0, "", "X", {{'Z', Ctrl}}, Text.c_str(), 0, 0, ""},
        CtrlKeyCase{"CtrlY_Redoes", 0, 0, 0, "", "X", {{'Z', Ctrl}, {'Y', Ctrl}}, TextX.c_str(), 1, 1, ""},
        CtrlKeyCase{"CtrlZ_TypesNothingWithoutAChange", 0, 5, 5, "", "", {{'Z', Ctrl}}, Text.c_str(), 5, 5, ""},
        CtrlKeyCase{"CtrlRight_GoesByWords", 0, 0, 0, "", "", {{OS_VK_RIGHT, Ctrl}, {OS_VK_RIGHT, Ctrl}}, Text.c_str(), 8, 8, ""},
        CtrlKeyCase{"CtrlLeft_GoesByWords", 0, 11, 11, "", "", {{OS_VK_LEFT, Ctrl}, {OS_VK_LEFT, Ctrl}}, Text.c_str(), 4, 4, ""},
        CtrlKeyCase{"CtrlRight_CrossesTheLineBreak", 0, 10, 10, "", "", {{OS_VK_RIGHT, Ctrl}, {OS_VK_RIGHT, Ctrl}}, Text.c_str(), 14, 14, ""},
        CtrlKeyCase{"CtrlHome_GoesToTheStart", 0, 20, 20, "", "", {{OS_VK_HOME, Ctrl}}, Text.c_str(), 0, 0, ""},
        CtrlKeyCase{"CtrlEnd_GoesToTheEnd", 0, 5, 5, "", "", {{OS_VK_END, Ctrl}}, Text.c_str(), End, End, ""},
        CtrlKeyCase{"HomeAndEnd_StayInTheLine", 0, 20, 20, "", "", {{OS_VK_HOME, 0}}, Text.c_str(), 14, 14, ""},
        CtrlKeyCase{"End_StaysInTheLine", 0, 5, 5, "", "", {{OS_VK_END, 0}}, Text.c_str(), 13, 13, ""},
        CtrlKeyCase{"CtrlShiftRight_ExtendsByWords", 0, 0, 0, "", "", {{OS_VK_RIGHT, Ctrl | Shift}, {OS_VK_RIGHT, Ctrl | Shift}}, Text.c_str(), 0, 8, ""},
        CtrlKeyCase{"CtrlShiftLeft_ExtendsByWords", 0, 8, 8, "", "", {{OS_VK_LEFT, Ctrl | Shift}}, Text.c_str(), 4, 8, ""},
        CtrlKeyCase{"CtrlShiftEnd_ExtendsToTheEnd", 0, 4, 4, "", "", {{OS_VK_END, Ctrl | Shift}}, Text.c_str(), 4, End, ""},
        CtrlKeyCase{"CtrlShiftHome_ExtendsToTheStart", 0, 16, 16, "", "", {{OS_VK_HOME, Ctrl | Shift}}, Text.c_str(), 0, 16, ""},
        // A read-only text: Copy and Select All only.
        CtrlKeyCase{"ReadOnlyCtrlC_Copies", EWF_READONLY, 4, 7, "", "", {{'C', Ctrl}}, Text.c_str(), 4, 7, "two"},
        CtrlKeyCase{"ReadOnlyCtrlX_NeitherCutsNorCopies", EWF_READONLY, 4, 7, "", "", {{'X', Ctrl}}, Text.c_str(), 4, 7, ""},
        CtrlKeyCase{"ReadOnlyCtrlV_PastesNothing", EWF_READONLY, 4, 7, "ten", "", {{'V', Ctrl}}, Text.c_str(), 4, 7, "ten"},
        CtrlKeyCase{"ReadOnlyCtrlA_SelectsAll", EWF_READONLY, 4, 4, "", "", {{'A', Ctrl}}, Text.c_str(), 0, End, ""}),
    [](const auto& i) { return std::string(i.param.name); });

// Each key and its Edit menu item leave the same text, selection and clipboard.
TEST_F(EditorPersonTest, EachCtrlKeyEqualsItsMenuItem) {
    ASSERT_EQ(open_editor(), 0);
    os_user_click_window(ed().hRichEdit);
    loop();
    struct Pair {
        std::int32_t command;
        char key;
    } const pairs[] = {{32126, 'A'}, {32123, 'C'}, {32122, 'X'}, {32124, 'V'}, {32121, 'Z'}, {32127, 'Y'}};
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.key);
        std::string after[2];
        OsCharRange sel[2];
        std::string clip[2];
        for (int by_key = 0; by_key < 2; ++by_key) {
            std::int32_t status = 0;
            yyeditputtext(status, "one two three");
            yyeditclearundo();
            put_clipboard("ten ");
            select(4, 8);
            os_user_type("w");  // one change to undo and redo
            loop();
            select(1, 3);
            if (p.key == 'Y') press({{'Z', Ctrl}});
            if (by_key) press({{p.key, Ctrl}});
            else os_send_message(editor_frame(), OSM_COMMAND, static_cast<std::uintptr_t>(p.command), 0);
            loop();
            after[by_key] = text();
            sel[by_key] = selection();
            clip[by_key] = clipboard();
        }
        EXPECT_EQ(after[1], after[0]);
        EXPECT_EQ(sel[1].cpMin, sel[0].cpMin);
        EXPECT_EQ(sel[1].cpMax, sel[0].cpMax);
        EXPECT_EQ(clip[1], clip[0]);
    }
}

// Ctrl+F opens the find dialog with the keyboard in "Find what": the text
// typed next is searched for; Return finds it and Escape closes the dialog,
// whichever of its controls holds the focus, also after a Find Next. An
// editor inside the root window (whose dialog has the editor's hook) and
// one of its own alike.
class EditorFindDialogTest : public EditorPersonTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EditorFindDialogTest, TakesTheKeysAndEscapeClosesIt) {
    ASSERT_EQ(open_editor(0, GetParam()), 0);
    EXPECT_EQ((os_get_style(editor_frame()) & OS_WS_CHILD) != 0, GetParam());
    os_user_click_window(ed().hRichEdit);
    loop();
    os_user_type("one two one two");
    loop();
    const std::vector<std::int32_t> controls = {OS_FIND_EDIT, OS_FIND_WHOLEWORD, OS_FIND_MATCHCASE, OS_FIND_UP,
                                                OS_FIND_DOWN, OS_FIND_NEXT};
    for (std::int32_t id : controls) {
        SCOPED_TRACE(id);
        select(0, 0);
        press({{'F', Ctrl}});
        const OsHandle dlg = ed().hFindDialog;
        ASSERT_NE(dlg, 0);
        EXPECT_EQ(os_get_active_window(), dlg);
        const OsHandle what = os_get_dlg_item(dlg, OS_FIND_EDIT);
        EXPECT_EQ(os_get_focus(), what);
        // The text typed at once goes into "Find what" (the last search's text is selected there).
        os_user_type("two");
        loop();
        EXPECT_EQ(os_get_window_text(what), "two");
        press({{OS_VK_RETURN, 0}});
        EXPECT_EQ(selection().cpMin, 4);
        EXPECT_EQ(selection().cpMax, 7);
        // A click on the control (Find Next finds the next match), then Escape.
        os_user_click_window(os_get_dlg_item(dlg, id));
        loop();
        EXPECT_EQ(os_get_focus(), os_get_dlg_item(dlg, id));
        if (id == OS_FIND_NEXT) {
            EXPECT_EQ(selection().cpMin, 12);
        }
        press({{OS_VK_ESCAPE, 0}});
        EXPECT_FALSE(os_is_window(dlg));
        EXPECT_EQ(ed().hFindDialog, 0);
        // Up was chosen on the way: down again for the next round.
        ed().FindReplace.flags |= FR_DOWN;
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(text(), "one two one two");
    // The keyboard is back in the text.
    os_user_type("!");
    loop();
    EXPECT_EQ(text(), "one two one !");  // over the last match found
}

INSTANTIATE_TEST_SUITE_P(, EditorFindDialogTest, ::testing::Values(false, true),
                         [](const auto& i) { return std::string(i.param ? "InsideTheRootWindow" : "OfItsOwn"); });

// The find dialog left for the editor and activated again (by the window
// manager, as a click on its frame does) has the keys in the control it had.
TEST_F(EditorPersonTest, FindDialogActivatedAgainHasTheKeysWhereItHadThem) {
    ASSERT_EQ(open_editor(), 0);
    os_user_click_window(ed().hRichEdit);
    loop();
    press({{'F', Ctrl}});
    const OsHandle dlg = ed().hFindDialog;
    ASSERT_NE(dlg, 0);
    os_user_type("on");
    loop();
    os_user_activate(editor_frame());
    loop();
    EXPECT_EQ(os_get_focus(), ed().hRichEdit);
    os_user_type("x");
    loop();
    EXPECT_EQ(text(), "x");
    os_user_activate(dlg);
    loop();
    EXPECT_EQ(os_get_focus(), os_get_dlg_item(dlg, OS_FIND_EDIT));
    os_user_type("e");
    loop();
    EXPECT_EQ(os_get_window_text(os_get_dlg_item(dlg, OS_FIND_EDIT)), "one");
    EXPECT_EQ(text(), "x");
}

// Two windows activated by the window manager before the program hears of
// either (two windows shown one after the other): the program takes both
// notices as they come and asks for nothing back, so the activation rests
// with the last window, keys typed go to that window only and the grid
// window tells of its cell no more often than it was activated. An answer
// to each notice with a request of its own made the two windows take the
// activation from each other without end.
TEST_F(EditorPersonTest, ActivationNoticesAreTakenWithoutAnAnswer) {
    const HangGuard guard(120);
    open();
    ASSERT_EQ(convert(), 0);
    wmessageenable(MsgFieldChanged, 1);
    ASSERT_EQ(open_editor(), 0);
    const OsHandle root = wtab.wWindow[0], grid = frame(), edit = editor_frame();
    for (const auto& order : std::vector<std::vector<OsHandle>>{{root, edit}, {grid, edit}, {edit, grid, root, edit}}) {
        for (OsHandle w : order) os_user_activate(w);
        std::vector<std::pair<std::int32_t, std::int32_t>> got;
        std::vector<OsHandle> actives;
        // Rounds of the fetch until the queue is empty; a program that
        // answered the notices would still be changing its active window.
        for (int round = 0; round < 20; ++round) {
            for (const auto& m : loop()) got.push_back(m);
            if (actives.empty() || actives.back() != os_get_active_window()) actives.push_back(os_get_active_window());
        }
        EXPECT_EQ(os_get_active_window(), edit);
        EXPECT_LE(actives.size(), order.size());
        // The grid window tells of its cell once each time it is activated, no more.
        const auto cell_messages = std::count(got.begin(), got.end(), std::make_pair(std::int32_t{MsgFieldChanged}, child));
        EXPECT_LE(cell_messages, std::count(order.begin(), order.end(), grid));
    }
    // Keys go to the editor, none to the root window.
    os_user_type("abcdefgh");
    const auto got = loop();
    EXPECT_EQ(text(), "abcdefgh");
    for (const auto& [type, win] : got) EXPECT_NE(type, MsgKey) << "window " << win;
}

// Alt and a letter in a window with a menu bar, as typed: the menu whose
// title has that mnemonic opens on its first item, and Escape twice leaves
// it. A letter that no title has opens nothing, beeps and types nothing; so
// does every letter in a menu whose titles have no mnemonics (the program's
// main menu).
struct AltKeyCase {
    const char* name;
    const char* window;  // "grid", "editor", or "plain": the root window with a menu of no mnemonics
    std::int32_t letter;
    const char* sight;   // what the open menu highlights; "" nothing opens
};

void PrintTo(const AltKeyCase& c, std::ostream* os) { *os << c.name; }

class EditorAltKeyTest : public EditorPersonTest, public ::testing::WithParamInterface<AltKeyCase> {};

TEST_P(EditorAltKeyTest, AltAndAMnemonicOpenItsMenu) {
    const HangGuard guard(120);
    const AltKeyCase& c = GetParam();
    const std::string kind = c.window;
    OsHandle frame_window = 0;
    if (kind == "grid") {
        open();
        ASSERT_EQ(convert(), 0);
        frame_window = frame();
    } else if (kind == "editor") {
        ASSERT_EQ(open_editor(), 0);
        frame_window = editor_frame();
    } else {
        frame_window = wtab.wWindow[0];
        const OsMenu bar = os_create_menu(), grid = os_create_popup_menu();
        os_insert_menu_item(grid, -1, 9001, "Open");
        os_insert_menu_popup(bar, -1, 9000, "Grid", grid);
        os_set_menu(frame_window, bar);
        os_set_active_window(frame_window);
        os_set_focus(wtab.hClient[0]);
    }
    loop();
    const std::int32_t beeps = os_beep_count();
    std::string seen;
    std::vector<OsUserStep> steps{{"Alt and the letter", true, [&c] {
                                       os_user_key(c.letter, OS_IN_ALT);
                                       return true;
                                   }}};
    if (*c.sight) {
        steps.push_back({"the menu open", false, [&] {
                             const std::string now = os_user_menu_sight(frame_window);
                             if (now.rfind("popup", 0) != 0) return false;
                             seen = now;
                             os_user_key(OS_VK_ESCAPE);
                             return true;
                         }});
        steps.push_back({"back on the bar", false, [&] {
                             if (os_user_menu_sight(frame_window).rfind("bar", 0) != 0) return false;
                             os_user_key(OS_VK_ESCAPE);
                             return true;
                         }});
    }
    // The fetch below waits for a message: one that ends it.
    steps.push_back({"the program waits again", true, [frame_window] { return os_post_message(frame_window, OSM_NULL, 0, 0); }});
    os_user_session(std::move(steps), 10000, [](const std::string& what) {
        std::fprintf(stderr, "never ready for: %s\n", what.c_str());
        std::fflush(stderr);
        std::_Exit(3);
    });
    std::vector<std::uint32_t> taken;
    for (OsMsg m; os_user_steps_left() > 0 && os_get_message(m);) {
        taken.push_back(m.message);
        os_translate_message(m);
        os_dispatch_message(m);
    }
    os_user_session_end();
    EXPECT_EQ(seen, c.sight);
    EXPECT_EQ(os_beep_count() - beeps, *c.sight ? 0 : 1);
    EXPECT_EQ(std::count(taken.begin(), taken.end(), OSM_CHAR), 0);
    EXPECT_EQ(std::count(taken.begin(), taken.end(), OSM_SYSCHAR), 1);
    if (kind == "editor") {
        EXPECT_EQ(text(), "");
    }
    EXPECT_EQ(os_user_menu_sight(frame_window), "");
}

INSTANTIATE_TEST_SUITE_P(Windows, EditorAltKeyTest,
                         ::testing::Values(AltKeyCase{"GridSearch", "grid", 'S', "popup Find"},
                                           AltKeyCase{"GridEdit", "grid", 'E', "popup Select All"},
                                           AltKeyCase{"GridNoSuchTitle", "grid", 'Q', ""},
                                           AltKeyCase{"EditorEdit", "editor", 'E', "popup Undo"},
                                           AltKeyCase{"EditorSearch", "editor", 'S', "popup Find"},
                                           AltKeyCase{"MainMenuWithoutMnemonics", "plain", 'G', ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
