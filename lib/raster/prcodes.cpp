// The control strings of the raster printer languages: what the dump sends
// before and after the picture and around every row, band and pass.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "lib/graphics/driver.h"
#include "lib/graphics/gstate.h"
#include "lib/hardcopy/hcstate.h"
#include "lib/raster/rastprint.h"

// Rebuilt from scratch by each yypcod call; the strings, sizes and pass count are read from it
// afterwards.
PrinterControlBlock printer_codes;

namespace {

constexpr char Esc = 27;
constexpr char FormFeed = 12;

// VALUE in at least WIDTH decimal digits with leading zeros: a value that
// does not fit keeps all its digits (PCL reads numbers of any length).
// Negative values are 0.
std::string digits(std::int64_t value, int width) {
    // digits(7, 4) gives 0007, and digits(12345, 3) gives 12345.
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", width, static_cast<long long>(std::max<std::int64_t>(value, 0)));
    return text;
}

// A 16-bit field as low byte then high byte; out-of-range values at its
// nearest end.
std::string low_high(std::int64_t value) {
    // 300 becomes the bytes 44 then 1, because 300 = 1 × 256 + 44; 70000 is sent as 65535.
    const auto v = static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, 65535));
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

// Produces one byte, with out-of-range values clamped to 0 or 255.
std::string byte(std::int64_t value) { return std::string(1, static_cast<char>(std::clamp<std::int64_t>(value, 0, 255))); }

std::string esc(std::string_view rest) {
    std::string out(1, Esc);
    out.append(rest);
    return out;
}

// Indexes are 1-based into the model's resolution list. An index outside either the declared count
// or the list's real size gives 0.
std::int32_t resolution_at(std::int32_t index) {
    const DeviceModels& m = hcstate.models;
    if (index < 1 || index > m.ResolutionCount || index > static_cast<std::int32_t>(m.ResolutionList.size())) return 0;
    return m.ResolutionList[static_cast<std::size_t>(index - 1)];
}

// What the strings are built from beyond the control block.
struct Settings {
    std::int32_t r = 0;  // dots per inch across
    float x = 0.0f, y = 0.0f;  // offsets in points
    std::int32_t copies = 1, reset = 0, extra = 0;
};

// The driver supplies the raster size directly; the resolution, offsets, pass and plane counts and
// switches come from the hardcopy options and the model data.
Settings from_driver(std::int32_t width, std::int32_t height) {
    PrinterControlBlock& c = printer_codes;
    const DeviceModels& m = hcstate.models;
    const HardcopyOptionTable& o = gstate.hc.options;
    Settings s;
    s.r = resolution_at(hcstate.ResolutionIndex);
    c.RasterWidth = width;
    c.RasterHeight = height;
    s.copies = o.get(hcopt::Copies);
    // A nonzero orientation swaps the page's X and Y offsets.
    const bool swap = o.get(hcopt::Orientation) != 0;
    s.x = static_cast<float>(swap ? o.get(hcopt::PageOffsetY) : o.get(hcopt::PageOffsetX));
    s.y = static_cast<float>(swap ? o.get(hcopt::PageOffsetX) : o.get(hcopt::PageOffsetY));
    // Families 1 to 4 above 100 dots per inch print each band in two passes.
    c.PassCount = m.PrinterFamily >= 1 && m.PrinterFamily <= 4 && s.r > 100 ? 2 : 1;
    c.PlaneCount = raster.planeCount;
    c.CompressionMode = o.get(hcopt::RowCompression);
    s.reset = o.get(hcopt::ControlSwitch);
    s.extra = o.get(hcopt::RasterPrinterSwitch);
    return s;
}

