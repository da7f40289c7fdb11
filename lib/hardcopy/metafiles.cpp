// Memory metafiles and the CGM recorder. A CGM slot holds a fixed-size
// array the recorder appends to; what it holds from octet 1 to UsedLength is
// a CGM file image once the header (operation 39) and the end (19) frame it.
#include "lib/hardcopy/metafiles.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lib/graphics/driver.h"
#include "lib/graphics/gradient.h"
#include "lib/graphics/gstate.h"
#include "lib/graphics/screen.h"
#include "lib/hardcopy/cgm.h"
#include "lib/hardcopy/hcdriver.h"
#include "lib/hardcopy/hcstate.h"
#include "lib/hardcopy/nearwindow.h"
#include "lib/graphics/gdi.h"
#include "lib/window/errors.h"
#include "lib/window/quinda_state.h"
#include "lib/window/text.h"
#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "platform/drawing/os_gdi.h"
#include "platform/drawing/os_metafile.h"
#include "platform/drawing/os_printer.h"
#include "lib/window/window_hooks.h"

// One entry per slot id 1..MemoryMetafileSlots, at index id - 1.
std::array<MemoryMetafile, MemoryMetafileSlots> MemoryMetafileTable;

namespace {

// Octets kept free for END PICTURE and END METAFILE.
constexpr std::int32_t ClosingReserve = 4;

// Recorder state shared by all slots: the current colour, the page aspect of the last header, and
// per slot an attribute cache and a refused flag.
struct RecorderState {
    Rgb current{};
    float aspect = 1.0f;  // MetafileAspect
    std::array<cgm::AttributeCache, MemoryMetafileSlots> caches{};
    // A slot that refused an append refuses every later one, so the stream
    // never holds an element after a missing one.
    std::array<bool, MemoryMetafileSlots> refused{};
    // What a drawable without a slot records its attributes in: nothing
    // of it is appended anywhere.
    cgm::AttributeCache no_slot{};
};
RecorderState rec;

// Slot ids are 1-based: 0 and anything above MemoryMetafileSlots select no slot.
bool valid(int id) { return id >= 1 && id <= MemoryMetafileSlots; }
MemoryMetafile* slot() {
    const int id = gstate.drawable_id;
    return valid(id) ? &MemoryMetafileTable[static_cast<std::size_t>(id - 1)] : nullptr;
}
cgm::AttributeCache& cache() {
    const int id = gstate.drawable_id;
    return valid(id) ? rec.caches[static_cast<std::size_t>(id - 1)] : rec.no_slot;
}

// Appends one stream piece to the selected slot: pieces for no slot, empty pieces and anything
// before the header are dropped.
void append(std::string_view bytes, bool closing, bool header = false) {
    MemoryMetafile* m = slot();
    if (m == nullptr || bytes.empty()) return;
    // Selecting a slot sends attributes before its header: a stream starts
    // with BEGIN METAFILE, so nothing is recorded before the header.
    if (m->UsedLength == 0 && !header) return;
    bool& refused = rec.refused[static_cast<std::size_t>(gstate.drawable_id - 1)];
    // Room is bounded by both the array and Capacity; non-closing pieces also leave ClosingReserve
    // octets. Capacity 100 with 90 used gives 6 octets for drawing and 10 for closing.
    const std::int64_t room = static_cast<std::int64_t>(std::min<std::size_t>(m->DATA.size(), m->Capacity)) -
                              m->UsedLength - (closing ? 0 : ClosingReserve);
    // A refused piece is reported and its stream stops taking drawing elements, but closing
    // elements can still be added so the file gets its ends.
    if ((refused && !closing) || static_cast<std::int64_t>(bytes.size()) > room) {
        if (!closing) refused = true;
        yyerror(1062, "YYGCGM1");
        return;
    }
    std::copy(bytes.begin(), bytes.end(), m->DATA.begin() + m->UsedLength);
    m->UsedLength += static_cast<std::int32_t>(bytes.size());
}

// Truncates a coordinate to the integer CGM writes.
std::int64_t t(float v) { return cgm::trunc(v); }

// CGM INTERIOR STYLE (class 5, element 22): 1 is solid, 4 empty.
void interior(std::string& out, std::int32_t style) {
    std::string p;
    cgm::integer(p, style);
    cgm::element(out, 5, 22, p);
}
void enumerated(std::string& out, int cls, int id, std::int64_t v) {
    std::string p;
    cgm::integer(p, v);
    cgm::element(out, cls, id, p);
}
// A width or height the recorder works out: VDC, held to 16 bits.
void vdc_element(std::string& out, int cls, int id, std::int64_t v) {
    std::string p;
    cgm::vdc(p, v);
    cgm::element(out, cls, id, p);
}

// Screen-side device words of a CGM slot.
void initialise() {
    DeviceDescription& d = gstate.device[ScreenSide];
    d.charset_bits = 8;
    d.TextRotationCapability = 360;
    d.platform_variant = 2;
    d.true_colour = 1;
    d.gradient_type = 2;
    d.TextSizeThreshold = NoTextSizeThreshold;
    d.DeviceCapabilities = std::string(CapsCgmRecorder);
}

// Writes BEGIN METAFILE and its picture setup for the selected slot, first of its stream.
void header() {
    MemoryMetafile* m = slot();
    if (m == nullptr) return;
    // The page aspect X/Y is kept for later ellipses and sectors; a zero page height gives 1.
    rec.aspect = m->PagePointsY != 0 ? static_cast<float>(m->PagePointsX) / static_cast<float>(m->PagePointsY) : 1.0f;
    const auto wh = cgm::vdc_extent(m->PagePointsX, m->PagePointsY, 600, 600);
    // The VDC extent becomes the slot's pixel size, read by near and the line width.
    m->ExtentX = wh[0];
    m->ExtentY = wh[1];
    // The header flag is what lets this piece past append's empty-stream rule.
    append(cgm::header("QDX CGM File", 2, {0, 0, wh[0], wh[1]}, Rgb{255, 255, 255}), false, true);
}

// The vertical radius of an ellipse, which follows the page.
double vertical_radius() {
    const GraphicsState& gs = gstate;
    const DriverArguments& a = drvargs;
    const double den = static_cast<double>(gs.extent_x) * gs.area_width_x;
    // X(2) times the page-adjusted ratio: radius 100, X(3) 0.5, aspect 1.5 and equal extents and
    // areas give 75. A zero denominator gives 0.
    return den != 0.0 ? static_cast<double>(a.X[1]) * a.X[2] * rec.aspect * gs.extent_y * gs.area_width_y / den : 0.0;
}

// The recorder's VDC are the drawable's pixels, 16-bit: a shape reaching
// beyond them is recorded as its part near the window, its curves within a
// quarter of a pixel.
NearWindow near() {
    const MemoryMetafile* m = slot();
    // Without a slot the 16-bit limit is the page.
    const double page = m != nullptr ? std::max(m->ExtentX, m->ExtentY) : 32767.0;
    return near_window(1.0, 1.0, page, 32767.0, 0.25);
}

NearEllipse ellipse_of() {
    const DriverArguments& a = drvargs;
    return {a.X[0], a.Y[0], a.X[1], static_cast<float>(vertical_radius())};
}

// The ellipse of integer operands whose second diameter follows the page.
void ellipse(std::string& out) {
    const DriverArguments& a = drvargs;
    const double dy = vertical_radius();
    std::string p;
    cgm::point(p, a.IX[0], a.IY[0]);
    cgm::point(p, static_cast<std::int64_t>(a.IX[0]) + a.IX[1], a.IY[0]);
    cgm::point(p, a.IX[0], a.IY[0] + cgm::trunc(dy));
    cgm::element(out, 4, 17, p);
}

// The first N points of the work block as truncated CGM points.
std::string points(std::size_t n) {
    std::string p;
    for (std::size_t i = 0; i < n; ++i) cgm::point(p, t(quin01.X[i]), t(quin01.Y[i]));
    return p;
}

// A shape's part near the window, as a polygon or polylines; false when it
// reaches no further and is recorded as ever.
bool filled_near(std::string& out, const std::optional<NearPath>& part) {
    if (!part) return false;
    // An empty part is recorded as nothing, but the shape still counts as handled.
    if (part->x.empty()) return true;
    std::string p;
    for (std::size_t i = 0; i < part->x.size(); ++i) cgm::point(p, t(part->x[i]), t(part->y[i]));
    // A long element since a shape's part near the window can exceed one short CGM element.
    cgm::long_element(out, 4, 7, p);
    return true;
}

void line_colour(std::string& out);

// Each piece is its own POLYLINE with the line colour checked before it.
bool outline_near(std::string& out, const std::optional<std::vector<NearPath>>& pieces) {
    if (!pieces) return false;
    for (const NearPath& piece : *pieces) {
        line_colour(out);
        std::string p;
        for (std::size_t i = 0; i < piece.x.size(); ++i) cgm::point(p, t(piece.x[i]), t(piece.y[i]));
        cgm::long_element(out, 4, 1, p);
    }
    return true;
}

// An ellipse outline is an empty interior with a visible edge; edge visibility is turned off again
// after it so later fills have no edge.
void outline_ellipse(std::string& out) {
    if (outline_near(out, outline_near_window(ellipse_of(), near(), false))) return;
    cgm::AttributeCache& c = cache();
    const GraphicsState& gs = gstate;
    enumerated(out, 5, 30, 1);
    cgm::colour_if_changed(out, c.edge, 5, 29, rec.current);
    const std::int32_t type = cgm::line_type(gs.LineType);
    if (type != c.edge_type) {
        c.edge_type = type;
        enumerated(out, 5, 27, type);
    }
    // The edge width is four times the line width and is written only when the width changes.
    if (gs.metafile_line_width != c.edge_width) {
        c.edge_width = gs.metafile_line_width;
        vdc_element(out, 5, 28, 4LL * gs.metafile_line_width);
    }
    interior(out, 4);
    ellipse(out);
    enumerated(out, 5, 30, 0);
}

// Sets a solid interior in the fill colour and records the figure, its part near the window if it
// reaches beyond the VDC.
void fill(std::string& out, std::int32_t op) {
    GraphicsState& gs = gstate;
    DriverArguments& a = drvargs;
    Rgb colour = rec.current;
    if (gs.FillStyle == 3) {
        const Rgb p = colour_components(gs.PreviousColour.in_model(gs.ColourModel));
        // A mixed fill (FillStyle 3) uses the average of the previous and current colours.
        colour = {(p.r + colour.r) / 2, (p.g + colour.g) / 2, (p.b + colour.b) / 2};
    }
    cgm::colour_if_changed(out, cache().fill, 5, 23, colour);
    interior(out, 1);
    std::string p;
    switch (op) {
        case OpEllipsePattern:
        case OpEllipseSolid:
            if (!filled_near(out, filled_near_window(ellipse_of(), near()))) ellipse(out);
            return;
        case OpQuadPattern:
        case OpQuadSolid:
            if (filled_near(out, polygon_near(a.X.data(), a.Y.data(), 4, near()))) return;
            for (std::size_t i = 0; i < 4; ++i) cgm::point(p, a.IX[i], a.IY[i]);
            cgm::element(out, 4, 7, p);
            return;
        case OpRectanglePattern:
        case OpRectangleSolid:
            // The rectangle is held inside the window bounds ix1..ix2, iy1..iy2 before it is
            // written.
            cgm::point(p, std::max(a.IX[0], gs.ix1), std::max(a.IY[0], gs.iy1));
            cgm::point(p, std::min(a.IX[1], gs.ix2), std::min(a.IY[1], gs.iy2));
            cgm::element(out, 4, 11, p);
            return;
        case OpTrianglePattern:
        case OpTriangleSolid:
            if (filled_near(out, polygon_near(a.X.data(), a.Y.data(), 3, near()))) return;
            for (std::size_t i = 0; i < 3; ++i) cgm::point(p, a.IX[i], a.IY[i]);
            cgm::element(out, 4, 7, p);
            return;
        case OpSectorPattern:
        case OpSectorSolid:
            // The vertical radius is rescaled in the driver arguments themselves from the screen's
            // aspect to the page's; the code below reads the changed value.
            a.Y[1] = a.Y[1] / gs.aspect_ratio * rec.aspect;
            // The sector's arc runs from angle X(3) to X(4).
            if (filled_near(out, filled_near_window({a.X[0], a.Y[0], a.X[1], a.Y[1], true, a.X[2],
                                                     static_cast<double>(a.X[3]) - a.X[2]},
                                                    near())))
                return;
            // A sector too close to the window is written as a polygon of points from
            // cgm::sector_points.
            cgm::long_element(out, 4, 7,
                              cgm::sector_points(a.IX[0], a.IY[0], a.X[0], a.Y[0], a.X[1], a.Y[1], a.X[2], a.X[3],
                                                 cgm::sector_segments(a.X[1], gs.width), 1.0f, 1.0f));
            return;
        default:
            if (filled_near(out, polygon_near(quin01.X.data(), quin01.Y.data(), driver_point_count(), near()))) return;
            cgm::long_element(out, 4, 7, points(static_cast<std::size_t>(driver_point_count())));
            return;
    }
}

void font(std::string& out) {
    GraphicsState& gs = gstate;
    TextState& tx = gs.text;
    cgm::AttributeCache& c = cache();
    // Four font indexes per family, chosen by the two low style bits: family 2 with style 1 gives
    // 6.
    const std::int32_t index = 4 * driver_text_family() - 3 + (tx.TextStyle & 3);
    if (index != c.font) {
        c.font = index;
        enumerated(out, 5, 10, index);
    }
    // CGM height is 0.55 of the character cell, held to 16 bits, written only on change.
    const auto h = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        cgm::trunc(static_cast<double>(tx.char_height) * 0.55 * gs.text_ref_size_y), -32768, 32767));
    if (h != c.height) {
        c.height = h;
        vdc_element(out, 5, 15, h);
    }
    const float across = tx.char_width * gs.text_ref_size_x, down = tx.char_height * gs.text_ref_size_y;
    // Characters across and down the extent are updated only for nonzero cell sizes.
    if (across != 0.0f) tx.cells_across = gs.extent_x / across;
    if (down != 0.0f) tx.cells_down = gs.extent_y / down;
}

