// The options entry of the selected driver and the image print options.
#include <array>
#include <cmath>
#include <cstdlib>

#include "lib/dialog/commondlg.h"
#include "lib/dialog/dialog.h"
#include "lib/graphics/areas.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/gstate.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/hardcopy/gdilayer.h"
#include "lib/hardcopy/hcstate.h"
#include "lib/hardcopy/pending.h"
#include "lib/hardcopy/windriver.h"
#include "lib/window/errors.h"
#include "lib/window/text.h"

namespace {

constexpr std::string_view kOptionsName = "WHardcopyOptions";

// Thousandths of an inch and hundredths of a millimetre per point, as the
// 32-bit values the conversion has always used.
constexpr float ThousandthsPerPoint = 1000.0f / 72.0f;
constexpr float HundredthsMmPerPoint = 2540.0f / 72.0f;

std::int32_t to_dialog(float f, std::int32_t points) {
    return static_cast<std::int32_t>(static_cast<long double>(f) * points);
}

std::int32_t to_points(float f, std::int32_t length) {
    return static_cast<std::int32_t>(std::floor(static_cast<long double>(length) / f + 0.5L));
}

// The page set-up dialog of the Windows printer; false when there is no
// printer.
bool printer_setup(int units) {
    if (hcstate.PrinterAvailable() == 0) {
        yyerror(63, kOptionsName);
        return false;
    }
    const HardcopyOptionTable& o = gstate.hc.options;
    const float f = units < 2 ? ThousandthsPerPoint : HundredthsMmPerPoint;
    // The page's lengths in the dialog's units. The option table keeps whole
    // points, which give a length back only to within a point: a margin
    // typed as 20 mm came back as 20.1, and every orientation changed
    // moved the margins again. A length the user confirmed opens as it was
    // typed while its option still holds the points it was stored as.
    static constexpr int PageCodes[4] = {hcopt::PageWidth, hcopt::PageHeight, hcopt::PageOffsetX, hcopt::PageOffsetY};
    HardcopyState::ConfirmedPage& kept = hcstate.confirmed_page;
    std::array<std::int32_t, 4> lengths{};
    for (std::size_t k = 0; k < 4; ++k) {
        const std::int32_t points = o.get(PageCodes[k]);
        lengths[k] = kept.units == units && kept.points[k] == points ? kept.lengths[k] : to_dialog(f, points);
    }
    auto& [width, height, left, top] = lengths;
    std::int32_t paper_w = 0, paper_h = 0;
    std::int32_t orientation = o.get(hcopt::Orientation), copies = o.get(hcopt::Copies);
    std::int32_t colours = gstate.hc.colour_count(), result = 0;
    yyprintdialog(paper_w, paper_h, width, height, left, top, orientation, copies, units, colours, result);
    if (result != 1) {
        hardcopy_pending.set_dialog_result(0);
        return true;
    }
    kept.units = units;
    for (std::size_t k = 0; k < 4; ++k) {
        kept.lengths[k] = lengths[k];
        kept.points[k] = to_points(f, lengths[k]);
        igrhardcopyoptions(PageCodes[k], kept.points[k]);
    }
    igrhardcopyoptions(hcopt::Orientation, orientation);
    igrhardcopyoptions(hcopt::Copies, copies);
    const std::int32_t before = gstate.hc.colour_count();
    if (before <= 2 && colours > 2) igrhardcopyoptions(hcopt::Monochrome, 0);
    if (before > 2 && colours <= 2) igrhardcopyoptions(hcopt::Monochrome, 1);
    gstate.hc.set_colour_count(colours);
    hardcopy_pending.set_dialog_result(1);
    return true;
}

}  // namespace

