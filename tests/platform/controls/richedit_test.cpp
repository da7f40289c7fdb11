// The rich-edit control: streams, positions, find, formats with mixed
// states, undo and redo, protected text and its notifications.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/os_richedit.h"
#include "tests/support/quinda_test.h"

namespace {

// Both OSM_COMMAND and OSM_NOTIFY codes go into this one list, in arrival order.
std::vector<std::int32_t> g_notes;  // notification codes the parent saw
// Returned for OS_EN_PROTECTED. The tests treat 1 as a refusal of the edit and 0 as permission.
std::intptr_t g_protect_answer = 0;

std::intptr_t notes_parent_proc(OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    // For OSM_COMMAND the notification code is in the high 16 bits of wp.
    if (m == OSM_COMMAND) g_notes.push_back(static_cast<std::int32_t>(wp >> 16));
    if (m == OSM_NOTIFY) {
        const auto* h = reinterpret_cast<const OsNotifyHeader*>(lp);
        g_notes.push_back(h->code);
        if (h->code == OS_EN_PROTECTED) return g_protect_answer;
        return 0;
    }
    return os_def_window_proc(w, m, wp, lp);
}

// The cookie points at the source string and a read offset. Each call copies up to cb bytes,
// advances the offset, and reports 0 once the text is used up.
std::int32_t read_from_string(std::intptr_t cookie, unsigned char* buf, std::int32_t cb, std::int32_t* done) {
    auto* s = reinterpret_cast<std::pair<std::string, std::size_t>*>(cookie);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(cb), s->first.size() - s->second);
    std::memcpy(buf, s->first.data() + s->second, n);
    s->second += n;
    *done = static_cast<std::int32_t>(n);
    return 0;
}
// Appends exactly cb bytes and reports all of them as taken.
std::int32_t append_to_string(std::intptr_t cookie, unsigned char* buf, std::int32_t cb, std::int32_t* done) {
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<char*>(buf), static_cast<std::size_t>(cb));
    *done = cb;
    return 0;
}
// Transfers nothing and returns 5. The control keeps this value in the stream's error field, as
// the first test checks.
std::int32_t failing(std::intptr_t, unsigned char*, std::int32_t, std::int32_t* done) {
    *done = 0;
    return 5;
}

class RichEditTest : public QuindaTest {
protected:
    void SetUp() override {
        QuindaTest::SetUp();
        g_notes.clear();
        g_protect_answer = 0;
        os_register_controls();
        if (!os_class_atom("REPARENT")) {
            OsWndClass c;
            c.name = "REPARENT";
            c.proc = notes_parent_proc;
            c.background = 0xFFFFFF;
            ASSERT_NE(os_register_class(c), 0);
        }
        parent = os_create_window(0, "REPARENT", "", OS_WS_POPUP, 0, 0, 400, 300, 0, 0, 0);
        re = os_create_window(0, "RichEdit20A", "", OS_WS_CHILD | OS_WS_VISIBLE | OS_WS_HSCROLL | OS_ES_MULTILINE, 0, 0,
                              400, 300, parent, 0, 1002);
        ASSERT_NE(re, 0);
        // Raises the text limit before any stream, since the rich-edit control starts at 32767, as
        // the limits test at the end shows.
        send(OS_EM_EXLIMITTEXT, 0, 104857500);
    }
    void TearDown() override {
        os_destroy_window(parent);
        QuindaTest::TearDown();
    }
    std::intptr_t send(std::uint32_t m, std::uintptr_t wp = 0, std::intptr_t lp = 0) { return os_send_message(re, m, wp, lp); }
    void stream_in(const std::string& s, std::uint32_t fmt) {
        // src lives only for the call, which is enough because the stream completes inside the
        // send.
        std::pair<std::string, std::size_t> src{s, 0};
        OsEditStream es{reinterpret_cast<std::intptr_t>(&src), 0, read_from_string};
        send(OS_EM_STREAMIN, fmt, reinterpret_cast<std::intptr_t>(&es));
    }
    std::string stream_out(std::uint32_t fmt) {
        std::string out;
        OsEditStream es{reinterpret_cast<std::intptr_t>(&out), 0, append_to_string};
        send(OS_EM_STREAMOUT, fmt, reinterpret_cast<std::intptr_t>(&es));
        return out;
    }
    void select(std::int32_t a, std::int32_t b) {
        OsCharRange cr{a, b};
        send(OS_EM_EXSETSEL, 0, reinterpret_cast<std::intptr_t>(&cr));
    }
    OsCharRange selection() {
        OsCharRange cr;
        send(OS_EM_EXGETSEL, 0, reinterpret_cast<std::intptr_t>(&cr));
        return cr;
    }
    OsCharFormat char_format() {
        OsCharFormat cf;
        send(OS_EM_GETCHARFORMAT, 1, reinterpret_cast<std::intptr_t>(&cf));
        return cf;
    }
    void set_char(std::uint32_t mask, std::uint32_t effects) {
        OsCharFormat cf;
        cf.mask = mask;
        cf.effects = effects;
        send(OS_EM_SETCHARFORMAT, OS_SCF_SELECTION, reinterpret_cast<std::intptr_t>(&cf));
    }
    OsWindow parent = 0, re = 0;
};

