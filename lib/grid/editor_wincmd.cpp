// The editor's commands: their table (menu items with and without their
// keys, tool tips, prompts), New, Open and Close, another file opened in an
// editor that exists, the find and replace dialogs and their hook, and the
// dispatch of what the menus, the tool bar and the accelerators ask for.
#include <algorithm>
#include <string>

#include "lib/dialog/dialog.h"
#include "lib/grid/editor.h"
#include "lib/grid/editor_window_p.h"
#include "lib/grid/fixed_text.h"
#include "lib/window/messages.h"
#include "lib/window/wininfo.h"
#include "platform/controls/os_commondlg.h"
#include "platform/controls/os_dialog.h"
#include "platform/controls/os_finddlg.h"
#include "platform/controls/os_richedit.h"
#include "platform/application/os_menu.h"
#include "platform/application/os_window.h"

namespace {

// Every message the editor sends goes through this helper; its default arguments fill in zero for
// wParam and lParam.
std::intptr_t send(OsHandle w, std::uint32_t m, std::uintptr_t wp = 0, std::intptr_t lp = 0) { return os_send_message(w, m, wp, lp); }
std::intptr_t ptr(const void* p) { return reinterpret_cast<std::intptr_t>(p); }

// ---- the command table -------------------------------------------------------

constexpr EditorCommand kCommands[] = {
    {gridcmd::FileMenu, "&File", "&File", nullptr, "Commands to Load, Save and Print files"},
    {gridcmd::New, "&New\tCtrl+N", "&New", "New", "Creates a new document"},
    {gridcmd::Open, "&Open\tCtrl+O", "&Open", "Open", "Opens an existing document"},
    {gridcmd::Close, "&Close", "&Close", nullptr, nullptr},
    {gridcmd::Save, "&Save\tCtrl+S", "&Save", "Save", "Saves the active document"},
    {gridcmd::SaveAs, "Save &As\tF12", "Save &As", nullptr, "Saves the active document with a new name"},
    {gridcmd::Print, "&Print\tCtrl+P", "&Print", "Print", "Prints the active document"},
    {gridcmd::PrintSelection, "Prin&t Selection", "Prin&t Selection", "Print selected text", "Prints the selected text"},
    {gridcmd::EditorExit, "E&xit", "E&xit", nullptr, nullptr},
    {gridcmd::EditMenu, "&Edit", "&Edit", nullptr, "Commands for editing text"},
    {gridcmd::Undo, "&Undo\tCtrl+Z", "&Undo\tCtrl+Z", "Undo", "Reverses the last action"},
    {gridcmd::Redo, "&Redo\tCtrl+Y", "&Redo\tCtrl+Y", "Redo", "Redoes the last action that was undone"},
    {gridcmd::Cut, "Cu&t\tCtrl+X", "Cu&t\tCtrl+X", "Cut", "Cuts the selected text and places it on the clipboard"},
    {gridcmd::Copy, "&Copy\tCtrl+C", "&Copy\tCtrl+C", "Copy", "Copies the selected text and places it on the clipboard"},
    {gridcmd::Paste, "&Paste\tCtrl+V", "&Paste\tCtrl+V", "Paste", "Inserts clipboard contents"},
    {gridcmd::Delete, "&Delete\tDel", "&Delete\tDel", nullptr, "Deletes the selected text"},
    {gridcmd::SelectAll, "Select &All\tCtrl+A", "Select &All\tCtrl+A", nullptr, "Selects the entire document"},
    {gridcmd::SearchMenu, "&Search", "&Search", nullptr, "Commands to locate and replace text"},
    {gridcmd::Find, "&Find\tCtrl+F", "&Find", "Find", "Finds the specified text"},
    {gridcmd::FindNext, "Find &Next\tF3", "Find &Next", nullptr, "Repeats the last find"},
    {gridcmd::Replace, "&Replace\tCtrl+H", "&Replace", nullptr, "Replaces specific text with different text"},
    {gridcmd::SetBookmark, "&Set Bookmark\tShift+F2", "&Set Bookmark", nullptr, "Bookmarks the current cursor position"},
    {gridcmd::GotoBookmark, "Goto &Bookmark\tF2", "Goto &Bookmark", nullptr, "Moves to a previously bookmarked position"},
    {gridcmd::FormatMenu, "F&ormat", "F&ormat", nullptr, "Commands to change the formatting of text"},
    {gridcmd::Font, "&Font", "&Font", nullptr, "Selects the font for the selected or new text"},
    {gridcmd::Bullets, "&Bullet Style", "&Bullet Style", "Bullets", "Inserts a bullet on this line"},
    {gridcmd::AlignLeft, nullptr, nullptr, "Align Left", nullptr},
    {gridcmd::Centre, nullptr, nullptr, "Centre", nullptr},
    {gridcmd::AlignRight, nullptr, nullptr, "Align Right", nullptr},
    {gridcmd::Bold, nullptr, nullptr, "Bold", nullptr},
    {gridcmd::Italic, nullptr, nullptr, "Italic", nullptr},
    {gridcmd::Underline, nullptr, nullptr, "Underline", nullptr},
    {gridcmd::ViewMenu, "&View", "&View", nullptr, "Commands to switch between files"},
};

// Both ends are character positions handed to the rich edit control in one range;
// editor_do_command passes (0, -1) to select all and (b, b) to place a bare caret at a bookmark.
void set_selection(const EditorWindowData& r, std::int32_t a, std::int32_t b) {
    OsCharRange cr{a, b};
    send(r.hRichEdit, OS_EM_EXSETSEL, 0, ptr(&cr));
}

// The id reaches the program as a menu message, so the program also hears of commands the editor
// has already carried out (New, Open, Close, Save, Print and the View items).
void send_command(OsHandle frame, std::int32_t id) { yyinterpretmessage(MsgMenu, 0, static_cast<std::uintptr_t>(id), 0, frame); }

// The text is emptied as for New: protection off, formats reset, not modified.
void clear_text(EditorWindowData& r) {
    // bProtect is lowered only while the reset runs and is always 1 again when this returns.
    r.bProtect = 0;
    yyEditResetFormat(r);
    // The modify flag is cleared before the undo buttons and the bold, italic and underline state
    // are refreshed, so those refreshes see an unmodified text.
    send(r.hRichEdit, EM_SETMODIFY, 0);
    editor_undo_buttons(r);
    yyEditUpdateBIU(r);
    r.bChanged = 0;
    r.bProtect = 1;
}

// File n is appended with command view_file(n) and checked at zero-based position n - 1; callers
// uncheck the item of the file they leave before calling this.
void append_view_item(EditorWindowData& r, std::int32_t n) {
    if (!r.hViewMenu) return;
    os_insert_menu_item(r.hViewMenu, -1, gridcmd::view_file(n), yyeditviewlabel(n, r.szFileName));
    os_check_menu_item(r.hViewMenu, static_cast<std::uint32_t>(n - 1), OS_MF_BYPOSITION | OS_MF_CHECKED);
}

void check_view(EditorWindowData& r, std::int32_t n, bool on) {
    if (r.hViewMenu)
        os_check_menu_item(r.hViewMenu, static_cast<std::uint32_t>(n - 1), OS_MF_BYPOSITION | (on ? OS_MF_CHECKED : OS_MF_UNCHECKED));
}

// A multi-file editor whose only file is empty, unmodified, unnamed and not
// held is used as a single-file one: the next file replaces it.
bool untouched(const EditorWindowData& r) {
    // hFile[0] == 0 means no file handle is held for the first buffer; all five conditions must
    // hold for the editor to count as untouched.
    return r.nBuffers == 1 && send(r.hRichEdit, OS_EM_GETTEXTLENGTH) == 0 && send(r.hRichEdit, EM_GETMODIFY) == 0 &&
           !r.szFileName[0] && r.hFile[0] == 0;
}

}  // namespace

