// A modeller's work from placing a grid to the file, end to end, checked by
// an oracle written apart from the program. For each kind of grid (Surfer,
// Arc-Info, MODFLOW from DELR and DELC files) the grid is placed as a
// person places it, through the real windows: typed into its dialog (a typo
// first, which must be refused), dragged with Location/size, and turned
// with Rotation, the pointer in each quadrant, the view zoomed and centred
// as a person would; each time Calculation and 2File. grid_oracle.py beside
// this file then reads every file with its standard reader (GDAL; its own
// reader for the MODFLOW matrix) and compares every cell with its own
// linear interpolation on the model's triangles, at the place the file
// declares, the grid's frame turned as the person turned it. Each file must
// come back byte for byte after End and a new start with the settings,
// after the grid's dialog is ended with OK without a change and after it is
// left with Escape; and the program writes nothing on standard error all
// the while.
//
// Cost: one program session per placement (End and the new start with the
// settings are part of what is checked), 19 a model, in this process; the
// oracle runs once per model over all its files. docs/mainwindow.md has the
// figures.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/state/appdata.h"
#include "platform/application/os_window.h"
#include "tests/app/support/person_support.h"
#include "tools/femgen/femgen.h"

namespace {

using Steps = std::vector<OsUserStep>;

constexpr double Pi = 3.14159265358979323846;

struct Pt {
    double x = 0, y = 0;
};
Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
// v turned counter-clockwise by deg degrees.
Pt turned(Pt v, double deg) {
    const double a = deg * Pi / 180, c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

void append(Steps& to, Steps more) {
    for (auto& s : more) to.push_back(std::move(s));
}

std::string fixed2(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// A model the person works on: its files and its extent.
struct ModelCase {
    std::string tag;  // begins the names of the grid files written
    std::string fem, delr, delc;
    double x0, y0, x1, y1;
    double netw = 0, neth = 0;  // the MODFLOW network's width and height (DELR and DELC summed)
    double w() const { return x1 - x0; }
    double h() const { return y1 - y0; }
    Pt at(double fx, double fy) const { return {x0 + fx * w(), y0 + fy * h()}; }
};

// The grid in force as the person who placed it knows it.
struct Placed {
    int kind = GridArcInfo;
    // In the world: the first grid point (Surfer), the first cell's centre
    // (Arc-Info) or the network's lower-left corner (MODFLOW); the grid's
    // frame turns about it.
    Pt o;
    double angle = 0;     // degrees, counter-clockwise
    double w = 0, h = 0;  // from the first to the last point, in the frame (Surfer, Arc-Info)
    int nx = 0, ny = 0;   // points (Surfer), cells (Arc-Info)
    double cell = 0;      // Arc-Info
    Pt last() const { return o + turned({w, h}, angle); }
};

// How a grid is placed.
struct Placement {
    enum How { Typed, Dragged, Turned } how;
    int kind;
    int quadrant = 0;  // Turned: 0..3, where the pointer lies from the origin
};

const char* kind_name(int kind) { return kind == GridSurfer ? "surfer" : kind == GridArcInfo ? "arcinfo" : "modflow"; }

std::vector<std::string> kind_menu(int kind) {
    return {"Grid", kind == GridSurfer ? "Surfer" : kind == GridArcInfo ? "Arc-Info" : "MODFLOW"};
}

int kind_dialog(int kind) { return kind == GridSurfer ? 101 : kind == GridArcInfo ? 103 : 104; }

// A position the status bar showed for a pixel: whole units are what the
// graphical commands take of it (cut toward zero: down, for these models).
struct Reading {
    OsPoint at{};
    Pt shown;  // as the status bar shows it (two decimals)
    Pt whole() const { return {std::floor(shown.x), std::floor(shown.y)}; }
};

// Two decimals that cannot hide which whole unit the position lies in.
bool clear_whole(Pt p) {
    auto ok = [](double v) {
        const double f = std::round((v - std::floor(v)) * 100);
        return f >= 1 && f <= 98;
    };
    return ok(p.x) && ok(p.y);
}

float f32(double v) { return static_cast<float>(v); }

// The unit in the last place of single precision at magnitude m.
double ulp32(double m) { return std::ldexp(1.0, std::ilogb(std::max(std::fabs(m), 1.0)) - 23); }

// The numbers of a DELR or DELC file, added up.
double summed(const std::string& file) {
    std::istringstream in(read_file(file));
    double sum = 0, v = 0;
    while (in >> v) sum += v;
    return sum;
}

// The grid file's text with the value nearest the middle of its rows (the
// lines after `header`, fields of 15 characters) that is not a blank
// replaced by what `to` makes of it.
std::string with_middle_value(std::string text, int header, const std::function<std::string(double)>& to) {
    std::vector<std::size_t> values;
    int line = 0;
    for (std::size_t at = 0; at < text.size(); ++line) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        for (std::size_t f = at; line >= header && f + 15 <= end; f += 15) {
            const double v = std::atof(text.substr(f, 15).c_str());
            if (v != -9999 && v < 1e38) values.push_back(f);
        }
        at = end + 2;
    }
    if (values.empty()) return text;
    const std::size_t f = values[values.size() / 2];
    text.replace(f, 15, to(std::atof(text.substr(f, 15).c_str())));
    return text;
}

std::string json_text(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string json_number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

std::string shell_quoted(const std::string& s) {
    std::string out = "'";
    for (const char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class GridOracleTest : public PersonTest {
protected:
    struct Written {
        std::string name;
        Placed grid;
        std::string spoiled;  // what was spoiled in this copy of a file written
    };

    ModelCase m;
    Placed g;
    std::vector<Written> written;
    // The world position of a pixel, from two positions the status bar showed.
    Reading cal0, cal1;

    // The status bar's pointer position ("x,y:" and two F12.2 fields).
    static Pt shown_position() {
        const std::string t = AppWindowTest::status_text(1);
        Pt p;
        if (t.rfind("x,y:", 0) != 0 || std::sscanf(t.c_str() + 4, "%lf %lf", &p.x, &p.y) != 2)
            ADD_FAILURE() << "the status bar shows no pointer position: " << t;
        return p;
    }

    OsPoint pixel_of(Pt w) const {
        const double sx = (cal1.shown.x - cal0.shown.x) / (cal1.at.x - cal0.at.x);
        const double sy = (cal1.shown.y - cal0.shown.y) / (cal1.at.y - cal0.at.y);
        return {static_cast<std::int32_t>(std::lround(cal0.at.x + (w.x - cal0.shown.x) / sx)),
                static_cast<std::int32_t>(std::lround(cal0.at.y + (w.y - cal0.shown.y) / sy))};
    }

    static bool on_map(OsPoint p) {
        OsRect r{};
        os_get_client_rect(map(), r);
        return p.x >= 8 && p.y >= 8 && p.x < r.width() - 8 && p.y < r.height() - 8;
    }

    // A step whose act is tried again, whenever the program waits for
    // input, until it returns true.
    static OsUserStep until(std::string what, std::function<bool()> act) {
        return {std::move(what), true, std::move(act)};
    }

    // Moves the pointer over the map and reads where the status bar says it
    // is, pixel after pixel (next(try) gives them) until `good` takes the
    // reading at that try.
    static OsUserStep aim(std::string what, std::shared_ptr<Reading> into, std::function<OsPoint(int)> next,
                          std::function<bool(const Reading&, int)> good) {
        auto tries = std::make_shared<int>(0);
        auto moved = std::make_shared<bool>(false);
        return until(what, [into, next, good, tries, moved, what] {
            static OsPoint last{-1, -1};
            if (*moved) {
                into->shown = shown_position();
                *moved = false;
                if (good(*into, *tries)) return true;
                if (++*tries > 40) {
                    ADD_FAILURE() << what << ": no pixel gives a position to work with";
                    return true;
                }
            }
            into->at = next(*tries);
            EXPECT_TRUE(on_map(into->at)) << what << ": pixel " << into->at.x << "," << into->at.y << " is off the map";
            // A pointer that does not move may say nothing.
            if (into->at.x == last.x && into->at.y == last.y) os_user_move(map(), last.x + 1, last.y + 1);
            os_user_move(map(), into->at.x, into->at.y);
            last = into->at;
            *moved = true;
            return false;
        });
    }

    // The world is read at two pixels far apart.
    Steps calibrate() {
        auto a = std::make_shared<Reading>(), b = std::make_shared<Reading>();
        const auto any = [](const Reading&, int) { return true; };
        return {aim("calibrate at 100,100", a, [](int) { return OsPoint{100, 100}; }, any),
                aim("calibrate at the far corner", b,
                    [](int) {
                        OsRect r{};
                        os_get_client_rect(map(), r);
                        return OsPoint{r.width() - 100, r.height() - 100};
                    },
                    any),
                check("the map's scale", [this, a, b] {
                    cal0 = *a;
                    cal1 = *b;
                    ASSERT_GT(cal1.shown.x, cal0.shown.x);
                    ASSERT_LT(cal1.shown.y, cal0.shown.y);
                })};
    }

    // The pointer at the pixel nearest to a world point, then the pixels
    // beside it; its reading must give clear whole units.
    OsUserStep aim_at(std::string what, std::shared_ptr<Reading> into, std::function<Pt()> target) {
        return aim(std::move(what), into,
                   [this, target](int t) {
                       const OsPoint p = pixel_of(target());
                       return OsPoint{p.x + t % 5, p.y + t / 5};
                   },
                   [](const Reading& r, int) { return clear_whole(r.shown); });
    }

    // A message box that must come, answered with OK.
    static OsUserStep refused(std::string what) {
        return {"refusal of " + what, false, [what] {
                    if (os_user_message_box_up()) return os_user_answer_message_box("OK");
                    if (!os_waiting_for_input()) return false;
                    ADD_FAILURE() << what << " was taken without a word";
                    return true;
                }};
    }

    // No message box; one that comes is a failure, answered with OK.
    static OsUserStep accepted(std::string what) {
        return {"no message after " + what, false, [what] {
                    std::string text;
                    if (os_user_message_box_up(&text)) {
                        ADD_FAILURE() << what << ": " << text;
                        return os_user_answer_message_box("OK");
                    }
                    return os_waiting_for_input();
                }};
    }

    // The grid's dialog up, opened from its menu item when it is not.
    static OsUserStep dialog_open(int kind) {
        auto asked = std::make_shared<bool>(false);
        return until("the dialog of the " + std::string(kind_name(kind)) + " grid", [kind, asked] {
            if (dialog_up(kind_dialog(kind))) return true;
            if (!*asked) *asked = os_user_menu(frame(), kind_menu(kind));
            return false;
        });
    }

    // 2File: the file dialog, answered with the name; a refusal, before it
    // or after it, is a failure.
    Steps save(const std::string& name) {
        return {menu({"Save", "2File"}),
                {"2File to " + name, false,
                 [name] {
                     std::string text, accept;
                     if (os_user_message_box_up(&text)) {
                         ADD_FAILURE() << "2File to " << name << ": " << text;
                         return os_user_answer_message_box("OK");
                     }
                     if (!os_user_file_dialog_up(&accept)) return false;
                     EXPECT_EQ(accept, "Save");
                     return os_user_answer_file_dialog(name);
                 }},
                accepted("2File to " + name)};
    }

    // 2File writes the same bytes as the file written first.
    Steps save_same(const std::string& name, const std::string& as) {
        Steps s = save(name);
        s.push_back(check(name + " as " + as, [name, as] {
            const std::string b = read_file(name);
            if (b.empty()) ADD_FAILURE() << name << " was not written";
            else EXPECT_TRUE(b == read_file(as)) << name << " differs from " << as;
        }));
        return s;
    }

    // ---- placing the grid ----------------------------------------------------------

    struct Field {
        int id;
        std::string text;
    };

    // The dialog filled in with one typo, which must be refused, then as
    // meant; the grid expected from it.
    Steps typed(int kind, std::vector<Field> fields, std::size_t typo_at, std::string typo, Placed expect) {
        const int d = kind_dialog(kind);
        Steps s{dialog_open(kind)};
        for (std::size_t k = 0; k < fields.size(); ++k)
            s.push_back(type_field(d, fields[k].id, k == typo_at ? typo : fields[k].text));
        s.push_back(click_field(d, 1));
        s.push_back(refused("\"" + typo + "\" typed into field " + std::to_string(fields[typo_at].id)));
        s.push_back(dialog_open(kind));
        for (const Field& f : fields) s.push_back(type_field(d, f.id, f.text));
        s.push_back(click_field(d, 1));
        s.push_back(accepted(std::string("the ") + kind_name(kind) + " grid as typed"));
        s.push_back(check("the typed grid", [this, expect] { g = expect; }));
        return s;
    }

    Steps place_typed(int kind) {
        if (kind == GridSurfer) {
            const Pt a = m.at(0.12, 0.18), b = m.at(0.62, 0.58);
            Placed e{GridSurfer, a, 30, b.x - a.x, b.y - a.y, 41, 31, 0};
            return typed(kind,
                         {{1001, fixed2(a.x)}, {1004, fixed2(a.y)}, {1006, fixed2(b.x)}, {1007, fixed2(b.y)},
                          {1009, "41"}, {1012, "31"}, {1027, "30"}},
                         4, "3O", e);
        }
        if (kind == GridArcInfo) {
            const Pt ll = m.at(0.08, 0.12);
            const double c = std::round(0.018 * m.w() * 100) / 100;
            Placed e{GridArcInfo, ll + Pt{c / 2, c / 2}, 0, 37 * c, 28 * c, 38, 29, c};
            std::string typo = fixed2(ll.x);
            typo[3] = 'l';
            return typed(kind,
                         {{1034, fixed2(ll.x)}, {1036, fixed2(ll.y)}, {1039, fixed2(c)}, {1035, "38"}, {1037, "29"},
                          {1041, "0"}},
                         0, typo, e);
        }
        const Pt o = m.at(0.45, 0.4);
        Placed e{GridModflow, o, 12};
        std::string typo = fixed2(o.y);
        typo[4] = 'O';
        return typed(kind,
                     {{1047, m.delr}, {1048, m.delc}, {1049, fixed2(o.x)}, {1050, fixed2(o.y)}, {1051, "12"}}, 3,
                     typo, e);
    }

    Steps zoom_to_model() { return {menu({"(Un)Zoom", "Original"}), key(OS_VK_SUBTRACT, OS_IN_KEYPAD)}; }

    Steps place_dragged(int kind) {
        Steps s = zoom_to_model();
        append(s, calibrate());
        auto a = std::make_shared<Reading>(), b = std::make_shared<Reading>();
        if (kind == GridModflow) {
            // The network follows the pointer as its lower-left corner; the
            // click leaves it where the pointer is.
            s.push_back(aim_at("the new corner", b, [this] { return m.at(0.55, 0.5); }));
            s.push_back(menu({"Grid", "Graphical", "Location/size"}));
            s.push_back(idle("the pointer to the new corner", [b] { os_user_move(map(), b->at.x + 1, b->at.y + 1); }));
            s.push_back(idle("the pointer on it", [b] { os_user_move(map(), b->at.x, b->at.y); }));
            s.push_back(idle("click", [b] { os_user_click(map(), b->at.x, b->at.y); }));
            s.push_back(check("the network's new corner", [this, b] { g.o = b->whole(); }));
            return s;
        }
        if (kind == GridSurfer) {
            // From the upper right to the lower left, in the grid's turned frame.
            const Pt half{0.22 * m.w(), 0.2 * m.h()};
            s.push_back(aim_at("the drag's start", a, [this, half] { return m.at(0.5, 0.5) + turned(half, g.angle); }));
            s.push_back(aim_at("the drag's end", b, [this, half] { return m.at(0.5, 0.5) - turned(half, g.angle); }));
        } else {
            // The rows and columns of an Arc-Info grid are its extent divided by
            // the cell size in single precision; the end is sought where the
            // same quotient in double precision falls just below a whole
            // number (about half of all drags), at the limit of that rule.
            s.push_back(aim_at("the drag's start", a, [this] { return m.at(0.3, 0.28); }));
            s.push_back(aim(
                "the drag's end", b,
                [this](int t) {
                    const OsPoint p = pixel_of(m.at(0.72, 0.7));
                    return OsPoint{p.x + t / 8, p.y + t % 8};
                },
                [this, a](const Reading& r, int tries) {
                    if (!clear_whole(r.shown)) return false;
                    if (tries > 30) return true;
                    const Placed e = arcinfo_drag(a->whole(), r.whole());
                    const double w = std::fabs(r.whole().x - a->whole().x), h = std::fabs(r.whole().y - a->whole().y);
                    return static_cast<int>(w / e.cell) != e.nx || static_cast<int>(h / e.cell) != e.ny;
                }));
        }
        s.push_back(menu({"Grid", "Graphical", "Location/size"}));
        s.push_back(idle("drag", [a, b] { os_user_drag(map(), a->at.x, a->at.y, b->at.x, b->at.y); }));
        s.push_back(check("the dragged grid", [this, a, b, kind] {
            g = kind == GridArcInfo ? arcinfo_drag(a->whole(), b->whole()) : surfer_drag(a->whole(), b->whole());
        }));
        return s;
    }

    // A Surfer grid dragged from p1 to p2 keeps its points and its angle; its
    // origin is the rectangle's corner that is lower left in its frame.
    Placed surfer_drag(Pt p1, Pt p2) const {
        Placed e = g;
        const Pt u = turned(p2 - p1, -g.angle);
        Pt o = p1;
        if (u.x < 0 && u.y > 0) o = p1 + turned({u.x, 0}, g.angle);
        if (u.x < 0 && u.y < 0) o = p2;
        if (u.x > 0 && u.y < 0) o = p1 + turned({0, u.y}, g.angle);
        e.o = o;
        e.w = std::fabs(u.x);
        e.h = std::fabs(u.y);
        return e;
    }

    // An Arc-Info grid dragged (unturned): cells of the larger spacing that
    // the points in force give, as many as fit, counted in single precision.
    Placed arcinfo_drag(Pt p1, Pt p2) const {
        const float w = f32(std::fabs(p2.x - p1.x)), h = f32(std::fabs(p2.y - p1.y));
        const float c = std::max(w / static_cast<float>(g.nx - 1), h / static_cast<float>(g.ny - 1));
        Placed e = g;
        e.nx = static_cast<int>(w / c);
        e.ny = static_cast<int>(h / c);
        e.cell = c;
        e.o = Pt{std::min(p1.x, p2.x) + c / 2.0, std::min(p1.y, p2.y) + c / 2.0};
        e.w = (e.nx - 1) * static_cast<double>(c);
        e.h = (e.ny - 1) * static_cast<double>(c);
        return e;
    }

    // The direction from the grid's origin to a whole-unit position, in
    // degrees 0..360.
    double direction(Pt p) const {
        double a = std::atan2(p.y - g.o.y, p.x - g.o.x) * 180 / Pi;
        return a < 0 ? a + 360 : a;
    }

    // The share of the grid (7 x 7 places over it) that lies over the model.
    double over_model(const Placed& e) const {
        const Pt size = e.kind == GridModflow ? Pt{m.netw, m.neth} : Pt{e.w, e.h};
        int in = 0;
        for (int i = 0; i <= 6; ++i)
            for (int j = 0; j <= 6; ++j) {
                const Pt p = e.o + turned({size.x * i / 6, size.y * j / 6}, e.angle);
                in += p.x > m.x0 && p.x < m.x1 && p.y > m.y0 && p.y < m.y1;
            }
        return in / 49.0;
    }

    // Rotation with the pointer in a quadrant, at the angle there (in steps
    // of ten degrees) that leaves most of the grid over the model: a grid
    // turned off the model is refused by Calculation. The view is first
    // centred on the grid's origin (Center), so that the pointer has room
    // all round it.
    Steps place_turned(int quadrant) {
        Steps s{menu({"(Un)Zoom", "Zoom2grid"}), key(OS_VK_SUBTRACT, OS_IN_KEYPAD)};
        append(s, calibrate());
        auto o = std::make_shared<Reading>(), p = std::make_shared<Reading>();
        const auto any = [](const Reading&, int) { return true; };
        s.push_back(aim("the grid's origin", o, [this](int) { return pixel_of(g.o); }, any));
        s.push_back(menu({"(Un)Zoom", "Center -/+ (un)zoom"}));
        s.push_back(idle("click on the origin", [o] { os_user_click(map(), o->at.x, o->at.y); }));
        append(s, calibrate());
        auto towards = std::make_shared<double>(-1);
        s.push_back(aim(
            "the pointer in quadrant " + std::to_string(quadrant + 1), p,
            [this, quadrant, towards](int t) {
                if (*towards < 0) {
                    double best = -1;
                    for (int k = 0; k < 7; ++k) {
                        const double a = 90 * quadrant + 10 + 10 * k, share = over_model(turned_grid(a));
                        if (share > best) best = share, *towards = a;
                    }
                }
                OsRect r{};
                os_get_client_rect(map(), r);
                const double sx = (cal1.shown.x - cal0.shown.x) / (cal1.at.x - cal0.at.x);
                const double sy = (cal0.shown.y - cal1.shown.y) / (cal1.at.y - cal0.at.y);
                const double reach = 0.35 * std::min(r.width() * sx, r.height() * sy);
                // Half a degree further round at each try, within the quadrant.
                return pixel_of(g.o + turned({reach, 0}, *towards + 0.5 * t));
            },
            [this](const Reading& r, int) {
                if (!clear_whole(r.shown)) return false;
                // The whole degrees the angle is cut to must not depend on
                // the single-precision rounding of the origin.
                const double a = direction(r.whole());
                const double dist = std::hypot(r.whole().x - g.o.x, r.whole().y - g.o.y);
                const double doubt = 0.02 + 4 * ulp32(std::max(std::fabs(g.o.x), std::fabs(g.o.y))) / dist * 180 / Pi;
                return a - std::floor(a) > doubt && std::ceil(a) - a > doubt;
            }));
        s.push_back(menu({"Grid", "Graphical", "Rotation"}));
        s.push_back(idle("the pointer there", [p] { os_user_move(map(), p->at.x, p->at.y); }));
        s.push_back(idle("click", [p] { os_user_click(map(), p->at.x, p->at.y); }));
        s.push_back(check("the turned grid", [this, p, quadrant] {
            const double d = std::floor(direction(p->whole()));
            EXPECT_EQ(static_cast<int>(d) / 90, quadrant) << "the pointer left its quadrant";
            g = turned_grid(d);
        }));
        return s;
    }

    // The grid turned to d whole degrees about its origin. A regular grid
    // then takes the corner now lower left as its origin, its far corner
    // diagonally opposite and its angle below 90 degrees; a MODFLOW
    // network keeps its corner and the angle.
    Placed turned_grid(double d) const {
        Placed e = g;
        e.angle = d;
        if (g.kind == GridModflow || d < 90) return e;
        const Pt c2 = g.o + turned({g.w, 0}, d), c3 = g.o + turned({g.w, g.h}, d), c4 = g.o + turned({0, g.h}, d);
        const int quarters = static_cast<int>(d / 90);
        e.o = quarters == 1 ? c4 : quarters == 2 ? c3 : c2;
        e.angle = d - 90 * quarters;
        if (quarters != 2) {
            std::swap(e.w, e.h);
            std::swap(e.nx, e.ny);
        }
        return e;
    }

    // ---- one session ---------------------------------------------------------------

    // What a placement leaves: calculated, written, written again after the
    // dialog ended with OK and left with Escape.
    Steps calculate_and_keep(int kind, const std::string& name) {
        Steps s{menu({"Calculation"}), accepted("Calculation")};
        append(s, save(name));
        s.push_back(check(name + " written", [this, name] {
            EXPECT_FALSE(read_file(name).empty()) << name << " was not written";
            written.push_back({name, g, {}});
        }));
        const int d = kind_dialog(kind);
        s.push_back(dialog_open(kind));
        s.push_back(click_field(d, 1));
        s.push_back(accepted("OK in the dialog left as it was"));
        append(s, save_same(name + ".ok", name));
        s.push_back(dialog_open(kind));
        s.push_back(click_field(d, kind == GridSurfer ? 1001 : kind == GridArcInfo ? 1034 : 1049));
        s.push_back(key(OS_VK_ESCAPE));
        s.push_back(accepted("Escape in the dialog"));
        s.push_back(check("the dialog is gone", [d] { EXPECT_FALSE(dialog_up(d)); }));
        append(s, save_same(name + ".esc", name));
        return s;
    }

    void session(Steps steps, const std::string& err) {
        std::fflush(stderr);
        const int saved = ::dup(2);
        const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ASSERT_TRUE(saved >= 0 && fd >= 0);
        ::dup2(fd, 2);
        ::close(fd);
        run(std::move(steps));
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        EXPECT_EQ(exits, std::vector<int>{0});
    }

    // The grid kinds in turn, each typed, dragged and turned into each
    // quadrant; a session each, begun with the settings the one before left.
    void work() {
        m.netw = summed(m.delr);
        m.neth = summed(m.delc);
        std::vector<Placement> plan;
        for (const int kind : {GridSurfer, GridArcInfo, GridModflow}) {
            plan.push_back({Placement::Typed, kind});
            plan.push_back({Placement::Dragged, kind});
            for (int q = 0; q < 4; ++q) plan.push_back({Placement::Turned, kind, q});
        }
        // Standard error goes to a file in the build tree while the program
        // runs: a session that never becomes ready writes why there.
        const std::string err = (std::filesystem::path(grab_dir()) / (m.tag + "-oracle-stderr.txt")).string();
        std::filesystem::remove(err);
        std::printf("standard error of the sessions: %s\n", err.c_str());
        for (std::size_t p = 0; p <= plan.size(); ++p) {
            Steps s;
            if (p == 0) {
                s = {answer("Read default settings from ini file?", "No"), menu({"FEM file"}), file(m.fem, "Open")};
            } else {
                restart();
                s = {answer("Read default settings from ini file?", "Yes")};
                append(s, save_same(written.back().name + ".again", written.back().name));
            }
            if (p < plan.size()) {
                const Placement& pl = plan[p];
                std::string name = m.tag + "-" + kind_name(pl.kind) + "-";
                if (pl.how == Placement::Typed) {
                    append(s, place_typed(pl.kind));
                    name += "typed";
                } else if (pl.how == Placement::Dragged) {
                    append(s, place_dragged(pl.kind));
                    name += "dragged";
                } else {
                    append(s, place_turned(pl.quadrant));
                    name += "turned" + std::to_string(pl.quadrant + 1);
                }
                append(s, calculate_and_keep(pl.kind, name + (pl.kind == GridModflow ? ".mf" : ".grd")));
            }
            s.push_back(menu({"End"}));
            session(std::move(s), err);
            if (HasFatalFailure()) return;
        }
        // The offscreen platform that the tests run on says what it cannot
        // do (raise a window, grab the keyboard); no platform of a desktop
        // says so.
        const std::string text =
            std::regex_replace(read_file(err), std::regex("This plugin does not support [^\n]*\n"), "");
        EXPECT_TRUE(text.empty()) << "the program wrote on standard error:\n" << text;
        spoil();
        oracle();
    }

    // Copies of the first file of each kind, spoiled as a fault of the
    // program would spoil them: the oracle must find each out, or its
    // agreeing with the files says nothing.
    void spoil() {
        std::vector<Written> copies;
        for (const int kind : {GridSurfer, GridArcInfo, GridModflow}) {
            const auto f = std::find_if(written.begin(), written.end(), [kind](const Written& w) {
                return w.grid.kind == kind && w.spoiled.empty();
            });
            if (f == written.end()) continue;
            Written c = *f;
            c.name = "spoiled-" + f->name;
            std::string text = read_file(f->name);
            if (kind == GridSurfer) {
                c.spoiled = "a value inside the mesh left blank";
                text = with_middle_value(text, 5, [](double) { return std::string("   0.170141E+39"); });
            } else if (kind == GridArcInfo) {
                // The lower-left corner taken for the first cell's centre.
                c.spoiled = "XLLCORNER half a cell east";
                const std::size_t at = text.find("XLLCORNER"), end = text.find("\r\n", at);
                char v[32];
                const double xll = std::atof(text.substr(at + 9, end - at - 9).c_str());
                std::snprintf(v, sizeof v, "%15.9g", xll + f->grid.cell / 2);
                text.replace(at + 9, end - at - 9, v);
            } else {
                c.spoiled = "a value 0.1 high";
                text = with_middle_value(text, 1, [](double z) {
                    char v[32];
                    std::snprintf(v, sizeof v, "%15.6E", z + 0.1);
                    return std::string(v);
                });
            }
            write_file(c.name, text);
            copies.push_back(c);
        }
        written.insert(written.end(), copies.begin(), copies.end());
    }

    // The oracle over every file written first.
    void oracle() {
        std::string j = "{\"model\": " + json_text(m.fem) + ", \"plane\": 3, \"files\": [";
        for (std::size_t k = 0; k < written.size(); ++k) {
            const Written& f = written[k];
            const Placed& p = f.grid;
            j += std::string(k ? ",\n" : "\n") + "{\"name\": " + json_text(f.name) + ", \"kind\": \"" +
                 kind_name(p.kind) + "\", \"angle\": " + json_number(p.angle);
            if (!f.spoiled.empty()) j += ", \"spoiled\": " + json_text(f.spoiled);
            if (p.kind == GridModflow) {
                j += ", \"x0\": " + json_number(p.o.x) + ", \"y0\": " + json_number(p.o.y) +
                     ", \"delr\": " + json_text(m.delr) + ", \"delc\": " + json_text(m.delc) + ", \"roworder\": 1";
            } else {
                const Pt l = p.last();
                j += ", \"first\": [" + json_number(p.o.x) + ", " + json_number(p.o.y) + "], \"last\": [" +
                     json_number(l.x) + ", " + json_number(l.y) + "], \"size\": [" + std::to_string(p.nx) + ", " +
                     std::to_string(p.ny) + "]";
            }
            j += "}";
        }
        write_file("oracle.json", j + "\n]}\n");
        if (!have_program("/usr/bin/python3")) GTEST_SKIP() << "python3 is not installed: the oracle cannot run";
        const std::string script = std::string(QUINDA_SOURCE_DIR) + "/tests/app/e2e/grid_oracle.py";
        const std::string report = run_command("/usr/bin/python3 " + shell_quoted(script) + " oracle.json");
        std::smatch sum;
        const std::regex last("oracle: ([0-9]+) files, ([0-9]+) cells, ([0-9]+) disagree");
        ASSERT_TRUE(std::regex_search(report, sum, last)) << report;
        EXPECT_EQ(sum[3].str(), "0") << report;
        const std::regex absent("bindings are absent");
        const auto unread = static_cast<std::size_t>(
            std::distance(std::sregex_iterator(report.begin(), report.end(), absent), std::sregex_iterator()));
        EXPECT_EQ(std::stoul(sum[1].str()) + unread, written.size()) << report;
        if (unread) GTEST_SKIP() << "GDAL's Python bindings (python3-gdal) are absent: " << unread << " files not read";
    }
};

}  // namespace

TEST_F(GridOracleTest, TheSampleModel) {
    m = {"s", "demo.fem", "demo.delr", "demo.delc", 154990.89, 462991.47, 157009.8, 464509.75};
    work();
}

TEST_F(GridOracleTest, AModelAtRealWorldCoordinates) {
    // Three aquifers whose heads are smooth, not linear: a value taken at
    // the wrong place, or from the wrong triangle, is off.
    const femgen::Options o{.nx = 31, .ny = 25, .x0 = 1200000, .y0 = 5800000, .dx = 200, .dy = 200, .jitter = 0.1,
                            .seed = 11, .naq = 3, .field = femgen::Field::Smooth};
    ASSERT_TRUE(femgen::write_model(o, "real.fem"));
    const femgen::Mesh mesh = femgen::make_mesh(o);
    using femgen::spacing_text, femgen::spacings;
    ASSERT_TRUE(femgen::write_text("real.delr", spacing_text(spacings(45, mesh.xmax - mesh.xmin, true))));
    ASSERT_TRUE(femgen::write_text("real.delc", spacing_text(spacings(36, mesh.ymax - mesh.ymin, true))));
    m = {"r", "real.fem", "real.delr", "real.delc", mesh.xmin, mesh.ymin, mesh.xmax, mesh.ymax};
    work();
}

// An angle typed into a grid's dialog is taken as the settings file gives it
// back, in whole degrees within one turn, and the dialog shows that angle:
// the grid written before End and the one written after a new start on the
// settings are the same bytes, for every kind of grid and for fractions,
// angles past a turn, below zero and huge. A typed 720.5 was computed at
// 720.5 degrees while the settings kept 721, which came back as 1: 938 of
// 1,000 cells of an Arc-Info grid changed. The grid is placed about the
// model's middle, small enough to stay over the model at any angle.
TEST_F(GridOracleTest, ATypedAngleIsKeptAsTheSettingsFileGivesItBack) {
    m = {"a", "demo.fem", "demo.delr", "demo.delc", 154990.89, 462991.47, 157009.8, 464509.75};
    struct Angle {
        const char* typed;
        int kept;
    };
    const Angle angles[] = {{"0.5", 1},   {"720.5", 1},   {"400", 40}, {"-30", -30},
                            {"-0.5", -1}, {"1e9", 280},   {"359.5", 0}};
    struct Case {
        int kind;
        Angle angle;
        std::string name;
    };
    std::vector<Case> cases;
    for (const int kind : {GridSurfer, GridArcInfo, GridModflow})
        for (const Angle& a : angles)
            cases.push_back({kind, a, std::string("angle-") + kind_name(kind) + "-" + std::to_string(cases.size()) + ".grd"});
    const Pt mid = m.at(0.5, 0.5);
    const auto angle_field = [](int kind) { return kind == GridSurfer ? 1027 : kind == GridArcInfo ? 1041 : 1051; };
    // The dialog opened again shows the angle kept, and OK on it as it
    // shows it keeps the grid: what is shown is what is kept. The MODFLOW
    // dialog shows the texts their last writer left, and a start on the
    // settings writes none: after it the angle's text is empty, which OK
    // takes as the angle in force.
    const auto shows = [&](const Case& c, bool restarted) {
        const int d = kind_dialog(c.kind);
        const std::string want = restarted && c.kind == GridModflow ? "" : std::to_string(c.angle.kept);
        return Steps{dialog_open(c.kind),
                     check("the angle shown", [c, d, want, field = angle_field(c.kind)] {
                         const OsWindow f = dialog_field(d, field);
                         ASSERT_NE(f, 0);
                         std::string shown = os_get_window_text(f);
                         shown.erase(0, shown.find_first_not_of(' '));
                         EXPECT_EQ(shown, want) << "typed " << c.angle.typed;
                     }),
                     click_field(d, 1),
                     accepted("OK in the dialog as it shows the grid")};
    };
    const std::string err = (std::filesystem::path(grab_dir()) / "angles-stderr.txt").string();
    std::filesystem::remove(err);
    for (std::size_t p = 0; p <= cases.size(); ++p) {
        Steps s;
        if (p == 0) {
            s = {answer("Read default settings from ini file?", "No"), menu({"FEM file"}), file(m.fem, "Open")};
        } else {
            const Case& was = cases[p - 1];
            restart();
            s = {answer("Read default settings from ini file?", "Yes")};
            append(s, save_same(was.name + ".again", was.name));
            append(s, shows(was, true));
            append(s, save_same(was.name + ".again-ok", was.name));
        }
        if (p < cases.size()) {
            const Case& c = cases[p];
            const int d = kind_dialog(c.kind);
            std::vector<Field> fields;
            if (c.kind == GridSurfer)
                fields = {{1001, fixed2(mid.x)}, {1004, fixed2(mid.y)}, {1006, fixed2(mid.x + 600)},
                          {1007, fixed2(mid.y + 400)}, {1009, "31"}, {1012, "21"}};
            else if (c.kind == GridArcInfo)
                fields = {{1034, fixed2(mid.x)}, {1036, fixed2(mid.y)}, {1039, "20"}, {1035, "30"}, {1037, "20"}};
            else
                fields = {{1047, m.delr}, {1048, m.delc}, {1049, fixed2(mid.x)}, {1050, fixed2(mid.y)}};
            fields.push_back({angle_field(c.kind), c.angle.typed});
            s.push_back(dialog_open(c.kind));
            for (const Field& f : fields) s.push_back(type_field(d, f.id, f.text));
            s.push_back(click_field(d, 1));
            s.push_back(accepted(std::string("the angle ") + c.angle.typed));
            s.push_back(menu({"Calculation"}));
            s.push_back(accepted("Calculation"));
            append(s, save(c.name));
            append(s, shows(c, false));
            append(s, save_same(c.name + ".ok", c.name));
        }
        s.push_back(menu({"End"}));
        session(std::move(s), err);
        if (HasFatalFailure()) return;
    }
}
