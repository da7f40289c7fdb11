#include "app/commands/griddef.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "app/commands/mapview.h"
#include "app/state/appdata.h"
#include "app/commands/apphooks.h"
#include "app/state/gridframe.h"
#include "app/files/femread.h"
#include "app/commands/filecmds.h"
#include "app/state/mainstate.h"
#include "app/files/delrfiles.h"
#include "app/records/records.h"
#include "lib/dialog/fields.h"
#include "lib/window/menus.h"
#include "lib/window/text.h"
#include "resources/mainwin_ids.h"
#include "resources/zeltramo_ids.h"

namespace {

std::string& gtext(GridText t) { return mainstate.gridtexts[static_cast<std::size_t>(t)]; }

// A count from an entered real: Surfer rounds to the nearest integer (halves
// away from zero), Arc-Info truncates. Values far outside any grid are held
// at a bound first so the conversion is defined; checkgrid clamps the rest.
std::int32_t count_of(float v, bool round) {
    if (std::isnan(v)) return 0;
    const double w = round ? std::round(static_cast<double>(v)) : std::trunc(static_cast<double>(v));
    if (w > 1.0e6) return 1000000;
    if (w < -1.0e6) return -1000000;
    return static_cast<std::int32_t>(w);
}

// The grid as it was before a command, put back when the command is
// abandoned, with the Grid and Plot menus' marks that show it.
struct GridSnapshot {
    Dat8 d8;
    Dat12 d12;
    Dat18 d18;
    Dat17 d17;
    MainState ms;
    struct Mark {
        int item, kind, state;
    };
    std::array<Mark, 6> marks{{{MenuModflow, MenuStateChecked, -1},
                               {MenuSurfer, MenuStateChecked, -1},
                               {MenuArcInfo, MenuStateChecked, -1},
                               {MenuFilled, MenuStateChecked, -1},
                               {MenuIso, MenuStateChecked, -1},
                               {MenuIso, MenuStateEnabled, -1}}};
    void save() {
        d8 = dat8;
        d12 = dat12;
        d18 = dat18;
        d17 = dat17;
        ms = mainstate;
        for (Mark& m : marks) yymngflg(m.item, m.kind, m.state);
    }
    void restore() const {
        dat8 = d8;
        dat12 = d12;
        dat18 = d18;
        dat17 = d17;
        mainstate = ms;
        for (const Mark& m : marks)
            if (m.state >= 0) WMenuSetState(m.item, m.kind, m.state);
    }
};

// A grid dialog goes when its command ends.
void unload(int dialog) {
    WDialogSelect(dialog);
    WDialogUnload();
}

// The text fields of a grid dialog, the grid texts they show and their
// labels, in the order the dialog is filled.
struct GridField {
    int field;
    GridText text;
    const char* label;
};
constexpr GridField SurferFields[] = {{SurferXmin, TxX0, "Xmin"}, {SurferYmin, TxY0, "Ymin"},
                                      {SurferXmax, TxX1, "Xmax"}, {SurferYmax, TxY1, "Ymax"},
                                      {SurferNx, TxNx, "Nx"},     {SurferNy, TxNy, "Ny"},
                                      {SurferAngle, TxRot, "alpha in degrees"}};
constexpr GridField ArcInfoFields[] = {{ArcInfoXmin, TxX0, "Xmin"},          {ArcInfoYmin, TxY0, "Ymin"},
                                       {ArcInfoCellSize, TxCell, "gridcel size"}, {ArcInfoNx, TxX1, "NX points"},
                                       {ArcInfoNy, TxY1, "NY points"},       {ArcInfoAngle, TxRot, "corner in degrees"}};
constexpr GridField ModflowFields[] = {{ModflowX, TxX0, "Lower left corner x"},
                                       {ModflowY, TxY0, "Lower left corner y"},
                                       {ModflowAngle, TxRot, "Rotation in degrees"}};

// An entry is taken whole: cut at the text's 12 characters a number typed
// longer (an exponent form copied from a grid file, "-0.155000E+06") would
// read as another number ("-0.155000E+0").
void read_fields(std::span<const GridField> fields) {
    for (const auto& [field, text, label] : fields) gtext(text) = yydialoggetwhole(field, GridTextLength);
}

// The number entries of a grid dialog. The texts show the values rounded
// (two decimals, whole counts and degrees); an entry left as shown keeps
// the value behind its text, so a dialog left unchanged changes nothing
// (a cell size of 48.7125 came back as 48.71, and the grid moved). An
// entry changed is read as a number (a decimal comma taken); one left
// empty keeps its quantity, and one that is not a number is refused: the
// command says which, with the text typed, and keeps the dialog up for it
// to be corrected, where the old value would have been kept unseen.
class Entries {
public:
    explicit Entries(std::span<const GridField> fields) : fields_(fields) {}