TEST_F(RichEditTest, PlainTextStreamsWithOnePositionPerLineBreak) {
    stream_in("one\r\ntwo\r\n\xe9t\xe9", OS_SF_TEXT);
    // Each CR LF counts as one position: 3 + 1 + 3 + 1 + 3 = 11.
    EXPECT_EQ(send(OS_EM_GETTEXTLENGTH), 11);  // 3 + 1 + 3 + 1 + 3
    EXPECT_EQ(send(OS_EM_GETLINECOUNT), 3);
    EXPECT_EQ(send(OS_EM_LINEINDEX, 1), 4);
    EXPECT_EQ(send(OS_EM_LINEFROMCHAR, 9), 2);
    EXPECT_EQ(send(EM_GETMODIFY), 0);
    EXPECT_EQ(stream_out(OS_SF_TEXT), "one\r\ntwo\r\n\xe9t\xe9");
    char buf[32] = {};
    OsTextRange tr{{2, 6}, buf};
    // Positions 2..6 are e, the break, t and w. The break comes out as a single CR, giving 4
    // characters.
    EXPECT_EQ(send(OS_EM_GETTEXTRANGE, 0, reinterpret_cast<std::intptr_t>(&tr)), 4);
    EXPECT_STREQ(buf, "e\rtw");
    // The window text gives each line break as LF, one character as well.
    EXPECT_EQ(send(OSM_GETTEXTLENGTH), 11);
    EXPECT_EQ(send(OSM_GETTEXT, sizeof buf, reinterpret_cast<std::intptr_t>(buf)), 11);
    EXPECT_STREQ(buf, "one\ntwo\n\xe9t\xe9");
    // A failing callback stops the stream and keeps its error.
    OsEditStream es{0, 0, failing};
    send(OS_EM_STREAMOUT, OS_SF_TEXT, reinterpret_cast<std::intptr_t>(&es));
    // es is passed by pointer, so the control writes the callback's error back into it.
    EXPECT_EQ(es.error, 5);
}

