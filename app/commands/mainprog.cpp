#include "app/commands/mainprog.h"

#include <array>
#include <cmath>
#include <system_error>

#include "app/state/appdata.h"
#include "app/commands/apphooks.h"
#include "app/commands/calculationcmd.h"
#include "app/files/femread.h"
#include "app/commands/filecmds.h"
#include "app/commands/griddef.h"
#include "app/state/gridframe.h"
#include "app/commands/flowlinecmd.h"
#include "app/files/flowlines.h"
#include "app/commands/intersectcmd.h"
#include "app/numerics/intersect.h"
#include "app/numerics/nodal.h"
#include "app/commands/profilecmd.h"
#include "app/files/gridfiles.h"
#include "app/numerics/interp.h"
#include "app/commands/logo.h"
#include "app/state/mainstate.h"
#include "app/state/progress_and_view.h"
#include "app/commands/blnmapcmd.h"
#include "app/files/maplayers.h"
#include "app/commands/mapview.h"
#include "app/commands/nodalcmd.h"
#include "app/numerics/modflow.h"
#include "app/commands/onemoment.h"
#include "app/commands/options.h"
#include "app/numerics/readout.h"
#include "app/records/records.h"
#include "app/files/settings.h"
#include "app/commands/viewcmds.h"
#include "lib/dialog/dialog.h"
#include "lib/dialog/fields.h"
#include "lib/graphics/colours.h"
#include "lib/window/exitprog.h"
#include "lib/window/fetch.h"
#include "lib/window/menus.h"
#include "lib/window/osservices.h"
#include "lib/window/rootwin.h"
#include "lib/window/startup.h"
#include "lib/window/text.h"
#include "lib/window/winclose.h"
#include "lib/window/winops.h"
#include "platform/application/os_app.h"
#include "platform/system/os_codepage.h"
#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "platform/controls/os_msgbox.h"
#include "resources/mainwin_ids.h"
#include "resources/zeltramo_ids.h"

