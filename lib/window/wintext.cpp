// Window text output and the window font.
#include "lib/window/wintext.h"

#include <algorithm>
#include <string>

#include "lib/window/text.h"
#include "lib/window/winops.h"
#include "platform/drawing/os_gdi.h"

// Draws text into the window's device context and keeps the window font, its colours and
// underline. The public calls store a font description in window units in the shared text state
// and convert its size to pixels. windowoutstring converts its position the same way and rebuilds
// the font only when the description has changed since the last font made. When a tag character is
// set, text goes through yytagstr, which breaks it into runs at style codes. The font handle lives
// in wintext, while colours and the underline flag live in wtab, where yystringout reads them.
WindowTextPlatform wintext;

namespace {

// The one text state that every step below reads and writes, so settings made by one call carry
// over to the next output.
WindowTextState& state() { return quinda.window_text; }

// A colour of the window-text colour table as this screen shows it.
std::uint32_t text_colour(std::int32_t index) {
    // The index is clamped to 0..17, so -3 picks entry 0 and 40 picks entry 17.
    return yyscreencolour(static_cast<std::uint32_t>(wtab.wColor[static_cast<std::size_t>(std::clamp(index, 0, 17))]));
}

// The window font, or the system font before any was made.
OsObject window_font() { return wintext.wFont ? wintext.wFont : os_get_stock_object(OS_SYSTEM_FONT); }

// Number of characters of a text that count - 1 asks for.
std::size_t text_count(std::string_view text, std::int32_t count) {
    // Count is one more than the characters wanted, so for "hello" a count of 3 gives 2
    // characters, 0 or 1 gives none, and 99 gives all 5. The 64-bit arithmetic keeps count - 1
    // from overflowing at the lowest int32 value.
    return static_cast<std::size_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(count) - 1, 0,
                                                             static_cast<std::int64_t>(text.size())));
}

// A device context to measure fonts with: the window's, or a memory one
// made for the occasion while no window is open.
class MeasuringDC {
public:
    // The window's DC is only borrowed, and the destructor deletes only a DC this object made
    // itself. Copying is deleted so that a DC it made is deleted once.
    MeasuringDC() : dc_(wtab.wDC) {
        if (!dc_) dc_ = own_ = os_create_compatible_dc(0);
    }
    ~MeasuringDC() {
        if (own_) os_delete_dc(own_);
    }
    MeasuringDC(const MeasuringDC&) = delete;
    MeasuringDC& operator=(const MeasuringDC&) = delete;
    OsDC get() const { return dc_; }

private:
    OsDC dc_ = 0, own_ = 0;
};

// The fixed and GUI families and any unknown family return stock fonts, which yycreatefont must
// not delete. The other families build a logical font with weight 700 when bold and 400 otherwise.
OsObject make_family_font(std::int32_t family, std::int32_t bold, std::int32_t italic, std::int32_t width,
                          std::int32_t height) {
    OsLogFont lf;
    switch (family) {
        case WindowFontSystemFixed: return os_get_stock_object(OS_SYSTEM_FIXED_FONT);
        case WindowFontGui: return os_get_stock_object(OS_DEFAULT_GUI_FONT);
        case WindowFontTimes: lf.face = "Times New Roman"; lf.pitch_and_family = OS_FF_ROMAN; break;
        case WindowFontArial: lf.face = "Arial"; lf.pitch_and_family = OS_FF_SWISS; break;
        case WindowFontCourier: lf.face = "Courier New"; lf.pitch_and_family = OS_FF_MODERN; break;
        case WindowFontSymbol: lf.face = "Symbol"; break;
        case WindowFontWingdings: lf.face = "Wingdings"; break;
        default: return os_get_stock_object(OS_SYSTEM_FONT);
    }
    lf.pitch_and_family |= OS_VARIABLE_PITCH;
    lf.height = height;
    lf.width = width;
    lf.weight = bold ? 700 : 400;
    lf.italic = italic != 0;
    // Underline is drawn by the output itself, below the base line.
    lf.underline = false;
    lf.strike_out = false;
    lf.charset = OS_DEFAULT_CHARSET;
    lf.out_precision = OS_OUT_TT_PRECIS;
    lf.clip_precision = 0;
    lf.quality = OS_DEFAULT_QUALITY;
    return os_create_font(lf);
}

}  // namespace