// A stream may hand over its text in pieces of any size: a CR LF split
// between two pieces is still one line break, a CR at a piece's end alone
// is one too.
TEST_F(RichEditTest, LineBreaksSplitBetweenStreamPiecesCountOnce) {
    struct Pieces {
        std::string text;
        std::size_t at = 0, size = 0;
    };
    // Each read is capped at p->size as well as cb, so the text arrives in pieces of exactly that
    // many bytes.
    auto by_pieces = [](std::intptr_t cookie, unsigned char* buf, std::int32_t cb, std::int32_t* done) -> std::int32_t {
        auto* p = reinterpret_cast<Pieces*>(cookie);
        const std::size_t n = std::min({static_cast<std::size_t>(cb), p->size, p->text.size() - p->at});
        std::memcpy(buf, p->text.data() + p->at, n);
        p->at += n;
        *done = static_cast<std::int32_t>(n);
        return 0;
    };
    // The breaks are CR LF, CR, CR LF, CR LF, LF and CR. That makes six breaks and so seven lines,
    // the last one empty, and each break streams out as CR LF.
    const std::string text = "ab\r\ncd\re\r\n\r\nf\ng\r";
    for (const std::size_t size : {1u, 2u, 3u, 4u, 5u}) {
        for (const std::uint32_t sel : {0u, static_cast<std::uint32_t>(OS_SFF_SELECTION)}) {
            // With the selection flag, the control is first emptied and the caret put at 0, so
            // inserting at the caret must give the same text as a full replace.
            if (sel) {
                stream_in("", OS_SF_TEXT);
                select(0, 0);
            }
            Pieces p{text, 0, size};
            OsEditStream es{reinterpret_cast<std::intptr_t>(&p), 0, +by_pieces};
            send(OS_EM_STREAMIN, OS_SF_TEXT | sel, reinterpret_cast<std::intptr_t>(&es));
            EXPECT_EQ(send(OS_EM_GETLINECOUNT), 7) << size << " " << sel;
            EXPECT_EQ(stream_out(OS_SF_TEXT), "ab\r\ncd\r\ne\r\n\r\nf\r\ng\r\n") << size << " " << sel;
        }
    }
}

TEST_F(RichEditTest, RtfInAndOutKeepsFormats) {
    stream_in("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\pard\\qc "
              "{\\b bold}{\\cf1\\i red}\\par\\pard{\\*\\pn\\pnlvlblt}item}",
              OS_SF_RTF);
    // Counts bold (4), red (3), the paragraph break (1) and item (4), for 12.
    EXPECT_EQ(send(OS_EM_GETTEXTLENGTH), 12);
    select(0, 4);
    OsCharFormat cf = char_format();
    EXPECT_TRUE(cf.mask & OS_CFM_BOLD);
    EXPECT_TRUE(cf.effects & OS_CFE_BOLD);
    OsParaFormat pf;
    send(OS_EM_GETPARAFORMAT, 0, reinterpret_cast<std::intptr_t>(&pf));
    EXPECT_EQ(pf.alignment, OS_PFA_CENTER);
    // Position 8 lies in "item", in the bulleted second paragraph.
    select(8, 9);
    send(OS_EM_GETPARAFORMAT, 0, reinterpret_cast<std::intptr_t>(&pf));
    EXPECT_EQ(pf.numbering, OS_PFN_BULLET);
    const std::string rtf = stream_out(OS_SF_RTF);
    EXPECT_NE(rtf.find("\\qc"), std::string::npos);
    EXPECT_NE(rtf.find("\\b bold"), std::string::npos);
    EXPECT_NE(rtf.find("\\red255\\green0\\blue0"), std::string::npos);
    EXPECT_NE(rtf.find("\\pnlvlblt"), std::string::npos);
    // Text that is not RTF streams in as text.
    stream_in("{\\notrtf", OS_SF_RTF);
    EXPECT_EQ(stream_out(OS_SF_TEXT), "{\\notrtf");
}