Settings from_image_print() {
    PrinterControlBlock& c = printer_codes;
    const DeviceModels& m = hcstate.models;
    const ImagePrintTable& o = hcstate.ImagePrintOptions;
    Settings s;
    const std::int64_t wa = gstate.width, ha = gstate.height;
    const bool swap = o.get(hcopt::Orientation) != 0;
    const std::int32_t w_points = std::max(o.get(hcopt::PageWidth), 1);
    const std::int32_t h_points = std::max(o.get(hcopt::PageHeight), 1);
    // The page in inches and the resolutions are REALs, and so is each size
    // before it is cut, as every device size is (docs/hardcopy.md, "Device
    // coordinates").
    const float p = static_cast<float>(swap ? h_points : w_points) / 72.0f;
    const float q = static_cast<float>(swap ? w_points : h_points) / 72.0f;
    // Finds the lowest resolution that fits the image on the page. For example, a 1200-dot-wide
    // image on a 612-point page needs 1200 × 72 / 612 + 1 = 142 dots per inch.
    const std::int64_t needed = std::max(wa * 72 / w_points + 1, ha * 72 / h_points + 1);
    std::int32_t index = 1;
    // Scans from the highest index down and keeps the first one that meets the need; if none does,
    // index 1 is used. A nonzero chosen index then caps the result.
    for (std::int32_t k = m.ResolutionCount; k >= 1; --k) {
        if (resolution_at(k) >= needed) {
            index = k;
            break;
        }
    }
    const std::int32_t chosen = o.get(hcopt::ResolutionIndex);
    if (chosen != 0 && index > chosen) index = chosen;
    s.r = resolution_at(index);
    // The page width in inches times the resolution, capped below the int range.
    c.RasterWidth = std::min(yytrunc(p * static_cast<float>(s.r)), 2000000000);
    float v = static_cast<float>(s.r);
    if (m.PrinterFamily == 5) v = 180.0f;
    // Sets the vertical lines per inch. Family 5 uses 180. Families 1 to 4 use 216 × DotsPerPass /
    // LineFeedUnits, so 24 dots over 24 units give 216; without line-feed units the value is 0.
    if (m.PrinterFamily >= 1 && m.PrinterFamily <= 4)
        v = m.LineFeedUnits > 0 ? 216.0f * static_cast<float>(m.DotsPerPass) / static_cast<float>(m.LineFeedUnits) : 0.0f;
    const std::int64_t lines = std::min(yytrunc(q * v), 1000000000);
    c.PassCount = 1;
    // When the page has fewer lines than the image has rows, two passes double the raster height.
    if (m.PrinterFamily >= 1 && m.PrinterFamily <= 4 && lines < (swap ? wa : ha)) c.PassCount = 2;
    c.RasterHeight = static_cast<std::int32_t>(lines * c.PassCount);
    // Neither size falls below the image's own size; width and height are swapped when the page is
    // turned.
    c.RasterWidth = static_cast<std::int32_t>(std::max<std::int64_t>(c.RasterWidth, swap ? ha : wa));
    c.RasterHeight = static_cast<std::int32_t>(std::max<std::int64_t>(c.RasterHeight, swap ? wa : ha));
    s.x = static_cast<float>(swap ? o.get(hcopt::PageOffsetY) : o.get(hcopt::PageOffsetX));
    s.y = static_cast<float>(swap ? o.get(hcopt::PageOffsetX) : o.get(hcopt::PageOffsetY));
    s.copies = o.get(hcopt::Copies);
    const std::int64_t inks = std::int64_t{1} << std::clamp(m.PrinterPlanes, 0, 30);
    c.PlaneCount = o.get(hcopt::ColourMode) == 1 || gstate.colour_count < inks ? 1 : m.PrinterPlanes;
    // Compression follows option 24 as in the driver path; option 20 is the
    // extra PCL mode.
    c.CompressionMode = o.get(hcopt::RowCompression);
    s.reset = o.get(hcopt::ControlSwitch);
    s.extra = o.get(hcopt::RasterPrinterSwitch);
    return s;
}

