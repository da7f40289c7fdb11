#pragma once
// Internals shared by the editor window's own files: the conversion, layout
// and teardown (editor_window.cpp), the frame procedure
// (editor_winproc.cpp), the commands (editor_wincmd.cpp) and the command
// field (editor_cmdfield.cpp).
#include <cstdint>
#include <string>
#include <string_view>

#include "lib/grid/editor.h"
#include "platform/controls/os_richedit.h"

// ---- editor_wincmd.cpp ----
// An item of the editor's menus and tool bar.
struct EditorCommand {
    std::int32_t id;
    const char* with_key;     // text when the editor's accelerator table exists
    const char* without_key;
    const char* tooltip;
    const char* prompt;
};
// The editor's command of an id; nullptr for any other id.
const EditorCommand* editor_command(std::int32_t id);
// The status-bar prompt of one of the editor's own items ("" when none).
std::string editor_prompt(const EditorWindowData& r, std::int32_t id);
// Carries out a command of the menus, the tool bar or the accelerators; the
// program hears of it (a menu message), and of any id the editor does not know.
void editor_do_command(OsHandle frame, EditorWindowData& r, std::int32_t id);
// Another file for an editor that exists: it replaces the text of a
// single-file editor, else it is shown (and opened unless it is held).
void editor_next_file(OsHandle frame, EditorWindowData& r, std::int32_t& status, std::int32_t fileType,
                      const std::string& path);
// The control's selection.
OsCharRange editor_selection(const EditorWindowData& r);
// The View item of file n names the path ("Untitled" when empty).
void editor_relabel_view(EditorWindowData& r, std::int32_t n, std::string_view path);

// ---- editor_winproc.cpp ----
// A part of the status bar, when the editor has one.
void editor_status_text(const EditorWindowData& r, std::int32_t part, const std::string& text);
// The CAPS and NUM parts as the lock keys stand.
void editor_show_lock_keys(const EditorWindowData& r);
// Undo and Redo buttons follow what the control can do.
void editor_undo_buttons(const EditorWindowData& r);

// ---- editor_files.cpp ----
// The full name a file is opened under: empty, after the open error was
// shown (unless the editor opens quietly), when it is longer than the
// record holds.
std::string editor_name_to_open(const EditorWindowData& r, std::string path);

// ---- editor_window.cpp ----
// Places the editor's parts within the frame's client area.
void editor_layout(OsHandle frame, EditorWindowData& r);
// Releases what the conversion made; the record goes unless a modal loop still needs it.
void editor_teardown(OsHandle frame, bool free_record);
