// The menu bar reached from the keyboard: real key events of the toolkit,
// the library's fetch taking what comes of them.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/system/os_config.h"
#include "platform/application/os_menu.h"
#include "platform/testinput/os_user.h"
#include "tests/support/png_picture.h"
#include "tests/window/window_fixture.h"

namespace {

// A key, pressed once the menus show `shown` (os_user_menu_sight; "" only
// while the program waits for input).
struct Press {
    std::string shown;
    std::int32_t vk;
    std::uint32_t mods = 0;  // OS_IN_*
};

std::string what_is_shown() { return os_user_menu_sight(wtab.wWindow[0]); }

class MenuKeysTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        os_user_begin();
        open(300, 200, 601);  // File (Open, Save, Export > WMF, Exit), View (Grid, Zoom greyed), Help
        settle();
    }
    void TearDown() override {
        os_user_end();
        WindowTest::TearDown();
    }
    // Presses the keys in turn, each when its sight is there (`look` sees it
    // first), and fetches the next library message.
    std::int32_t run(const std::vector<Press>& keys, WindowMessage& m,
                     std::function<void(const std::string&)> look = {}) {
        std::vector<OsUserStep> steps;
        for (const Press& k : keys)
            steps.push_back({"key " + std::to_string(k.vk) + " with \"" + k.shown + "\" shown", k.shown.empty(),
                             [k, look] {
                                 if (what_is_shown() != k.shown) return false;
                                 if (look) look(k.shown);
                                 os_user_key(k.vk, k.mods);
                                 return true;
                             }});
        os_user_session(std::move(steps), 10000, [](const std::string& what) {
            std::fprintf(stderr, "never ready for: %s (shown: \"%s\")\n", what.c_str(), what_is_shown().c_str());
            std::fflush(stderr);
            std::_Exit(3);
        });
        std::int32_t type = 0;
        wmessage(type, m);
        EXPECT_EQ(os_user_steps_left(), 0u);
        os_user_session_end();
        return type;
    }
};

struct MenuCase {
    const char* name;
    std::vector<Press> keys;
    std::int32_t command;
};

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class MenuKeysChoose : public MenuKeysTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuKeysChoose, TheChosenCommandArrivesAsAMenuMessage) {
    WindowMessage m;
    ASSERT_EQ(run(GetParam().keys, m), MsgMenu);
    EXPECT_EQ(m.VALUE1, GetParam().command);
    EXPECT_EQ(m.WIN, 0);
    // The bar is left when the command is chosen.
    EXPECT_EQ(what_is_shown(), "");
}

