#include "app/commands/profilecmd.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "app/commands/apphooks.h"
#include "app/commands/filecmds.h"
#include "app/commands/logo.h"
#include "app/commands/mapview.h"
#include "app/commands/onemoment.h"
#include "app/numerics/profile.h"
#include "app/records/records.h"
#include "app/state/mainstate.h"
#include "lib/dialog/dialog.h"
#include "lib/dialog/fields.h"
#include "lib/graphics/areas.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/gstate.h"
#include "lib/graphics/lines.h"
#include "lib/pgraph/pgraph.h"
#include "lib/window/childwin.h"
#include "lib/window/errorbox.h"
#include "lib/window/fetch.h"
#include "lib/window/text.h"
#include "lib/window/wininfo.h"
#include "lib/window/winops.h"
#include "lib/window/wintext.h"
#include "platform/system/os_file.h"
#include "resources/zeltramo_ids.h"

ProfileTexts profile_texts;

namespace {

constexpr int ChildFlags = 23;

// The count the user asked for, held to what a profile can have.
int held_count(int n) {
    if (n > MaxProfilePoints) {
        yywmessagebox(BoxOk, IconNone, AnswerOk, "Maximal 5000 points!", " ");
        return MaxProfilePoints;
    }
    if (n < 2) {
        yywmessagebox(BoxOk, IconNone, AnswerOk, "Minimal 2 points!", " ");
        return 2;
    }
    return n;
}

// The six texts in the order of the settings file, with their dialog fields.
std::array<std::pair<int, std::string*>, 6> dialog_texts() {
    ProfileTexts& t = profile_texts;
    return {{{ProfileX1, &t.ptx1},
             {ProfileY1, &t.pty1},
             {ProfileX2, &t.ptx2},
             {ProfileY2, &t.pty2},
             {ProfilePoints, &t.ptn},
             {ProfileFile, &mainstate.profname}}};
}

}  // namespace

void read_profile_settings() {
    const std::string name = profile_settings_name();
    TextIn in;
    if (!in.open(name, ProfileSettingsLimits)) {
        // The file is optional: one that is not there says nothing.
        if (os_path_kind(name) != OsPathKind::Absent) app_io_error("cannot read", in);
        return;
    }
    for (const auto& [field, s] : dialog_texts()) {
        std::string_view line;
        if (!in.next_line(line)) {
            app_read_failed(in);
            return;
        }
        // The results file's name is taken whole: one made from a deep
        // working directory is longer than the other texts.
        if (s == &mainstate.profname) *s = name_field(line);
        else txt_set(*s, line.substr(0, std::min<std::size_t>(line.size(), TextLength)));
    }
}

namespace {

void profile_window() {
    MainState& m = mainstate;
    const Dat30& p = dat30;
    plprof(m.profslot, m.profwin, 0.0f, p.pmin, p.plen, p.pmax, m.nprofpts, p.prof, "profile");
}

// The profile window lies over the middle of the map. While a new line is
// drawn on the map it is out of sight; it comes back as it was (normal,
// minimised or maximised) once it shows the new profile.
class ProfileWindowAside {
public:
    ProfileWindowAside() {
        const MainState& m = mainstate;
        if (m.profwin != 1) return;
        windowselect(m.profslot);
        shown_as_ = winfowindow(WindowShowState);
        if (shown_as_ != Hidden) show_as(Hidden);
        else shown_as_ = -1;
        windowselect(0);
    }
    ProfileWindowAside(const ProfileWindowAside&) = delete;
    ProfileWindowAside& operator=(const ProfileWindowAside&) = delete;
    ~ProfileWindowAside() { back(); }