void text(std::string& out) {
    const GraphicsState& gs = gstate;
    const TextState& tx = gs.text;
    const DriverArguments& a = drvargs;
    cgm::AttributeCache& c = cache();
    const bool single = tx.TextPitch == 1;
    // Boxed text turns transparency off and sets the auxiliary colour to the previous colour as
    // background; the box is never drawn for pitch 1 or stroked text.
    const bool boxed = (tx.TextStyle & 8) != 0 && !single && gs.stroke_text_flag == 0;
    if (boxed) {
        enumerated(out, 3, 4, 0);
        cgm::colour_if_changed(out, c.aux, 3, 3, colour_components(gs.PreviousColour.in_model(gs.ColourModel)));
    }
    cgm::colour_if_changed(out, c.text, 5, 14, rec.current);
    const std::int32_t align = cgm::text_align();
    if (align != c.align) {
        c.align = align;
        cgm::text_alignment(out, align);
    }
    const std::string_view body =
        std::string_view(DriverText).substr(0, static_cast<std::size_t>(driver_text_count()));
    // The text's length is the distance from its start to its end point.
    const double dist = std::hypot(static_cast<double>(a.X[2] - a.X[0]), static_cast<double>(a.Y[2] - a.Y[0]));
    // The line spacing given is 1.25 times the cached character height.
    cgm::text_element(out, single, align, cgm::trunc(dist), cgm::trunc(1.25 * c.height), 1.0, 1.0, body);
    if (boxed) enumerated(out, 3, 4, 1);
}

