// The pixel, run, span and line writers of the raster image buffer. They
// take page pixels, replace what was there (the raster device has no plot
// modes) and drop every pixel that lies off the page, so nothing outside
// IRBUFF is ever written whatever a caller hands them.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "lib/raster/raster.h"

namespace {

// No raster page comes near this many pixels: a line reaching beyond it is
// cut to it first, so that a coordinate near the ends of the integers takes
// no billions of steps off the page.
constexpr double FarBeyondPage = 1 << 20;

// Cuts the segment to the box XLO..XHI, YLO..YHI (Liang-Barsky; an
// infinite side leaves that way open); false when none of it lies inside.
bool cut_line(std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2, double xlo, double xhi,
              double ylo, double yhi) {
    const double ax = x1, ay = y1, dx = double(x2) - ax, dy = double(y2) - ay;
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - xlo, xhi - ax, ay - ylo, yhi - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    x2 = static_cast<std::int32_t>(std::lround(ax + t1 * dx));
    y2 = static_cast<std::int32_t>(std::lround(ay + t1 * dy));
    x1 = static_cast<std::int32_t>(std::lround(ax + t0 * dx));
    y1 = static_cast<std::int32_t>(std::lround(ay + t0 * dy));
    return true;
}

// Cuts the segment to the square of FarBeyondPage around the origin.
bool cut_far_line(std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2) {
    return cut_line(x1, y1, x2, y2, -FarBeyondPage, FarBeyondPage, -FarBeyondPage, FarBeyondPage);
}

// Cuts the segment to the band LOW..HIGH of its y (STEEP) or x coordinate.
bool cut_to_band(bool steep, std::int64_t low, std::int64_t high, std::int32_t& x1, std::int32_t& y1,
                 std::int32_t& x2, std::int32_t& y2) {
    constexpr double Open = std::numeric_limits<double>::infinity();
    return steep ? cut_line(x1, y1, x2, y2, -Open, Open, double(low), double(high))
                 : cut_line(x1, y1, x2, y2, double(low), double(high), -Open, Open);
}

// The dash state (POSITION in the pattern, COUNT of the repeats of it)
// after STEPS steps of a line, as the line writer advances it one step at
// a time; a whole number of pattern cycles is passed over at once.
void dash_walk(std::int32_t& position, std::int32_t& count, std::int64_t steps, std::int32_t repeat,
               std::int32_t length) {
    const auto one = [&] {
        if (++count > repeat) {
            count = 1;
            if (++position >= length) position = 0;
        }
    };
    // Within one cycle any start comes into the cycle's own states.
    const std::int64_t settle = std::min<std::int64_t>(steps, std::int64_t{repeat + 1} * (length + 1));
    for (std::int64_t i = 0; i < settle; ++i) one();
    const std::int64_t rest = (steps - settle) % (std::int64_t{repeat} * length);
    for (std::int64_t i = 0; i < rest; ++i) one();
}

bool on_page(std::int32_t x, std::int32_t y) {
    const RasterState& r = raster;
    return x >= 0 && y >= 0 && x <= r.rasterMaxX && y <= r.rasterMaxY;
}

// Stores VALUE at (X, Y), which lies on the page; words the buffer does not
// hold (a description that does not match the allocation) are left alone.
void put(std::int32_t value, std::int32_t x, std::int32_t y) {
    const RasterState& r = raster;
    const std::int64_t row = std::int64_t{y} * r.wordsPerRow;
    const auto size = static_cast<std::int64_t>(IRBUFF.size());
    auto word = [&](std::int64_t index) -> std::int32_t* {
        return index >= 0 && index < size ? &IRBUFF[static_cast<std::size_t>(index)] : nullptr;
    };
    switch (r.storageMode) {
        case StoragePlanes: {
            const std::uint32_t bit = 1u << (x & 31);
            for (std::int32_t p = 0; p <= r.lastPlane && p < 32; ++p) {
                std::int32_t* w = word(std::int64_t{p} * r.wordsPerPlane + row + x / 32);
                if (!w) break;
                auto u = static_cast<std::uint32_t>(*w);
                u = ((static_cast<std::uint32_t>(value) >> p) & 1u) ? (u | bit) : (u & ~bit);
                *w = static_cast<std::int32_t>(u);
            }
            break;
        }
        case StorageBytes: {
            std::int32_t* w = word(row + x / 4);
            if (!w) break;
            const int k = x & 3;
            // The value is cut to its byte: a larger one must not spill
            // into the neighbouring pixels.
            const std::uint32_t kept = static_cast<std::uint32_t>(*w) & static_cast<std::uint32_t>(r.byteMasks[static_cast<std::size_t>(k)]);
            *w = static_cast<std::int32_t>(kept | ((static_cast<std::uint32_t>(value) & 0xFFu) << (8 * k)));
            break;
        }
        case StorageRgb: {
            if (std::int32_t* w = word(row + x)) *w = value;
            break;
        }
        default: {
            std::int32_t* w = word(row + x / 32);
            if (!w) break;
            const std::uint32_t bit = 1u << (x & 31);
            auto u = static_cast<std::uint32_t>(*w);
            *w = static_cast<std::int32_t>(value != 0 ? (u | bit) : (u & ~bit));
            break;
        }
    }
}

// Bit B of a 32-bit pattern word.
std::int32_t bit_of(std::int32_t pattern, int b) { return static_cast<std::int32_t>((static_cast<std::uint32_t>(pattern) >> b) & 1u); }

// Bit of pixel (X, Y) in an 8 x 4 pattern cell.
int cell_bit(std::int32_t x, std::int32_t y) { return 8 * (y & 3) + (x & 7); }

// True when every position of the line type is drawn (line type 0).
bool solid_line_type() {
    const RasterState& r = raster;
    const int length = std::clamp(r.lineTypeLength, 1, 32);
    const std::uint32_t all = length == 32 ? 0xFFFFFFFFu : ((1u << length) - 1u);
    return (static_cast<std::uint32_t>(r.lineTypePattern) & all) == all;
}

}  // namespace

