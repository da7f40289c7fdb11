// The player: a metafile's records replayed onto any device context, a
// plain metafile through the context's mapping, an enhanced one from its
// frame onto a rectangle.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/system/byteorder.h"
#include "platform/system/os_codepage.h"
#include "platform/drawing/os_dc_p.h"
#include "platform/drawing/os_metafile.h"
#include "platform/drawing/os_metafile_p.h"

using namespace osg;

namespace {

// Reads the little-endian value through le16 or le32 and reinterprets it as two's complement, so
// coordinates below zero come out negative: the bytes FF FF give -1.
std::int16_t s16(const std::uint8_t* p) { return static_cast<std::int16_t>(le16(p)); }
std::int32_t s32(const std::uint8_t* p) { return static_cast<std::int32_t>(le32(p)); }

// Objects a playback makes, by the metafile's index, deleted at its end.
struct PlayObjects {
    // Every select, deselect and delete in this struct acts on this context.
    OsDC dc;
    // Objects a playback has made, keyed by the index the metafile gave them; only these are ever
    // deleted here.
    std::map<std::uint32_t, OsObject> made;
    // The objects os_current_object reported for kinds 1 to 3 when the playback began, restored at
    // its end and whenever a made object that is selected is erased.
    std::array<OsObject, 3> originals{};
    explicit PlayObjects(OsDC d) : dc(d) {
        for (int k = 1; k <= 3; ++k) originals[static_cast<std::size_t>(k - 1)] = os_current_object(d, k);
    }
    // The originals are selected again before the made objects are deleted, so the context never
    // ends up holding a deleted handle.
    ~PlayObjects() {
        for (OsObject o : originals)
            if (o) os_select_object(dc, o);
        for (auto& [i, h] : made) os_delete_object(h);
    }
    // A second object under an index deletes the first; a null handle deletes the old one and
    // leaves the index empty.
    void put(std::uint32_t index, OsObject h) {
        auto it = made.find(index);
        if (it != made.end()) os_delete_object(it->second);
        if (h) made[index] = h;
    }
    // An index with no object is ignored, so a selection of something never made draws with what
    // was already selected.
    void select(std::uint32_t index) {
        auto it = made.find(index);
        if (it != made.end()) os_select_object(dc, it->second);
    }
    // Any of the three kinds holding the object gets its original back first; only then is the
    // object deleted and its index freed.
    void erase(std::uint32_t index) {
        auto it = made.find(index);
        if (it == made.end()) return;
        const OsObject h = it->second;
        for (int k = 1; k <= 3; ++k)
            if (os_current_object(dc, k) == h) os_select_object(dc, originals[static_cast<std::size_t>(k - 1)]);
        os_delete_object(h);
        made.erase(it);
    }
};

// Corners are taken to device units, put in order and cut down to the current clip box. Example:
// corners (10,20) and (0,0) give (0,0,10,20), and an old clip of (5,5,50,50) leaves (5,5,10,20).
void intersect_clip(OsDC dc, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    Dc* d = dc_of(dc);
    if (!d) return;
    OsPoint p = to_device(*d, l, t), q = to_device(*d, r, b);
    OsRect c{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
    OsRect old;
    if (os_get_clip_box(dc, old))
        c = {std::max(c.left, old.left), std::max(c.top, old.top), std::min(c.right, old.right),
             std::min(c.bottom, old.bottom)};
    // Nothing left: an empty rectangle, never an inverted one.
    if (c.right < c.left) c.right = c.left;
    // Disjoint rectangles give a zero-size box, since a region with right below left would not
    // mean empty.
    if (c.bottom < c.top) c.bottom = c.top;
    const OsObject rgn = os_create_rect_rgn(c.left, c.top, c.right, c.bottom);
    os_select_clip_rgn(dc, rgn);
    os_delete_object(rgn);
}

// Five 16-bit fields at bytes 0 to 9, eight single bytes at 10 to 17, then a 32-byte face cut at
// its first NUL. The caller's check of 25 words (50 bytes) covers 18 + 32.
OsLogFont wmf_font(const std::uint8_t* p) {
    OsLogFont lf;
    lf.height = s16(p), lf.width = s16(p + 2), lf.escapement = s16(p + 4), lf.orientation = s16(p + 6);
    lf.weight = s16(p + 8);
    lf.italic = p[10] != 0, lf.underline = p[11] != 0, lf.strike_out = p[12] != 0, lf.charset = p[13];
    lf.out_precision = p[14], lf.clip_precision = p[15], lf.quality = p[16], lf.pitch_and_family = p[17];
    const char* face = reinterpret_cast<const char*>(p + 18);
    lf.face.assign(face, strnlen(face, 32));
    return lf;
}

}  // namespace

// The result is false only for a missing or enhanced metafile, an unknown context or records that
// fail valid_wmf. A record cut short ends the playback, but the result is still true.
bool os_play_metafile(OsDC dc, OsMetafile mf) {
    const Object* o = metafile_of(mf);
    if (!o || o->enhanced || !dc_of(dc)) return false;
    // Played where they lie: the objects' map keeps an entry in place while
    // others come and go, and nothing a record does touches a closed
    // metafile's records, so a metafile holding a large picture costs
    // nothing of its size to play.
    const std::vector<std::uint8_t>& b = o->records;
    if (!valid_wmf(b)) return false;
    PlayObjects objs(dc);
    std::vector<bool> used;
    // Hands out the lowest free object index. Each creation record takes one and each deletion
    // frees one. Example: three pens get 0, 1 and 2; after 1 is deleted, the next brush gets 1.
    auto slot = [&]() {
        for (std::size_t i = 0; i < used.size(); ++i)
            if (!used[i]) {
                used[i] = true;
                return static_cast<std::uint32_t>(i);
            }
        used.push_back(true);
        return static_cast<std::uint32_t>(used.size() - 1);
    };
    // The header gives its own size in 16-bit words at byte 2, so a value of 9 puts the first
    // record at byte 18.
    std::size_t pos = 2 * static_cast<std::size_t>(le16(b.data() + 2));
    while (pos + 6 <= b.size()) {
        const std::uint64_t words = le32(&b[pos]);
        const std::uint16_t fn = le16(&b[pos + 4]);
        // A record needs at least its own three words (32-bit size and 16-bit function), or pos
        // would never move forward. A size that runs past the buffer also stops the loop.
        if (words < 3 || pos + 2 * words > b.size()) break;
        const std::uint8_t* p = &b[pos + 6];
        const std::size_t np = static_cast<std::size_t>(words - 3);  // parameter words
        // Parameters past the record's end read as 0, so a short record never reads into the next
        // one.
        auto w = [&](std::size_t i) -> std::int32_t { return i < np ? s16(p + 2 * i) : 0; };
        auto uw = [&](std::size_t i) -> std::uint32_t { return i < np ? le16(p + 2 * i) : 0; };
        // A colour is two words with the low word first.
        auto colour = [&](std::size_t i) { return uw(i) | (uw(i + 1) << 16); };
        // pos moves on before the switch so that the end record can jump it to the end of the
        // buffer.
        pos += 2 * static_cast<std::size_t>(words);
        switch (fn) {
            case 0x0000: pos = b.size(); break;
            case 0x0102: os_set_bk_mode(dc, w(0)); break;
            case 0x0201: os_set_bk_color(dc, colour(0)); break;
            case 0x0209: os_set_text_color(dc, colour(0)); break;
            case 0x012E: os_set_text_align(dc, uw(0)); break;
            case 0x0104: os_set_rop2(dc, w(0)); break;
            case 0x0103: os_set_map_mode(dc, w(0)); break;
            // Parameters are stored last-first, so y comes before x.
            case 0x020B: os_set_window_org(dc, w(1), w(0)); break;
            case 0x020C: os_set_window_ext(dc, w(1), w(0)); break;
            case 0x020D: os_set_viewport_org(dc, w(1), w(0)); break;
            case 0x020E: os_set_viewport_ext(dc, w(1), w(0)); break;
            case 0x0412: os_scale_viewport_ext(dc, w(3), w(2), w(1), w(0)); break;
            case 0x001E: os_save_dc(dc); break;
            case 0x0127: os_restore_dc(dc, w(0)); break;
            case 0x0416: intersect_clip(dc, w(3), w(2), w(1), w(0)); break;
            case 0x02FA: {
                const std::uint32_t style = uw(0);
                const std::uint32_t c = colour(3);
                // A square-end style asks for a geometric pen of width at least 1. If that cannot
                // be made, a plain pen of the low four style bits is made instead, so the slot
                // still gets an object.
                OsObject h = (style & OS_PS_ENDCAP_SQUARE)
                                 ? os_ext_create_pen(OS_PS_GEOMETRIC | (style & 0x0F), std::max(1, w(1)), c, {})
                                 : os_create_pen(style & 0x0F, w(1), c);
                if (!h) h = os_create_pen(style & 0x0F, w(1), c);
                objs.put(slot(), h);
                break;
            }
            case 0x02FC: {
                // Brushes of the metafile's own, so that deleting them never
                // touches a stock one.
                Object br;
                br.kind = KindBrush;
                br.brush.null = uw(0) == 1;
                br.brush.colour = colour(1);
                objs.put(slot(), add_object(std::move(br)));
                break;
            }
            case 0x02FB:
                // A font record shorter than 25 parameter words is skipped and takes no slot.
                if (np >= 9 + 16) objs.put(slot(), os_create_font(wmf_font(p)));
                break;
            case 0x012D: objs.select(uw(0)); break;
            case 0x01F0:
                objs.erase(uw(0));
                // Frees the slot for slot() to reuse, but only when it lies inside the table.
                if (uw(0) < used.size()) used[uw(0)] = false;
                break;
            case 0x0214: os_move_to(dc, w(1), w(0)); break;
            case 0x0213: os_line_to(dc, w(1), w(0)); break;
            case 0x0324:
            case 0x0325: {
                // The count is held to the number of whole pairs the record has. Example: np 7
                // with a count of 10 gives (7 - 1) / 2 = 3 points.
                const std::size_t n = std::min<std::size_t>(uw(0), (np > 0 ? np - 1 : 0) / 2);
                std::vector<OsPoint> pts;
                for (std::size_t i = 0; i < n; ++i) pts.push_back({w(1 + 2 * i), w(2 + 2 * i)});
                if (fn == 0x0324) os_polygon(dc, pts);
                else os_polyline(dc, pts);
                break;
            }
            case 0x041B: os_rectangle(dc, w(3), w(2), w(1), w(0)); break;
            case 0x0418: os_ellipse(dc, w(3), w(2), w(1), w(0)); break;
            case 0x081A: os_pie(dc, w(7), w(6), w(5), w(4), w(3), w(2), w(1), w(0)); break;
            case 0x0817: os_arc(dc, w(7), w(6), w(5), w(4), w(3), w(2), w(1), w(0)); break;
            case 0x041F: os_set_pixel(dc, w(3), w(2), colour(0)); break;
            case 0x0521: {
                // The byte count is followed by the bytes, padded to whole words, and then y and
                // x. Example: n 5 gives sw 3, so y is w(4) and x is w(5), and np must be at least
                // 6.
                const std::size_t n = uw(0);
                const std::size_t sw = (n + 1) / 2;
                if (1 + sw + 2 > np) break;
                // The bytes go to os_text_out as stored, with no conversion.
                const std::string s(reinterpret_cast<const char*>(p + 2), n);
                os_text_out(dc, w(2 + sw), w(1 + sw), s);
                break;
            }
            case 0x0F43: {
                // The 11 fixed words (22 bytes) come before the bitmap, which is the rest of the
                // record: 2 * (np - 11) bytes. The first two words form the last argument.
                if (np < 11) break;
                const std::uint8_t* dib = p + 22;
                os_stretch_dibits(dc, w(10), w(9), w(8), w(7), w(6), w(5), w(4), w(3), dib, 2 * (np - 11),
                                  colour(0));
                break;
            }
            default: break;
        }
    }
    return true;
}

// Like os_play_metafile, this is false only for a bad handle, a wrong kind, an unknown context or
// records that fail valid_emf.
bool os_play_enh_metafile(OsDC dc, OsMetafile mf, const OsRect& rect) {
    const Object* o = metafile_of(mf);
    if (!o || !o->enhanced || !dc_of(dc)) return false;
    const std::vector<std::uint8_t>& b = o->records;  // where they lie, as above
    if (!valid_emf(b)) return false;
    const std::uint8_t* h = b.data();
    // The frame in reference pixels goes onto the rectangle.
    const double pxw = s32(h + 72), pxh = s32(h + 76), mmw = s32(h + 80), mmh = s32(h + 84);
    // A millimetre size of zero or less falls back to a frame of 0 to 1.
    const double fx0 = mmw > 0 ? s32(h + 24) * pxw / (mmw * 100) : 0, fy0 = mmh > 0 ? s32(h + 28) * pxh / (mmh * 100) : 0;
    const double fx1 = mmw > 0 ? s32(h + 32) * pxw / (mmw * 100) : 1, fy1 = mmh > 0 ? s32(h + 36) * pxh / (mmh * 100) : 1;
    // The rectangle's sides in doubles: corners at the integers' two ends
    // are a side no 32-bit difference holds.
    const double kx = fx1 != fx0 ? (static_cast<double>(rect.right) - rect.left) / (fx1 - fx0) : 1.0;
    const double ky = fy1 != fy0 ? (static_cast<double>(rect.bottom) - rect.top) / (fy1 - fy0) : 1.0;
    // Coordinates far beyond any surface are kept within reach of the
    // integer arithmetic of the drawing steps.
    auto fit = [](double v) {
        // Rounds the value and clamps it to plus or minus 2^28. Infinity and NaN become 0.
        constexpr double limit = 1 << 28;
        return static_cast<std::int32_t>(std::isfinite(v) ? std::clamp(std::round(v), -limit, limit) : 0.0);
    };
    // A place may be a record's corner plus its size, worked out in 64 bits:
    // a hostile record's far corner lies past the integers.
    auto X = [&](std::int64_t x) { return fit(rect.left + (static_cast<double>(x) - fx0) * kx); };
    auto Y = [&](std::int64_t y) { return fit(rect.top + (static_cast<double>(y) - fy0) * ky); };
    // Pen widths and font sizes stay within what a pen or a face can be.
    auto L = [&](std::int32_t v) { return std::clamp(fit(v * std::fabs(kx)), -32767, 32767); };
    PlayObjects objs(dc);
    // The header's size at byte 4 is where the first record starts.
    std::size_t pos = le32(h + 4);
    while (pos + 8 <= b.size()) {
        const std::uint32_t type = le32(&b[pos]), size = le32(&b[pos + 4]);
        // A record must be whole 32-bit words, at least its 8-byte type and size, and lie inside
        // the buffer; anything else ends the playback.
        if (size < 8 || size % 4 || pos + size > b.size()) break;
        const std::uint8_t* p = &b[pos + 8];
        const std::size_t n = (size - 8) / 4;
        auto v = [&](std::size_t i) -> std::int32_t { return i < n ? s32(p + 4 * i) : 0; };
        // Text and bitmap offsets count from the record's first byte, so the start is kept before
        // pos moves on.
        const std::size_t start = pos;
        pos += size;
        switch (type) {
            case 14: pos = b.size(); break;
            case 18: os_set_bk_mode(dc, v(0)); break;
            case 24: os_set_text_color(dc, static_cast<std::uint32_t>(v(0))); break;
            case 25: os_set_bk_color(dc, static_cast<std::uint32_t>(v(0))); break;
            case 22: os_set_text_align(dc, static_cast<std::uint32_t>(v(0))); break;
            case 20: os_set_rop2(dc, v(0)); break;
            case 33: os_save_dc(dc); break;
            case 34: os_restore_dc(dc, v(0)); break;
            // A null region removes the clip.
            case 75: os_select_clip_rgn(dc, 0); break;
            case 30: intersect_clip(dc, X(v(0)), Y(v(1)), X(v(2)), Y(v(3))); break;
            // Index, style, width (scaled by L), a skipped word, then colour.
            case 38: objs.put(static_cast<std::uint32_t>(v(0)), os_create_pen(static_cast<std::uint32_t>(v(1)), L(v(2)),
                                                                               static_cast<std::uint32_t>(v(4))));
                break;
            case 95: {
                const std::uint32_t style = static_cast<std::uint32_t>(v(5));
                std::vector<std::uint32_t> dashes;
                // The dash count at v(10) is held to the entries the record really holds, and each
                // entry is scaled like a width.
                for (std::int32_t i = 0; i < v(10) && static_cast<std::size_t>(11 + i) < n; ++i)
                    dashes.push_back(static_cast<std::uint32_t>(std::max(0, L(v(11 + static_cast<std::size_t>(i))))));
                OsObject pen = os_ext_create_pen(style, std::max(1, L(v(6))), static_cast<std::uint32_t>(v(8)), dashes);
                // A pen os_ext_create_pen refuses becomes a solid pen of the same width and
                // colour.
                if (!pen) pen = os_create_pen(OS_PS_SOLID, std::max(1, L(v(6))), static_cast<std::uint32_t>(v(8)));
                objs.put(static_cast<std::uint32_t>(v(0)), pen);
                break;
            }
            case 39: {
                Object br;
                br.kind = KindBrush;
                br.brush.null = v(1) == 1;
                br.brush.colour = static_cast<std::uint32_t>(v(2));
                objs.put(static_cast<std::uint32_t>(v(0)), add_object(std::move(br)));
                break;
            }
            case 82: {
                // 104 bytes are the 8-byte header, the index, five 32-bit fields, eight bytes and
                // a 64-byte UTF-16 face.
                if (size < 104) break;
                OsLogFont lf;
                // The height scales vertically, while the width goes through L and scales
                // horizontally.
                lf.height = std::clamp(fit(v(1) * std::fabs(ky)), -32767, 32767);
                lf.width = L(v(2)), lf.escapement = v(3), lf.orientation = v(4), lf.weight = v(5);
                const std::uint8_t* q = p + 24;
                lf.italic = q[0] != 0, lf.underline = q[1] != 0, lf.strike_out = q[2] != 0, lf.charset = q[3];
                lf.out_precision = q[4], lf.clip_precision = q[5], lf.quality = q[6], lf.pitch_and_family = q[7];
                for (int i = 0; i < 32; ++i) {
                    const std::uint16_t c = le16(q + 8 + 2 * i);
                    if (c == 0) break;
                    const int x = os_unicode_to_cp1252(c);
                    // Face characters that Windows-1252 cannot hold become '?'.
                    lf.face += static_cast<char>(x < 0 ? '?' : x);
                }
                objs.put(static_cast<std::uint32_t>(v(0)), os_create_font(lf));
                break;
            }
            case 37: {
                const std::uint32_t ih = static_cast<std::uint32_t>(v(0));
                // A set top bit names a stock object by the low 31 bits; such objects never enter
                // the table, so they are never deleted here.
                if (ih & 0x80000000u)
                    os_select_object(dc, os_get_stock_object(static_cast<std::int32_t>(ih & 0x7FFFFFFF)));
                else
                    objs.select(ih);
                break;
            }
            case 40: objs.erase(static_cast<std::uint32_t>(v(0))); break;
            case 27: os_move_to(dc, X(v(0)), Y(v(1))); break;
            case 54: os_line_to(dc, X(v(0)), Y(v(1))); break;
            case 3:
            case 4: {
                // Four bounds words are skipped; the count at v(4) is held to the pairs present.
                // Example: n 11 gives at most 3 points.
                const std::size_t count = std::min<std::size_t>(static_cast<std::uint32_t>(v(4)), (n > 5 ? n - 5 : 0) / 2);
                std::vector<OsPoint> pts;
                for (std::size_t i = 0; i < count; ++i) pts.push_back({X(v(5 + 2 * i)), Y(v(6 + 2 * i))});
                if (type == 3) os_polygon(dc, pts);
                else os_polyline(dc, pts);
                break;
            }
            case 43: os_rectangle(dc, X(v(0)), Y(v(1)), X(v(2)), Y(v(3))); break;
            case 42: os_ellipse(dc, X(v(0)), Y(v(1)), X(v(2)), Y(v(3))); break;
            case 47:
            case 45: {
                // Pie and arc records share one layout, so only the function differs.
                auto f = type == 47 ? &os_pie : &os_arc;
                f(dc, X(v(0)), Y(v(1)), X(v(2)), Y(v(3)), X(v(4)), Y(v(5)), X(v(6)), Y(v(7)));
                break;
            }
            case 15: os_set_pixel(dc, X(v(0)), Y(v(1)), static_cast<std::uint32_t>(v(2))); break;
            case 84: {
                const std::int32_t chars = v(9), off = v(10);
                // The characters must lie within the record, checked in size_t so a large count
                // cannot wrap.
                if (chars < 0 || off < 0 || static_cast<std::size_t>(off) + 2 * static_cast<std::size_t>(chars) > size) break;
                const Font& f = selected_font(*dc_of(dc));
                std::string s;
                for (std::int32_t i = 0; i < chars; ++i) {
                    const std::uint16_t c = le16(&b[start + static_cast<std::size_t>(off) + 2 * static_cast<std::size_t>(i)]);
                    // A symbol font takes codes below 256 as its own bytes; other text is mapped
                    // to Windows-1252, with '?' for what has no place there.
                    const int x = f.symbol && c < 256 ? c : os_unicode_to_cp1252(c);
                    s += static_cast<char>(x < 0 ? '?' : x);
                }
                os_text_out(dc, X(v(7)), Y(v(8)), s);
                break;
            }
            case 81: {
                const std::uint32_t off_bmi = static_cast<std::uint32_t>(v(10)), cb_bmi = static_cast<std::uint32_t>(v(11));
                const std::uint32_t off_bits = static_cast<std::uint32_t>(v(12)), cb_bits = static_cast<std::uint32_t>(v(13));
                // Both blocks must lie in the record; the sums are 64-bit so offset plus size
                // cannot wrap.
                if (off_bmi + std::uint64_t{cb_bmi} > size || off_bits + std::uint64_t{cb_bits} > size) break;
                // Rows right after the header and its table (as the writers
                // put them) are drawn where they lie; rows elsewhere are
                // put after the header first.
                const std::uint8_t* block = b.data() + start + off_bmi;
                std::vector<std::uint8_t> joined;
                if (off_bits != off_bmi + std::uint64_t{cb_bmi}) {
                    joined.assign(block, block + cb_bmi);
                    joined.insert(joined.end(), b.data() + start + off_bits, b.data() + start + off_bits + cb_bits);
                    block = joined.data();
                }
                const std::int32_t x = X(v(4)), y = Y(v(5));
                // The width and height come from mapping both corners and taking the difference,
                // so the scale and rounding match the corners' own.
                os_stretch_dibits(dc, x, y, X(std::int64_t{v(4)} + v(16)) - x, Y(std::int64_t{v(5)} + v(17)) - y, v(6), v(7),
                                  v(8), v(9), block, std::size_t{cb_bmi} + cb_bits, static_cast<std::uint32_t>(v(15)));
                break;
            }
            default: break;
        }
    }
    // Like the plain player, this returns true even when a bad record ended the playback early.
    return true;
}
