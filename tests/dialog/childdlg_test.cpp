// Child windows combined with dialogs, and the dialogs of a child that closes.
#include "tests/dialog/dialog_fixture.h"

#include "lib/dialog/dialog_window.h"
#include "lib/dialog/commondlg.h"
#include "lib/window/childwin.h"
#include "lib/window/splitwin.h"
#include "lib/window/winops.h"

namespace {

class ChildDialogTest : public DialogTest {};

TEST_F(ChildDialogTest, StatusesBecomeErrors) {
    // Parents of every state: slot 1 hidden, slot 2 combined with a dialog, slot 3 split.
    std::int32_t c = 0;
    // Flag 0x80 makes slot 1 the hidden parent of the first case; the asserts pin each child to
    // the next slot in order.
    WindowOpenChild(c, 7 | 0x80, 10, 10, 100, 80);
    ASSERT_EQ(c, 1);
    WindowOpenChild(c, 7, 10, 10, 0, 0, 0, {}, 701, "Combined");
    ASSERT_EQ(c, 2);
    WindowOpenChild(c, 7, 10, 10, 200, 100);
    ASSERT_EQ(c, 3);
    std::int32_t p1 = 0, p2 = 0, d1 = 0, d2 = 0;
    // The split gives its first pane slot 4.
    yywindowsplit(p1, p2, 0, 0, 0, -1, 0, 0, {}, {}, d1, d2, "", "");
    ASSERT_EQ(p1, 4);
    // Saved so that every case opens with the window size as it was after this set-up.
    const auto kept = quinda.window_size;
    struct Case {
        const char* what;
        std::int32_t flags, parent, dialog;
        int loaded_before;   // dialogs loaded first: 1 the same one, 100 a full table
        int error;
        bool opens;
    };
    const Case cases[] = {
        {"parent hidden", 0x10 | 7, 1, 0, 0, 1016, false},
        {"parent combined with a dialog", 0x10 | 7, 2, 0, 0, 1046, false},
        {"parent of another special kind", 0x10 | 7, 3, 0, 0, 1056, false},
        {"parent slot empty", 0x10 | 7, 9, 0, 0, 1003, false},
        {"parent slot out of range", 0x10 | 7, 51, 0, 0, 1003, false},
        {"parent slot below 0", 0x10 | 7, -1, 0, 0, 1003, false},
        {"combined", 7, 0, 701, 0, 0, true},
        {"dialog not in the resources", 7, 0, 799, 0, 1007, true},   // the child stays open
        {"a top-level template", 7, 0, 702, 0, 1045, true},
        {"a child with a title bar", 7, 0, 791, 0, 1045, true},
        {"a child with a system menu", 7, 0, 792, 0, 1045, true},
        {"a child without DS_CONTROL", 7, 0, 793, 0, 1045, true},
        {"too many dialogs", 7, 0, 701, 100, 1087, true},
        {"dialog cannot be made", 7, 0, 790, 0, 1088, true},
        {"wrong style, and cannot be made either", 7, 0, 794, 0, 1088, true},
        {"already loaded", 7, 0, 701, 1, 1091, true},
    };
    // Slot 2 is freed and reused for a child combined with 708, so it stays a combined parent for
    // the 1046 case while 701 is free for the cases that load it.
    WindowCloseChild(2);   // its dialog 701 goes with it
    WindowOpenChild(c, 7, 10, 10, 0, 0, 0, {}, 708, "Combined");
    ASSERT_EQ(c, 2);       // combined again, with another dialog
    ASSERT_EQ(infoerror(1), 0);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (k.loaded_before == 1) WDialogLoad(701);
        // Fills the dialog table up to MaxDialogs with copies of 705 under ids 1000 upward, so the
        // child's own dialog finds no room and 1087 is reported.
        const int room = MaxDialogs - dlgtab.nDialogs;
        for (int i = 0; k.loaded_before == 100 && i < room; ++i) WDialogLoad(705, 1000 + i);
        // The error is read and dropped, so the check after the open sees only what
        // WindowOpenChild reports, not what the loads before it left.
        infoerror(1);
        windowselect(0);
        quinda.window_size = kept;
        std::int32_t child = 0;
        // With width and height 0, a combined child takes its size from the dialog, which the
        // width check below compares.
        WindowOpenChild(child, k.flags, 10, 10, 0, 0, 0, {}, k.dialog, "Child", k.parent);
        EXPECT_EQ(infoerror(1), k.error);
        EXPECT_EQ(child > 0, k.opens) << child;
        if (!k.opens) {
            // A refused child is reported as -1, and there is nothing to close.
            EXPECT_EQ(child, -1);
            continue;
        }
        if (k.error == 0) {
            EXPECT_EQ(dialog_state.current_id, 701);
            // The dialog's combined frame is the child's frame window, while its parent is the
            // child's client.
            EXPECT_EQ(yydialogcombinedframe(dlg()), wtab.wWindow[ix(child)]);
            EXPECT_EQ(os_get_parent(dlg()), wtab.hClient[ix(child)]);
            OsRect dr, cr;
            os_get_window_rect(dlg(), dr);
            os_get_client_rect(wtab.hClient[ix(child)], cr);
            EXPECT_EQ(cr.width(), dr.width());
        }
        WindowCloseChild(child);
        EXPECT_EQ(infoerror(1), 0);
        if (k.error == 0) {
            EXPECT_EQ(yydialogfind(701), -1);   // its dialog went with it, and is no longer current
            EXPECT_EQ(dialog_state.current_id, 0);
        }
        // Cases whose child opened with an error can leave 701 or the filler dialogs loaded; they
        // are unloaded so the next case starts from the same table. Filler ids run from 1000 to
        // 1099, enough while fewer than 100 slots were free.
        for (std::int32_t id : {701, 1000}) {
            if (yydialogfind(id) < 1) continue;
            WDialogSelect(id);
            WDialogUnload();
        }
        for (std::int32_t id = 1001; id < 1100; ++id)
            if (yydialogfind(id) >= 1) {
                WDialogSelect(id);
                WDialogUnload();
            }
    }
}

