// The edge sweep's rows of the grid and editor windows' own helpers, whose
// names carry an underscore: the conversion of a child window (panes,
// repaints, tool bars, showing), cells packed in one integer, the print
// option sets, file names, fixed buffers, the View items, and the resets
// the tests use. An editor window is open in slot 1.
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "lib/dialog/dialog.h"
#include "lib/grid/command_ids.h"
#include "lib/grid/conversion.h"
#include "lib/grid/fixed_text.h"
#include "lib/grid/grid.h"
#include "lib/grid/grid_files.h"
#include "lib/grid/grid_window.h"
#include "lib/window/quinda_state.h"
#include "platform/application/os_window.h"
#include "tests/sweep/sweep.h"
#include "tests/sweep/sweep_grid.h"

namespace sweep {
namespace {

OsHandle editor_frame() { return wtab.wWindow[1]; }
OsHandle editor_client() { return wtab.hClient[1]; }

// Whether a window has something to repaint.
bool to_repaint(OsHandle w) {
    OsRect r;
    return os_get_update_rect(w, r, false);
}

// The record a conversion notes of a pane whose editor client had nothing
// to repaint.
CleanClients editor_clean() {
    CleanClients c;
    c.pane = true;
    c.clean[1] = true;
    return c;
}

// A buffer of 8 characters, "########" before each call.
char buffer[8];
char* fresh_buffer() {
    std::memset(buffer, '#', sizeof buffer);
    return buffer;
}

// A text up to its NUL, cut to ROOM - 1 characters.
std::string copied(const std::string& text, std::size_t room) { return text.substr(0, text.find('\0')).substr(0, room - 1); }

}  // namespace

std::vector<Row> grid_helper_rows() {
    return {
        // ---- converting a child window ------------------------------------------------------------
        row("frame_is_pane", EditorWindow, &frame_is_pane, [] { return args(editor_frame()); }, Opts{.handles = 1},
            // No split window here: no frame is a pane.
            {always(result_is(0LL))}),
        row("outermost_split", EditorWindow, &outermost_split, [] { return args(editor_frame()); }, Opts{.handles = 1},
            // A frame that is no pane is its own outermost window.
            {always(check([](const Call& c) { EXPECT_EQ(c.int_result(), c.int_in(0)); }))}),
        row("inside_parent", EditorWindow, &inside_parent, [] { return args(editor_frame()); }, Opts{.handles = 1},
            // The editor's frame lies inside the root window; a handle of no
            // window has no style.
            {at_nominal(check([](const Call& c) {
                 EXPECT_EQ(c.int_result(), (os_get_style(editor_frame()) & OS_WS_CHILD) != 0 ? 1 : 0);
             })),
             at_edges(result_is(0LL))}),
        row("note_clean_clients", EditorWindow, +[](OsHandle frame) { return note_clean_clients(frame).pane; },
            [] { return args(editor_frame()); }, Opts{.handles = 1},
            // A frame that is no pane notes nothing.
            {always(result_is(0LL))}),
        row("revalidate_clean_clients", EditorWindow, &revalidate_clean_clients,
            [] {
                os_invalidate_rect(editor_client(), nullptr, false);
                return args(editor_frame(), editor_clean());
            },
            Opts{.handles = 1},
            // The editor's client, clean when the conversion began and inside
            // its frame, has nothing to repaint again; a frame of no window
            // holds no client, whose repaint stays.
            {at_nominal(check([](const Call&) { EXPECT_FALSE(to_repaint(editor_client())); })),
             at_edges(check([](const Call&) { EXPECT_TRUE(to_repaint(editor_client())) << "a client validated"; })),
             always(afterwards([] { os_validate_rect(editor_client(), nullptr); }))}),
        row("give_up_toolbars",
            EditorWindow,
            +[](Int slot, Int mode) {
                std::array<OsHandle, 4> kept{7, 7, 7, 7};
                const bool gone = give_up_toolbars(slot, mode, kept);
                return std::to_string(gone) + " " + std::to_string(kept[0]) + " " + std::to_string(kept[1]) + " " +
                       std::to_string(kept[2]) + " " + std::to_string(kept[3]);
            },
            [] { return args(Int(1), Int(DialogModeless)); },
            // The editor has no tool bars: a window that is not modal keeps
            // its none; a slot outside the table has none to keep or give up.
            {always(result_is(Value(std::string("0 0 0 0 0"))))}),
        row("show_converted", EditorWindow, &show_converted,
            [] {
                os_enable_window(editor_frame(), false);
                return args(editor_frame(), editor_client(), Int(DialogModeless));
            },
            Opts{.handles = 3},
            // The frame shown and enabled again; any mode but the modal and
            // semi-modeless ones holds no dialog; a handle of no window
            // leaves the frame disabled.
            {always(check([](const Call& c) {
                 const bool frame = c.int_in(0) == editor_frame();
                 EXPECT_EQ(os_is_window_enabled(editor_frame()), frame);
                 if (frame) {
                     EXPECT_TRUE(os_is_window_visible(editor_frame()));
                 }
                 EXPECT_EQ(dlgtab.nSemi, 0);
             })),
             always(afterwards([] { os_enable_window(editor_frame(), true); }))}),
        // ---- cells, options, names, buffers, menus --------------------------------------------------
        row("pack_cell", NoNeed, &pack_cell, [] { return args(Int(2), Int(5)); },
            // Column + 1 above the low 18 bits, row + 1 in them: 3 * 2^18 +
            // 6; at the integers' ends the sum modulo 2^32, never an overflow.
            {always(check([](const Call& c) {
                const long long v = ((c.int_in(0) + 1) * (1LL << 18) + c.int_in(1) + 1) & 0xFFFFFFFFLL;
                EXPECT_EQ(c.int_result(), static_cast<Int>(static_cast<std::uint32_t>(v)));
            }))}),
        row("grid_print_options", NoNeed, +[](Int set) { return grid_print_options(set).nScale; },
            [] {
                grid_print_options(1).nScale = 111;
                grid_print_options(2).nScale = 222;
                return args(Int(1));
            },
            // Set 1, or else set 2.
            {at_nominal(result_is(111LL)), at_edges(result_is(222LL)),
             always(afterwards([] { grid_print_options(1).nScale = grid_print_options(2).nScale = 100; }))}),
        row("grid_file_name", NoNeed, &grid_file_name, [] { return args(sv(" a.csv ")); },
            // From its first non-blank character to its last, never past a NUL.
            {always(check([](const Call& c) {
                std::string t = c.text_in(0).substr(0, c.text_in(0).find('\0'));
                const auto a = t.find_first_not_of(' ');
                t = a == std::string::npos ? "" : t.substr(a, t.find_last_not_of(' ') - a + 1);
                EXPECT_TRUE(c.result == Value(t));
            }))}),
        cases(
            "copy_to_buffer", NoNeed,
            [](const Expect& e) {
                // The text at its edges into a buffer of 8, by its room and by
                // the array; then rooms of 0 and 1, the only rooms no caller
                // can get wrong. A call's arguments: the room and the text;
                // its output the buffer.
                using Copy = void (*)(char*, std::size_t, std::string_view);
                const Copy by_room = &copy_to_buffer;
                auto one = [&](const Place& p, std::size_t room, std::string_view text, bool array) {
                    Call c;
                    c.where = p;
                    c.in = {static_cast<long long>(room), std::string(text)};
                    start_call(c, e);
                    fresh_buffer();
                    if (array) copy_to_buffer(buffer, text);
                    else by_room(buffer, room, text);
                    c.out = {std::string(buffer, sizeof buffer), std::string(text)};
                    finish_call(c, 0, e);
                };
                one(Place{"copy_to_buffer", -1, "nominal"}, 8, "abc", false);
                for (const auto& [edge, t] : text_edges()) {
                    one(Place{"copy_to_buffer", 1, edge}, 8, t, false);
                    one(Place{"copy_to_buffer", 1, edge + " (array)"}, 8, t, true);
                }
                one(Place{"copy_to_buffer", 0, "0"}, 0, "abc", false);
                one(Place{"copy_to_buffer", 0, "1"}, 1, "abc", false);
            },
            // The text to its NUL, cut to the room less one and ended by a
            // NUL, the rest of the buffer as it was; a room of 0 leaves it.
            {always(check([](const Call& c) {
                const auto room = static_cast<std::size_t>(c.int_in(0));
                std::string want(8, '#');
                if (room > 0) {
                    const std::string t = copied(c.text_in(1), room);
                    want.replace(0, t.size() + 1, t + '\0');
                }
                EXPECT_TRUE(c.text_out(0) == want) << shown(Value(c.text_out(0)));
            }))}),
        row("gridcmd::view_file", NoNeed, &gridcmd::view_file, [] { return args(Int(2)); },
            // Item n after the View menu's id; a number past the ids is the
            // last id, never an overflow.
            {always(check([](const Call& c) {
                EXPECT_EQ(c.int_result(), std::clamp<long long>(gridcmd::ViewMenu + c.int_in(0), INT_MIN, INT_MAX));
            }))}),
        // ---- the tests' resets ------------------------------------------------------------------
        not_swept("reset_grid_state", "the tests' reset between tests: no arguments"),
        not_swept("reset_grid_window_choices", "the tests' reset between tests: no arguments"),
    };
}

}  // namespace sweep
