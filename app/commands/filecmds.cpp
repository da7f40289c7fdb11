#include "app/commands/filecmds.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "app/state/appdata.h"
#include "app/commands/apphooks.h"
#include "app/files/femread.h"
#include "app/state/gridframe.h"
#include "app/files/gridfiles.h"
#include "app/commands/mainprog.h"
#include "app/state/mainstate.h"
#include "app/commands/mapview.h"
#include "app/commands/onemoment.h"
#include "app/commands/profilecmd.h"
#include "app/records/records.h"
#include "lib/dialog/commondlg.h"
#include "lib/dialog/dialog.h"
#include "lib/dialog/fields.h"
#include "lib/graphics/areas.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/gstate.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/window/errors.h"
#include "lib/window/errortable.h"
#include "lib/window/help.h"
#include "lib/window/menus.h"
#include "lib/window/text.h"
#include "lib/window/winops.h"
#include "lib/window/wintext.h"
#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "platform/application/os_window.h"
#include "resources/mainwin_ids.h"
#include "resources/zeltramo_ids.h"
#include "platform/system/os_codepage.h"

namespace {

// Both leave the user in the directory chosen from. A model or map that is
// not there cannot be created by choosing it, so a file to read must exist.
constexpr int ReadFlags = FileMustExist | FileKeepDirectory;
constexpr int WriteFlags = FileSave | FilePrompt | FileKeepDirectory;

std::string& gtext(GridText t) { return mainstate.gridtexts[static_cast<std::size_t>(t)]; }

// The texts of the About box.
struct AboutLine {
    int field;
    const char* text;
};
constexpr AboutLine AboutLines[] = {
    {AboutProduct, "Zeltramo 2.1"},
    {AboutNodes, "maximum number of nodes 45000"},
    {AboutElements, "maximum number of elements 90000"},
    {AboutGrid, "maximum grid 500x500"},
    {AboutLayers, "maximum layers 17"},
    {AboutPurpose, "node values of a model to grids"},
    {AboutFormats, "Surfer, Arc-Info and MODFLOW"},
};

// The library's error of a file dialog that failed.
constexpr int CommonDialogFailed = 1004;

// The hardcopy drivers of Print and Make WMF.
constexpr int PrinterDriver = 10, MetafileDriver = 11;

// The library's text of one of its error numbers.
std::string library_text(int error) { return std::string(txt_trim(yyerrortext(error))); }

// The profile window while it is open, the map view otherwise.
void draw_current_picture() {
    if (mainstate.profwin == 1) profile_overlay();
    else redraw_view();
}

// The same on a page: the profile window alone, without the map's profile
// line, which on the one page would run straight across the curves.
void draw_page_picture() {
    if (mainstate.profwin == 1) profile_window_redraw();
    else redraw_view();
}

// The current picture on a page of the selected hardcopy driver alone (the
// output file NAME, the printer when absent): drawn from the view as last
// set, fitted to the page's proportions, so that the map keeps its shape
// whatever the window's; the screen gets its own view back afterwards and
// is not drawn. Empty when the output was opened and written, else why
// not, in the system's words where the system refused.
std::string draw_page(std::optional<std::string_view> name, std::optional<std::string_view> title) {
    const PageView page;
    igrinit("HP");
    igrcolourmodel(24);
    // Only what the opening and the closing of the output report counts:
    // errors left from before, or of the drawing itself, say nothing of
    // the file.
    auto forget_errors = [] {
        infoerror(1);
        infoerror(2);
    };
    auto output_failure = [] {
        const int error = infoerror(1), os_code = infoerror(2);
        if (error == 0) return std::string();
        const std::string reason = os_code != 0 ? os_error_reason(os_code) : std::string();
        return reason.empty() ? library_text(error) : reason;
    };
    forget_errors();
    igrhardcopy(name, title);
    std::string failure = output_failure();
    if (failure.empty()) {
        draw_page_picture();
        forget_errors();
    }
    igrhardcopy("S");
    if (failure.empty()) failure = output_failure();
    igrinit("P");
    igrcolourmodel(24);
    return failure;
}

// The notice 2File shows while it writes, 22 characters.
std::string save_notice(int gridtype) {
    const char* t = gridtype == GridSurfer    ? "Save  Surfer grid"
                    : gridtype == GridArcInfo ? "Save Arc-Info grid"
                                              : "Save Modlfow matrix";
    return txt_fixed(t, 22);
}

// The steps of FEM file after a model was loaded.
void model_loaded() {
    MainState& m = mainstate;
    m.plotmode = 1;
    m.showcontour = 0;
    m.showmesh = 1;
    m.loaded = 1;
    WMenuSetState(MenuNetwork, MenuStateChecked, 1);
    WMenuSetState(MenuFilled, MenuStateChecked, 1);
    WMenuSetState(MenuIso, MenuStateChecked, 0);
    WindowTitle("Zeltramo 2.1  " + txt_c(m.femname));
    if (default_grid()) {
        // The default grid is a regular grid: a MODFLOW grid of the model
        // before would otherwise still be calculated.
        m.mfgrid = 0;
        dat18.gridtype = GridArcInfo;
        WMenuSetState(MenuArcInfo, MenuStateChecked, 1);
        WMenuSetState(MenuSurfer, MenuStateChecked, 0);
        WMenuSetState(MenuModflow, MenuStateChecked, 0);
        WMenuSetState(MenuFilled, MenuStateEnabled, 0);
    }
    set_model_set(1);
    // Only the model's own quantities stay active: a quantity of a larger
    // model before holds that model's values, which Calculation gridded
    // for this one while Options, which shows this model's boxes alone,
    // could not switch it off. The head of the first aquifer becomes
    // active where the model has one.
    for (int k = last_model_option() + 1; k < NumGridOptions; ++k) {
        m.optstate[static_cast<std::size_t>(k)] = 0;
        dat5.opton(k) = 'n';
    }
    if (last_model_option() >= 3) {
        m.optstate[3] = 1;
        dat5.opton(3) = 'j';
    }
    // The nearest-node read-out names a node of the model before.
    windowoutstatusbar(4, "");
}

}  // namespace