TEST_F(RichEditTest, FindsDownAndUpWithWholeWordAndCase) {
    stream_in("cat Cat concat\r\ncat", OS_SF_TEXT);
    struct Case {
        std::uint32_t flags;
        std::int32_t from, to;
        std::int32_t found;
    };
    // Text positions: cat 0, Cat 4, concat 8 (its "cat" at 11), break 14, cat 15. A to of -1
    // searches to the end, and a search without OS_FR_DOWN runs upward from from to to.
    const Case cases[] = {
        {OS_FR_DOWN, 0, -1, 0},
        {OS_FR_DOWN, 1, -1, 4},
        {OS_FR_DOWN | OS_FR_MATCHCASE, 1, -1, 11},
        {OS_FR_DOWN | OS_FR_MATCHCASE | OS_FR_WHOLEWORD, 1, -1, 15},
        {OS_FR_DOWN, 16, -1, -1},
        {0, 18, 0, 15},                    // up from the end
        {OS_FR_WHOLEWORD, 14, 0, 4},       // up, whole words only
        {0, 2, 0, -1},                     // nothing wholly before position 2
    };
    for (const Case& c : cases) {
        OsFindText ft{{c.from, c.to}, "cat", {}};
        EXPECT_EQ(send(OS_EM_FINDTEXTEX, c.flags, reinterpret_cast<std::intptr_t>(&ft)), c.found) << c.flags << " " << c.from;
        if (c.found >= 0) {
            // The found range is the match itself, three characters long.
            EXPECT_EQ(ft.found.cpMax, c.found + 3);
        }
    }
}

TEST_F(RichEditTest, MixedBoldReportsNotUniformAndTogglesAsOneStep) {
    stream_in("plain bold", OS_SF_TEXT);
    select(6, 10);
    set_char(OS_CFM_BOLD, OS_CFE_BOLD);
    select(0, 10);
    // Only 6..10 is bold, so over 0..10 the bold bit is cleared from the mask to mark a mixed
    // state.
    EXPECT_FALSE(char_format().mask & OS_CFM_BOLD);  // mixed
    set_char(OS_CFM_BOLD, OS_CFE_BOLD);
    OsCharFormat cf = char_format();
    EXPECT_TRUE((cf.mask & OS_CFM_BOLD) && (cf.effects & OS_CFE_BOLD));
    EXPECT_EQ(send(OS_EM_CANUNDO), 1);
    // A single undo restores the mixed state, so the uniform bolding was recorded as one step.
    send(OS_EM_UNDO);
    select(0, 10);
    EXPECT_FALSE(char_format().mask & OS_CFM_BOLD);
    EXPECT_EQ(send(OS_EM_CANREDO), 1);
    send(OS_EM_REDO);
    select(0, 10);
    EXPECT_TRUE(char_format().effects & OS_CFE_BOLD);
}

TEST_F(RichEditTest, ReplaceSelectionUndoesAndNotifies) {
    send(OS_EM_SETEVENTMASK, 0, OS_ENM_CHANGE | OS_ENM_SELCHANGE);
    stream_in("hello world", OS_SF_TEXT);
    // Emptying the undo buffer first leaves the replacement as the only step that can be undone.
    send(OS_EM_EMPTYUNDOBUFFER);
    g_notes.clear();
    select(0, 5);
    // wp 1 makes the replacement undoable. "bye\r\nnow" takes 3 + 1 + 3 = 7 positions, so the
    // caret ends at 7.
    send(EM_REPLACESEL, 1, reinterpret_cast<std::intptr_t>("bye\r\nnow"));
    EXPECT_EQ(stream_out(OS_SF_TEXT), "bye\r\nnow world");
    EXPECT_EQ(selection().cpMin, 7);
    EXPECT_EQ(send(EM_GETMODIFY), 1);
    EXPECT_NE(std::find(g_notes.begin(), g_notes.end(), EN_CHANGE), g_notes.end());
    EXPECT_NE(std::find(g_notes.begin(), g_notes.end(), OS_EN_SELCHANGE), g_notes.end());
    send(OS_EM_UNDO);
    EXPECT_EQ(stream_out(OS_SF_TEXT), "hello world");
    // A replacement that cannot be undone leaves nothing to undo before it either.
    select(0, 0);
    // wp 0 makes a replacement that cannot be undone, and it also clears the earlier history, so
    // OS_EM_CANUNDO gives 0.
    send(EM_REPLACESEL, 0, reinterpret_cast<std::intptr_t>(">"));
    EXPECT_EQ(stream_out(OS_SF_TEXT), ">hello world");
    EXPECT_EQ(send(OS_EM_CANUNDO), 0);
}

