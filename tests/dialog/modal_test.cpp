#include "tests/dialog/dialog_fixture.h"

#include <functional>
#include <map>
#include <vector>

#include "lib/dialog/commondlg.h"
#include "lib/window/childwin.h"
#include "lib/window/menus.h"
#include "platform/application/os_menu.h"
#include "platform/drawing/os_dc.h"
#include "platform/drawing/os_gdi.h"
#include "platform/testinput/os_user.h"

namespace {

class ModalTest : public DialogTest {
protected:
    // Steps the user takes in the modal copy, one each time its loop waits.
    void script(std::vector<std::function<void(OsWindow)>> steps) {
        steps_ = std::move(steps);
        at_ = 0;
        os_dialog_set_script([this](OsWindow copy) {
            if (at_ < steps_.size()) steps_[at_++](copy);
        });
    }
    static void press(std::int32_t vk, std::uint32_t mods = 0) { os_input_key(os_get_focus(), vk, mods); }
    static void typing(const std::string& s) {
        for (char c : s) os_input_key(os_get_focus(), c, 0, std::string(1, c));
    }
    std::vector<std::function<void(OsWindow)>> steps_;
    std::size_t at_ = 0;
};

TEST_F(ModalTest, ExitsCopyTheFieldsBackAndTellHowTheyEnded) {
    struct Case {
        const char* what;
        std::function<void(OsWindow)> end;
        int exit_button;
        int exit_field;
    };
    const Case cases[] = {
        {"Cancel clicked", [](OsWindow c) { os_input_mouse(os_get_dlg_item(c, 2), OS_MOUSE_PRESS, 1, 3, 3);
                                             os_input_mouse(os_get_dlg_item(c, 2), OS_MOUSE_RELEASE, 1, 3, 3); },
         2, 0},  // the click took the focus to the button: the exit field stays as it was
        {"Escape", [](OsWindow) { press(OS_VK_ESCAPE); }, 2, 7202},
        {"Enter", [](OsWindow) { press(OS_VK_RETURN); }, 1, 7202},
    };
    WDialogLoad(702);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        os_set_window_text(item(7202), "");
        script({[](OsWindow copy) { os_set_focus(os_get_dlg_item(copy, 7202)); typing("42"); }, c.end});
        WDialogShow(-1, -1, 7202, 1);
        EXPECT_EQ(infoerror(1), 0);
        EXPECT_EQ(text(item(7202)), "42");   // typed values are in the loaded dialog whatever ended it
        EXPECT_EQ(dialog_state.exit_button, c.exit_button);
        EXPECT_EQ(dialog_state.exit_field, c.exit_field);
        EXPECT_EQ(dialog_state.last_modal, 702);
        EXPECT_EQ(record().item[DlgCurrentField], c.exit_button);
        EXPECT_EQ(record().item[DlgPreviousField], c.exit_field);
        EXPECT_EQ(dlgtab.hDialogList[0], 0);
        EXPECT_FALSE(os_is_window_visible(dlg()));
        EXPECT_EQ(wtab.wBlitOn, 0);
        EXPECT_TRUE(os_is_window_enabled(wtab.wWindow[0]));
    }
}

TEST_F(ModalTest, AMultipleSelectionListKeepsItsSelection) {
    WDialogLoad(702);
    const OsHandle list = item(7201);
    os_send_message(list, LB_SETSEL, 1, 1);
    os_send_message(list, LB_SETSEL, 1, 3);
    bool seen = false;
    script({[&seen](OsWindow copy) {
                const OsHandle l = os_get_dlg_item(copy, 7201);
                seen = os_send_message(l, LB_GETSEL, 1, 0) > 0 && os_send_message(l, LB_GETSEL, 3, 0) > 0 &&
                       os_send_message(l, LB_GETSEL, 0, 0) == 0;
                // The user adds the first item.
                os_input_mouse(l, OS_MOUSE_PRESS, 1, 5, 2);
                os_input_mouse(l, OS_MOUSE_RELEASE, 1, 5, 2);
            },
            [](OsWindow) { press(OS_VK_RETURN); }});
    WDialogShow(-1, -1, 0, 1);
    EXPECT_TRUE(seen);
    EXPECT_EQ(os_send_message(list, LB_GETSEL, 0, 0), 1);
    EXPECT_EQ(os_send_message(list, LB_GETSEL, 1, 0), 1);
    EXPECT_EQ(os_send_message(list, LB_GETSEL, 2, 0), 0);
    EXPECT_EQ(os_send_message(list, LB_GETSEL, 3, 0), 1);
}