void yyvra1(std::int32_t value, std::int32_t x, std::int32_t y) {
    if (on_page(x, y)) put(value, x, y);
}

void yyvra4(std::int32_t value, std::int32_t x1, std::int32_t y, std::int32_t x2) {
    const RasterState& r = raster;
    if (y < 0 || y > r.rasterMaxY) return;
    const std::int32_t from = std::max(x1, 0);
    const std::int32_t to = std::min(x2, r.rasterMaxX);
    if (to < from) return;
    if (r.storageMode == StorageBytes || r.storageMode == StorageRgb) {
        for (std::int32_t x = from; x <= to; ++x) put(value, x, y);
        return;
    }
    // Bit pages: a run is long and of one value, so each plane's words are
    // fetched once and the bit position walks along them.
    const bool planes = r.storageMode == StoragePlanes;
    const std::int32_t last = planes ? std::min(r.lastPlane, 31) : 0;
    const auto size = static_cast<std::int64_t>(IRBUFF.size());
    for (std::int32_t p = 0; p <= last; ++p) {
        const bool set = planes ? ((static_cast<std::uint32_t>(value) >> p) & 1u) != 0 : value != 0;
        std::int64_t index = std::int64_t{p} * r.wordsPerPlane + std::int64_t{y} * r.wordsPerRow + from / 32;
        std::uint32_t bit = 1u << (from & 31);
        for (std::int32_t x = from; x <= to && index >= 0 && index < size; ++index, bit = 1u) {
            auto u = static_cast<std::uint32_t>(IRBUFF[static_cast<std::size_t>(index)]);
            for (; x <= to && bit != 0; ++x, bit <<= 1) u = set ? (u | bit) : (u & ~bit);
            IRBUFF[static_cast<std::size_t>(index)] = static_cast<std::int32_t>(u);
        }
    }
}