    void put_real(GridText t, float v) { put(t, edit_f(v, GridTextLength, 2), v); }
    void put_count(GridText t, long long v) { put(t, edit_i(v, GridTextLength), static_cast<double>(v)); }
    void put_angle() { put(TxRot, edit_i(rotang_degrees(), GridTextLength), dat12.rotang); }
    // The text as it stands; when it shows v as put_real or put_angle would,
    // it stands for v.
    void keep_real(GridText t, float v) { keep(t, edit_f(v, GridTextLength, 2), v); }
    void keep_angle() { keep(TxRot, edit_i(rotang_degrees(), GridTextLength), dat12.rotang); }

    // The entries' texts as typed.
    void read() { read_fields(fields_); }

    // The entry's value into v.
    void real(GridText t, float& v) {
        double shown = 0;
        if (as_shown(t, shown)) v = static_cast<float>(shown);
        else number(t, v);
    }
    // A count: Surfer rounds the entered real, Arc-Info truncates it.
    void count(GridText t, bool round, std::int32_t& n) {
        double shown = 0;
        if (as_shown(t, shown)) {
            n = static_cast<std::int32_t>(shown);
            return;
        }
        float v = std::nanf("");
        number(t, v);
        if (!std::isnan(v)) n = count_of(v, round);
    }
    // The angle in degrees becomes the rotation, taken as the settings file
    // gives it back: in whole degrees within one turn. A fraction or a turn
    // kept would turn this grid otherwise than the one the next start reads
    // (720.5 computed at 720.5 degrees came back at 1), with the dialog
    // showing whole degrees all the while. The text shows the angle taken.
    void angle() {
        double shown = 0;
        if (as_shown(TxRot, shown)) return;
        float deg = std::nanf("");
        number(TxRot, deg);
        if (std::isnan(deg)) return;
        const int kept = degrees_in_turn(deg);
        dat12.rotang = degrees_to_rotang(static_cast<float>(kept));
        txt_set(gtext(TxRot), edit_i(kept, GridTextLength));
    }

    // After the entries were taken: false, with the message, when any was
    // not a number; the refusals are forgotten for the next try.
    bool all_numbers() { return numbers_.all_numbers("the grid stays as it was"); }

private:
    struct Shown {
        bool set = false;
        std::string text;
        double value = 0;
    };

    static std::string_view blanks_off(std::string_view s) {
        const std::size_t a = s.find_first_not_of(' ');
        return a == std::string_view::npos ? std::string_view{} : txt_trim(s.substr(a));
    }
    void put(GridText t, std::string text, double value) {
        txt_set(gtext(t), text);
        shown_[static_cast<std::size_t>(t)] = {true, std::move(text), value};
    }
    void keep(GridText t, std::string text, double value) {
        if (blanks_off(gtext(t)) == blanks_off(text)) shown_[static_cast<std::size_t>(t)] = {true, std::move(text), value};
    }
    bool as_shown(GridText t, double& value) const {
        const Shown& s = shown_[static_cast<std::size_t>(t)];
        if (!s.set || blanks_off(gtext(t)) != blanks_off(s.text)) return false;
        value = s.value;
        return true;
    }
    // v from the entry when it is a number; unchanged when it is empty.
    void number(GridText t, float& v) {
        for (const GridField& f : fields_)
            if (f.text == t) return numbers_.read(f.field, f.label, gtext(t), v);
    }