TEST_F(ChildDialogTest, DialogsOfAClosingChildGoOrTakeItsPrevious) {
    std::int32_t child = 0;
    WindowOpenChild(child, 7, 20, 20, 200, 150);
    ASSERT_EQ(child, 1);
    const OsHandle frame = wtab.wWindow[1], root = wtab.wWindow[0];
    EXPECT_EQ(wtab.hPrevious[1], root);
    WDialogLoad(705, 705, 1);    // owned by the child
    WDialogLoad(700);            // shown from the child: it gives the focus back there
    // After the close, 705 is gone while 700 survives, and these two handles, set to the child's
    // frame here, move to the root recorded as the child's previous window.
    record().item[DlgOwner] = frame;
    record().item[DlgReenable] = frame;
    WindowCloseChild(1);
    EXPECT_EQ(infoerror(1), 0);
    EXPECT_EQ(yydialogfind(705), -1);
    ASSERT_GE(yydialogfind(700), 1);
    WDialogSelect(700);
    EXPECT_EQ(record().item[DlgOwner], root);
    EXPECT_EQ(record().item[DlgReenable], root);
}

}  // namespace

namespace {

class PlacedDialogTest : public DialogTest {};

TEST_F(PlacedDialogTest, LibraryDialogNextToAWindow) {
    std::int32_t child = 0;
    WindowOpenChild(child, 0x10 | 7, 1000, 1000, 5000, 5000);
    ASSERT_EQ(child, 1);
    OsPoint origin{0, 0};
    os_client_to_screen(wtab.hClient[1], origin);
    std::int32_t x = 0, y = 0;
    // With offsets 0, 0 the position is the screen point of slot 1's client origin.
    yygetwindlgpos(1, 0, 0, x, y);
    EXPECT_EQ(x, origin.x);
    EXPECT_EQ(y, origin.y);
    // From the inside child, up to the window it lies in.
    OsPoint root{0, 0};
    os_client_to_screen(wtab.hClient[0], root);
    // Any number that is no window slot is taken as -1; a slot without a
    // window gives the screen's origin.
    for (const std::int32_t slot : {-1, -2, 51, 65535}) {
        x = y = -7;
        yygetwindlgpos(slot, 0, 0, x, y);
        EXPECT_EQ(x, root.x) << slot;
        EXPECT_EQ(y, root.y) << slot;
    }
    yygetwindlgpos(2, 0, 0, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(infoerror(1), 0);
    WDialogLoad(700);
    // The dialog shown lands at child 1's client origin, the point yygetwindlgpos gave above.
    yyshowcd(0, 2, 1);
    OsRect r;
    os_get_window_rect(dlg(), r);
    EXPECT_EQ(r.left, origin.x);
    EXPECT_EQ(r.top, origin.y);
    EXPECT_TRUE(os_is_window_visible(dlg()));
}

}  // namespace

namespace {

class PaneDialogTest : public DialogTest {};

TEST_F(PaneDialogTest, AFixedDialogFixesItsPaneAndGivesItsSize) {
    windowselect(0);
    std::int32_t p1 = 0, p2 = 0, d1 = 701, d2 = 0;
    yywindowsplit(p1, p2, SplitStacked | SplitProportional | SplitKeepSecond, 0, 0, 50, 0, 0, {}, {}, d1, d2, "Form",
                  "View");
    ASSERT_EQ(p1, 1);
    SplitWindowRecord* rec = yysplitrecord(wtab.wWindow[0]);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->pane1_flags() & PaneFixed, PaneFixed);
    // Only SplitStacked is left in the record's flags: the proportional and keep-second bits asked
    // for are not kept.
    EXPECT_EQ(rec->flags(), SplitStacked);
    // The pane's client is the dialog's height, and the dialog sits in it.
    const OsHandle d = dlg();
    OsRect dr, cr;
    os_get_window_rect(d, dr);
    os_get_client_rect(wtab.hClient[1], cr);
    EXPECT_EQ(cr.height(), dr.height());
    EXPECT_EQ(yydialogcombinedframe(d), wtab.wWindow[1]);
    // A pane whose dialog is fixed cannot be dragged.
    EXPECT_EQ(os_send_message(rec->bar_handle(), OSM_NCHITTEST, 0, 0), OS_HTBORDER);
    // A dialog that cannot be combined leaves the pane without one.
    windowselect(2);
    // 799 is not in the resources: e1 comes back -1, yet the split still happens and its first
    // pane takes slot 3.
    std::int32_t q1 = 0, q2 = 0, e1 = 799, e2 = 0;
    yywindowsplit(q1, q2, 0, 0, 0, -1, 0, 0, {}, {}, e1, e2, "", "");
    EXPECT_EQ(e1, -1);
    EXPECT_EQ(q1, 3);
}

TEST_F(PaneDialogTest, PaneDialogsOfTheWrongStyleAreRefusedOnceMade) {
    struct Case {
        const char* what;
        std::int32_t dialog, status;
    };
    const Case cases[] = {
        {"a child with a title bar", 791, -2},
        {"a child with a system menu", 792, -2},
        {"a child without DS_CONTROL", 793, -2},
        {"a top-level template", 702, -2},
        {"wrong style, and cannot be made either", 794, -4},
        {"cannot be made", 790, -4},
        {"fills its pane", 708, 708},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::int32_t c = 0;
        WindowOpenChild(c, 7, 10, 10, 300, 200);
        ASSERT_GT(c, 0);
        windowselect(c);
        // The dialog is asked for the second pane through d2, which comes back as the dialog's id
        // when it fills the pane, -2 for a wrong style and -4 when it cannot be made.
        std::int32_t p1 = 0, p2 = 0, d1 = 0, d2 = k.dialog;
        yywindowsplit(p1, p2, 0, 0, 0, -1, 0, 0, {}, {}, d1, d2, "", "");
        EXPECT_GT(p2, 0);
        EXPECT_EQ(d2, k.status);
        // A refused dialog is not left behind, made or loaded.
        EXPECT_EQ(dlgtab.nDialogs, k.status > 0 ? 1 : 0);
        EXPECT_EQ(yydialogfind(k.dialog) >= 1, k.status > 0);
        // Closing the child takes a pane's dialog with it, so the table is empty for the next
        // case.
        WindowCloseChild(c);
        EXPECT_EQ(dlgtab.nDialogs, 0);
    }
}

}  // namespace