// n is one-based like iBuffer, so the item at position n - 1 gets the new label; nothing happens
// in an editor without a View menu.
void editor_relabel_view(EditorWindowData& r, std::int32_t n, std::string_view path) {
    if (r.hViewMenu) os_set_menu_item_text(r.hViewMenu, static_cast<std::uint32_t>(n - 1), OS_MF_BYPOSITION, yyeditviewlabel(n, path));
}

// The table is searched in order and the first entry with this id wins; nullptr comes back for an
// id not in it, so callers that use the result directly must pass only ids that are in the table.
const EditorCommand* editor_command(std::int32_t id) {
    for (const EditorCommand& c : kCommands)
        if (c.id == id) return &c;
    return nullptr;
}

// Close and Exit get prompts built from the editor's state; for example, Close with bReadOnly 0
// and bCanSave 1 gives the text that mentions saving changes, and an Exit in a read-only editor
// speaks of a browser.
std::string editor_prompt(const EditorWindowData& r, std::int32_t id) {
    if (id == gridcmd::Close)
        return !r.bReadOnly && r.bCanSave ? "Closes the current document; prompts you to save changes" : "Closes the current document";
    if (id == gridcmd::EditorExit) {
        if (r.bReadOnly) return "Closes the browser";
        return r.bCanSave ? "Closes the editor; prompts you to save changes" : "Closes the editor";
    }
    const EditorCommand* c = editor_command(id);
    // An id with no table entry, or an entry with no prompt, gives an empty string, never a null
    // pointer.
    return c && c->prompt ? c->prompt : "";
}