// A CELL ARRAY covering the window, its pixels written row by row; the last row is flagged so the
// element is closed.
void image(std::string& out) {
    const GraphicsState& gs = gstate;
    const DriverArguments& a = drvargs;
    std::vector<std::int32_t> pixels;
    // An image that cannot be loaded records nothing.
    if (!driver_load_image(pixels)) return;
    const std::int32_t width = a.IX[1], height = a.IY[1];
    out += cgm::cell_array_head(gs.ix1, gs.iy2, gs.ix2, gs.iy1, gs.ix2, gs.iy2, width, height);
    for (std::int32_t row = 0; row < height; ++row)
        out += cgm::cell_array_row(pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width),
                                   width, row == height - 1);
}

void line_colour(std::string& out) { cgm::colour_if_changed(out, cache().line, 5, 4, rec.current); }

// Frees a slot whatever its kind and marks it empty, so a new stream can start in it.
void destroy_slot(int id) {
    MemoryMetafile& m = MemoryMetafileTable[static_cast<std::size_t>(id - 1)];
    // Swapping with an empty vector releases the array's storage, not only its contents.
    if (m.MetafileKind == MetafileCgm) std::vector<unsigned char>().swap(m.DATA);
    if (m.MetafileKind == MetafileEnhanced) yymetafiledestroy(id - 1);
    m.MetafileKind = MetafileEmpty;
    m.PagePointsX = m.PagePointsY = m.InUse = m.Capacity = m.UsedLength = 0;
    // The refused flag is cleared so the next stream in this slot is accepted again.
    rec.refused[static_cast<std::size_t>(id - 1)] = false;
}

