// Menus, tool bars, tooltips and menu prompts.
#include "lib/grid/window_kinds.h"
#include "lib/window/menus.h"

#include <algorithm>
#include <string>
#include <vector>

#include "lib/graphics/gstate.h"
#include "lib/window/errors.h"
#include "lib/window/messages.h"
#include "lib/window/text.h"
#include "lib/window/splitwin.h"
#include "lib/window/window_hooks.h"
#include "lib/window/wintext.h"
#include "lib/window/wininfo.h"
#include "platform/system/byteorder.h"
#include "platform/application/os_menu.h"
#include "platform/application/os_window.h"

// Shared by every routine here: hFloatPrompt names the prompt resource of a floating menu while it
// is shown, lpNormalToolbarProc holds the tool bar procedure that yySubToolbar forwards to,
// popup_loop records whether the current menu loop is a pop-up's, and forwarding_prompt stops a
// prompt being forwarded again while one is being forwarded.
MenuState menustate;

// Puts every field of menustate back to its default value.
void reset_menu_state() { menustate = MenuState{}; }

namespace {

// Texts copied from the main menu into a floating menu's items are cut to this many characters
// (see yymnmtch).
constexpr std::size_t FloatTextMax = 100;

// Little-endian 16-bit words of a resource; a trailing odd byte is ignored.
std::vector<std::uint16_t> words_of(std::string_view bytes) {
    // Word k is read from bytes 2k (low) and 2k+1 (high), so five bytes give two words and the
    // fifth byte is dropped.
    std::vector<std::uint16_t> w;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        w.push_back(static_cast<std::uint16_t>(le16(reinterpret_cast<const std::uint8_t*>(bytes.data() + i))));
    return w;
}

// The slot the menu routines act on.
std::int32_t menu_slot() { return yyHasMenu(wtab.wIndex) ? wtab.wIndex : 0; }

// The run-time prompt text of an item (its item data), nullptr when none.
std::string* item_prompt(OsHandle menu, std::uint32_t item, std::uint32_t flags) {
    // The item data holds a pointer to a std::string made with new in yymenuprompt; data 0 gives
    // nullptr, as does an item that cannot be read.
    std::intptr_t data = 0;
    if (!os_get_menu_item_data(menu, item, flags, data)) return nullptr;
    return reinterpret_cast<std::string*>(data);
}

// Frees the run-time prompts of a menu and its pop-ups; the number freed.
std::int32_t free_prompts(OsHandle menu) {
    // Each prompt is deleted and its item data set to 0, so a second pass over the same menu finds
    // nothing to delete; the count returned lets callers lower nMenuString by the same amount.
    std::int32_t n = 0;
    const int count = os_menu_item_count(menu);
    for (int i = 0; i < count; ++i) {
        if (std::string* p = item_prompt(menu, static_cast<std::uint32_t>(i), OS_MF_BYPOSITION)) {
            delete p;
            os_set_menu_item_data(menu, static_cast<std::uint32_t>(i), OS_MF_BYPOSITION, 0);
            ++n;
        }
        // Pop-ups are freed in turn, so prompts at any depth are counted.
        if (OsHandle sub = os_get_sub_menu(menu, i)) n += free_prompts(sub);
    }
    return n;
}

// The top-level frame around a slot's frame.
OsHandle top_frame(std::int32_t slot) {
    // Climbs parents while the window has the child style; an invalid slot or a null frame gives
    // 0.
    OsHandle w = valid_slot(slot) ? wtab.wWindow[ix(slot)] : 0;
    while (w && (os_get_style(w) & OS_WS_CHILD)) w = os_get_parent(w);
    return w;
}

// The slot whose frame holds a window (the frame itself, or a frame around it).
std::int32_t slot_of_frame_parent(OsHandle frame) {
    // A child frame lies in the client window of its parent slot.
    return yygetwindowindex(os_get_parent(frame));
}

// A frame counts as a pane when the window two parents up is of split kind.
bool is_pane(std::int32_t slot) {
    const OsHandle f = wtab.wWindow[ix(slot)];
    const OsHandle outer = os_get_parent(os_get_parent(f));
    return outer && yyspecialkind(outer) == WindowKindSplit;
}

// Adds up the button counts the slot's bars report; null bar handles are skipped.
std::int32_t toolbar_count(std::int32_t slot) {
    std::int32_t n = 0;
    for (OsHandle tb : wtab.hToolbar[ix(slot)])
        if (tb) n += static_cast<std::int32_t>(os_send_message(tb, OSM_TB_BUTTONCOUNT, 0, 0));
    return n;
}

bool has_toolbar(std::int32_t slot) {
    for (OsHandle tb : wtab.hToolbar[ix(slot)])
        if (tb) return true;
    return false;
}

// Writes into the status bar's simple part without borders; the text pointer is only used during
// the send.
void set_status_simple(OsHandle sb, const std::string& text) {
    os_send_message(sb, OSM_SB_SETTEXT, static_cast<std::uintptr_t>(OS_SB_SIMPLEID) | OS_SBT_NOBORDERS,
                    reinterpret_cast<std::intptr_t>(text.c_str()));
}

// Applies a state to the tool-bar buttons of a slot; true when a bar knows the command.
bool mirror_to_toolbars(std::int32_t slot, std::uint32_t msg, std::int32_t id, bool on) {
    // Every bar gets the message; a nonzero reply means that bar has the command, and that bar is
    // invalidated so the new state is drawn.
    bool known = false;
    for (OsHandle tb : wtab.hToolbar[ix(slot)]) {
        if (!tb) continue;
        if (os_send_message(tb, msg, static_cast<std::uintptr_t>(id), on ? 1 : 0)) {
            known = true;
            os_invalidate_rect(tb, nullptr, true);
        }
    }
    return known;
}

// Tells a frame its client area changed, so that it lays out its parts again.
void frame_resized(OsHandle frame) {
    // The size message carries the current client size and the maximized or restored flag, as a
    // real resize would, so the frame's procedure places its parts again.
    OsRect cr;
    os_get_client_rect(frame, cr);
    os_send_message(frame, OSM_SIZE, os_is_zoomed(frame) ? OS_SIZE_MAXIMIZED : OS_SIZE_RESTORED,
                    os_make_lparam(cr.width(), cr.height()));
}

}  // namespace

