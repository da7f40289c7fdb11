// The routines a program drives an editor with: information, positions,
// text, streams, flags and files. They act on the current window and do
// nothing (or report so) when it is not an editor.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "lib/grid/editor.h"
#include "lib/window/text.h"
#include "lib/window/messages.h"
#include "lib/window/wininfo.h"
#include "platform/application/os_menu.h"
#include "platform/controls/os_richedit.h"
#include "platform/application/os_window.h"

namespace {

// Defaults of 0 for wp and lp keep the many messages without arguments short.
std::intptr_t send(OsHandle w, std::uint32_t m, std::uintptr_t wp = 0, std::intptr_t lp = 0) { return os_send_message(w, m, wp, lp); }

// A sum of positions held to the range a position can take.
std::int32_t held(std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

// Application positions equal control positions when the editor asks for control positions or the
// rich-edit version is 1; otherwise the application counts each line break as two characters.
bool app_is_control(const EditorWindowData& r) { return r.bControlPositions || wtab.iVerRTF == 1; }

std::int32_t lines(const EditorWindowData& r) { return static_cast<std::int32_t>(send(r.hRichEdit, OS_EM_GETLINECOUNT)); }

// Text of the control from a to b (control positions), line breaks as CR.
std::string control_text(const EditorWindowData& r, std::int32_t a, std::int32_t b) {
    // The control gives back nothing outside 0 .. its length; holding the
    // range there keeps the buffer the size of what can come back.
    const auto total = std::max<std::int32_t>(0, static_cast<std::int32_t>(send(r.hRichEdit, OS_EM_GETTEXTLENGTH)));
    a = std::clamp(a, 0, total);
    b = std::min(b, total);
    if (b <= a) return {};
    // The buffer has one byte more than the range, for the NUL the control writes. It is then cut
    // to the count the control returns, so a = 2 and b = 5 give a 4-byte buffer trimmed to 3.
    std::string s(static_cast<std::size_t>(b - a) + 1, '\0');
    OsTextRange tr{{a, b}, s.data()};
    const auto n = send(r.hRichEdit, OS_EM_GETTEXTRANGE, 0, reinterpret_cast<std::intptr_t>(&tr));
    s.resize(static_cast<std::size_t>(std::max<std::intptr_t>(0, n)));
    return s;
}

// The application position of a control position.
std::int32_t to_app(const EditorWindowData& r, std::int32_t p) {
    if (app_is_control(r)) return p;
    return p + static_cast<std::int32_t>(send(r.hRichEdit, OS_EM_LINEFROMCHAR, static_cast<std::uintptr_t>(p)));
}

// Text length as the application counts it.
std::int32_t app_length(const EditorWindowData& r) {
    const std::int32_t n = yyGetWindowTextLength(r.hRichEdit, r.bHidden);
    // yyGetWindowTextLength counts each break twice, so one per break is taken back when positions
    // are the control's and the version is not 1. For example, 10 characters on 3 lines give 12,
    // and 12 - 2 = 10.
    return app_is_control(r) && wtab.iVerRTF != 1 ? n - (lines(r) - 1) : n;
}

// State passed to a stream callback through its cookie: count when counting, out when streaming
// out, in and left when streaming in.
struct Stream {
    std::int32_t count = 0;
    unsigned char* out = nullptr;
    const unsigned char* in = nullptr;
    std::int32_t left = 0;
};

// Only adds up the chunk sizes; the buffer is never read, so counting needs no room.
std::int32_t yyEditCountRTF2(std::intptr_t cookie, unsigned char*, std::int32_t cb, std::int32_t* done) {
    reinterpret_cast<Stream*>(cookie)->count += cb;
    *done = cb;
    return 0;
}
// Copies every chunk and moves out past it. The caller's buffer must hold at least the count that
// yyeditcountrtf reports for the same text and format.
std::int32_t yyEditGetRTF2(std::intptr_t cookie, unsigned char* buf, std::int32_t cb, std::int32_t* done) {
    auto* s = reinterpret_cast<Stream*>(cookie);
    std::memcpy(s->out, buf, static_cast<std::size_t>(cb));
    s->out += cb;
    *done = cb;
    return 0;
}
// Hands over at most cb bytes per call from what is left. Once left reaches 0, every call reports
// 0 bytes.
std::int32_t yyEditPutRTF2(std::intptr_t cookie, unsigned char* buf, std::int32_t cb, std::int32_t* done) {
    auto* s = reinterpret_cast<Stream*>(cookie);
    const std::int32_t n = std::min(cb, s->left);
    if (n > 0) std::memcpy(buf, s->in, static_cast<std::size_t>(n));
    s->in += n;
    s->left -= n;
    *done = n;
    return 0;
}

// Rich-text editors stream RTF; plain ones stream text.
std::uint32_t stream_format(const EditorWindowData& r) { return r.bRichText ? OS_SF_RTF : OS_SF_TEXT; }

// Selects the text between two positions of the file (only the caret at
// the first when caret_only) and scrolls the caret into view.
void select_in_view(EditorWindowData& r, std::int32_t start, std::int32_t end, bool caret_only) {
    std::int32_t c1 = 0, c2 = 0;
    // The file positions are turned into control positions first, so the selection lands on the
    // same characters the program counted.
    yyEditAdjustPos(r, start, end, c1, c2);
    OsCharRange cr{c1, caret_only ? c1 : c2};
    send(r.hRichEdit, OS_EM_EXSETSEL, 0, reinterpret_cast<std::intptr_t>(&cr));
    send(r.hRichEdit, EM_SCROLLCARET);
}

}  // namespace

// Every break between lines adds one: 10 characters on 3 lines give 12, and an empty control (one
// line) gives 0.
std::int32_t yyGetWindowTextLength(OsHandle control, std::int32_t) {
    // Every line break counts as CR LF.
    const auto n = static_cast<std::int32_t>(send(control, OS_EM_GETTEXTLENGTH));
    const auto l = static_cast<std::int32_t>(send(control, OS_EM_GETLINECOUNT));
    return n + std::max(0, l - 1);
}

void yyEditAdjustPos(EditorWindowData& r, std::int32_t p1, std::int32_t p2, std::int32_t& c1, std::int32_t& c2) {
    if (app_is_control(r)) {
        c1 = p1;
        c2 = p2;
        return;
    }
    // -1 marks a position that has not been found yet.
    c1 = c2 = -1;
    const std::int32_t total = static_cast<std::int32_t>(send(r.hRichEdit, OS_EM_GETTEXTLENGTH));
    // A file position is at most twice the control's (every break is CR LF
    // there), so any beyond that lies past the end as well; holding them
    // there bounds the walk below by the text, not by the number asked.
    const std::int32_t last = held(2 * std::int64_t{std::max(0, total)} + 1);
    p1 = std::min(p1, last);
    p2 = std::min(p2, last);
    // The walk resumes from the cached pair (control, file) only when both targets lie at or past
    // the cached file position. Otherwise it restarts at the beginning of the text.
    if (r.iCacheRichPos < 0 || r.iCacheFilePos < 0 || p1 < r.iCacheFilePos || p2 < r.iCacheFilePos) r.iCacheRichPos = r.iCacheFilePos = 0;
    const std::int32_t target = held(std::int64_t{std::max(p1, p2)} + 1);
    // Text is fetched only from the cache point up to one past the larger target, so a walk that
    // resumes reads just the new stretch.
    const std::int32_t count = held(std::max<std::int64_t>(0, std::int64_t{target} - r.iCacheRichPos));
    const std::string text = control_text(r, r.iCacheRichPos, std::min(total, r.iCacheRichPos + count));
    std::int32_t cp = r.iCacheRichPos, ap = r.iCacheFilePos;
    std::size_t k = 0;
    // Each step covers one control character. A CR is one control character but two file ones, so
    // the file position steps once more, and a target on the LF maps to the CR. For example, with
    // "ab\rc" and p1 = 4: the CR sits at cp 2 and moves ap from 2 to 3; at cp 3 ap is 4, so c1 =
    // 3.
    while (cp <= target && (c1 < 0 || c2 < 0)) {
        if (ap == p1 && c1 < 0) c1 = cp;
        if (ap == p2 && c2 < 0) c2 = cp;
        if (k < text.size() && text[k] == '\r') {
            ++ap;
            if (ap == p1 && c1 < 0) c1 = cp;
            if (ap == p2 && c2 < 0) c2 = cp;
        }
        ++cp;
        ++ap;
        ++k;
    }
    // A target never reached, beyond the text, falls back to count, the span the walk was sized
    // for.
    if (c1 < 0) c1 = count;
    if (c2 < 0) c2 = count;
    // The place where the walk stopped becomes the cache for the next call. Routines that change
    // the text reset it to -1 to force a restart.
    r.iCacheRichPos = cp;
    r.iCacheFilePos = ap;
}

void yyeditinfo(std::int32_t slot, std::int32_t item, std::int32_t& value) {
    // Item 8 is the rich-edit version and needs no window.
    if (item == 8) {
        value = wtab.iVerRTF;
        return;
    }
    // Slot -1 reads what the last modal editor left when it closed, since its record is gone by
    // then.
    if (slot == -1) {
        const LastEditorResult& l = last_editor_result;
        switch (item) {
        case 1: value = l.saved; break;
        case 2: value = l.length; break;
        case 3: value = l.changed; break;
        // Start positions are reported 1-based; end positions are 0-based and held to the text
        // length.
        case 4: value = l.sel_start + 1; break;
        case 5: value = std::min(l.sel_end, l.length); break;
        case 6: value = l.buffer; break;
        case 7: value = l.buffers; break;
        case 9: value = l.top_line; break;
        case 10: value = 0; break;
        case 11: value = l.font_option; break;
        case 12: value = l.font_size; break;
        default: break;
        }
        return;
    }
    if (slot < 0 || slot > MaxChildWindows) return;
    EditorWindowData* r = yyeditrecord(wtab.wWindow[static_cast<std::size_t>(slot)]);
    if (!r) return;
    OsCharRange sel;
    switch (item) {
    // Item 1 is 1 when the control reports no change since the last save, and 0 otherwise.
    case 1: value = send(r->hRichEdit, EM_GETMODIFY) ? 0 : 1; break;
    case 2: value = app_length(*r); break;
    case 3: value = r->bChanged; break;
    case 4:
        send(r->hRichEdit, OS_EM_EXGETSEL, 0, reinterpret_cast<std::intptr_t>(&sel));
        value = to_app(*r, sel.cpMin) + 1;
        break;
    case 5:
        send(r->hRichEdit, OS_EM_EXGETSEL, 0, reinterpret_cast<std::intptr_t>(&sel));
        value = std::min(to_app(*r, sel.cpMax), app_length(*r));
        break;
    case 6: value = r->iBuffer; break;
    case 7: value = r->nBuffers; break;
    case 9: value = static_cast<std::int32_t>(send(r->hRichEdit, OS_EM_GETFIRSTVISIBLELINE)); break;
    // History is counted only when the command field is a combo box separate from its edit field;
    // otherwise the count is 0.
    case 10: value = r->hCommand && r->hCommand != r->hCommandEdit ? static_cast<std::int32_t>(send(r->hCommand, CB_GETCOUNT)) : 0; break;
    case 11: value = r->iFontOption; break;
    case 12: value = r->iFontSize; break;
    case 102: {
        OsRect rc;
        os_get_client_rect(r->hRichEdit, rc);
        value = static_cast<std::int32_t>(send(r->hRichEdit, OS_EM_GETFIRSTVISIBLELINE)) + rc.height() / std::max(1, r->nLineHeight);
        break;
    }
    case 103: value = lines(*r); break;
    case 104: value = r->bControlPositions ? 1 : 0; break;
    default: break;
    }
}

// Without room, or for an item outside 1 .. 3, the text is left untouched.
void yyeditinfostring(std::int32_t slot, std::int32_t item, char* text, std::int32_t length) {
    if (!text || length <= 0) return;
    std::string s;
    if (slot == -1) {
        s = item == 1 ? last_editor_result.find_text : item == 2 ? last_editor_result.replace_text : item == 3 ? last_editor_result.path : "";
        if (item < 1 || item > 3) return;
    } else {
        if (slot < 0 || slot > MaxChildWindows) return;
        EditorWindowData* r = yyeditrecord(wtab.wWindow[static_cast<std::size_t>(slot)]);
        if (!r || item < 1 || item > 3) return;
        s = item == 1 ? r->szFindText : item == 2 ? r->szReplaceText : r->szFileName;
    }
    // Never beyond the room given.
    const std::size_t n = std::min(s.size(), static_cast<std::size_t>(length - 1));
    std::memcpy(text, s.data(), n);
    text[n] = 0;
}

void yyeditcountrtf(std::int32_t& count) {
    const std::int32_t s = wtab.wIndex;
    // A slot without a special record gives count 1. One whose record is not an editor leaves
    // count as it was.
    if (s < 0 || s > MaxChildWindows || !yyspecialrecord(wtab.wWindow[static_cast<std::size_t>(s)])) {
        count = 1;
        return;
    }
    EditorWindowData* r = yyeditcurrent();
    if (!r) return;
    Stream st;
    OsEditStream es{reinterpret_cast<std::intptr_t>(&st), 0, yyEditCountRTF2};
    // Streams out through the counting callback, in the same format yyeditgetrtf uses, so a
    // program can size its buffer for that call.
    send(r->hRichEdit, OS_EM_STREAMOUT, stream_format(*r), reinterpret_cast<std::intptr_t>(&es));
    count = st.count;
}

void yyeditgetrtf(unsigned char* buffer) {
    EditorWindowData* r = yyeditcurrent();
    if (!r || !buffer) return;
    Stream st;
    st.out = buffer;
    OsEditStream es{reinterpret_cast<std::intptr_t>(&st), 0, yyEditGetRTF2};
    send(r->hRichEdit, OS_EM_STREAMOUT, stream_format(*r), reinterpret_cast<std::intptr_t>(&es));
}

void yyeditputrtf(std::int32_t count, const unsigned char* buffer) {
    EditorWindowData* r = yyeditcurrent();
    if (!r) return;
    Stream st;
    st.in = buffer;
    st.left = buffer ? std::max(0, count) : 0;
    // bProtect is dropped while the new text streams in and raised again afterwards.
    r->bProtect = 0;
    OsEditStream es{reinterpret_cast<std::intptr_t>(&st), 0, yyEditPutRTF2};
    send(r->hRichEdit, OS_EM_STREAMIN, stream_format(*r), reinterpret_cast<std::intptr_t>(&es));
    r->bProtect = 1;
    // The position cache is reset because positions found in the old text no longer match the new
    // one.
    r->iCacheRichPos = r->iCacheFilePos = -1;
}

void yyeditselect(std::int32_t& start, std::int32_t end) {
    EditorWindowData* r = yyeditcurrent();
    if (!r) {
        start = -1;
        return;
    }
    select_in_view(*r, start, end, false);
}

void yyeditsetpos(std::int32_t position) {
    EditorWindowData* r = yyeditcurrent();
    if (!r) return;
    select_in_view(*r, position, position, true);
}

void yyeditsettop(std::int32_t line) {
    EditorWindowData* r = yyeditcurrent();
    if (!r) return;
    const auto first = static_cast<std::int32_t>(send(r->hRichEdit, OS_EM_GETFIRSTVISIBLELINE));
    send(r->hRichEdit, OS_EM_LINESCROLL, 0, line - first);
}

void yyeditsetflags(std::int32_t saved, std::int32_t changed) {
    EditorWindowData* r = yyeditcurrent();
    if (!r) return;
    r->bChanged = changed;
    // saved = 0 marks the control modified; any other value marks it saved.
    send(r->hRichEdit, EM_SETMODIFY, saved == 0 ? 1 : 0);
    // The title is redrawn only when it shows the modified mark.
    if (r->bShowModified) yyEditTitle(wtab.wWindow[static_cast<std::size_t>(wtab.wIndex)]);
}

void yyeditclearundo() {
    EditorWindowData* r = yyeditcurrent();
    if (!r) return;
    send(r->hRichEdit, OS_EM_EMPTYUNDOBUFFER);
    // With the undo buffer empty, the Undo and Redo buttons are disabled to match.
    if (r->hEditToolbar) {
        send(r->hEditToolbar, OSM_TB_ENABLEBUTTON, gridcmd::Undo, 0);
        send(r->hEditToolbar, OSM_TB_ENABLEBUTTON, gridcmd::Redo, 0);
    }
}

void yyeditputtext(std::int32_t& status, const char* text) {
    EditorWindowData* r = yyeditcurrent();
    if (!r) {
        status = 1;
        return;
    }
    r->bProtect = 0;
    // The range 0 .. -1 selects all the text, so the replacement takes the whole content.
    OsCharRange all{0, -1};
    send(r->hRichEdit, OS_EM_EXSETSEL, 0, reinterpret_cast<std::intptr_t>(&all));
    // A wp of 1 lets the replacement be undone.
    send(r->hRichEdit, EM_REPLACESEL, 1, reinterpret_cast<std::intptr_t>(text ? text : ""));
    r->bProtect = 1;
    status = 0;
}

void yyeditgettext(std::int32_t& status, std::int32_t length, char* text) {
    EditorWindowData* r = yyeditcurrent();
    if (!r) {
        status = 1;
        return;
    }
    if (!text || length <= 0) {
        status = 2;
        return;
    }
    // The length of the text as it is copied: line breaks count twice, less
    // one a line break where the control gives them as a single CR.
    const std::int32_t n = yyGetWindowTextLength(r->hRichEdit, r->bHidden) - (wtab.iVerRTF != 1 ? lines(*r) - 1 : 0);
    const auto total = static_cast<std::int32_t>(send(r->hRichEdit, OS_EM_GETTEXTLENGTH));
    std::string s = control_text(*r, 0, total);
    // Never beyond the room given: all when it fits with its end mark, else length - 1 characters.
    status = n < length ? 0 : 2;
    const std::size_t keep = std::min(s.size(), static_cast<std::size_t>(length - 1));
    std::memcpy(text, s.data(), keep);
    text[keep] = 0;
}

void yyeditconvertpos(std::int32_t direction, std::int32_t value, std::int32_t& result) {
    EditorWindowData* r = yyeditcurrent();
    if (!r) {
        result = -2;
        return;
    }
    if (direction == 1) {
        std::int32_t c1 = 0, c2 = 0;
        yyEditAdjustPos(*r, value, value, c1, c2);
        result = static_cast<std::int32_t>(send(r->hRichEdit, OS_EM_LINEFROMCHAR, static_cast<std::uintptr_t>(c1)));
        return;
    }
    const auto p = static_cast<std::int32_t>(send(r->hRichEdit, OS_EM_LINEINDEX, static_cast<std::uintptr_t>(value)));
    result = held(std::int64_t{p} + (app_is_control(*r) ? 0 : value));
}

void yyeditsetbackup(std::int32_t on) {
    if (EditorWindowData* r = yyeditcurrent()) r->bBackup = on == 1 ? 1 : 0;
}

void yyeditsave(std::int32_t mode) {
    if (yyeditcurrent()) yyEditSaveFile(wtab.wWindow[static_cast<std::size_t>(wtab.wIndex)], mode == 0 ? 0 : 1);
}

void yyeditselectbuffer(std::int32_t n, std::int32_t& status) {
    EditorWindowData* r = yyeditcurrent();
    if (!r) {
        status = 1;
        return;
    }
    // Only a multi-file editor switches, and n is 1-based up to nBuffers.
    if (!r->bMultiFile || n < 1 || n > r->nBuffers) {
        status = 2;
        return;
    }
    yyEditSwitchBuffer(wtab.wWindow[static_cast<std::size_t>(wtab.wIndex)], n);
    status = 0;
}

void yyeditputtextpart(std::int32_t& start, std::int32_t end, const char* text) {
    EditorWindowData* r = yyeditcurrent();
    if (!r) {
        start = -1;
        return;
    }
    const char* t = text ? text : "";
    // The replacement is an undo step of its own.
    if (t[0] || start != end) send(r->hRichEdit, OS_EM_STOPGROUPTYPING);
    std::int32_t c1 = 0, c2 = 0;
    yyEditAdjustPos(*r, start, end, c1, c2);
    // The selection is hidden while it moves to the range and is shown again once the caret is
    // scrolled into view.
    send(r->hRichEdit, OS_EM_HIDESELECTION, 1);
    OsCharRange cr{c1, c2};
    send(r->hRichEdit, OS_EM_EXSETSEL, 0, reinterpret_cast<std::intptr_t>(&cr));
    r->bProtect = 0;
    send(r->hRichEdit, EM_REPLACESEL, 1, reinterpret_cast<std::intptr_t>(t));
    r->bProtect = 1;
    // The text has changed, so cached positions are dropped.
    r->iCacheRichPos = r->iCacheFilePos = -1;
    send(r->hRichEdit, OS_EM_HIDESELECTION, 0);
    send(r->hRichEdit, EM_SCROLLCARET);
    start = 0;
}

void yyeditgettextpart(std::int32_t& start, std::int32_t length, char* text) {
    EditorWindowData* r = yyeditcurrent();
    if (!r) {
        start = -1;
        return;
    }
    if (!text || length <= 0) {
        start = 0;
        return;
    }
    std::int32_t c1 = 0, c2 = 0;
    // The last wanted position is start + length - 1, held against overflow. One past its control
    // position ends the range.
    yyEditAdjustPos(*r, start, held(std::int64_t{start} + length - 1), c1, c2);
    // The characters start .. start + length - 1, never more than length of them.
    std::string s = control_text(*r, c1, held(std::int64_t{c2} + 1));
    if (s.size() > static_cast<std::size_t>(length)) s.resize(static_cast<std::size_t>(length));
    std::memcpy(text, s.data(), s.size());
    // The text ends with a NUL only when it is shorter than length; a full buffer gets no end
    // mark.
    if (s.size() < static_cast<std::size_t>(length)) text[s.size()] = 0;
    start = 0;
}

namespace {
// Runs f with the range first - 1 .. last selected, keeping the selection and the position cache.
template <class F>
void on_range(EditorWindowData& r, std::int32_t first, std::int32_t last, bool keep_selection, F f) {
    // The cache is saved and put back around the walk from first - 1. Formatting leaves positions
    // unchanged, so the earlier pair stays valid.
    const std::int32_t rich = r.iCacheRichPos, file = r.iCacheFilePos;
    std::int32_t c1 = 0, c2 = 0;
    // first is 1-based and last inclusive: first 1 and last 5 cover file positions 0 up to 5.
    yyEditAdjustPos(r, held(std::int64_t{first} - 1), last, c1, c2);
    OsCharRange old;
    // The user's selection is saved, hidden while the range is formatted, then restored.
    if (keep_selection) {
        send(r.hRichEdit, OS_EM_EXGETSEL, 0, reinterpret_cast<std::intptr_t>(&old));
        send(r.hRichEdit, OS_EM_HIDESELECTION, 1);
    }
    OsCharRange cr{c1, c2};
    send(r.hRichEdit, OS_EM_EXSETSEL, 0, reinterpret_cast<std::intptr_t>(&cr));
    f();
    if (keep_selection) {
        send(r.hRichEdit, OS_EM_EXSETSEL, 0, reinterpret_cast<std::intptr_t>(&old));
        send(r.hRichEdit, OS_EM_HIDESELECTION, 0);
    }
    r.iCacheRichPos = rich;
    r.iCacheFilePos = file;
}

// The current editor when it holds rich text; else nullptr, with status -1
// (no editor) or -2 (plain text).
EditorWindowData* rich_text_editor(std::int32_t& status) {
    EditorWindowData* r = yyeditcurrent();
    if (!r) {
        status = -1;
        return nullptr;
    }
    if (!r->bRichText) {
        status = -2;
        return nullptr;
    }
    return r;
}
}  // namespace

void yyeditformattext(std::int32_t& status, std::int32_t first, std::int32_t last, std::int32_t bold, std::int32_t italic,
                      std::int32_t underline, std::int32_t strike, std::int32_t size, std::int32_t colour,
                      std::int32_t background, std::string_view face) {
    EditorWindowData* r = rich_text_editor(status);
    if (!r) return;
    OsCharFormat cf;
    // -1 leaves an effect untouched. Any other value sets its mask bit, and the effect is on for
    // 1, or for any positive value in the case of underline.
    auto effect = [&](std::int32_t v, std::uint32_t bit, bool on) {
        if (v == -1) return;
        cf.mask |= bit;
        if (on) cf.effects |= bit;
    };
    effect(bold, OS_CFM_BOLD, bold == 1);
    effect(italic, OS_CFM_ITALIC, italic == 1);
    effect(underline, OS_CFM_UNDERLINE, underline > 0);
    effect(strike, OS_CFM_STRIKEOUT, strike == 1);
    if (size != -1) {
        cf.mask |= OS_CFM_SIZE;
        // Points are held to 1 .. 1638 and given in twentieths, so 12 gives 240 and the largest is
        // 32760.
        cf.height = std::clamp(size, 1, 1638) * 20;
    }
    // Colour -2 leaves the colour as it is; -1 selects the automatic colour.
    if (colour != -2) {
        cf.mask |= OS_CFM_COLOR;
        if (colour == -1) cf.effects |= OS_CFE_AUTOCOLOR;
        else cf.colour = static_cast<std::uint32_t>(colour);
    }
    // Background colour is applied only from rich-edit version 2 on.
    if (background != -2 && wtab.iVerRTF >= 2) {
        cf.mask |= OS_CFM_BACKCOLOR;
        if (background == -1) cf.effects |= OS_CFE_AUTOBACKCOLOR;
        else cf.back = static_cast<std::uint32_t>(background);
    }
    // A face name is a text of the library: a blank-padded one names the
    // face, and a blank one none.
    face = txt_arg(face);
    if (!face.empty()) {
        cf.mask |= OS_CFM_FACE;
        // At most 31 characters and a NUL are written to the face name.
        const std::size_t n = std::min<std::size_t>(face.size(), 31);
        std::memcpy(cf.face, face.data(), n);
        cf.face[n] = 0;
    }
    // With the text hidden, the selection is left on the formatted range instead of being
    // restored.
    on_range(*r, first, last, !r->bHidden,
             [&] { send(r->hRichEdit, OS_EM_SETCHARFORMAT, OS_SCF_SELECTION, reinterpret_cast<std::intptr_t>(&cf)); });
    status = 0;
}

void yyeditformatpara(std::int32_t& status, std::int32_t first, std::int32_t last, std::int32_t bullets, std::int32_t alignment) {
    EditorWindowData* r = rich_text_editor(status);
    if (!r) return;
    OsParaFormat pf;
    // Bullets 0 or 1 set the numbering; other values leave it. Alignment 0, 1 and 2 mean left,
    // centre and right; other values leave it.
    if (bullets == 0 || bullets == 1) {
        pf.mask |= OS_PFM_NUMBERING;
        pf.numbering = bullets == 1 ? OS_PFN_BULLET : 0;
    }
    if (alignment >= 0 && alignment <= 2) {
        pf.mask |= OS_PFM_ALIGNMENT;
        pf.alignment = alignment == 0 ? OS_PFA_LEFT : alignment == 1 ? OS_PFA_CENTER : OS_PFA_RIGHT;
    }
    on_range(*r, first, last, true, [&] { send(r->hRichEdit, OS_EM_SETPARAFORMAT, 0, reinterpret_cast<std::intptr_t>(&pf)); });
    status = 0;
}

namespace {
// Held once for the library, as the text can be hidden in one editor at a time.
struct Hidden {
    std::int32_t top = 0;
    OsCharRange sel;
} g_hidden;
}  // namespace

void yyeditshowhide(std::int32_t show) {
    EditorWindowData* r = yyeditcurrent();
    if (!r) return;
    // Hiding stores the first visible line and the selection in g_hidden. Showing restores
    // whatever g_hidden holds, which is whatever the last hide of any editor stored.
    if (show == 0) {
        r->bHidden = 1;
        os_show_window(r->hRichEdit, OS_SW_HIDE);
        g_hidden.top = static_cast<std::int32_t>(send(r->hRichEdit, OS_EM_GETFIRSTVISIBLELINE));
        send(r->hRichEdit, OS_EM_EXGETSEL, 0, reinterpret_cast<std::intptr_t>(&g_hidden.sel));
        return;
    }
    r->bHidden = 0;
    send(r->hRichEdit, OS_EM_EXSETSEL, 0, reinterpret_cast<std::intptr_t>(&g_hidden.sel));
    const auto first = static_cast<std::int32_t>(send(r->hRichEdit, OS_EM_GETFIRSTVISIBLELINE));
    send(r->hRichEdit, OS_EM_LINESCROLL, 0, g_hidden.top - first);
    os_show_window(r->hRichEdit, OS_SW_SHOW);
}

void yyeditredraw(std::int32_t slot) {
    if (slot < 0 || slot > MaxChildWindows) return;
    if (EditorWindowData* r = yyeditrecord(wtab.wWindow[static_cast<std::size_t>(slot)])) {
        // The whole control is invalidated with its background erased, then painted at once rather
        // than at the next paint.
        os_invalidate_rect(r->hRichEdit, nullptr, true);
        os_update_window(r->hRichEdit);
    }
}
