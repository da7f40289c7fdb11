// The option table's checks: one option at a time, values that fail their
// check ignored, codes 9 to 11 passed on to a running driver.
#include <algorithm>
#include <string>
#include <utility>

#include "lib/graphics/driver.h"
#include "lib/graphics/gstate.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/window/quinda_state.h"
#include "lib/window/text.h"

namespace {

bool in(int value, int lo, int hi) { return value >= lo && value <= hi; }

}  // namespace

void set_extension(std::string& name, std::string_view extension) {
    // The name as the platform takes it, up to a NUL: an extension after
    // the NUL would be no part of the file's name.
    const std::string_view used = txt_arg(name);
    const std::size_t dot = used.rfind('.');
    const std::size_t sep = used.rfind(DirectorySeparator);
    const bool has_extension = dot != std::string_view::npos && (sep == std::string_view::npos || dot > sep);
    std::string renamed(used.substr(0, has_extension ? dot : used.size()));
    renamed += extension;
    // A name the buffer cannot hold with its new extension is kept whole:
    // cut, it would name another file ("graph.ep"), which a run would write
    // over. A run refuses a name longer than the working name.
    if (renamed.size() > name.size()) name = std::move(renamed);
    else txt_set(name, renamed);
}

void igrhardcopyoptions(int code, int value) {
    HardcopyOptionTable& o = gstate.hc.options;
    const std::int32_t active = gstate.hc.active_driver;
    switch (code) {
        case hcopt::PageWidth:
        case hcopt::PageHeight:
        case hcopt::Reserved101:
        case hcopt::Reserved102:
        case hcopt::Reserved103:
        case hcopt::Reserved104:
        case hcopt::Reserved108:
            if (value >= 1) o.set(code, value);
            return;
        case hcopt::Orientation:
            if (!in(value, 0, 3)) return;
            o.set(hcopt::Orientation, value % 2);
            if (value >= 2) {
                const std::int32_t a = o.get(hcopt::PageWidth), b = o.get(hcopt::PageHeight);
                const std::int32_t lo = std::min(a, b), hi = std::max(a, b);
                o.set(hcopt::PageWidth, value == 2 ? lo : hi);
                o.set(hcopt::PageHeight, value == 2 ? hi : lo);
            }
            return;
        case hcopt::ColourMode:
            if (in(value, 0, 2)) o.set(hcopt::ColourMode, value);
            return;
        case hcopt::Copies: o.set(hcopt::Copies, std::max(value, 1)); return;
        case hcopt::LineThickness:
            o.set(hcopt::LineThickness, std::max(value, 1));
            yyhdrv(OpLineWidth);
            return;
        case hcopt::LineJoin:
        case hcopt::LineCap:
            if (!in(value, 0, 2)) return;
            o.set(code, value);
            yyhdrv(code == hcopt::LineJoin ? OpLineJoin : OpLineCap);
            return;
        case hcopt::HatchSpacingOption: o.set(hcopt::HatchSpacingOption, std::max(value, 100)); return;
        case hcopt::ResolutionIndex:
            if (!in(value, 1, hcstate.models.ResolutionCount)) return;
            o.set(hcopt::ResolutionIndex, value);
            hcstate.ResolutionIndex = value;
            return;
        case hcopt::NeverStored: return;
        case hcopt::PostScriptPathLimit:
            if (in(value, 10, 255)) o.set(hcopt::PostScriptPathLimit, value);
            return;
        case hcopt::LabelTerminator:
            if (in(value, 1, 127)) o.set(hcopt::LabelTerminator, value);
            return;
        case hcopt::EpsFormat:
            o.set(hcopt::EpsFormat, value);
            if (active == DriverPostScript && !txt_blank(gstate.hc.output_name))
                set_extension(gstate.hc.output_name, value == 0 ? ".ps" : ".eps");
            return;
        case hcopt::BitsPerPixel: {
            const bool ok = (active == DriverImageFile && (value == 1 || value == 4 || value == 8 || value == 24)) ||
                            (active == DriverDxf && (value == 3 || value == 4 || value == 8));
            if (ok) o.set(hcopt::BitsPerPixel, value);
            return;
        }
        case hcopt::RowCompression:
            if (in(value, 0, hcstate.models.Option24Limit)) o.set(hcopt::RowCompression, value);
            return;
        case hcopt::ImageFormat:
            o.set(hcopt::ImageFormat, value);
            if (active == DriverImageFile && !txt_blank(gstate.hc.output_name))
                set_extension(gstate.hc.output_name, value == 1 || value == 2 ? ".bmp" : value == 3 ? ".png" : ".pcx");
            return;
        case hcopt::Reserved105:
            if (in(value, 1, 4)) o.set(hcopt::Reserved105, value);
            return;
        default:
            // 3, 4, 7, 15, 17..20, 25, 27..29, 106, 107: any value; other
            // codes are not in the table and set() ignores them.
            o.set(code, value);
            return;
    }
}
