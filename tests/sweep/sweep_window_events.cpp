// The edge sweep's rows of the window layer (lib/window), second part:
// start-up, menus, tool bars, messages, errors, the debug file, help and
// e-mail. The root window carries the sweep's menu 9720: a pop-up "File"
// (id 9724) with Open (9721, a prompt in the resource) and Save (9722,
// checked), and Help (9723) on the bar.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "lib/window/email.h"
#include "lib/window/errorbox.h"
#include "lib/window/errors.h"
#include "lib/window/errortable.h"
#include "lib/window/fetch.h"
#include "lib/window/help.h"
#include "lib/window/menus.h"
#include "lib/window/messages.h"
#include "lib/window/quinda_state.h"
#include "lib/window/startup.h"
#include "platform/application/os_menu.h"
#include "tests/support/quinda_test.h"
#include "tests/sweep/sweep.h"

namespace sweep {
namespace {

// Command ids of the three items in the sweep's menu; absent_id treats these and the pop-up's 9724
// as the only ids the menu holds.
constexpr Int Open = 9721, Save = 9722, Help = 9723;

// Read fresh on every call from slot 0 of wtab, so each helper sees the menu the root window has
// now. After yymenuchange removes the menu this is 0, which the yymenuchange row checks.
OsHandle menu() { return wtab.hMenuRoot[0]; }
// Looks the item up by command id, not position, so an item keeps its answer after inserts before
// it. The yymndel row expects -1 here once the item is gone.
std::int32_t state_of(Int id) { return os_get_menu_state(menu(), static_cast<std::uint32_t>(id), OS_MF_BYCOMMAND); }
// Reads an item's text by command id into a local string; the yymntext and yymnins rows compare it
// with the text they passed.
std::string window_text_of(Int id) {
    std::string t;
    os_get_menu_item_text(menu(), static_cast<std::uint32_t>(id), OS_MF_BYCOMMAND, t);
    return t;
}
// The whole menu as text: each item's id, state and text, depth first.
std::string menu_text(OsHandle m) {
    // Builds the string recursively, so a change in any id, state or text, inside the File pop-up
    // too, changes the result; unchanged(whole_menu) relies on this. An item with id 9721, state 8
    // and text Open gives "9721/8/Open;".
    std::string s;
    const int n = os_menu_item_count(m);
    for (int i = 0; i < n; ++i) {
        OsMenuItemInfo info;
        // An item whose information cannot be read adds nothing, and the loop goes on with the
        // next position.
        if (!os_get_menu_item(m, i, info)) continue;
        s += std::to_string(info.id) + "/" + std::to_string(info.state) + "/" + info.text + ";";
        // A pop-up's items follow it in brackets, so the same items at another depth give a
        // different string.
        if (info.submenu) s += "[" + menu_text(info.submenu) + "]";
    }
    return s;
}
// Snapshot of the root window's whole menu, taken before and after a call by the rows that expect
// no change.
std::string whole_menu() { return menu_text(menu()); }
// The sweep's menu back on the root window.
void fresh_menu() {
    // A named variable is needed because yymenuchange writes its status back into its first
    // argument; the yymenuchange row reads that status as int_out(0).
    Int id = 9720;
    // Reinstalls menu 9720 in slot 0. Rows that edit or remove items run this afterwards, so the
    // next row starts from the same menu.
    yymenuchange(id, 0);
}
// True when argument k holds none of the four ids in the sweep's menu. Rows wrap their unknown-id
// expectations in when(absent_id), so a swept value that happens to be a real id is not held to
// them.
bool absent_id(const Call& c, int k) {
    const long long id = c.int_in(k);
    return id != Open && id != Save && id != Help && id != 9724;
}

// The last line of the debug file, without its CR LF.
std::string debug_line() {
    // The whole debug file is read on each call; the file is expected to end in CR LF.
    const std::string all = read_file("debug");
    // With fewer than two characters there is no complete line, and the result is empty.
    if (all.size() < 2) return "";
    // end is the index of the final CR, which is also the length of the text before the last line
    // end.
    const std::size_t end = all.size() - 2;
    // Searches back from just before that CR for the previous line end; the end == 0 guard keeps
    // end - 1 from wrapping around. For "ab\r\ncd\r\n", end is 6 and the search from 5 finds 2, so
    // the line starts at 4.
    const std::size_t start = all.rfind("\r\n", end == 0 ? 0 : end - 1);
    // With no earlier line end the line starts at 0: "cd\r\n" gives end 2, no match and "cd". In
    // the example above, substr(4, 2) is also "cd".
    return all.substr(start == std::string::npos ? 0 : start + 2, end - (start == std::string::npos ? 0 : start + 2));
}

// The number field of a report line: four characters, right-justified,
// "****" when the number needs more.
std::string number_field(long long code) {
    // A sign counts as a character: -123 fits as "-123", while -1234 or 12345 take five characters
    // and become "****".
    std::string n = std::to_string(code);
    if (n.size() > 4) n = "****";
    // Pads on the left to four characters, so 16 gives "  16".
    return std::string(4 - n.size(), ' ') + n;
}

// A report line for CODE under NAME (argument k of the call): the prefix,
// the name to its NUL cut to its room, and the number when the line has
// room for it.
Check report_line(int code_arg, int name_arg, std::function<std::string(const Call&)> line) {
    // A negative argument index stands for the fixed values 16 and "Sweep", the yyerror row's
    // nominal code and name, in place of reading an argument.
    return check([=](const Call& c) {
        const long long code = code_arg < 0 ? 16 : c.int_in(code_arg);
        // The name is a library text: all of it counts but its trailing
        // blanks, a NUL included.
        std::string name = name_arg < 0 ? "Sweep" : c.text_in(name_arg);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        // Only the matching pairs yy, YY, xx and XX count; a mixed pair such as "yY" gets the
        // plain prefix.
        const bool internal = name.size() >= 2 && (name.rfind("yy", 0) == 0 || name.rfind("YY", 0) == 0 ||
                                                  name.rfind("xx", 0) == 0 || name.rfind("XX", 0) == 0);
        // The two cuts balance the prefixes: 17 + 183 and 8 + 192 both come to 200. So a head is
        // never longer than a line, whatever the name's length.
        const std::string head = (internal ? "Internal routine:" : "Routine:") + name.substr(0, internal ? 183 : 192);
        const std::string got = line(c);
        // The template is " Error=", four number characters and a colon, 12 in all.
        // "Routine:Sweep" is 13 characters, so 25 ≤ 200 and the template branch is checked.
        if (head.size() + 12 <= 200) {
            EXPECT_EQ(got.substr(0, head.size()), head) << "the report's head";
            EXPECT_EQ(got.substr(head.size(), 12), " Error=" + number_field(code) + ":") << "the number field";
        } else {
            // A name that fills the line leaves no room for the template:
            // the number is written over the four characters before the
            // line's last one, as it would be before the colon.
            std::string want = head.substr(0, 200);
            // Positions 195 to 198 take the four-character number field, and position 199, the
            // line's last, keeps the name's character.
            want.replace(195, 4, number_field(code));
            EXPECT_EQ(got.substr(0, 200), want) << "the report's head";
        }
        // Whatever the branch, the report never runs past 200 characters.
        EXPECT_LE(got.size(), 200u);
    });
}

// An entry of the e-mail lists set by index (argument 0) to a text
// (argument 1): only the entry of that index, of the two prepared, takes
// the text, to its NUL; FIELD reads an entry's text.
// A file name (NAME) is taken as every file name is.
Expect email_entry(std::function<std::string(std::size_t)> field, std::string nominal, bool name = false) {
    // On argument 0, entries 0 and 1 are both checked: only the entry whose index equals the
    // argument holds the nominal text. An index outside 0..1 leaves both empty.
    return {on(0, check([field, nominal](const Call& c) {
                // Two entries are looked at because each row's setup prepares exactly two before
                // the call.
                for (std::size_t k = 0; k < 2; ++k)
                    EXPECT_EQ(field(k), static_cast<long long>(k) == c.int_in(0) ? nominal : "");
            })),
            on(1, check([field, name](const Call& c) {
                // On argument 1, the nominal index 1 is set, so only entry 1 is read.
                const std::string t = c.text_in(1);
                // A plain text counts up to its first NUL. A file name is compared in the form
                // taken_text gives it, the form every file name in the sweep takes.
                EXPECT_TRUE(field(1) == (name ? taken_text(t) : t.substr(0, t.find('\0'))));
            }))};
}

}  // namespace

// Each row names a routine, the window it needs, the routine itself and a factory for its nominal
// arguments. Its expectations apply at the nominal call (at_nominal), when argument k is the one
// varied (on), or on every call (always). not_swept entries give the reason a routine gets no row.
std::vector<Row> window_event_rows() {
    return {
        // ---- start-up -----------------------------------------------------------------
        row("winitialise", RootWindow, &winitialise, [] { return args(sv(" ")); },
            // No settings file of any of these names: the defaults, no error,
            // no end of the program.
            {always(check([](const Call& c) {
                // Start-up with no settings file sets no error.
                EXPECT_EQ(c.error, 0);
                // The program is not ended and no message box appears, so defaults alone must be
                // enough.
                EXPECT_TRUE(c.exits.empty());
                EXPECT_TRUE(c.boxes.empty());
            }))}),
        not_swept("yywinitialise", "no arguments"),
        row("winfoversion", NoNeed, &winfoversion, [] { return args(std::string(40, ' ')); },
            // The version fills the caller's room, cut or blank-padded.
            {at_nominal(check([](const Call& c) { EXPECT_FALSE(taken_text(c.text_out(0)).empty()); })),
             on(0, check([](const Call& c) {
                 // The output has exactly the length of the text passed in, never the length of
                 // the version itself.
                 EXPECT_EQ(c.text_out(0).size(), c.text_in(0).size()) << "the caller's room";
                 // A direct call into a 40-character room gives the reference version to compare
                 // against.
                 std::string v(40, ' ');
                 winfoversion(v);
                 // Pads the reference with blanks and cuts it to the caller's room. A room of 10
                 // takes the first 10 characters; a room of 60 takes the 40 characters plus 20
                 // blanks.
                 EXPECT_EQ(c.text_out(0), (v + std::string(c.text_in(0).size(), ' ')).substr(0, c.text_in(0).size()));
             }))}),
        row("iosexitprogram", RootWindow, &iosexitprogram, [] { return args(sv("Stop"), Int(3)); },
            {always(check([](const Call& c) {
                // ASSERT stops this check here, so exits[0] below is only read when exactly one
                // exit was recorded.
                ASSERT_EQ(c.exits.size(), 1u) << "the program ends once";
                // The exit code is argument 1, whatever the message text in argument 0.
                EXPECT_EQ(c.exits[0], c.int_in(1));
            }))}),
        // ---- menus ---------------------------------------------------------------------
        row("yymnload", RootWindow, &yymnload, [] { return args(Int(9720)); },
            {at_nominal(check([](const Call& c) {
                 // Loading the sweep's own menu resource gives a nonzero handle.
                 EXPECT_NE(c.int_result(), 0);
                 // The loaded menu is destroyed at once, so the handle does not outlive the row.
                 os_destroy_menu(static_cast<OsHandle>(c.int_result()));
             })),
             on(0, result_is(0LL))}),
        row("yymenuloadrc", RootWindow, &yymenuloadrc, [] { return args(Int(menu()), Int(9720)); }, Opts{.handles = 1},
            {on(0, unchanged(whole_menu)), on(1, unchanged(whole_menu))}),
        row("yymnconv", RootWindow, &yymnconv, [] { return args(Int(menu())); }, Opts{.handles = 1},
            {always(unchanged(whole_menu))}),
        row("yymenuchange", RootWindow, &yymenuchange, [] { return args(Int(9720), Int(0)); },
            {on(0, check([](const Call& c) {
                 // A menu that is no resource is status -1 and no change; 0 removes it.
                 const long long id = c.int_in(0);
                 // Menu 0 gives status 0 and removes the menu; any other id that is no resource
                 // gives -1 and leaves the menu.
                 EXPECT_EQ(c.int_out(0), id == 0 ? 0 : -1);
                 // Whether the root window still has a menu follows only from whether the id was
                 // 0.
                 EXPECT_EQ(menu() != 0, id != 0);
             })),
             on(1, check([](const Call& c) {
                 // Slot 0 is accepted; any other slot gives -2.
                 EXPECT_EQ(c.int_out(0), c.int_in(1) == 0 ? 0 : -2) << "no window in the slot: refused";
             })),
             always(afterwards(fresh_menu))}),
        row("yymnflot", RootWindow, &yymnflot, [] { return args(Int(9720), Int(10), Int(10), Int(1)); },
            // The menu is dismissed (the sweep's menu responder); one that is
            // no resource is status -1. (A place of INT_MAX overflowed its
            // conversion to the screen.)
            {on(0, check([](const Call& c) {
                 // Only the sweep's own menu 9720 is exempt from the -1 status; every other swept
                 // id must give it.
                 if (c.int_in(0) != 9720) {
                     EXPECT_EQ(c.int_out(0), -1);
                 }
             })),
             always(check([](const Call& c) { EXPECT_EQ(c.error, 0); }))}),
        row("WMenuSetState", RootWindow, &WMenuSetState,
            [] {
                // Open is enabled before every call, so graying by the nominal call (kind 1, state
                // 0) is seen as a change and not as left over.
                os_enable_menu_item(menu(), Open, OS_MF_ENABLED);
                return args(Int(Open), Int(1), Int(0));
            },
            {at_nominal(check([](const Call&) { EXPECT_TRUE(state_of(Open) & OS_MF_GRAYED); })),
             on(0, when([](const Call& c) { return absent_id(c, 0); },
                        all({fails(1001), reported_as("WMenuSetState"), unchanged(whole_menu)}))),
             // Other kinds and states are passed over.
             on({1, 2}, when([](const Call& c) { return c.where.argument == 1 ? c.int_in(1) != 1 && c.int_in(1) != 2
                                                                                : c.int_in(2) != 0 && c.int_in(2) != 1; },
                             all({ok(), unchanged(whole_menu)}))),
             always(afterwards(fresh_menu))}),
        row("yymngrey", RootWindow, &yymngrey, [] { return args(Int(Open), Int(0)); },
            {on(0, when([](const Call& c) { return absent_id(c, 0); }, all({out_is(0, -1LL), unchanged(whole_menu)}))),
             on(1, check([](const Call& c) {
                 // Every state gives status 0 for an id the menu has.
                 EXPECT_EQ(c.int_out(0), 0);
                 // Only state 0 grays Open; every other value, negative ones and INT_MAX included,
                 // enables it.
                 EXPECT_EQ((state_of(Open) & OS_MF_GRAYED) != 0, c.int_in(1) == 0) << "any state but 0 enables";
             })),
             always(afterwards(fresh_menu))}),
        row("yymnchck", RootWindow, &yymnchck, [] { return args(Int(Open), Int(1)); },
            {on(0, when([](const Call& c) { return absent_id(c, 0); }, all({out_is(0, -1LL), unchanged(whole_menu)}))),
             on(1, check([](const Call& c) {
                 // Only state 0 unchecks; every other value leaves Open checked.
                 EXPECT_EQ((state_of(Open) & OS_MF_CHECKED) != 0, c.int_in(1) != 0) << "any state but 0 checks";
             })),
             always(afterwards(fresh_menu))}),
        row("yymngflg", RootWindow, &yymngflg, [] { return args(Int(Save), Int(2), Int()); },
            {at_nominal(out_is(2, 1LL)),
             on(0, when([](const Call& c) { return absent_id(c, 0); }, out_is(2, -1LL))),
             // Any kind but 2 asks whether the item is enabled.
             on(1, out_is(2, 1LL))}),
        row("yymntext", RootWindow, &yymntext, [] { return args(Int(Help), sv("Help")); },
            {on(0, when([](const Call& c) { return absent_id(c, 0); }, all({out_is(0, -1LL), unchanged(whole_menu)}))),
             on(1, all({out_is(0, 0LL), text_kept([] { return window_text_of(Help); })})),
             always(afterwards(fresh_menu))}),
        row("yymenuprompt", RootWindow, &yymenuprompt, [] { return args(Int(Save), sv("Saves")); },
            {on(0, when([](const Call& c) { return absent_id(c, 0); }, all({out_is(0, -1LL), unchanged(whole_menu)}))),
             on(1, all({out_is(0, 0LL), text_kept([] {
                           // A null prompt, meaning the item has none, compares as the empty
                           // string.
                           const std::string* p = menu_item_prompt(menu(), Save);
                           return p ? *p : std::string();
                       })})),
             always(afterwards(fresh_menu))}),
        row("yymndel", RootWindow, &yymndel, [] { return args(Int(Help)); },
            {at_nominal(check([](const Call&) { EXPECT_EQ(state_of(Help), -1); })),
             on(0, when([](const Call& c) { return absent_id(c, 0); }, all({out_is(0, -1LL), unchanged(whole_menu)}))),
             always(afterwards(fresh_menu))}),
        row("yymnins", RootWindow, &yymnins, [] { return args(Int(Open), Int(2), Int(9725), sv("New")); },
            // Inserted after Open; a place before the pop-up's start or past
            // its end puts the item at the end (place INT_MIN made the sum
            // of position and place leave the integers).
            {at_nominal(check([](const Call&) { EXPECT_EQ(window_text_of(9725), "New"); })),
             on(0, when([](const Call& c) { return absent_id(c, 0); }, all({out_is(0, -1LL), unchanged(whole_menu)}))),
             on(1, check([](const Call& c) {
                 // yymngetpos writes the owning pop-up into owner; only the position is checked.
                 OsHandle owner = 0;
                 const Int at = yymngetpos(menu(), 9725, owner);
                 const long long place = c.int_in(1);
                 // Places 1 to 3 become index place - 1; any other place puts the item at index 2,
                 // the end of the pop-up. Place 2 gives index 1, and place 0 or 7 gives 2.
                 EXPECT_EQ(at, place >= 1 && place <= 3 ? place - 1 : 2) << "the new item's position";
             })),
             on(2, check([](const Call& c) {
                 // A new id of 0 is a separator.
                 EXPECT_EQ(c.int_out(0), 0);
             })),
             on(3, text_kept([] { return window_text_of(9725); })),
             always(afterwards(fresh_menu))}),
        row("yymngetpos", RootWindow, &yymngetpos, [] { return args(Int(menu()), Int(Save), Int()); }, Opts{.handles = 1},
            {at_nominal(result_is(1LL)), on(0, result_is(-1LL)),
             on(1, when([](const Call& c) { return absent_id(c, 1); }, result_is(-1LL))), on(2, result_is(1LL))}),
        row("yytooltip", RootWindow, &yytooltip, [] { return args(Int(Open), sv("Tip")); },
            // No tool bar has the button: status -1.
            {always(out_is(0, -1LL))}),
        row("WMenuToolbar", RootWindow, &WMenuToolbar, [] { return args(Int(0), OptI(0), OptI(1)); },
            // Tool bar 0 only removes the bar; the sweep's program has no
            // tool-bar resource: 1002. A slot without a window is 1003.
            {on(0, outside(0, 0, 1002)), on(0, when([](const Call& c) { return c.int_in(0) != 0; }, reported_as("WMenuToolbar"))),
             on(1, outside(0, 0, 1003)), on(2, ok()),
             always(check([](const Call&) {
                 // Whatever tool bar call was made, the frame's recorded size stays 160 by 120.
                 EXPECT_EQ(quinda.window_size[0], 160);
                 EXPECT_EQ(quinda.window_size[1], 120);
             }))}),
        row("yymntbar", RootWindow, &yymntbar, [] { return args(Int(0), Int(0), Int(0), Int(), Int()); },
            // A position outside 0..3 is refused, never a bar outside the four.
            {on(0, check([](const Call& c) { EXPECT_EQ(c.int_out(0), c.int_in(0) == 0 ? 0 : -1); })),
             on(1, check([](const Call& c) { EXPECT_EQ(c.int_out(0), c.int_in(1) == 0 ? 0 : -2); })),
             on(2, check([](const Call& c) { EXPECT_EQ(c.int_out(0), c.int_in(2) == 0 ? 0 : -2); })),
             on({3, 4}, all({out_is(3, -1LL), out_is(4, -1LL)}))}),
        row("yyRestackToolbars", RootWindow, &yyRestackToolbars, [] { return args(Int(0)); }, {always(ok())}),
        row("yyClearMenuPrompt", RootWindow, &yyClearMenuPrompt,
            [] {
                // Open gets a run-time prompt before each call, so clearing has something to
                // remove; yymenuprompt takes the id by reference.
                Int id = Open;
                yymenuprompt(id, "Run-time");
                return args(Int(menu()), Int(0));
            },
            Opts{.handles = 1},
            {at_nominal(check([](const Call&) {
                 // After the clear the item has no prompt, and the count of run-time prompts for
                 // slot 0 is back to 0.
                 EXPECT_EQ(menu_item_prompt(menu(), Open), nullptr);
                 EXPECT_EQ(wtab.nMenuString[0], 0);
             })),
             on(1, check([](const Call&) { EXPECT_EQ(menu_item_prompt(menu(), Open), nullptr); })),
             always(afterwards(fresh_menu))}),
        row("yyGetMainMenuWindow", RootWindow, &yyGetMainMenuWindow, [] { return args(Int(0)); }, {always(result_is(0LL))}),
        row("yyHasMenu", RootWindow, &yyHasMenu, [] { return args(Int(0)); },
            {at_nominal(result_is(1LL)), on(0, check([](const Call& c) { EXPECT_EQ(c.int_result(), c.int_in(0) == 0); }))}),
        row("yyredrawmenu", RootWindow, &yyredrawmenu, [] { return args(Int(Help), Int(0)); },
            {always(all({ok(), unchanged(whole_menu)}))}),
        row("yymnmtch", RootWindow, &yymnmtch,
            [] {
                // static, so the pop-up is loaded on the first setup only and every later call
                // reuses the same handle.
                static OsHandle popup = 0;
                if (!popup) popup = yymnload(9720);
                return args(Int(popup), Int(menu()));
            },
            Opts{.handles = 3}, {always(all({ok(), unchanged(whole_menu)}))}),
        not_swept("yySubToolbar", "a tool bar's window procedure: the platform calls it with its messages"),
        not_swept("yymenuprompthandler", "a part of the frame procedure: the platform calls it with its messages"),
        not_swept("yytooltipnotify", "a part of the frame procedure: takes the platform's notification at an address"),
        not_swept("yyreleasemenus", "releases the menus of a frame that is going; the closing's step"),
        row("yypromptlookup", NoNeed, &yypromptlookup, [] { return args(Int(9720), Int(Open), std::string()); },
            {at_nominal(all({result_is(1LL), out_is(2, Value("Open a file"))})),
             on({0, 1}, all({result_is(0LL), kept(2)})), on(2, all({result_is(1LL), out_is(2, Value("Open a file"))}))}),
        // ---- messages ------------------------------------------------------------------
        row("wmessageenable", RootWindow, &wmessageenable, [] { return args(Int(5), Int(1)); },
            {on(0, when([](const Call& c) { return c.int_in(0) < 1 || c.int_in(0) > 16; }, unchanged([] {
                    // Serializes the enable table, so a type outside 1..16 is seen to write
                    // nowhere in it.
                    std::string s;
                    for (Int e : wmsg.wMessageEnabled) s += std::to_string(e);
                    return s;
                }))),
             on(1, check([](const Call& c) {
                 // Starts at -1, so a read that writes nothing cannot pass by chance.
                 Int on = -1;
                 yyinfomessage(5, on);
                 // The enable flag read back for type 5 is the value passed, not a value cut to 0
                 // or 1.
                 EXPECT_EQ(on, c.int_in(1));
             })),
             always(afterwards([] { wmessageenable(5, 0); }))}),
        not_swept("yyenablemessage", "wmessageenable's step; swept as wmessageenable"),
        row("wmessagepeek", RootWindow, &wmessagepeek,
            [] {
                // What the rows before left (a resize, an expose) is taken first.
                Int type = 0;
                // The loop drains everything earlier rows queued, until the fetch answers type -1.
                WindowMessage m;
                do wmessagepeek(type, m);
                while (type != -1);
                // Both arguments are outputs, so the nominal values are empty.
                return args(Int(), WindowMessage{});
            },
            // The queue holds nothing the sweep's windows make into a message.
            {always(all({out_is(0, -1LL), out_is(1, Value("-1 -1 -1 -1 -1 -1 -1 -1"))}))}),
        not_swept("wmessage", "waits for the next message, which only input gives"),
        not_swept("yydispatchnextmessage", "waits for the next message, as wmessage"),
        row("yydispatchpeekmessage", RootWindow, &yydispatchpeekmessage,
            [] { return args(Int(), Int(), Int(), Int(), Int(), Int(), Int(), Int(), Int()); },
            {always(out_is(0, -1LL))}),
        row("yyevent", RootWindow, &yyevent, [] { return args(Int(2), WindowMessage{}); },
            // Types outside those that carry a position are returned as they are.
            {always(out_is(1, Value("0 0 0 0 0 0 0 0")))}),
        row("yyinfomessage", RootWindow, &yyinfomessage, [] { return args(Int(1), Int()); },
            {at_nominal(all({result_is(1LL), out_is(1, 1LL)})),
             on(0, all({result_is(0LL), out_is(1, 0LL)})), on(1, out_is(1, 1LL))}),
        row("yyinterpretmessage", RootWindow, &yyinterpretmessage,
            [] { return args(Int(1), Int(0), std::uintptr_t(65), std::intptr_t(0), Int(wtab.hClient[0])); },
            Opts{.handles = 16}, no_outcome("builds the pending message, which only the fetch hands out (wmessagepeek)")),
        row("yyinterpretkey", NoNeed, &yyinterpretkey, [] { return args(Int(0x26), Int(0)); },
            // A key the table does not know is its own code; a modifier
            // that is neither Shift nor Ctrl adds nothing to an arrow.
            {on(0, check([](const Call& c) { EXPECT_EQ(c.int_result(), c.int_in(0)); })),
             on(1, result_as_nominal())}),
        row("yymousemodifiers", NoNeed, &yymousemodifiers, [] { return args(std::uint32_t(0)); },
            {always(check([](const Call& c) {
                // The modifier mask stays within five bits, 0 to 31, whatever argument is passed.
                EXPECT_GE(c.int_result(), 0);
                EXPECT_LE(c.int_result(), 31);
            }))}),
        row("yysettimer", RootWindow, &yysettimer, [] { return args(Int(60000), Int(77), Int(0)); },
            {always(check([](const Call& c) {
                 // A time of zero or below sets no timer and gives 0.
                 const long long ms = c.int_in(0);
                 // Any positive time, INT_MAX included, gives a nonzero result.
                 EXPECT_EQ(c.int_result() != 0, ms > 0) << "a timer is set for a positive time only";
             })),
             always(afterwards([] {
                 // Time 0 is sent to every id the sweep may have used, edge values included, so no
                 // timer outlives the row.
                 for (Int id : {77, 0, -1, -2, INT_MIN, 65535, INT_MAX}) yysettimer(0, id, 0);
             }))}),
        not_swept("yywait", "waits n hundredths of a second with the message loop: at 65535, eleven minutes"),
        row("yydrawablesize", RootWindow, &yydrawablesize, [] { return args(Int(1), Int(0), Int(), Int()); },
            {at_nominal(all({out_is(2, 160LL), out_is(3, 120LL)})),
             on({0, 1}, check([](const Call& c) {
                 // Only window 1 in slot 0, the root, has a drawable area; every other pair gives
                 // 0 by 0.
                 const bool root = c.int_in(0) == 1 && c.int_in(1) == 0;
                 EXPECT_EQ(c.int_out(2), root ? 160 : 0);
                 EXPECT_EQ(c.int_out(3), root ? 120 : 0);
             })),
             on({2, 3}, all({out_is(2, 160LL), out_is(3, 120LL)}))}),
        row("yyGetPromptWindow", RootWindow, &yyGetPromptWindow, [] { return args(Int(0)); },
            {on(0, check([](const Call& c) { EXPECT_EQ(c.int_result(), c.int_in(0) == 0 ? wtab.wMessLine[0] : 0); }))}),
        row("yycurrenttime", NoNeed, &yycurrenttime, [] { return args(Int()); },
            {always(check([](const Call& c) {
                // The time is never negative and is returned both as the result and in argument 0.
                EXPECT_GE(c.int_out(0), 0);
                EXPECT_EQ(c.int_result(), c.int_out(0));
            }))}),
        not_swept("yyWndProc", "the window procedure: the platform calls it with its messages"),
        not_swept("yyWndProcClient", "the client window procedure: the platform calls it with its messages"),
        row("yyspecialrecord", RootWindow, &yyspecialrecord, [] { return args(Int(wtab.wWindow[0])); }, Opts{.handles = 1},
            {always(result_is(Value()))}),
        row("yyspecialkind", RootWindow, &yyspecialkind, [] { return args(Int(wtab.wWindow[0])); }, Opts{.handles = 1},
            {always(result_is(0LL))}),
        row("yylayoutframe", RootWindow, &yylayoutframe, [] { return args(Int(0)); },
            {always(check([](const Call&) {
                // After layout the root's client area keeps the sweep's 160 by 120, with no bar
                // taking room from it.
                OsRect r;
                os_get_client_rect(wtab.hClient[0], r);
                EXPECT_EQ(r.width(), 160);
                EXPECT_EQ(r.height(), 120);
            }))}),
        // ---- errors and the debug file ---------------------------------------------------
        row("yyerror", RootWindow, &yyerror, [] { return args(Int(16), sv("Sweep")); }, Opts{.may_change = ForeignError},
            {always(check([](const Call& c) {
                 // When the name is the argument varied, the code stays the nominal 16.
                 EXPECT_EQ(c.error, c.where.argument == 0 ? c.int_in(0) : 16) << "the last error is the code";
                 // Each call makes exactly one report, whatever the code or name.
                 EXPECT_EQ(c.reports.size(), 1u) << "one report";
             })),
             always(report_line(0, 1, [](const Call& c) { return c.reports.empty() ? std::string() : c.reports[0]; }))}),
        row("yyseterror", NoNeed, &yyseterror, [] { return args(Int(16)); }, Opts{.may_change = ForeignError},
            {always(check([](const Call& c) {
                // The code is stored as given, INT_MIN and INT_MAX included.
                EXPECT_EQ(c.error, c.int_in(0));
                // Setting the code never shows a report.
                EXPECT_TRUE(c.reports.empty()) << "no report";
            }))}),
        row("idebuglevel", NoNeed, &idebuglevel, [] { return args(Int(3)); },
            {always(check([](const Call& c) {
                // The debug level is read back through infoerror(4). Levels 0 to 4 are stored; any
                // other value leaves ReportStatusBar.
                const long long level = c.int_in(0);
                EXPECT_EQ(infoerror(4), level >= 0 && level <= 4 ? level : ReportStatusBar);
            }))}),
        row("infoerror", RootWindow, &infoerror, [] { return args(Int(4)); },
            {at_nominal(result_is(static_cast<long long>(ReportStatusBar))), on(0, result_is(0LL))}),
        row("yyerrorline", NoNeed, &yyerrorline,
            [] { return args(Int(16), sv("Sweep"), static_cast<int*>(nullptr), static_cast<int*>(nullptr)); },
            {always(report_line(0, 1, [](const Call& c) { return std::get<std::string>(c.result); })),
             always(check([](const Call& c) { EXPECT_EQ(std::get<std::string>(c.result).size(), 200u); }))}),
        row("winfoerrormessage", RootWindow, &winfoerrormessage, [] { return args(Int(16), std::string(80, ' '), Int(1)); },
            {on(0, check([](const Call& c) {
                 // A number without a text gives blanks.
                 const std::string want = std::string(yyerrortext(static_cast<int>(c.int_in(0))));
                 // Compares the output to the code's own text cut to the 80-character room; a code
                 // with no text gives blanks.
                 EXPECT_EQ(taken_text(c.text_out(1)), want.substr(0, 80));
             })),
             on(1, check([](const Call& c) { EXPECT_EQ(c.text_out(1).size(), c.text_in(1).size()) << "the caller's room"; })),
             always(ok())}),
        row("yyerrortext", NoNeed, &yyerrortext, [] { return args(Int(16)); },
            {at_nominal(check([](const Call& c) { EXPECT_FALSE(std::get<std::string>(c.result).empty()); })),
             on(0, result_is(Value(std::string())))}),
        row("yyziptext", NoNeed, &yyziptext, [] { return args(Int(-3)); },
            {at_nominal(result_is(Value(std::string("data error")))),
             always(check([](const Call& c) { EXPECT_LE(std::get<std::string>(c.result).size(), 80u); }))}),
        row("idebug", NoNeed, &idebug, [] { return args(sv("line")); },
            // The whole text, trailing blanks included, to its NUL.
            {always(check([](const Call& c) {
                // The written line keeps trailing blanks and stops at the first NUL.
                const std::string t = c.text_in(0);
                EXPECT_TRUE(debug_line() == t.substr(0, t.find('\0'))) << "the line written";
            }))}),
        row("yydebug", NoNeed, &yydebug, [] { return args("line", Int(4)); },
            {on(0, check([](const Call& c) { EXPECT_TRUE(debug_line() == c.text_in(0).substr(0, c.text_in(0).find('\0'))); })),
             on(1, check([](const Call&) { EXPECT_EQ(debug_line(), "line"); }))}),
        row("yydebugc", NoNeed, &yydebugc, [] { return args("line"); },
            {always(check([](const Call& c) { EXPECT_TRUE(debug_line() == c.text_in(0).substr(0, c.text_in(0).find('\0'))); }))}),
        row("yydebugi", NoNeed, &yydebugi, [] { return args("count", Int(5)); },
            // "name=value" in a line of at most 99 characters with its line
            // end: a long name is cut so that the value always fits.
            {always(check([](const Call& c) {
                // "count" with 5 gives "=5", so the name may keep 99 - 2 - 2 = 95 characters and
                // the line is "count=5".
                const std::string t = c.text_in(0);
                const std::string value = "=" + std::to_string(c.int_in(1));
                const std::string name = t.substr(0, t.find('\0'));
                // A 120-character name is cut to 95, so with "=5" and CR LF the line is exactly 99
                // characters.
                EXPECT_TRUE(debug_line() == name.substr(0, 99 - value.size() - 2) + value) << "the line written";
            }))}),
        not_swept("yydebugopen", "no arguments"),
        row("yywmessagebox", RootWindow, &yywmessagebox,
            [] { return args(BoxOkCancel, IconExclamation, AnswerOk, sv("Text"), sv("Title")); },
            {always(check([](const Call& c) {
                 // ASSERT ends only this check; the checks below guard their own reads of
                 // boxes[0].
                 ASSERT_EQ(c.boxes.size(), 1u) << "one box shown";
                 // Showing the box sets no error.
                 EXPECT_EQ(c.error, 0);
             })),
             on(3, check([](const Call& c) {
                 // Without this guard a call that showed no box would index an empty list here.
                 if (c.boxes.size() == 1) {
                     // The box's text is the argument in the form taken_text gives it.
                     EXPECT_TRUE(c.boxes[0].text == taken_text(c.text_in(3))) << "the box's text";
                 }
             })),
             on(4, check([](const Call& c) {
                 // The same guard as above, so a call with no box is not read.
                 if (c.boxes.size() == 1) {
                     // The box's title is compared in the form taken_text gives it.
                     EXPECT_TRUE(c.boxes[0].caption == taken_text(c.text_in(4))) << "the box's title";
                 }
             }))}),
        // ---- help and e-mail ---------------------------------------------------------------
        not_swept("WHelpFile", "starts the help viewer, another program"),
        not_swept("yyhelphlp", "starts the help viewer, another program"),
        not_swept("yyhelpchm", "starts the help viewer, another program"),
        not_swept("yyhelphtm", "starts the browser, another program"),
        not_swept("yyhelppdf", "starts the document viewer, another program"),
        not_swept("yyhelpclose", "no arguments"),
        row("yyemailclearrecip", NoNeed, &yyemailclearrecip, [] { return args(Int(2)); }, Opts{.counts = 1},
            // The count the public e-mail routines checked; at least one
            // entry, the count kept as given.
            {always(check([](const Call& c) {
                // The count stays exactly as given, negative or zero included.
                EXPECT_EQ(email_state.recipient_count, c.int_in(0));
                // The list always has at least one entry: 0 or -5 gives 1 entry, and 2 gives 2.
                EXPECT_EQ(email_state.mapi_recipients.size(), static_cast<std::size_t>(std::max(c.int_in(0), 1LL)));
            }))}),
        row("yyemailaddaddress", NoNeed, &yyemailaddaddress,
            [] {
                // Two entries are prepared before every call, so indexes 0 and 1 both exist for
                // email_entry to read.
                yyemailclearrecip(2);
                return args(Int(1), sv("a@b.c"));
            },
            email_entry([](std::size_t k) { return email_state.mapi_recipients[k].address; }, "a@b.c")),
        row("yyemailaddname", NoNeed, &yyemailaddname,
            [] {
                // The same two entries as for the addresses.
                yyemailclearrecip(2);
                return args(Int(1), sv("Name"));
            },
            email_entry([](std::size_t k) { return email_state.mapi_recipients[k].name; }, "Name")),
        row("yyemailaddtype", NoNeed, &yyemailaddtype,
            [] {
                // Two entries again, so entry 1 can be read whatever the swept index.
                yyemailclearrecip(2);
                return args(Int(1), Int(2));
            },
            {on(0, check([](const Call& c) {
                 // When another index is swept, entry 1 must stay class 0, as the clear left it.
                 if (c.int_in(0) != 1) {
                     EXPECT_EQ(email_state.mapi_recipients[1].recip_class, 0u) << "another entry set";
                 }
             })),
             on(1, check([](const Call& c) {
                 // 2 Cc, 3 Bcc, any other value To.
                 const long long t = c.int_in(1);
                 // 2 gives 2, 3 gives 3, and 0, 1, 4 or INT_MIN give 1.
                 EXPECT_EQ(email_state.mapi_recipients[1].recip_class, static_cast<std::uint32_t>(t == 2 || t == 3 ? t : 1));
             }))}),
        row("yyemailclearattach", NoNeed, &yyemailclearattach, [] { return args(Int(2)); }, Opts{.counts = 1},
            {always(check([](const Call& c) {
                // A negative count becomes 0, both in the count and in the list's size; 2 gives 2.
                EXPECT_EQ(email_state.attachment_count, std::max(c.int_in(0), 0LL));
                EXPECT_EQ(email_state.mapi_files.size(), static_cast<std::size_t>(std::max(c.int_in(0), 0LL)));
            }))}),
        row("yyemailaddattachfile", NoNeed, &yyemailaddattachfile,
            [] {
                // Two attachment entries are prepared, so both indexes can be read.
                yyemailclearattach(2);
                return args(Int(1), sv("file.txt"));
            },
            email_entry([](std::size_t k) { return email_state.mapi_files[k].path; }, "file.txt", true)),
        not_swept("yyemailsend", "hands the message to the mail program, another program"),
        not_swept("yyEmailUseCMC", "no arguments"),
    };
}

}  // namespace sweep
