// The header control: items, a click told to the parent, a divider drag the
// parent may refuse, and a subclass that sees input first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/os_dialog.h"
#include "platform/application/os_window.h"
#include "tests/support/quinda_test.h"

namespace {

// One notification as the parent saw it: its code, its item index, and the width its item data
// carried, or -1 when it came without item data.
struct Told {
    std::int32_t code, item, width;
};
std::vector<Told> g_told;
// The parent refuses an HDN_TRACK whose proposed width is above this. It starts at 2^30, so no
// width is refused until a test lowers it.
std::int32_t g_refuse_over = 1 << 30;   // widths above this are refused

// Records every OSM_NOTIFY in g_told, in arrival order. It returns 1, a refusal, only for an
// HDN_TRACK whose width is above g_refuse_over, and 0 for every other notification.
std::intptr_t parent_proc(OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    if (m == OSM_NOTIFY) {
        const auto* n = reinterpret_cast<const OsHeaderNotify*>(lp);
        g_told.push_back({n->hdr.code, n->item, n->pitem ? n->pitem->cxy : -1});
        return n->hdr.code == HDN_TRACK && n->pitem && n->pitem->cxy > g_refuse_over ? 1 : 0;
    }
    return os_def_window_proc(w, m, wp, lp);
}

OsWndProc g_previous = nullptr;
int g_subclass_saw = 0;
// Counts button presses and then hands every message to the procedure it replaced. That lets the
// header still handle the click and notify the parent.
std::intptr_t subclass(OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    if (m == OSM_LBUTTONDOWN) ++g_subclass_saw;
    return g_previous(w, m, wp, lp);
}

class HeaderTest : public QuindaTest {
protected:
    void SetUp() override {
        QuindaTest::SetUp();
        os_register_controls();
        g_told.clear();
        // SetUp runs for each test, but a class name can be registered only once, so registration
        // is skipped once the atom exists.
        if (!os_class_atom("HEADERPARENT")) {
            OsWndClass c;
            c.name = "HEADERPARENT";
            c.proc = parent_proc;
            ASSERT_NE(os_register_class(c), 0);
        }
        parent = os_create_window(0, "HEADERPARENT", "", OS_WS_POPUP | OS_WS_VISIBLE, 0, 0, 300, 100, 0, 0, 0);
        // Child id 5 under the parent, so the header's notifications reach parent_proc.
        // HDS_BUTTONS makes the items clickable.
        header = os_create_window(0, "SysHeader32", "", OS_WS_CHILD | OS_WS_VISIBLE | OS_HDS_BUTTONS, 0, 0, 300, 20, parent,
                                  0, 5);
        ASSERT_NE(header, 0);
    }
    // Returns the index the header gives the new item, which may differ from the index asked for.
    std::intptr_t insert(std::int32_t at, std::int32_t width, const std::string& text) {
        OsHeaderItem it;
        it.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
        it.cxy = width;
        it.text = text;
        it.fmt = HDF_STRING | HDF_CENTER;
        return os_send_message(header, HDM_INSERTITEM, static_cast<std::uintptr_t>(at), reinterpret_cast<std::intptr_t>(&it));
    }
    // text_max is the room given for the text. A room of 3 yields two characters, as "De" from
    // "Depth" below shows.
    OsHeaderItem get(std::int32_t at, std::int32_t text_max = 100) {
        OsHeaderItem it;
        it.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
        it.text_max = text_max;
        os_send_message(header, HDM_GETITEM, static_cast<std::uintptr_t>(at), reinterpret_cast<std::intptr_t>(&it));
        return it;
    }
    OsWindow parent = 0, header = 0;
};

// Input reaches windows through the queue.
void pump() {
    OsMsg m;
    while (os_peek_message(m, 0, 0, 0, 1)) os_dispatch_message(m);
}

void mouse(OsWindow w, OsMouseAction a, std::int32_t x) {
    os_input_mouse(w, a, a == OS_MOUSE_MOVE ? 0 : 1, x, 5);
    pump();
}

TEST_F(HeaderTest, ItemsClicksAndDividerDrags) {
    EXPECT_EQ(insert(0, 50, "Depth"), 0);
    EXPECT_EQ(insert(99, 60, "Head"), 1);   // past the end: appended
    // Inserting at 0 shifts the rest along, giving Corner(40), Depth(50), Head(60).
    EXPECT_EQ(insert(0, 40, "Corner"), 0);
    EXPECT_EQ(os_send_message(header, HDM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(get(1).text, "Depth");
    EXPECT_EQ(get(2).cxy, 60);
    EXPECT_EQ(get(2).fmt, HDF_STRING | HDF_CENTER);
    EXPECT_EQ(get(1, 3).text, "De");        // cut to the room given
    OsHeaderItem set;
    set.mask = HDI_TEXT;
    set.text = "Level";
    EXPECT_EQ(os_send_message(header, HDM_SETITEM, 1, reinterpret_cast<std::intptr_t>(&set)), 1);
    EXPECT_EQ(get(1).text, "Level");
    // The mask named only HDI_TEXT, so the width of 50 is untouched.
    EXPECT_EQ(get(1).cxy, 50);
    EXPECT_EQ(os_send_message(header, HDM_SETITEM, 7, reinterpret_cast<std::intptr_t>(&set)), 0);
    // Deleting Corner leaves Level(50) at x 0..49 and Head(60) at x 50..109.
    EXPECT_EQ(os_send_message(header, HDM_DELETEITEM, 0, 0), 1);
    EXPECT_EQ(os_send_message(header, HDM_DELETEITEM, 5, 0), 0);
    EXPECT_EQ(get(0).text, "Level");

    // A click inside item 1 (x 50..109) tells the parent.
    mouse(header, OS_MOUSE_PRESS, 80);
    mouse(header, OS_MOUSE_RELEASE, 80);
    // A press and a release together give one click, not two notifications.
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_EQ(g_told[0].code, HDN_ITEMCLICK);
    EXPECT_EQ(g_told[0].item, 1);

    // Dragging item 0's divider (x 50) widens it; a refused step stops the drag.
    g_told.clear();
    // Trace: the press at 50 grabs item 0's divider. The move to 65 proposes width 65, which is at
    // most 70 and accepted. The move to 80 proposes 80, which is refused and ends the drag. The
    // move back to 60 then sends nothing, so the width stays 65.
    g_refuse_over = 70;
    mouse(header, OS_MOUSE_PRESS, 50);
    mouse(header, OS_MOUSE_MOVE, 65);
    mouse(header, OS_MOUSE_MOVE, 80);
    mouse(header, OS_MOUSE_MOVE, 60);
    mouse(header, OS_MOUSE_RELEASE, 60);
    EXPECT_EQ(get(0).cxy, 65);
    std::vector<std::int32_t> codes;
    for (const Told& t : g_told) codes.push_back(t.code);
    EXPECT_EQ(codes, (std::vector<std::int32_t>{HDN_BEGINTRACK, HDN_TRACK, HDN_TRACK, HDN_ENDTRACK}));

    // A parent that refuses the start leaves the width alone.
    g_told.clear();
    // With 0, any positive width is refused. The divider now sits at 65, and the first step to 90
    // is turned down, so the width stays 65.
    g_refuse_over = 0;
    mouse(header, OS_MOUSE_PRESS, 65);
    mouse(header, OS_MOUSE_MOVE, 90);
    mouse(header, OS_MOUSE_RELEASE, 90);
    EXPECT_EQ(get(0).cxy, 65);
}

TEST_F(HeaderTest, ASubclassSeesInputFirst) {
    insert(0, 100, "One");
    g_subclass_saw = 0;
    // The previous procedure must be stored before any input arrives, because subclass forwards to
    // it.
    g_previous = os_set_window_proc(header, subclass);
    mouse(header, OS_MOUSE_PRESS, 30);
    mouse(header, OS_MOUSE_RELEASE, 30);
    // Only the press is counted. The single HDN_ITEMCLICK shows that forwarding kept the header's
    // own handling.
    EXPECT_EQ(g_subclass_saw, 1);
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_EQ(g_told[0].code, HDN_ITEMCLICK);
}

}  // namespace