// ---- loading -----------------------------------------------------------------------

void yymenuloadrc(OsHandle menu, std::int32_t id) {
    // The RCDATA resource of the same id holds records of a command word followed by 1-based item
    // positions ending in 0, and the list ends at a command word of 0. Example: words 120, 2, 3, 0
    // give item 3 of pop-up 2 the command 120. A record with no positions is skipped.
    std::string_view bytes;
    if (!os_resource_data(OS_RT_RCDATA, id, bytes)) return;
    const std::vector<std::uint16_t> w = words_of(bytes);
    std::size_t i = 0;
    while (i < w.size() && w[i] != 0) {
        const std::int32_t command = w[i++];
        std::vector<int> path;
        while (i < w.size() && w[i] != 0) path.push_back(w[i++]);
        // Skipping the closing 0 may step past the end; the outer test then ends the loop.
        ++i;  // the record's closing 0
        if (path.empty()) continue;
        OsHandle cur = menu;
        // All positions but the last descend through pop-ups; a position with no pop-up makes cur
        // 0 and the record is dropped.
        for (std::size_t k = 0; k + 1 < path.size() && cur; ++k) cur = os_get_sub_menu(cur, path[k] - 1);
        if (cur) os_set_menu_item_id(cur, path.back() - 1, command);
    }
}

// An item that is disabled but not grayed is made grayed, in every pop-up, so it also looks
// unavailable.
void yymnconv(OsHandle menu) {
    const int n = os_menu_item_count(menu);
    for (int i = 0; i < n; ++i) {
        OsMenuItemInfo it;
        if (!os_get_menu_item(menu, i, it)) continue;
        if ((it.state & OS_MF_DISABLED) && !(it.state & OS_MF_GRAYED))
            os_enable_menu_item(menu, static_cast<std::uint32_t>(i), OS_MF_BYPOSITION | OS_MF_GRAYED);
        if (it.submenu) yymnconv(it.submenu);
    }
}

// Returns 0 when there is no menu resource; command ids from the RCDATA resource are applied
// before the disabled items are grayed.
OsHandle yymnload(std::int32_t id) {
    const OsHandle m = os_load_menu(id);
    if (!m) return 0;
    yymenuloadrc(m, id);
    yymnconv(m);
    return m;
}

// The prompt resource holds a 16-bit command id followed by its NUL-ended text, repeated until an
// id of 0. Example: 0x0065, "Open\0", 0x0066, "Save\0", 0 gives "Save" for command 102. Resource 0
// means none; a last text with no NUL runs to the end of the data.
bool yypromptlookup(std::int32_t resource, std::int32_t command, std::string& text) {
    std::string_view b;
    if (resource == 0 || !os_resource_data(MenuPromptType, resource, b)) return false;
    std::size_t i = 0;
    while (i + 1 < b.size()) {
        const auto id = static_cast<std::int32_t>(le16(reinterpret_cast<const std::uint8_t*>(b.data() + i)));
        if (id == 0) return false;
        i += 2;
        const std::size_t end = b.find('\0', i);
        const std::size_t stop = end == std::string_view::npos ? b.size() : end;
        if (id == command) {
            text = std::string(b.substr(i, stop - i));
            return true;
        }
        // Steps past the NUL to the next id.
        i = stop + 1;
    }
    return false;
}

// ---- the window's menu -----------------------------------------------------------------

bool yyHasMenu(std::int32_t slot) {
    // A tool bar alone is enough, so menu_slot keeps the current slot when it has only bars.
    if (!valid_slot(slot)) return false;
    return wtab.hMenuRoot[ix(slot)] != 0 || has_toolbar(slot);
}

// Walks from a child frame up to the slot of the window its parent lies in; guard caps the walk at
// MaxChildWindows + 1 steps. The result is that slot only when it has a menu, else 0.
std::int32_t yyGetMainMenuWindow(std::int32_t slot) {
    for (int guard = 0; valid_slot(slot) && guard <= MaxChildWindows; ++guard) {
        const OsHandle f = wtab.wWindow[ix(slot)];
        if (!f || !(os_get_style(f) & OS_WS_CHILD)) break;
        const std::int32_t up = slot_of_frame_parent(f);
        if (!valid_slot(up)) break;
        slot = up;
    }
    return valid_slot(slot) && wtab.hMenuRoot[ix(slot)] ? slot : 0;
}

// Frees the prompts first, then sets the slot's count of run-time prompts to 0.
void yyClearMenuPrompt(OsHandle menu, std::int32_t slot) {
    if (menu) free_prompts(menu);
    if (valid_slot(slot)) wtab.nMenuString[ix(slot)] = 0;
}

namespace {

// A slot's menu goes: its prompts, the menu, its accelerators and the handles.
void drop_menu(std::int32_t slot) {
    // The prompts must be freed while the menu still exists, since their pointers are read from
    // its items; the accelerators and the prompt resource id are dropped with it.
    const OsHandle m = wtab.hMenuRoot[ix(slot)];
    yyClearMenuPrompt(m, slot);
    if (m) os_destroy_menu(m);
    os_destroy_accelerators(wtab.hAccel[ix(slot)]);
    wtab.hMenuRoot[ix(slot)] = 0;
    wtab.hAccel[ix(slot)] = 0;
    wtab.hQDXMenuString[ix(slot)] = 0;
}

}  // namespace