    std::span<const GridField> fields_;
    std::array<Shown, GridTextCount> shown_{};
    TypedNumbers numbers_;
};

// The grid type's menu item checked, the other two not.
void check_grid_menu(int item) {
    for (int m : {MenuSurfer, MenuArcInfo, MenuModflow}) WMenuSetState(m, MenuStateChecked, m == item ? 1 : 0);
}

void put_fields(std::span<const GridField> fields) {
    for (const auto& [field, text, label] : fields) WDialogPutString(field, gtext(text));
}

// The end of the Surfer and Arc-Info commands: the entered angle, the
// recomputed grid, the dialog closed and the view redrawn. Entries that are
// not numbers or make no grid are reported and the command's changes
// undone; the dialog stays up with the entries as typed, for the user to
// correct them (false).
bool finish_regular(int type, int dialog, const GridSnapshot& before, Entries& entries) {
    entries.angle();
    if (!entries.all_numbers() || !checkgrid(type)) {
        before.restore();
        return false;
    }
    unload(dialog);
    redraw_view();
    return true;
}

// The kind of grid in force: the one Calculation computes and the map
// outlines.
enum class InForce { Surfer, ArcInfo, Modflow };
InForce grid_in_force() {
    if (mainstate.mfgrid == 1) return InForce::Modflow;
    return dat18.gridtype == GridArcInfo ? InForce::ArcInfo : InForce::Surfer;
}

// The Surfer or MODFLOW grid in force in the Arc-Info form: cells over the
// same area (a Surfer grid's points become cell centres, a MODFLOW grid's
// cells give their mean width and height), square at the finer of the two
// spacings, or at MaxGrid's size when that needs more cells than a grid
// holds. Points spaced alike in x and y are all kept. The first cell centre
// stays where it lies in the world, so a turned grid turns about it. False
// (the grid untouched) when the area gives no Arc-Info grid.
bool take_arcinfo_form(InForce kind) {
    Dat8 g = dat8;
    float x0 = 0, y0 = 0, w = 0, h = 0;
    std::int32_t cx = 0, cy = 0;
    if (kind == InForce::Modflow) {
        x0 = g.gx0;
        y0 = g.gy0;
        w = g.gx1 - g.gx0;
        h = g.gy1 - g.gy0;
        cx = dat16.ncol;
        cy = dat16.nrow;
    } else {
        if (g.nx < 2 || g.ny < 2) return false;
        const float sx = std::fabs(g.gx1 - g.gx0) / static_cast<float>(g.nx - 1);
        const float sy = std::fabs(g.gy1 - g.gy0) / static_cast<float>(g.ny - 1);
        x0 = std::fmin(g.gx0, g.gx1) - 0.5f * sx;
        y0 = std::fmin(g.gy0, g.gy1) - 0.5f * sy;
        w = sx * static_cast<float>(g.nx);
        h = sy * static_cast<float>(g.ny);
        cx = g.nx;
        cy = g.ny;
    }
    if (!(cx >= 1 && cy >= 1 && w > 0 && h > 0 && g.nxmax > 0 && g.nymax > 0)) return false;
    float c = std::fmin(w / static_cast<float>(cx), h / static_cast<float>(cy));
    g.nx = count_of(w / c, true);
    g.ny = count_of(h / c, true);
    if (g.nx > g.nxmax || g.ny > g.nymax) {
        c = std::fmax(w / static_cast<float>(g.nxmax), h / static_cast<float>(g.nymax));
        g.nx = std::min(count_of(w / c, true), g.nxmax);
        g.ny = std::min(count_of(h / c, true), g.nymax);
    }
    float ox = x0 + 0.5f * c, oy = y0 + 0.5f * c;
    rotate(ox, oy, -1);
    g.cellsize = c;
    g.xll = ox - 0.5f * c;
    g.yll = oy - 0.5f * c;
    if (!grid_fault(GridArcInfo, g).empty()) return false;
    grid_spacing(GridArcInfo, g);
    dat8 = g;
    return true;
}

}  // namespace

void cmd_surfer() {
    mainstate.showcontour = 0;
    mainstate.mfgrid = 0;
    mainstate.selflags = 2;
    dat18.gridtype = GridSurfer;
    check_grid_menu(MenuSurfer);
    WMenuSetState(MenuIso, MenuStateEnabled, 1);
    if (dat8.nx >= 2 && dat8.ny >= 2) {
        dat8.dx = (dat8.gx1 - dat8.gx0) / static_cast<float>(dat8.nx - 1);
        dat8.dy = (dat8.gy1 - dat8.gy0) / static_cast<float>(dat8.ny - 1);
    }
    Entries entries(SurferFields);
    entries.put_real(TxX0, std::fmin(dat8.gx0, dat8.gx1));
    entries.put_real(TxX1, std::fmax(dat8.gx0, dat8.gx1));
    entries.put_real(TxY0, std::fmin(dat8.gy0, dat8.gy1));
    entries.put_real(TxY1, std::fmax(dat8.gy0, dat8.gy1));
    entries.put_count(TxNx, dat8.nx);
    entries.put_count(TxNy, dat8.ny);
    entries.put_angle();

    auto put_and_show = [] {
        put_fields(SurferFields);
        WDialogShow(-1, -1, 0, 2);
    };
    // What a refused entry goes back to: the grid as the dialog opened.
    GridSnapshot before;
    before.save();
    WDialogLoad(DialogSurfer);
    put_and_show();
    for (;;) {
        const int id = app_wait_message();
        if (id == SurferMaxGrid) {
            dat8.gx0 = dat11.ext(1);
            dat8.gy0 = dat11.ext(2);
            dat8.gx1 = dat11.ext(3);
            dat8.gy1 = dat11.ext(4);
            dat8.nx = dat8.nxmax;
            dat8.ny = dat8.nymax;
            checkgrid(GridSurfer);
            entries.put_real(TxX0, dat8.gx0);
            entries.put_real(TxX1, dat8.gx1);
            entries.put_real(TxY0, dat8.gy0);
            entries.put_real(TxY1, dat8.gy1);
            entries.put_count(TxNx, dat8.nx);
            entries.put_count(TxNy, dat8.ny);
            put_and_show();
        } else if (id == ButtonCancel) {
            unload(DialogSurfer);
            return;
        } else if (id == ButtonOk) {
            entries.read();
            entries.real(TxX0, dat8.gx0);
            entries.real(TxY0, dat8.gy0);
            entries.real(TxX1, dat8.gx1);
            entries.real(TxY1, dat8.gy1);
            entries.count(TxNx, true, dat8.nx);
            entries.count(TxNy, true, dat8.ny);
            if (finish_regular(GridSurfer, DialogSurfer, before, entries)) return;
        }
    }
}