void WHardcopyOptions(std::optional<int> measure, std::string* name) {
    if (gstate.hc.active_driver == 0) return yyerror(46, kOptionsName);
    // Every shown window keeps its picture while the dialog is up, the root
    // window included.
    std::int32_t status = 0;
    hardcopy_pending.yygetwindowbitmap(1, NoWindowLeftOut, status);
    if (status != 0) yyerror(status, kOptionsName);

    // Library dialogs: 0 points, 1 inches, 2 centimetres, 3 millimetres.
    // The platform dialog knows inches (below 2) and millimetres.
    int units = 0;
    const bool restricted = measure && *measure < 0;
    // The bounds are compared, not the absolute value, which the lowest
    // integer does not have.
    if (measure && *measure >= -3 && *measure <= 3) {
        units = std::abs(*measure);
    } else {
        std::int32_t locale = 2;
        yygetmeasure(locale);
        units = locale == 1 ? 1 : 2;
    }

    // The driver that last answered its initialisation: a selected number
    // without a driver (5, 7, above 12) has no dialog of its own.
    const std::int32_t driver = gstate.hc.active_driver;
    if (driver == DriverWindowsPrinter) {
        printer_setup(units);
    } else {
        // The option table's own name may be longer than 260 characters
        // (an extension made it so, kept whole); the field shows it whole and
        // OK stores it whole, never cut to another file's name. A caller's
        // name takes up to 260 characters, and no more than its own length:
        // a longer one typed is refused, not cut when it is written back.
        std::string& target = name ? *name : gstate.hc.output_name;
        const std::size_t length =
            name ? std::min(HardcopyNameLength, target.size()) : std::max(HardcopyNameLength, target.size());
        std::string edited = txt_fixed(target, length);
        if (driver == DriverHpgl || driver == DriverPostScript || driver == DriverRasterPrinter ||
            driver == DriverHpgl2)
            yypgdlg1(units, edited, driver, gstate.hc.options, 0, restricted ? 1 : 0);
        else
            yypgdlg2(units, edited, 32000 + driver, 3, restricted ? 1 : 0);
        if (hardcopy_pending.dialog_result() == 1) {
            if (!name && txt_len(edited) > target.size()) target = edited;
            else txt_set(target, edited);
        }
    }
    hardcopy_pending.yygetwindowbitmap(0, NoWindowLeftOut, status);
}

namespace {

// The Windows printer's page for image prints, asked of the machine.
void query_image_printer() {
    ImagePrintTable& t = hcstate.ImagePrintOptions;
    PrinterQueryWords& p = hcstate.printer_to_change();
    std::int32_t w = 0, h = 0, x = 0, y = 0, orient = 0, copies = 0, colours = 0, os_error = 0;
    yysavefp();
    yywprinfo(p.PaperLong, p.PaperShort, w, h, x, y, orient, copies, colours, os_error);
    yyrestfp();
    t.set(hcopt::PageWidth, w), t.set(hcopt::PageHeight, h);
    t.set(hcopt::PageOffsetX, x), t.set(hcopt::PageOffsetY, y);
    t.set(hcopt::Orientation, orient), t.set(hcopt::Copies, copies);
    p.PrinterAvailable = os_error == 0 ? 1 : 0;
}

// The codes every image print device shares.
void common_image_codes() {
    ImagePrintTable& t = hcstate.ImagePrintOptions;
    t.set(hcopt::ColourMode, 0), t.set(hcopt::Monochrome, 1), t.set(hcopt::ResolutionIndex, 0);
    t.set(hcopt::ControlSwitch, 3), t.set(hcopt::RasterPrinterSwitch, 0);
    t.set(hcopt::RowCompression, std::min(hcstate.models.Option24Limit, 2));
}

}  // namespace

void carry_out_printer_queries() {
    const std::int32_t pending = hcstate.printer_query_pending;
    hcstate.printer_query_pending = 0;
    if (pending & PendingImagePrinter) query_image_printer();
    if (pending & PendingPrinterPage) query_printer_page();
}

void choose_start_image_printer() {
    hcstate.ImagePrintOptions.ImagePrintDriver = DriverWindowsPrinter;
    hcstate.printer_query_pending |= PendingImagePrinter;
    common_image_codes();
}

void igrprintimageselect(std::optional<int> idriver) {
    ImagePrintTable& t = hcstate.ImagePrintOptions;
    const DeviceModels& m = hcstate.models;
    t.ImagePrintDriver = idriver && (*idriver == 2 || *idriver == 4) ? *idriver : DriverWindowsPrinter;
    switch (t.ImagePrintDriver) {
        case DriverPostScript:
            t.set(hcopt::PageWidth, 756), t.set(hcopt::PageHeight, 540);
            t.set(hcopt::PageOffsetX, 42), t.set(hcopt::PageOffsetY, -20);
            t.set(hcopt::Orientation, 1), t.set(hcopt::Copies, 1);
            txt_set(hcstate.PrintImageFileName, "zerizazo.ps");
            break;
        case DriverRasterPrinter: {
            // Page printers (families above 5) print images in landscape with margins.
            const bool page_printer = m.PrinterFamily > 5;
            t.set(hcopt::PageWidth, 576), t.set(hcopt::PageHeight, 432);
            t.set(hcopt::PageOffsetX, page_printer ? 100 : 0), t.set(hcopt::PageOffsetY, page_printer ? 70 : 0);
            t.set(hcopt::Orientation, page_printer ? 1 : 0), t.set(hcopt::Copies, 1);
            txt_set(hcstate.PrintImageFileName, "zerizazo.prn");
            break;
        }
        default: query_image_printer(); break;
    }
    common_image_codes();
}
