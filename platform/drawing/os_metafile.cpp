// Our record writers for plain and enhanced metafiles and the metafile
// objects (the player is os_metafile_play.cpp). Record layouts are the
// published metafile formats.
#include "platform/drawing/os_metafile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/system/byteorder.h"
#include "platform/system/os_codepage.h"
#include "platform/system/os_config.h"
#include "platform/drawing/os_dc_p.h"
#include "platform/drawing/os_metafile_p.h"
#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "platform/drawing/os_printer.h"

using namespace osg;

namespace {

// ---- bytes ------------------------------------------------------------------------------

struct Bytes {
    // Little-endian byte builder; u16 writes the low byte first and u32 the low half first, so
    // u32(0x12345678) gives 78 56 34 12.
    std::vector<std::uint8_t> b;
    void u8(std::uint32_t v) { b.push_back(static_cast<std::uint8_t>(v)); }
    void u16(std::uint32_t v) { u8(v), u8(v >> 8); }
    void u32(std::uint32_t v) { u16(v), u16(v >> 16); }
    // Signed writers saturate before writing: i16(40000) writes 32767, i16(-40000) writes -32768.
    void i16(std::int64_t v) { u16(static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, -32768, 32767))); }
    void i32(std::int64_t v) {
        u32(static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)));
    }
    // Pads with zero bytes until the whole buffer's size is a multiple of 4.
    void pad4() {
        while (b.size() % 4) u8(0);
    }
};

constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"

// A file written whole through the platform's save (beside its target,
// renamed onto it when complete), of the pieces one after another, so that
// records with a header before them are not copied to be written; false
// (and nothing left) when it cannot be.
bool write_whole(const std::string& name, std::initializer_list<std::span<const std::uint8_t>> pieces) {
    // Begins a save, writes each piece in order, and commits; every piece ends up in the file one
    // after another with no joined copy made in memory.
    std::string temp;
    std::int32_t handle = -1;
    if (const int err = os_file_save_begin(name, temp, handle, OsSaveWhere::InPlaceWhereNeeded); err != OS_OK) {
        os_set_last_error(err);
        return false;
    }
    for (const std::span<const std::uint8_t> bytes : pieces) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            // Each write is at most 2^30 bytes, so its count fits the 32-bit signed argument of
            // os_file_write.
            const auto chunk = static_cast<std::int32_t>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
            std::int32_t put = 0;
            // A write that reports zero or fewer bytes counts as a failure, so the loop cannot
            // spin without progress; the temporary file is abandoned.
            if (os_file_write(handle, bytes.data() + done, chunk, put) != OS_OK || put <= 0) {
                os_file_save_abandon(handle, temp);
                os_set_last_error(OS_ERROR_DISK_FULL);
                return false;
            }
            done += static_cast<std::size_t>(put);
        }
    }
    if (const int err = os_file_save_commit(handle, temp, name); err != OS_OK) {
        // A not-found result from the commit is reported as access denied.
        os_set_last_error(err == OS_ERROR_FILE_NOT_FOUND ? OS_ERROR_ACCESS_DENIED : err);
        return false;
    }
    return true;
}