TEST_F(RichEditTest, ProtectedTextAsksTheParent) {
    send(OS_EM_SETEVENTMASK, 0, OS_ENM_PROTECTED);
    stream_in("keep edit", OS_SF_TEXT);
    select(0, 4);
    // Protects "keep", positions 0..4.
    set_char(OS_CFM_PROTECTED, OS_CFE_PROTECTED);
    g_protect_answer = 1;  // refused
    select(1, 3);
    // The range 1..3 is inside the protected text, so the parent is asked and refuses.
    send(OSM_CHAR, 'x');
    select(0, 6);
    // The range 0..6 overlaps the protected text too, so it is refused as well.
    send(EM_REPLACESEL, 1, reinterpret_cast<std::intptr_t>("z"));
    EXPECT_EQ(stream_out(OS_SF_TEXT), "keep edit");
    select(6, 6);
    // The caret at 6 is past the protected text, so the x goes in without a question.
    send(OSM_CHAR, 'x');  // unprotected: no question
    EXPECT_EQ(stream_out(OS_SF_TEXT), "keep exdit");
    g_protect_answer = 0;  // allowed
    select(0, 1);
    // The parent now allows the edit, so the protected k is replaced.
    send(OSM_CHAR, 'K');
    EXPECT_EQ(stream_out(OS_SF_TEXT), "Keep exdit");
}

TEST_F(RichEditTest, ZoomAndReadOnly) {
    EXPECT_EQ(send(OS_EM_SETZOOM, 3, 2), 1);
    std::int32_t n = 0, d = 0;
    send(OS_EM_GETZOOM, reinterpret_cast<std::uintptr_t>(&n), reinterpret_cast<std::intptr_t>(&d));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(d, 2);
    // The ratio 1/100 is below the smallest allowed zoom of 1/64, so it is refused with 0.
    EXPECT_EQ(send(OS_EM_SETZOOM, 1, 100), 0);  // beyond 1/64
    send(EM_SETREADONLY, 1);
    send(OSM_CHAR, 'a');
    // In read-only mode the typed character is dropped and the text stays empty.
    EXPECT_EQ(send(OS_EM_GETTEXTLENGTH), 0);
}

TEST_F(RichEditTest, FormattedTextIsDrawnWithItsSelection) {
    os_show_window(parent, OS_SW_SHOW);
    stream_in("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}{\\colortbl;\\red200\\green0\\blue0;}"
              "\\pard\\qc{\\b\\fs36 Heads}\\par\\pard{\\cf1 red }{\\i\\f1 italic }{\\ul under}\\par"
              "\\pard{\\*\\pn\\pnlvlblt}bullet\\par\\pard\\qr right}",
              OS_SF_RTF);
    select(0, 5);
    TempDir dir;
    const std::string png = dir.file("richedit.png");
    // The check is only that a grab was written and is over 1000 bytes. QUINDA_KEEP_GRAB names a
    // directory that gets a copy for viewing.
    ASSERT_TRUE(os_grab_window_png(parent, png));
    if (const char* keep = std::getenv("QUINDA_KEEP_GRAB")) write_file(std::string(keep) + "/richedit.png", read_file(png));
    EXPECT_GT(read_file(png).size(), 1000u);
}

}  // namespace