std::string choose_file(std::string_view filter, int flags, std::string_view title) {
    // The dialog starts without a name, with room for any the system takes.
    std::string chosen(PathRoom, ' ');
    infoerror(1);
    WSelectFile(filter, flags, chosen, title);
    if (winfodialog(4) == 1 && !txt_blank(chosen)) return name_field(txt_trim(chosen));
    if (infoerror(1) == CommonDialogFailed)
        app_input_error("no file was chosen: the file dialog failed (" + library_text(CommonDialogFailed) + ")");
    return {};
}

int selfile(std::string& name, std::string_view extension, std::string_view title, int field, FileUse use) {
    const std::string ext(extension);
    const std::string chosen =
        choose_file("*." + ext + "|*." + ext + "|", use == FileUse::Write ? WriteFlags : ReadFlags, title);
    // The caller's name is kept for a cancelled selection.
    if (chosen.empty()) return 0;
    name = chosen;
    if (field > 0) WDialogPutString(field, name);
    return static_cast<int>(txt_len(name));
}

bool default_grid() {
    MainState& m = mainstate;
    // The grid a load made has as many cells as the spacing of the counts
    // it started from gives, not as many points: spaced by W/(nx - 1), its
    // counts would give one cell fewer each way at every load of the same
    // model. While the counts in force are still those a load made, the
    // next load starts from the counts that load did.
    std::int32_t from_nx = dat8.nx, from_ny = dat8.ny;
    if (m.load_made_nx > 0 && dat8.nx == m.load_made_nx && dat8.ny == m.load_made_ny) {
        from_nx = m.load_from_nx;
        from_ny = m.load_from_ny;
    }
    const float w = dat9.vxmax - dat9.vxmin, h = dat9.vymax - dat9.vymin;
    float size = 0;
    std::int32_t nx = 0, ny = 0;
    if (w > 0 && h > 0 && from_nx > 1 && from_ny > 1) {
        size = std::fmin(w / static_cast<float>(from_nx - 1), h / static_cast<float>(from_ny - 1));
        nx = cells_over(w, size);
        ny = cells_over(h, size);
        // Too many cells for the grid: the cell size that MaxGrid of the
        // Arc-Info dialog takes.
        if ((nx > dat8.nxmax || ny > dat8.nymax) && dat8.nxmax > 0 && dat8.nymax > 0) {
            const float cw = w / static_cast<float>(dat8.nxmax), ch = h / static_cast<float>(dat8.nymax);
            size = cw >= ch ? cw : ch;
            nx = std::min(cells_over(w, size), dat8.nxmax);
            ny = std::min(cells_over(h, size), dat8.nymax);
        }
    }
    if (nx < 2 || ny < 2) {
        app_input_error("the model's extent " + txt_c(edit_f(w, 12, 2)) + " x " + txt_c(edit_f(h, 12, 2)) +
                        " gives fewer than 2 grid points along x or y; the grid stays as it was");
        return false;
    }
    txt_set(gtext(TxX0), edit_f(dat9.vxmin, GridTextLength, 2));
    txt_set(gtext(TxY0), edit_f(dat9.vymin, GridTextLength, 2));
    txt_set(gtext(TxX1), edit_f(dat9.vxmax, GridTextLength, 2));
    txt_set(gtext(TxY1), edit_f(dat9.vymax, GridTextLength, 2));
    // The counts the grid is made from, as the texts show them.
    txt_set(gtext(TxNx), edit_i(from_nx, GridTextLength));
    txt_set(gtext(TxNy), edit_i(from_ny, GridTextLength));
    dat8.xll = dat9.vxmin;
    dat8.yll = dat9.vymin;
    dat8.cellsize = size;
    dat8.nx = nx;
    dat8.ny = ny;
    // The grid is an Arc-Info grid: its points are the cell centres that its
    // header gives (xll + (c - 1/2) cellsize, ...), spaced by the cell size,
    // not points spread over the model's width, which the file would put
    // up to a cell off.
    dat8.gx0 = dat9.vxmin;
    dat8.gx1 = dat9.vxmax;
    dat8.gy0 = dat9.vymin;
    dat8.gy1 = dat9.vymax;
    if (!checkgrid(GridArcInfo)) return false;
    m.load_from_nx = from_nx;
    m.load_from_ny = from_ny;
    m.load_made_nx = dat8.nx;
    m.load_made_ny = dat8.ny;
    // The texts show the angle 0: a rotation kept from the model before
    // would turn the default grid off the model.
    dat12.rotang = 0;
    txt_set(gtext(TxCell), edit_f(size, GridTextLength, 2));
    txt_set(gtext(TxRot), edit_i(0, GridTextLength));
    return true;
}

