#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/application/os_window.h"
#include "tests/support/quinda_test.h"

namespace {

std::vector<std::uint32_t> g_messages;

// What the enable and style-change messages carried, in turn.
std::vector<std::string> g_changes;

std::intptr_t recording_proc(OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    g_messages.push_back(m);
    if (m == OSM_ENABLE) g_changes.push_back("enable " + std::to_string(wp));
    if (m == OSM_STYLECHANGED) {
        const auto* s = reinterpret_cast<const OsStyleStruct*>(lp);
        char text[64];
        std::snprintf(text, sizeof text, "style %d %x %x", wp == OS_GWL_STYLE ? 1 : 0, s->old_style, s->new_style);
        g_changes.push_back(text);
    }
    return os_def_window_proc(w, m, wp, lp);
}

class OsWindowTest : public QuindaTest {
protected:
    void SetUp() override {
        QuindaTest::SetUp();
        g_messages.clear();
        g_changes.clear();
        if (!os_class_atom("TESTWIN")) {
            OsWndClass c;
            c.name = "TESTWIN";
            c.proc = recording_proc;
            c.background = 0xFFFFFF;
            ASSERT_NE(os_register_class(c), 0);
        }
    }
};

TEST_F(OsWindowTest, CreationSendsCreateAndSizeAndDestroyReachesChildren) {
    const OsWindow top = os_create_window(0, "TESTWIN", "t", OS_WS_CAPTION | OS_WS_THICKFRAME, 10, 20, 300, 200, 0, 0, 0);
    ASSERT_NE(top, 0);
    ASSERT_GE(g_messages.size(), 2u);
    EXPECT_EQ(g_messages[0], OSM_CREATE);
    EXPECT_EQ(g_messages[1], OSM_SIZE);
    OsRect cr;
    os_get_client_rect(top, cr);
    const OsConfig& c = os_config();
    EXPECT_EQ(cr.width(), 300 - 2 * c.sizing_border);
    EXPECT_EQ(cr.height(), 200 - 2 * c.sizing_border - c.caption_height);
    OsRect adj{0, 0, cr.width(), cr.height()};
    os_adjust_window_rect(adj, OS_WS_CAPTION | OS_WS_THICKFRAME, false);
    EXPECT_EQ(adj.width(), 300);
    EXPECT_EQ(adj.height(), 200);
    const OsWindow kid = os_create_window(0, "TESTWIN", "", OS_WS_CHILD | OS_WS_VISIBLE, 0, 0, 50, 50, top, 0, 5);
    ASSERT_NE(kid, 0);
    EXPECT_EQ(os_get_parent(kid), top);
    EXPECT_EQ(os_get_control_id(kid), 5);
    g_messages.clear();
    EXPECT_TRUE(os_destroy_window(top));
    EXPECT_EQ(std::count(g_messages.begin(), g_messages.end(), OSM_DESTROY), 2);
    EXPECT_FALSE(os_is_window(kid));
    EXPECT_FALSE(os_is_window(top));
    EXPECT_EQ(os_create_window(0, "NOSUCHCLASS", "", 0, 0, 0, 1, 1, 0, 0, 0), 0);
}

// A window hears when it is enabled or disabled and when its style changes,
// each after the change and only for a real one.
TEST_F(OsWindowTest, EnablingAndStyleChangesAreToldToTheWindow) {
    const OsWindow w = os_create_window(0, "TESTWIN", "", OS_WS_POPUP | OS_WS_VISIBLE, 0, 0, 40, 40, 0, 0, 0);
    ASSERT_NE(w, 0);
    const std::uint32_t base = os_get_style(w);
    struct Step {
        std::function<void()> act;
        std::vector<std::string> heard;
    };
    char changed[64], back[64];
    std::snprintf(changed, sizeof changed, "style 1 %x %x", base, base | 0x800u);
    std::snprintf(back, sizeof back, "style 1 %x %x", base | 0x800u, base);
    const std::vector<Step> steps{
        {[&] { os_enable_window(w, true); }, {}},
        {[&] { EXPECT_FALSE(os_enable_window(w, false)); }, {"enable 0"}},
        {[&] { os_enable_window(w, false); }, {}},
        {[&] { EXPECT_TRUE(os_enable_window(w, true)); }, {"enable 1"}},
        {[&] { os_set_style(w, base | 0x800u); }, {changed}},
        {[&] { os_set_style(w, base | 0x800u); }, {}},
        {[&] { os_set_style(w, base); }, {back}},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        g_changes.clear();
        steps[i].act();
        EXPECT_EQ(g_changes, steps[i].heard);
    }
    os_destroy_window(w);
}

TEST_F(OsWindowTest, CharacterFollowsItsKeyAndPaintAndTimersWaitForIdle) {
    const OsWindow w = os_create_window(0, "TESTWIN", "", OS_WS_POPUP | OS_WS_VISIBLE, 0, 0, 40, 40, 0, 0, 0);
    OsMsg m;
    while (os_peek_message(m, 0, 0, 0, OS_PM_REMOVE)) os_dispatch_message(m);  // the first paint
    os_set_timer(w, 3, 10);
    os_invalidate_rect(w, nullptr, true);
    os_post_message(w, OSM_USER + 7, 1, 2);
    os_input_key(w, 'B', 0);
    ASSERT_TRUE(os_peek_message(m, 0, 0, 0, OS_PM_REMOVE));
    EXPECT_EQ(m.message, OSM_USER + 7u);
    ASSERT_TRUE(os_peek_message(m, 0, 0, 0, OS_PM_REMOVE));
    EXPECT_EQ(m.message, OSM_KEYDOWN);
    EXPECT_EQ(m.wParam, static_cast<std::uintptr_t>('B'));
    os_translate_message(m);
    ASSERT_TRUE(os_peek_message(m, 0, 0, 0, OS_PM_REMOVE));
    EXPECT_EQ(m.message, OSM_CHAR);
    EXPECT_EQ(m.wParam, static_cast<std::uintptr_t>('b'));
    ASSERT_TRUE(os_peek_message(m, 0, 0, 0, OS_PM_REMOVE));
    EXPECT_EQ(m.message, OSM_KEYUP);
    ASSERT_TRUE(os_peek_message(m, 0, 0, 0, OS_PM_REMOVE));
    EXPECT_EQ(m.message, OSM_PAINT);
    os_dispatch_message(m);  // validates
    bool timer = false;
    for (int i = 0; i < 10 && !timer; ++i) timer = os_peek_message(m, 0, 0, 0, OS_PM_REMOVE) && m.message == OSM_TIMER;
    EXPECT_TRUE(timer);
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_TRUE(os_kill_timer(w, 3));
    EXPECT_FALSE(os_peek_message(m, 0, 0, 0, OS_PM_REMOVE));
}

// Keys typed while the focus moves reach, in their order, the window that
// holds the focus when the program takes them: the window they were typed
// at may have lost the focus or be gone by then, or be one that a modal
// phase disabled (whose keys the toolkit would drop). With no focus in the
// active window, they go to the window typed at when it lies there. X is
// typed; the program looks for a paint and at the next message, taking
// nothing, and acts; Y is typed; then the program takes both.
TEST_F(OsWindowTest, TypedKeysReachTheWindowWithTheFocusWhenTaken) {
    // A frame with two children and a dialog with one, and a window opened later.
    struct Windows {
        OsWindow a = 0, a1 = 0, a2 = 0, d = 0, d1 = 0, n = 0, n1 = 0;
    };
    const auto window = [](std::uint32_t style, OsWindow parent) {
        return os_create_window(0, "TESTWIN", "", style, 0, 0, 60, 40, parent, 0, 0);
    };
    const auto dialog_opens = [](Windows& w) {
        os_enable_window(w.a, false);
        os_show_window(w.d, OS_SW_SHOW);
        os_set_active_window(w.d);
        os_set_focus(w.d1);
    };
    struct Case {
        const char* what;
        bool in_dialog;             // the dialog is open before X is typed
        OsWindow Windows::*x_at;    // where the toolkit delivers X
        std::function<void(Windows&)> act;
        OsWindow Windows::*y_at;    // where the toolkit delivers Y
        OsWindow Windows::*target;  // where both keys go
    };
    const std::vector<Case> cases{
        {"the window typed at goes with the focus", false, &Windows::a1, [](Windows& w) { os_destroy_window(w.a1); },
         &Windows::a, &Windows::a},
        {"a dialog opens", false, &Windows::a1, dialog_opens, &Windows::a1, &Windows::d1},
        {"the dialog closes", true, &Windows::d1,
         [](Windows& w) {
             os_destroy_window(w.d);
             os_enable_window(w.a, true);
             os_set_active_window(w.a);
             os_set_focus(w.a1);
         },
         &Windows::a1, &Windows::a1},
        {"a window opens", false, &Windows::a1,
         [&window](Windows& w) {
             w.n = window(OS_WS_POPUP | OS_WS_VISIBLE, 0);
             w.n1 = window(OS_WS_CHILD | OS_WS_VISIBLE, w.n);
             os_set_active_window(w.n);
             os_set_focus(w.n1);
         },
         &Windows::a1, &Windows::n1},
        // Typed at a2 while a1 had the focus: not a1's, though a1 had the
        // focus when X was typed and when the queue was looked at.
        {"the focus goes to no window", false, &Windows::a2, [](Windows&) { os_set_focus(0); }, &Windows::a2,
         &Windows::a2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Windows w;
        w.a = window(OS_WS_POPUP | OS_WS_VISIBLE, 0);
        w.a1 = window(OS_WS_CHILD | OS_WS_VISIBLE, w.a);
        w.a2 = window(OS_WS_CHILD | OS_WS_VISIBLE, w.a);
        w.d = window(OS_WS_POPUP, 0);
        w.d1 = window(OS_WS_CHILD | OS_WS_VISIBLE, w.d);
        os_set_active_window(w.a);
        os_set_focus(w.a1);
        OsMsg m;
        while (os_peek_message(m, 0, 0, 0, OS_PM_REMOVE)) os_dispatch_message(m);
        if (c.in_dialog) dialog_opens(w);
        os_input_key(w.*c.x_at, 'X', 0);
        os_peek_message(m, 0, OSM_PAINT, OSM_PAINT, OS_PM_NOREMOVE);
        os_peek_message(m, 0, 0, 0, OS_PM_NOREMOVE);
        c.act(w);
        os_input_key(w.*c.y_at, 'Y', 0);
        std::vector<std::string> taken;
        while (os_peek_message(m, 0, 0, 0, OS_PM_REMOVE)) {
            if (m.message == OSM_KEYDOWN || m.message == OSM_KEYUP)
                taken.push_back(std::string(m.message == OSM_KEYDOWN ? "down " : "up ") + static_cast<char>(m.wParam) +
                                (m.hwnd == w.*c.target ? "" : " elsewhere"));
            else
                os_dispatch_message(m);
        }
        EXPECT_EQ(taken, (std::vector<std::string>{"down X", "up X", "down Y", "up Y"}));
        for (OsWindow top : {w.a, w.d, w.n}) os_destroy_window(top);
    }
}

// A character goes to the window its key went to, though the key moved the
// focus on (Tab in a field): it is posted there by the translation, not typed.
TEST_F(OsWindowTest, ACharacterGoesWhereItsKeyWent) {
    const OsWindow top = os_create_window(0, "TESTWIN", "", OS_WS_POPUP | OS_WS_VISIBLE, 0, 0, 60, 40, 0, 0, 0);
    const OsWindow one = os_create_window(0, "TESTWIN", "", OS_WS_CHILD | OS_WS_VISIBLE, 0, 0, 20, 20, top, 0, 1);
    const OsWindow two = os_create_window(0, "TESTWIN", "", OS_WS_CHILD | OS_WS_VISIBLE, 20, 0, 20, 20, top, 0, 2);
    os_set_active_window(top);
    os_set_focus(one);
    OsMsg m;
    while (os_peek_message(m, 0, 0, 0, OS_PM_REMOVE)) os_dispatch_message(m);
    os_input_key(one, OS_VK_TAB, 0);
    ASSERT_TRUE(os_peek_message(m, 0, 0, 0, OS_PM_REMOVE));
    ASSERT_EQ(m.message, OSM_KEYDOWN);
    os_set_focus(two);
    os_translate_message(m);
    ASSERT_TRUE(os_peek_message(m, 0, 0, 0, OS_PM_REMOVE));
    EXPECT_EQ(m.message, OSM_CHAR);
    EXPECT_EQ(m.hwnd, one);
    ASSERT_TRUE(os_peek_message(m, 0, 0, 0, OS_PM_REMOVE));
    EXPECT_EQ(m.message, OSM_KEYUP);
    EXPECT_EQ(m.hwnd, two);
    os_destroy_window(top);
}

// A button-up made at A while no window held the pointer goes to the window
// that holds the pointer when the program takes it, else to A: B holding it
// while the program only looked at the queue changes nothing. A look sees
// where the message would go at that moment. A gone before the take (a
// pop-up that passed the click on and closed) takes the release along only
// when nothing holds the pointer then: B holding it hears it.
TEST_F(OsWindowTest, PointerMessagesGoToTheHolderWhenTaken) {
    enum class Look { none, paints, next, for_a };
    enum class To { a, b, none };
    struct Case {
        const char* what;
        Look look;
        bool b_holds_at_look;
        bool b_holds_at_take;
        bool a_gone;   // before the look
        To to;
    };
    const std::vector<Case> cases{
        {"nothing holds the pointer", Look::none, false, false, false, To::a},
        {"B holds it while the program looks for paints", Look::paints, true, false, false, To::a},
        {"B holds it while the program looks at the next message", Look::next, true, false, false, To::a},
        {"B holds it while the program looks for A's messages", Look::for_a, true, false, false, To::a},
        {"B holds it when the program takes it", Look::none, false, true, false, To::b},
        {"B holds it when taken, after a look while nothing held it", Look::next, false, true, false, To::b},
        {"A gone, B holds it when the program takes it", Look::none, false, true, true, To::b},
        {"A gone, B holds it when taken, after a look while nothing held it", Look::next, false, true, true, To::b},
        {"A gone, B holds it while the program looks, nothing when it takes", Look::next, true, false, true, To::none},
        {"A gone, nothing holds the pointer", Look::none, false, false, true, To::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OsWindow a = os_create_window(0, "TESTWIN", "", OS_WS_POPUP | OS_WS_VISIBLE, 0, 0, 60, 40, 0, 0, 0);
        const OsWindow b = os_create_window(0, "TESTWIN", "", OS_WS_POPUP | OS_WS_VISIBLE, 100, 120, 60, 40, 0, 0, 0);
        OsMsg m;
        while (os_peek_message(m, 0, 0, 0, OS_PM_REMOVE)) os_dispatch_message(m);
        ASSERT_EQ(os_get_capture(), 0);
        os_input_mouse(a, OS_MOUSE_RELEASE, 1, 5, 6);
        // Where the release is at, in the client area of each window.
        OsPoint at_a{5, 6};
        os_client_to_screen(a, at_a);
        OsPoint at_b = at_a;
        os_screen_to_client(b, at_b);
        const auto is_release_at = [&](const OsMsg& x, OsWindow w) {
            const OsPoint p = w == b ? at_b : OsPoint{5, 6};
            return x.message == OSM_LBUTTONUP && x.hwnd == w && x.lParam == os_make_lparam(p.x, p.y);
        };
        if (c.a_gone) {
            os_destroy_window(a);
            while (os_peek_message(m, 0, OSM_PAINT, OSM_PAINT, OS_PM_REMOVE)) os_dispatch_message(m);
        }
        if (c.b_holds_at_look) os_set_capture(b);
        switch (c.look) {
            case Look::none: break;
            case Look::paints: EXPECT_FALSE(os_peek_message(m, 0, OSM_PAINT, OSM_PAINT, OS_PM_NOREMOVE)); break;
            case Look::next:
                if (c.a_gone && !c.b_holds_at_look) {
                    EXPECT_FALSE(os_peek_message(m, 0, OSM_MOUSEMOVE, OSM_MBUTTONDBLCLK, OS_PM_NOREMOVE));
                    break;
                }
                ASSERT_TRUE(os_peek_message(m, 0, 0, 0, OS_PM_NOREMOVE));
                EXPECT_TRUE(is_release_at(m, c.b_holds_at_look ? b : a));
                break;
            case Look::for_a:
                EXPECT_FALSE(os_peek_message(m, a, OSM_MOUSEMOVE, OSM_MBUTTONDBLCLK, OS_PM_NOREMOVE));
                break;
        }
        os_release_capture();
        if (c.b_holds_at_take) os_set_capture(b);
        if (c.to == To::none) {
            // Taken by no window, and gone from the queue.
            EXPECT_FALSE(os_peek_message(m, 0, OSM_MOUSEMOVE, OSM_MBUTTONDBLCLK, OS_PM_REMOVE))
                << "message " << m.message << " to " << m.hwnd;
            EXPECT_EQ(os_queue_length(), 0u);
        } else {
            ASSERT_TRUE(os_peek_message(m, 0, 0, 0, OS_PM_REMOVE));
            EXPECT_TRUE(is_release_at(m, c.to == To::b ? b : a))
                << "message " << m.message << " to " << (m.hwnd == b ? "B" : m.hwnd == a ? "A" : "?");
        }
        EXPECT_FALSE(os_peek_message(m, 0, OSM_MOUSEMOVE, OSM_MBUTTONDBLCLK, OS_PM_REMOVE));
        os_release_capture();
        if (!c.a_gone) os_destroy_window(a);
        os_destroy_window(b);
    }
}

TEST_F(OsWindowTest, SurfaceKeepsDrawingAcrossResize) {
    const OsWindow w = os_create_window(0, "TESTWIN", "", OS_WS_POPUP, 0, 0, 20, 10, 0, 0, 0);
    os_surface_fill(w, {0, 0, 5, 5}, 0x00FF00);
    os_set_window_pos(w, 0, 0, 0, 30, 15, OS_SWP_NOMOVE);
    EXPECT_EQ(os_surface_size(w).x, 30);
    EXPECT_EQ(os_surface_pixel(w, 2, 2), 0x00FF00);
    EXPECT_EQ(os_surface_pixel(w, 25, 12), 0xFFFFFF);
    EXPECT_EQ(os_surface_pixel(w, 30, 0), -1);
    EXPECT_EQ(os_set_window_user(w, 42), 0);
    EXPECT_EQ(os_get_window_user(w), 42);
}

// A surface that shrinks keeps its memory and shows its old top left
// corner; one that grows again keeps what was drawn and gets the background
// in the new room. Every pixel is checked against a model of that rule
// after each step, with drawing between the steps.
TEST_F(OsWindowTest, SurfaceShrinkingAndGrowingKeepsEveryPixel) {
    struct Step {
        std::int32_t w, h;
        OsRect draw;          // drawn after the resize (empty: nothing)
        std::uint32_t colour;
    };
    const std::vector<Step> steps{
        {20, 16, {}, 0},                      // narrower
        {20, 9, {3, 2, 9, 7}, 0x0000FF},      // shorter, then drawn into
        {13, 5, {}, 0},                       // both
        {13, 5, {0, 0, 13, 1}, 0x123456},     // the same size
        {30, 12, {10, 3, 25, 11}, 0xABCDEF},  // larger again
        {7, 12, {}, 0},
        {7, 3, {}, 0},
        {31, 17, {}, 0},
    };
    // Scaled by 14, the surfaces of 24 x 16, 30 x 12 and 31 x 17 take a
    // quarter megabyte or more (large pages), the others less.
    for (const std::int32_t scale : {1, 14}) {
        std::int32_t w = 24 * scale, h = 16 * scale;
        const OsWindow win = os_create_window(0, "TESTWIN", "", OS_WS_POPUP, 0, 0, w, h, 0, 0, 0);
        std::vector<std::uint32_t> model(static_cast<std::size_t>(w * h));
        for (std::int32_t y = 0; y < h; ++y)
            for (std::int32_t x = 0; x < w; ++x) {
                const std::uint32_t c =
                    (static_cast<std::uint32_t>(x) * 7919u + static_cast<std::uint32_t>(y) * 104729u) & 0xFFFFFFu;
                ASSERT_TRUE(os_surface_fill(win, {x, y, x + 1, y + 1}, c));
                model[static_cast<std::size_t>(y * w + x)] = c;
            }
        for (Step s : steps) {
            s.w *= scale;
            s.h *= scale;
            s.draw = {s.draw.left * scale, s.draw.top * scale, s.draw.right * scale, s.draw.bottom * scale};
            os_set_window_pos(win, 0, 0, 0, s.w, s.h, OS_SWP_NOMOVE);
            std::vector<std::uint32_t> next(static_cast<std::size_t>(s.w * s.h), 0xFFFFFFu);
            for (std::int32_t y = 0; y < std::min(h, s.h); ++y)
                for (std::int32_t x = 0; x < std::min(w, s.w); ++x)
                    next[static_cast<std::size_t>(y * s.w + x)] = model[static_cast<std::size_t>(y * w + x)];
            model = std::move(next);
            w = s.w;
            h = s.h;
            if (s.draw.right > s.draw.left) {
                ASSERT_TRUE(os_surface_fill(win, s.draw, s.colour));
                for (std::int32_t y = s.draw.top; y < s.draw.bottom; ++y)
                    for (std::int32_t x = s.draw.left; x < s.draw.right; ++x)
                        model[static_cast<std::size_t>(y * w + x)] = s.colour;
            }
            ASSERT_EQ(os_surface_size(win).x, w);
            ASSERT_EQ(os_surface_size(win).y, h);
            for (std::int32_t y = 0; y < h; ++y)
                for (std::int32_t x = 0; x < w; ++x)
                    ASSERT_EQ(os_surface_pixel(win, x, y), model[static_cast<std::size_t>(y * w + x)])
                        << w << "x" << h << " at " << x << "," << y;
        }
        os_destroy_window(win);
    }
}

TEST_F(OsWindowTest, ShowStatesAndPlacement) {
    const OsWindow w = os_create_window(0, "TESTWIN", "", OS_WS_CAPTION | OS_WS_THICKFRAME, 100, 50, 200, 100, 0, 0, 0);
    EXPECT_FALSE(os_is_window_visible(w));
    os_show_window(w, OS_SW_SHOWMAXIMIZED);
    EXPECT_TRUE(os_is_zoomed(w));
    OsPlacement p;
    os_get_window_placement(w, p);
    EXPECT_EQ(p.show, OS_SW_SHOWMAXIMIZED);
    EXPECT_EQ(p.normal, (OsRect{100, 50, 300, 150}));
    os_show_window(w, OS_SW_MINIMIZE);
    EXPECT_TRUE(os_is_iconic(w));
    OsRect cr;
    os_get_client_rect(w, cr);
    EXPECT_EQ(cr.width(), 0);
    os_show_window(w, OS_SW_RESTORE);
    OsRect r;
    os_get_window_rect(w, r);
    EXPECT_EQ(r, (OsRect{100, 50, 300, 150}));
}

}  // namespace

TEST_F(OsWindowTest, TypedCharactersArriveAsTheir1252Bytes) {
    const OsWindow w = os_create_window(0, "TESTWIN", "", OS_WS_POPUP | OS_WS_VISIBLE, 0, 0, 40, 40, 0, 0, 0);
    OsMsg m;
    while (os_peek_message(m, 0, 0, 0, OS_PM_REMOVE)) os_dispatch_message(m);
    struct Case { std::int32_t vk; const char* text; unsigned byte; };
    // Euro sign and the quotes live in 0x80..0x9F of 1252, where Latin-1 has controls.
    const Case cases[] = {{'E', "\x80", 0x80}, {'E', "\xE9", 0xE9}, {'Q', "\x93", 0x93}, {'A', "a", 'a'}};
    for (const Case& c : cases) {
        os_input_key(w, c.vk, 0, c.text);
        ASSERT_TRUE(os_peek_message(m, 0, 0, 0, OS_PM_REMOVE));
        ASSERT_EQ(m.message, OSM_KEYDOWN);
        os_translate_message(m);
        ASSERT_TRUE(os_peek_message(m, 0, 0, 0, OS_PM_REMOVE));
        EXPECT_EQ(m.message, OSM_CHAR);
        EXPECT_EQ(m.wParam, c.byte) << c.text;
        while (os_peek_message(m, 0, 0, 0, OS_PM_REMOVE)) os_dispatch_message(m);
    }
}