// An invalid slot does nothing.
void yyreleasemenus(std::int32_t slot) {
    if (!valid_slot(slot)) return;
    // The frame goes with it, so its menu bar is not taken down first.
    drop_menu(slot);
    // The bar handles are only forgotten here; the windows are not destroyed by this call.
    wtab.hToolbar[ix(slot)] = {};
    wtab.pTooltip[ix(slot)].clear();
    wtab.nTooltip[ix(slot)] = 0;
}

// id comes in as the menu resource (0: no menu) and goes out as 0 done, -1 menu not loaded, -2
// refused: no window in the slot, a child frame that is not a pane, or an editor.
void yymenuchange(std::int32_t& id, std::int32_t slot) {
    // Refusals.
    if (!wtab.slot_valid(slot)) {
        id = -2;
        return;
    }
    const OsHandle frame = wtab.wWindow[ix(slot)];
    const bool child = (os_get_style(frame) & OS_WS_CHILD) != 0;
    if ((child && !is_pane(slot)) || yyspecialkind(frame) == WindowKindEditor) {
        id = -2;
        return;
    }
    // The new menu.
    const std::int32_t menu_id = id;
    // Loaded before anything changes, so a failed load leaves the old menu in place.
    OsHandle fresh = 0;
    if (menu_id != 0) {
        fresh = yymnload(menu_id);
        if (!fresh) {
            id = -1;
            return;
        }
    }
    const OsHandle old = wtab.hMenuRoot[ix(slot)];
    // What the top-level frame shows.
    const OsHandle top = top_frame(slot);
    // shown is the bar the top-level frame displays now; want starts as that and only a differing
    // want is applied.
    const OsHandle shown = os_get_menu(top);
    OsHandle want = shown;
    // A top-level frame that is not a split window shows its own menu, or none when id is 0.
    if (!child && yyspecialkind(frame) != WindowKindSplit) {
        want = fresh;
    } else {
        // The supplier is the last slot, by number, whose menu is the one shown.
        std::int32_t supplier = -1;
        for (std::int32_t s = 0; s <= MaxChildWindows; ++s)
            if (wtab.wWindow[ix(s)] && wtab.hMenuRoot[ix(s)] && wtab.hMenuRoot[ix(s)] == shown) supplier = s;
        // The shown menu is replaced when it comes from this slot or from a frame that os_is_child
        // relates to this one, or when no slot supplies it.
        const bool inside =
            supplier >= 0 && (supplier == slot || os_is_child(wtab.wWindow[ix(supplier)], frame));
        if (inside || supplier < 0) {
            if (fresh) {
                want = fresh;
            } else {
                // The deepest window on the chain of active panes that has a menu.
                want = 0;
                // Without a new menu, the walk follows the active pane from the top frame down and
                // keeps the deepest menu that is not this slot's, since this slot's is about to be
                // destroyed.
                std::int32_t s = yygetwindowindex(top);
                for (int guard = 0; valid_slot(s) && guard <= MaxChildWindows; ++guard) {
                    if (s != slot && wtab.hMenuRoot[ix(s)]) want = wtab.hMenuRoot[ix(s)];
                    if (yyspecialkind(wtab.wWindow[ix(s)]) != WindowKindSplit) break;
                    const std::int32_t next = yysplitactivepane(s);
                    // A split whose active pane is itself ends the walk.
                    if (next == s) break;
                    s = next;
                }
            }
        } else if (shown == old && old) {
            want = fresh;
        }
    }
    // The bar is switched before drop_menu destroys the old menu, so the frame does not keep
    // showing a destroyed menu.
    if (want != shown) os_set_menu(top, want);
    // The old menu goes.
    drop_menu(slot);
    // The new one with its accelerators and prompts.
    if (fresh) {
        // Accelerators come from the resource with the menu's id.
        wtab.hMenuRoot[ix(slot)] = fresh;
        wtab.hAccel[ix(slot)] = os_load_accelerators(menu_id);
        std::string_view b;
        // The prompt resource id is recorded only when a prompt resource of the menu's id exists;
        // yypromptlookup reads it later.
        if (os_resource_data(MenuPromptType, menu_id, b)) wtab.hQDXMenuString[ix(slot)] = menu_id;
    }
    // A bitmap viewer keeps its frame and learns its client size.
    if (const std::int32_t* rec = yyspecialrecord(frame); rec && rec[0] == WindowKindBitmapViewer && rec[5]) {
        OsRect cr;
        os_get_client_rect(wtab.hClient[ix(slot)], cr);
        os_send_message(rec[5], OSM_SIZE, OS_SIZE_RESTORED, os_make_lparam(cr.width(), cr.height()));
    }
    // Reached only when the menu change went through.
    id = 0;
}

// Each floating item whose command is in the main menu takes that item's state, separator look and
// text cut to FloatTextMax; pop-ups are searched at any depth, and separators, id 0 and a null
// main menu are skipped.
void yymnmtch(OsHandle popup, OsHandle main) {
    const int n = os_menu_item_count(popup);
    for (int i = 0; i < n; ++i) {
        OsMenuItemInfo it;
        if (!os_get_menu_item(popup, i, it)) continue;
        if (it.submenu) {
            yymnmtch(it.submenu, main);
            continue;
        }
        if (it.kind == OS_MENU_SEPARATOR || it.id == 0 || !main) continue;
        OsHandle owner = 0;
        int pos = -1;
        if (!os_find_menu_item(main, static_cast<std::uint32_t>(it.id), OS_MF_BYCOMMAND, owner, pos)) continue;
        OsMenuItemInfo src;
        os_get_menu_item(owner, pos, src);
        std::string text = src.text;
        if (text.size() > FloatTextMax) text.resize(FloatTextMax);
        os_set_menu_item_look(popup, i, src.state, src.kind == OS_MENU_SEPARATOR, text);
    }
}