OsCharRange editor_selection(const EditorWindowData& r) {
    OsCharRange cr;
    send(r.hRichEdit, OS_EM_EXGETSEL, 0, ptr(&cr));
    return cr;
}

// Another file for an editor that exists.
void editor_next_file(OsHandle frame, EditorWindowData& r, std::int32_t& status, std::int32_t fileType, const std::string& path) {
    // The slot identifies this frame in the per-window buffer store that the yyedit*buffer* calls
    // read and write.
    const std::int32_t slot = yygetwindowindex(frame);
    // A single-file editor, or a multi-file one that is still untouched, reuses buffer 1 instead
    // of adding a buffer.
    if (!r.bMultiFile || untouched(r)) {
        copy_to_buffer(r.szFileName, sizeof r.szFileName, path);
        if (!path.empty()) {
            yyEditCloseFile(frame);
            // A failed open leaves the editor without a name; a successful one relabels View item
            // 1.
            if (!yyEditOpenFile(frame, 1)) r.szFileName[0] = 0;
            else editor_relabel_view(r, 1, r.szFileName);
        }
    } else {
        // The current buffer's name is stored first, so the search below compares against the name
        // as it stands now.
        yyeditstorebuffername(slot, r.iBuffer, r.szFileName, sizeof r.szFileName);
        for (std::int32_t n = 1; n <= r.nBuffers; ++n) {
            std::string name;
            if (n == r.iBuffer) name = r.szFileName;
            else yyeditgetbuffername(slot, n, name, EditorMaxPath);
            // Paths are compared exactly: names differing in case are different files here.
            if (!path.empty() && name == path) {
                // A path that is already open only brings that buffer forward and takes the new
                // file type; no second copy is loaded.
                if (n != r.iBuffer) yyEditSwitchBuffer(frame, n);
                r.iFileType[r.iBuffer - 1] = fileType == -1 ? 1 : fileType;
                yyEditTitle(frame);
                return;
            }
        }
        // With every buffer in use the call only reports EditorBuffersFull and leaves the editor
        // as it was.
        if (r.nBuffers >= EditBuffersPerWindow) {
            status = EditorBuffersFull;
            return;
        }
        // The buffer being left is unchecked in View, and its text and name are saved, before
        // iBuffer moves to the new last slot.
        check_view(r, r.iBuffer, false);
        yyeditstorebuffer(slot, r.iBuffer);
        yyeditstorebuffername(slot, r.iBuffer, r.szFileName, sizeof r.szFileName);
        copy_to_buffer(r.szFileName, sizeof r.szFileName, path);
        ++r.nBuffers;
        r.iBuffer = r.nBuffers;
        r.hFile[r.iBuffer - 1] = 0;
        r.iBookmark[r.iBuffer - 1] = -1;
        // An empty path, or one that fails to open, still gets a buffer, with empty text, under
        // the given name.
        if (path.empty() || !yyEditOpenFile(frame, 1)) clear_text(r);
        yyeditstorebuffername(slot, r.iBuffer, r.szFileName, sizeof r.szFileName);
        append_view_item(r, r.iBuffer);
    }
    // A file type of -1 is taken as 1, here and in every other place a type is stored.
    r.iFileType[r.iBuffer - 1] = fileType == -1 ? 1 : fileType;
    yyEditTitle(frame);
}

