// The rich-edit control "RichEdit20A" over the toolkit's text document (the
// engine of its text-edit widget): the control keeps a QTextDocument and a
// cursor, paints the document itself like every other control of the layer,
// and takes keys and characters as messages, so a subclass sees them first.
#include "platform/controls/os_richedit.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextLayout>
#include <QFontMetricsF>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/system/os_codepage_qt.h"
#include "platform/system/os_config.h"
#include "platform/drawing/os_dc.h"
#include "platform/controls/os_control_p.h"
#include "platform/drawing/os_dc_p.h"
#include "platform/system/os_memory.h"
#include "platform/controls/os_rtf.h"

namespace osw {

namespace {

// A user property of the character format marks protected text. The two slots above it, kProtected
// + 1 and kProtected + 2, hold a run's character set and its pitch and family, so all three extra
// properties lie side by side above Qt's UserProperty.
constexpr int kProtected = QTextFormat::UserProperty + 1;

// Starts at 32767 characters; no limit is 64K.
constexpr EditLimits kRichLimits{32767, 65536};

// The state of one control. cur is the single caret and selection that every message acts on and
// that painting shows. mask is the event mask from OS_EM_SETEVENTMASK and decides which
// notifications reach the parent. first_line counts blocks, not wrapped rows.
struct RichData : EditControlData {
    // The base starts with the initial limit, so a new control takes at most 32767 characters
    // until OS_EM_EXLIMITTEXT sets d->limit anew.
    RichData() : EditControlData(kRichLimits.initial) {}
    std::unique_ptr<QTextDocument> doc;
    QTextCursor cur;
    std::uint32_t mask = 0;
    std::int32_t first_line = 0;   // first visible line (block)
    // The zoom ratio that painting scales by. set_zoom takes only 0/0, which means no zoom, or a
    // ratio between 1/64 and 64.
    std::int32_t zoom_num = 0, zoom_den = 0;
    // When set, painting leaves out the selection's highlight; the selection itself is kept and
    // still used by every message.
    bool hide_sel = false;
};

// Fetches the control's data and makes its document on first use, so every handler can rely on
// d->doc once this returns non-null.
RichData* data(OsWindow w) {
    RichData* d = control_data<RichData>(w);
    if (d && !d->doc) {
        d->doc = std::make_unique<QTextDocument>();
        d->doc->setDocumentMargin(2);
        d->doc->setUndoRedoEnabled(true);
        // The cursor must be bound to the new document; a default-made cursor is null and would
        // ignore every position it is given.
        d->cur = QTextCursor(d->doc.get());
    }
    return d;
}

// characterCount includes the closing paragraph separator the document always keeps, so an empty
// document counts 1 and its length is 0.
std::int32_t length(const RichData& d) { return std::max(0, d.doc->characterCount() - 1); }
// A position out of range, negative ones included, means the end of the text, not the nearest
// edge. With 10 characters, both -1 and 50 give 10, and 4 gives 4.
std::int32_t clamp(const RichData& d, std::int64_t p) {
    if (p < 0 || p > length(d)) return length(d);
    return static_cast<std::int32_t>(p);
}

// Library text (1252, CR LF or CR line breaks) to the document's, in one
// pass over the bytes: line breaks become the given character. Whole files
// come through here, in the pieces they were streamed in; a CR LF may be
// split between two pieces.
QString in_text(std::span<const std::string_view> parts, QChar line_break = QChar::ParagraphSeparator) {
    // A byte-to-character table, built once on first use: bytes below 0x80 stand for themselves,
    // and the upper half goes through os_cp1252_to_unicode.
    static const auto table = [] {
        std::array<char16_t, 256> t{};
        for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)] = static_cast<char16_t>(c < 0x80 ? c : os_cp1252_to_unicode(static_cast<unsigned char>(c)));
        return t;
    }();
    // Each byte gives at most one character, and CR LF gives one, so the byte total bounds the
    // result. The string is made that long, unfilled, and cut down to what was written at the end.
    std::size_t total = 0;
    for (std::string_view s : parts) total += s.size();
    QString q(static_cast<qsizetype>(total), Qt::Uninitialized);
    os_prefer_large_pages(q.data(), total * sizeof(char16_t));
    char16_t* out = reinterpret_cast<char16_t*>(q.data());
    char16_t* const first = out;
    const char16_t lb = line_break.unicode();
    // Carries a CR that ended one piece into the next. Pieces "a\r" and "\nb" give a, one break,
    // b, not two breaks.
    bool after_cr = false;
    for (std::string_view s : parts) {
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        const auto* const end = p + s.size();
        if (after_cr && p < end && *p == '\n') ++p;
        after_cr = false;
        while (p < end) {
            const unsigned char c = *p++;
            // CR LF, a lone CR and a lone LF each become one line_break character. "x\r\ny\rz\n"
            // gives x, break, y, break, z, break.
            if (c == '\r') {
                if (p == end) after_cr = true;
                else if (*p == '\n') ++p;
                *out++ = lb;
            } else if (c == '\n') {
                *out++ = lb;
            } else {
                *out++ = table[c];
            }
        }
    }
    // Cuts the string to the characters written. For "a\r\nb", four bytes were reserved and three
    // characters were written.
    q.truncate(static_cast<qsizetype>(out - first));
    return q;
}
// The single-string form passes its one view as a span of one piece.
QString in_text(std::string_view s, QChar line_break = QChar::ParagraphSeparator) {
    return in_text(std::span<const std::string_view>(&s, 1), line_break);
}
// The way back to library text. Paragraph and line separators become CR LF or a lone CR, and
// non-breaking spaces become plain spaces. Then os_from_qstring turns the text to bytes, so a
// non-breaking space does not come back.
std::string out_text(QString q, bool crlf) {
    q.replace(QChar::ParagraphSeparator, crlf ? QLatin1String("\r\n") : QLatin1String("\r"));
    q.replace(QChar::LineSeparator, crlf ? QLatin1String("\r\n") : QLatin1String("\r"));
    q.replace(QChar::Nbsp, QLatin1Char(' '));
    return os_from_qstring(q);
}

// Writes window, id and code into the header at the start of block, then sends OSM_NOTIFY to the
// parent with the id as wParam and returns the parent's answer. The block must begin with an
// OsNotifyHeader. Without a parent, nothing is sent and the answer is 0.
std::intptr_t tell(OsWindow w, std::int32_t code, void* block) {
    WinRec* r = rec(w);
    if (!r || !r->parent) return 0;
    auto* h = static_cast<OsNotifyHeader*>(block);
    *h = OsNotifyHeader{w, static_cast<std::uintptr_t>(r->id), code};
    return os_send_message(r->parent, OSM_NOTIFY, static_cast<std::uintptr_t>(r->id), reinterpret_cast<std::intptr_t>(block));
}

// Always repaints, since the highlight and caret moved. OS_EN_SELCHANGE, with the current start
// and end, goes out only when the event mask asks for it.
void sel_changed(OsWindow w, RichData* d) {
    control_repaint(w);
    if (d->mask & OS_ENM_SELCHANGE) {
        OsSelChange s;
        s.chrg = {d->cur.selectionStart(), d->cur.selectionEnd()};
        tell(w, OS_EN_SELCHANGE, &s);
    }
}
// Marks the text modified and repaints. EN_CHANGE goes out only under OS_ENM_CHANGE. Callers that
// load whole texts clear modified again afterwards.
void text_changed(OsWindow w, RichData* d) {
    d->modified = true;
    control_repaint(w);
    if (d->mask & OS_ENM_CHANGE) notify_parent(w, EN_CHANGE);
}

// True when the parent lets msg change the selected text (protected text only asks).
bool may_change(OsWindow w, RichData* d, std::uint32_t msg) {
    // Without OS_ENM_PROTECTED in the mask, protected text is not looked at and every change goes
    // through.
    if (!(d->mask & OS_ENM_PROTECTED)) return true;
    const int a = d->cur.selectionStart(), b = d->cur.selectionEnd();
    bool prot = false;
    QTextCursor c(d->doc.get());
    // Tests one character at a time from a to b and stops at the first protected one. An empty
    // selection tests the single character after the caret: for 3..3 that is 3..4. At the very end
    // the one-character range is empty, so hasSelection is false and nothing counts as protected.
    for (int p = a; p < std::max(b, a + 1) && p <= length(*d) && !prot; ++p) {
        c.setPosition(p);
        c.setPosition(std::min(p + 1, length(*d)), QTextCursor::KeepAnchor);
        prot = c.charFormat().boolProperty(kProtected) && c.hasSelection();
    }
    if (!prot) return true;
    OsProtected pr;
    pr.msg = msg;
    pr.chrg = {a, b};
    // The parent refuses the change with a nonzero answer; 0 lets it go ahead.
    return tell(w, OS_EN_PROTECTED, &pr) == 0;
}

// ---- formats between the document and the interface ----