// id comes in as the menu resource and goes out as -1 when it cannot be loaded, else 0 once the
// menu has been shown; x and y are client coordinates of the current slot when client is nonzero,
// screen coordinates otherwise.
void yymnflot(std::int32_t& id, std::int32_t x, std::int32_t y, std::int32_t client) {
    const std::int32_t menu_id = id;
    const OsHandle m = yymnload(menu_id);
    if (!m) {
        id = -1;
        return;
    }
    const std::int32_t cur = valid_slot(wtab.wIndex) ? wtab.wIndex : 0;
    // The floating items mirror the main menu of the current slot's chain; with none, slot 0's
    // menu handle is passed.
    yymnmtch(m, wtab.hMenuRoot[ix(yyGetMainMenuWindow(cur))]);
    std::string_view b;
    // Set only while the menu is tracked, so the prompt handler can look up this menu's prompts;
    // cleared right after.
    menustate.hFloatPrompt = os_resource_data(MenuPromptType, menu_id, b) ? menu_id : 0;
    const OsHandle owner = wtab.hClient[ix(cur)];
    OsPoint p{x, y};
    if (client) os_client_to_screen(owner, p);
    // A floating menu resource holds its items in one pop-up; a menu
    // written as plain items is shown as it is.
    const OsHandle sub = os_menu_item_count(m) == 1 ? os_get_sub_menu(m, 0) : 0;
    os_track_popup_menu(sub ? sub : m, p.x, p.y, owner);
    // The loaded menu is destroyed once tracking returns.
    os_destroy_menu(m);
    menustate.hFloatPrompt = 0;
    id = 0;
}

// ---- states, texts, prompts, insert and delete ----------------------------------------------

void yyredrawmenu(std::int32_t id, std::int32_t slot) {
    // Only top-level items of the slot's menu are matched, and the bar is redrawn only when the
    // top frame shows that menu; a change inside a pop-up needs no bar redraw.
    if (!valid_slot(slot)) return;
    const OsHandle m = wtab.hMenuRoot[ix(slot)];
    const int n = os_menu_item_count(m);
    for (int i = 0; i < n; ++i)
        if (os_get_menu_item_id(m, i) == id) {
            const OsHandle top = top_frame(slot);
            if (os_get_menu(top) == m) os_draw_menu_bar(top);
            return;
        }
}

// id goes out as -1 when there is no menu or os_enable_menu_item returns -1, 0 when the menu took
// it, and 1 when a tool bar has the command, whatever the menu did.
void yymngrey(std::int32_t& id, std::int32_t state) {
    const std::int32_t slot = menu_slot();
    const std::int32_t command = id;
    const OsHandle m = wtab.hMenuRoot[ix(slot)];
    const std::int32_t r =
        m ? os_enable_menu_item(m, static_cast<std::uint32_t>(command), state ? OS_MF_ENABLED : std::uint32_t{OS_MF_GRAYED}) : -1;
    id = r == -1 ? -1 : 0;
    if (mirror_to_toolbars(slot, OSM_TB_ENABLEBUTTON, command, state != 0)) id = 1;
    yyredrawmenu(command, slot);
}

// Same outcomes as yymngrey, for the check mark and the checked state of the tool bar buttons.
void yymnchck(std::int32_t& id, std::int32_t state) {
    const std::int32_t slot = menu_slot();
    const std::int32_t command = id;
    const OsHandle m = wtab.hMenuRoot[ix(slot)];
    const std::int32_t r =
        m ? os_check_menu_item(m, static_cast<std::uint32_t>(command), state ? std::uint32_t{OS_MF_CHECKED} : OS_MF_UNCHECKED) : -1;
    id = r == -1 ? -1 : 0;
    if (mirror_to_toolbars(slot, OSM_TB_CHECKBUTTON, command, state != 0)) id = 1;
}

void WMenuSetState(std::int32_t id, std::int32_t kind, std::int32_t state) {
    // A kind other than enabled or checked, or a state other than 0 or 1, is ignored without an
    // error.
    if ((kind != MenuStateEnabled && kind != MenuStateChecked) || (state != 0 && state != 1)) return;
    std::int32_t status = id;
    if (kind == MenuStateEnabled)
        yymngrey(status, state);
    else
        yymnchck(status, state);
    // The error is raised only when neither menu nor tool bar has the command.
    if (status == -1) yyerror(1001, "WMenuSetState");
}

// result is 1 or 0 from the menu item when it exists; otherwise from the first tool bar that has
// the command, kind 2 asking whether it is checked and any other kind whether it is enabled; -1
// when neither has it.
void yymngflg(std::int32_t id, std::int32_t kind, std::int32_t& result) {
    const std::int32_t slot = menu_slot();
    const std::int32_t st = os_get_menu_state(wtab.hMenuRoot[ix(slot)], static_cast<std::uint32_t>(id), OS_MF_BYCOMMAND);
    if (st != -1) {
        if (kind == MenuStateChecked)
            result = (st & OS_MF_CHECKED) ? 1 : 0;
        else
            result = (st & (OS_MF_GRAYED | OS_MF_DISABLED)) ? 0 : 1;
        return;
    }
    for (OsHandle tb : wtab.hToolbar[ix(slot)]) {
        if (!tb || os_send_message(tb, OSM_TB_COMMANDTOINDEX, static_cast<std::uintptr_t>(id), 0) < 0) continue;
        const std::uint32_t q = kind == 2 ? OSM_TB_ISBUTTONCHECKED : OSM_TB_ISBUTTONENABLED;
        result = os_send_message(tb, q, static_cast<std::uintptr_t>(id), 0) ? 1 : 0;
        return;
    }
    result = -1;
}