bool index_valid(int index) { return index >= 0 && index < MemoryMetafileSlots; }
// Index is 0-based here; recording is the open recording context, closed the finished metafile.
OsHandle& recording(int index) { return wtab.MetafileDC[static_cast<std::size_t>(index)]; }
OsHandle& closed(int index) { return wtab.hMetafile[static_cast<std::size_t>(index)]; }
// A loaded metafile has no recording context; this marks its slot taken.
constexpr OsHandle LoadedMarker = -1;

// Finishes the recording the first time it is needed; later calls find closed set and do nothing.
void close_recording(int index) {
    if (recording(index) != 0 && closed(index) == 0) {
        const OsDC dc = recording(index);
        closed(index) = os_close_enh_metafile(dc);
        // Drawing must not go on into a context that is gone.
        if (wtab.gDC == dc) wtab.gDC = 0;
        if (wtab.hGraphicsMetafile == dc) wtab.hGraphicsMetafile = 0;
    }
}

// Reports the slot's pixel and point widths, and whether it is in use; invalid ids report nothing.
bool metafile_size(std::int32_t id, std::int32_t& width_pixels, std::int32_t& width_points) {
    if (!valid(id)) return false;
    const MemoryMetafile& m = MemoryMetafileTable[static_cast<std::size_t>(id - 1)];
    width_pixels = m.ExtentX;
    width_points = m.PagePointsX;
    return m.InUse != 0;
}

}  // namespace