// ---- the C side -------------------------------------------------------------------

void yycreatefont(std::int32_t family, std::int32_t bold, std::int32_t italic, std::int32_t& width,
                  std::int32_t& height) {
    // Width and height go in as the requested pixel size and come back as the average character
    // width and line height of the font actually selected.
    const OsObject font = make_family_font(family, bold, italic, width, height);
    // Stock fonts refuse deletion, so only a font of our own goes.
    if (wintext.wFont && wintext.wFont != font) os_delete_object(wintext.wFont);
    wintext.wFont = font;
    MeasuringDC dc;
    // window_font falls back to the system font if creation gave no handle, so the metrics always
    // come from some font.
    const OsObject old = os_select_object(dc.get(), window_font());
    OsTextMetric tm;
    // If the metrics can't be read, width and height keep the requested values.
    if (os_get_text_metrics(dc.get(), tm)) {
        width = tm.ave_char_width;
        height = tm.height;
    }
    if (old) os_select_object(dc.get(), old);
}

void yysetfontcolour(std::int32_t foreground, std::int32_t background) {
    wtab.wForeCol = foreground;
    wtab.wBackCol = background;
}

void yysetfontunderline(std::int32_t flag) { wtab.wUnderline = flag; }

void yysetfontcolourrgb(std::int32_t index, std::int32_t red, std::int32_t green, std::int32_t blue) {
    // An index outside the colour table is ignored without effect.
    if (index < 0 || index >= static_cast<std::int32_t>(wtab.wColor.size())) return;
    // A component outside 0..255 would spill into its neighbour.
    auto byte = [](std::int32_t v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    // Red goes in the low byte, so (255, 128, 0) becomes 0x0080FF.
    const std::uint32_t c = byte(red) | (byte(green) << 8) | (byte(blue) << 16);
    wtab.wColor[static_cast<std::size_t>(index)] = static_cast<std::int32_t>(c);
    // On a 256-colour screen, text colour i sits at palette entry ngColours + i. The local copy of
    // the logical palette is updated only when that entry is in range.
    if (wtab.wScreenCols == 256 && wtab.gPal256) {
        const std::int32_t entry = wtab.ngColours + index;
        os_set_palette_entries(wtab.gPal256, entry, {c});
        if (entry >= 0 && entry < static_cast<std::int32_t>(wtab.gLogPal.size()))
            wtab.gLogPal[static_cast<std::size_t>(entry)] = c;
    }
}

// Returns with nothing drawn and x, y unchanged when there is no window DC. Text is drawn from the
// base line with current-position update, so the position read back afterwards is the end of the
// text. x and y are moved there, so the next call continues on the same line.
void yystringout(std::int32_t& x, std::int32_t& y, std::string_view text, std::int32_t count) {
    const OsDC dc = wtab.wDC;
    if (!dc) return;
    const std::string_view s = text.substr(0, text_count(text, count));
    const std::uint32_t fore = text_colour(wtab.wForeCol);
    const OsObject old_font = os_select_object(dc, window_font());
    const std::int32_t old_mode = os_set_bk_mode(dc, OS_OPAQUE);
    const std::uint32_t old_align = os_set_text_align(dc, OS_TA_BASELINE | OS_TA_LEFT | OS_TA_UPDATECP);
    const std::uint32_t old_fore = os_set_text_color(dc, fore);
    const std::uint32_t old_back = os_set_bk_color(dc, text_colour(wtab.wBackCol));
    os_move_to(dc, x, y);
    os_text_out(dc, x, y, s);
    OsPoint end{x, y};
    os_get_current_position(dc, end);
    // The underline is drawn in the text colour, two pixels below the base line, from the start
    // point to the end of the text.
    if (wtab.wUnderline) {
        const OsObject pen = os_create_pen(OS_PS_SOLID, 1, fore);
        const OsObject old_pen = os_select_object(dc, pen);
        os_move_to(dc, x, y + 2);
        os_line_to(dc, end.x, y + 2);
        if (old_pen) os_select_object(dc, old_pen);
        os_delete_object(pen);
    }
    // Every DC setting changed above is put back, so the shared window DC is left as it was found.
    if (old_font) os_select_object(dc, old_font);
    os_set_text_color(dc, old_fore);
    os_set_bk_color(dc, old_back);
    if (old_mode) os_set_bk_mode(dc, old_mode);
    os_set_text_align(dc, old_align);
    x = end.x;
    y = end.y;
}

// Gives the pixel width of the first count - 1 characters in the window font, or 0 when the extent
// can't be measured.
void yystringlen(std::int32_t& width, std::string_view text, std::int32_t count) {
    MeasuringDC dc;
    const OsObject old = os_select_object(dc.get(), window_font());
    OsPoint ext;
    width = os_get_text_extent(dc.get(), text.substr(0, text_count(text, count)), ext) ? ext.x : 0;
    if (old) os_select_object(dc.get(), old);
}

// ---- the steps of the window font ---------------------------------------------------

void yyfntcol(std::int32_t foreground, std::int32_t background) {
    WindowTextState& t = state();
    // Only indices 0..16 are taken, and anything else keeps the previous colour. A background of
    // 16 is stored as 17, while 20 is ignored.
    if (foreground >= 0 && foreground <= 16) t.fore_colour = foreground;
    if (background >= 0 && background <= 16) t.back_colour = background == 16 ? 17 : background;
    yysetfontcolour(t.fore_colour, t.back_colour);
}

void yyfntsiz() {
    WindowFontDescription& f = state().font;
    windowunitstopixels(f.width_units, f.height_units, f.width, f.height);
}

void yyfntcre() {
    WindowTextState& t = state();
    WindowFontDescription& f = t.font;
    const std::array<std::int32_t, 5> wanted{f.family, f.bold, f.italic, f.width, f.height};
    // yycreatefont overwrites width and height with the measured size, and those measured values
    // are what last_font records. A description left unchanged therefore matches and makes no new
    // font.
    if (wanted == t.last_font) return;
    yycreatefont(f.family, f.bold, f.italic, f.width, f.height);
    t.last_font = {f.family, f.bold, f.italic, f.width, f.height};
}

void yyfntund(std::int32_t flag) {
    state().underline = flag != 0 ? 1 : 0;
    yysetfontunderline(state().underline);
}

// ---- public -------------------------------------------------------------------------

void windowfontcolour(std::int32_t foreground, std::int32_t background) { yyfntcol(foreground, background); }

void windowfontunderline(std::int32_t flag) { yyfntund(flag); }

void windowfontsize(std::int32_t width, std::int32_t height) {
    WindowFontDescription& f = state().font;
    f.width_units = width;
    f.height_units = height;
    yyfntsiz();
}

void windowfont(const WindowFontRecord& r) {
    // A family outside 0..6 rejects the whole record, so no other field is changed.
    if (r.family < 0 || r.family > 6) return;
    WindowFontDescription& f = state().font;
    f.family = r.family;
    f.bold = r.bold != 0 ? 1 : 0;
    f.italic = r.italic != 0 ? 1 : 0;
    f.width_units = r.width;
    f.height_units = r.height;
    yyfntsiz();
    yyfntcol(r.foreground, r.background);
    yyfntund(r.underline);
}

void windowoutstring(std::int32_t x, std::int32_t y, std::string_view text) {
    // A space as the tag character means tagging is off.
    if (state().tag != ' ') {
        yytagstr(x, y, text);
        return;
    }
    std::int32_t px = 0, py = 0;
    windowunitstopixels(x, y, px, py);
    yyfntcre();
    // The count is the length plus one, capped so the addition can't overflow int32.
    yystringout(px, py, text, static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX - 1)) + 1);
}