void cmd_arcinfo() {
    const InForce was = grid_in_force();
    mainstate.mfgrid = 0;
    mainstate.showcontour = 0;
    mainstate.selflags = 2;
    dat18.gridtype = GridArcInfo;
    mainstate.plotmode = 1;
    check_grid_menu(MenuArcInfo);
    WMenuSetState(MenuIso, MenuStateChecked, 0);
    WMenuSetState(MenuIso, MenuStateEnabled, 0);
    WMenuSetState(MenuFilled, MenuStateChecked, 1);
    // The dialog opens on the grid in force: the cell size and corner of an
    // Arc-Info grid kept from before would not fit the counts of another.
    if (was != InForce::ArcInfo) take_arcinfo_form(was);

    // What a refused entry goes back to: the grid as the dialog opened.
    GridSnapshot before;
    before.save();
    Entries entries(ArcInfoFields);
    int id = 0;
    do {
        entries.put_real(TxX0, dat8.xll);
        entries.put_count(TxX1, dat8.nx);
        entries.put_real(TxY0, dat8.yll);
        entries.put_count(TxY1, dat8.ny);
        entries.put_real(TxCell, dat8.cellsize);
        entries.put_angle();
        WDialogLoad(DialogArcInfo);
        put_fields(ArcInfoFields);
        WDialogShow(-1, -1, 0, 2);
        for (;;) {
            id = app_wait_message();
            if (id == ArcInfoMaxGrid || id == ButtonCancel) break;
            if (id != ButtonOk) continue;
            entries.read();
            entries.real(TxX0, dat8.xll);
            entries.real(TxY0, dat8.yll);
            entries.count(TxX1, false, dat8.nx);
            entries.count(TxY1, false, dat8.ny);
            entries.real(TxCell, dat8.cellsize);
            if (finish_regular(GridArcInfo, DialogArcInfo, before, entries)) return;
        }
        if (id == ArcInfoMaxGrid) {
            dat8.xll = dat11.ext(1);
            dat8.yll = dat11.ext(2);
            const float w = dat11.ext(3) - dat11.ext(1);
            const float h = dat11.ext(4) - dat11.ext(2);
            const float cw = w / static_cast<float>(dat8.nxmax);
            const float ch = h / static_cast<float>(dat8.nymax);
            dat8.cellsize = cw >= ch ? cw : ch;
            dat8.nx = cells_over(w, dat8.cellsize);
            dat8.ny = cells_over(h, dat8.cellsize);
            checkgrid(GridArcInfo);
        }
    } while (id == ArcInfoMaxGrid);
    unload(DialogArcInfo);
}