// Builds each operation's elements in OUT and appends them in one piece, so an element is either
// whole in the slot or missing.
void yygcgm(std::int32_t op) {
    GraphicsState& gs = gstate;
    DriverArguments& a = drvargs;
    std::string out;
    bool closing = false;
    switch (op) {
        case OpInitialise: initialise(); return;
        case OpLine:
        case OpPoint: {
            line_colour(out);
            std::string p;
            // A point is a zero-length line from the first operand point to itself.
            const std::size_t second = op == OpLine ? 1 : 0;
            cgm::point(p, a.IX[0], a.IY[0]);
            cgm::point(p, a.IX[second], a.IY[second]);
            cgm::element(out, 4, 1, p);
            break;
        }
        case OpPolyline:
            line_colour(out);
            cgm::long_element(out, 4, 1, points(static_cast<std::size_t>(driver_point_count())));
            break;
        case OpColour:
        // Only remembered: colour elements are written with the next element that uses them, if
        // changed.
        case OpPalette: rec.current = colour_components(gs.CurrentColour.in_model(gs.ColourModel)); return;
        case OpEllipse: outline_ellipse(out); break;
        // A new picture clears the attribute cache so every attribute is written again.
        case OpBeginPicture: cache() = cgm::AttributeCache{}; return;
        case OpEndOutput:
            // END PICTURE then END METAFILE, appended into the reserve kept for them.
            cgm::element(out, 0, 5, {});
            cgm::element(out, 0, 2, {});
            closing = true;
            break;
        case OpFont: font(out); break;
        case OpText: text(out); break;
        case OpClip: {
            // Turns clipping on, then sets the clip rectangle from the window bounds.
            enumerated(out, 3, 6, 1);
            std::string p;
            cgm::point(p, gs.ix1, gs.iy1);
            cgm::point(p, gs.ix2, gs.iy2);
            cgm::element(out, 3, 5, p);
            break;
        }
        case OpLineType: enumerated(out, 5, 2, cgm::line_type(gs.LineType)); break;
        case OpLineWidth: {
            const MemoryMetafile* m = slot();
            const std::int64_t page = m != nullptr ? m->PagePointsX : 0;
            vdc_element(out, 5, 3,
                       page != 0 ? static_cast<std::int64_t>(m->ExtentX) * gs.metafile_line_width / (10 * page) : 0);
            break;
        }
        // Pixels cannot be read back from the recorder: -1 is returned.
        case OpReadPixel: a.IX[0] = -1; return;
        case OpTextAngle: cgm::orientation(out, gs.text.char_width * gs.text_ref_size_x); break;
        case OpImageFile: image(out); break;
        // This operation writes the header of the selected slot.
        case OpNoOperation: header(); return;
        case OpGradientFill:
            // The gradient's triangles are passed to yygcgm9 and appended to the slot.
            cgm::gradient_vertices(1.0f, 1.0f);
            yygradientfill(2, 0, 0, 0, 0, [](std::int32_t, std::int32_t, std::int32_t) {}, &yygcgm9);
            return;
        default:
            // Every fill operation from the ellipse pattern to the solid polygon goes to fill.
            if (op >= OpEllipsePattern && op <= OpPolygonSolid) {
                fill(out, op);
                break;
            }
            return;
    }
    append(out, closing);
}

