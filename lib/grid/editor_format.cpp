// Editor find and replace, and the character and paragraph formats of the
// Format commands and tool-bar buttons.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

#include "lib/grid/editor.h"
#include "platform/application/os_menu.h"
#include "platform/controls/os_msgbox.h"
#include "platform/controls/os_richedit.h"
#include "platform/application/os_window.h"

namespace {

std::intptr_t send(OsHandle w, std::uint32_t m, std::uintptr_t wp = 0, std::intptr_t lp = 0) { return os_send_message(w, m, wp, lp); }

// Selection as character positions; cpMin equal to cpMax is a bare caret.
OsCharRange selection(const EditorWindowData& r) {
    OsCharRange cr;
    send(r.hRichEdit, OS_EM_EXGETSEL, 0, reinterpret_cast<std::intptr_t>(&cr));
    return cr;
}

void set_selection(const EditorWindowData& r, std::int32_t a, std::int32_t b) {
    OsCharRange cr{a, b};
    send(r.hRichEdit, OS_EM_EXSETSEL, 0, reinterpret_cast<std::intptr_t>(&cr));
}

// Format changes keep the position cache: the text is the same.
struct KeepCache {
    EditorWindowData& r;
    std::int32_t rich, file;
    // Both cache positions are copied here; the destructor writes them back at scope end, after
    // yyEditUpdateBIU has run as well, undoing whatever the format messages did to them.
    explicit KeepCache(EditorWindowData& rec) : r(rec), rich(rec.iCacheRichPos), file(rec.iCacheFilePos) {}
    ~KeepCache() {
        r.iCacheRichPos = rich;
        r.iCacheFilePos = file;
    }
};

// True only when protection is uniform over the selection and off; a mixed state, with the mask
// bit clear, counts as protected and disables the format buttons.
bool unprotected(const OsCharFormat& cf) { return (cf.mask & OS_CFM_PROTECTED) && !(cf.effects & OS_CFE_PROTECTED); }

}  // namespace

std::int32_t yyEditFind(OsHandle window, EditorWindowData& r, const FINDREPLACEA& q) {
    // Null or empty search text finds nothing, shows no message and returns 0, which also ends a
    // replace-all loop at once.
    if (!q.find_what || !q.find_what[0]) return 0;
    const OsCharRange sel = selection(r);
    // A wtab.iVerRTF of 1 always searches downward, whatever the dialog asks.
    const bool down = wtab.iVerRTF == 1 || (q.flags & FR_DOWN);
    OsFindText ft;
    // A non-empty selection moves the start one character inward so the selected match is not
    // found again: a selection of 10..15 searches down from 11 to the end (-1), or up from 14 to
    // position 0.
    if (down) ft.chrg = {sel.cpMin == sel.cpMax ? sel.cpMin : sel.cpMin + 1, -1};
    else ft.chrg = {sel.cpMin == sel.cpMax ? sel.cpMax : sel.cpMax - 1, 0};
    ft.text = q.find_what;
    std::uint32_t flags = down ? static_cast<std::uint32_t>(OS_FR_DOWN) : 0u;
    if (q.flags & FR_WHOLEWORD) flags |= OS_FR_WHOLEWORD;
    if (q.flags & FR_MATCHCASE) flags |= OS_FR_MATCHCASE;
    const auto p = send(r.hRichEdit, OS_EM_FINDTEXTEX, flags, reinterpret_cast<std::intptr_t>(&ft));
    // A negative result means no match.
    if (p < 0) {
        // The box belongs to the find dialog when one is open; the editor waits meanwhile.
        if (r.hFindDialog) os_enable_window(window, false);
        os_message_box("End of text reached", "Find", OS_MB_OK | OS_MB_ICONINFORMATION);
        if (r.hFindDialog) os_enable_window(window, true);
        return 0;
    }
    const auto first = send(r.hRichEdit, OS_EM_GETFIRSTVISIBLELINE);
    set_selection(r, ft.found.cpMin, ft.found.cpMax);
    send(r.hRichEdit, EM_SCROLLCARET);
    // If moving the caret scrolled the view, the view scrolls six lines further down and the caret
    // is brought back into view.
    if (send(r.hRichEdit, OS_EM_GETFIRSTVISIBLELINE) != first) {
        send(r.hRichEdit, OS_EM_LINESCROLL, 0, 6);
        send(r.hRichEdit, EM_SCROLLCARET);
    }
    return 1;
}