    void back() {
        const MainState& m = mainstate;
        if (shown_as_ < 0 || m.profwin != 1) return;
        windowselect(m.profslot);
        show_as(shown_as_);
        shown_as_ = -1;
        windowselect(0);
    }

private:
    static constexpr std::int32_t WindowShowState = 9, Hidden = 3;
    static void show_as(std::int32_t state) {
        std::int32_t w = KeepValue, h = KeepValue;
        yywindowsizepos(KeepValue, KeepValue, w, h, state);
    }
    std::int32_t shown_as_ = -1;   // its state before it was put aside
};

// The end points of the profile in force, for a profile that cannot be made.
struct ProfileLine {
    float x1, y1, x2, y2;
};

ProfileLine line_in_force() { return {dat30.px1, dat30.py1, dat30.px2, dat30.py2}; }

void compute_and_show(const ProfileLine& before) {
    MainState& m = mainstate;
    m.nprofpts = std::clamp(m.nprofpts, 2, MaxProfilePoints);
    if (!calcprof(m.nprofpts, m.profname)) {
        // Said already; the profile in force, and its window, stay as they
        // were, so its line does too.
        dat30.px1 = before.x1;
        dat30.py1 = before.y1;
        dat30.px2 = before.x2;
        dat30.py2 = before.y2;
        return;
    }
    windowcleararea(0, 0, 9999, 500);
    profile_window();
    write_profile_settings();
}

}  // namespace

void draw_profile(float x0, float ylo, float xhi, float yhi, int n,
                  const Arr2<float, MaxProfilePoints, NumGridOptions, 1, 0>& values) {
    n = std::clamp(n, 0, MaxProfilePoints);
    backcol(10, 1);
    // A constant profile, or a line of length 0, would give a frame
    // without height or width: one unit each side lets the curve show.
    float ux0 = x0, ux1 = xhi, uy0 = ylo, uy1 = yhi;
    if (ux0 == ux1) ux0 -= 1.0f, ux1 += 1.0f;
    if (uy0 == uy1) uy0 -= 1.0f, uy1 += 1.0f;
    IGrArea(0.1f, 0.1f, 0.9f, 0.9f);
    IGrUnits(ux0, uy0, ux1, uy1);
    IGrColourN(170);
    for (int k = 0; k < NumGridOptions; ++k) {
        if (dat5.opton(k) != 'j' || n < 1) continue;
        const float first = values(1, k);
        bool gap = !(std::fabs(first) < ProfileGap);
        if (!gap) igrmoveto(x0, first);
        for (int i = 1; i <= n; ++i) {
            const float v = values(i, k);
            if (!(std::fabs(v) < ProfileGap)) {
                gap = true;
                continue;
            }
            const long double f = n > 1 ? static_cast<long double>(i - 1) / (n - 1) : 0.0L;
            const float x = static_cast<float>(x0 + f * (static_cast<long double>(xhi) - x0));
            if (gap) {
                igrmoveto(x, v);
                gap = false;
            } else {
                igrlineto(x, v);
            }
        }
    }
    IGrArea(0, 0, 1, 1);
    IPgArea(0.1f, 0.1f, 0.9f, 0.9f);
    ipgunits(ux0, uy0, ux1, uy1);
    ipgaxes();
    // Numeric scales, the scale lines at their default places, automatic
    // decimals, no user ticks, level texts.
    struct Axis {
        void (*tickpos)(float, float);
        void (*ticklength)(float);
        void (*userscale)(std::span<const float>, std::int32_t);
        void (*angle)(float, float);
        void (*scale)(std::string_view);
    };
    for (const Axis& a : {Axis{ipgxtickpos, ipgxticklength, ipgxuserscale, ipgxscaleangle, ipgxscale},
                          Axis{ipgytickpos, ipgyticklength, ipgyuserscale, ipgyscaleangle, ipgyscaleleft}}) {
        a.tickpos(1.0f, -1.0f);
        a.ticklength(1.0f);
        ipgdecimalplaces(-1);
        a.userscale({}, 0);
        a.angle(0.0f, 0.0f);
        a.scale("NT");
    }
}