namespace {

constexpr std::string_view Title = "Zeltramo 2.1";

// The items that need a model: the Save, Profile, Grid, Plot and (Un)Zoom
// pop-ups and Options, Calculation, Intersect and Flowlines.
constexpr std::array<int, 9> ModelSet{PopupSave, MenuOptions, MenuCalculation, PopupProfile, MenuIntersect,
                                      PopupGrid, PopupPlot,   PopupZoom,       MenuFlowlines};

// A tool-bar button follows its own item, not the pop-up the item lies in.
// Profile > Graphical is greyed with its pop-up so that its button is too:
// without a model it drew a profile window of nothing (a value scale from
// 1.0E+10 down to -1.0E+10) and wrote empty profile files.
constexpr std::array<int, 1> ModelButtons{MenuProfileGraphical};

// Interactively an input error is shown in a message box; the command that
// met it is abandoned by its own code.
void error_box(std::string_view message) { WMessageBox(BoxOk, IconExclamation, AnswerOk, message, "Zeltramo"); }

// A refusal before the program runs (the working directory, the command
// line): on standard error, and in a message box where there is a screen
// for one, since nobody reads the standard error of a program started from
// a desktop launcher. A name shown in it keeps its letters on standard
// error; the box, in the library's text, shows those it lacks as escapes.
void startup_refusal_shown(std::string_view text) {
    app_text_to_stderr(text);
    os_message_box(os_shown_in_text(text), "Zeltramo", OS_MB_OK | OS_MB_ICONSTOP | OS_MB_TASKMODAL);
}
void startup_refusal(std::string_view message) { startup_refusal_shown(os_cp1252_to_utf8(message)); }

// The batch run's stop.
int batch_failure(std::string_view message) {
    app_input_error(message);
    return ExitInputError;
}
// The same for a text (UTF-8) that shows names the program did not make.
int batch_failure_shown(std::string_view text) {
    app_input_error_shown(text);
    return ExitInputError;
}

// The interpolation of a batch run and of the settings start, with the
// batch run's fixed flags. False when the grid could not be made.
bool batch_interpolation() {
    if (dat18.gridtype == GridModflow) return modflow_grid(-1, 1, 0, 1, 1, 1, 0, 0);
    return grid(1, 1, 0, 1, 1, 0, 0, 0);
}

// The settings file read at an interactive start. A file that cannot be
// read, or a model that is not there, leaves the program as a start
// without reading it does.
void settings_start() {
    SettingsRead r;
    const int st = read_settings(r);
    if (st == 0 && r.model == FemMissing) app_input_error("model file " + shown_name(txt_c(r.femname)) + " not found");
    if (st != 0 || r.model == FemMissing) {
        redraw_view();
        return;
    }
    MainState& m = mainstate;
    m.femname = r.femname;
    m.gridname = r.gridname;
    m.mfgrid = r.mfgrid;
    if (r.option >= 0) m.optstate[static_cast<std::size_t>(r.option)] = 1;
    m.showcontour = m.showgridpts = m.loaded = m.showmaps = m.showmesh = 1;
    m.plotmode = 1;
    if (r.option >= 0) {
        if (batch_interpolation()) note_grid_calculated();
        option_status(r.option);
    } else {
        // The model and the grid without contours: a legend of nothing
        // would show only asterisks.
        m.showcontour = 0;
    }
    redraw_view();
    if (r.option < 0)
        app_input_error("no quantity to interpolate is named in " + os_shown_text_name(settings_file_name()) +
                        "; choose one under Options");
    set_model_set(1);
    const int item = dat18.gridtype == GridSurfer ? MenuSurfer : dat18.gridtype == GridArcInfo ? MenuArcInfo : MenuModflow;
    WMenuSetState(item, MenuStateChecked, 1);
}

using Command = void (*)();

void redraw_command() {
    redraw_view();
    profile_overlay();
}

// Commands by identifier FirstCommand..LastCommand; the empty entries are pop-ups or
// commands of other parts of the program.
const std::array<Command, LastCommand - FirstCommand + 1>& command_table() {
    static const auto table = [] {
        std::array<Command, LastCommand - FirstCommand + 1> t{};
        auto set = [&t](int id, Command c) { t[static_cast<std::size_t>(id - FirstCommand)] = c; };
        set(MenuFemFile, cmd_femfile);
        set(MenuEnd, cmd_end);
        set(MenuOptions, cmd_options);
        set(MenuCalculation, cmd_calculation);
        set(MenuOriginal, cmd_original);
        set(MenuZoom, cmd_zoom);
        set(MenuModflow, cmd_modflow);
        set(MenuSurfer, cmd_surfer);
        set(MenuArcInfo, cmd_arcinfo);
        set(MenuFilled, cmd_filled_contours);
        set(MenuIso, cmd_isolines);
        set(MenuZoom2Grid, cmd_zoom2grid);
        set(MenuLocationSize, cmd_location_size);
        set(MenuRotation, cmd_rotation);
        set(MenuNetwork, cmd_network);
        set(MenuGridPoints, cmd_gridpoints);
        set(MenuMakeWmf, cmd_make_wmf);
        set(Menu2File, cmd_2file);
        set(MenuPrint, cmd_print);
        set(MenuAutosave, cmd_autosave);
        set(MenuHelp, cmd_help);
        set(MenuAbout, cmd_about);
        set(MenuProfileNumerical, cmd_profile_numerical);
        set(MenuProfileGraphical, cmd_profile_graphical);
        set(MenuNodalAreas, cmd_nodal_areas);
        set(MenuIntersect, cmd_intersect);
        set(MenuCenter, cmd_center);
        set(MenuFlowlines, cmd_flowlines);
        return t;
    }();
    return table;
}

bool carries_pointer(std::int32_t type) {
    return type == MsgKey || type == MsgMouseDown || type == MsgMouseUp || type == MsgMouseMove ||
           type == MsgDoubleClick;
}

void toggle(std::int32_t& flag, int item) {
    flag = flag == 0 ? 1 : 0;
    WMenuSetState(item, MenuStateChecked, flag);
}

}  // namespace

void reset_main_state() {
    mainstate = MainState{};
    reset_grid_calculated();
    profile_texts = ProfileTexts{};
    intersect_state = IntersectState{};
    flowline_state = FlowlineState{};
    clear_flowline_records();
    map_layer_state = MapLayerState{};
    clear_river_results();
    install_progress_and_view();
}

