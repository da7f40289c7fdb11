#pragma once
// The hardcopy state: the words of the hardcopy subsystem that are not part
// of the graphics state (gstate.hc holds those the graphics core reads),
// with the printer, plotter and HP-GL/2 device models, the output channels
// and the image print options. One instance, one reset.
//
// Where the rest of the hardcopy words live: the working output name is
// DriverText, the driver number HardcopyDriverNumber is
// gstate.hc.selected_driver, the option table gstate.hc.options, the output
// name gstate.hc.output_name, the colour count gstate.hc.colour_count(),
// PageHasContent gstate.hc.page_in_progress, the scale gstate.hc.x_scale
// and y_scale, the hatch spacing gstate.hc.HardcopyFillSpacing.
#include <array>
#include <cstdint>
#include <string>

constexpr std::size_t HardcopyTitleLength = 200;
constexpr std::size_t HardcopyNameLength = 260;

// Unknown pen position of the line writers.
constexpr float UnknownPenPosition = -9999.0f;

// Output channels 1..ChannelCount; the drivers use channel 2.
constexpr int ChannelCount = 4;
constexpr int DriverChannel = 2;
// Bytes a channel gathers before it writes them: a driver's records are
// tens of bytes, and a write of each would cost more than the driver.
constexpr std::size_t ChannelBlockBytes = std::size_t{64} << 10;

// One output channel. A regular file (or a name not there yet) is written
// as a file beside it that the close renames onto it, so a run that fails
// leaves the old file where it was; a device or FIFO is written directly.
struct OutputChannel {
    std::int32_t handle = -1;   // operating-system handle, -1 closed
    std::string pending;        // bytes gathered, not yet written
    std::string temp;           // the file beside the target; empty when the target itself is open
    bool saved = false;         // opened by the save (beside, or in place): committed or abandoned at the close
    std::string target;
    int write_status = 0;       // the first failed write's operating-system code, reported at the close
};

// The codes of the hardcopy option table (gstate.hc.options), which the
// image print options (ImagePrintOptions below) share; option(code) in
// lib/graphics/gstate.h reads the table. Codes 101..108 are kept and
// checked but read by nothing.
namespace hcopt {
enum Code : int {
    PageWidth = 1,            // points
    PageHeight = 2,
    PageOffsetX = 3,
    PageOffsetY = 4,
    Orientation = 5,          // 0 portrait, 1 landscape
    ColourMode = 6,
    Monochrome = 7,
    Copies = 8,
    LineThickness = 9,        // tenths of a point
    LineJoin = 10,
    LineCap = 11,
    HatchSpacingOption = 12,  // hundredths of a point
    ResolutionIndex = 13,     // into the printer model's resolution list
    NeverStored = 14,
    PostScriptEndOfJob = 15,  // the end-of-job character after the file
    PostScriptPathLimit = 16, // segments of a path before it is painted
    LineMode = 17,            // a blank before every line
    HpglSwitch = 18,          // HP-GL: the metadata records and pen widths
    ControlSwitch = 19,       // plotter and printer control sequences
    RasterPrinterSwitch = 20,
    LabelTerminator = 21,     // character code that ends an HP-GL label
    EpsFormat = 22,
    BitsPerPixel = 23,
    RowCompression = 24,      // raster printer rows
    HpglOption = 25,          // HP-GL: fills drawn by the plotter
    ImageFormat = 26,
    MetafileFormat = 27,
    CgmFontNames = 28,
    MetafileOption = 29,      // passed to the metafile's open
    Reserved101 = 101,        // 101..104 and 108: at least 1
    Reserved102 = 102,
    Reserved103 = 103,
    Reserved104 = 104,
    Reserved105 = 105,        // 1..4
    Reserved106 = 106,        // any value
    Reserved107 = 107,
    Reserved108 = 108,
};
}  // namespace hcopt

// Choosing the Windows printer (for image prints at the start, as the
// hardcopy device at its initialisation) does not ask the machine for it:
// loading the print system would cost every run, printing or not. The
// query is put off until something reads or writes what it fills: the
// printer words below, the image print page (codes 1..5 and 8), the option
// table's page codes (1..5, 7 and 8) and the hardcopy colour count
// (gstate.hc), and the printer's names in the window table (wtab). Each of
// these is behind accessors that carry out a query put off first, so no
// reader sees a value still to be asked for and no write is overwritten
// by a query that was put off before it.
inline void settle_printer_query();

// ImagePrintOptions: codes 1..24 laid out as the option table, and the
// device chosen for image prints.
class ImagePrintTable {
public:
    std::int32_t ImagePrintDriver = 0;  // 2 PostScript, 4 raster printer, 10 Windows printer
    std::int32_t get(int code) const {
        if (printer_page_code(code)) settle_printer_query();
        return code >= 1 && code <= 24 ? codes_[static_cast<std::size_t>(code - 1)] : 0;
    }
    void set(int code, std::int32_t value) {
        if (printer_page_code(code)) settle_printer_query();
        if (code >= 1 && code <= 24) codes_[static_cast<std::size_t>(code - 1)] = value;
    }

private:
    // The codes the Windows printer's page for image prints fills.
    static constexpr bool printer_page_code(int code) {
        return (code >= hcopt::PageWidth && code <= hcopt::Orientation) || code == hcopt::Copies;
    }
    std::array<std::int32_t, 24> codes_{};
};