namespace {

// A menu text as the menu takes it: ending at a NUL, without trailing blanks.
std::string_view menu_text(std::string_view text) { return txt_arg(text); }

}  // namespace

// id goes out as -1 when the item cannot be given the text, else 0 and the bar is redrawn if the
// item is on it.
void yymntext(std::int32_t& id, std::string_view text) {
    const std::int32_t slot = menu_slot();
    const std::int32_t command = id;
    if (!os_set_menu_item_text(wtab.hMenuRoot[ix(slot)], static_cast<std::uint32_t>(command), OS_MF_BYCOMMAND,
                               menu_text(text))) {
        id = -1;
        return;
    }
    id = 0;
    yyredrawmenu(command, slot);
}

namespace {

// Where command id sits in the current menu: its slot, the menu, and the
// (sub)menu that holds it with the position there. id becomes -1 when the
// menu has no such item.
struct MenuItemPlace {
    std::int32_t slot = 0;
    OsHandle menu = 0;
    OsHandle owner = 0;
    int pos = -1;
};

// Fills place from the slot menu_slot chooses; owner is the pop-up holding the item, pos its index
// there.
bool find_menu_item(std::int32_t& id, MenuItemPlace& place) {
    place.slot = menu_slot();
    place.menu = wtab.hMenuRoot[ix(place.slot)];
    if (os_find_menu_item(place.menu, static_cast<std::uint32_t>(id), OS_MF_BYCOMMAND, place.owner, place.pos))
        return true;
    id = -1;
    return false;
}

}  // namespace

// Looked up by command; no menu or an id of 0 or below gives nullptr.
const std::string* menu_item_prompt(OsHandle menu, std::int32_t id) {
    return menu && id > 0 ? item_prompt(menu, static_cast<std::uint32_t>(id), OS_MF_BYCOMMAND) : nullptr;
}

// An empty text (after the NUL and trailing blanks are cut) deletes the item's prompt; otherwise
// an existing prompt is rewritten in place or a new one is allocated. nMenuString follows the
// number of live prompts, which the prompt handler tests.
void yymenuprompt(std::int32_t& id, std::string_view text) {
    MenuItemPlace place;
    if (!find_menu_item(id, place)) return;
    const auto [slot, m, owner, pos] = place;
    id = 0;
    const auto at = static_cast<std::uint32_t>(pos);
    std::string* had = item_prompt(owner, at, OS_MF_BYPOSITION);
    const std::string_view t = menu_text(text);
    if (t.empty()) {
        if (had) {
            delete had;
            os_set_menu_item_data(owner, at, OS_MF_BYPOSITION, 0);
            // Lowered only when a prompt was actually removed.
            --wtab.nMenuString[ix(slot)];
        }
        return;
    }
    if (had) {
        *had = std::string(t);
        return;
    }
    // The item data now owns the new string; free_prompts or yymndel deletes it.
    os_set_menu_item_data(owner, at, OS_MF_BYPOSITION, reinterpret_cast<std::intptr_t>(new std::string(t)));
    ++wtab.nMenuString[ix(slot)];
}

// The prompts of the item and of any pop-up under it are freed before the item is deleted, as they
// can no longer be reached afterwards; the count is kept at 0 or above.
void yymndel(std::int32_t& id) {
    MenuItemPlace place;
    if (!find_menu_item(id, place)) return;
    const auto [slot, m, owner, pos] = place;
    const auto at = static_cast<std::uint32_t>(pos);
    std::int32_t freed = 0;
    if (std::string* p = item_prompt(owner, at, OS_MF_BYPOSITION)) {
        delete p;
        ++freed;
    }
    if (OsHandle sub = os_get_sub_menu(owner, pos)) freed += free_prompts(sub);
    wtab.nMenuString[ix(slot)] = std::max(0, wtab.nMenuString[ix(slot)] - freed);
    os_delete_menu_item(owner, at, OS_MF_BYPOSITION);
    id = 0;
    const OsHandle top = top_frame(slot);
    // Only an item of the menu bar itself, in a menu the frame shows, needs the bar redrawn.
    if (owner == m && os_get_menu(top) == m) os_draw_menu_bar(top);
}

// newid goes in at place - 1 positions after item id, in the same pop-up. Example: id at position
// 3, place 1 puts it at 3 (before id), place 2 at 4 (after id); a result past the end or below 0
// puts it last.
void yymnins(std::int32_t& id, std::int32_t place, std::int32_t newid, std::string_view text) {
    const std::int32_t slot = menu_slot();
    const OsHandle m = wtab.hMenuRoot[ix(slot)];
    OsHandle owner = 0;
    const std::int32_t pos = yymngetpos(m, id, owner);
    if (pos < 0) {
        id = -1;
        return;
    }
    // Worked wide: a place near the integers' ends is past the pop-up's
    // end or before its start, and both put the item at the end.
    const std::int64_t wide = std::int64_t{pos} + place - 1;
    const int n = os_menu_item_count(owner);
    const std::int32_t at = wide > n || wide < 0 ? n : static_cast<std::int32_t>(wide);
    os_insert_menu_item(owner, at, newid, menu_text(text));
    id = 0;
    yyredrawmenu(newid, slot);
}

// owner is written only when the item is found; otherwise it is left as it was and -1 is returned.
std::int32_t yymngetpos(OsHandle menu, std::int32_t id, OsHandle& owner) {
    int pos = -1;
    OsHandle o = 0;
    if (!os_find_menu_item(menu, static_cast<std::uint32_t>(id), OS_MF_BYCOMMAND, o, pos)) return -1;
    owner = o;
    return pos;
}