void plprof(int& slot, int& open, float x0, float ylo, float xhi, float yhi, int n,
            const Arr2<float, MaxProfilePoints, NumGridOptions, 1, 0>& values, std::string_view title) {
    if (open == 0) {
        // Place and size are the library's choice.
        WindowOpenRecord rec;
        rec.flags = ChildFlags;
        rec.x = rec.y = -1;
        rec.width = rec.height = 0;
        rec.menu = 0;
        rec.title = txt_fixed(title, TextLength);
        std::int32_t s = -1;
        WindowOpenChild(rec, s);
        if (s < 1) return;   // no child could be opened: nothing to draw into
        slot = s;
        open = 1;
    }
    windowselect(slot);
    draw_profile(x0, ylo, xhi, yhi, n, values);
    windowselect(0);
    // The profile's background is the window text's; the main window's own
    // comes back, or the line above the map would be cleared in it.
    backcol(MapBackground, 0);
    const Dat9& v = dat9;
    IGrArea(0.1f, 0.1f, 0.9f, 0.9f);
    IGrUnits(v.vxmin, v.vymin, v.vxmax, v.vymax);
}

std::string profile_settings_name() { return home_name("zeltramo.pro"); }

void write_profile_settings() {
    TextOut out;
    const std::string name = profile_settings_name();
    if (!out.create(name)) {
        app_io_error("cannot create", name);
        return;
    }
    for (const auto& [field, s] : dialog_texts()) out.line(name_field(*s));
    if (!out.commit()) app_io_error("cannot write", name);
}

void cmd_profile_numerical() {
    MainState& m = mainstate;
    Dat30& p = dat30;
    const ProfileLine before = line_in_force();
    read_profile_settings();
    WDialogLoad(DialogProfile);
    WDialogShow(-1, -1, 0, 2);
    for (const auto& [field, text] : dialog_texts()) WDialogPutString(field, *text);
    for (;;) {
        const int v = app_wait_message();
        if (v == ButtonCancel) {
            app_unload_dialog(DialogProfile);
            return;
        }
        if (v == ProfileBrowse) {
            selfile(m.profname, "*", "Write profile data", ProfileFile, FileUse::Write);
            continue;
        }
        if (v != ButtonOk) continue;
        // Each entry is read whole and taken up to its record, or the
        // dialog stays up for it: cut, a number would read as another one,
        // and a name typed past 80 characters would name another file,
        // which the profile would overwrite.
        const auto texts = dialog_texts();
        std::array<std::string, std::tuple_size_v<decltype(texts)>> typed;
        bool taken = true;
        for (std::size_t k = 0; k < texts.size() && taken; ++k) {
            const auto& [field, text] = texts[k];
            typed[k] = *text;
            if (text == &m.profname) taken = app_typed_name(field, typed[k]);
            else if ((taken = typed_text(field, TextLength, typed[k]))) typed[k] = txt_fixed(typed[k], TextLength);
        }
        if (!taken) continue;
        // A text that is no number is refused with the dialog up: the old
        // value kept unseen would make another profile than the one typed
        // (a line from y 0, its points outside the model), and the typo would
        // be offered again from the settings file.
        float x1 = p.px1, y1 = p.py1, x2 = p.px2, y2 = p.py2;
        float r = static_cast<float>(m.nprofpts);
        TypedNumbers numbers;
        numbers.read(ProfileX1, "x1 profile", typed[0], x1);
        numbers.read(ProfileY1, "y1 profile", typed[1], y1);
        numbers.read(ProfileX2, "x2 profile", typed[2], x2);
        numbers.read(ProfileY2, "y2 profile", typed[3], y2);
        numbers.read(ProfilePoints, "Npoints", typed[4], r);
        if (!numbers.all_numbers("the profile stays as it was")) continue;
        // A line without length samples one point a hundred times and has
        // no axis to plot along: the dialog stays up for the end points.
        if (!(line_length(x1, y1, x2, y2) > 0)) {
            yywmessagebox(BoxOk, IconNone, AnswerOk, "The profile has no length: give two different end points!",
                          " ");
            continue;
        }
        for (std::size_t k = 0; k < texts.size(); ++k) *texts[k].second = typed[k];
        p.px1 = x1;
        p.py1 = y1;
        p.px2 = x2;
        p.py2 = y2;
        const double whole = std::trunc(std::clamp(static_cast<double>(r), -1.0e9, 1.0e9));
        m.nprofpts = held_count(std::isnan(r) ? 0 : static_cast<int>(whole));
        app_unload_dialog(DialogProfile);
        break;
    }
    IGrColourN(72);
    igrmoveto(p.px1, p.py1);
    igrlineto(p.px2, p.py2);
    compute_and_show(before);
}