namespace {

// The MODFLOW dialog's corner and angle, when its entries are numbers
// (false, reported, when one is not).
bool take_modflow_numbers(Entries& entries) {
    entries.read();
    entries.real(TxX0, dat8.gx0);
    entries.real(TxY0, dat8.gy0);
    entries.angle();
    return entries.all_numbers();
}

// Takes the other entries of the MODFLOW dialog: the row order and the
// cells of the DELR and DELC files named. The files are read into work
// arrays and taken over only when both give a grid, so a refused entry
// leaves the MODFLOW grid as it was (false, reported).
bool take_modflow_entries() {
    // The names whole: cut at their 80 characters, a longer one would read
    // another file's widths.
    std::string delrname = dat17.delrfile, delcname = dat17.delcfile;
    if (!app_typed_name(ModflowDelrFile, delrname) || !app_typed_name(ModflowDelcFile, delcname)) return false;
    dat17.delrfile = delrname;
    dat17.delcfile = delcname;
    app_radio_position(ModflowTopDown, dat18.roworder);

    ModflowArray delr, delc, xcen, ycen;
    int ncol = dat16.ncol, nrow = dat16.nrow;
    delr = dat16.delr;
    delc = dat16.delc;
    xcen = dat16.xcen;
    ycen = dat16.ycen;
    int ierr = 0;
    const bool read_delc = !txt_blank(dat17.delcfile);
    if (!txt_blank(dat17.delrfile)) delr_c(dat17.delrfile, 1, ncol, delr, dat8.gx0, xcen, ierr);
    if (ierr == 0 && read_delc) delr_c(dat17.delcfile, 1, nrow, delc, dat8.gy0, ycen, ierr);
    if (ierr == 0 && (ncol < 1 || nrow < 1)) {
        app_input_error(ncol < 1 ? "no column widths: name a DELR file" : "no row heights: name a DELC file");
        ierr = ExitInputError;
    }
    if (ierr != 0) return false;
    dat16.ncol = ncol;
    dat16.nrow = nrow;
    dat16.delr = delr;
    dat16.delc = delc;
    dat16.xcen = xcen;
    dat16.ycen = ycen;
    mainstate.mfgrid = 1;
    dat18.gridtype = GridModflow;
    dat8.gx1 = dat16.xcen(ncol) + 0.5f * dat16.delr(ncol);
    dat8.gy1 = dat16.ycen(nrow) + 0.5f * dat16.delc(nrow);
    // Heights listed from the top row down are turned round so that row 1
    // is always the bottom row. Only heights read now are turned: heights
    // kept from an earlier command are in that order already.
    if (dat18.roworder == 1 && read_delc) {
        keerom(nrow, dat16.delc);
        delr_c(dat17.delcfile, 0, dat16.nrow, dat16.delc, dat8.gy0, dat16.ycen, ierr);
    }
    dat8.dx = (dat8.gx1 - dat8.gx0) / static_cast<float>(ncol);
    dat8.dy = (dat8.gy1 - dat8.gy0) / static_cast<float>(nrow);
    dat8.nx = ncol + 1;
    dat8.ny = nrow + 1;
    return true;
}

}  // namespace

void cmd_modflow() {
    GridSnapshot before;
    before.save();
    mainstate.showcontour = 0;
    mainstate.selflags = 2;
    check_grid_menu(MenuModflow);

    // The corner and angle texts as the command that wrote them last left
    // them (a grid read from the settings writes none, and they stay
    // empty). A text that shows the grid's own origin or angle, rounded as
    // the dialogs show it, stands for it unrounded.
    Entries entries(ModflowFields);
    entries.keep_real(TxX0, dat8.gx0);
    entries.keep_real(TxY0, dat8.gy0);
    entries.keep_angle();
    WDialogLoad(DialogModflow);
    // The row order in force, so that the heights read again keep their
    // order when the dialog is left as it opened.
    WDialogPutRadioButton(dat18.roworder == 2 ? ModflowBottomUp : ModflowTopDown);
    put_fields(ModflowFields);
    WDialogPutString(ModflowDelrFile, dat17.delrfile);
    WDialogPutString(ModflowDelcFile, dat17.delcfile);
    WDialogShow(-1, -1, 0, 2);
    // What a refused entry goes back to while the dialog stays up: the grid
    // as the dialog opened.
    GridSnapshot opened;
    opened.save();
    for (;;) {
        const int id = app_wait_message();
        if (id == ModflowDelrBrowse) {
            selfile(dat17.delrfile, "*", "Read DELR file", ModflowDelrFile, FileUse::Read);
            continue;
        }
        if (id == ModflowDelcBrowse) {
            selfile(dat17.delcfile, "*", "Read DELC file", ModflowDelcFile, FileUse::Read);
            continue;
        }
        if (id != ButtonOk && id != ButtonCancel) continue;
        // Closing the dialog takes the entries as OK does.
        if (take_modflow_numbers(entries) && take_modflow_entries()) break;
        // OK on entries that make no grid keeps the dialog up with them as
        // typed, for the user to correct the name or number at fault;
        // closing it leaves the command with nothing changed.
        if (id == ButtonCancel) {
            unload(DialogModflow);
            before.restore();
            return;
        }
        opened.restore();
    }
    unload(DialogModflow);
    redraw_view();
}