namespace {

// ---- the commands -------------------------------------------------------------

void new_file(OsHandle frame, EditorWindowData& r) {
    // New does nothing when the editor has New turned off.
    if (!r.bCanNew) return;
    const std::int32_t slot = yygetwindowindex(frame);
    if (!r.bMultiFile) {
        // In a single-file editor the user may refuse to lose changes, and then New stops before
        // anything is closed.
        if (!yyEditCheckSave(frame, r)) return;
        yyEditCloseFile(frame);
        r.szFileName[0] = 0;
        clear_text(r);
        r.iBookmark[0] = -1;
        yyEditTitle(frame);
        send_command(frame, gridcmd::New);
        return;
    }
    // A multi-file editor with every buffer in use ignores New without reporting anything.
    if (r.nBuffers >= EditBuffersPerWindow) return;
    check_view(r, r.iBuffer, false);
    yyeditstorebuffer(slot, r.iBuffer);
    yyeditstorebuffername(slot, r.iBuffer, r.szFileName, sizeof r.szFileName);
    clear_text(r);
    send_command(frame, gridcmd::New);
    // The new buffer inherits the file type of the buffer it is opened from, which is read before
    // iBuffer changes.
    const std::int32_t type = r.iFileType[r.iBuffer - 1];
    ++r.nBuffers;
    r.iBuffer = r.nBuffers;
    r.iFileType[r.iBuffer - 1] = type;
    r.hFile[r.iBuffer - 1] = 0;
    r.iBookmark[r.iBuffer - 1] = -1;
    r.szFileName[0] = 0;
    yyeditstorebuffername(slot, r.iBuffer, r.szFileName, sizeof r.szFileName);
    yyEditTitle(frame);
    append_view_item(r, r.iBuffer);
}

void open_file(OsHandle frame, EditorWindowData& r) {
    // Open does nothing when the editor has Open turned off.
    if (!r.bCanOpen) return;
    const std::int32_t slot = yygetwindowindex(frame);
    // A single-file editor must get past the save check before the dialog is shown; a full
    // multi-file editor refuses before it.
    if (!r.bMultiFile && !yyEditCheckSave(frame, r)) return;
    if (r.bMultiFile && r.nBuffers >= EditBuffersPerWindow) return;
    OsCommonDialogRequest q;
    q.kind = OsCommonDialogKind::Open;
    q.filters = yyeditfilters(r);
    // The dialog's filter index is one-based, so a stored type below 1 is raised to 1.
    q.filter_index = std::max(1, r.iFileType[r.iBuffer - 1]);
    q.flags = OS_OFN_HIDEREADONLY | OS_OFN_PATHMUSTEXIST | OS_OFN_FILEMUSTEXIST;
    q.name = r.szFileName;
    q.buffer_length = sizeof r.szFileName;
    std::string chosen;
    int index = q.filter_index;
    std::uint32_t err = 0;
    const bool modeless = r.iMode != DialogModal;
    // Modeless dialogs are disabled while the file dialog runs and enabled again as soon as it
    // returns, whatever its result.
    if (modeless) yyDisableDialogs(frame, true);
    const bool ok = os_file_dialog(q, chosen, index, err);
    if (modeless) yyEnableDialogs(frame, true);
    // A frame that is a child window gets the focus back explicitly, and its title colour is
    // redrawn.
    if (os_get_style(frame) & OS_WS_CHILD) {
        os_set_focus(frame);
        yytitlecolour(frame);
    }
    // A cancelled dialog, an empty name, or a name that would not fit szFileName together with its
    // terminating NUL leaves everything unchanged.
    if (!ok || chosen.empty() || chosen.size() >= sizeof r.szFileName) return;
    // An untouched multi-file editor takes the single-file path, so the new file replaces its
    // empty buffer.
    const bool multi = r.bMultiFile && !untouched(r);
    const std::int32_t old_buffer = r.iBuffer;
    // The old buffer number and name are kept so that a failed open can be rolled back.
    std::string old_name = r.szFileName;
    if (!multi) {
        copy_to_buffer(r.szFileName, sizeof r.szFileName, chosen);
        yyEditCloseFile(frame);
    } else {
        yyeditstorebuffername(slot, r.iBuffer, r.szFileName, sizeof r.szFileName);
        for (std::int32_t n = 1; n <= r.nBuffers; ++n) {
            std::string name;
            // The current name was stored just above, so every buffer, the current one included,
            // is read from the store.
            yyeditgetbuffername(slot, n, name, EditorMaxPath);
            if (name == chosen) {
                if (n != r.iBuffer) yyEditSwitchBuffer(frame, n);
                // A file that is already open is brought forward, and the program is told through
                // that file's View command, not through Open.
                send_command(frame, gridcmd::view_file(n));
                return;
            }
        }
        check_view(r, r.iBuffer, false);
        yyeditstorebuffer(slot, r.iBuffer);
        ++r.nBuffers;
        r.iBuffer = r.nBuffers;
        r.hFile[r.iBuffer - 1] = 0;
        copy_to_buffer(r.szFileName, sizeof r.szFileName, chosen);
    }
    r.iFileType[r.iBuffer - 1] = index;
    // On failure a single-file editor gets its old name back, while a multi-file one drops the new
    // buffer and brings back the one it left, checked again in View.
    if (!yyEditOpenFile(frame, 0)) {
        if (!multi) {
            copy_to_buffer(r.szFileName, sizeof r.szFileName, old_name);
        } else {
            --r.nBuffers;
            r.iBuffer = old_buffer;
            yyeditretrievebuffer(slot, r.iBuffer);
            std::string name;
            yyeditgetbuffername(slot, r.iBuffer, name, EditorMaxPath);
            copy_to_buffer(r.szFileName, sizeof r.szFileName, name);
            check_view(r, r.iBuffer, true);
        }
        yyEditTitle(frame);
        return;
    }
    yyeditstorebuffername(slot, r.iBuffer, r.szFileName, sizeof r.szFileName);
    if (multi) append_view_item(r, r.iBuffer);
    else editor_relabel_view(r, 1, r.szFileName);
    // The program hears of Open only after the file has loaded and its name and View item are set.
    send_command(frame, gridcmd::Open);
}

void close_file(OsHandle frame, EditorWindowData& r) {
    // Single-file editors have no Close; a refused save check also stops it.
    if (!r.bMultiFile || !yyEditCheckSave(frame, r)) return;
    const std::int32_t slot = yygetwindowindex(frame);
    // The only buffer is never removed: it is emptied, unnamed and relabelled in place.
    if (r.nBuffers == 1) {
        yyEditCloseFile(frame);
        r.szFileName[0] = 0;
        clear_text(r);
        r.iBookmark[0] = -1;
        editor_relabel_view(r, 1, "");
    } else {
        const std::int32_t n = r.iBuffer;
        yyEditCloseFile(frame);
        yyeditclosebuffer(slot, n);
        // The per-buffer arrays move down one place from the closed buffer. For example, with n =
        // 2 the entries for buffers 3, 4 and so on become those for 2, 3 and so on, and the last
        // entry is reset.
        for (std::int32_t k = n; k < EditBuffersPerWindow; ++k) {
            r.hFile[k - 1] = r.hFile[k];
            r.iFileType[k - 1] = r.iFileType[k];
            r.iBookmark[k - 1] = r.iBookmark[k];
            r.nBookmarkLength[k - 1] = r.nBookmarkLength[k];
        }
        r.hFile[EditBuffersPerWindow - 1] = 0;
        r.iBookmark[EditBuffersPerWindow - 1] = -1;
        // Only the files that moved are relabelled; the surplus last View item is then deleted by
        // position.
        for (std::int32_t k = n; k < r.nBuffers; ++k) {
            std::string name;
            yyeditgetbuffername(slot, k, name, EditorMaxPath);
            editor_relabel_view(r, k, name);
        }
        if (r.hViewMenu) os_delete_menu_item(r.hViewMenu, static_cast<std::uint32_t>(r.nBuffers - 1), OS_MF_BYPOSITION);
        --r.nBuffers;
        // Closing the last buffer selects the new last one. For example, nBuffers 3 with iBuffer 3
        // becomes nBuffers 2 with iBuffer 2.
        r.iBuffer = std::min(r.iBuffer, r.nBuffers);
        check_view(r, r.iBuffer, true);
        yyeditretrievebuffer(slot, r.iBuffer);
        std::string name;
        yyeditgetbuffername(slot, r.iBuffer, name, EditorMaxPath);
        copy_to_buffer(r.szFileName, sizeof r.szFileName, name);
    }
    yyEditTitle(frame);
    send_command(frame, gridcmd::Close);
}

void open_find(OsHandle frame, EditorWindowData& r, bool replace) {
    // Replace is refused in a read-only editor, while Find is allowed.
    if (replace && r.bReadOnly) return;
    // The dialog-closed flag from an earlier dialog is cleared, and any dialog still open is
    // destroyed, so at most one find or replace dialog exists per editor.
    r.FindReplace.flags &= ~FR_DIALOGTERM;
    r.FindReplace.owner = frame;
    if (r.hFindDialog && os_is_window(r.hFindDialog)) os_destroy_window(r.hFindDialog);
    r.hFindDialog = os_find_dialog(r.FindReplace, replace);
}

}  // namespace

