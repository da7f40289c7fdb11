/*
 * Decodes a compact stroke font and lays text out in it as device-unit lines, polylines or
 * polygons. yychsfont_into loads a font: it checks the glyph string and its two offset tables
 * (codes 33..127 and 161..255) and decodes every glyph before it writes anything into the font.
 * Drawing first maps each character code to one the font can draw (yychmapcode) and measures it in
 * character widths. It then finds the character's glyph slice through the offsets and decodes that
 * slice stroke by stroke. place_stroke scales, shears and rotates each stroke and passes it to the
 * caller's sink with the caller's context pointer.
 */
#include "lib/graphics/strokefont.h"

#include <algorithm>
#include <cstring>

namespace {

// Alphabet value by character, built once: decoding looks each character up
// by position without searching.
struct AlphabetIndex {
    // value[c] is the position of c in GlyphAlphabet, or -1 for a character that is not in it; a
    // character listed twice keeps its later position.
    std::int8_t value[256];
    constexpr AlphabetIndex() : value{} {
        for (int i = 0; i < 256; ++i) value[i] = -1;
        for (std::size_t i = 0; i < GlyphAlphabet.size(); ++i)
            value[static_cast<unsigned char>(GlyphAlphabet[i])] = static_cast<std::int8_t>(i);
    }
};
constexpr AlphabetIndex kAlphabet;

}  // namespace

// A result of -1 tells yychdecode that the character is not a coordinate, so it ends a stroke or
// is an error.
int yychvalue(char c) { return kAlphabet.value[static_cast<unsigned char>(c)]; }

// Advance widths of codes 32..127, then 161..255, in character widths.
const CharacterWidthTable kBuiltinCharacterWidths = {
    // 32..47
    0.7f, 0.56f, 0.69f, 0.84f, 0.84f, 1.39f, 1.3f, 0.56f, 0.56f, 0.56f, 0.84f, 0.94f, 0.42f,
    0.56f, 0.42f, 0.47f,
    // 48..57
    0.84f, 0.84f, 0.84f, 0.84f, 0.84f, 0.84f, 0.84f, 0.84f, 0.84f, 0.84f,
    // 58..64
    0.47f, 0.47f, 0.94f, 0.94f, 0.94f, 0.74f, 1.54f,
    // 65..90
    1.11f, 1.11f, 1.11f, 1.2f, 1.02f, 0.93f, 1.2f, 1.05f, 0.56f, 0.65f, 1.2f, 0.98f, 1.3f,
    1.2f, 1.2f, 0.93f, 1.2f, 1.11f, 0.93f, 1.02f, 1.11f, 1.02f, 1.5f, 1.2f, 1.2f, 1.02f,
    // 91..96
    0.56f, 0.47f, 0.56f, 0.78f, 0.84f, 0.56f,
    // 97..122
    0.74f, 0.84f, 0.74f, 0.84f, 0.74f, 0.56f, 0.84f, 0.84f, 0.46f, 0.46f, 0.84f, 0.46f, 1.3f,
    0.84f, 0.84f, 0.84f, 0.84f, 0.56f, 0.65f, 0.5f, 0.84f, 0.84f, 1.2f, 0.84f, 0.84f, 0.74f,
    // 123..127 (127 is the width of code 128)
    0.8f, 0.33f, 0.8f, 0.9f, 0.74f,
    // 161..191
    0.55f, 0.83f, 0.83f, 0.83f, 0.83f, 0.33f, 0.83f, 0.55f, 1.27f, 0.46f, 0.83f, 0.94f, 0.55f,
    1.27f, 0.55f, 0.67f, 0.94f, 0.5f, 0.5f, 0.55f, 0.83f, 0.75f, 0.42f, 0.55f, 0.5f, 0.52f,
    0.83f, 1.25f, 1.25f, 1.25f, 0.74f,
    // 192..199
    1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.49f, 1.11f,
    // 200..207
    1.02f, 1.02f, 1.02f, 1.02f, 0.55f, 0.55f, 0.55f, 0.55f,
    // 208..215
    1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 0.94f,
    // 216..223
    1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 0.93f, 0.83f,
    // 224..231
    0.74f, 0.74f, 0.74f, 0.74f, 0.74f, 0.74f, 1.11f, 0.74f,
    // 232..239
    0.74f, 0.74f, 0.74f, 0.74f, 0.46f, 0.46f, 0.46f, 0.46f,
    // 240..247
    0.83f, 0.83f, 0.83f, 0.83f, 0.83f, 0.83f, 0.83f, 0.94f,
    // 248..255
    0.83f, 0.83f, 0.83f, 0.83f, 0.83f, 0.83f, 0.83f, 0.83f,
};