// The edit control and the rich-edit control answer the edit messages with
// one code, each with its own limits: where a control starts, what "no
// limit" (0) means to it, and that a limit holds what is typed.
TEST_F(RichEditTest, EditAndRichEditKeepTheirOwnLimits) {
    struct Row {
        const char* cls;
        std::uint32_t style;
        std::intptr_t initial, when_zero;
        std::uint32_t limit_msg;   // the message whose argument the limit is in lp
    };
    // Single-line and multi-line edits start at 30000 and 65535, and rich-edit starts at 32767. A
    // limit of 0 means 0x7FFFFFFE for edit controls and 65536 for rich-edit.
    const Row rows[] = {
        {"EDIT", 0, 30000, 0x7FFFFFFE, 0},
        {"EDIT", OS_ES_MULTILINE, 65535, 0x7FFFFFFE, 0},
        {"RichEdit20A", OS_ES_MULTILINE, 32767, 65536, OS_EM_EXLIMITTEXT},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.cls) + (row.style ? " multi-line" : ""));
        const OsWindow e = os_create_window(0, row.cls, "", OS_WS_CHILD | OS_WS_VISIBLE | row.style, 0, 0, 200, 40,
                                            parent, 0, 1003);
        ASSERT_NE(e, 0);
        auto to = [&](std::uint32_t m, std::uintptr_t wp = 0, std::intptr_t lp = 0) { return os_send_message(e, m, wp, lp); };
        auto text = [&] {
            char buf[16] = {};
            to(OSM_GETTEXT, sizeof buf, reinterpret_cast<std::intptr_t>(buf));
            return std::string(buf);
        };
        EXPECT_EQ(to(EM_GETLIMITTEXT), row.initial);
        to(EM_LIMITTEXT, 0);
        EXPECT_EQ(to(EM_GETLIMITTEXT), row.when_zero);
        to(EM_LIMITTEXT, std::uintptr_t{0x80000000u});
        // A request above the largest limit is held at 0x7FFFFFFE.
        EXPECT_EQ(to(EM_GETLIMITTEXT), 0x7FFFFFFE);
        if (row.limit_msg) {
            // Rich-edit's own limit message takes the limit in lp and reads 0 the same way as
            // EM_LIMITTEXT.
            to(row.limit_msg, 0, 0);
            EXPECT_EQ(to(EM_GETLIMITTEXT), row.when_zero);
            to(row.limit_msg, 0, 5);
            EXPECT_EQ(to(EM_GETLIMITTEXT), 5);
        }
        // Typed and replaced text stops at the limit; the field is modified.
        to(EM_LIMITTEXT, 3);
        // With a limit of 3, the fourth character, d, is dropped.
        for (char c : std::string("abcd")) to(OSM_CHAR, static_cast<unsigned char>(c));
        EXPECT_EQ(text(), "abc");
        EXPECT_EQ(to(EM_GETMODIFY), 1);
        to(EM_SETMODIFY, 0);
        EXPECT_EQ(to(EM_GETMODIFY), 0);
        // Selection: a negative start keeps the caret, 0 to -1 selects all.
        to(EM_SETSEL, 1, 2);
        std::int32_t a = -1, b = -1;
        // EM_GETSEL both fills the two pointers and returns the start and end packed into one
        // value.
        EXPECT_EQ(to(EM_GETSEL, reinterpret_cast<std::uintptr_t>(&a), reinterpret_cast<std::intptr_t>(&b)), os_make_lparam(1, 2));
        EXPECT_EQ(a, 1);
        EXPECT_EQ(b, 2);
        // A start of -1 collapses the selection 1..2 to the caret at 2.
        to(EM_SETSEL, static_cast<std::uintptr_t>(-1), 0);
        EXPECT_EQ(to(EM_GETSEL), os_make_lparam(2, 2));
        // An end of -1 reaches the end of the text, so 0..3 selects all of "abc".
        to(EM_SETSEL, 0, -1);
        EXPECT_EQ(to(EM_GETSEL), os_make_lparam(0, 3));
        // Read-only: nothing typed is taken.
        EXPECT_EQ(to(EM_SETREADONLY, 1), 1);
        EXPECT_NE(os_get_style(e) & OS_ES_READONLY, 0u);
        to(OSM_CHAR, 'z');
        EXPECT_EQ(text(), "abc");
        to(EM_SETREADONLY, 0);
        EXPECT_EQ(os_get_style(e) & OS_ES_READONLY, 0u);
        os_destroy_window(e);
    }
}
