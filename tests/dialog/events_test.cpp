#include "tests/dialog/dialog_fixture.h"

#include <algorithm>

#include "lib/graphics/areas.h"
#include "lib/graphics/gstate.h"
#include "lib/window/childwin.h"
#include "lib/window/menus.h"

namespace {

class EventsTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        wmessageenable(MsgFieldChanged, 1);
        ASSERT_EQ(load_show(700), 0);
        settle();
    }
};

TEST_F(EventsTest, KeysOfTheDialogBecomePushButtons) {
    struct Case {
        const char* what;
        std::int32_t vk;
        std::uint32_t mods;
        std::int32_t button;
    } const cases[] = {
        {"Escape without a control 2", OS_VK_ESCAPE, 0, 2},
        {"F1 asks for help", OS_VK_F1, 0, 9},
        {"Enter presses the default button", OS_VK_RETURN, 0, 1},
        {"Alt and a mnemonic press its button", 'O', OS_IN_ALT, 7005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        os_set_focus(item(7001));
        settle();
        key(c.vk, c.mods);
        WindowMessage m;
        ASSERT_EQ(next(m), MsgPushButton);
        EXPECT_EQ(m.WIN, 700);
        EXPECT_EQ(m.VALUE1, c.button);
        EXPECT_EQ(m.VALUE3, -1);
        EXPECT_TRUE(os_is_window_visible(dlg()));  // a modeless dialog stays up
    }
    // The close box answers as Escape (it arrives while a fetch waits).
    wmsg.wMessageType = 0;
    wmsg.wValidMessage = 1;
    os_input_close(dlg());
    WindowMessage c;
    ASSERT_EQ(next(c), MsgPushButton);
    EXPECT_EQ(c.VALUE1, 2);
}

TEST_F(EventsTest, TabMovesTheFocusAndTellsOldAndNewField) {
    os_set_focus(item(7001));
    settle();
    key(OS_VK_TAB);
    WindowMessage m;
    ASSERT_EQ(next(m), MsgFieldChanged);
    EXPECT_EQ(os_get_focus(), item(7002));
    EXPECT_EQ(m.WIN, 700);
    EXPECT_EQ(m.VALUE1, 7001);
    EXPECT_EQ(m.VALUE2, 7002);
    key(OS_VK_TAB, OS_IN_SHIFT);
    settle();
    EXPECT_EQ(os_get_focus(), item(7001));
    // Alt and the label's mnemonic puts the focus on the field after the label.
    os_set_focus(item(7003));
    key('N', OS_IN_ALT);
    settle();
    EXPECT_EQ(os_get_focus(), item(7001));
}

TEST_F(EventsTest, TypingPostsNothingAndFillsTheField) {
    os_set_focus(item(7002));
    settle();
    type("12.5");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(text(item(7002)), "12.5");
    // Unless the field asks for its changes.
    yyfieldrecord(item(7002))->report_changes = 1;
    type("0");
    WindowMessage m;
    ASSERT_EQ(next(m), MsgFieldChanged);
    EXPECT_EQ(m.VALUE2, 7002);
}

// The field's flags are bits by value: 1 keeps the default button from a
// double click, the other bits leave it alone.
TEST_F(EventsTest, ListDoubleClickPressesTheDefaultButtonUnlessItsFlagSaysNo) {
    const struct {
        std::int32_t flags;
        bool presses;
    } cases[] = {{0, true}, {1, false}, {2, true}, {3, false}, {4, true}};
    const OsHandle list = item(7003);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        yyfieldrecord(list)->flags = c.flags;
        click(list, 10, 3, true);
        const std::vector<std::string> got = messages();
        const auto pressed = std::count_if(got.begin(), got.end(), [](const std::string& m) { return m.rfind("3:", 0) == 0; });
        EXPECT_EQ(pressed, c.presses ? 1 : 0) << testing::PrintToString(got);
        if (c.presses) {
            EXPECT_EQ(got.back().substr(0, 4), "3:1:");
        }
    }
}