// ---- tool bars ------------------------------------------------------------------------------

std::intptr_t yySubToolbar(OsHandle bar, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    // The bar keeps the size the library gives it.
    if (msg == OSM_SIZE || !menustate.lpNormalToolbarProc) return os_def_window_proc(bar, msg, wp, lp);
    // Every other message goes to the procedure the bar had before, or to the default procedure
    // when none is stored.
    return menustate.lpNormalToolbarProc(bar, msg, wp, lp);
}

void yyRestackToolbars(std::int32_t slot) {
    if (!valid_slot(slot)) return;
    // Raised from the bottom of the order up, so the last raised is on top:
    // status bar, then the tool bars top, left, right, bottom.
    const auto& tb = wtab.hToolbar[ix(slot)];
    const OsHandle order[5] = {tb[3], tb[2], tb[1], tb[0], wtab.wMessLine[ix(slot)]};
    for (OsHandle w : order)
        if (w) os_set_window_pos(w, OS_HWND_TOP, 0, 0, 0, 0, OS_SWP_NOMOVE | OS_SWP_NOSIZE | OS_SWP_NOACTIVATE);
}

// id goes out as -2 for a slot without a window or a position outside 0 to 3, -1 for a missing or
// malformed resource or a bar that cannot be made, else 0. width and height are the new client
// size, or -1 when the client was not laid out again.
void yymntbar(std::int32_t& id, std::int32_t slot, std::int32_t position, std::int32_t& width, std::int32_t& height) {
    width = height = -1;
    // A slot with a window and one of the four sides.
    if (!wtab.slot_valid(slot) || position < 0 || position > 3) {
        id = -2;
        return;
    }
    const OsHandle frame = wtab.wWindow[ix(slot)];
    auto& bars = wtab.hToolbar[ix(slot)];
    const std::size_t p = ix(position);
    const bool vertical = position == 1 || position == 2;
    // The old bar goes.
    OsRect old_rect{0, 0, 0, 0};
    // The window's record may keep its own slot for this side's bar; nullptr when it has none.
    OsHandle* kept = yyspecialtoolbar(frame, position);
    if (bars[p]) {
        os_get_window_rect(bars[p], old_rect);
        // The record lets go of it too: its number may come back as another window's.
        if (kept && *kept == bars[p]) *kept = 0;
        os_destroy_window(bars[p]);
        bars[p] = 0;
        // With no bar left, the tooltip texts have no buttons and are dropped.
        if (!has_toolbar(slot)) {
            wtab.pTooltip[ix(slot)].clear();
            wtab.nTooltip[ix(slot)] = 0;
        }
    }
    // Id 0 only removes the bar; otherwise the bar is made from its resource.
    const std::int32_t bar_id = id;
    if (bar_id == 0) {
        // The client takes back the room the bar had, laid out by the
        // frame's own procedure as for any resize (an editor places its parts).
        if (old_rect.width() > 0 && !os_is_iconic(frame) && wtab.hClient[ix(slot)]) frame_resized(frame);
        id = 0;
        return;
    }
    std::string_view bytes;
    if (!os_resource_data(OS_RT_RCDATA, bar_id, bytes)) {
        id = -1;
        return;
    }
    const std::vector<std::uint16_t> w = words_of(bytes);
    // The resource holds the image width and height, then one command word per button; a single 0
    // is a separator and a double 0 ends the list.
    if (w.size() < 2 || w[0] == 0 || w[1] == 0) {
        id = -1;
        return;
    }
    const std::int32_t iw = w[0], ih = w[1];
    // Made with no size; it is placed further down once its buttons are known.
    const OsHandle bar = os_create_window(0, "ToolbarWindow32", "", OS_WS_CHILD | OS_WS_VISIBLE | OS_WS_CLIPSIBLINGS | OS_TBSTYLE_TOOLTIPS,
                                          0, 0, 0, 0, frame, 0, bar_id);
    if (!bar) {
        id = -1;
        return;
    }
    bars[p] = bar;
    // The bar's own window procedure, and the bars restacked.
    menustate.lpNormalToolbarProc = os_set_window_proc(bar, yySubToolbar);
    yyRestackToolbars(slot);
    // Buttons, images and tooltips from the resource.
    os_send_message(bar, OSM_TB_BUTTONSTRUCTSIZE, sizeof(OsTbButton), 0);
    os_send_message(bar, OSM_TB_SETBITMAPSIZE, 0, os_make_lparam(iw, ih));
    // Each button is 6 pixels wider and taller than its image.
    os_send_message(bar, OSM_TB_SETBUTTONSIZE, 0, os_make_lparam(iw + 6, ih + 6));
    // One button per word up to the double zero.
    std::vector<OsTbButton> buttons;
    std::int32_t image = 0;
    const OsHandle menu = wtab.hMenuRoot[ix(slot)];
    for (std::size_t i = 2; i < w.size(); ++i) {
        // Example: words 101, 0, 102, 0, 0 give button 101, a separator and button 102.
        if (w[i] == 0 && (i + 1 >= w.size() || w[i + 1] == 0)) break;
        OsTbButton b;
        if (w[i] == 0) {
            b.style = OS_TBSTYLE_SEP;
        } else {
            b.command = w[i];
            // Only real buttons take an image number, so the images in the bitmap follow the
            // commands without gaps.
            b.image = image++;
            b.state = OS_TBSTATE_ENABLED;
            // A button starts as its menu item is: grayed gives no enabled state, checked gives
            // the checked state.
            const std::int32_t st = os_get_menu_state(menu, w[i], OS_MF_BYCOMMAND);
            if (st != -1) {
                if (st & OS_MF_GRAYED) b.state = 0;
                if (st & OS_MF_CHECKED) b.state |= OS_TBSTATE_CHECKED;
            }
        }
        // On a side bar each button wraps, so they stand one under another.
        if (vertical) b.state |= OS_TBSTATE_WRAP;
        buttons.push_back(b);
    }
    const OsTbAddBitmap add{os_module_instance(), bar_id};
    // The count passed is that of all entries, separators included.
    os_send_message(bar, OSM_TB_ADDBITMAP, buttons.size(), reinterpret_cast<std::intptr_t>(&add));
    os_send_message(bar, OSM_TB_ADDBUTTONS, buttons.size(), reinterpret_cast<std::intptr_t>(buttons.data()));
    // Placement in the frame's client area.
    OsRect cr;
    os_get_client_rect(frame, cr);
    std::int32_t status_h = 0;
    if (OsHandle sb = wtab.wMessLine[ix(slot)]) {
        OsRect r;
        os_get_window_rect(sb, r);
        status_h = r.height();
    }
    if (position == 0) {
        // Below an editor's own bar.
        OsRect own{0, 0, 0, 0};
        if (const OsHandle eb = yyspecialownbar(frame)) os_get_window_rect(eb, own);
        // A top bar lies just below an editor's own bar, if any, and is ih + 12 high.
        os_move_window(bar, 0, own.height(), cr.width(), ih + 12, true);
    } else if (position == 3) {
        // A bottom bar sits just above the status bar.
        os_move_window(bar, 0, cr.height() - status_h - (ih + 12), cr.width(), ih + 12, true);
    } else {
        // A side bar is iw + 9 wide; the width is also stored as the bar's user value.
        os_set_window_user(bar, iw + 9);
        os_move_window(bar, position == 1 ? 0 : cr.width() - (iw + 9), 0, iw + 9, cr.height(), true);
    }
    // The tooltip table covers every button of the window's bars.
    const std::int32_t n = toolbar_count(slot);
    auto& table = wtab.pTooltip[ix(slot)];
    if (static_cast<std::int32_t>(table.size()) < n) table.resize(ix(n));
    wtab.nTooltip[ix(slot)] = static_cast<std::int32_t>(table.size());
    // Tell the window when its client area changes.
    OsRect nr;
    os_get_window_rect(bar, nr);
    // Only the change across the bar's thickness matters. Example: a new top bar with ih 16
    // against no old bar gives dh 28.
    const std::int32_t dw = vertical ? nr.width() - old_rect.width() : 0;
    const std::int32_t dh = vertical ? 0 : nr.height() - old_rect.height();
    // A window with a record of its own lays its bars out from the record.
    if (kept) *kept = bar;
    id = 0;
    // The client is laid out again and its new size reported only when the bar's thickness
    // changed.
    if ((dw != 0 || dh != 0) && !os_is_iconic(frame) && wtab.hClient[ix(slot)]) {
        frame_resized(frame);
        OsRect c;
        os_get_client_rect(wtab.hClient[ix(slot)], c);
        width = c.width();
        height = c.height();
    }
}