// Typed ahead, all before the program takes the first: the bar and its
// pop-ups take them in their order, as when each waits for its sight, and
// a key typed behind them comes after the command.
TEST_P(MenuKeysChoose, TheSameKeysTypedAheadChooseTheSameCommand) {
    const std::vector<Press> keys = GetParam().keys;
    std::vector<OsUserStep> steps{{"every key typed at once", true, [keys] {
                                       for (const Press& k : keys) os_user_key(k.vk, k.mods);
                                       os_user_key('A');
                                       return true;
                                   }},
                                   // Never taken: the command ends the wait first, or the
                                   // bar waits for keys that were typed already.
                                   {"the command, every key taken", true, [] { return false; }}};
    os_user_session(std::move(steps), 10000, [](const std::string& what) {
        std::fprintf(stderr, "never ready for: %s\n", what.c_str());
        std::fflush(stderr);
        std::_Exit(3);
    });
    std::int32_t type = 0;
    WindowMessage m;
    wmessage(type, m);
    os_user_session_end();
    ASSERT_EQ(type, MsgMenu);
    EXPECT_EQ(m.VALUE1, GetParam().command);
    EXPECT_EQ(what_is_shown(), "");
    wmessage(type, m);
    EXPECT_EQ(type, MsgKey);
    EXPECT_EQ(m.VALUE1, 'a');
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeysChoose,
    ::testing::Values(
        // F10 highlights File, Right moves to View, Down opens it on its first item.
        MenuCase{"F10RightDownEnter",
                 {{"", OS_VK_F10}, {"bar 0", OS_VK_RIGHT}, {"bar 1", OS_VK_DOWN}, {"popup Grid", OS_VK_RETURN}},
                 615},
        // Alt alone enters too; Left goes round the end; Escape in a pop-up
        // goes back to the bar; Enter chooses a command on the bar itself.
        MenuCase{"AltLeftEscapeRightEnter",
                 {{"", OS_VK_MENU}, {"bar 0", OS_VK_LEFT}, {"bar 2", OS_VK_LEFT}, {"bar 1", OS_VK_DOWN},
                  {"popup Grid", OS_VK_ESCAPE}, {"bar 1", OS_VK_RIGHT}, {"bar 2", OS_VK_RETURN}},
                 617},
        // Right on an item without a pop-up opens the next pop-up of the bar.
        MenuCase{"RightFromAnOpenPopup",
                 {{"", OS_VK_F10}, {"bar 0", OS_VK_DOWN}, {"popup Open", OS_VK_RIGHT}, {"popup Grid", OS_VK_RETURN}},
                 615},
        // Once a pop-up was open, Right opens the pop-ups it comes to and only
        // highlights the command between them.
        MenuCase{"AlongTheBarWithPopupsOpen",
                 {{"", OS_VK_F10}, {"bar 0", OS_VK_RETURN}, {"popup Open", OS_VK_RIGHT}, {"popup Grid", OS_VK_RIGHT},
                  {"bar 2", OS_VK_RIGHT}, {"popup Open", OS_VK_DOWN}, {"popup Save", OS_VK_RETURN}},
                 612},
        // Alt and a title's mnemonic open its pop-up on its first item; a
        // letter there chooses the item with that mnemonic.
        MenuCase{"AltMnemonicThenItsItemsMnemonic", {{"", 'V', OS_IN_ALT}, {"popup Grid", 'G'}}, 615},
        MenuCase{"AltMnemonicIntoAnInnerPopup", {{"", 'F', OS_IN_ALT}, {"popup Open", 'E'}, {"popup WMF", 'W'}}, 613},
        // A command on the bar itself is chosen at once.
        MenuCase{"AltMnemonicOfACommandOnTheBar", {{"", 'H', OS_IN_ALT}}, 617},
        // Down over the separator to Export, Right into its pop-up.
        MenuCase{"IntoAnInnerPopup",
                 {{"", OS_VK_F10}, {"bar 0", OS_VK_RETURN}, {"popup Open", OS_VK_DOWN}, {"popup Save", OS_VK_DOWN},
                  {"popup Export", OS_VK_RIGHT}, {"popup WMF", OS_VK_RETURN}},
                 613}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuKeysTest, EscapeF10AndAltLeaveWithoutACommand) {
    for (const std::int32_t leave : {OS_VK_ESCAPE, OS_VK_F10, OS_VK_MENU}) {
        SCOPED_TRACE(leave);
        WindowMessage m;
        // The first message after leaving the bar is the key typed next: no command came.
        ASSERT_EQ(run({{"", OS_VK_F10}, {"bar 0", OS_VK_RIGHT}, {"bar 1", leave}, {"", 'A'}}, m), MsgKey);
        EXPECT_EQ(m.VALUE1, 'a');
        EXPECT_EQ(what_is_shown(), "");
    }
}

TEST_F(MenuKeysTest, TheHighlightedItemIsDrawnAndPrompted) {
    std::vector<std::string> prompts;
    TempDir dir;
    const std::string png = dir.file("bar.png");
    WindowMessage m;
    run({{"", OS_VK_F10}, {"bar 0", OS_VK_RIGHT}, {"bar 1", OS_VK_ESCAPE}, {"", 'A'}}, m, [&](const std::string& shown) {
        char buf[600] = {};
        os_send_message(wtab.wMessLine[0], OSM_SB_GETTEXT, OS_SB_SIMPLEID, reinterpret_cast<std::intptr_t>(buf));
        if (shown.rfind("bar", 0) == 0) prompts.push_back(buf);
        if (shown == "bar 1") os_user_grab_screen(png);
    });
    // File's prompt (its pop-up's id 620) while File is highlighted; View's id has none.
    EXPECT_EQ(prompts, (std::vector<std::string>{"File commands", ""}));
    const PngPicture pic = read_png_picture(png);
    ASSERT_GT(pic.width, 0);
    const auto hot = static_cast<std::int32_t>(os_sys_colour(OS_COLOR_HIGHLIGHT));
    OsRect file, view;
    ASSERT_TRUE(os_menu_bar_item_rect(wtab.wWindow[0], 0, file));
    ASSERT_TRUE(os_menu_bar_item_rect(wtab.wWindow[0], 1, view));
    EXPECT_EQ(pic.at(view.left + 1, view.top + 1), hot);
    EXPECT_EQ(pic.at(view.right - 2, view.bottom - 2), hot);
    EXPECT_NE(pic.at(file.left + 1, file.top + 1), hot);
    // Once the bar is left, it is drawn plain.
    os_user_grab_screen(png);
    EXPECT_NE(read_png_picture(png).at(view.left + 1, view.top + 1), hot);
}

// A window narrower than its menu bar's items wraps them onto further rows,
// which the client area gives up; the keys go along the bar across the rows,
// a pop-up opens under its item wherever that lies, and a click reaches an
// item of any row. Widened again, the bar is one row.
TEST_F(MenuKeysTest, ANarrowWindowWrapsItsMenuBarOntoRows) {
    const OsWindow frame = wtab.wWindow[0];
    const std::int32_t row = os_config().menu_height;
    auto item = [&](int index) {
        OsRect r{};
        EXPECT_TRUE(os_menu_bar_item_rect(frame, index, r));
        return r;
    };
    auto client_height = [](OsWindow w) {
        OsRect r{};
        os_get_client_rect(w, r);
        return r.height();
    };
    OsRect outer{}, client{};
    os_get_window_rect(frame, outer);
    os_get_client_rect(frame, client);
    const OsRect file = item(0), view = item(1), help = item(2);
    EXPECT_EQ(os_menu_bar_height(frame), row);
    EXPECT_EQ(help.top, 0);
    const std::int32_t map_height = client_height(wtab.hClient[0]);

    struct Case {
        const char* what;
        std::int32_t bar_width;
        int rows;
        std::array<OsPoint, 3> at;  // top-left corner of File, View, Help
    };
    // Room for the widest item alone, but for no two side by side.
    const std::int32_t one = file.left + std::max({file.width(), view.width(), help.width()});
    ASSERT_LT(one, file.left + file.width() + std::min(view.width(), help.width()));
    ASSERT_LT(one, file.left + view.width() + help.width());
    const Case cases[] = {
        {"one item a row", one, 3,
         {OsPoint{file.left, 0}, OsPoint{file.left, row}, OsPoint{file.left, 2 * row}}},
        {"Help goes below", view.right, 2, {OsPoint{file.left, 0}, OsPoint{view.left, 0}, OsPoint{file.left, row}}},
        {"wide enough again: one row", help.right, 1,
         {OsPoint{file.left, 0}, OsPoint{view.left, 0}, OsPoint{help.left, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        os_input_resize(frame, c.bar_width + outer.width() - client.width(), outer.height());
        EXPECT_EQ(os_menu_bar_height(frame), c.rows * row);
        EXPECT_EQ(client_height(frame), client.height() - (c.rows - 1) * row);
        EXPECT_EQ(client_height(wtab.hClient[0]), map_height - (c.rows - 1) * row);
        for (int i = 0; i < 3; ++i) {
            const OsRect r = item(i);
            EXPECT_EQ(r.left, c.at[static_cast<std::size_t>(i)].x) << i;
            EXPECT_EQ(r.top, c.at[static_cast<std::size_t>(i)].y) << i;
            EXPECT_EQ(r.height(), row) << i;
            EXPECT_LE(r.right, c.bar_width) << i;
        }
    }

    // Three rows: along the bar and back, then View's pop-up under View.
    os_input_resize(frame, one + outer.width() - client.width(), outer.height());
    settle();
    TempDir dir;
    const std::string png = dir.file("bar.png");
    OsRect popup{};
    bool popup_up = false;
    WindowMessage m;
    ASSERT_EQ(run({{"", OS_VK_F10}, {"bar 0", OS_VK_RIGHT}, {"bar 1", OS_VK_RIGHT}, {"bar 2", OS_VK_LEFT},
                   {"bar 1", OS_VK_DOWN}, {"popup Grid", OS_VK_RETURN}},
                  m,
                  [&](const std::string& shown) {
                      if (shown == "bar 2") os_user_grab_screen(png);
                      if (shown == "popup Grid") popup_up = os_user_menu_popup_rect(popup);
                  }),
              MsgMenu);
    EXPECT_EQ(m.VALUE1, 615);
    const PngPicture pic = read_png_picture(png);
    ASSERT_GT(pic.width, 0);
    const auto hot = static_cast<std::int32_t>(os_sys_colour(OS_COLOR_HIGHLIGHT));
    const OsRect help_below = item(2);
    EXPECT_EQ(pic.at(help_below.left + 1, help_below.top + 1), hot);
    EXPECT_EQ(pic.at(help_below.right - 2, help_below.bottom - 2), hot);
    EXPECT_NE(pic.at(file.left + 1, file.top + 1), hot);
    ASSERT_TRUE(popup_up);
    OsPoint origin{0, 0};
    os_client_to_screen(frame, origin);
    const OsRect view_below = item(1);
    EXPECT_EQ(popup.left, origin.x + view_below.left);
    EXPECT_EQ(popup.top, origin.y - os_menu_bar_height(frame) + view_below.bottom);

    // A click on Help, on the third row.
    ASSERT_TRUE(os_user_menu(frame, {"Help"}));
    std::int32_t type = 0;
    wmessage(type, m);
    EXPECT_EQ(type, MsgMenu);
    EXPECT_EQ(m.VALUE1, 617);
}

}  // namespace