void install_progress_and_view() { progress_and_view = {onemoment, plot, pltnetw, triangle_outline, logo}; }

void set_model_set(int state) {
    for (int id : ModelSet) WMenuSetState(id, MenuStateEnabled, state);
    for (int id : ModelButtons) WMenuSetState(id, MenuStateEnabled, state);
}

bool find_home() {
    std::string dir;
    int status = 0, too_small = 0;
    yydirn(dir, status, too_small, PathRoom);
    // A directory deeper than the longest name the system opens is there,
    // but no file can be named from it.
    if (too_small != 0) {
        app_input_error("the working directory cannot be used: " +
                        std::make_error_code(std::errc::filename_too_long).message() +
                        "; start the program in another directory");
        return false;
    }
    if (status != 0 || dir.empty()) {
        const std::string reason = status != 0 ? os_error_reason(status) : std::string();
        app_input_error("the working directory cannot be found" + (reason.empty() ? "" : ": " + reason));
        return false;
    }
    // Every file of the program is named from here: a directory that the
    // program's text cannot name would send them somewhere else.
    if (!os_dir_is_current(dir)) {
        app_input_error_shown("the working directory " + os_dir_current_shown() +
                              " holds characters the program's file names cannot hold; start the program in another "
                              "directory");
        return false;
    }
    dir = os_path_join(dir, "");
    // Whole, however deep the directory: the program's files are named from it.
    dat19.lhome = static_cast<std::int32_t>(dir.size());
    dat19.home = name_field(dir);
    return true;
}

int main_startup() {
    install_progress_and_view();
    MainState& m = mainstate;
    app_data_large_pages();
    app_data_startup_defaults();
    m.plotmode = 0;
    m.nprofpts = 100;
    m.shownodal = 0;
    if (!find_home()) return ExitInputError;
    m.profname = name_field(home_name("profile.res"));
    dat8.nx = 100;
    dat8.ny = 100;
    winitialise(" ");
    WindowOpen(WinSysMenu | WinMinBox | WinMaxBox | WinStatusBar, -1, -1, 0, 0, RootMenu, {}, 0, Title);
    m.selflags = 10;
    set_model_set(0);
    WMenuToolbar(RootToolbar, 0, 3);
    const std::array<std::int32_t, 4> widths{2000, 1500, 4000, -1};
    windowstatusbarparts(4, widths);
    windowoutstatusbar(3, "option: ");
    windowoutstatusbar(2, "value: ");
    m.profwin = 0;
    logo();
    igrcolourmodel(24);
    return 0;
}

int command_line_file(std::string& name) {
    name.clear();
    const auto& args = os_app_args();
    if (args.size() < 2) return 0;
    // Another word would be a file nobody named alone: a name with blanks
    // that the shell split.
    if (args.size() > 2) {
        std::string words;
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (i > 1) words += ' ';
            words += os_shown_name_utf8(args[i]);
        }
        app_input_error_shown("the command line holds " + std::to_string(args.size() - 1) + " arguments (" + words +
                              "); name one settings file, in quotes when its name holds blanks");
        return ExitInputError;
    }
    // A name the program's text cannot hold would be looked for as another.
    std::string held;
    if (const std::string why = os_name_from_utf8(args[1], held); !why.empty()) {
        app_input_error_shown("the command line names " + os_shown_name_utf8(args[1]) + ": " + why);
        return ExitInputError;
    }
    // A blank argument names no file: the program starts as without one.
    if (txt_blank(held)) return 0;
    name = argv(1);
    return 0;
}