std::uint32_t to_ref(const QColor& c) {
    // Packs red into the low byte, then green, then blue. The colour (255, 128, 0) gives 0x0080FF.
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

// The control's own font, which text without a face or size of its own is
// drawn in: face as the library names it, size in twips, character set and
// pitch and family as the font was asked for.
struct DefaultFace {
    std::string face;  // 1252
    // 200 twips is 10 points (20 twips a point), the size used when no font can be found.
    std::int32_t twips = 200;
    std::uint8_t charset = 0;
    std::uint8_t pitch_family = 0;
};

// Takes the control's font, else the stock default GUI font. When neither resolves to a font
// object, the defaults above are returned.
DefaultFace default_face(const WinRec& r) {
    DefaultFace out;
    const osg::Object* o = r.font ? osg::object_of(r.font, osg::KindFont) : nullptr;
    if (!o) o = osg::object_of(os_get_stock_object(OS_DEFAULT_GUI_FONT), osg::KindFont);
    if (!o) return out;
    const QFont& q = o->font.face();
    // The face as the font was asked for; when that name is empty, the family Qt actually chose.
    out.face = o->font.lf.face.empty() ? os_from_qstring(q.family()) : o->font.lf.face;
    // Pixels, taken directly or from points at the configured dpi: 9 points at 96 dpi is 12
    // pixels.
    const int px = q.pixelSize() > 0 ? q.pixelSize() : static_cast<int>(std::lround(q.pointSizeF() * os_config().dpi / 72.0));
    // Whole half points, as a document keeps sizes.
    out.twips = std::max(20, static_cast<std::int32_t>(std::lround(px * 144.0 / std::max(1, os_config().dpi))) * 10);
    out.charset = static_cast<std::uint8_t>(o->font.lf.charset);
    out.pitch_family = static_cast<std::uint8_t>(o->font.lf.pitch_and_family);
    return out;
}

// Reads a document format into the interface's form. A missing brush means automatic colour. A
// size of 0 and an empty face fall back to the control's font, its character set and pitch
// included.
void get_char(const QTextCharFormat& f, OsCharFormat& o, const DefaultFace& def) {
    o.effects = 0;
    if (f.fontWeight() >= QFont::Bold) o.effects |= OS_CFE_BOLD;
    if (f.fontItalic()) o.effects |= OS_CFE_ITALIC;
    if (f.fontUnderline()) o.effects |= OS_CFE_UNDERLINE;
    if (f.fontStrikeOut()) o.effects |= OS_CFE_STRIKEOUT;
    if (f.boolProperty(kProtected)) o.effects |= OS_CFE_PROTECTED;
    // With automatic colour, only the effect bit is set and o.colour keeps what it held.
    if (f.foreground().style() == Qt::NoBrush) o.effects |= OS_CFE_AUTOCOLOR;
    else o.colour = to_ref(f.foreground().color());
    if (f.background().style() == Qt::NoBrush) o.effects |= OS_CFE_AUTOBACKCOLOR;
    else o.back = to_ref(f.background().color());
    // Points to twips, rounded: 10.5 points gives 210 twips.
    o.height = f.fontPointSize() > 0 ? static_cast<std::int32_t>(f.fontPointSize() * 20 + 0.5) : def.twips;
    const QString face = f.fontFamilies().toStringList().value(0);
    if (face.isEmpty()) {
        std::snprintf(o.face, sizeof o.face, "%s", def.face.c_str());
        o.charset = def.charset;
        o.pitch_family = def.pitch_family;
    } else {
        std::snprintf(o.face, sizeof o.face, "%s", os_from_qstring(face).c_str());
        // The character set and pitch come from the extra properties that to_qt and rtf_to_cursor
        // store; a format that never got them reads 0.
        o.charset = static_cast<std::uint8_t>(f.intProperty(kProtected + 1));
        o.pitch_family = static_cast<std::uint8_t>(f.intProperty(kProtected + 2));
    }
}

// For each attribute in which a differs from acc, clears the matching bit in acc.mask. acc keeps
// the values it started with, so after every fragment is merged the mask names just the attributes
// that are the same across the range.
void merge(const OsCharFormat& a, OsCharFormat& acc) {
    const std::uint32_t bits[] = {OS_CFM_BOLD, OS_CFM_ITALIC, OS_CFM_UNDERLINE, OS_CFM_STRIKEOUT, OS_CFM_PROTECTED};
    for (std::uint32_t b : bits)
        if ((a.effects & b) != (acc.effects & b)) acc.mask &= ~b;
    if ((a.effects & OS_CFE_AUTOCOLOR) != (acc.effects & OS_CFE_AUTOCOLOR) || a.colour != acc.colour) acc.mask &= ~OS_CFM_COLOR;
    if ((a.effects & OS_CFE_AUTOBACKCOLOR) != (acc.effects & OS_CFE_AUTOBACKCOLOR) || a.back != acc.back)
        acc.mask &= ~OS_CFM_BACKCOLOR;
    if (a.height != acc.height) acc.mask &= ~OS_CFM_SIZE;
    if (std::strcmp(a.face, acc.face) != 0) acc.mask &= ~OS_CFM_FACE;
    if (a.charset != acc.charset) acc.mask &= ~OS_CFM_CHARSET;
}

// Builds a format that holds only the attributes the mask names, so mergeCharFormat with it leaves
// all others as they were.
QTextCharFormat to_qt(const OsCharFormat& o) {
    QTextCharFormat f;
    if (o.mask & OS_CFM_BOLD) f.setFontWeight(o.effects & OS_CFE_BOLD ? QFont::Bold : QFont::Normal);
    if (o.mask & OS_CFM_ITALIC) f.setFontItalic((o.effects & OS_CFE_ITALIC) != 0);
    if (o.mask & OS_CFM_UNDERLINE) f.setFontUnderline((o.effects & OS_CFE_UNDERLINE) != 0);
    if (o.mask & OS_CFM_STRIKEOUT) f.setFontStrikeOut((o.effects & OS_CFE_STRIKEOUT) != 0);
    if (o.mask & OS_CFM_PROTECTED) f.setProperty(kProtected, (o.effects & OS_CFE_PROTECTED) != 0);
    // Clamped to 20..32760 twips, that is 1 to 1638 points; 240 twips becomes 12 points.
    if (o.mask & OS_CFM_SIZE) f.setFontPointSize(std::clamp(o.height, 20, 32760) / 20.0);
    if (o.mask & OS_CFM_COLOR) {
        // Automatic colour clears the brush, so the palette's text colour applies when the
        // document is drawn.
        if (o.effects & OS_CFE_AUTOCOLOR) f.clearForeground();
        else f.setForeground(qcolour(o.colour));
    }
    if (o.mask & OS_CFM_BACKCOLOR) {
        if (o.effects & OS_CFE_AUTOBACKCOLOR) f.clearBackground();
        else f.setBackground(qcolour(o.back));
    }
    // An empty face name leaves the face alone even when the mask names it; the pitch is stored
    // only together with a face.
    if ((o.mask & OS_CFM_FACE) && o.face[0]) {
        char face[33] = {};
        std::memcpy(face, o.face, sizeof o.face);
        f.setFontFamilies(QStringList{os_qstring(face)});
        f.setProperty(kProtected + 2, static_cast<int>(o.pitch_family));
    }
    if (o.mask & OS_CFM_CHARSET) f.setProperty(kProtected + 1, static_cast<int>(o.charset));
    return f;
}

// The format of the characters a..b (the one before the caret when empty).
OsCharFormat range_char(RichData& d, const DefaultFace& def, int a, int b) {
    OsCharFormat acc;
    QTextCursor c(d.doc.get());
    if (a >= b) {
        c.setPosition(a);
        get_char(c.charFormat(), acc, def);
        acc.mask = 0xFFFFFFFFu;
        return acc;
    }
    bool first = true;
    for (QTextBlock blk = d.doc->findBlock(a); blk.isValid() && blk.position() < b; blk = blk.next()) {
        for (auto it = blk.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            // Skips fragments wholly outside a..b. With a = 5 and b = 8, a fragment 0..5 is
            // skipped, since it ends at 5, and a fragment 7..12 counts.
            if (fr.position() + fr.length() <= a || fr.position() >= b) continue;
            OsCharFormat one;
            get_char(fr.charFormat(), one, def);
            if (first) { acc = one; acc.mask = 0xFFFFFFFFu; first = false; }
            else merge(one, acc);
        }
    }
    // When no fragment overlapped, the format at a is used, as for an empty range.
    if (first) {
        c.setPosition(a);
        get_char(c.charFormat(), acc, def);
        acc.mask = 0xFFFFFFFFu;
    }
    return acc;
}

// Any list counts as a bullet. Margins go from points to twips (times 20), and offset is the
// negated first-line indent: a text indent of -18 points gives an offset of 360. At most 32 tab
// stops are reported.
void get_para(const QTextBlock& b, OsParaFormat& o) {
    const QTextBlockFormat f = b.blockFormat();
    o.numbering = b.textList() ? OS_PFN_BULLET : 0;
    const Qt::Alignment al = f.alignment() & Qt::AlignHorizontal_Mask;
    o.alignment = (al & Qt::AlignHCenter) ? OS_PFA_CENTER : (al & Qt::AlignRight) ? OS_PFA_RIGHT : OS_PFA_LEFT;
    o.start_indent = static_cast<std::int32_t>(f.leftMargin() * 20);
    o.right_indent = static_cast<std::int32_t>(f.rightMargin() * 20);
    o.offset = static_cast<std::int32_t>(-f.textIndent() * 20);
    const auto tabs = f.tabPositions();
    o.tab_count = static_cast<std::int16_t>(std::min<qsizetype>(tabs.size(), 32));
    for (int i = 0; i < o.tab_count; ++i) o.tabs[i] = static_cast<std::int32_t>(tabs[i].position * 20);
}

// Turning bullets on puts the cursor's block into a new disc list of indent 1 unless it is in a
// list already. Turning them off takes the block out of its list and resets indent and object
// index, so it is no longer drawn as an item.
void set_bullet(QTextCursor& c, bool on) {
    QTextBlock b = c.block();
    if (on && !b.textList()) {
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        lf.setIndent(1);
        c.createList(lf);
    } else if (!on && b.textList()) {
        QTextList* l = b.textList();
        l->remove(b);
        QTextBlockFormat bf = c.blockFormat();
        bf.setIndent(0);
        bf.setObjectIndex(-1);
        c.setBlockFormat(bf);
    }
}

// Applies the masked fields to every block from the one holding a through the one holding max(a,
// b), as one edit block, so the change is a single undo step. Bullets are set after the block
// format, since set_bullet changes the block format itself.
void apply_para(RichData& d, int a, int b, const OsParaFormat& o) {
    QTextCursor c(d.doc.get());
    c.beginEditBlock();
    QTextBlock last = d.doc->findBlock(std::max(a, b));
    for (QTextBlock blk = d.doc->findBlock(a); blk.isValid(); blk = blk.next()) {
        c.setPosition(blk.position());
        QTextBlockFormat f = c.blockFormat();
        if (o.mask & OS_PFM_ALIGNMENT)
            f.setAlignment(o.alignment == OS_PFA_CENTER ? Qt::AlignHCenter : o.alignment == OS_PFA_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
        if (o.mask & OS_PFM_STARTINDENT) f.setLeftMargin(o.start_indent / 20.0);
        if (o.mask & OS_PFM_RIGHTINDENT) f.setRightMargin(o.right_indent / 20.0);
        // Negated as get_para reads it: an offset of 360 twips becomes a text indent of -18
        // points.
        if (o.mask & OS_PFM_OFFSET) f.setTextIndent(-o.offset / 20.0);
        if (o.mask & OS_PFM_TABSTOPS) {
            QList<QTextOption::Tab> tabs;
            for (int i = 0; i < std::clamp<int>(o.tab_count, 0, 32); ++i) tabs.append(QTextOption::Tab(o.tabs[i] / 20.0, QTextOption::LeftTab));
            f.setTabPositions(tabs);
        }
        c.setBlockFormat(f);
        if (o.mask & OS_PFM_NUMBERING) set_bullet(c, o.numbering != 0);
        // Breaks after the last block has been done, so that block is included.
        if (blk == last) break;
    }
    c.endEditBlock();
}

// ---- RTF to and from the document ----

std::string doc_to_rtf(RichData& d, const DefaultFace& def, int a, int b) {
    osrtf::Document out;
    // Colour 0 is a placeholder meaning automatic colour; real colours are numbered from 1, and
    // colour_of answers 0 for a missing brush.
    out.colours.push_back({});
    // Text without a face of its own is in the control's font.
    auto font_of = [&](const QTextCharFormat& f) {
        osrtf::Font fo;
        const QString face = f.fontFamilies().toStringList().value(0);
        if (face.isEmpty()) {
            fo.face = os_cp1252_to_utf8(def.face);
            fo.charset = def.charset;
            // The family is the high four bits of pitch and family: 0x22 gives 2.
            fo.family = def.pitch_family >> 4;
        } else {
            fo.face = os_cp1252_to_utf8(os_from_qstring(face));
            fo.charset = f.intProperty(kProtected + 1);
            fo.family = f.intProperty(kProtected + 2) >> 4;
        }
        for (std::size_t i = 0; i < out.fonts.size(); ++i)
            if (out.fonts[i] == fo) return static_cast<std::int32_t>(i);
        out.fonts.push_back(fo);
        return static_cast<std::int32_t>(out.fonts.size() - 1);
    };
    auto colour_of = [&](const QBrush& br) {
        if (br.style() == Qt::NoBrush) return 0;
        const QColor q = br.color();
        const osrtf::Colour c{static_cast<std::uint8_t>(q.red()), static_cast<std::uint8_t>(q.green()), static_cast<std::uint8_t>(q.blue())};
        for (std::size_t i = 1; i < out.colours.size(); ++i)
            if (out.colours[i] == c) return static_cast<int>(i);
        out.colours.push_back(c);
        return static_cast<int>(out.colours.size() - 1);
    };
    // The loop goes on while a block starts at or before b, and the check at its end stops after
    // the block that reaches past b.
    for (QTextBlock blk = d.doc->findBlock(a); blk.isValid() && blk.position() <= b; blk = blk.next()) {
        osrtf::Paragraph p;
        OsParaFormat pf;
        get_para(blk, pf);
        p.fmt.align = pf.alignment == OS_PFA_CENTER ? osrtf::AlignCentre : pf.alignment == OS_PFA_RIGHT ? osrtf::AlignRight : osrtf::AlignLeft;
        p.fmt.left = pf.start_indent;
        p.fmt.right = pf.right_indent;
        p.fmt.first = -pf.offset;
        p.fmt.bullet = pf.numbering != 0;
        for (int i = 0; i < pf.tab_count; ++i) p.fmt.tabs.push_back(pf.tabs[i]);
        for (auto it = blk.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            // Each fragment is cut to a..b: a fragment 10..20 with a = 15 gives 15..20, and one
            // that ends before a is skipped.
            const int fa = std::max(a, fr.position()), fb = std::min(b, fr.position() + fr.length());
            if (fa >= fb) continue;
            const QTextCharFormat f = fr.charFormat();
            osrtf::Run r;
            r.fmt.bold = f.fontWeight() >= QFont::Bold;
            r.fmt.italic = f.fontItalic();
            r.fmt.underline = f.fontUnderline();
            r.fmt.strike = f.fontStrikeOut();
            r.fmt.protect = f.boolProperty(kProtected);
            // Points times 2 give half points, so 12 points is 24. A run without a size gets the
            // control's size, 180 twips becoming 18.
            r.fmt.half_points = f.fontPointSize() > 0 ? static_cast<std::int32_t>(f.fontPointSize() * 2 + 0.5) : def.twips / 10;
            r.fmt.font = font_of(f);
            r.fmt.colour = colour_of(f.foreground());
            r.fmt.back = colour_of(f.background());
            QString t = fr.text().mid(fa - fr.position(), fb - fa);
            // Line breaks inside a paragraph go out as LF in the run's text; rtf_to_cursor turns
            // them back.
            t.replace(QChar::LineSeparator, QLatin1Char('\n'));
            r.text = t.toStdString();
            p.runs.push_back(std::move(r));
        }
        out.paras.push_back(std::move(p));
        if (blk.position() + blk.length() > b) break;
    }
    // An empty range still gives one empty paragraph, so osrtf::write gets at least one.
    if (out.paras.empty()) out.paras.emplace_back();
    return osrtf::write(out);
}

// Runs in the control's own font (face and size) are left without a face and
// size of their own, so they look as the control's text does and follow it.
void rtf_to_cursor(const osrtf::Document& in, const DefaultFace& def, QTextCursor& c) {
    bool first = true;
    for (const osrtf::Paragraph& p : in.paras) {
        if (!first) c.insertBlock();
        first = false;
        QTextBlockFormat bf;
        bf.setAlignment(p.fmt.align == osrtf::AlignCentre ? Qt::AlignHCenter
                        : p.fmt.align == osrtf::AlignRight ? Qt::AlignRight
                        : p.fmt.align == osrtf::AlignJustify ? Qt::AlignJustify : Qt::AlignLeft);
        bf.setLeftMargin(p.fmt.left / 20.0);
        bf.setRightMargin(p.fmt.right / 20.0);
        bf.setTextIndent(p.fmt.first / 20.0);
        QList<QTextOption::Tab> tabs;
        for (std::int32_t t : p.fmt.tabs) tabs.append(QTextOption::Tab(t / 20.0, QTextOption::LeftTab));
        bf.setTabPositions(tabs);
        c.setBlockFormat(bf);
        set_bullet(c, p.fmt.bullet);
        for (const osrtf::Run& r : p.runs) {
            QTextCharFormat f;
            f.setFontWeight(r.fmt.bold ? QFont::Bold : QFont::Normal);
            f.setFontItalic(r.fmt.italic);
            f.setFontUnderline(r.fmt.underline);
            f.setFontStrikeOut(r.fmt.strike);
            if (r.fmt.protect) f.setProperty(kProtected, true);
            const osrtf::Font* fo = r.fmt.font >= 0 && r.fmt.font < static_cast<std::int32_t>(in.fonts.size())
                                        ? &in.fonts[static_cast<std::size_t>(r.fmt.font)] : nullptr;
            // A run counts as the control's own when its size matches the default and its face
            // matches case-insensitively. A run of 18 half points in the control's face, with the
            // control at 180 twips, gets no size or face of its own.
            const bool own = fo && r.fmt.half_points * 10 == def.twips &&
                             QString::fromStdString(fo->face).compare(qtext(def.face), Qt::CaseInsensitive) == 0;
            if (!own) {
                f.setFontPointSize(r.fmt.half_points / 2.0);
                if (fo) {
                    if (!fo->face.empty()) f.setFontFamilies(QStringList{QString::fromStdString(fo->face)});
                    f.setProperty(kProtected + 1, fo->charset);
                    // The family is shifted back into the high four bits, matching the
                    // pitch-and-family form get_char reads.
                    f.setProperty(kProtected + 2, fo->family << 4);
                }
            }
            auto colour = [&](std::int32_t i) {
                const osrtf::Colour& k = in.colours[static_cast<std::size_t>(i)];
                return QColor(k.r, k.g, k.b);
            };
            // An index of 0 or one past the table leaves the colour automatic.
            if (r.fmt.colour > 0 && r.fmt.colour < static_cast<std::int32_t>(in.colours.size())) f.setForeground(colour(r.fmt.colour));
            if (r.fmt.back > 0 && r.fmt.back < static_cast<std::int32_t>(in.colours.size())) f.setBackground(colour(r.fmt.back));
            QString t = QString::fromStdString(r.text);
            // Both LF and CR in a run become line separators, which break the line without
            // starting a new paragraph.
            t.replace(QLatin1Char('\n'), QChar::LineSeparator);
            t.replace(QLatin1Char('\r'), QChar::LineSeparator);
            c.insertText(t, f);
        }
    }
}

// What a stream delivered, kept in the blocks it came in: a large file is
// copied once, where it is converted, not again while it grows.
struct Streamed {
    // blocks owns the memory and parts views into it, so the views hold only while this Streamed
    // lives.
    std::vector<OsLargeBuffer> blocks;
    std::vector<std::string_view> parts;
    // Copies every piece into one string, for the RTF reader, which takes its text whole; plain
    // text is converted straight from the pieces.
    std::string joined() const {
        std::string all;
        std::size_t n = 0;
        for (std::string_view s : parts) n += s.size();
        all.reserve(n);
        for (std::string_view s : parts) all.append(s);
        return all;
    }
};

// Reads the stream in large blocks; false when the callback reported an error.
bool read_stream(OsEditStream* es, Streamed& in) {
    // Each read asks for 8 << 20 bytes, 8 MiB, into a fresh buffer.
    constexpr std::int32_t block = 8 << 20;
    for (;;) {
        OsLargeBuffer buf = os_large_buffer(block);
        // A failed allocation is reported as error -1.
        if (!buf) { es->error = -1; return false; }
        std::int32_t done = 0;
        const std::int32_t err = es->callback(es->cookie, reinterpret_cast<unsigned char*>(buf.get()), block, &done);
        if (err != 0) { es->error = err; return false; }
        // A read that gives no bytes ends the stream and counts as success; the unused buffer is
        // dropped.
        if (done <= 0) return true;
        // done is held to the block size, so a callback reporting more cannot make a view past the
        // buffer.
        in.parts.emplace_back(buf.get(), static_cast<std::size_t>(std::min(done, block)));
        in.blocks.push_back(std::move(buf));
    }
}

// Hands the text to the callback in pieces of at most 4096 bytes, copied into a scratch buffer,
// and returns the bytes accepted. 10000 bytes go as 4096, 4096 and 1808 when each piece is taken
// whole; a piece taken in part is offered again from where it stopped.
std::int32_t write_stream(OsEditStream* es, const std::string& s) {
    std::size_t at = 0;
    while (at < s.size()) {
        const auto n = static_cast<std::int32_t>(std::min<std::size_t>(s.size() - at, 4096));
        std::vector<unsigned char> blk(s.begin() + static_cast<std::ptrdiff_t>(at), s.begin() + static_cast<std::ptrdiff_t>(at) + n);
        std::int32_t done = 0;
        const std::int32_t err = es->callback(es->cookie, blk.data(), n, &done);
        if (err != 0) { es->error = err; break; }
        // A callback that takes nothing would repeat the same piece without end, so this stops
        // with error -1.
        if (done <= 0) { es->error = -1; break; }
        at += static_cast<std::size_t>(std::min(done, n));
    }
    return static_cast<std::int32_t>(at);
}

// up sets backward search; whole-word and match-case flags map one to one.
QTextDocument::FindFlags find_flags(std::uintptr_t wp, bool up) {
    QTextDocument::FindFlags f;
    if (wp & OS_FR_WHOLEWORD) f |= QTextDocument::FindWholeWords;
    if (wp & OS_FR_MATCHCASE) f |= QTextDocument::FindCaseSensitively;
    if (up) f |= QTextDocument::FindBackward;
    return f;
}

// Lays the document out for the control's width (wrapping unless it scrolls sideways).
void layout(WinRec& r, RichData& d) {
    // A control that scrolls sideways does not wrap its lines.
    const bool wrap = !(r.style & OS_WS_HSCROLL);
    // The width is the control's width less 4 pixels, and at least 10.
    const int w = std::max(10, r.rect.right - r.rect.left - 4);
    // Without wrapping, lines run on past the width, which still places centred and right-aligned text.
    QTextOption opt = d.doc->defaultTextOption();
    const auto mode = wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap;
    // Each setter is called only on a change, since layout runs on every paint and setting the
    // width or font makes the document lay itself out again.
    if (opt.wrapMode() != mode) {
        opt.setWrapMode(mode);
        d.doc->setDefaultTextOption(opt);
    }
    if (d.doc->textWidth() != w) d.doc->setTextWidth(w);
    QFont f = control_font(r);
    if (d.doc->defaultFont() != f) d.doc->setDefaultFont(f);
}

// Anchor first, then the caret with KeepAnchor, so b may lie before a and the caret ends at b.
// Out-of-range positions go to the end.
void set_position(RichData& d, int a, int b) {
    d.cur.setPosition(clamp(d, a));
    d.cur.setPosition(clamp(d, b), QTextCursor::KeepAnchor);
}

// Lines are blocks, that is paragraphs, not the wrapped rows on screen.
std::int32_t line_of(RichData& d, int p) { return d.doc->findBlock(clamp(d, p)).blockNumber(); }

void scroll_caret(RichData& d, WinRec& r) {
    const int line = d.cur.block().blockNumber();
    const QFontMetrics fm(control_font(r));
    const int rows = std::max(1, (r.rect.bottom - r.rect.top) / std::max(1, fm.height()));
    if (line < d.first_line) d.first_line = line;
    else if (line >= d.first_line + rows) d.first_line = line - rows + 1;
}


// Lays the range out for the device context's resolution within fr.rc
// (twips) and, when render is set, draws it there as text in its fonts and
// colours. The answer is the first character that did not fit.
std::int32_t format_range(RichData& d, const OsFormatRange& fr, bool render) {
    // A negative cpMax means to the end of the text.
    const std::int32_t end = fr.chrg.cpMax < 0 ? length(d) : clamp(d, fr.chrg.cpMax);
    std::int32_t pos = std::clamp(fr.chrg.cpMin, 0, end);
    if (pos >= end) return end;
    // Without a device context, the resolution is 1440, so device units are twips.
    const int res = fr.dc ? std::max(1, os_get_device_caps(fr.dc, OS_LOGPIXELSY)) : 1440;
    const double screen = std::max(1, os_config().dpi);
    const double to_dev = res / screen;
    // Twips to device units: 1440 twips at 600 dpi is 600.
    auto dev = [&](std::int32_t twips) { return static_cast<std::int32_t>(std::lround(double(twips) * res / 1440.0)); };
    const int left = dev(fr.rc.left), top = dev(fr.rc.top), bottom = dev(fr.rc.bottom);
    std::unique_ptr<QTextDocument> doc(d.doc->clone());
    doc->setDocumentMargin(0);
    // The copy is laid out at screen resolution for the rectangle's width: 10080 twips, 7 inches,
    // at 96 dpi is 672 pixels. Positions are then scaled by to_dev.
    doc->setTextWidth(std::max(1.0, (fr.rc.right - fr.rc.left) * screen / 1440.0));
    auto* lay = doc->documentLayout();
    (void)lay;
    // The top of the first line placed, so the range's first line lands at rc.top wherever it lies
    // in the document.
    double y0 = -1;
    for (QTextBlock b = doc->findBlock(pos); b.isValid() && b.position() < end; b = b.next()) {
        QTextLayout* tl = b.layout();
        const QRectF br = doc->documentLayout()->blockBoundingRect(b);
        for (int li = 0; li < tl->lineCount(); ++li) {
            const QTextLine line = tl->lineAt(li);
            const int first = b.position() + line.textStart();
            const int last = first + line.textLength();
            // Lines that end at or before pos are skipped, except an empty line that starts at
            // pos.
            if (last <= pos && !(line.textLength() == 0 && first == pos)) continue;
            if (first >= end) return end;
            const double ly = br.top() + line.y();
            if (y0 < 0) y0 = ly;
            const int dy = top + static_cast<int>(std::lround((ly - y0) * to_dev));
            const int dh = static_cast<int>(std::lround(line.height() * to_dev));
            // The line that would pass the bottom ends the page, and its first character is the
            // answer. The first line is always placed, even when it is taller than the rectangle
            // (dy > top).
            if (dy + dh > bottom && dy > top) return std::max(first, pos);
            // Measuring only: the loop goes on to find where the page breaks, drawing nothing.
            if (!render || !fr.dc) continue;
            // The first line of a list item gets its marker 12 pixels left of the line's start, in
            // a font as high as the line's ascent.
            if (li == 0 && b.textList()) {
                OsLogFont lf;
                lf.height = -static_cast<std::int32_t>(std::lround(line.ascent() * to_dev));
                const OsObject f = os_create_font(lf);
                const OsObject old = os_select_object(fr.dc, f);
                os_set_bk_mode(fr.dc, OS_TRANSPARENT);
                os_text_out(fr.dc, left + static_cast<int>(std::lround((br.left() + line.x() - 12) * to_dev)), dy, "\x95");
                os_select_object(fr.dc, old);
                os_delete_object(f);
            }
            for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                // The part of the fragment that lies within both this line and the asked range.
                const int a = std::max({frag.position(), first, pos});
                const int z = std::min({frag.position() + frag.length(), last, end});
                if (z <= a) continue;
                const QTextCharFormat cf = frag.charFormat();
                QString piece = frag.text().mid(a - frag.position(), z - a);
                piece.replace(QChar::LineSeparator, QLatin1Char(' '));
                piece.replace(QChar::Nbsp, QLatin1Char(' '));
                OsLogFont lf;
                const QFont qf = cf.font();
                // A font without a point size is taken as 10 points.
                const double pt = qf.pointSizeF() > 0 ? qf.pointSizeF() : 10.0;
                // A negative height asks for that character height in device units: 12 points at
                // 600 dpi gives -100.
                lf.height = -static_cast<std::int32_t>(std::lround(pt * res / 72.0));
                lf.weight = qf.bold() ? 700 : 400;
                lf.italic = qf.italic();
                lf.underline = qf.underline();
                lf.strike_out = qf.strikeOut();
                lf.face = os_from_qstring(qf.family());
                const OsObject f = os_create_font(lf);
                const OsObject old = os_select_object(fr.dc, f);
                os_set_bk_mode(fr.dc, OS_TRANSPARENT);
                const QBrush fg = cf.foreground();
                // Automatic colour is drawn with reference 0, which to_ref gives for (0, 0, 0).
                os_set_text_color(fr.dc, fg.style() == Qt::NoBrush ? 0u : to_ref(fg.color()));
                const int x = left + static_cast<int>(std::lround((br.left() + line.cursorToX(a - b.position())) * to_dev));
                // Lowers each piece by the line's ascent less its own font's ascent, so pieces of
                // different sizes share the line's baseline.
                const int ty = dy + static_cast<int>(std::lround((line.ascent() - QFontMetricsF(qf).ascent()) * to_dev));
                os_text_out(fr.dc, x, ty, os_from_qstring(piece));
                os_select_object(fr.dc, old);
                os_delete_object(f);
            }
        }
    }
    // The whole range fitted, so the answer is its end.
    return end;
}

// ---- one handler a message ----

std::intptr_t set_text(OsWindow w, RichData& d, std::intptr_t lp) {
    d.doc->clear();
    d.cur = QTextCursor(d.doc.get());
    if (lp) d.cur.insertText(in_text(reinterpret_cast<const char*>(lp)));
    d.cur.setPosition(0);
    d.doc->clearUndoRedoStacks();
    d.first_line = 0;
    d.modified = false;
    text_changed(w, &d);
    d.modified = false;
    return 1;
}

// The window text: the document's plain text, which gives each line break
// as LF (a range of the text gives CR).
std::intptr_t get_text(const RichData& d, std::uintptr_t wp, std::intptr_t lp) {
    // wp is the buffer's size including its terminator; a null buffer or a size of 0 gets nothing.
    if (!lp || wp == 0) return 0;
    const std::string s = out_text(d.doc->toPlainText(), false);
    // Keeps room for the terminator: a 10-byte buffer and 15 bytes of text copy 9 and write the
    // terminator at index 9.
    const std::size_t n = std::min<std::size_t>(s.size(), wp - 1);
    std::memcpy(reinterpret_cast<char*>(lp), s.data(), n);
    reinterpret_cast<char*>(lp)[n] = 0;
    return static_cast<std::intptr_t>(n);
}

// EM_SETSEL with its two positions, OS_EM_EXSETSEL with a range.
std::intptr_t set_selection(OsWindow w, RichData& d, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    // EM_SETSEL brings its start in wp and its end in lp. OS_EM_EXSETSEL brings a range, whose
    // cpMin goes into wp through 32 bits. The selection asked for is worked out by
    // edit_selection_asked against the caret and the length; the answer is the selection's end.
    std::int64_t b = lp;
    if (m == OS_EM_EXSETSEL) {
        if (!lp) return 0;
        const auto* cr = reinterpret_cast<const OsCharRange*>(lp);
        wp = static_cast<std::uintptr_t>(static_cast<std::uint32_t>(cr->cpMin));
        b = cr->cpMax;
    }
    const auto [anchor, caret] = edit_selection_asked(wp, b, d.cur.position(), length(d));
    set_position(d, anchor, caret);
    sel_changed(w, &d);
    return d.cur.selectionEnd();
}

std::intptr_t replace_selection(OsWindow w, RichData& d, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    // Protected text is asked about first; a refusal returns with nothing changed.
    if (!may_change(w, &d, m)) return 0;
    const QString t = in_text(lp ? reinterpret_cast<const char*>(lp) : "");
    // room is the limit less what stays after the selection goes: a limit of 100, 95 characters
    // and 5 selected leave room for 10, and longer text is cut to that.
    const int room = d.limit - (length(d) - (d.cur.selectionEnd() - d.cur.selectionStart()));
    // With wp 0, the replacement is not an undo step: recording is off around the insert.
    if (!wp) d.doc->setUndoRedoEnabled(false);
    d.cur.insertText(t.left(std::max(0, room)));
    if (!wp) d.doc->setUndoRedoEnabled(true);
    text_changed(w, &d);
    sel_changed(w, &d);
    return 0;
}

// Copies the range, with CR for each line break, into tr->text and terminates it; the buffer must
// hold the text and its terminator. A negative cpMax means the end.
std::intptr_t text_range(RichData& d, std::intptr_t lp) {
    auto* tr = reinterpret_cast<OsTextRange*>(lp);
    if (!tr || !tr->text) return 0;
    const int a = clamp(d, tr->chrg.cpMin), b = tr->chrg.cpMax < 0 ? length(d) : clamp(d, tr->chrg.cpMax);
    QTextCursor c(d.doc.get());
    c.setPosition(a);
    // Selecting to max(a, b) makes a reversed range empty.
    c.setPosition(std::max(a, b), QTextCursor::KeepAnchor);
    const std::string s = out_text(c.selectedText(), false);
    std::memcpy(tr->text, s.data(), s.size());
    tr->text[s.size()] = 0;
    return static_cast<std::intptr_t>(s.size());
}

// The messages of lines: which line a character is on, where a line starts,
// how long it is, its text, how many there are, scrolling by lines.
std::intptr_t line_message(OsWindow w, RichData& d, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    switch (m) {
    case OS_EM_LINEFROMCHAR:
    case OS_EM_EXLINEFROMCHAR: {
        // OS_EM_EXLINEFROMCHAR brings its position in lp, OS_EM_LINEFROMCHAR in wp as a signed
        // 32-bit value. A negative position asks for the line of the selection's start.
        const auto p = static_cast<std::int64_t>(static_cast<std::intptr_t>(m == OS_EM_EXLINEFROMCHAR ? lp : static_cast<std::int32_t>(wp)));
        return line_of(d, p < 0 ? d.cur.selectionStart() : static_cast<int>(p));
    }
    case OS_EM_LINEINDEX: {
        const auto line = static_cast<std::int32_t>(wp);
        // A negative line means the caret's line; a line past the last gives -1.
        const QTextBlock b = line < 0 ? d.cur.block() : d.doc->findBlockByNumber(line);
        return b.isValid() ? b.position() : -1;
    }
    case OS_EM_LINELENGTH: {
        const QTextBlock b = d.doc->findBlock(clamp(d, static_cast<std::int32_t>(wp)));
        // The block's length less its separator; the position is clamped first, so a position out
        // of range measures the last line.
        return b.isValid() ? b.length() - 1 : 0;
    }
    case OS_EM_GETLINE: {
        // The first word of the buffer gives its size; the line comes back with its end mark.
        const QTextBlock b = d.doc->findBlockByNumber(static_cast<std::int32_t>(wp));
        if (!lp || !b.isValid()) return 0;
        // The buffer's capacity, read from its first 16 bits before they are overwritten. The
        // copied line is not terminated, and every line but the last ends with CR.
        std::uint16_t room = 0;
        std::memcpy(&room, reinterpret_cast<const void*>(lp), sizeof room);
        std::string s = out_text(b.text(), false);
        if (b.next().isValid()) s += '\r';
        const std::size_t n = std::min<std::size_t>(s.size(), room);
        std::memcpy(reinterpret_cast<char*>(lp), s.data(), n);
        return static_cast<std::intptr_t>(n);
    }
    case OS_EM_GETLINECOUNT:
        return d.doc->blockCount();
    case OS_EM_GETFIRSTVISIBLELINE:
        return d.first_line;
    default:  // OS_EM_LINESCROLL
        // Scrolls by lp lines, held to 0 .. blockCount - 1; wp plays no part.
        d.first_line = std::clamp<std::int32_t>(d.first_line + static_cast<std::int32_t>(lp), 0, d.doc->blockCount() - 1);
        control_repaint(w);
        return 1;
    }
}

std::intptr_t undo_redo(OsWindow w, const WinRec& r, RichData& d, std::uint32_t m) {
    // A read-only control refuses undo and redo as if none were there.
    const bool can = m == OS_EM_UNDO ? d.doc->isUndoAvailable() : d.doc->isRedoAvailable();
    if (!can || (r.style & OS_ES_READONLY)) return 0;
    // Passing the cursor lets undo and redo put the caret where the change was.
    if (m == OS_EM_UNDO) d.doc->undo(&d.cur);
    else d.doc->redo(&d.cur);
    text_changed(w, &d);
    return 1;
}

std::intptr_t set_zoom(OsWindow w, RichData& d, std::uintptr_t wp, std::intptr_t lp) {
    const auto n = static_cast<std::int32_t>(wp), den = static_cast<std::int32_t>(lp);
    // Accepts 0/0, which ends the zoom, or positive values no more than 64 apart in ratio: 1/64 is
    // taken and 1/65 refused, since 1 * 64 < 65.
    if (!(n == 0 && den == 0) && (n <= 0 || den <= 0 || n * 64 < den || n > den * 64)) return 0;
    d.zoom_num = n;
    d.zoom_den = den;
    control_repaint(w);
    return 1;
}

// Searches up unless OS_FR_DOWN is set, from cpMin toward cpMax. A negative cpMax means the start
// of the text going up and the end going down. The answer is the match's start, with found filled
// in, or -1.
std::intptr_t find_text(RichData& d, std::uintptr_t wp, std::intptr_t lp) {
    auto* ft = reinterpret_cast<OsFindText*>(lp);
    if (!ft || !ft->text || !ft->text[0]) return -1;
    const bool up = !(wp & OS_FR_DOWN);
    const QString what = in_text(ft->text);
    const int from = clamp(d, ft->chrg.cpMin);
    const int to = ft->chrg.cpMax < 0 ? (up ? 0 : length(d)) : clamp(d, ft->chrg.cpMax);
    QTextCursor f = d.doc->find(what, from, find_flags(wp, up));
    // Searching up, a match must end at or before the start.
    while (up && !f.isNull() && f.selectionEnd() > from)
        f = f.selectionStart() > 0 ? d.doc->find(what, f.selectionStart() - 1, find_flags(wp, up)) : QTextCursor();
    if (f.isNull()) return -1;
    // A match that reaches past the limit counts as none, in either direction.
    if (!up && f.selectionEnd() > to) return -1;
    if (up && f.selectionStart() < to) return -1;
    ft->found = {f.selectionStart(), f.selectionEnd()};
    return f.selectionStart();
}

// wp chooses the target: the whole document, the word at the caret when nothing is selected, or
// the selection. With none of these flags, the format becomes the default.
std::intptr_t set_char_format(OsWindow w, RichData& d, std::uintptr_t wp, std::intptr_t lp) {
    const auto* cf = reinterpret_cast<const OsCharFormat*>(lp);
    if (!cf) return 0;
    const QTextCharFormat f = to_qt(*cf);
    // A copy of the cursor, so selecting the word or document for formatting leaves the visible
    // selection as it was.
    QTextCursor c = d.cur;
    if (wp & OS_SCF_ALL) {
        c.select(QTextCursor::Document);
    } else if ((wp & OS_SCF_WORD) && !c.hasSelection()) {
        c.select(QTextCursor::WordUnderCursor);
    }
    if (!(wp & (OS_SCF_ALL | OS_SCF_SELECTION | OS_SCF_WORD))) {
        // The default format: the whole text and what is typed next, not an undo step.
        d.doc->setUndoRedoEnabled(false);
        QTextCursor whole(d.doc.get());
        whole.select(QTextCursor::Document);
        whole.mergeCharFormat(f);
        d.cur.mergeCharFormat(f);
        d.doc->setUndoRedoEnabled(true);
        control_repaint(w);
        return 1;
    }
    // An empty target formats the caret itself, so the format applies to what is typed next.
    if (c.hasSelection()) c.mergeCharFormat(f);
    else d.cur.mergeCharFormat(f);
    control_repaint(w);
    return 1;
}

// The first block's values with every mask bit set. Only alignment, numbering and start indent are
// compared over the following blocks through the one holding the selection's end; the other fields
// and bits are the first block's.
std::intptr_t get_para_format(RichData& d, std::intptr_t lp) {
    auto* pf = reinterpret_cast<OsParaFormat*>(lp);
    if (!pf) return 0;
    const int a = d.cur.selectionStart(), b = d.cur.selectionEnd();
    QTextBlock last = d.doc->findBlock(b);
    OsParaFormat acc;
    get_para(d.doc->findBlock(a), acc);
    acc.mask = OS_PFM_ALIGNMENT | OS_PFM_NUMBERING | OS_PFM_STARTINDENT | OS_PFM_RIGHTINDENT | OS_PFM_OFFSET | OS_PFM_TABSTOPS;
    for (QTextBlock blk = d.doc->findBlock(a); blk.isValid(); blk = blk.next()) {
        OsParaFormat one;
        get_para(blk, one);
        if (one.alignment != acc.alignment) acc.mask &= ~OS_PFM_ALIGNMENT;
        if (one.numbering != acc.numbering) acc.mask &= ~OS_PFM_NUMBERING;
        if (one.start_indent != acc.start_indent) acc.mask &= ~OS_PFM_STARTINDENT;
        if (blk == last) break;
    }
    *pf = acc;
    return pf->mask;
}

// The whole stream is read before anything changes, so a failed read leaves the text as it was.
// Without OS_SFF_SELECTION the stream replaces the whole text; with it, the selection. RTF is used
// when asked for and readable; otherwise the bytes go in as plain text.
std::intptr_t stream_in(OsWindow w, const WinRec& r, RichData& d, std::uintptr_t wp, std::intptr_t lp) {
    auto* es = reinterpret_cast<OsEditStream*>(lp);
    if (!es || !es->callback) return 0;
    es->error = 0;
    Streamed in;
    if (!read_stream(es, in)) return 0;
    const bool sel = (wp & OS_SFF_SELECTION) != 0;
    if (!sel) {
        d.doc->clear();
        d.cur = QTextCursor(d.doc.get());
        d.first_line = 0;
    }
    const int start = d.cur.selectionStart();
    // Streamed text is not recorded as an undo step.
    d.doc->setUndoRedoEnabled(false);
    osrtf::Document rd;
    if ((wp & OS_SF_RTF) && osrtf::read(in.joined(), rd)) {
        d.cur.removeSelectedText();
        rtf_to_cursor(rd, default_face(r), d.cur);
    } else if (!sel) {
        // The whole text at once: the document's own fast path.
        d.doc->setPlainText(in_text(in.parts, QLatin1Char('\n')));
        d.cur = QTextCursor(d.doc.get());
        d.cur.movePosition(QTextCursor::End);
    } else {
        d.cur.insertText(in_text(in.parts));
    }
    d.doc->setUndoRedoEnabled(true);
    if (!sel) d.cur.setPosition(0);
    text_changed(w, &d);
    // A whole-text load leaves the control unmodified; an insert at the selection leaves it
    // modified.
    if (!sel) d.modified = false;
    return d.cur.position() - start;
}

// Writes the selection or the whole text, as RTF from doc_to_rtf or as plain text with CR LF
// breaks, and returns the number of bytes the callback took.
std::intptr_t stream_out(const WinRec& r, RichData& d, std::uintptr_t wp, std::intptr_t lp) {
    auto* es = reinterpret_cast<OsEditStream*>(lp);
    if (!es || !es->callback) return 0;
    es->error = 0;
    const bool sel = (wp & OS_SFF_SELECTION) != 0;
    const int a = sel ? d.cur.selectionStart() : 0, b = sel ? d.cur.selectionEnd() : length(d);
    std::string s;
    if (wp & OS_SF_RTF) {
        s = doc_to_rtf(d, default_face(r), a, b);
    } else {
        QTextCursor c(d.doc.get());
        c.setPosition(a);
        c.setPosition(b, QTextCursor::KeepAnchor);
        s = out_text(c.selectedText(), true);
    }
    return write_stream(es, s);
}

// wp points to the point to fill and lp is the character. The layout is brought up to date first.
// y is measured from the top of the first visible block, and x from the block's left plus the
// caret's x within its row.
std::intptr_t pos_from_char(WinRec& r, RichData& d, std::uintptr_t wp, std::intptr_t lp) {
    auto* pt = reinterpret_cast<OsPoint*>(wp);
    if (!pt) return 0;
    layout(r, d);
    const int p = clamp(d, lp);
    const QTextBlock b = d.doc->findBlock(p);
    const QRectF br = d.doc->documentLayout()->blockBoundingRect(b);
    const QTextBlock top = d.doc->findBlockByNumber(d.first_line);
    const double y0 = d.doc->documentLayout()->blockBoundingRect(top).top();
    double x = br.left();
    if (const QTextLayout* tl = b.layout(); tl && tl->lineCount() > 0) {
        const QTextLine line = tl->lineForTextPosition(p - b.position());
        if (line.isValid()) {
            x += line.cursorToX(p - b.position());
            pt->y = static_cast<std::int32_t>(br.top() + line.y() - y0);
        } else pt->y = static_cast<std::int32_t>(br.top() - y0);
    } else pt->y = static_cast<std::int32_t>(br.top() - y0);
    pt->x = static_cast<std::int32_t>(x);
    return 0;
}

// Cut, copy, paste (formats kept between our controls) and clear.
std::intptr_t clipboard(OsWindow w, const WinRec& r, RichData& d, std::uint32_t m) {
    const bool readonly = (r.style & OS_ES_READONLY) != 0;
    QClipboard* cb = QGuiApplication::clipboard();
    if (m == OS_EM_COPY || m == OS_EM_CUT) {
        if (!cb || !d.cur.hasSelection()) return 0;
        // setMimeData gives the clipboard ownership of the data.
        auto* mime = new QMimeData;
        const QTextDocumentFragment frag = d.cur.selection();
        mime->setText(frag.toPlainText());
        mime->setHtml(frag.toHtml());
        cb->setMimeData(mime);
        if (m == OS_EM_CUT && !readonly && may_change(w, &d, m)) {
            d.cur.removeSelectedText();
            text_changed(w, &d);
            sel_changed(w, &d);
        }
        return 0;
    }
    if (m == OS_EM_CLEAR) {
        if (readonly || !d.cur.hasSelection() || !may_change(w, &d, m)) return 0;
        d.cur.removeSelectedText();
    } else {
        const QMimeData* mime = cb ? cb->mimeData() : nullptr;
        if (readonly || !mime || !may_change(w, &d, m)) return 0;
        if (mime->hasHtml()) d.cur.insertFragment(QTextDocumentFragment::fromHtml(mime->html()));
        else if (mime->hasText()) d.cur.insertText(mime->text());
        else return 0;
    }
    text_changed(w, &d);
    sel_changed(w, &d);
    return 0;
}

// True when the parent, asked for key events, keeps the key or character m to itself.
bool parent_filters(OsWindow w, const RichData& d, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    // Only under OS_ENM_KEYEVENTS is the parent asked; a nonzero answer swallows the key.
    if (!(d.mask & OS_ENM_KEYEVENTS)) return false;
    OsMsgFilter filter;
    filter.msg = m;
    filter.wParam = wp;
    filter.lParam = lp;
    return tell(w, OS_EN_MSGFILTER, &filter) != 0;
}

// Backspace deletes, CR starts a new paragraph, and tab and printable characters other than 127
// are typed. Everything else, control codes from Ctrl keys among them, types nothing.
std::intptr_t typed_char(OsWindow w, WinRec& r, RichData& d, std::uintptr_t wp, std::intptr_t lp) {
    if (parent_filters(w, d, OSM_CHAR, wp, lp)) return 0;
    if (r.style & OS_ES_READONLY) return 0;
    const auto c = static_cast<std::int32_t>(wp);
    if (c == 8) {
        // Without a selection, Backspace selects the character before the caret and deletes that;
        // at the start of the text there is none, and nothing happens.
        if (!d.cur.hasSelection()) d.cur.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        if (!d.cur.hasSelection() || !may_change(w, &d, OSM_CHAR)) return 0;
        d.cur.removeSelectedText();
    } else if (c == 13) {
        if (!may_change(w, &d, OSM_CHAR)) return 0;
        d.cur.insertBlock();
    } else if (c == 9 || (c >= 32 && c != 127)) {
        if (!may_change(w, &d, OSM_CHAR)) return 0;
        // Typing at the limit is dropped; a selection makes room by what it will remove.
        if (length(d) - (d.cur.selectionEnd() - d.cur.selectionStart()) >= d.limit) return 0;
        d.cur.insertText(os_qstring(std::string(1, static_cast<char>(c))));
    } else {
        return 0;
    }
    scroll_caret(d, r);
    text_changed(w, &d);
    sel_changed(w, &d);
    return 0;
}

// Declared ahead of its definition, since Ctrl commands are sent through the control's own message
// handler.
std::intptr_t richedit_proc(OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp);

// The control's own keys with Ctrl: undo, redo, cut, copy, paste and select
// all, as the messages of the same names do. The characters these keys
// bring after them (control codes) type nothing. False for other keys.
bool ctrl_command(OsWindow w, WinRec& r, RichData& d, std::uintptr_t vk) {
    std::uint32_t m = 0;
    switch (vk) {
    case 'Z': m = OS_EM_UNDO; break;
    case 'Y': m = OS_EM_REDO; break;
    case 'X': m = OS_EM_CUT; break;
    case 'C': m = OS_EM_COPY; break;
    case 'V': m = OS_EM_PASTE; break;
    case 'A':
        // Ctrl+A selects everything: the anchor at 0 and the caret at the end.
        d.cur.setPosition(0);
        d.cur.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        scroll_caret(d, r);
        sel_changed(w, &d);
        return true;
    default: return false;
    }
    // A read-only text gives nothing away by Cut either: only Copy works there.
    if ((r.style & OS_ES_READONLY) && m != OS_EM_COPY) return true;
    // The command goes through the same handler as the message of that name, with wp and lp 0.
    richedit_proc(w, m, 0, 0);
    scroll_caret(d, r);
    // Cut and paste tell of the selection themselves; undo and redo move it silently.
    if (m == OS_EM_UNDO || m == OS_EM_REDO) sel_changed(w, &d);
    else control_repaint(w);
    return true;
}

// The top bit of a key's state (0x8000) means it is held down. Ctrl without Shift tries the Ctrl
// commands first. Up and Down move by blocks, not by wrapped rows, and keys not listed are
// ignored.
std::intptr_t key_down(OsWindow w, WinRec& r, RichData& d, std::uintptr_t wp, std::intptr_t lp) {
    if (parent_filters(w, d, OSM_KEYDOWN, wp, lp)) return 0;
    const bool shift = (os_get_key_state(OS_VK_SHIFT) & 0x8000) != 0;
    const bool ctrl = (os_get_key_state(OS_VK_CONTROL) & 0x8000) != 0;
    if (ctrl && !shift && ctrl_command(w, r, d, wp)) return 0;
    const auto mode = shift ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    // With Ctrl, Left and Right go by words and Home and End to the ends of
    // the text; Shift extends the selection as for the plain keys.
    switch (wp) {
    case OS_VK_LEFT: d.cur.movePosition(ctrl ? QTextCursor::PreviousWord : QTextCursor::PreviousCharacter, mode); break;
    case OS_VK_RIGHT: d.cur.movePosition(ctrl ? QTextCursor::NextWord : QTextCursor::NextCharacter, mode); break;
    case OS_VK_UP: d.cur.movePosition(QTextCursor::PreviousBlock, mode); break;
    case OS_VK_DOWN: d.cur.movePosition(QTextCursor::NextBlock, mode); break;
    case OS_VK_HOME: d.cur.movePosition(ctrl ? QTextCursor::Start : QTextCursor::StartOfBlock, mode); break;
    case OS_VK_END: d.cur.movePosition(ctrl ? QTextCursor::End : QTextCursor::EndOfBlock, mode); break;
    case OS_VK_DELETE:
        if (r.style & OS_ES_READONLY) return 0;
        // Without a selection, Delete selects the character after the caret; at the end there is
        // none, and nothing is deleted.
        if (!d.cur.hasSelection()) d.cur.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        if (!d.cur.hasSelection() || !may_change(w, &d, OSM_KEYDOWN)) return 0;
        d.cur.removeSelectedText();
        text_changed(w, &d);
        break;
    default: return 0;
    }
    scroll_caret(d, r);
    sel_changed(w, &d);
    return 0;
}

// Each message first goes to edit_common, with the current selection, and when that handles it,
// its answer is returned. Only the rest comes to the cases below.
std::intptr_t richedit_proc(OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    WinRec* r = rec(w);
    RichData* d = data(w);
    if (!r || !d) return 0;
    // Laying out at creation gives the document its width and font before anything measures it.
    if (m == OSM_CREATE) layout(*r, *d);
    std::intptr_t out = 0;
    if (edit_common(w, *d, kRichLimits, d->cur.selectionStart(), d->cur.selectionEnd(), m, wp, lp, out)) return out;
    switch (m) {
    case OSM_SETTEXT:
        return set_text(w, *d, lp);
    case OSM_GETTEXTLENGTH:
        // Counted through the same conversion as get_text, so the length matches the bytes it
        // copies.
        return static_cast<std::intptr_t>(out_text(d->doc->toPlainText(), false).size());
    case OSM_GETTEXT:
        return get_text(*d, wp, lp);
    case OS_EM_GETTEXTLENGTH:
        // Counts document characters, each line break as one.
        return length(*d);
    case OSM_SIZE:
        layout(*r, *d);
        return control_default(w, m, wp, lp);
    case OS_EM_EXGETSEL:
        if (lp) *reinterpret_cast<OsCharRange*>(lp) = {d->cur.selectionStart(), d->cur.selectionEnd()};
        return d->cur.selectionEnd();
    case EM_SETSEL:
    case OS_EM_EXSETSEL:
        return set_selection(w, *d, m, wp, lp);
    case OS_EM_HIDESELECTION:
        d->hide_sel = wp != 0;
        control_repaint(w);
        return 0;
    case EM_REPLACESEL:
        return replace_selection(w, *d, m, wp, lp);
    case OS_EM_GETTEXTRANGE:
        return text_range(*d, lp);
    case OS_EM_LINEFROMCHAR:
    case OS_EM_EXLINEFROMCHAR:
    case OS_EM_LINEINDEX:
    case OS_EM_LINELENGTH:
    case OS_EM_GETLINE:
    case OS_EM_GETLINECOUNT:
    case OS_EM_GETFIRSTVISIBLELINE:
    case OS_EM_LINESCROLL:
        return line_message(w, *d, m, wp, lp);
    case EM_SCROLLCARET:
        scroll_caret(*d, *r);
        control_repaint(w);
        return 0;
    case OS_EM_EXLIMITTEXT:
        // The new limit comes from lp through edit_limit, under this control's limits.
        d->limit = edit_limit(lp, kRichLimits);
        return 0;
    case OS_EM_CANUNDO:
        return d->doc->isUndoAvailable() ? 1 : 0;
    case OS_EM_CANREDO:
        return d->doc->isRedoAvailable() ? 1 : 0;
    case OS_EM_UNDO:
    case OS_EM_REDO:
        return undo_redo(w, *r, *d, m);
    case OS_EM_EMPTYUNDOBUFFER:
        d->doc->clearUndoRedoStacks();
        return 0;
    case OS_EM_STOPGROUPTYPING:
        // Every insertion through the cursor is its own undo step already.
        return 0;
    case OS_EM_SETEVENTMASK: {
        const std::uint32_t old = d->mask;
        d->mask = static_cast<std::uint32_t>(lp);
        return old;
    }
    case OS_EM_GETEVENTMASK:
        return d->mask;
    case OS_EM_GETZOOM:
        // Each pointer given gets its half of the ratio; 0 and 0 mean no zoom.
        if (wp) *reinterpret_cast<std::int32_t*>(wp) = d->zoom_num;
        if (lp) *reinterpret_cast<std::int32_t*>(lp) = d->zoom_den;
        return 1;
    case OS_EM_SETZOOM:
        return set_zoom(w, *d, wp, lp);
    case OS_EM_FINDTEXTEX:
        return find_text(*d, wp, lp);
    case OS_EM_GETCHARFORMAT: {
        auto* cf = reinterpret_cast<OsCharFormat*>(lp);
        if (!cf) return 0;
        const DefaultFace def = default_face(*r);
        *cf = wp ? range_char(*d, def, d->cur.selectionStart(), d->cur.selectionEnd()) : range_char(*d, def, 0, 0);
        return cf->mask;
    }
    case OS_EM_SETCHARFORMAT:
        return set_char_format(w, *d, wp, lp);
    case OS_EM_GETPARAFORMAT:
        return get_para_format(*d, lp);
    case OS_EM_SETPARAFORMAT: {
        const auto* pf = reinterpret_cast<const OsParaFormat*>(lp);
        if (!pf) return 0;
        apply_para(*d, d->cur.selectionStart(), d->cur.selectionEnd(), *pf);
        control_repaint(w);
        return 1;
    }
    case OS_EM_STREAMIN:
        return stream_in(w, *r, *d, wp, lp);
    case OS_EM_STREAMOUT:
        return stream_out(*r, *d, wp, lp);
    case OS_EM_POSFROMCHAR:
        return pos_from_char(*r, *d, wp, lp);
    case OS_EM_FORMATRANGE: {
        auto* fr = reinterpret_cast<OsFormatRange*>(lp);
        if (!fr) return 0;
        // wp nonzero draws; 0 only measures where the page would break.
        return format_range(*d, *fr, wp != 0);
    }
    case OS_EM_COPY:
    case OS_EM_CUT:
    case OS_EM_CLEAR:
    case OS_EM_PASTE:
        return clipboard(w, *r, *d, m);
    case OSM_CHAR:
        return typed_char(w, *r, *d, wp, lp);
    case OSM_KEYDOWN:
        return key_down(w, *r, *d, wp, lp);
    case OSM_LBUTTONDOWN:
        // A click only takes the focus; the caret stays where it was.
        os_set_focus(w);
        return 0;
    default:
        return control_default(w, m, wp, lp);
    }
}

// Fills the background, lays out, and draws the document from the first visible block onward, so
// scrolling goes by whole blocks. The clip keeps a 1-pixel border. Zoom is applied before the
// scroll offset, so the offset is scaled too. The caret shows only while the control has the
// focus.
void paint_richedit(WinRec& r, QWidget* wg, QPainter& p) {
    RichData* d = data(r.h);
    const QRect all = wg->rect();
    p.fillRect(all, qcolour(os_sys_colour(OS_COLOR_WINDOW)));
    if (!d) return;
    layout(r, *d);
    const QTextBlock top = d->doc->findBlockByNumber(d->first_line);
    const double y0 = top.isValid() ? d->doc->documentLayout()->blockBoundingRect(top).top() : 0;
    p.save();
    p.setClipRect(all.adjusted(1, 1, -1, -1));
    if (d->zoom_num > 0 && d->zoom_den > 0) p.scale(double(d->zoom_num) / d->zoom_den, double(d->zoom_num) / d->zoom_den);
    p.translate(1, 1 - y0);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, qcolour(os_sys_colour(OS_COLOR_WINDOWTEXT)));
    if (d->cur.hasSelection() && !d->hide_sel) {
        QAbstractTextDocumentLayout::Selection s;
        s.cursor = d->cur;
        s.format.setBackground(qcolour(os_sys_colour(OS_COLOR_HIGHLIGHT)));
        s.format.setForeground(qcolour(os_sys_colour(OS_COLOR_HIGHLIGHTTEXT)));
        ctx.selections.append(s);
    }
    if (os_get_focus() == r.h) ctx.cursorPosition = d->cur.position();
    // The clip starts at the first visible block. It is 64 times the control's height, enough for
    // everything visible at the smallest zoom of 1/64, and very wide, so lines that do not wrap
    // are not cut.
    ctx.clip = QRectF(0, y0, all.width() + 1e6, all.height() / 1.0 * 64);
    d->doc->documentLayout()->draw(&p, ctx);
    p.restore();
    // The grey frame is drawn after restore, unscaled and outside the text's clip.
    if (r.ex_style & OS_WS_EX_CLIENTEDGE) {
        p.setPen(QColor(128, 128, 128));
        p.drawRect(all.adjusted(0, 0, -1, -1));
    }
}

}  // namespace

}  // namespace osw

// Registers the class "RichEdit20A" with its message handler and its painter; the class style
// takes double-clicks.
void os_register_richedit() {
    osw::register_control_class("RichEdit20A", osw::richedit_proc, osw::paint_richedit, OS_CS_DBLCLKS);
}