TEST_F(ModalTest, OnlyTheSemiModelessDialogIsEnabledAfterwards) {
    WDialogLoad(705);
    WDialogShow(-1, -1, 0, 3);
    const OsHandle semi = dlg();
    WDialogLoad(700);
    WDialogShow(-1, -1, 0, 2);   // becomes semi-modeless too
    EXPECT_EQ(infoerror(1), 1014);
    const OsHandle other = dlg();
    WDialogLoad(702);
    script({[](OsWindow) { press(OS_VK_ESCAPE); }});
    WDialogShow(-1, -1, 0, 1);
    EXPECT_EQ(dialog_state.exit_button, 2);
    EXPECT_TRUE(os_is_window_enabled(other));   // the last semi-modeless one
    EXPECT_FALSE(os_is_window_enabled(semi));
    EXPECT_FALSE(os_is_window_enabled(wtab.wWindow[0]));
    // Hiding the semi-modeless dialogs enables everything again.
    WDialogSelect(700);
    WDialogHide();
    WDialogSelect(705);
    WDialogHide();
    EXPECT_EQ(dlgtab.nSemi, 0);
    EXPECT_TRUE(os_is_window_enabled(wtab.wWindow[0]));
}

// A dialog hidden while a semi-modeless dialog is up was disabled with the
// others; shown again later it takes input, under a semi-modeless dialog
// or after it.
TEST_F(ModalTest, ADialogHiddenUnderASemiModelessOneTakesInputWhenShownAgain) {
    for (const bool semi_still_up : {false, true}) {
        SCOPED_TRACE(semi_still_up ? "the semi-modeless dialog still up" : "after it");
        WDialogLoad(700);
        WDialogShow(-1, -1, 0, 2);
        const OsHandle plain = dlg();
        WDialogLoad(705);
        WDialogShow(-1, -1, 0, 3);
        EXPECT_FALSE(os_is_window_enabled(plain));
        WDialogSelect(700);
        WDialogHide();
        if (!semi_still_up) {
            WDialogSelect(705);
            WDialogHide();
        }
        WDialogSelect(700);
        WDialogShow(-1, -1, 0, 2);
        infoerror(1);
        EXPECT_TRUE(os_is_window_visible(plain));
        EXPECT_TRUE(os_is_window_enabled(plain));
        WDialogUnload();
        WDialogSelect(705);
        WDialogUnload();
        EXPECT_EQ(dlgtab.nSemi, 0);
    }
}

// Shown modal by the program or placed beside a window by the library, a
// dialog has the windows behind it paint from their snapshots.
TEST_F(ModalTest, AWindowRepaintsFromItsSnapshotWithoutAnExpose) {
    const struct {
        const char* what;
        std::function<void()> show;
    } cases[] = {
        {"WDialogShow", [] { WDialogShow(-1, -1, 0, 1); }},
        {"placed beside the window", [] { yyshowcd(0, 1, 0); }},
    };
    const OsHandle client = wtab.hClient[0];
    wmessageenable(MsgExpose, 1);
    WDialogLoad(702);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        os_surface_fill(client, {0, 0, 50, 50}, 0x0000FF);
        settle();
        bool painted_while_up = false;
        script({[&](OsWindow) {
                    // Something spoils the window while the dialog is up.
                    os_surface_fill(client, {0, 0, 50, 50}, 0x00FF00);
                    os_invalidate_rect(client, nullptr, true);
                },
                [&](OsWindow) {
                    painted_while_up = os_surface_pixel(client, 10, 10) == 0x0000FF;
                    press(OS_VK_ESCAPE);
                }});
        dialog_state.exit_button = 0;
        c.show();
        EXPECT_EQ(dialog_state.exit_button, 2);
        EXPECT_TRUE(painted_while_up);
        EXPECT_EQ(os_surface_pixel(client, 10, 10), 0x0000FF);
        for (const std::string& s : messages()) EXPECT_NE(s.substr(0, 2), "7:");
        EXPECT_EQ(wtab.hImage[0], 0);
        EXPECT_EQ(wtab.wBlitOn, 0);
    }
}