// Printable ASCII stays as it is. Code 128 becomes 127 only for fonts that carry code 128. Codes
// 161..255 stay unless charset_bits is 7. Every other code, including 127 itself and control
// codes, becomes the blank 32.
int yychmapcode(const StrokeFont& font, int code) {
    if (code >= 32 && code <= 126) return code;
    if (code == 128) return font.code128_flag == 1 ? 127 : 32;
    if (code >= 161 && code <= 255) return font.charset_bits == 7 ? 32 : code;
    return 32;
}

// Codes 32..127 fill slots 0..95 and 161..255 follow at 96..190, e.g. 'A' (65) gives 33 and 161
// gives 96.
int yychwidthindex(int c) {
    if (c >= 32 && c <= 127) return c - 32;
    if (c >= 161 && c <= 255) return c - 161 + 96;
    return 0;  // anything else measures as a blank
}

float yychstrokelength(const StrokeFont& font, const CharacterWidthTable& widths, int pitch,
                       std::string_view s) {
    // Pitch 0 is fixed spacing, where each character counts as one width: "Ab" measures 2 here,
    // against 1.11 + 0.84 = 1.95 when spaced proportionally.
    if (pitch == 0) return static_cast<float>(s.size());
    float sum = 0;
    for (char ch : s)
        sum += widths[static_cast<std::size_t>(
            yychwidthindex(yychmapcode(font, static_cast<unsigned char>(ch))))];
    return sum;
}

// Offsets are 1-based, and a glyph ends where the next code's glyph begins. Code 127 reads
// low[95], which only fonts with code 128 fill. start == end is an empty glyph.
bool yychglyphrange(const StrokeFont& font, int c, int& start, int& end) {
    if (c >= 33 && c <= 127) {
        start = font.low[c - 33];
        end = font.low[c - 32];
    } else if (c >= 161 && c <= 255) {
        start = font.high[c - 161];
        end = font.high[c - 160];
    } else {
        return false;
    }
    return start >= 1 && end >= start && end - 1 <= kGlyphStoreLength;
}

// A glyph is one or more strokes, each made of two or more coordinate pairs, with one
// non-coordinate character between strokes. Each stroke is emitted as soon as it is complete, so a
// later error returns false after earlier strokes have already been emitted. Example: "ABCD.EFGH"
// gives two two-point strokes, and an empty glyph gives none and returns true.
bool yychdecode(std::string_view g, GlyphStrokeSink emit, void* ctx) {
    GlyphStroke st;
    std::size_t i = 0;
    const std::size_t n = g.size();
    while (i < n) {
        // A stroke begins with two points, read unconditionally.
        if (n - i < 4) return false;
        st.count = 0;
        for (int p = 0; p < 2; ++p) {
            const int gx = yychvalue(g[i]), gy = yychvalue(g[i + 1]);
            if (gx < 0 || gy < 0) return false;
            st.x[static_cast<std::size_t>(st.count)] = static_cast<std::int8_t>(gx);
            st.y[static_cast<std::size_t>(st.count)] = static_cast<std::int8_t>(gy);
            ++st.count;
            i += 2;
        }
        // Further points while the next character is a coordinate.
        while (i < n && yychvalue(g[i]) >= 0) {
            // A lone coordinate at the end, or one followed by a non-coordinate, fails. The limit
            // matches place_stroke's stack arrays.
            if (i + 1 >= n || yychvalue(g[i + 1]) < 0) return false;
            if (st.count == kStrokePointLimit) return false;
            st.x[static_cast<std::size_t>(st.count)] = static_cast<std::int8_t>(yychvalue(g[i]));
            st.y[static_cast<std::size_t>(st.count)] =
                static_cast<std::int8_t>(yychvalue(g[i + 1]));
            ++st.count;
            i += 2;
        }
        emit(ctx, st);
        // Skip the pen-up mark; one at the very end of the glyph is ignored.
        if (i < n) ++i;
    }
    return true;
}