std::int32_t yyEditReplace(OsHandle window, EditorWindowData& r, const FINDREPLACEA& q) {
    const OsCharRange sel = selection(r);
    const char* what = q.find_what ? q.find_what : "";
    // The selection is replaced only when it holds exactly the search text, so the first call of a
    // replace-all merely finds; it must be under 1024 characters so buf keeps its terminating
    // zero.
    if (sel.cpMax > sel.cpMin && sel.cpMax - sel.cpMin < 1024) {
        char buf[1024] = {};
        OsTextRange tr{sel, buf};
        send(r.hRichEdit, OS_EM_GETTEXTRANGE, 0, reinterpret_cast<std::intptr_t>(&tr));
        const bool equal = (q.flags & FR_MATCHCASE) ? std::strcmp(buf, what) == 0 : strcasecmp(buf, what) == 0;
        if (equal) {
            // bProtect is cleared for the replacement alone and set again right after.
            r.bProtect = 0;
            send(r.hRichEdit, EM_REPLACESEL, 1, reinterpret_cast<std::intptr_t>(q.replace_with ? q.replace_with : ""));
            r.bProtect = 1;
        }
    }
    // Returns whether a next match was found, which is what the replace-all loop stops on.
    return yyEditFind(window, r, q);
}

void yyEditFindMessage(OsHandle window, EditorWindowData& r) {
    const FINDREPLACEA& q = r.FindReplace;
    // Termination is tested first; clearing hFindDialog stops yyEditFind from disabling the editor
    // around later message boxes.
    if (q.flags & FR_DIALOGTERM) {
        r.hFindDialog = 0;
    } else if (q.flags & FR_REPLACEALL) {
        // Replace-all starts with the caret at the top; each pass replaces the current match and
        // selects the next one, until the search fails and shows its end-of-text box.
        set_selection(r, 0, 0);
        while (yyEditReplace(window, r, q)) {
        }
    } else if (q.flags & FR_REPLACE) {
        yyEditReplace(window, r, q);
    } else if (q.flags & FR_FINDNEXT) {
        yyEditFind(window, r, q);
    }
}

void yyEditUpdateBIU(EditorWindowData& r) {
    if (!r.bRichText || r.bReadOnly) return;
    OsCharFormat cf;
    // wp 1 asks for the selection's format; a clear mask bit means that attribute varies across
    // the selection.
    send(r.hRichEdit, OS_EM_GETCHARFORMAT, 1, reinterpret_cast<std::intptr_t>(&cf));
    OsParaFormat pf;
    send(r.hRichEdit, OS_EM_GETPARAFORMAT, 0, reinterpret_cast<std::intptr_t>(&pf));
    const bool enabled = unprotected(cf);
    // The menu item can only be checked or unchecked, so mixed bullets show as checked there,
    // while the toolbar shows them as indeterminate.
    const bool bullet = (pf.mask & OS_PFM_NUMBERING) ? pf.numbering != 0 : true;  // mixed counts as set
    if (r.hEditToolbar) {
        const std::uint32_t bits[] = {OS_CFM_BOLD, OS_CFM_ITALIC, OS_CFM_UNDERLINE};
        // Checked when on, indeterminate when mixed.
        for (int k = 0; k < 3; ++k) {
            // Button ids are taken as consecutive from gridcmd::Bold, in the same order as bits.
            const auto id = static_cast<std::uintptr_t>(gridcmd::Bold + k);
            send(r.hEditToolbar, OSM_TB_ENABLEBUTTON, id, enabled);
            // An attribute missing from the mask gives unchecked and indeterminate.
            send(r.hEditToolbar, OSM_TB_CHECKBUTTON, id, (cf.mask & bits[k]) && (cf.effects & bits[k]));
            send(r.hEditToolbar, OSM_TB_INDETERMINATE, id, !(cf.mask & bits[k]));
        }
        send(r.hEditToolbar, OSM_TB_ENABLEBUTTON, gridcmd::Bullets, enabled);
        send(r.hEditToolbar, OSM_TB_CHECKBUTTON, gridcmd::Bullets, (pf.mask & OS_PFM_NUMBERING) && pf.numbering != 0);
        send(r.hEditToolbar, OSM_TB_INDETERMINATE, gridcmd::Bullets, !(pf.mask & OS_PFM_NUMBERING));
        const bool uniform = (pf.mask & OS_PFM_ALIGNMENT) != 0;
        for (int k = 0; k < 3; ++k) {
            // Ids run on from gridcmd::AlignLeft in the order of align; a mixed alignment leaves
            // all three unchecked and indeterminate.
            const auto id = static_cast<std::uintptr_t>(gridcmd::AlignLeft + k);
            const std::uint16_t align[] = {OS_PFA_LEFT, OS_PFA_CENTER, OS_PFA_RIGHT};
            send(r.hEditToolbar, OSM_TB_ENABLEBUTTON, id, enabled);
            send(r.hEditToolbar, OSM_TB_CHECKBUTTON, id, uniform && pf.alignment == align[k]);
            send(r.hEditToolbar, OSM_TB_INDETERMINATE, id, !uniform);
        }
    }
    if (r.hFormatMenu)
        os_check_menu_item(r.hFormatMenu, gridcmd::Bullets, OS_MF_BYCOMMAND | (bullet ? OS_MF_CHECKED : OS_MF_UNCHECKED));
}