void yytagstr(std::int32_t x, std::int32_t y, std::string_view text) {
    WindowTextState& t = state();
    WindowFontDescription& f = t.font;
    // The style at entry is saved, so code '0' and the end of the text both return to it.
    const std::int32_t bold = f.bold, italic = f.italic, underline = t.underline;
    const std::int32_t fore = t.fore_colour, back = t.back_colour;
    auto restore = [&] {
        f.bold = bold;
        f.italic = italic;
        yyfntund(underline);
        t.fore_colour = fore;
        t.back_colour = back;
        yysetfontcolour(fore, back);
    };

    std::int32_t px = 0, py = 0;
    windowunitstopixels(x, y, px, py);
    std::string run;
    auto flush = [&] {
        if (run.empty()) return;
        yyfntcre();
        // yystringout advances px and py, so each run starts where the previous one ended.
        yystringout(px, py, run, static_cast<std::int32_t>(run.size()) + 1);
        run.clear();
    };

    const std::string_view s = txt_trim(text);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != t.tag) {
            run += s[i];
            continue;
        }
        // A tag at the very end has no code and is dropped.
        if (i + 1 >= s.size()) break;
        const char code = s[++i];
        // A doubled tag character writes the tag character itself.
        if (code == t.tag) {
            run += code;
            continue;
        }
        // Each change flushes the pending run first, so earlier text is drawn in the old style.
        // Code 1 sets bold, 3 italic, 5 underline, and 0 restores the saved style.
        if (code == '1' || code == '3' || code == '5' || code == '0') {
            flush();
            if (code == '1') f.bold = 1;
            if (code == '3') f.italic = 1;
            if (code == '5') yyfntund(1);
            if (code == '0') restore();
        } else if (code >= 'A' && code <= 'Q') {
            flush();
            // Codes 'A'..'Q' give foreground 0..16, so 'C' gives 2.
            t.fore_colour = code - 'A';
            yysetfontcolour(t.fore_colour, t.back_colour);
        } else if (code >= 'a' && code <= 'q') {
            flush();
            // Codes 'a'..'q' give background 0..16, with 'q' stored as 17, as in yyfntcol.
            t.back_colour = code - 'a' == 16 ? 17 : code - 'a';
            yysetfontcolour(t.fore_colour, t.back_colour);
        }
        // Any other code is ignored.
    }
    flush();
    restore();
}

// ---- opening and attachment -------------------------------------------------------

void yywintextopen() {
    WindowTextState& t = state();
    // The defaults are colour 0 on colour 15, no underline, and the system font at size 0. The
    // measured size that comes back is converted into window units for the description.
    t.fore_colour = 0;
    t.back_colour = 15;
    t.underline = 0;
    yysetfontcolour(t.fore_colour, t.back_colour);
    yysetfontunderline(0);
    WindowFontDescription& f = t.font;
    f.family = WindowFontSystem;
    f.bold = 0;
    f.italic = 0;
    f.width = 0;
    f.height = 0;
    yycreatefont(f.family, f.bold, f.italic, f.width, f.height);
    windowunitsfrompixels(f.width, f.height, f.width_units, f.height_units);
    // The font just made is not entered as the last one, so the first output
    // makes its own font whatever a window opened before had left behind.
    t.last_font = {-1, -1, -1, -1, -1};
}

// Replaces the platform record with a value-initialised one.
void reset_wintext_state() { wintext = WindowTextPlatform{}; }