void cmd_femfile() {
    MainState& m = mainstate;
    std::string name = m.femname;
    m.lname = selfile(name, "fem", "Read FEM file", 0, FileUse::Read);
    if (m.lname > 0) {
        const int status = leesfem(name);
        if (status == FemMissing) app_input_error("model file " + shown_name(txt_c(name)) + " not found");
        if (status == FemLoaded) {
            m.femname = name;
            model_loaded();
        }
    }
    // The load clears the window, also when it fails.
    redraw_view();
}

void cmd_2file() {
    MainState& m = mainstate;
    if (!grid_calculated()) {
        app_input_error("no grid has been calculated for this model and grid definition: "
                        "choose Calculation first; nothing was written");
        redraw_view();
        return;
    }
    std::string name = m.gridname;
    m.lname = selfile(name, "grd", "Save grid", 0, FileUse::Write);
    if (m.lname > 0) {
        m.gridname = name;
        windowcleararea(0, 0, 9999, 9999);
        prompt_line(save_notice(dat18.gridtype));
        savegrd(dat18.gridtype, m.gridname, dat18.roworder);
    }
    redraw_view();
}

void cmd_help() {
    const std::string file = home_name("zeltramo.hlp");
    if (mainstate.lname > 0 && os_path_target_kind(file) == OsPathKind::File) {
        WHelpFile(file);
        return;
    }
    WMessageBox(BoxOk, IconNone, AnswerOk, "No help available", "Missing ZELTRAMO.HLP");
}

void cmd_about() {
    WDialogLoad(DialogAbout);
    for (const AboutLine& l : AboutLines) WDialogPutString(l.field, l.text);
    WDialogShow(-1, -1, 0, 2);
    // Only the box's own button ends it (or its close box): a click in the
    // map carries the same first value as the OK button.
    for (;;) {
        const int id = app_wait_message();
        if (id == ButtonOk || id == ButtonCancel) break;
    }
    app_unload_dialog(DialogAbout);
}

void cmd_make_wmf() {
    MainState& m = mainstate;
    std::string name = m.wmfname;
    m.lname = selfile(name, "wmf", "Name of WMF file", 0, FileUse::Write);
    if (m.lname == 0) return;
    m.wmfname = name;
    const std::string file(txt_trim(m.wmfname));
    igrhardcopyselect(1, MetafileDriver);
    const std::string failure = draw_page(file, std::nullopt);
    // Back to the printer, so that the next Print prints instead of putting
    // the picture on the clipboard.
    igrhardcopyselect(1, PrinterDriver);
    draw_current_picture();
    if (failure.empty()) prompt_line("WMF written to " + os_shown_text_name(file));
    else app_io_error("cannot write", file, failure);
}

void cmd_print() {
    IGrArea(0, 0, 1, 1);
    WHardcopyOptions();
    std::string printed, failure;
    if (winfodialog(4) == 1) {
        // A page can take seconds: the user sees that it is being printed,
        // with the set-up dialog gone and the last notice cleared.
        prompt_line("");
        onemoment("printing");
        os_show_now();
        failure = draw_page(std::nullopt, "Zeltramo Print");
        printed = printed_file();
    }
    draw_current_picture();
    if (!failure.empty()) {
        prompt_line("");
        if (!printed.empty()) app_io_error("cannot write", printed, failure);
        else app_input_error("cannot print: " + failure);
    } else if (!printed.empty()) {
        // A page that went to a file instead of a printer: where it is.
        prompt_line("printed to " + os_shown_text_name(printed));
    }
}