void yyvra2(std::int32_t x1, std::int32_t x2, std::int32_t y) {
    const RasterState& r = raster;
    if (y < 0 || y > r.rasterMaxY) return;
    const std::int32_t from = std::max(x1, 0);
    const std::int32_t to = std::min(x2, r.rasterMaxX);
    if (to < from) return;
    switch (r.pixelDepth) {
        case 1:
            for (std::int32_t x = from; x <= to; ++x) {
                const std::int32_t pattern = (x & 1) == 0 ? r.fillPattern : r.secondFillPattern;
                put(bit_of(pattern, cell_bit(x, y)), x, y);
            }
            break;
        case 3:
            for (std::int32_t x = from; x <= to; ++x) {
                // Column 1 of each pair is the current colour's pattern;
                // two-colour fills take the previous one where x + y is odd.
                const std::size_t which = (r.twoColourFill != 0 && ((x + y) & 1) != 0) ? 0 : 1;
                const int b = cell_bit(x, y);
                const std::int32_t v = bit_of(r.ditherPatterns[0][which], b) + 2 * bit_of(r.ditherPatterns[1][which], b) +
                                       4 * bit_of(r.ditherPatterns[2][which], b);
                put(v, x, y);
            }
            break;
        default:
            if (r.twoColourFill == 0) {
                yyvra4(r.colourValue, from, y, to);
            } else {
                for (std::int32_t x = from; x <= to; ++x)
                    put(((x + y) & 1) == 0 ? r.previousColourValue : r.colourValue, x, y);
            }
            break;
    }
}