void editor_do_command(OsHandle frame, EditorWindowData& r, std::int32_t id) {
    switch (id) {
    case gridcmd::New: new_file(frame, r); return;
    case gridcmd::Open: open_file(frame, r); return;
    case gridcmd::Save:
    case gridcmd::SaveAs:
        // Save and Save As each have their own permission, and the program is told of the command
        // only when the save succeeds.
        if ((id == gridcmd::Save ? r.bCanSave : r.bCanSaveAs) && yyEditSaveFile(frame, id == gridcmd::Save ? 0 : 1))
            send_command(frame, id);
        return;
    case gridcmd::Print:
    case gridcmd::PrintSelection:
        if (!r.bCanPrint) return;
        // When the program prints for itself, the editor skips its own printing and just passes
        // the command on.
        if (r.bAppPrints || yyEditPrint(frame, r, id == gridcmd::PrintSelection ? 1 : 0)) send_command(frame, id);
        return;
    case gridcmd::Close: close_file(frame, r); return;
    // Exit closes the frame as its own close request would, instead of tearing the editor down
    // directly.
    case gridcmd::EditorExit: os_send_message(frame, OSM_CLOSE, 0, 0); return;
    case gridcmd::Undo: send(r.hRichEdit, OS_EM_UNDO); return;
    case gridcmd::Redo: send(r.hRichEdit, OS_EM_REDO); return;
    case gridcmd::Cut: send(r.hRichEdit, OS_EM_CUT); return;
    case gridcmd::Copy: send(r.hRichEdit, OS_EM_COPY); return;
    case gridcmd::Delete: send(r.hRichEdit, OS_EM_CLEAR); return;
    case gridcmd::Paste: yyEditPaste(r); return;
    case gridcmd::SelectAll:
        // An end of -1 extends the selection to the end of the text.
        set_selection(r, 0, -1);
        send(r.hRichEdit, EM_SCROLLCARET);
        return;
    case gridcmd::Find: open_find(frame, r, false); return;
    case gridcmd::Replace: open_find(frame, r, true); return;
    // Find Next repeats the search held in FindReplace from the last dialog.
    case gridcmd::FindNext: yyEditFind(frame, r, r.FindReplace); return;
    case gridcmd::SetBookmark: {
        // The bookmark is the selection's end, and the text length at that moment is kept beside
        // it.
        r.iBookmark[r.iBuffer - 1] = editor_selection(r).cpMax;
        r.nBookmarkLength[r.iBuffer - 1] = static_cast<std::int32_t>(send(r.hRichEdit, OS_EM_GETTEXTLENGTH));
        return;
    }
    case gridcmd::GotoBookmark: {
        const std::int32_t b = r.iBookmark[r.iBuffer - 1];
        // A bookmark of -1 means none is set, so Go to Bookmark does nothing.
        if (b >= 0) {
            set_selection(r, b, b);
            send(r.hRichEdit, EM_SCROLLCARET);
        }
        return;
    }
    case gridcmd::Font: yyEditFormatFont(frame, r); return;
    case gridcmd::Bullets: yyEditFormatBullet(r); return;
    case gridcmd::AlignLeft:
    case gridcmd::Centre:
    case gridcmd::AlignRight:
        // Alignment and the bold, italic and underline styles apply only to rich text that can be
        // edited.
        if (r.bRichText && !r.bReadOnly) yyEditFormatLCR(r, id);
        return;
    case gridcmd::Bold:
    case gridcmd::Italic:
    case gridcmd::Underline:
        if (r.bRichText && !r.bReadOnly) yyEditFormatBIU(r, id);
        return;
    default:
        if (id >= gridcmd::ViewFirstFile && id <= gridcmd::ViewLastFile) {
            // An id past the files held switches nothing; the program still
            // hears of it, as it may be an item of its own.
            yyEditSwitchBuffer(frame, id - gridcmd::ViewMenu);
            send_command(frame, id);
            return;
        }
        // Ids the editor does not handle are passed on unchanged, so the program's own menu items
        // reach it.
        send_command(frame, id);
    }
}

std::intptr_t yyEditFindHook(OsHandle dialog, std::uint32_t msg, std::uintptr_t wp, std::intptr_t) {
    // Returning 1 from the initialising message leaves the dialog's own focus handling in place.
    if (msg == OSM_INITDIALOG) return 1;
    // Only the command with id 2 is acted on here.
    if (msg == OSM_COMMAND && os_loword(wp) == 2) {
        // The editor the dialog belongs to; its owner is the top-level window
        // the editor lies in. That window becomes the active one first, as the
        // focus going into it does, so the dialog closing takes the focus
        // nowhere else.
        const OsHandle editor = os_find_dialog_owner(dialog);
        if (editor) {
            OsHandle top = editor;
            while (os_get_parent(top)) top = os_get_parent(top);
            os_set_active_window(top);
            os_set_focus(editor);
            yytitlecolour(editor);
        }
    }
    // The hook always returns 0, so the dialog's default processing runs for every message, this
    // one included.
    return 0;
}