// Whether a file could be made where the name says.
bool can_create(const std::string& name) {
    // Only checks: the containing directory must exist and be writable, and the name must not
    // itself be a directory; nothing is created.
    const QFileInfo fi(QString::fromStdString(os_cp1252_to_utf8(name)));
    const QFileInfo dir(fi.absolutePath());
    if (!dir.isDir()) {
        os_set_last_error(OS_ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (!dir.isWritable() || fi.isDir()) {
        os_set_last_error(OS_ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

// Gives the stock index of one of the five stock pens and brushes, or -1; the enhanced writer
// records these by index instead of creating them.
std::int32_t stock_index(OsObject h) {
    for (std::int32_t k : {OS_WHITE_BRUSH, OS_BLACK_BRUSH, OS_NULL_BRUSH, OS_BLACK_PEN, OS_NULL_PEN})
        if (os_get_stock_object(k) == h) return k;
    return -1;
}

// The mean colour of a pattern brush, which a metafile records as solid.
std::uint32_t brush_colour(const Brush& br) {
    // A solid brush keeps its low 24 bits. A pattern's channels are summed and each sum divided by
    // 64, the mean of a 64-entry pattern: 32 white and 32 black entries give 32*255/64 = 127 per
    // channel.
    if (!br.pattern) return br.colour & 0xFFFFFF;
    std::uint32_t r = 0, g = 0, b = 0;
    for (std::uint32_t c : *br.pattern) r += c & 0xFF, g += (c >> 8) & 0xFF, b += (c >> 16) & 0xFF;
    return (r / 64) | ((g / 64) << 8) | ((b / 64) << 16);
}

// Object entries of a recording: the metafile's index of each object.
struct ObjectTable {
    // Slot i is the metafile's object index i; a 0 entry is a free slot. most is the largest
    // number of slots ever held and goes into the header as the object count.
    std::vector<OsObject> entries;
    std::size_t most = 0;
    int find(OsObject h) const {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == h) return static_cast<int>(i);
        return -1;
    }
    // The lowest free slot is reused first, so after object 1 is deleted the next new object is
    // given index 1 again; most only grows when the vector grows.
    int add(OsObject h) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == 0) {
                entries[i] = h;
                return static_cast<int>(i);
            }
        entries.push_back(h);
        most = std::max(most, entries.size());
        return static_cast<int>(entries.size() - 1);
    }
};

// A rectangle of whole units, as the pictures' rectangles are given: a
// corner and a size of the integers, whose sum may lie past them.
Placed whole(const QRectF& r) {
    // Each value is rounded to nearest, clamped to the 32-bit range and held by os_hold_i32; 2.5
    // rounds to 3.
    const auto i = [](double v) { return os_hold_i32(std::llround(std::clamp<double>(v, INT32_MIN, INT32_MAX))); };
    return {i(r.left()), i(r.top()), i(r.width()), i(r.height())};
}

// Room for N more bytes at the body's end, zeros; false when the body
// cannot have them (last error: no memory). A body that must move to grow
// is given room beyond, so that the records after a picture's do not move
// it again, copying the picture: room never written is never had.
bool append_zeros(Bytes& body, std::uint64_t n) {
    // When the body must reallocate it reserves an extra max(need/8, 1 MiB), so small records
    // appended after a large picture do not force another copy of it. On an allocation failure the
    // body is cut back to its old size and the last error is set to no memory.
    const std::size_t at = body.b.size();
    try {
        const std::size_t need = at + static_cast<std::size_t>(n);
        if (body.b.capacity() < need) body.b.reserve(need + std::max<std::size_t>(need / 8, std::size_t{1} << 20));
        body.b.resize(need, 0);
    } catch (const std::exception&) {
        body.b.resize(at);
        os_set_last_error(OS_ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    return true;
}

// A picture whose rows lie in the last record of a recording's body, made
// there in place: where the record begins and ends, and where its rows
// (24-bit, bottom-up) lie. The record is dropped while it is still the
// last; one followed by others stays, black where nothing was made.
struct PictureRecord {
    // start is the record's first byte and end the body's size just after it; rows_at skips the
    // 40-byte DIB header; stride is the byte length of one 24-bit row.
    bool open = false;
    std::size_t start = 0, end = 0, rows_at = 0;
    std::int64_t stride = 0, height = 0;

    void begin(const Bytes& body, std::size_t record_start, std::size_t dib_at, std::int64_t width, std::int64_t rows) {
        start = record_start;
        end = body.b.size();
        rows_at = dib_at + 40;
        stride = dib_row_bytes(24, width);
        height = rows;
        open = true;
    }
    // Rows are stored bottom-up, so picture row r lies at rows_at + (height - 1 - r) * stride:
    // with height 3, row 0 is the third stored row. Null when closed or out of range.
    std::uint8_t* row(Bytes& body, std::int64_t r) const {
        if (!open || r < 0 || r >= height) return nullptr;
        return body.b.data() + rows_at + static_cast<std::size_t>((height - 1 - r) * stride);
    }
    // Ends the picture; true when its record was dropped.
    bool end_picture(Bytes& body, bool keep) {
        // The record is cut off only when it is not kept and nothing was appended after it (the
        // body still ends at end); otherwise it stays, with zero bytes, black, in rows never
        // written.
        const bool drop = open && !keep && body.b.size() == end;
        if (drop) body.b.resize(start);
        open = false;
        return drop;
    }
};

// A picture's record at the body's end, made by RECORD(dst, src, dib
// bytes): the one os_stretch_dib_bits always wrote, a 24-bit DIB of the
// picture's own size stretched into the rectangle, its DIB after the
// record's FIXED bytes, its rows for the picture to be made in.
template <class Record>
bool begin_recorded_picture(Bytes& body, PictureRecord& picture, std::size_t fixed, const QRectF& dst,
                            std::int64_t width, std::int64_t height, Record&& record) {
    // Only one picture at a time. The callback appends the record with zeroed room for a 40-byte
    // header plus rows; the header is then written FIXED bytes into the record and the rows follow
    // it.
    if (picture.open) return false;
    const std::size_t at = body.b.size();
    const Placed src{0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
    if (!record(whole(dst), src, 40 + static_cast<std::uint64_t>(dib_row_bytes(24, width) * height))) return false;
    dib24_header(body.b.data() + at + fixed, width, height);
    picture.begin(body, at, at + fixed, width, height);
    return true;
}

// ---- plain metafile writer ------------------------------------------------------------

class WmfSink : public Sink {
public:
    // The header's room comes first: the records are the file as they
    // stand, and no copy of them is made at the end.
    explicit WmfSink(std::string file) : file_(std::move(file)) { body_.b.resize(Header); }
    const std::string& file() const { return file_; }

    // Drops any open picture, appends the terminating record (3 words, function 0), then
    // overwrites the 18 reserved bytes with the header: type, header size in words, version, file
    // size in words, object count, largest record in words, and a zero. The body is moved out,
    // leaving the sink empty.
    std::vector<std::uint8_t> finish() {
        // A picture still being made is not one drawn.
        drop_picture();
        record(0x0000, {});
        Bytes h;
        // Header type 1 for files too: the format also defines 2 for a
        // metafile on disk, but readers such as LibreOffice refuse it.
        h.u16(1);
        h.u16(9);
        h.u16(0x0300);
        // The size is in 16-bit words, body bytes / 2; every record is a whole number of words,
        // DIBs included through their rounding up.
        h.u32(static_cast<std::uint32_t>(body_.b.size() / 2));
        h.u16(static_cast<std::uint32_t>(objects_.most));
        h.u32(max_record_);
        h.u16(0);
        std::copy(h.b.begin(), h.b.end(), body_.b.begin());
        return std::move(body_.b);
    }

    // Each state change becomes one record of 16-bit parameters; a 32-bit value is split low word
    // then high word, and coordinate pairs are written v[1] before v[0].
    void state(Dc& d, State s, std::array<std::int32_t, 4> v) override {
        auto lo = [](std::int32_t x) { return static_cast<std::uint32_t>(x) & 0xFFFF; };
        auto hi = [](std::int32_t x) { return (static_cast<std::uint32_t>(x) >> 16) & 0xFFFF; };
        switch (s) {
            case SetBkMode: record(0x0102, {lo(v[0])}); break;
            case SetBkColour: record(0x0201, {lo(v[0]), hi(v[0])}); break;
            case SetTextColour: record(0x0209, {lo(v[0]), hi(v[0])}); break;
            case SetTextAlign: record(0x012E, {lo(v[0]), hi(v[0])}); break;
            case SetRop2: record(0x0104, {lo(v[0]), 0}); break;
            case SetMapMode: record(0x0103, {lo(v[0])}); break;
            case SetWindowOrg: record(0x020B, {w(v[1]), w(v[0])}); break;
            case SetWindowExt: record(0x020C, {w(v[1]), w(v[0])}); break;
            case SetViewportOrg: record(0x020D, {w(v[1]), w(v[0])}); break;
            case SetViewportExt: record(0x020E, {w(v[1]), w(v[0])}); break;
            case ScaleViewportExt: record(0x0412, {w(v[3]), w(v[2]), w(v[1]), w(v[0])}); break;
            case SaveDc: record(0x001E, {}); break;
            case RestoreDc: record(0x0127, {w(v[0])}); break;
            // A plain metafile has no way to lift a clip rectangle; a
            // rectangle narrows the clip.
            case ClipRect: record(0x0416, {w(v[3]), w(v[2]), w(v[1]), w(v[0])}); break;
            // Nothing is written, so a clip narrowed earlier stays in force for a reader.
            case ClipNone: break;
            case Select: select(d, v[0]); break;
        }
    }

    // Only objects this recording created have a slot; the delete record names the slot, which is
    // then freed for reuse.
    void deleted(OsObject h) override {
        const int i = objects_.find(h);
        if (i < 0) return;
        record(0x01F0, {static_cast<std::uint32_t>(i)});
        objects_.entries[static_cast<std::size_t>(i)] = 0;
    }

    void move_to(Dc&, OsPoint p) override { record(0x0214, {w(p.y), w(p.x)}); }
    void line_to(Dc&, OsPoint, OsPoint b) override { record(0x0213, {w(b.y), w(b.x)}); }
    // A point count, then x and y of each point clamped to 16 bits; closed and open shapes use
    // different functions.
    void poly(Dc&, const std::vector<OsPoint>& pts, bool closed) override {
        std::vector<std::uint32_t> p{static_cast<std::uint32_t>(pts.size())};
        for (const OsPoint& q : pts) p.push_back(w(q.x)), p.push_back(w(q.y));
        record(closed ? 0x0324 : 0x0325, p);
    }
    void rectangle(Dc&, OsRect b) override { record(0x041B, {w(b.bottom), w(b.right), w(b.top), w(b.left)}); }
    // Kind 0 is a whole ellipse with only its box; other kinds add the end and start points,
    // written end first, and kind 1 uses one function while every other kind uses the second.
    void ellipse(Dc&, int kind, OsRect b, OsPoint s, OsPoint e) override {
        if (kind == 0) return record(0x0418, {w(b.bottom), w(b.right), w(b.top), w(b.left)});
        record(kind == 1 ? 0x081A : 0x0817,
               {w(e.y), w(e.x), w(s.y), w(s.x), w(b.bottom), w(b.right), w(b.top), w(b.left)});
    }
    // The colour is split into its low 16 bits and the bits above.
    void pixel(Dc&, OsPoint p, std::uint32_t rgb) override {
        record(0x041F, {rgb & 0xFFFF, rgb >> 16, w(p.y), w(p.x)});
    }
    // At most 32767 bytes; two characters go into each word, low byte first, and an odd count is
    // padded with a zero byte. "abc" becomes count 3, then 'a' | 'b' << 8, then 'c', then y and x.
    void text(Dc&, OsPoint p, std::string_view t) override {
        const std::string s(t.substr(0, 32767));
        std::vector<std::uint32_t> v{static_cast<std::uint32_t>(s.size())};
        for (std::size_t i = 0; i < s.size(); i += 2) {
            const std::uint32_t a = static_cast<unsigned char>(s[i]);
            const std::uint32_t b = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
            v.push_back(a | (b << 8));
        }
        v.push_back(w(p.y));
        v.push_back(w(p.x));
        record(0x0521, v);
    }
    // A stretched DIB: its record's parameters, then the DIB's bytes,
    // padded to a whole word.
    std::optional<bool> record_dib(Dc&, Placed dst, Placed src, std::span<const std::uint8_t> dib,
                                   std::uint32_t rop) override {
        // Refused while a picture is open, since the picture's record must stay last; the DIB
        // bytes go after the record's 28 fixed bytes (6 of size and function, 11 two-byte
        // parameters).
        const std::size_t at = body_.b.size();
        if (picture_.open || !stretch_record(dst, src, rop, dib.size())) return false;
        std::copy(dib.begin(), dib.end(), body_.b.begin() + static_cast<std::ptrdiff_t>(at + 28));
        return true;
    }
    // The DIB follows the record's 28 bytes.
    bool begin_picture(Dc&, const QRectF& dst, std::int64_t width, std::int64_t height) override {
        // The largest record size before the picture's record is kept so that a dropped picture
        // can put it back.
        const std::uint32_t before = max_record_;
        if (!begin_recorded_picture(body_, picture_, 28, dst, width, height, [&](Placed d, Placed s, std::uint64_t dib) {
                return stretch_record(d, s, OS_SRCCOPY, dib);
            }))
            return false;
        picture_max_record_ = before;
        return true;
    }
    std::uint8_t* picture_row(std::int64_t row) override { return picture_.row(body_, row); }
    void end_picture(Dc&, bool keep) override {
        if (picture_.end_picture(body_, keep)) max_record_ = picture_max_record_;
    }
    void drop_picture() {
        if (picture_.end_picture(body_, false)) max_record_ = picture_max_record_;
    }

private:
    // The header's bytes.
    static constexpr std::size_t Header = 18;

    // A stretch record of a DIB of DIB bytes, zeros where the DIB goes;
    // false when the record's or the file's count of words cannot hold it.
    bool stretch_record(Placed dst, Placed src, std::uint32_t rop, std::uint64_t dib) {
        // 3 words of size and function, 11 of parameters, and the DIB rounded up to whole words: a
        // 41-byte DIB takes 21, 35 in all. Both the record's size and the file's size are 32-bit
        // counts of words.
        const std::uint64_t words = 3 + 11 + (dib + 1) / 2;
        if (words > UINT32_MAX || body_.b.size() / 2 + words > UINT32_MAX) {
            os_set_last_error(OS_ERROR_NOT_ENOUGH_MEMORY);
            return false;
        }
        const std::size_t at = body_.b.size();
        if (!append_zeros(body_, 2 * words)) return false;
        std::uint8_t* r = body_.b.data() + at;
        put_le32(r, static_cast<std::uint32_t>(words));
        put_le16(r + 4, 0x0F43);
        const std::uint32_t params[11] = {rop & 0xFFFF, rop >> 16, 0, w(src.height), w(src.width), w(src.y),
                                          w(src.x), w(dst.height), w(dst.width), w(dst.y), w(dst.x)};
        for (int i = 0; i < 11; ++i) put_le16(r + 6 + 2 * i, params[i]);
        max_record_ = std::max(max_record_, static_cast<std::uint32_t>(words));
        return true;
    }

    // Saturates to 16 signed bits, then keeps the bit pattern as unsigned: -1 gives 0xFFFF, 40000
    // gives 0x7FFF.
    static std::uint32_t w(std::int64_t v) {
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(std::clamp<std::int64_t>(v, -32768, 32767)));
    }

    // The size in words is 3 plus one per parameter; max_record_ follows the largest for the
    // header.
    void record(std::uint32_t function, const std::vector<std::uint32_t>& params) {
        const std::uint32_t size = static_cast<std::uint32_t>(3 + params.size());
        body_.u32(size);
        body_.u16(function);
        for (std::uint32_t p : params) body_.u16(p);
        max_record_ = std::max(max_record_, size);
    }

    // Only pens, brushes and fonts are recorded. The first selection of an object writes its
    // creation record and takes a slot; every selection then writes a select by slot index. Stock
    // objects are created like any other here.
    void select(Dc& d, OsObject h) {
        const Object* o = object_of(h, KindNone);
        if (!o || (o->kind != KindPen && o->kind != KindBrush && o->kind != KindFont)) return;
        int i = objects_.find(h);
        if (i < 0) {
            i = objects_.add(h);
            create(*o);
        }
        (void)d;
        record(0x012D, {static_cast<std::uint32_t>(i)});
    }

    void create(const Object& o) {
        if (o.kind == KindPen) {
            // A geometric pen records its style and a cosmetic one its asked style, low 4 bits
            // only; a user style is recorded as solid, and a geometric pen gets square ends and
            // bevel joins. The colour goes as its low 16 bits and then bits 16 to 23.
            std::uint32_t style = (o.pen.geometric ? o.pen.style : o.pen.asked_style) & 0x0F;
            if (style == OS_PS_USERSTYLE) style = OS_PS_SOLID;
            if (o.pen.geometric) style |= OS_PS_ENDCAP_SQUARE | OS_PS_JOIN_BEVEL;
            record(0x02FA, {style, w(o.pen.width), 0, o.pen.colour & 0xFFFF, (o.pen.colour >> 16) & 0xFF});
        } else if (o.kind == KindBrush) {
            // A null brush is recorded with style 1, others with 0, the colour averaged by
            // brush_colour.
            const std::uint32_t c = brush_colour(o.brush);
            record(0x02FC, {o.brush.null ? 1u : 0u, c & 0xFFFF, c >> 16, 0});
        } else {
            // Eight words of font fields, then a 32-byte face of at most 31 characters, so at
            // least one NUL ends it, packed two bytes to a word.
            const OsLogFont& lf = o.font.lf;
            std::vector<std::uint32_t> v{w(lf.height), w(lf.width), w(lf.escapement), w(lf.orientation), w(lf.weight),
                                         (lf.italic ? 1u : 0u) | ((lf.underline ? 1u : 0u) << 8),
                                         (lf.strike_out ? 1u : 0u) | (static_cast<std::uint32_t>(lf.charset & 0xFF) << 8),
                                         static_cast<std::uint32_t>(lf.out_precision & 0xFF) |
                                             (static_cast<std::uint32_t>(lf.clip_precision & 0xFF) << 8),
                                         static_cast<std::uint32_t>(lf.quality & 0xFF) |
                                             (static_cast<std::uint32_t>(lf.pitch_and_family & 0xFF) << 8)};
            char face[32] = {};
            std::memcpy(face, lf.face.data(), std::min<std::size_t>(lf.face.size(), 31));
            for (int i = 0; i < 32; i += 2)
                v.push_back(static_cast<unsigned char>(face[i]) | (static_cast<std::uint32_t>(static_cast<unsigned char>(face[i + 1])) << 8));
            record(0x02FB, v);
        }
    }

    std::string file_;
    Bytes body_;
    // Starts at 3 words, the size of a record without parameters such as the terminating one.
    std::uint32_t max_record_ = 3;
    ObjectTable objects_;
    PictureRecord picture_;
    std::uint32_t picture_max_record_ = 3;
};

// ---- enhanced metafile writer ---------------------------------------------------------

struct Reference {
    // The reference device the picture is measured against: its size in pixels and millimetres and
    // its dots per inch.
    std::int32_t px_w = 0, px_h = 0, mm_w = 0, mm_h = 0, dpi = 96;
};

// A symbol font keeps each byte as its code; other fonts map through code page 1252. A code point
// above 0xFFFF becomes '?'.
std::u16string utf16_of(const Font& f, std::string_view t) {
    std::u16string s;
    for (char c : t) {
        const unsigned char b = static_cast<unsigned char>(c);
        const char32_t u = f.symbol ? b : os_cp1252_to_unicode(b);
        s += static_cast<char16_t>(u <= 0xFFFF ? u : '?');
    }
    return s;
}

class EmfSink : public Sink {
public:
    // The header's room comes first (its size is the description's): the
    // records are the file as they stand, and no copy of them is made at
    // the end.
    EmfSink(std::string file, Reference ref, std::optional<OsRect> frame, std::string description)
        : file_(std::move(file)), ref_(ref), frame_(frame), description_(std::move(description)) {
        // Room for the 108-byte fixed header and the description that follows it.
        body_.b.resize(108 + description_bytes().b.size());
    }
    const std::string& file() const { return file_; }
    const Reference& reference() const { return ref_; }

    // Appends the 20-byte end record and counts it, then overwrites the reserved room with the
    // header and description and moves the body out, leaving the sink empty.
    std::vector<std::uint8_t> finish() {
        // A picture still being made is not one drawn.
        drop_picture();
        Bytes eof;
        eof.u32(14), eof.u32(20), eof.u32(0), eof.u32(16), eof.u32(20);
        body_.b.insert(body_.b.end(), eof.b.begin(), eof.b.end());
        ++records_;
        const Bytes desc = description_bytes();
        const std::uint32_t header_size = static_cast<std::uint32_t>(108 + desc.b.size());
        Bytes h;
        h.u32(1);
        h.u32(header_size);
        // With nothing drawn the bounds are the empty box 0, 0, -1, -1.
        if (have_bounds_)
            h.i32(bounds_.left), h.i32(bounds_.top), h.i32(bounds_.right), h.i32(bounds_.bottom);
        else
            h.i32(0), h.i32(0), h.i32(-1), h.i32(-1);
        OsRect fr{0, 0, 0, 0};
        if (frame_) {
            fr = *frame_;
        } else if (have_bounds_) {
            // With no frame given, the bounds in reference pixels become hundredths of a
            // millimetre, v * mm * 100 / px: 960 pixels of a 1920-pixel, 508 mm wide device give
            // 25400. A zero pixel size gives 0.
            auto mm = [](std::int64_t v, std::int64_t mm, std::int64_t px) {
                return static_cast<std::int32_t>(px > 0 ? v * mm * 100 / px : 0);
            };
            fr = {mm(bounds_.left, ref_.mm_w, ref_.px_w), mm(bounds_.top, ref_.mm_h, ref_.px_h),
                  mm(bounds_.right, ref_.mm_w, ref_.px_w), mm(bounds_.bottom, ref_.mm_h, ref_.px_h)};
        }
        h.i32(fr.left), h.i32(fr.top), h.i32(fr.right), h.i32(fr.bottom);
        h.u32(kEmfSignature);
        h.u32(0x10000);
        h.u32(static_cast<std::uint32_t>(body_.b.size()));
        // records_ counts the records in the body; the header is one more.
        h.u32(records_ + 1);
        // Objects are numbered from 1 (see select), so the count is the largest number of slots
        // plus one.
        h.u16(static_cast<std::uint32_t>(objects_.most + 1));
        h.u16(0);
        h.u32(static_cast<std::uint32_t>(description_.size()));
        // The description begins right after the 108 fixed bytes, or its offset is 0 when there is
        // none.
        h.u32(description_.empty() ? 0 : 108);
        h.u32(0);
        h.i32(ref_.px_w), h.i32(ref_.px_h), h.i32(ref_.mm_w), h.i32(ref_.mm_h);
        h.u32(0), h.u32(0), h.u32(0);
        // The reference size again in micrometres, mm * 1000.
        h.i32(ref_.mm_w * 1000), h.i32(ref_.mm_h * 1000);
        h.b.insert(h.b.end(), desc.b.begin(), desc.b.end());
        std::copy(h.b.begin(), h.b.end(), body_.b.begin());
        return std::move(body_.b);
    }

    // Each state change is one record of a type, a byte size and 32-bit parameters, written in v's
    // order.
    void state(Dc& d, State s, std::array<std::int32_t, 4> v) override {
        switch (s) {
            case SetBkMode: rec(18, {v[0]}); break;
            case SetTextColour: rec(24, {v[0]}); break;
            case SetBkColour: rec(25, {v[0]}); break;
            case SetTextAlign: rec(22, {v[0]}); break;
            case SetRop2: rec(20, {v[0]}); break;
            case SetMapMode: rec(17, {v[0]}); break;
            case SetWindowExt: rec(9, {v[0], v[1]}); break;
            case SetWindowOrg: rec(10, {v[0], v[1]}); break;
            case SetViewportExt: rec(11, {v[0], v[1]}); break;
            case SetViewportOrg: rec(12, {v[0], v[1]}); break;
            case ScaleViewportExt: rec(31, {v[0], v[1], v[2], v[3]}); break;
            case SaveDc: rec(33, {}); break;
            case RestoreDc: rec(34, {v[0]}); break;
            case ClipNone: rec(75, {0, 5}); break;
            // The same lift as ClipNone comes first, so a rectangle replaces any earlier clip
            // instead of narrowing it.
            case ClipRect:
                rec(75, {0, 5});
                rec(30, {v[0], v[1], v[2], v[3]});
                break;
            case Select: select(d, v[0]); break;
        }
    }

    void deleted(OsObject h) override {
        const int i = objects_.find(h);
        if (i < 0) return;
        // Metafile indices are slot + 1.
        rec(40, {i + 1});
        objects_.entries[static_cast<std::size_t>(i)] = 0;
    }

    void move_to(Dc&, OsPoint p) override { rec(27, {p.x, p.y}); }
    // Both ends widen the bounds; a move alone draws nothing and leaves them.
    void line_to(Dc&, OsPoint a, OsPoint b) override {
        grow(a), grow(b);
        rec(54, {b.x, b.y});
    }
    // The shape's box comes first (0, 0, -1, -1 for no points), then the count and each x, y pair,
    // each point widening the bounds.
    void poly(Dc&, const std::vector<OsPoint>& pts, bool closed) override {
        OsRect b = box_of(pts);
        std::vector<std::int32_t> v{b.left, b.top, b.right, b.bottom, static_cast<std::int32_t>(pts.size())};
        for (const OsPoint& p : pts) v.push_back(p.x), v.push_back(p.y), grow(p);
        rec(closed ? 3 : 4, v);
    }
    // The last pixel inside a box's right or bottom edge; a box turned over
    // at the end of the integers has none further in.
    static std::int32_t inside(std::int32_t edge) { return edge > INT32_MIN ? edge - 1 : edge; }
    // Right and bottom edges lie outside the box, so the bounds take the pixel inside them: a box
    // 0, 0, 10, 10 widens them to 0..9.
    void rectangle(Dc&, OsRect b) override {
        grow({b.left, b.top}), grow({inside(b.right), inside(b.bottom)});
        rec(43, {b.left, b.top, b.right, b.bottom});
    }
    void ellipse(Dc&, int kind, OsRect b, OsPoint s, OsPoint e) override {
        grow({b.left, b.top}), grow({inside(b.right), inside(b.bottom)});
        if (kind == 0) return rec(42, {b.left, b.top, b.right, b.bottom});
        rec(kind == 1 ? 47 : 45, {b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y});
    }
    void pixel(Dc&, OsPoint p, std::uint32_t rgb) override {
        grow(p);
        rec(15, {p.x, p.y, static_cast<std::int32_t>(rgb)});
    }
    // Each character's advance is rounded on its own and their unrounded sum is the width; the
    // advances are fitted to the UTF-16 string's length, filled with 0. The record holds bounds,
    // mode 1, zero scales, the reference point, the count, the string at offset 76, no options, an
    // empty rectangle, and the advances after the padded string.
    void text(Dc& d, OsPoint p, std::string_view t) override {
        const Font& f = selected_font(d);
        const std::u16string s = utf16_of(f, t);
        const QFontMetricsF fm(f.face());
        const QString q = text_for_font(f, t);
        std::vector<std::int32_t> dx;
        double width = 0;
        for (int i = 0; i < q.size(); ++i) {
            const double a = fm.horizontalAdvance(q.at(i));
            dx.push_back(static_cast<std::int32_t>(std::lround(a)));
            width += a;
        }
        dx.resize(s.size(), 0);
        const std::int32_t n = static_cast<std::int32_t>(s.size());
        // Two bytes a character, rounded up to 4: 3 characters take 8 bytes.
        const std::int32_t str_bytes = (2 * n + 3) / 4 * 4;
        // The picture's bounds take the whole cell as the reader places it:
        // a centred, right-aligned, turned or tall text reaches beyond its
        // reference point and its unturned width.
        // Placed in reals and cut to the 32-bit bounds: a reference point
        // at the end of the integers has its cell reach past it.
        const QRectF placed = text_cell(d.align, f.lf.escapement, width, f.tm.ascent, f.tm.descent)
                                  .box()
                                  .translated(static_cast<double>(p.x), static_cast<double>(p.y));
        // The cell's edges are floored and ceiled, then cut to the 32-bit range; right and bottom
        // are inclusive, so a cell from 10.2 to 50.7 gives 10..50.
        const auto bound = [](double v) { return static_cast<int>(std::clamp<double>(v, INT32_MIN, INT32_MAX)); };
        QRect cell;
        cell.setCoords(bound(std::floor(placed.left())), bound(std::floor(placed.top())),
                       bound(std::ceil(placed.right()) - 1.0), bound(std::ceil(placed.bottom()) - 1.0));
        grow({cell.left(), cell.top()}), grow({cell.right(), cell.bottom()});
        Bytes r;
        r.u32(84);
        r.u32(static_cast<std::uint32_t>(76 + str_bytes + 4 * n));
        r.i32(cell.left()), r.i32(cell.top()), r.i32(cell.right()), r.i32(cell.bottom());
        r.u32(1);
        r.u32(0), r.u32(0);  // scales 0.0
        r.i32(p.x), r.i32(p.y);
        r.u32(static_cast<std::uint32_t>(n));
        r.u32(76);
        r.u32(0);
        r.i32(0), r.i32(0), r.i32(-1), r.i32(-1);
        r.u32(static_cast<std::uint32_t>(76 + str_bytes));
        for (char16_t c : s) r.u16(c);
        r.pad4();
        for (std::int32_t v : dx) r.i32(v);
        append(r);
    }
    // A stretched DIB: the record's fixed part, the DIB's header and colour
    // table, its rows, padded to a whole word of 4 bytes.
    std::optional<bool> record_dib(Dc&, Placed dst, Placed src, std::span<const std::uint8_t> dib,
                                   std::uint32_t rop) override {
        // The header and colour table part is capped at the DIB's size; the whole DIB is copied
        // after the record's 80 fixed bytes.
        const std::size_t table = os_dib_colour_table_size(dib.data(), dib.size());
        const std::size_t at = body_.b.size();
        if (picture_.open || !stretch_record(dst, src, rop, dib.size(), std::min(dib.size(), 40 + table))) return false;
        std::copy(dib.begin(), dib.end(), body_.b.begin() + static_cast<std::ptrdiff_t>(at + 80));
        return true;
    }
    // The DIB follows the record's 80 bytes.
    bool begin_picture(Dc&, const QRectF& dst, std::int64_t width, std::int64_t height) override {
        // The bounds before the picture are kept so that a dropped picture leaves them as they
        // were.
        const Bounds before{bounds_, have_bounds_};
        if (!begin_recorded_picture(body_, picture_, 80, dst, width, height, [&](Placed d, Placed s, std::uint64_t dib) {
                return stretch_record(d, s, OS_SRCCOPY, dib, 40);
            }))
            return false;
        picture_bounds_ = before;
        return true;
    }
    std::uint8_t* picture_row(std::int64_t row) override { return picture_.row(body_, row); }
    // A dropped record is no longer counted and its widening of the bounds is undone.
    void end_picture(Dc&, bool keep) override {
        if (!picture_.end_picture(body_, keep)) return;
        --records_;
        bounds_ = picture_bounds_.box;
        have_bounds_ = picture_bounds_.have;
    }
    void drop_picture() {
        // A blank device context stands in for the caller's, which end_picture does not read.
        Dc none;
        end_picture(none, false);
    }

    // Answers from the reference device, with 24-bit colour, one plane, and 0 for any other index.
    std::int32_t caps(std::int32_t index) const override {
        switch (index) {
            case OS_HORZRES: return ref_.px_w;
            case OS_VERTRES: return ref_.px_h;
            case OS_HORZSIZE: return ref_.mm_w;
            case OS_VERTSIZE: return ref_.mm_h;
            case OS_LOGPIXELSX:
            case OS_LOGPIXELSY: return ref_.dpi;
            case OS_NUMCOLORS: return 16777216;
            case OS_BITSPIXEL: return 24;
            case OS_PLANES: return 1;
            default: return 0;
        }
    }

private:
    struct Bounds {
        OsRect box;
        bool have;
    };

    // Each byte becomes one UTF-16 unit through code page 1252, padded to 4 bytes; the header's
    // size and every offset after it depend on this length.
    Bytes description_bytes() const {
        Bytes desc;
        for (char c : description_) desc.u16(os_cp1252_to_unicode(static_cast<unsigned char>(c)));
        desc.pad4();
        return desc;
    }

    // A stretch record of a DIB of DIB bytes, the first BMI of them its
    // header and colour table, zeros where the DIB goes; false when the
    // file's count of bytes cannot hold it.
    bool stretch_record(Placed dst, Placed src, std::uint32_t rop, std::uint64_t dib, std::uint64_t bmi) {
        // 80 fixed bytes plus the DIB, rounded up to 4: a 41-byte DIB gives 124. The check leaves
        // room for the 20-byte end record, since the header's file size is a 32-bit count.
        const std::uint64_t size = (80 + dib + 3) / 4 * 4;
        if (body_.b.size() + size + 20 > UINT32_MAX) {
            os_set_last_error(OS_ERROR_NOT_ENOUGH_MEMORY);
            return false;
        }
        const std::size_t at = body_.b.size();
        if (!append_zeros(body_, size)) return false;
        // The bounds' far corner is held to the integers.
        const OsPoint far{os_hold_i32(std::int64_t{dst.x} + dst.width - 1), os_hold_i32(std::int64_t{dst.y} + dst.height - 1)};
        grow({dst.x, dst.y}), grow(far);
        Bytes r;
        r.u32(81);
        r.u32(static_cast<std::uint32_t>(size));
        // Bounds, destination corner, source rectangle, then offsets and sizes measured from the
        // record's start: header and colour table at 80, rows at 80 + bmi; usage 0, the raster
        // operation, and the destination size.
        r.i32(dst.x), r.i32(dst.y), r.i32(far.x), r.i32(far.y);
        r.i32(dst.x), r.i32(dst.y), r.i32(src.x), r.i32(src.y), r.i32(src.width), r.i32(src.height);
        r.u32(80), r.u32(static_cast<std::uint32_t>(bmi)), r.u32(static_cast<std::uint32_t>(80 + bmi));
        r.u32(static_cast<std::uint32_t>(dib - bmi)), r.u32(0), r.u32(rop);
        r.i32(dst.width), r.i32(dst.height);
        std::copy(r.b.begin(), r.b.end(), body_.b.begin() + static_cast<std::ptrdiff_t>(at));
        ++records_;
        return true;
    }

    void append(const Bytes& r) {
        body_.b.insert(body_.b.end(), r.b.begin(), r.b.end());
        ++records_;
    }
    // Type, byte size 8 + 4 per parameter, then the parameters.
    void rec(std::uint32_t type, const std::vector<std::int32_t>& v) {
        Bytes r;
        r.u32(type);
        r.u32(static_cast<std::uint32_t>(8 + 4 * v.size()));
        for (std::int32_t x : v) r.i32(x);
        append(r);
    }
    // The first point sets the bounds; later points only widen them.
    void grow(OsPoint p) {
        if (!have_bounds_) {
            bounds_ = {p.x, p.y, p.x, p.y};
            have_bounds_ = true;
            return;
        }
        bounds_.left = std::min(bounds_.left, p.x), bounds_.top = std::min(bounds_.top, p.y);
        bounds_.right = std::max(bounds_.right, p.x), bounds_.bottom = std::max(bounds_.bottom, p.y);
    }
    static OsRect box_of(const std::vector<OsPoint>& pts) {
        if (pts.empty()) return {0, 0, -1, -1};
        OsRect b{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
        for (const OsPoint& p : pts)
            b.left = std::min(b.left, p.x), b.top = std::min(b.top, p.y), b.right = std::max(b.right, p.x),
            b.bottom = std::max(b.bottom, p.y);
        return b;
    }

    // A stock pen or brush is selected by its stock index with the high bit set and no creation
    // record; other objects are created on first use under slot + 1, so index 0 is never used.
    void select(Dc&, OsObject h) {
        const Object* o = object_of(h, KindNone);
        if (!o || (o->kind != KindPen && o->kind != KindBrush && o->kind != KindFont)) return;
        const std::int32_t stock = stock_index(h);
        if (stock >= 0) return rec(37, {static_cast<std::int32_t>(0x80000000u | static_cast<std::uint32_t>(stock))});
        int i = objects_.find(h);
        if (i < 0) {
            i = objects_.add(h);
            create(*o, i + 1);
        }
        rec(37, {i + 1});
    }

    void create(const Object& o, std::int32_t ih) {
        if (o.kind == KindPen) {
            const Pen& p = o.pen;
            // A geometric pen records square ends, bevel joins, its style and width, and for a
            // user style the count of dashes followed by each dash.
            if (p.geometric) {
                std::uint32_t style = OS_PS_GEOMETRIC | OS_PS_ENDCAP_SQUARE | OS_PS_JOIN_BEVEL | (p.style & 0x0F);
                std::vector<std::int32_t> v{ih, 0, 0, 0, 0, static_cast<std::int32_t>(style), p.width, 0,
                                            static_cast<std::int32_t>(p.colour & 0xFFFFFF), 0};
                const bool user = (p.style & 0x0F) == OS_PS_USERSTYLE;
                v.push_back(user ? static_cast<std::int32_t>(p.dashes.size()) : 0);
                if (user)
                    for (std::uint32_t e : p.dashes) v.push_back(static_cast<std::int32_t>(e));
                rec(95, v);
            } else if (p.width > 1) {
                // A wide plain pen is a geometric one with round ends and
                // joins; recorded so, readers draw its width.
                rec(95, {ih, 0, 0, 0, 0, static_cast<std::int32_t>(OS_PS_GEOMETRIC | (p.style & 0x0F)), p.width, 0,
                         static_cast<std::int32_t>(p.colour & 0xFFFFFF), 0, 0});
            } else {
                // A pen of width 0 or 1 gets the short pen record of style, width and colour.
                rec(38, {ih, static_cast<std::int32_t>(p.style & 0x0F), p.width, 0,
                         static_cast<std::int32_t>(p.colour & 0xFFFFFF)});
            }
        } else if (o.kind == KindBrush) {
            // A null brush is style 1; a pattern brush is recorded as its mean colour.
            rec(39, {ih, o.brush.null ? 1 : 0, static_cast<std::int32_t>(brush_colour(o.brush)), 0});
        } else {
            // 104 bytes: type and size (8), index (4), five integers (20), eight one-byte fields
            // (8) and a face of 32 UTF-16 units (64); the face is cut at 31 characters, so the
            // last unit is always 0.
            const OsLogFont& lf = o.font.lf;
            Bytes r;
            r.u32(82);
            r.u32(104);
            r.i32(ih);
            r.i32(lf.height), r.i32(lf.width), r.i32(lf.escapement), r.i32(lf.orientation), r.i32(lf.weight);
            r.u8(lf.italic ? 1 : 0), r.u8(lf.underline ? 1 : 0), r.u8(lf.strike_out ? 1 : 0);
            r.u8(static_cast<std::uint32_t>(lf.charset)), r.u8(static_cast<std::uint32_t>(lf.out_precision));
            r.u8(static_cast<std::uint32_t>(lf.clip_precision)), r.u8(static_cast<std::uint32_t>(lf.quality));
            r.u8(static_cast<std::uint32_t>(lf.pitch_and_family));
            for (std::size_t i = 0; i < 32; ++i)
                r.u16(i < lf.face.size() && i < 31 ? os_cp1252_to_unicode(static_cast<unsigned char>(lf.face[i])) : 0);
            append(r);
        }
    }

    std::string file_;
    Reference ref_;
    std::optional<OsRect> frame_;
    std::string description_;
    Bytes body_;
    // Records in the body, not counting the header.
    std::uint32_t records_ = 0;
    ObjectTable objects_;
    OsRect bounds_{};
    bool have_bounds_ = false;
    PictureRecord picture_;
    Bounds picture_bounds_{};
};

// Wraps the bytes in a new metafile object, which holds them from then on.
OsMetafile add_metafile(std::vector<std::uint8_t> bytes, bool enhanced) {
    Object o;
    o.kind = KindMetafile;
    o.records = std::move(bytes);
    o.enhanced = enhanced;
    return add_object(std::move(o));
}

// Starts with the stock black pen, white brush and system font selected; drawing calls on a device
// context with a sink go to the sink, as os_text_out shows.
OsDC new_recording(std::shared_ptr<Sink> sink) {
    Dc d;
    d.selected[KindPen] = os_get_stock_object(OS_BLACK_PEN);
    d.selected[KindBrush] = os_get_stock_object(OS_WHITE_BRUSH);
    d.selected[KindFont] = os_get_stock_object(OS_SYSTEM_FONT);
    d.sink = std::move(sink);
    return add_dc(std::move(d));
}

// Null when the device context is gone, is not recording, or records the other kind, so a plain
// recording cannot be closed as an enhanced one.
template <class S>
S* recording_of(OsDC dc) {
    Dc* d = dc_of(dc);
    return d && d->sink ? dynamic_cast<S*>(d->sink.get()) : nullptr;
}

template <class S>
OsMetafile close_recording(OsDC dc, bool enhanced) {
    S* s = recording_of<S>(dc);
    if (!s) {
        os_set_last_error(OS_ERROR_INVALID_HANDLE);
        return 0;
    }
    std::vector<std::uint8_t> bytes = s->finish();
    const std::string file = s->file();
    // The device context is deleted before the file is written, so a failed write still ends the
    // recording and its bytes are lost, the last error set by write_whole.
    os_delete_dc(dc);
    if (!file.empty() && !write_whole(file, {bytes})) return 0;
    return add_metafile(std::move(bytes), enhanced);
}

}  // namespace

Object* osg::metafile_of(OsMetafile h) { return object_of(h, KindMetafile); }

// At least the 18-byte header, type 1 or 2, a header of 9 words and one of the two versions
// accepted; records are not checked.
bool osg::valid_wmf(const std::vector<std::uint8_t>& b) {
    if (b.size() < 18) return false;
    const std::uint16_t type = le16(b.data()), header = le16(b.data() + 2), version = le16(b.data() + 4);
    return (type == 1 || type == 2) && header == 9 && (version == 0x0300 || version == 0x0100);
}

// At least 88 bytes, type 1, the signature at offset 40, and a header size at offset 4 between 88
// and the data's length.
bool osg::valid_emf(const std::vector<std::uint8_t>& b) {
    return b.size() >= 88 && le32(b.data()) == 1 && le32(b.data() + 40) == kEmfSignature && le32(b.data() + 4) >= 88 &&
           le32(b.data() + 4) <= b.size();
}

// ---- public: recording and handles ----------------------------------------------------

bool os_write_whole_file(std::string_view name, const std::vector<std::uint8_t>& bytes) {
    return write_whole(std::string(name), {bytes});
}

// The caller's header goes in front of the records as a separate piece, so the records are never
// copied to join it.
bool os_write_metafile(OsMetafile mf, std::string_view name, std::span<const std::uint8_t> header) {
    const Object* o = metafile_of(mf);
    if (!o) {
        os_set_last_error(OS_ERROR_INVALID_HANDLE);
        return false;
    }
    return write_whole(std::string(name), {header, o->records});
}

// An empty name records in memory only; a named file's directory is checked before recording
// starts.
OsDC os_create_metafile(std::string_view file) {
    const std::string name(file);
    if (!name.empty() && !can_create(name)) return 0;
    return new_recording(std::make_shared<WmfSink>(name));
}

OsMetafile os_close_metafile(OsDC dc) { return close_recording<WmfSink>(dc, false); }

OsDC os_create_enh_metafile(OsDC reference, std::string_view file, const OsRect* frame, std::string_view description) {
    const std::string name(file);
    if (!name.empty() && !can_create(name)) return 0;
    Reference ref;
    const OsConfig& c = os_config();
    if (reference && dc_of(reference)) {
        ref.px_w = os_get_device_caps(reference, OS_HORZRES);
        ref.px_h = os_get_device_caps(reference, OS_VERTRES);
        ref.mm_w = os_get_device_caps(reference, OS_HORZSIZE);
        ref.mm_h = os_get_device_caps(reference, OS_VERTSIZE);
        ref.dpi = os_get_device_caps(reference, OS_LOGPIXELSX);
    } else {
        const int dpi = c.dpi > 0 ? c.dpi : 96;
        // Without a usable reference the screen is used: mm = px * 254 / (dpi * 10), so 1920
        // pixels at 96 dpi give 508 mm.
        ref = {c.screen_width, c.screen_height, c.screen_width * 254 / (dpi * 10), c.screen_height * 254 / (dpi * 10),
               dpi};
    }
    std::optional<OsRect> fr;
    if (frame) fr = *frame;
    return new_recording(std::make_shared<EmfSink>(name, ref, fr, std::string(description)));
}

OsMetafile os_close_enh_metafile(OsDC dc) { return close_recording<EmfSink>(dc, true); }

bool os_delete_metafile(OsMetafile mf) {
    if (!metafile_of(mf)) return false;
    forget_handles();
    objects().erase(mf);
    return true;
}

bool os_metafile_enhanced(OsMetafile mf) {
    const Object* o = metafile_of(mf);
    return o && o->enhanced;
}

// The records are copied; with a name the copy is written there first, and a failed write gives 0
// and no new object.
OsMetafile os_copy_metafile(OsMetafile mf, std::string_view file) {
    const Object* o = metafile_of(mf);
    if (!o) return 0;
    std::vector<std::uint8_t> bytes = o->records;
    const bool enhanced = o->enhanced;
    if (!file.empty() && !write_whole(std::string(file), {bytes})) return 0;
    return add_metafile(std::move(bytes), enhanced);
}

// An empty vector for anything that is not a metafile.
std::vector<std::uint8_t> os_get_metafile_bits(OsMetafile mf) {
    const Object* o = metafile_of(mf);
    return o ? o->records : std::vector<std::uint8_t>{};
}

// Only the header is checked before the bytes are taken in.
OsMetafile os_set_metafile_bits(const std::vector<std::uint8_t>& bits) {
    return valid_wmf(bits) ? add_metafile(bits, false) : 0;
}

OsMetafile os_set_enh_metafile_bits(const std::vector<std::uint8_t>& bits) {
    return valid_emf(bits) ? add_metafile(bits, true) : 0;
}

// These overloads move the bytes into the object instead of copying them.
OsMetafile os_set_metafile_bits(std::vector<std::uint8_t>&& bits) {
    return valid_wmf(bits) ? add_metafile(std::move(bits), false) : 0;
}

OsMetafile os_set_enh_metafile_bits(std::vector<std::uint8_t>&& bits) {
    return valid_emf(bits) ? add_metafile(std::move(bits), true) : 0;
}