void WMenuToolbar(std::int32_t id, std::optional<std::int32_t> slot, std::optional<std::int32_t> position) {
    const std::int32_t s = slot.value_or(0);
    if (s < 0 || s > MaxChildWindows) {
        yyerror(1003, "WMenuToolbar");
        return;
    }
    const std::int32_t p = position.value_or(1);
    // Example: position 2 gives 1, the left side; a missing position gives 0, the top, as does any
    // value outside 1 to 4.
    const std::int32_t pos = (p >= 1 && p <= 4) ? p - 1 : 0;
    std::int32_t status = id, w = -1, h = -1;
    yymntbar(status, s, pos, w, h);
    if (status == -1) {
        yyerror(1002, "WMenuToolbar");
        return;
    }
    if (status == -2) {
        yyerror(1003, "WMenuToolbar");
        return;
    }
    // For the current slot the stored window size is updated and fonts and layout are told the new
    // client size.
    if (w != -1 && s == quinda.current_slot) {
        quinda.window_size = {w, h};
        yyfntsiz();
        yyresn(1, s, w, h);
    }
}

// ---- tooltips -----------------------------------------------------------------------------------

void yytooltip(std::int32_t& id, std::string_view text) {
    // The current slot when it has a bar, else slot 0.
    const std::int32_t slot = valid_slot(wtab.wIndex) && has_toolbar(wtab.wIndex) ? wtab.wIndex : 0;
    bool known = false;
    for (OsHandle tb : wtab.hToolbar[ix(slot)])
        if (tb && os_send_message(tb, OSM_TB_COMMANDTOINDEX, static_cast<std::uintptr_t>(id), 0) >= 0) known = true;
    if (!known) {
        id = -1;
        return;
    }
    auto& table = wtab.pTooltip[ix(slot)];
    TooltipEntry* e = nullptr;
    // An entry already holding the command is reused, otherwise the last free entry (id 0).
    for (auto& t : table)
        if (t.id == id) e = &t;
    if (!e)
        for (auto& t : table)
            if (t.id == 0) e = &t;
    if (!e) return;  // the table is full: the text is dropped
    // A text of one character (a blank, by custom) frees the entry; a longer
    // blank text is a text like any other.
    if (text.size() == 1) {
        *e = TooltipEntry{};
        return;
    }
    // The text is cut to TooltipTextMax characters.
    e->id = id;
    e->text = std::string(text.substr(0, TooltipTextMax));
}