namespace {

// Discards strokes, so decoding with it only validates.
void ignore_stroke(void*, const GlyphStroke&) {}

// Offsets must start at 1, never run backwards and stay inside the string.
bool offsets_sound(const std::int32_t* t, int count, int first_min, int limit) {
    // prev starts at first_min, so the first offset is at least first_min and each later offset is
    // at least the one before. A limit of L+1 lets the last glyph run to the end of the string.
    int prev = first_min;
    for (int k = 0; k < count; ++k) {
        if (t[k] < prev || t[k] > limit) return false;
        prev = t[k];
    }
    return true;
}

}  // namespace

StrokeFontStatus yychsfont_into(StrokeFont& font, float cellw, float cellh, float boxw,
                                float boxh, std::int32_t charset, std::int32_t flags,
                                std::int32_t defpitch, std::string_view name,
                                std::string_view glyphs, const std::int32_t* low,
                                const std::int32_t* high) {
    if (glyphs.size() > static_cast<std::size_t>(kGlyphStoreLength))
        return StrokeFontStatus::glyphs_too_long;
    const int L = static_cast<int>(glyphs.size());
    const bool has128 = (flags & kStrokeFlagCode128) != 0;
    // Offsets bound one glyph fewer than their count: 95 low offsets give codes 33..126, and a
    // 96th adds 127, which is drawn for code 128.
    const int nlow = has128 ? 96 : 95;
    // high[0] may not lie before low[nlow-1], so the first high glyph cannot start before the last
    // low glyph ends.
    if (low == nullptr || high == nullptr || !offsets_sound(low, nlow, 1, L + 1) ||
        !offsets_sound(high, 96, low[nlow - 1], L + 1))
        return StrokeFontStatus::bad_offsets;
    // Every reachable glyph must decode within the point buffer.
    auto glyph_ok = [&](int s, int e) {
        // Offsets lie in 1..L+1, so the slice from s-1 of length e-s stays inside glyphs.
        return yychdecode(glyphs.substr(static_cast<std::size_t>(s - 1),
                                        static_cast<std::size_t>(e - s)),
                          ignore_stroke, nullptr);
    };
    for (int k = 0; k < nlow - 1; ++k)
        if (!glyph_ok(low[k], low[k + 1])) return StrokeFontStatus::bad_glyph;
    for (int k = 0; k < 95; ++k)
        if (!glyph_ok(high[k], high[k + 1])) return StrokeFontStatus::bad_glyph;

    // Reached only when every check has passed, so a failed load leaves the font as it was.
    font.cell_width = cellw;
    font.cell_height = cellh;
    font.box_width = boxw;
    font.box_height = boxh;
    font.charset_bits = charset;
    font.line_flag = (flags & kStrokeFlagLine) != 0 ? 1 : 0;
    font.code128_flag = has128 ? 1 : 0;
    font.default_pitch = defpitch;
    // The name is truncated to kStrokeFontNameLength and padded with blanks over the whole field.
    const std::size_t nn = std::min(name.size(), static_cast<std::size_t>(kStrokeFontNameLength));
    std::memset(font.name, ' ', sizeof font.name);
    std::memcpy(font.name, name.data(), nn);
    // Only the given glyph bytes are copied; the rest of the store keeps its earlier contents,
    // which no offset can reach.
    std::memcpy(font.glyphs, glyphs.data(), glyphs.size());
    std::copy_n(low, nlow, font.low);
    std::copy_n(high, 96, font.high);
    return StrokeFontStatus::ok;
}

StrokeFontStatus yychsfont_into(StrokeFont& font, const StrokeFontData& d) {
    return yychsfont_into(font, d.cell_width, d.cell_height, d.box_width, d.box_height,
                          d.charset_bits, d.flags, d.default_pitch, d.name, d.glyphs, d.low,
                          d.high);
}