// Selected models and what the printer model's record says.
struct DeviceModels {
    std::int32_t printer_model = 0;      // 2..38 (not 27)
    std::int32_t plotter_model = 0;      // 1..10
    std::int32_t hpgl2_device = 0;       // 1..5
    std::int32_t hpgl2_chosen = 0;       // 1 once the device type was chosen explicitly
    std::int32_t PrinterFamily = 0;      // 1..10
    std::int32_t PrinterPlanes = 0;
    std::int32_t PrinterColourKind = 0;  // 0 monochrome, 1 RGB, 2 CMY
    std::int32_t Option24Limit = 0;
    std::array<std::int32_t, 4> ResolutionList{};
    std::int32_t ResolutionCount = 0;
    std::int32_t DotsPerPass = 0;
    std::int32_t LineFeedUnits = 0;
};

// The printer words: whether the printer answered its last query, the
// longer and the shorter side of its paper in points, and what the Windows
// printer driver's query of the page gave (its OS error code and colours).
struct PrinterQueryWords {
    std::int32_t PrinterAvailable = 0;
    std::int32_t PaperLong = 0;
    std::int32_t PaperShort = 0;
    std::int32_t PrinterQueryError = 0;
    std::int32_t PrinterQueryColours = 0;
};

// The queries a choice of the Windows printer puts off, carried out in this
// order (the image printer's is the start's, before any initialisation).
constexpr std::int32_t PendingImagePrinter = 1;
constexpr std::int32_t PendingPrinterPage = 2;
void carry_out_printer_queries();

struct HardcopyState {
    std::string HardcopyTitle = std::string(HardcopyTitleLength, ' ');
    std::string SpoolPlotName = std::string(HardcopyNameLength, ' ');
    std::string SpoolDumpName = std::string(HardcopyNameLength, ' ');
    std::string PrintImageFileName = std::string(HardcopyNameLength, ' ');
    std::string PrintCommand = std::string(HardcopyNameLength, ' ');

    std::int32_t DriverCanSpool = 0;
    std::int32_t HardcopyErrorFlag = 0;
    std::array<float, 2> PenPosition{UnknownPenPosition, UnknownPenPosition};

    // Device words a driver sets.
    std::array<std::int32_t, 2> HardcopyResolution{};
    std::int32_t ResolutionIndex = 0;
    std::int32_t LineModeWord = 0;
    std::int32_t PlotterPenCount = 0;

    // The printer words, filled by the printer query (settle_printer_query).
    std::int32_t PrinterAvailable() const { return printer().PrinterAvailable; }
    std::int32_t PaperLong() const { return printer().PaperLong; }
    std::int32_t PaperShort() const { return printer().PaperShort; }
    const PrinterQueryWords& printer() const {
        if (printer_query_pending != 0) carry_out_printer_queries();
        return printer_;
    }
    // The words to write (the queries, a reset): a query put off is carried
    // out first, as for a reader.
    PrinterQueryWords& printer_to_change() {
        if (printer_query_pending != 0) carry_out_printer_queries();
        return printer_;
    }
    std::int32_t printer_query_pending = 0;   // PendingImagePrinter | PendingPrinterPage

    // The file selector's filter and title of the option dialogs, kept
    // from one call to the next.
    std::string OptionsFilter = std::string(40, ' ');
    std::string OptionsTitle = std::string(40, ' ');

    ImagePrintTable ImagePrintOptions;
    DeviceModels models;

    // The page set-up's width, height, left and top margin as the user
    // confirmed them last, in the units of that dialog (units -1: none
    // yet), beside the whole points the option table took of each. A
    // length whose option still holds those points opens the next set-up
    // as it was confirmed, not as the points give it back.
    struct ConfirmedPage {
        int units = -1;
        std::array<std::int32_t, 4> lengths{};
        std::array<std::int32_t, 4> points{};
    } confirmed_page;

    std::array<OutputChannel, ChannelCount> channels;
    // Bytes a channel gathers before writing: ChannelBlockBytes, or 0 for a
    // write per call (a test seam: the unbuffered writes to compare with).
    std::size_t channel_block = ChannelBlockBytes;

    // The run that ended last wrote to the spool file, and one of the
    // spooled runs since the pending command was given failed to open or
    // write it: the command would print a stale or missing file.
    std::int32_t spooling = 0;
    std::int32_t spool_failed = 0;
    // The run's output name was longer than the working name holds: cut, it
    // would name another file, which the run would write over.
    std::int32_t output_name_cut = 0;

private:
    PrinterQueryWords printer_;
};

extern HardcopyState hcstate;

// Asks the printer what choosing it put off: its name, its page, whether it
// is there. Nothing when no query waits.
inline void settle_printer_query() {
    if (hcstate.printer_query_pending != 0) carry_out_printer_queries();
}
// The same for a reader of the hardcopy device's page only (the option
// table, the colour count): the image printer's query alone may wait on.
inline void settle_printer_page() {
    if (hcstate.printer_query_pending & PendingPrinterPage) carry_out_printer_queries();
}

// What library start-up clears before it reads the settings file: the
// image-print name, the HP-GL/2 device type and its chosen flag, the model
// selections, the printer flag, a query put off and the spool names.
void clear_hardcopy_words();

// Back to the state of a fresh process, open channels closed. For tests.
void reset_hardcopy_state();