TEST_F(ModalTest, SnapshotsNest) {
    std::int32_t status = -1;
    yygetwindowbitmap(1, -1, status);
    EXPECT_EQ(status, 0);
    const OsHandle first = wtab.hImage[0];
    ASSERT_NE(first, 0);
    yygetwindowbitmap(1, -1, status);
    EXPECT_EQ(wtab.hImage[0], first);
    EXPECT_EQ(wtab.nImage[0], 2);
    yygetwindowbitmap(0, -1, status);
    EXPECT_EQ(wtab.hImage[0], first);
    EXPECT_EQ(wtab.wBlitOn, 1);
    yygetwindowbitmap(0, -1, status);
    EXPECT_EQ(wtab.hImage[0], 0);
    EXPECT_EQ(wtab.nImage[0], 0);
    EXPECT_EQ(wtab.wBlitOn, 0);
    // A window left out keeps no picture.
    yygetwindowbitmap(1, 0, status);
    EXPECT_EQ(wtab.hImage[0], 0);
    yygetwindowbitmap(0, 0, status);
}

// The last release of the snapshots draws again, at once, the tool bars of
// the window and of the child windows inside it: a button greyed while the
// picture was up shows greyed when it goes.
TEST_F(ModalTest, ReleaseRedrawsTheToolBarsOfTheChildWindowsInside) {
    std::int32_t child = 0;
    WindowOpenChild(child, WinInside | 7, 500, 500, 6000, 6000);   // in window units of the root's client
    ASSERT_EQ(child, 1);
    WMenuToolbar(770, 0, 1);
    WMenuToolbar(770, child, 1);
    ASSERT_EQ(infoerror(1), 0);
    const OsHandle root_bar = wtab.hToolbar[0][0], child_bar = wtab.hToolbar[ix(child)][0];
    ASSERT_NE(child_bar, 0);
    ASSERT_TRUE(os_is_child(wtab.hClient[0], child_bar));
    // Paints each bar receives, counted by a subclass.
    static std::map<OsHandle, std::pair<OsWndProc, int>> bars;
    bars.clear();
    for (const OsHandle b : {root_bar, child_bar})
        bars[b].first = os_set_window_proc(b, [](OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
            auto& [proc, paints] = bars[w];
            if (m == OSM_PAINT) ++paints;
            return proc(w, m, wp, lp);
        });
    settle();
    // The red end of the button's picture, in the bar.
    OsRect box;
    ASSERT_TRUE(os_toolbar_button_rect(child_bar, 0, box));
    const std::int32_t x = box.left + (box.width() - 10) / 2 + 8, y = box.top + (box.height() - 4) / 2 + 1;
    const auto pixel = [&] {
        const std::int32_t shot = os_snapshot_take(child_bar);
        const std::int64_t p = os_snapshot_pixel(shot, x, y);
        os_snapshot_free(shot);
        return p;
    };
    EXPECT_EQ(pixel(), 0x0000FF);
    std::int32_t status = -1;
    yygetwindowbitmap(1, -1, status);
    ASSERT_NE(wtab.hImage[0], 0);
    EXPECT_EQ(wtab.hImage[ix(child)], 0);   // inside the root window's picture
    os_send_message(child_bar, OSM_TB_ENABLEBUTTON, 7770, 0);
    for (auto& [w, b] : bars) b.second = 0;
    yygetwindowbitmap(0, -1, status);
    // Drawn during the release itself, with no message taken in between.
    EXPECT_EQ(bars[child_bar].second, 1);
    EXPECT_EQ(bars[root_bar].second, 1);
    OsRect pending;
    EXPECT_FALSE(os_get_update_rect(child_bar, pending, false));
    EXPECT_EQ(pixel(), 0xABABAB);   // the red greyed: 128 + its grey / 2
    for (const auto& [w, b] : bars) os_set_window_proc(w, b.first);
    bars.clear();
}

TEST_F(ModalTest, ADialogLoadedUnderAnIdOfItsOwnShowsItsOwnTemplate) {
    WDialogLoad(702, 7777);
    os_send_message(item(7201), LB_SETSEL, 1, 2);
    OsWindow seen = 0;
    script({[&seen](OsWindow copy) {
        seen = os_get_dlg_item(copy, 7201);
        press(OS_VK_RETURN);
    }});
    WDialogShow(-1, -1, 0, 1);
    EXPECT_NE(seen, 0);
    EXPECT_EQ(dialog_state.exit_button, 1);
    EXPECT_EQ(dialog_state.last_modal, 7777);
    EXPECT_EQ(os_send_message(item(7201), LB_GETSEL, 2, 0), 1);
}