TEST_F(EventsTest, ArrowsMoveWithinARadioGroup) {
    click(item(7006));
    settle();
    EXPECT_EQ(os_send_message(item(7006), BM_GETCHECK, 0, 0), 1);
    key(OS_VK_DOWN);
    settle();
    EXPECT_EQ(os_get_focus(), item(7007));
    EXPECT_EQ(os_send_message(item(7007), BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(os_send_message(item(7006), BM_GETCHECK, 0, 0), 0);
    key(OS_VK_UP);
    settle();
    key(OS_VK_UP);  // wraps within the group
    settle();
    EXPECT_EQ(os_get_focus(), item(7008));
}

TEST_F(EventsTest, ASubclassSeesInputBeforeTheControl) {
    // A subclass that swallows the digit 7 and turns a into b.
    static OsWndProc previous = nullptr;
    previous = os_set_window_proc(item(7001), [](OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
        if (m == OSM_CHAR && wp == '7') return std::intptr_t{0};
        if (m == OSM_CHAR && wp == 'a') wp = 'b';
        return previous(w, m, wp, lp);
    });
    os_set_focus(item(7001));
    type("a7a");
    settle();
    EXPECT_EQ(text(item(7001)), "bb");
}

TEST_F(EventsTest, AGraphicsDialogReportsTheMouseOnlyOnceSelected) {
    click(dlg(), 200, 150);
    for (const std::string& s : messages()) EXPECT_NE(s.substr(0, 2), "4:");
    record().item[DlgGraphicsArea] = 1;   // selected as drawing surface
    os_input_mouse(dlg(), OS_MOUSE_PRESS, 3, 200, 150);
    WindowMessage m;
    ASSERT_EQ(next(m), MsgMouseDown);
    EXPECT_EQ(m.WIN, 700);
    EXPECT_EQ(m.VALUE1, 3);   // the right button
    EXPECT_EQ(m.VALUE3, 1);   // from a dialog
    EXPECT_EQ(m.VALUE4, 0);   // the dialog itself is the graphics area
    EXPECT_EQ(m.X, 200);
    EXPECT_EQ(m.Y, 150);
    os_input_mouse(dlg(), OS_MOUSE_RELEASE, 3, 200, 150);
}

// Drawing goes to one dialog while another is current: a click in the
// current one is measured in its own size, and the drawing keeps its mapping.
TEST_F(EventsTest, AClickInADialogThatIsNotDrawnIntoHasItsOwnWorldUnits) {
    IGrSelect(3, 0);
    IGrUnits(0.0f, 0.0f, 100.0f, 100.0f);
    const GraphicsState drawn = gstate;
    ASSERT_EQ(load_show(702), 0);   // smaller than dialog 700
    settle();
    record().item[DlgGraphicsArea] = 1;
    OsRect cr;
    os_get_client_rect(dlg(), cr);
    os_input_mouse(dlg(), OS_MOUSE_PRESS, 1, cr.width() / 2, cr.height() / 2);
    WindowMessage m;
    ASSERT_EQ(next(m), MsgMouseDown);
    EXPECT_EQ(m.WIN, 702);
    EXPECT_NEAR(m.GX, 50.0f, 1.0f);
    EXPECT_NEAR(m.GY, 50.0f, 1.5f);
    EXPECT_EQ(gstate.sx, drawn.sx);
    EXPECT_EQ(gstate.sy, drawn.sy);
    EXPECT_EQ(gstate.height_max, drawn.height_max);
    os_input_mouse(dlg(), OS_MOUSE_RELEASE, 1, cr.width() / 2, cr.height() / 2);
}

// A dialog that is loaded but has not the keyboard leaves the keys of a
// window to that window's accelerators, even when its own flag would give
// them the root window's: the command names the window the key was typed in.
TEST_F(DialogTest, AKeyInAWindowGoesPastADialogWithoutTheKeyboard) {
    std::int32_t menu = 797;
    yymenuchange(menu, 0);
    ASSERT_NE(wtab.hAccel[0], 0);
    std::int32_t child = 0;
    windowopenchild2(child, 7 | WinInside, 100, 100, 5000, 5000, 0, {}, 0, "Inside");
    ASSERT_EQ(child, 1);
    WDialogLoad(703);
    record().item[DlgFlag] = 1;   // the root window's accelerators while it has the keyboard
    settle();
    os_set_focus(wtab.hClient[1]);
    ASSERT_EQ(dlgtab.hDlgCur, 0);
    os_input_key(wtab.hClient[1], 'O', OS_IN_CONTROL);
    WindowMessage m;
    ASSERT_EQ(next(m), MsgMenu);
    EXPECT_EQ(m.VALUE1, 7971);
    EXPECT_EQ(m.WIN, 1);
}

}  // namespace

namespace {

// A click in a dialog embedded in the program's window, on its background or
// on one of its fields, makes it the dialog that owns what comes next: a
// message box leaves it enabled (and the other dialog disabled) and gives
// the focus back into it.
TEST_F(DialogTest, AClickMakesAnEmbeddedDialogTheActiveOne) {
    for (const bool on_field : {false, true}) {
        SCOPED_TRACE(on_field ? "a field" : "the background");
        WDialogLoad(701);
        WDialogShow(0, 0, 0, 2);
        const OsHandle embedded = dlg();
        const OsHandle edit = item(7101);
        WDialogLoad(700);
        WDialogShow(-1, -1, 0, 2);
        const OsHandle top = dlg();
        settle();
        ASSERT_EQ(dlgtab.hDlgCur, top);
        OsRect c;
        os_get_client_rect(embedded, c);
        if (on_field)
            click(edit, 3, 3);
        else
            click(embedded, c.width() - 3, c.height() - 3);
        settle();
        EXPECT_EQ(dlgtab.hDlgCur, embedded);
        EXPECT_EQ(yyactivewindlg(), embedded);
        EXPECT_EQ(os_get_focus(), edit);

        bool embedded_enabled = false, top_enabled = true;
        os_message_box_set_responder([&](const OsMessageBoxRequest&) {
            embedded_enabled = os_is_window_enabled(embedded);
            top_enabled = os_is_window_enabled(top);
            os_set_focus(0);  // the box has the keyboard while it is up
            return OS_IDOK;
        });
        WMessageBox(BoxOk, IconNone, AnswerOk, "Go on", "Question");
        os_message_box_set_responder({});
        EXPECT_TRUE(embedded_enabled);
        EXPECT_FALSE(top_enabled);
        EXPECT_EQ(os_get_focus(), edit);

        WDialogUnload();
        WDialogSelect(701);
        WDialogUnload();
    }
}

// The page shown lies right after its tab field: Tab from the tab field
// walks the page's fields before OK and Cancel, for the first page, for a
// page the user turns to, and in the modal copy.
TEST_F(DialogTest, TabGoesIntoAnAttachedPage) {
    ASSERT_EQ(load_show(764), 0);
    const OsHandle owner = dlg();
    const OsHandle tab = item(7660);
    auto page_field = [](std::int32_t page, std::int32_t id) {
        WDialogSelect(page);
        const OsHandle f = os_get_dlg_item(yycurrentdialog(), id);
        WDialogSelect(764);
        return f;
    };
    // The focus after each Tab from the tab field, then Shift+Tab back from it.
    auto walk = [&](std::vector<OsHandle> expected) {
        os_set_focus(tab);
        settle();
        for (const OsHandle want : expected) {
            key(OS_VK_TAB);
            settle();
            EXPECT_EQ(os_get_focus(), want) << "field " << os_get_control_id(want);
        }
        os_set_focus(tab);
        settle();
        key(OS_VK_TAB, OS_IN_SHIFT);
        settle();
        EXPECT_EQ(os_get_focus(), expected.back() == tab ? expected[expected.size() - 2] : expected.back());
    };
    const OsHandle ok = os_get_dlg_item(owner, 1), cancel = os_get_dlg_item(owner, 2);
    {
        SCOPED_TRACE("first page");
        walk({page_field(765, 7661), page_field(765, 7662), page_field(765, 7663), ok, cancel, tab});
    }
    {
        SCOPED_TRACE("the page turned to");
        os_set_focus(tab);
        os_send_message(tab, TCM_SETCURFOCUS, 1, 0);
        settle();
        walk({page_field(766, 7664), page_field(766, 7665), ok, cancel, tab});
    }
    {
        SCOPED_TRACE("modal copy");
        WDialogHide();
        std::vector<std::int32_t> seen;
        int step = 0;
        // Each call comes when the copy's loop has handled the key before.
        os_dialog_set_script([&](OsWindow copy) {
            if (step == 0) os_set_focus(os_get_dlg_item(copy, 7660));
            else seen.push_back(os_get_control_id(os_get_focus()));
            os_input_key(os_get_focus(), step++ < 3 ? OS_VK_TAB : OS_VK_ESCAPE, 0);
        });
        WDialogShow(-1, -1, 0, 1);
        os_dialog_set_script({});
        EXPECT_EQ(seen, (std::vector<std::int32_t>{7664, 7665, 1}));
    }
    WDialogUnload();
}

// A control asks its dialog to move the focus on (a field of a page asks
// the page): to the next or previous tab stop after the field that holds
// the focus, in the order of the dialog that holds the page, or to the
// control it names; a window outside the dialog is not gone to.
TEST_F(DialogTest, TheNextControlRequestMovesTheFocus) {
    ASSERT_EQ(load_show(764), 0);
    const OsHandle owner = dlg();
    WDialogSelect(765);
    const OsHandle page = dlg();
    WDialogSelect(764);
    const auto field = [&](std::int32_t id) { return os_get_dlg_item(id <= 7660 ? owner : page, id); };
    struct Case {
        const char* what;
        bool to_page;                 // sent to the page, else to the dialog
        std::int32_t from;            // the field with the focus
        std::uintptr_t wp;
        std::int32_t lp;
        std::int32_t named;           // a field named by wp (with lp 1)
        std::int32_t want;
    } const cases[] = {
        {"next on the page", true, 7661, 0, 0, 0, 7662},
        {"previous leaves the page for its tab field", true, 7661, 1, 0, 0, 7660},
        {"next leaves the page for OK", true, 7663, 0, 0, 0, 1},
        {"next from the dialog's last field wraps", false, 2, 0, 0, 0, 7660},
        {"previous from OK goes into the page", false, 1, 1, 0, 0, 7663},
        {"a control named", false, 7661, 0, 1, 2, 2},
        {"a page's field named to the page", true, 1, 0, 1, 7663, 7663},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        os_set_focus(field(c.from));
        settle();
        const std::uintptr_t wp = c.named ? static_cast<std::uintptr_t>(field(c.named)) : c.wp;
        os_send_message(c.to_page ? page : owner, OSM_NEXTDLGCTL, wp, c.lp);
        EXPECT_EQ(os_get_focus(), field(c.want));
    }
    os_set_focus(field(7662));
    os_send_message(owner, OSM_NEXTDLGCTL, static_cast<std::uintptr_t>(wtab.wWindow[0]), 1);
    EXPECT_EQ(os_get_focus(), field(7662));
    WDialogUnload();
}

}  // namespace
