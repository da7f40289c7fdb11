// The editor window and the grid window as a person uses them: keys and
// clicks given as the toolkit's own events to the real windows
// (platform/testinput), taken through the library's message fetch: where
// keys and the activation go with several top-level windows open.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "lib/grid/editor.h"
#include "lib/window/fetch.h"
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

}  // namespace