void yygcgm1(std::string_view bytes, std::int32_t n) {
    // N is held to 0..length, so a negative or oversized count appends nothing or the whole
    // string.
    append(bytes.substr(0, static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, bytes.size()))), false);
}

// The same octets as the file writer's routines, appended to the slot.
namespace {
// These append as drawing elements, so they respect the closing reserve and the refused flag.
void append_whole(const std::string& o) { yygcgm1(o, static_cast<std::int32_t>(o.size())); }
}  // namespace
void yygcgm2(std::int32_t cls, std::int32_t id, std::int32_t length) { append_whole(cgm::header_word(cls, id, length)); }
void yygcgm4(std::int32_t cls, std::int32_t id, std::int32_t r, std::int32_t g, std::int32_t b) {
    std::string o;
    cgm::colour_element(o, cls, id, r, g, b);
    append_whole(o);
}
void yygcgm5(std::int32_t value) { append_whole(cgm::integer_word(value)); }
void yygcgm6(std::int32_t a, std::int32_t b) { append_whole(cgm::integer_pair(a, b)); }
void yygcgm7(std::string_view text, std::int32_t n) { append_whole(cgm::counted_string(text, n, true)); }
void yygcgm8(std::string_view text, std::int32_t n) { append_whole(cgm::counted_string(text, n, false)); }
void yygcgm9(const std::int32_t*, const std::int32_t*, const std::int32_t*, const std::int32_t* tri, std::int32_t,
             std::int32_t nt, std::int32_t& status) {
    append(cgm::gradient_triangles(tri, nt, 1.0f, 1.0f), false);
    status = 0;
}

// Selects a slot for drawing: status 1 for an invalid, unused or empty slot, 0 when selected.
void yymetafileselect(int id, int& status, int& width, int& height) {
    if (!valid(id)) {
        status = 1;
        return;
    }
    const MemoryMetafile& m = MemoryMetafileTable[static_cast<std::size_t>(id - 1)];
    if (m.InUse == 0 || m.MetafileKind == MetafileEmpty) {
        status = 1;
        return;
    }
    // An enhanced metafile slot is drawn through the platform recorder.
    if (m.MetafileKind == MetafileEnhanced) {
        width = m.ExtentX;
        height = m.ExtentY;
        gstate.recorder_flag = 0;
        yymetafileselect2(id - 1, width, height, status);
    } else if (m.MetafileKind == MetafileCgm) {
        width = m.ExtentX;
        height = m.ExtentY;
        // A CGM slot switches drawing to the recorder above.
        gstate.recorder_flag = 1;
        status = 0;
    }
}

// Reports an invalid id and does nothing; reports an empty slot but still resets it.
void WMetafileDestroy(int id) {
    if (!valid(id)) {
        yyerror(1060, "WMetafileDestroy");
        return;
    }
    if (MemoryMetafileTable[static_cast<std::size_t>(id - 1)].MetafileKind == MetafileEmpty)
        yyerror(1060, "WMetafileDestroy");
    destroy_slot(id);
}

// Destroys every slot that holds a metafile, from slot 1 upward.
void destroy_memory_metafiles() {
    for (int id = 1; id <= MemoryMetafileSlots; ++id)
        if (MemoryMetafileTable[static_cast<std::size_t>(id - 1)].MetafileKind != MetafileEmpty) WMetafileDestroy(id);
}