namespace {

// One drawing call's view of the glyph walk: where the glyph's origin lies
// and how glyph units turn into device units.
struct GlyphPlacement {
    float ox, oy;          // origin of the glyph's design box, device units
    float sx, sy, sl;      // scales and shear
    // Taken from the text frame: sin_r turns x into y, and sin_over_r turns y into x.
    float cos, sin_r, sin_over_r;
    bool line_font;
    StrokeDeviceSink emit;
    void* ctx;
};

// Shears in x by y, then rotates. Example: with sx = sy = 1, sl = 0.2, cos = 1 and both sines 0,
// point (3, 5) gives u = 3 + 0.2·5 = 4 and v = 5, so it lands at (ox + 4, oy + 5).
void place_stroke(void* ctx, const GlyphStroke& st) {
    const auto& p = *static_cast<const GlyphPlacement*>(ctx);
    // The points of one stroke, on the stack: no allocation while drawing.
    float px[kStrokePointLimit];
    float py[kStrokePointLimit];
    for (int k = 0; k < st.count; ++k) {
        const float gx = st.x[static_cast<std::size_t>(k)];
        const float gy = st.y[static_cast<std::size_t>(k)];
        const float u = gx * p.sx + p.sl * gy * p.sy;
        const float v = gy * p.sy;
        px[k] = p.ox + u * p.cos + v * -p.sin_over_r;
        py[k] = p.oy + u * p.sin_r + v * p.cos;
    }
    StrokeDraw kind = StrokeDraw::polygon;
    // Line fonts draw open strokes; any other font fills each stroke as a polygon.
    if (p.line_font) kind = st.count == 2 ? StrokeDraw::line : StrokeDraw::polyline;
    p.emit(p.ctx, kind, px, py, st.count);
}

}  // namespace

void yychdraw_geometry(const StrokeFont& font, const CharacterWidthTable& widths,
                       const StrokeTextFrame& f, std::string_view s, StrokeDeviceSink emit,
                       void* ctx) {
    // A zero, negative or NaN cell size draws nothing, so the divisions below never use it.
    if (!(font.cell_width > 0) || !(font.cell_height > 0)) return;
    const bool prop = f.pitch != 0;

    // Scales from glyph units to device units; the narrow line font is
    // drawn at three quarters of its width when spaced proportionally.
    const float sy = f.h / font.cell_height;
    float sx = f.w / font.cell_width;
    // bw below is derived from this sx, so the design box narrows with the glyphs.
    if (font.box_width < 8 && prop) sx = 0.75f * sx;
    // The shear is the slant scaled by w/h; a zero height means no shear.
    const float sl = f.h != 0 ? f.w * f.slant / f.h : 0.0f;

    const float lu = yychstrokelength(font, widths, f.pitch, s);

    GlyphPlacement gp{0, 0, sx, sy, sl, f.cos, f.sin_r, f.sin_over_r, font.line_flag == 1,
                      emit, ctx};
    float offx = 0, offy = 0;
    float dx = f.along_x, dy = f.along_y;
    float ox = 0, oy = 0;
    const float bw = font.box_width * sx;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const int c = yychmapcode(font, static_cast<unsigned char>(s[i]));
        // In proportional mode the pen advances wc along, and offx is half of what wc leaves
        // unused of a one-width cell.
        if (prop) {
            const float wc = widths[static_cast<std::size_t>(yychwidthindex(c))];
            dx = wc * f.along_x;
            dy = wc * f.along_y;
            offx = 0.5f * (1 - wc) * f.along_x;
            offy = 0.5f * (1 - wc) * f.along_y;
        }
        if (i == 0) {
            // The design box is centred in the first advance cell; the
            // glyph's y = 0 line lies half a character height below the
            // reference line.
            ox = f.x + offx + 0.5f * (dx - bw * f.cos + f.h * f.sin_over_r);
            oy = f.y + offy + 0.5f * (dy - bw * f.sin_r + f.h * -f.cos);
        }
        // The net step between two glyph origins is offx_prev + dx_prev - offx_cur = 0.5·(w_prev +
        // w_cur) along. For 'A' then 'b' that is 0.5·(1.11 + 0.84) = 0.975. For the first glyph,
        // offx cancels the offx added above. At fixed pitch the offsets are zero and the step is
        // one along.
        if (prop) {
            ox -= offx;
            oy -= offy;
        }
        int start = 0, end = 0;
        // Blanks and codes whose glyph range is invalid only advance the pen.
        if (c > 32 && yychglyphrange(font, c, start, end)) {
            gp.ox = ox;
            gp.oy = oy;
            yychdecode(std::string_view(font.glyphs + start - 1,
                                        static_cast<std::size_t>(end - start)),
                       place_stroke, &gp);
        }
        ox += offx + dx;
        oy += offy + dy;
    }

    // The underline starts 0.45·h across from the reference line and spans lu character widths
    // along it, which is the string's total advance.
    if (f.underline) {
        float px[2], py[2];
        px[0] = f.x + 0.45f * f.h * f.sin_over_r;
        py[0] = f.y + 0.45f * f.h * -f.cos;
        px[1] = px[0] + lu * f.along_x;
        py[1] = py[0] + lu * f.along_y;
        emit(ctx, StrokeDraw::line, px, py, 2);
    }
}