// The slot is found by matching the notification's sender against each bar's tooltip window; the
// text comes from the tooltip table, else from the string resource numbered as the command, and is
// cut to the buffer with a closing NUL. Always returns 0.
std::intptr_t yytooltipnotify(OsHandle, std::uintptr_t, std::intptr_t lp) {
    auto* tt = reinterpret_cast<OsToolTipText*>(lp);
    if (!tt || tt->hdr.code != OS_TTN_NEEDTEXT) return 0;
    for (std::int32_t s = 0; s <= MaxChildWindows; ++s) {
        bool owns = false;
        for (OsHandle tb : wtab.hToolbar[ix(s)])
            if (tb && os_send_message(tb, OSM_TB_GETTOOLTIPS, 0, 0) == tt->hdr.from) owns = true;
        if (!owns) continue;
        const auto command = static_cast<std::int32_t>(tt->hdr.id);
        std::string text;
        bool found = false;
        for (const auto& e : wtab.pTooltip[ix(s)])
            if (e.id != 0 && e.id == command) {
                text = e.text;
                found = true;
            }
        if (!found) found = os_resource_string(command, text);
        if (found) {
            const std::size_t n = std::min(text.size(), sizeof tt->text - 1);
            std::copy_n(text.data(), n, tt->text);
            tt->text[n] = '\0';
        }
        return 0;
    }
    return 0;
}

// ---- menu prompts ------------------------------------------------------------------------------

void yymenuprompthandler(OsHandle frame, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    // Nothing is done for a slot without a prompt window.
    const std::int32_t slot = yygetwindowindex(frame);
    const OsHandle sb = yyGetPromptWindow(slot);
    if (!sb) return;
    // The slot that owns the menu being shown.
    const OsHandle bar = os_get_menu(frame);
    // The loop that starts decides whose menu is shown.
    if (msg == OSM_ENTERMENULOOP) menustate.popup_loop = wp != 0 ? 1 : 0;
    // In a pop-up loop the prompts belong to the main menu of the slot's chain; otherwise to the
    // slot whose menu is the frame's bar.
    std::int32_t owner = -1;
    if (menustate.popup_loop) {
        owner = yyGetMainMenuWindow(slot);
    } else {
        for (std::int32_t s = 0; s <= MaxChildWindows && owner < 0; ++s)
            if (bar && wtab.hMenuRoot[ix(s)] == bar) owner = s;
    }
    const bool has_owner = valid_slot(owner);
    const std::int32_t okind = has_owner ? yyspecialkind(wtab.wWindow[ix(owner)]) : 0;
    const bool special = okind == WindowKindEditor || okind == WindowKindGrid;
    const bool prompts = (has_owner && wtab.hQDXMenuString[ix(owner)]) || menustate.hFloatPrompt ||
                         (has_owner && wtab.nMenuString[ix(owner)] > 0);
    // The handler takes over the status bar when prompts exist, when the frame has no bar, or for
    // an editor or grid.
    const bool handled = prompts || bar == 0 || special;

    if (msg == OSM_ENTERMENULOOP) {
        if (handled) {
            // The bar switches to its simple part, blank, for the whole loop; leaving the loop
            // turns the simple part off again.
            set_status_simple(sb, "");
            os_send_message(sb, OSM_SB_SIMPLE, 1, 0);
        }
        return;
    }
    if (msg == OSM_EXITMENULOOP) {
        os_send_message(sb, OSM_SB_SIMPLE, 0, 0);
        return;
    }
    if (msg != OSM_MENUSELECT || !handled) return;
    const std::uint32_t flags = static_cast<std::uint32_t>(os_hiword(wp));
    const std::int32_t item = os_loword(wp);
    // Commands of the window menu get fixed texts; any other such command shows a blank.
    if (flags != OS_MENU_CLOSED && (flags & OS_MF_SYSMENU)) {
        const char* t = "";
        switch (item) {
        case OS_SC_SIZE: t = "Changes the window size"; break;
        case OS_SC_MOVE: t = "Changes the window position"; break;
        case OS_SC_MINIMIZE: t = "Reduces the window to an icon"; break;
        case OS_SC_MAXIMIZE: t = "Enlarges the window to full size"; break;
        case OS_SC_CLOSE: t = "Closes the window"; break;
        case OS_SC_RESTORE: t = "Restores the window to its normal size"; break;
        default: break;
        }
        set_status_simple(sb, t);
        return;
    }
    std::string text;
    bool found = false;
    if (prompts) {
        std::int32_t command = item;
        // For a pop-up the low word is its position, so its command is read from the menu passed
        // in lp.
        if (flags != OS_MENU_CLOSED && (flags & OS_MF_POPUP)) command = os_get_menu_item_id(static_cast<OsHandle>(lp), item);
        if (has_owner) {
            // The owner's menu is the main menu: a pane's own, or the one a floating menu mirrors.
            if (const std::string* p = menu_item_prompt(wtab.hMenuRoot[ix(owner)], command)) {
                text = *p;
                found = true;
            }
            if (!found && command > 0) found = yypromptlookup(wtab.hQDXMenuString[ix(owner)], command, text);
        }
        if (!found && command > 0) found = yypromptlookup(menustate.hFloatPrompt, command, text);
    }
    // The flag keeps a prompt from being forwarded again while the window handles this one.
    if (!found && special && !menustate.forwarding_prompt) {
        // The window shows its prompt in this status bar, not in its own.
        const OsHandle target = wtab.wWindow[ix(owner)];
        OsHandle* word = yyspecialstatusbar(target);
        const OsHandle own = word ? *word : 0;
        // The window's own status bar word is pointed at this bar for the call and put back
        // afterwards.
        if (word) *word = sb;
        menustate.forwarding_prompt = 1;
        yyspecialmessage(target, msg, wp, lp);
        menustate.forwarding_prompt = 0;
        if ((word = yyspecialstatusbar(target))) *word = own;
        return;
    }
    // With no prompt found the simple part is cleared, so no stale prompt stays.
    set_status_simple(sb, found ? text : std::string());
}