void clear_memory_metafile_kinds() {
    // Only forgets each slot's kind: its data and handles are kept.
    for (MemoryMetafile& m : MemoryMetafileTable) m.MetafileKind = MetafileEmpty;
}

// Hooks the recorder, slot selection, size query and destroy-all routine into the graphics, screen
// and window layers.
void install_memory_metafiles() {
    grlinks.cgm_recorder = &yygcgm;
    grlinks.metafile_select = &yymetafileselect;
    screen_links.metafile_size = &metafile_size;
    window_hooks.destroy_metafiles = &destroy_memory_metafiles;
}

void reset_memory_metafiles() {
    MemoryMetafileTable = {};
    rec = RecorderState{};
}

// Makes an open recording the current drawing context; a loaded or closed metafile can no longer
// be drawn into and gives status 1.
void yymetafileselect2(int index, int width, int height, int& status) {
    if (!index_valid(index) || recording(index) == 0 || recording(index) == LoadedMarker || closed(index) != 0) {
        status = 1;
        return;
    }
    const OsDC dc = recording(index);
    wtab.hGraphicsMetafile = dc;
    os_set_window_ext(dc, width, height);
    wtab.gDC = dc;
    // Raster operation, transparent background, pen, font and the dash
    // lengths at the metafile's resolution.
    yywinselectcurrent();
    status = 0;
}

// Opens a recording of WPT by HPT points on the printer's information context, or the screen's,
// and returns its size in pixels.
void yymetafilecreate(int index, int wpt, int hpt, int& wpix, int& hpix) {
    if (!index_valid(index)) return;
    OsDC ref = 0;
    bool information = false;
    const WindowTable::PrinterChoice& printer = wtab.printer();
    if (printer.GotPrName != 0) {
        ref = os_create_ic(printer.lpPrintDriver, printer.lpPrintType);
        information = ref != 0;
    }
    // Without a printer the screen is the reference.
    const bool screen_dc = ref == 0;
    if (screen_dc) ref = os_get_dc(0);
    const std::int64_t hres = os_get_device_caps(ref, OS_HORZRES), vres = os_get_device_caps(ref, OS_VERTRES);
    const std::int64_t hsize = os_get_device_caps(ref, OS_HORZSIZE), vsize = os_get_device_caps(ref, OS_VERTSIZE);
    // Points to pixels and to hundredths of millimetres in 64 bits, held to
    // the integers: a page of any 32-bit size is worked out without wrapping.
    const auto held = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
    // Points to pixels: inches are wpt / 72, millimetres inches times 25.4, pixels millimetres
    // times hres / hsize. 720 points at 4800 pixels over 200 mm give 6096.
    wpix = hsize > 0 ? held(wpt * hres * 254 / (hsize * 720)) : 0;
    hpix = vsize > 0 ? held(hpt * vres * 254 / (vsize * 720)) : 0;
    // The frame is in hundredths of a millimetre: 720 points give 25400.
    const OsRect frame{0, 0, held(std::int64_t{wpt} * 2540 / 72), held(std::int64_t{hpt} * 2540 / 72)};
    recording(index) = os_create_enh_metafile(ref, "", &frame, {});
    closed(index) = 0;
    gdi.wMetafileDPI = os_get_device_caps(ref, OS_LOGPIXELSX);
    // The reference is released the way it was obtained: an information context is deleted, the
    // screen context released.
    if (information) os_delete_dc(ref);
    else if (screen_dc) os_release_dc(0, ref);
}

// Closes and deletes whatever the slot holds and clears both handles, so the slot can be created
// or loaded again.
void yymetafiledestroy(int index) {
    if (!index_valid(index)) return;
    close_recording(index);
    if (closed(index) != 0) os_delete_metafile(closed(index));
    recording(index) = 0;
    closed(index) = 0;
}