void yyvra3(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t skipfirst) {
    RasterState& r = raster;
    const auto far = [](std::int32_t v) { return std::abs(double(v)) > FarBeyondPage; };
    if (far(x1) || far(y1) || far(x2) || far(y2)) {
        const std::int32_t from_x = x1, from_y = y1;
        if (!cut_far_line(x1, y1, x2, y2)) return;
        // The first point is drawn when the line was cut before it.
        if (x1 != from_x || y1 != from_y) skipfirst = 0;
    }
    const std::int64_t dx = std::llabs(std::int64_t{x2} - x1);
    const std::int64_t dy = std::llabs(std::int64_t{y2} - y1);
    std::int32_t xa = std::min(x1, x2), xb = std::max(x1, x2);
    std::int32_t ya = std::min(y1, y2), yb = std::max(y1, y2);
    const std::int32_t colour = r.colourValue;
    const bool solid = solid_line_type();

    if (solid && dy == 0) {
        // A band of lineExtraX + 1 rows: the width measured across x is the
        // one taken from the vertical resolution.
        if (skipfirst != 0) {
            if (x1 < x2)
                ++xa;
            else if (x1 > x2)
                --xb;
            else
                return;
        }
        const std::int64_t first = std::max<std::int64_t>(std::int64_t{y1} - r.lineHalfX, r.clipBottom);
        const std::int64_t last = std::min<std::int64_t>(std::int64_t{y1} - r.lineHalfX + r.lineExtraX, r.clipTop);
        for (std::int64_t row = first; row <= last; ++row) yyvra4(colour, xa, static_cast<std::int32_t>(row), xb);
        return;
    }
    if (solid && dx == 0) {
        if (skipfirst != 0) {
            if (y1 < y2)
                ++ya;
            else
                --yb;
        }
        const std::int64_t first = std::max<std::int64_t>(std::int64_t{x1} - r.lineHalfY, r.clipLeft);
        const std::int64_t last = std::min<std::int64_t>(std::int64_t{x1} - r.lineHalfY + r.lineExtraY, r.clipRight);
        // Rows off the page draw nothing: a column 2^21 rows long is walked
        // only where the page has rows.
        const std::int32_t top = std::min(yb, r.rasterMaxY);
        for (std::int64_t col = first; col <= last; ++col)
            for (std::int32_t y = std::max(ya, 0); y <= top; ++y) yyvra1(colour, static_cast<std::int32_t>(col), y);
        return;
    }

    // Parallel Bresenham copies one pixel apart, all dashed in step.
    const bool steep = dx < dy;
    const std::int32_t copies = (steep ? r.lineExtraX : r.lineExtraY) + 1;
    const std::int32_t repeat = std::max(steep ? r.dashUnitY : r.dashUnitX, 1);
    const std::int32_t length = std::clamp(r.lineTypeLength, 1, 32);
    const std::int32_t major_max = steep ? r.rasterMaxY : r.rasterMaxX;
    const std::int32_t minor_max = steep ? r.rasterMaxX : r.rasterMaxY;
    // The dash state after the whole line, whatever part of it is drawn.
    const std::int64_t steps = (steep ? dy : dx) + (skipfirst != 0 ? 0 : 1);
    std::int32_t end_position = r.lineTypePosition, end_count = r.dashStep;
    dash_walk(end_position, end_count, steps, repeat, length);
    std::int32_t position0 = r.lineTypePosition, count0 = r.dashStep;
    // A thick line (the copies lie side by side across its direction) much
    // longer than the page draws only where its major coordinate is on the
    // page: the rest is cut off, its dash steps counted as walked, so that
    // a line as thick as the page and 2^21 pixels long takes no 2^42 steps.
    const double page_work = 4.0 * (double(r.rasterMaxX) + 2.0) * (double(r.rasterMaxY) + 2.0) + 65536.0;
    if (double(copies) * double(steep ? dy : dx) > page_work) {
        const std::int32_t from_major = steep ? y1 : x1;
        if (!cut_to_band(steep, -1, std::int64_t{major_max} + 1, x1, y1, x2, y2)) {
            r.lineTypePosition = end_position;
            r.dashStep = end_count;
            return;
        }
        const std::int64_t skipped = std::llabs(std::int64_t{steep ? y1 : x1} - from_major);
        if (skipped > 0) {
            dash_walk(position0, count0, skipped - (skipfirst != 0 ? 1 : 0), repeat, length);
            skipfirst = 0;
        }
    }
    const std::int64_t cdx = std::llabs(std::int64_t{x2} - x1);
    const std::int64_t cdy = std::llabs(std::int64_t{y2} - y1);
    const std::int32_t sx = x2 >= x1 ? 1 : -1;
    const std::int32_t sy = y2 >= y1 ? 1 : -1;
    const std::int64_t major_d = steep ? cdy : cdx;
    const std::int64_t minor_d = steep ? cdx : cdy;
    const std::int32_t major_s = steep ? sy : sx;
    const std::int32_t minor_s = steep ? sx : sy;
    const std::int64_t major_start = steep ? y1 : x1;
    const std::int64_t major_end = steep ? y2 : x2;
    const std::int32_t half = steep ? r.lineHalfX : r.lineHalfY;
    const std::int64_t minor_origin = std::int64_t{steep ? x1 : y1} - half;
    const std::int64_t minor_low = steep ? r.clipLeft : r.clipBottom;
    const std::int64_t minor_high = steep ? r.clipRight : r.clipTop;
    const std::int64_t no_step = 2 * minor_d;
    const std::int64_t step = 2 * (minor_d - major_d);

    // Only the copies that can reach the page are walked. A copy whose
    // minor coordinate never comes onto it draws nothing; the copies that
    // start beyond both the page and the clip edge on the side the line
    // moves towards are held at that edge from their first step across, so
    // they all draw the same pixels and one of them stands for the rest.
    std::int64_t k_low = 0, k_high = std::int64_t{copies} - 1;
    if (minor_s > 0) {
        k_low = std::max(k_low, -(minor_origin + minor_d + 1));
        k_high = std::min(k_high, std::max<std::int64_t>(minor_high, minor_max) + 1 - minor_origin);
    } else {
        k_low = std::max(k_low, std::min<std::int64_t>(minor_low, 0) - 1 - minor_origin);
        k_high = std::min(k_high, std::int64_t{minor_max} + minor_d + 1 - minor_origin);
    }
    if (k_low > k_high) k_low = k_high = std::int64_t{copies} - 1;

    for (std::int64_t k = k_low; k <= k_high; ++k) {
        std::int64_t major = major_start;
        std::int64_t minor = minor_origin + k;
        std::int64_t d = 2 * minor_d - major_d;
        if (skipfirst != 0) {
            major += major_s;
            if (d < 0) {
                d += no_step;
            } else {
                minor += minor_s;
                d += step;
            }
        }
        std::int32_t position = position0, count = count0;
        const std::int64_t n = (major_end - major + major_s) / major_s;
        for (std::int64_t p = 0; p < n; ++p) {
            if (position >= 0 && position < 32 && bit_of(r.lineTypePattern, position) != 0) {
                const std::int64_t x = steep ? minor : major;
                const std::int64_t y = steep ? major : minor;
                if (x >= 0 && y >= 0 && x <= r.rasterMaxX && y <= r.rasterMaxY)
                    put(colour, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
            }
            if (d < 0) {
                d += no_step;
            } else {
                minor += minor_s;
                minor = minor_s > 0 ? std::min(minor, minor_high) : std::max(minor, minor_low);
                d += step;
            }
            if (++count > repeat) {
                count = 1;
                if (++position >= length) position = 0;
            }
            major += major_s;
        }
    }
    r.lineTypePosition = end_position;
    r.dashStep = end_count;
}
