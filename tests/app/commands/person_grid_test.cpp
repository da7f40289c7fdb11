// The grid dialogs as a modeller fills them in: numbers and file names typed
// with blanks before or after them, as happens when a value is copied from
// a table or a name from a listing, and numbers longer than the texts the
// dialogs start with.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/records/records.h"
#include "app/state/appdata.h"
#include "app/state/mainstate.h"
#include "lib/window/text.h"
#include "platform/application/os_menu.h"
#include "platform/application/os_window.h"
#include "tests/app/support/person_support.h"

namespace {

using Steps = std::vector<OsUserStep>;

struct Typed {
    int field;
    std::string text;
};

// A quantity the dialog sets, and what it must hold afterwards.
struct Taken {
    const char* what;
    std::function<double()> got;
    double want;
};

// One grid dialog filled in from its menu item and ended with OK.
// A refused entry is said in a message box holding `refused`, and the
// dialog stays up for the next row to correct it.
struct GridEntry {
    std::vector<std::string> menu;
    int dialog;
    std::vector<Typed> typed;
    std::vector<Taken> taken;
    std::string refused = {};
};

constexpr double Pi = 3.14159265358979;

class PersonGridTest : public PersonTest {};

}  // namespace

TEST_F(PersonGridTest, GridEntriesTypedWithBlanksAroundThemAreTaken) {
    const std::vector<GridEntry> entries{
        {{"Grid", "Surfer"},
         101,
         {{1001, " 12.5 "}, {1004, "  -3"}, {1006, "100 "}, {1007, " 50"}, {1009, " 11 "}, {1012, "6   "},
          {1027, " 30 "}},
         {{"type", [] { return dat18.gridtype; }, GridSurfer},
          {"gx0", [] { return dat8.gx0; }, 12.5},
          {"gy0", [] { return dat8.gy0; }, -3},
          {"gx1", [] { return dat8.gx1; }, 100},
          {"gy1", [] { return dat8.gy1; }, 50},
          {"nx", [] { return dat8.nx; }, 11},
          {"ny", [] { return dat8.ny; }, 6},
          {"degrees", [] { return dat12.rotang * 180.0 / Pi; }, 30}}},
        {{"Grid", "Arc-Info"},
         103,
         {{1034, " -0.155000E+06"}, {1036, "7 "}, {1039, " 2,5 "}, {1035, "12.9  "}, {1037, " 8"}, {1041, " 0 "}},
         {{"type", [] { return dat18.gridtype; }, GridArcInfo},
          {"xll", [] { return dat8.xll; }, -155000},
          {"yll", [] { return dat8.yll; }, 7},
          {"cellsize", [] { return dat8.cellsize; }, 2.5},
          {"nx", [] { return dat8.nx; }, 12},
          {"ny", [] { return dat8.ny; }, 8},
          {"degrees", [] { return dat12.rotang; }, 0}}},
        // A missing file is named without the blank typed after it.
        {{"Grid", "MODFLOW"},
         104,
         {{1047, "missing.delr "}, {1048, ""}},
         {{"type", [] { return dat18.gridtype; }, GridArcInfo}, {"mfgrid", [] { return mainstate.mfgrid; }, 0}},
         "/missing.delr: "},
        // Names with blanks around them name the sample files.
        {{"Grid", "MODFLOW"},
         104,
         {{1047, "  demo.delr "}, {1048, " demo.delc  "}, {1049, " 10 "}, {1050, "20 "}, {1051, " 0 "}},
         {{"type", [] { return dat18.gridtype; }, GridModflow},
          {"mfgrid", [] { return mainstate.mfgrid; }, 1},
          {"DELR named bare", [] { return txt_trim(dat17.delrfile) == "demo.delr"; }, 1},
          {"DELC named bare", [] { return txt_trim(dat17.delcfile) == "demo.delc"; }, 1},
          {"gx0", [] { return dat8.gx0; }, 10},
          {"gy0", [] { return dat8.gy0; }, 20},
          {"first centre", [] { return dat16.xcen(1) - 0.5f * dat16.delr(1); }, 10},
          {"columns read", [] { return dat16.ncol > 1; }, 1},
          {"rows read", [] { return dat16.nrow > 1; }, 1}}},
    };
    Steps s{answer("Read default settings from ini file?", "Yes")};
    bool dialog_up = false;
    for (const GridEntry& e : entries) {
        if (!dialog_up) s.push_back(menu(e.menu));
        for (const auto& [field, text] : e.typed) s.push_back(type_field(e.dialog, field, text));
        s.push_back(click_field(e.dialog, 1));
        dialog_up = !e.refused.empty();
        if (dialog_up) s.push_back(answer(e.refused, "OK"));
        s.push_back(check(e.menu.back() + " as typed", [&e] {
            for (const Taken& t : e.taken) EXPECT_NEAR(t.got(), t.want, 1e-5) << e.menu.back() << ": " << t.what;
        }));
    }
    s.push_back(close_main());
    run(std::move(s));
    EXPECT_EQ(exits, std::vector<int>{0});
}

// The profile button without a model: greyed, so a click and a line drawn
// on the empty map make no profile; once a model is loaded it draws one.
TEST_F(PersonGridTest, TheProfileButtonWaitsForAModel) {
    const auto profile_button = [] {
        OsWindow bar = 0;
        for (OsWindow t : wtab.hToolbar[0])
            if (t) bar = t;
        const auto index = static_cast<int>(os_send_message(bar, OSM_TB_COMMANDTOINDEX, 40035u, 0));
        EXPECT_GE(index, 0);
        EXPECT_TRUE(os_user_toolbar(bar, index));
    };
    Steps s{answer("Read default settings from ini file?", "No")};
    for (const int loaded : {0, 1}) {
        if (loaded) {
            s.push_back(menu({"FEM file"}));
            s.push_back(file("demo.fem", "Open"));
        }
        s.push_back(idle("the profile button", profile_button));
        s.push_back(idle("a line on the map", [] { os_user_drag(map(), 150, 150, 450, 350); }));
        s.push_back(check(loaded ? "the profile" : "no profile", [loaded] {
            EXPECT_EQ(mainstate.loaded, loaded);
            EXPECT_EQ(mainstate.profwin, loaded);
            EXPECT_EQ(std::filesystem::exists("profile.res"), loaded == 1);
        }));
    }
    s.push_back(close_main());
    s.push_back(close_main());
    run(std::move(s));
    EXPECT_EQ(exits, std::vector<int>{0});
}