// The directory of the settings file, locked for the whole of a batch run:
// a second run of the user there waits, so that the grid and the settings
// file left behind come from one run. A run that waits more than a moment
// says so once, naming the folder: a lock held by another is never a silent
// hang. Only the user's own runs can hold it; where the name of its lock
// file holds something else (planted by another user), the run ends.
class SettingsDirLock {
public:
    SettingsDirLock() {
        const std::string name = settings_file_name();
        const std::size_t slash = name.rfind('/');
        dir_ = slash == std::string::npos ? std::string(".") : name.substr(0, slash + 1);
        const auto waiting = [this] {
            app_error_to_stderr("another run in " + shown_folder() + " is going on; this run waits for it to end");
        };
        const int rc = os_lock_acquire(dir_, lock_, waiting);
        if (rc == OS_OK) return;
        lock_ = -1;
        // A folder where this user can make no file at all takes no
        // settings file either: the run goes on without the lock, as far as
        // it gets, and says so. One not there holds no settings file to
        // read, which the run says. Anything else (another user's file at
        // the lock file's name) ends the run before it writes anything.
        if (rc == OS_ERROR_WRITE_PROTECT)
            app_input_error_shown(os_cp1252_to_utf8("the folder " + shown_folder() + " takes no new file of this user (") +
                                  os_error_reason_utf8(rc) + "), so no lock file either; this run goes on without it");
        else if (rc != OS_ERROR_FILE_NOT_FOUND && rc != OS_ERROR_PATH_NOT_FOUND)
            refusal_ = os_error_reason_utf8(rc);
    }
    ~SettingsDirLock() { os_lock_release(lock_); }
    SettingsDirLock(const SettingsDirLock&) = delete;
    SettingsDirLock& operator=(const SettingsDirLock&) = delete;
    const std::string& dir() const { return dir_; }
    // Why the folder cannot be held for this run (UTF-8, a name in it
    // shown); empty when it is held.
    const std::string& refusal() const { return refusal_; }
    // The folder from the root, as a message shows it.
    std::string shown_folder() const {
        std::string folder;
        if (os_full_path(dir_, folder) != OS_OK) folder = dir_;
        return os_shown_text_name(folder);
    }

private:
    std::string dir_, refusal_;
    std::int32_t lock_ = -1;
};

int batch_run() {
    const SettingsDirLock lock;
    if (!lock.refusal().empty())
        return batch_failure_shown(os_cp1252_to_utf8("the folder " + lock.shown_folder() + " cannot be held for this run: ") +
                                   lock.refusal() + "; nothing is written");
    // A run killed while its grid and settings file replaced the old ones
    // left a record of that replacement: it is completed, or the old pair
    // put back, and every file the killed run left removed, in this
    // directory and in each other one its notes here name (the grid's),
    // before the settings are read: every run starts from a grid and a
    // settings file of one run, and a run that fails leaves no file of
    // another behind.
    if (const int rc = os_file_save_recover(lock.dir()); rc != OS_OK)
        return batch_failure_shown(os_cp1252_to_utf8("the grid and settings file of an interrupted run in " +
                                                     os_shown_text_name(lock.dir()) + " cannot be put in order: ") +
                                   os_error_reason_utf8(rc));
    // So this run notes here every other directory its saves make files in.
    os_file_save_home(lock.dir());
    MainState& m = mainstate;
    SettingsRead r;
    if (const int st = read_settings_batch(m.batchfile, r)) return st;
    if (r.model == FemMissing) return batch_failure("model file " + shown_name(txt_c(r.femname)) + " not found");
    m.femname = r.femname;
    m.gridname = r.gridname;
    if (!batch_interpolation()) return ExitInputError;
    // The grid and the settings naming it replace their files together, or
    // neither does.
    TextOut grid_file, settings;
    if (!grid_output(dat18.gridtype, m.gridname, dat18.roworder, grid_file)) return ExitInputError;
    // On the disk while the map is drawn.
    grid_file.start_writeback();
    plot(1, 1, 1, 1, 1, 1, 1, 1, 0);
    if (!settings_output(settings, m.femname, m.gridname)) return ExitInputError;
    if (!commit_outputs({&grid_file, &settings})) return ExitInputError;
    return 0;
}

void interactive_start() {
    app_set_error_sink(error_box);
    if (os_path_target_kind(settings_file_name()) == OsPathKind::File) {
        WMessageBox(BoxYesNo, IconQuestion, AnswerNo, "Read default settings from ini file?", "Input");
        if (winfodialog(4) == AnswerYes) settings_start();
    }
    wmessageenable(MsgClose, 1);
}