void pcl(const Settings& s) {
    PrinterControlBlock& c = printer_codes;
    const DeviceModels& m = hcstate.models;
    // Offsets are sent in tenths of a point, with negative values sent as 0. An offset of 36.25
    // points becomes 0362.
    const auto x = static_cast<std::int64_t>(std::max(std::floor(10.0 * s.x), 0.0));
    const auto y = static_cast<std::int64_t>(std::max(std::floor(10.0 * s.y), 0.0));
    // Bytes per row, rounded up: 1001 dots need 126 bytes.
    const std::int64_t b = (std::int64_t{std::max(c.RasterWidth, 0)} + 7) / 8;
    std::string start = esc("E") + esc("&a") + digits(x, 4) + "h" + digits(y, 4) + "V";
    start += esc("*t") + digits(s.r, 3) + "R";
    start += esc("*r");
    // Models above 11 also get the row width in dots, which is a multiple of 8.
    if (m.printer_model > 11) start += digits(8 * b, 4) + "s";
    // The plane count is sent negated unless the colour kind is 1.
    if (m.PrinterPlanes > 1) {
        const std::string planes = digits(c.PlaneCount, 1);
        start += m.PrinterColourKind == 1 ? planes + "u" : "-" + planes + "u";
    }
    start += "1A";
    if ((m.PrinterFamily == 9 || m.PrinterFamily == 10) && s.extra != 0) start += esc("&k3W");
    if (c.CompressionMode != 0) start += esc("*b") + digits(c.CompressionMode, 1) + "M";
    // When the even part of reset is 0 (reset of 0 or 1), the leading two-byte reset is dropped
    // from the start. Odd values add a reset at the end, so 3 sends both resets and 2 sends only
    // the leading one.
    if (s.reset - s.reset % 2 == 0) start.erase(0, 2);
    c.StartString = start;

    std::string end;
    // The copy count goes into the end string only for family 7 and model 32.
    if (m.PrinterFamily == 7 || m.printer_model == 32) end += esc("&l") + digits(s.copies, 2) + "X";
    end += esc("*rB");
    if (s.reset % 2 != 0) end += esc("E");
    c.EndString = end;

    // Header 0 uses the W command and headers 1 and 2 use the V command, all with the same byte
    // count.
    c.RowHeader[0] = esc("*b") + digits(b, 3) + "W";
    c.RowHeader[1] = c.RowHeader[2] = esc("*b") + digits(b, 3) + "V";
}

void escp2(const Settings& s) {
    PrinterControlBlock& c = printer_codes;
    const std::int32_t r = std::max(s.r, 1);
    // The unit is 3600 / r, so 360 dots per inch gives 10. byte clamps it at 255, which any r
    // below 15 would exceed.
    const std::int32_t u = 3600 / r;
    // Converts offsets from points to dots: 36 points at 360 dots per inch is 180.
    const auto yd = static_cast<std::int64_t>(std::trunc(s.y * r / 72.0));
    const auto xd = static_cast<std::int64_t>(std::trunc(s.x * r / 72.0));
    c.StartString = esc("@") + esc("(G") + byte(1) + byte(0) + byte(1) + esc("(U") + byte(1) + byte(0) + byte(u) +
                    esc("(V") + byte(2) + byte(0) + low_high(yd);
    // Every row starts with the horizontal offset in dots.
    c.RowHeader[0] = esc("\\") + low_high(xd) + esc(".") + byte(0) + byte(u) + byte(u) + byte(1) + low_high(0);
    c.LineAdvance = esc("(v") + byte(2) + byte(0) + byte(1) + byte(0);
    c.EndString = esc("@");
    // Odd reset values end the page with a form feed.
    if (s.reset % 2 != 0) c.EndString += FormFeed;
}

