#pragma once
// The command ids of the library's grid window, editor window and the grid
// control's context menu. They share one numbering: where two of them carry
// the same id it is the same command (the grid window's Edit menu and the
// context menu cut, copy, paste and delete cells under the editor's ids for
// cutting, copying, pasting and deleting text), and the few ids that each
// window uses on its own are named for that window. Menu items, tool-bar
// buttons and the pop-ups themselves carry these ids, and a program sees
// them in its menu messages.
#include <algorithm>
#include <cstdint>

namespace gridcmd {
enum Id : std::int32_t {
    // The pop-ups of the menu bar.
    FileMenu = 32100,
    EditMenu = 32120,
    SearchMenu = 32140,
    FormatMenu = 32160,   // editor, rich text
    ViewMenu = 32180,     // editor, several files: item n is ViewMenu + n

    // File.
    New = 32101,
    Open = 32102,
    Save = 32103,
    SaveAs = 32104,
    Print = 32105,
    PrintSelection = 32106,
    GridExit = 32107,     // grid window
    SaveHtml = 32108,     // grid window
    Close = 32107,        // editor: the file shown
    EditorExit = 32108,   // editor

    // Edit.
    Undo = 32121,         // editor
    Cut = 32122,
    Copy = 32123,
    Paste = 32124,
    Delete = 32125,
    SelectAll = 32126,
    Redo = 32127,         // editor
    Sort = 32127,         // grid window
    InsertBefore = 32128, // grid window: rows
    InsertAfter = 32129,
    DeleteRow = 32130,

    // Search.
    Find = 32141,
    FindNext = 32142,
    Replace = 32143,      // editor
    GotoCell = 32144,     // grid window
    GotoRow = 32145,
    GotoColumn = 32146,
    SetBookmark = 32147,  // editor
    GotoBookmark = 32148,

    // Format (editor): the menu's items, then the tool bar's own buttons.
    Font = 32161,
    Bullets = 32162,
    AlignLeft = 32163,
    Centre = 32164,
    AlignRight = 32165,
    Bold = 32166,
    Italic = 32167,
    Underline = 32168,

    // View (editor): the items of files 1 .. 20.
    ViewFirstFile = 32181,
    ViewLastFile = 32200,

    // The grid control's context menu while a cell's in-place editor has
    // the text: the same commands, sent to that editor.
    TextUndo = 32221,
    TextCut = 32222,
    TextCopy = 32223,
    TextPaste = 32224,
    TextDelete = 32225,
    TextSelectAll = 32226,
};

// The View item of file n (1-based) of a multi-file editor; a number past
// the ids is the last one, never an overflow.
constexpr std::int32_t view_file(std::int32_t n) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{ViewMenu} + n, INT32_MAX));
}
}  // namespace gridcmd