std::string main_title() {
    MainState& m = mainstate;
    m.lname = static_cast<std::int32_t>(txt_len(m.femname));
    return std::string(Title) + "  " + m.femname.substr(0, static_cast<std::size_t>(m.lname));
}

void main_pass() {
    MainState& m = mainstate;
    wmessageenable(MsgMouseMove, 1);
    wmessage(m.msgtype, m.msg);
    const WindowMessage msg = m.msg;
    handle_message(m.msgtype, msg);
}

void handle_message(std::int32_t type, const WindowMessage& msg) {
    MainState& m = mainstate;
    if (carries_pointer(type)) {
        m.px = msg.GX;
        m.py = msg.GY;
    }
    windowoutstatusbar(1, "x,y:" + edit_f(m.px, 12, 2) + edit_f(m.py, 12, 2));
    wmessageenable(MsgMouseMove, 0);
    WindowTitle(main_title());
    if (type == MsgKey && view_key(msg.VALUE1)) redraw_view();
    value_readout(m.px, m.py);
    wmessageenable(MsgResize, 1);
    wmessageenable(MsgExpose, 1);
    for (int d : {DialogSurfer, DialogOptions, DialogArcInfo, DialogModflow}) app_unload_dialog(d);
    if (type == MsgMouseDown && m.shownodal == 1) nodal_readout(m.px, m.py);
    WMenuSetState(MenuFilled, MenuStateEnabled, dat18.gridtype == GridArcInfo ? 0 : 1);
    switch (type) {
        case MsgMenu: run_command(msg.VALUE1); break;
        case MsgExpose:
        case MsgResize: app_redraw_window(); break;
        case MsgClose:
            // While the profile window is open, a close request (its own
            // close box or the main window's) closes only that window; the
            // next one ends the program.
            if (close_profile_window()) break;
            cmd_end();
            break;
        default: break;
    }
}

void run_command(std::int32_t id) {
    if (id == 7 || id == 8) return redraw_command();
    if (id == MenuBlnMap) return cmd_blnmap();
    if (id < FirstCommand || id > LastCommand) return;
    if (const Command c = command_table()[static_cast<std::size_t>(id - FirstCommand)]) c();
}

void main_loop() {
    while (!mainstate.ended) main_pass();
}

void cmd_end() {
    windowclose();
    const bool saved = write_settings(mainstate.femname);
    mainstate.ended = true;
    exit_program(" ", saved ? 0 : ExitInputError);
}

void cmd_autosave() { toggle(mainstate.autosave, MenuAutosave); }

void cmd_network() {
    toggle(mainstate.showmesh, MenuNetwork);
    redraw_view();
}

void cmd_gridpoints() {
    toggle(mainstate.showgridpts, MenuGridPoints);
    redraw_view();
}

void cmd_filled_contours() {
    WMenuSetState(MenuFilled, MenuStateChecked, 1);
    WMenuSetState(MenuIso, MenuStateChecked, 0);
    mainstate.plotmode = 1;
    redraw_view();
}

void cmd_isolines() {
    WMenuSetState(MenuFilled, MenuStateChecked, 0);
    WMenuSetState(MenuIso, MenuStateChecked, 1);
    mainstate.plotmode = -1;
    redraw_view();
}

void zeltramo_main() {
    app_set_error_sink(startup_refusal, startup_refusal_shown);
    // What the saves leave alone in folders others may write (files named
    // like their own), on standard error, in batch and interactive runs alike.
    os_save_notice = app_text_to_stderr;
    // A file written in place by a run that was killed before its save
    // ended: where its old contents are kept is said at each start.
    os_file_save_recover_kept();
    if (const int st = main_startup()) return exit_program(" ", st);
    if (const int st = command_line_file(mainstate.batchfile)) return exit_program(" ", st);
    // A batch run says what stops it on standard error only: it runs
    // without anybody to answer a box.
    app_set_error_sink(nullptr);
    if (!mainstate.batchfile.empty()) {
        const int st = batch_run();
        mainstate.ended = true;
        return exit_program(" ", st);
    }
    interactive_start();
    main_loop();
}