// The band command of the column-graphics families for N columns.
std::string band_command(std::int32_t family, std::int32_t r, std::int64_t n) {
    // The column count is sent as a 16-bit field, and the mode byte is picked from the resolution.
    // Family 4 sends 3n + 1, so 100 columns give 301. Resolutions not listed fall to the last
    // choice in each chain.
    if (family == 4) {
        const int mode = r == 60 ? 8 : r == 120 ? 9 : r == 180 ? 11 : 12;
        return esc("[g") + low_high(3 * n + 1) + byte(mode);
    }
    if (family == 5) {
        const int mode = r == 90 ? 38 : r == 120 ? 33 : r == 180 ? 39 : 40;
        return esc("*") + byte(mode) + low_high(n);
    }
    if (r == 60 || (r == 80 && family == 3)) return esc("K") + low_high(n);
    if (r == 80) return esc("*") + byte(4) + low_high(n);
    if (r == 90) return esc("*") + byte(6) + low_high(n);
    if (r == 240) return esc("Z") + low_high(n);
    return esc("L") + low_high(n);
}

void column_graphics(const Settings& s) {
    PrinterControlBlock& c = printer_codes;
    const DeviceModels& m = hcstate.models;
    const std::int32_t family = m.PrinterFamily;
    // Offsets left of or above the paper's origin start at the origin.
    const auto margin = static_cast<std::int64_t>(std::max(std::trunc(s.x * s.r / 72.0), 0.0));
    // The top offset is converted to feed units, 3 per point (2.5 for family 5), clamped to 0 to
    // 255 and sent only when above 0. For example, 10 points give 30.
    const double feed = family == 5 ? 2.5 * s.y : 3.0 * s.y;
    const auto f = static_cast<std::int64_t>(std::clamp(std::trunc(feed), 0.0, 255.0));
    // The band's column count includes the left margin as well as the raster width.
    c.RowHeader[0] = band_command(family, s.r, margin + std::max(c.RasterWidth, 0));
    // Heads with 24 dots per pass take three bytes per column, so the margin in bytes is tripled;
    // it is capped at 39999.
    const std::int64_t margin_bytes = m.DotsPerPass == 24 ? 3 * margin : margin;
    c.LeftMargin = static_cast<std::int32_t>(std::min<std::int64_t>(margin_bytes, 39999));
    const std::int32_t a = m.LineFeedUnits;
    std::string start = esc("U") + byte(1);
    if (f > 0) start += esc("J") + byte(f);
    // With one pass, the line spacing is set to the full line-feed units. With two passes the
    // spacing alternates between 1 and a - 1, so each pair still advances a units.
    if (c.PassCount == 1) start += esc("3") + byte(a);
    c.StartString = start;
    if (c.PassCount == 2) {
        c.PassSpacing[0] = esc("3") + byte(1);
        c.PassSpacing[1] = esc("3") + byte(a - 1);
    }
    c.EndString = esc("2");
    if (s.reset % 2 != 0) c.EndString += FormFeed;
}

}  // namespace

// Fills printer_codes for the current printer family. A positive width takes the driver path with
// the given size, while zero or a negative width takes the image-print path, which picks its own
// resolution and size. Family 7 and above get PCL strings, family 6 gets the escp2 set, families 1
// to 5 get the column-graphics set, and other families keep the defaults.
void yypcod(std::int32_t width, std::int32_t height) {
    PrinterControlBlock& c = printer_codes;
    c = PrinterControlBlock{};
    const bool image_print = width <= 0;
    const Settings s = image_print ? from_image_print() : from_driver(width, height);
    c.StartString.clear();
    // The default row header is a bare escape byte, which the family builders overwrite.
    c.RowHeader[0] = esc("");
    // Without a drawing area there is nothing to print; the driver's own page
    // is always there.
    if (image_print && gstate.height <= 0) return;
    // Four colour-select commands, the same for every family.
    c.ColourSelect = {esc("r") + byte(4), esc("r") + byte(1), esc("r") + byte(2), esc("r") + byte(0)};
    const std::int32_t family = hcstate.models.PrinterFamily;
    if (family >= 7)
        pcl(s);
    else if (family == 6)
        escp2(s);
    else if (family >= 1)
        column_graphics(s);
}