// The modal copy carries the loaded dialog's caption: the template's, or
// the one the program gave it before the show, which the loaded dialog
// keeps afterwards.
TEST_F(ModalTest, TheCopyShowsTheLoadedDialogsCaption) {
    WDialogLoad(702);
    std::vector<std::string> shown;
    const auto look = [&](OsWindow copy) {
        shown.push_back(os_get_window_text(copy));
        press(OS_VK_ESCAPE);
    };
    script({look});
    WDialogShow(-1, -1, 0, 1);
    WDialogTitle("Pick a well");
    script({look});
    WDialogShow(-1, -1, 0, 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"Pick", "Pick a well"}));
    EXPECT_EQ(text(dlg()), "Pick a well");
}

TEST_F(ModalTest, ACopyTakesTheTrackbarAndComboBoxOverWithoutTicks) {
    WDialogLoad(703);
    const OsHandle t = item(7306);
    os_set_style(t, os_get_style(t) | OS_TBS_NOTICKS);   // reports no ticks at all
    os_send_message(t, TBM_SETRANGE, 0, os_make_lparam(0, 20));
    os_send_message(t, TBM_SETPOS, 1, 7);
    os_send_message(item(7303), CB_ADDSTRING, 0, reinterpret_cast<std::intptr_t>("one"));
    os_send_message(item(7303), CB_ADDSTRING, 0, reinterpret_cast<std::intptr_t>("two"));
    os_send_message(item(7303), CB_SETCURSEL, 1, 0);
    std::intptr_t pos = -1, max = -1, sel = -1;
    script({[&](OsWindow copy) {
        pos = os_send_message(os_get_dlg_item(copy, 7306), TBM_GETPOS, 0, 0);
        max = os_send_message(os_get_dlg_item(copy, 7306), TBM_GETRANGEMAX, 0, 0);
        sel = os_send_message(os_get_dlg_item(copy, 7303), CB_GETCURSEL, 0, 0);
        press(OS_VK_ESCAPE);
    }});
    WDialogShow(-1, -1, 0, 1);
    EXPECT_EQ(pos, 7);
    EXPECT_EQ(max, 20);
    EXPECT_EQ(sel, 1);
    EXPECT_EQ(dialog_state.exit_button, 2);
}

// While a dialog waits, every other window is disabled, the one that owns a
// modal dialog too. The window manager still activates a disabled window
// and offers its close box (a click on its title bar or close box): the
// activation, and the keyboard with it, comes back to the dialog, and the
// window is not asked to close.
TEST_F(ModalTest, ADisabledWindowSendsTheWindowManagersActivationBack) {
    const OsHandle root = wtab.wWindow[0];
    WDialogLoad(702);
    bool owner_enabled = true;
    script({[&](OsWindow) {
        owner_enabled = os_is_window_enabled(root);
        press(OS_VK_ESCAPE);
    }});
    WDialogShow(-1, -1, 0, DialogModal);
    EXPECT_FALSE(owner_enabled);
    EXPECT_TRUE(os_is_window_enabled(root));

    struct Person {
        Person() { os_user_begin(); }
        ~Person() { os_user_end(); }
    } person;
    WDialogLoad(705);
    WDialogShow(-1, -1, 7501, DialogSemiModeless);
    const OsHandle semi = dlg();
    ASSERT_FALSE(os_is_window_enabled(root));
    settle();
    for (void (*act)(OsWindow) : {&os_user_activate, &os_user_close}) {
        act(root);
        for (const std::string& m : messages()) EXPECT_NE(m.substr(0, 2), "9:");
        EXPECT_EQ(os_get_active_window(), semi);
    }
    os_user_type("ab");
    settle();
    EXPECT_EQ(text(item(7501)), "ab");
    EXPECT_TRUE(os_is_window_visible(root));
}

TEST_F(ModalTest, NobodyToAnswerCancels) {
    // Offscreen with no script: the modal loop cannot wait for a user.
    WDialogLoad(702);
    WDialogShow(-1, -1, 0, 1);
    EXPECT_EQ(dialog_state.exit_button, 2);
    EXPECT_EQ(dlgtab.hDialogList[0], 0);
    // A quit request ends the modal loop before any push button: that reads as
    // closed, never as the OK of the dialog before.
    dialog_state.exit_button = 1;
    os_post_quit_message(0);
    WDialogShow(-1, -1, 0, 1);
    EXPECT_EQ(infoerror(1), 0);
    EXPECT_EQ(dialog_state.exit_button, 2);
    EXPECT_EQ(dlgtab.hDialogList[0], 0);
    OsMsg m;
    EXPECT_TRUE(os_peek_message(m, 0, OSM_QUIT, OSM_QUIT, OS_PM_REMOVE));
}

}  // namespace