void yymetafileload(int index, int size, int& status, int& oserror, std::string_view name) {
    if (!index_valid(index)) {
        status = 1;
        oserror = OS_ERROR_INVALID_HANDLE;
        return;
    }
    // Anything recorded or loaded before in the slot is destroyed first.
    if (recording(index) != 0) yymetafiledestroy(index);
    recording(index) = 0;
    // The platform's codes, as yymetafilesave gives them: a missing folder
    // is "path not found", a folder "access denied".
    std::int32_t handle = -1;
    if (const int rc = os_file_open(txt_arg(name), OS_ACCESS_READ, OS_SHARE_READ, OS_OPEN_EXISTING, handle); rc != OS_OK) {
        status = 1;
        oserror = rc;
        return;
    }
    // A file shorter than SIZE is known by its end before anything is
    // allocated for it.
    const std::int32_t want = std::max(size, 0);
    std::int64_t end = 0, start = 0;
    int rc = os_file_seek(handle, 0, OS_SEEK_END, end);
    if (rc == OS_OK) rc = os_file_seek(handle, 0, OS_SEEK_BEGIN, start);
    std::vector<std::uint8_t> bits;
    std::int32_t done = 0;
    // Only a file at least SIZE long is read: a 100-octet file with SIZE 200 reads nothing and
    // returns status 2 with end of file.
    if (rc == OS_OK && end >= want) {
        bits.resize(static_cast<std::size_t>(want));
        rc = os_file_read(handle, bits.data(), want, done);
    }
    // The file is closed before any result is returned, so no early return leaves it open.
    os_file_close(handle);
    if (done < want) {
        status = 2;
        oserror = rc != OS_OK ? rc : OS_ERROR_HANDLE_EOF;
        return;
    }
    // Data that is no enhanced metafile leaves the slot empty: marking it
    // taken would let a select draw into a picture that does not exist.
    // The platform reads the bits without a code of its own: the reason is
    // the data, never an earlier call's code or none.
    const OsMetafile mf = os_set_enh_metafile_bits(std::move(bits));
    if (mf == 0) {
        status = 2;
        oserror = OS_ERROR_INVALID_DATA;
        return;
    }
    // A loaded metafile is held as closed with the marker as its recording, so select refuses it
    // and play draws it.
    closed(index) = mf;
    recording(index) = LoadedMarker;
    status = 0;
}

// Closes any recording first so the whole picture is played, clipped to the current region if
// there is one.
void yymetafileplay(int index, int left, int top, int right, int bottom) {
    if (!index_valid(index)) return;
    close_recording(index);
    if (closed(index) == 0 || wtab.gDC == 0) return;
    if (wtab.gRegion != 0) os_select_clip_rgn(wtab.gDC, wtab.gRegion);
    os_play_enh_metafile(wtab.gDC, closed(index), OsRect{left, top, right, bottom});
    // The clip region is removed again so later drawing is not clipped by it.
    if (wtab.gRegion != 0) os_select_clip_rgn(wtab.gDC, 0);
}

std::int32_t memory_metafile_copy(int id) {
    // A slot number outside 1..20 names no slot (and INT_MIN has no one
    // below it).
    if (id < 1 || id > MemoryMetafileSlots) return 0;
    const int index = id - 1;
    close_recording(index);
    // A copy in memory, or 0 when the slot holds no metafile.
    return closed(index) != 0 ? os_copy_metafile(closed(index), "") : 0;
}

void yymetafilesave(int index, int& status, int& oserror, std::string_view name) {
    if (!index_valid(index)) {
        status = 1;
        oserror = OS_ERROR_INVALID_HANDLE;
        return;
    }
    close_recording(index);
    // An empty slot has no metafile to copy: its handle is the reason, not
    // whatever an earlier call left as the last error.
    if (closed(index) == 0) {
        status = 1;
        oserror = OS_ERROR_INVALID_HANDLE;
        return;
    }
    // A name that ends before its first character names no file: the
    // copy would be made in memory and reported as saved.
    const std::string_view file = txt_arg(name);
    if (file.empty()) {
        status = 1;
        oserror = OS_ERROR_INVALID_NAME;
        return;
    }
    // The last error is cleared before the copy, so a failure without a code of its own is
    // reported as a general failure.
    os_set_last_error(0);
    const OsMetafile copy = os_copy_metafile(closed(index), file);
    if (copy == 0) {
        status = 1;
        oserror = os_last_error() != 0 ? os_last_error() : OS_ERROR_GEN_FAILURE;
        return;
    }
    // Only the saved file is wanted: the handle of the copy is deleted and the slot keeps its own
    // metafile.
    os_delete_metafile(copy);
    status = 0;
}