void cmd_profile_graphical() {
    MainState& m = mainstate;
    Dat30& p = dat30;
    const ProfileLine before = line_in_force();
    ProfileWindowAside aside;
    IGrPlotMode("EOR");
    IGrColourN(wrgb(255, 255, 255));
    prompt_line("left mousebutton to define profile");
    wmessageenable(MsgMouseMove, 1);
    wmessageenable(MsgMouseUp, 1);
    auto whole = [](float v) { return std::trunc(v); };
    wmessage(m.msgtype, m.msg);
    float pxp = whole(m.msg.GX), pyp = whole(m.msg.GY);
    float cx = m.px, cy = m.py;
    bool started = false;
    float sx = 0, sy = 0;
    for (;;) {
        wmessage(m.msgtype, m.msg);
        const std::int32_t type = m.msgtype;
        if (type == MsgMouseMove) {
            cx = whole(m.msg.GX);
            cy = whole(m.msg.GY);
            m.px = cx;
            m.py = cy;
            windowoutstring(7000, 400, (edit_f(cx, 12, 2) + edit_f(cy, 12, 2)).substr(0, 24));
        } else if (type == MsgMouseDown && !started) {
            started = true;
            sx = p.px1 = cx;
            sy = p.py1 = cy;
            pxp = cx;
            pyp = cy;
        } else if (type == MsgMouseUp && started) {
            if (cx != sx || cy != sy) {
                p.px2 = cx;
                p.py2 = cy;
                break;
            }
            // A click without a drag gives a line without length: the
            // command waits for a line. The band, back at its start, has
            // removed itself.
            started = false;
        }
        if (started && (cx != pxp || cy != pyp)) {
            igrmoveto(sx, sy);
            igrlineto(pxp, pyp);
            pxp = cx;
            pyp = cy;
            igrmoveto(sx, sy);
            igrlineto(cx, cy);
        }
    }
    ProfileTexts& t = profile_texts;
    txt_set(t.ptx1, edit_f(p.px1, 12, 2));
    txt_set(t.pty1, edit_f(p.py1, 12, 2));
    txt_set(t.ptx2, edit_f(p.px2, 12, 2));
    txt_set(t.pty2, edit_f(p.py2, 12, 2));
    txt_set(t.ptn, edit_i(m.nprofpts, 12));
    wmessageenable(MsgMouseMove, 0);
    wmessageenable(MsgMouseUp, 0);
    IGrPlotMode("N");
    compute_and_show(before);
    aside.back();
}

void profile_window_redraw() {
    if (mainstate.profwin == 1) profile_window();
}

void profile_overlay() {
    MainState& m = mainstate;
    if (m.profwin != 1) return;
    profile_window();
    IGrColourN(wrgb(0, 0, 0));
    igrmoveto(dat30.px1, dat30.py1);
    igrlineto(dat30.px2, dat30.py2);
}

bool close_profile_window() {
    MainState& m = mainstate;
    if (m.profwin != 1) return false;
    m.profwin = 0;
    WindowCloseChild(m.profslot);
    wmessageenable(MsgMouseMove, 0);
    windowselect(0);
    redraw_view();
    return true;
}