void yyEditFormatBIU(EditorWindowData& r, std::int32_t command) {
    // Commands outside Bold..Underline do nothing; any command in range other than Bold or Italic
    // means underline.
    if (!r.bRichText || command < gridcmd::Bold || command > gridcmd::Underline) return;
    KeepCache keep(r);
    const std::uint32_t bit = command == gridcmd::Bold     ? OS_CFM_BOLD
                              : command == gridcmd::Italic ? OS_CFM_ITALIC
                                                           : OS_CFM_UNDERLINE;
    OsCharFormat cf;
    send(r.hRichEdit, OS_EM_GETCHARFORMAT, 1, reinterpret_cast<std::intptr_t>(&cf));
    // Uniform: toggled; mixed: set.
    const bool on = (cf.mask & bit) ? !(cf.effects & bit) : true;
    OsCharFormat set;
    // Only this bit is in the mask, so other character attributes stay as they are. With all of
    // the selection bold the press clears bold, with none bold it sets it, and a mixed selection
    // is set, so a second press clears it.
    set.mask = bit;
    set.effects = on ? bit : 0;
    send(r.hRichEdit, OS_EM_SETCHARFORMAT, OS_SCF_SELECTION | OS_SCF_WORD, reinterpret_cast<std::intptr_t>(&set));
    yyEditUpdateBIU(r);
}

void yyEditFormatLCR(EditorWindowData& r, std::int32_t command) {
    if (!r.bRichText || command < gridcmd::AlignLeft || command > gridcmd::AlignRight) return;
    KeepCache keep(r);
    OsParaFormat pf;
    // Only alignment is in the mask, so the rest of the paragraph format is left alone.
    pf.mask = OS_PFM_ALIGNMENT;
    // Any command in range other than AlignLeft or Centre gives right alignment.
    pf.alignment = command == gridcmd::AlignLeft ? OS_PFA_LEFT
                   : command == gridcmd::Centre  ? OS_PFA_CENTER
                                                 : OS_PFA_RIGHT;
    send(r.hRichEdit, OS_EM_SETPARAFORMAT, 0, reinterpret_cast<std::intptr_t>(&pf));
    yyEditUpdateBIU(r);
}

void yyEditFormatBullet(EditorWindowData& r) {
    if (!r.bRichText) return;
    KeepCache keep(r);
    OsParaFormat pf;
    send(r.hRichEdit, OS_EM_GETPARAFORMAT, 0, reinterpret_cast<std::intptr_t>(&pf));
    // Bullets go on unless every selected paragraph already has numbering; in that uniform case
    // numbering 0 removes it.
    const bool on = (pf.mask & OS_PFM_NUMBERING) ? pf.numbering == 0 : true;
    OsParaFormat set;
    set.mask = OS_PFM_NUMBERING;
    set.numbering = on ? OS_PFN_BULLET : 0;
    send(r.hRichEdit, OS_EM_SETPARAFORMAT, 0, reinterpret_cast<std::intptr_t>(&set));
    yyEditUpdateBIU(r);
}

void yyEditPaste(EditorWindowData& r) {
    // A read-only text takes nothing from the clipboard (its keys lead here too).
    if (r.bReadOnly) return;
    if (r.bRichText) {
        // Rich text uses the control's own paste, which keeps the clipboard's formats.
        send(r.hRichEdit, OS_EM_PASTE);
        return;
    }
    // Plain text: the clipboard's text replaces the selection, formats dropped, as one undo step.
    if (!os_clipboard_has_text()) return;
    const std::string t = os_clipboard_text();
    send(r.hRichEdit, EM_REPLACESEL, 1, reinterpret_cast<std::intptr_t>(t.c_str()));
}
