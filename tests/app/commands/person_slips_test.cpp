// A modeller's slips as they happen at the real windows: a letter typed for
// a digit in a number field, a file name with a character the program's
// text cannot hold, chosen in a file dialog, typed or pasted into a field.
// Each is refused where the person makes it and said, and the model, the
// settings and the files stay as they were; nothing is taken as something
// else.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/commands/profilecmd.h"
#include "app/state/appdata.h"
#include "app/state/mainstate.h"
#include "lib/dialog/dialog.h"
#include "lib/window/text.h"
#include "platform/application/os_window.h"
#include "platform/system/os_cliptext.h"
#include "resources/zeltramo_ids.h"
#include "tests/app/support/person_support.h"

namespace {

using Steps = std::vector<OsUserStep>;

class PersonSlipsTest : public PersonTest {
protected:
    // The window of a dialog of the program that is up.
    static OsWindow dialog_window(int dialog) {
        const std::int32_t slot = yydialogfind(dialog);
        return slot > 0 ? dlgtab.hDialogList[static_cast<std::size_t>(slot)] : 0;
    }
    static OsUserStep close_dialog(int dialog) {
        return idle("close box of dialog " + std::to_string(dialog), [dialog] {
            ASSERT_NE(dialog_window(dialog), 0);
            os_user_close(dialog_window(dialog));
        });
    }
    // A name typed into the file dialog that is up (UTF-8).
    static OsUserStep file_utf8(std::string name) {
        return {"file dialog: " + name, false, [name] {
                    return os_user_file_dialog_up() && os_user_answer_file_dialog_utf8(name);
                }};
    }
};

// What a slip must leave as it was: the grid, the MODFLOW grid, the profile
// and its texts, the map layers' widths, and every file of the folder; each
// part by its name. (The grid dialogs' texts are made afresh from the grid
// each time one opens.)
using Kept = std::map<std::string, std::string>;
Kept kept() {
    Kept k;
    const auto bytes = [](const auto& v) { return std::string(reinterpret_cast<const char*>(&v), sizeof v); };
    k["grid"] = bytes(dat8);
    k["angle"] = bytes(dat12);
    k["MODFLOW grid"] = bytes(dat16) + dat17.delrfile + dat17.delcfile;
    k["grid type"] = bytes(dat18);
    k["profile"] = bytes(dat30);
    const MainState& m = mainstate;
    for (const int v : {m.nprofpts, m.profwin, m.mfgrid, m.plotmode}) k["program state"] += bytes(v);
    const ProfileTexts& p = profile_texts;
    k["profile texts"] = p.ptx1 + p.pty1 + p.ptx2 + p.pty2 + p.ptn + m.profname;
    for (int l = 1; l <= MapLayers; ++l) k["map layer widths"] += bytes(map_bln.mapwidth(l));
    for (const auto& f : std::filesystem::directory_iterator("."))
        if (f.is_regular_file()) k["file " + f.path().filename().string()] = read_file(f.path().string());
    return k;
}

// The parts that differ, by name.
std::string changed(const Kept& before, const Kept& after) {
    std::string out;
    for (const auto& [name, v] : after) {
        const auto b = before.find(name);
        if (b == before.end() || b->second != v) out += (out.empty() ? "" : ", ") + name;
    }
    for (const auto& [name, v] : before)
        if (!after.count(name)) out += (out.empty() ? "" : ", ") + name + " (gone)";
    return out;
}

// A number field of a dialog of the program, its label and a typo in it.
struct NumberField {
    int field;
    const char* label;
    const char* typo;
};

// A dialog of the program whose numbers are typed, and how it is left.
struct NumberDialog {
    std::vector<std::string> menu;
    int dialog;
    std::vector<NumberField> fields;
    bool cancel_button;
};

}  // namespace

// Every number field of the program's dialogs with a typo in it, and OK:
// a message names the field with the text typed, the field has the focus
// and the dialog stays up, and the grid, the profile, the settings and the
// files are as they were. The fields that take digits alone (the map
// layers' widths, Page Setup's margins) refuse the letter as it is typed,
// with a beep, and show what they held; OK then changes nothing.
TEST_F(PersonSlipsTest, ATypoInANumberFieldIsRefusedAndChangesNothing) {
    const std::vector<NumberDialog> dialogs{
        {{"Profile", "Numerical"},
         DialogProfile,
         {{ProfileX1, "x1 profile", "1551OO"},
          {ProfileY1, "y1 profile", "61015O2"},
          {ProfileX2, "x2 profile", "15690O"},
          {ProfileY2, "y2 profile", "4644OO"},
          {ProfilePoints, "Npoints", "5O"}},
         true},
        {{"Grid", "Surfer"},
         DialogSurfer,
         {{SurferXmin, "Xmin", "1551OO"},
          {SurferYmin, "Ymin", "46315O"},
          {SurferXmax, "Xmax", "15690O"},
          {SurferYmax, "Ymax", "4644OO"},
          {SurferNx, "Nx", "5O"},
          {SurferNy, "Ny", "4O"},
          {SurferAngle, "alpha in degrees", "3O"}},
         true},
        {{"Grid", "Arc-Info"},
         DialogArcInfo,
         {{ArcInfoXmin, "Xmin", "1551OO"},
          {ArcInfoYmin, "Ymin", "46315O"},
          {ArcInfoCellSize, "gridcel size", "2O"},
          {ArcInfoNx, "NX points", "5O"},
          {ArcInfoNy, "NY points", "4O"},
          {ArcInfoAngle, "corner in degrees", "3O"}},
         true},
        {{"Grid", "MODFLOW"},
         DialogModflow,
         {{ModflowX, "Lower left corner x", "1551OO"},
          {ModflowY, "Lower left corner y", "46315O"},
          {ModflowAngle, "Rotation in degrees", "3O"}},
         false},
    };
    Steps s{answer("Read default settings from ini file?", "Yes")};
    // What each dialog showed as it opened, and what the program held then.
    auto shown = std::make_shared<std::map<int, std::string>>();
    auto before = std::make_shared<Kept>();
    for (const NumberDialog& d : dialogs) {
        s.push_back(menu(d.menu));
        s.push_back(check(d.menu.back() + " as it opens", [&d, shown, before] {
            ASSERT_TRUE(dialog_up(d.dialog));
            for (const NumberField& f : d.fields) (*shown)[f.field] = os_get_window_text(dialog_field(d.dialog, f.field));
            *before = kept();
        }));
        for (const NumberField& f : d.fields) {
            const std::string what = d.menu.back() + ": " + f.label;
            s.push_back(type_field(d.dialog, f.field, f.typo));
            s.push_back(click_field(d.dialog, ButtonOk));
            s.push_back(answer(std::string(f.label) + " \"" + f.typo + "\" is not a number; correct the entry", "OK"));
            s.push_back(check(what + " refused", [&d, &f, what, before] {
                EXPECT_TRUE(dialog_up(d.dialog)) << what;
                EXPECT_EQ(os_get_focus(), dialog_field(d.dialog, f.field)) << what;
                EXPECT_EQ(os_get_window_text(dialog_field(d.dialog, f.field)), f.typo) << what;
                EXPECT_EQ(changed(*before, kept()), "") << what;
            }));
            // Back as it was shown, for the next field.
            s.push_back(idle("the text shown back", [&d, &f, shown] {
                const OsWindow w = dialog_field(d.dialog, f.field);
                select_field_text(w);
                os_user_key(OS_VK_DELETE);
                os_user_type(txt_trim((*shown)[f.field]));
            }));
        }
        s.push_back(d.cancel_button ? click_field(d.dialog, ButtonCancel) : close_dialog(d.dialog));
        // Closed, the MODFLOW dialog takes its names, which name no files of
        // widths in the sample's settings: said, and nothing is taken.
        if (!d.cancel_button) s.push_back(answer_if_asked("no column widths", "OK"));
        s.push_back(check(d.menu.back() + " left", [&d, before] {
            EXPECT_FALSE(dialog_up(d.dialog));
            EXPECT_EQ(changed(*before, kept()), "") << d.menu.back();
        }));
    }

    // The map layers' widths take digits alone: a letter is refused as it
    // is typed, with a beep, and OK takes the widths as they were.
    auto beeps = std::make_shared<std::int32_t>(0);
    s.push_back(menu({"Plot", "BLN map"}));
    s.push_back(check("BLN map as it opens", [shown, before] {
        ASSERT_TRUE(dialog_up(DialogBlnMap));
        for (int l = 0; l < MapLayers; ++l)
            (*shown)[MapLayerWidth1 + l] = os_get_window_text(dialog_field(DialogBlnMap, MapLayerWidth1 + l));
        *before = kept();
    }));
    for (int l = 0; l < MapLayers; ++l) {
        const int field = MapLayerWidth1 + l;
        s.push_back({"a letter into width " + std::to_string(l + 1), true, [field, beeps] {
                         const OsWindow w = dialog_field(DialogBlnMap, field);
                         if (!w || !os_is_window_visible(w)) return false;
                         select_field_text(w);
                         *beeps = os_beep_count();
                         os_user_type("O");
                         return true;
                     }});
        s.push_back(check("width " + std::to_string(l + 1) + " refused the letter", [field, beeps, shown] {
            EXPECT_EQ(os_beep_count() - *beeps, 1) << field;
            EXPECT_EQ(os_get_window_text(dialog_field(DialogBlnMap, field)), (*shown)[field]);
        }));
    }
    s.push_back(click_field(DialogBlnMap, ButtonOk));
    s.push_back(check("BLN map left", [before] {
        EXPECT_FALSE(dialog_up(DialogBlnMap));
        EXPECT_EQ(changed(*before, kept()), "") << "BLN map";
    }));

    // Page Setup's margins the same; what it opens with next time tells
    // what OK took.
    const std::vector<std::string> margins{"Left", "Right", "Top", "Bottom"};
    auto opened = std::make_shared<std::vector<std::string>>();
    s.push_back(menu({"Print"}));
    s.push_back({"Page Setup as it opens", false, [opened, margins] {
                     if (!os_user_modal_up() || os_user_choice("Bottom").empty()) return false;
                     opened->clear();
                     for (const std::string& m : margins) opened->push_back(os_user_choice(m));
                     return true;
                 }});
    for (std::size_t k = 0; k < margins.size(); ++k) {
        s.push_back({"a letter into the margin " + margins[k], false, [k, margins, beeps] {
                         if (!os_user_click_field(margins[k])) return false;
                         os_user_key(OS_VK_HOME);
                         os_user_key(OS_VK_END, OS_IN_SHIFT);
                         *beeps = os_beep_count();
                         os_user_type("O");
                         return true;
                     }});
        s.push_back({"the margin " + margins[k] + " refused the letter", false, [k, margins, beeps, opened] {
                         EXPECT_GE(os_beep_count() - *beeps, 1) << margins[k];
                         EXPECT_EQ(os_user_choice(margins[k]), (*opened)[k]);
                         return true;
                     }});
    }
    s.push_back(toolkit_dialog("Page Setup", "OK"));
    s.push_back(menu({"Print"}));
    s.push_back({"Page Setup opens with the margins it had", false, [opened, margins] {
                     if (!os_user_modal_up() || os_user_choice("Bottom").empty()) return false;
                     for (std::size_t k = 0; k < margins.size(); ++k)
                         EXPECT_EQ(os_user_choice(margins[k]), (*opened)[k]) << margins[k];
                     return true;
                 }});
    s.push_back(toolkit_dialog("Page Setup", "Cancel"));
    s.push_back(close_main());
    run(std::move(s));
    EXPECT_EQ(exits, std::vector<int>{0});
}

// The profile typed with "61015O2" for y1 and "5O" points: both named, the
// dialog up with the focus on y1, no profile computed and no settings file
// written; corrected, the profile is made and its texts saved; a later typo
// leaves that profile and its files as they are.
TEST_F(PersonSlipsTest, AProfileWithTyposIsNeitherComputedNorSaved) {
    auto pro = std::make_shared<std::string>();
    auto results = std::make_shared<std::string>();
    auto line = std::make_shared<std::array<float, 4>>();
    run(Steps{
        answer("Read default settings from ini file?", "Yes"),
        check("no profile settings yet", [] { ASSERT_FALSE(std::filesystem::exists("zeltramo.pro")); }),
        menu({"Profile", "Numerical"}),
        type_field(DialogProfile, ProfileX1, "155100"),
        type_field(DialogProfile, ProfileY1, "61015O2"),
        type_field(DialogProfile, ProfileX2, "156900"),
        type_field(DialogProfile, ProfileY2, "464400"),
        type_field(DialogProfile, ProfilePoints, "5O"),
        click_field(DialogProfile, ButtonOk),
        answer("y1 profile \"61015O2\" and Npoints \"5O\" are not numbers; correct the entries, the profile stays "
               "as it was",
               "OK"),
        check("nothing computed or saved", [] {
            EXPECT_TRUE(dialog_up(DialogProfile));
            EXPECT_EQ(os_get_focus(), dialog_field(DialogProfile, ProfileY1));
            EXPECT_EQ(mainstate.profwin, 0);
            EXPECT_FALSE(std::filesystem::exists("zeltramo.pro"));
            EXPECT_FALSE(std::filesystem::exists("profile.res"));
            EXPECT_EQ(txt_trim(profile_texts.pty1), "");
        }),
        type_field(DialogProfile, ProfileY1, "463150"),
        type_field(DialogProfile, ProfilePoints, "50"),
        click_field(DialogProfile, ButtonOk),
        check("the profile as corrected", [pro, results, line] {
            EXPECT_FALSE(dialog_up(DialogProfile));
            EXPECT_EQ(mainstate.profwin, 1);
            EXPECT_EQ(mainstate.nprofpts, 50);
            EXPECT_EQ(dat30.px1, 155100.0f);
            EXPECT_EQ(dat30.py1, 463150.0f);
            const std::vector<std::string> lines = crlf_lines(read_file("zeltramo.pro"));
            ASSERT_EQ(lines.size(), 6u);
            const std::vector<std::string> want{"155100", "463150", "156900", "464400", "50"};
            for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(txt_trim(lines[k]), want[k]) << k;
            *pro = read_file("zeltramo.pro");
            *results = read_file("profile.res");
            ASSERT_FALSE(results->empty());
            *line = {dat30.px1, dat30.py1, dat30.px2, dat30.py2};
        }),
        menu({"Profile", "Numerical"}),
        check("the corrected texts are offered", [] {
            EXPECT_EQ(txt_trim(os_get_window_text(dialog_field(DialogProfile, ProfileY1))), "463150");
            EXPECT_EQ(txt_trim(os_get_window_text(dialog_field(DialogProfile, ProfilePoints))), "50");
        }),
        type_field(DialogProfile, ProfileX2, "15690O"),
        click_field(DialogProfile, ButtonOk),
        answer("x2 profile \"15690O\" is not a number; correct the entry, the profile stays as it was", "OK"),
        click_field(DialogProfile, ButtonCancel),
        check("the profile and its files as they were", [pro, results, line] {
            EXPECT_FALSE(dialog_up(DialogProfile));
            EXPECT_EQ(read_file("zeltramo.pro"), *pro);
            EXPECT_EQ(read_file("profile.res"), *results);
            EXPECT_EQ((std::array<float, 4>{dat30.px1, dat30.py1, dat30.px2, dat30.py2}), *line);
        }),
        close_main(),
        close_main(),
    });
    EXPECT_EQ(exits, std::vector<int>{0});
}

namespace {

// A path through which the program takes a file name from a file dialog:
// the steps up to the dialog, the steps that finish the command once a name
// is taken, and the end of the names chosen (a file the path reads is there
// beforehand, under both names); a path that writes writes the file named,
// or, when `written` is given, that file.
struct NamePath {
    const char* what;
    std::vector<OsUserStep> open;
    std::string end;
    std::vector<OsUserStep> finish;
    bool reads = false;
    std::string written = {};
};

// "\u03a9mega" as the system spells it, and a name of letters the program's
// text holds.
const std::string Omega = "\xce\xa9mega.";
const std::string Held = "gr\xc3\xbc\xc3\x9f" "e2.";

}  // namespace

// A name chosen in a file dialog with a character the program's text lacks
// ("\u03a9mega.asc", which was taken as "?mega.asc") is refused on every
// path that takes one, to write (2File, Make WMF, the profile, flowlines to
// BLN and DXF, the intersection's results, a page printed to a file in the
// folder chosen) and to read: the box names it and the character, the
// dialog asks again, and nothing is written under it or under another
// name. A name of letters the text holds ("grüße2.asc") is taken and is
// the file written, and the settings file written at End names it so.
TEST_F(PersonSlipsTest, ANameTheProgramsTextCannotHoldIsRefusedOnEveryPath) {
    for (const char* ext : {"fem", "bln", "delr", "flw"}) {
        const std::string from = ext == std::string("bln") ? "" : "demo." + std::string(ext);
        const std::string bytes = from.empty() ? "1 0\n155100 463100\n" : read_file(from);
        write_file(Omega + ext, bytes);
        if (std::string(ext) != "bln") write_file(Held + ext, bytes);
    }
    for (const std::string& folder : {Omega + "d", Held + "d"}) std::filesystem::create_directory(folder);
    const std::vector<NamePath> paths{
        {"2File", {menu({"Calculation"}), menu({"Save", "2File"})}, "asc", {}},
        {"Make WMF", {menu({"Make WMF"})}, "wmf", {}},
        {"profile results",
         {menu({"Profile", "Numerical"}), type_field(DialogProfile, ProfileX1, "155100"),
          type_field(DialogProfile, ProfileY1, "463150"), type_field(DialogProfile, ProfileX2, "156900"),
          type_field(DialogProfile, ProfileY2, "464400"), click_field(DialogProfile, ProfileBrowse)},
         "res",
         {click_field(DialogProfile, ButtonOk)}},
        {"flowlines to BLN",
         {menu({"Flowlines"}), type_field(DialogFlowlines, FlowlineFile, "demo.flw"),
          click_field(DialogFlowlines, FlowlineBln), click_field(DialogFlowlines, FlowlineMapBrowse)},
         "bln",
         {click_field(DialogFlowlines, FlowlineConvert)}},
        {"flowlines to DXF",
         {menu({"Flowlines"}), click_field(DialogFlowlines, FlowlineDxf),
          click_field(DialogFlowlines, FlowlineMapBrowse)},
         "dxf",
         {click_field(DialogFlowlines, FlowlineConvert)}},
        {"flowline file", {menu({"Flowlines"}), click_field(DialogFlowlines, FlowlineBrowse)}, "flw",
         {click_field(DialogFlowlines, ButtonCancel)}, true},
        {"intersection's water levels",
         {menu({"Intersect"}), type_field(DialogIntersect, IntersectRiverFile, "demo.ung"),
          type_field(DialogIntersect, IntersectAttributeFile, "demo.att"),
          click_field(DialogIntersect, IntersectWaterLevelBrowse)},
         "wl",
         {click_field(DialogIntersect, ButtonOk)}},
        {"FEM file", {menu({"FEM file"})}, "fem", {}, true},
        {"map layer", {menu({"Plot", "BLN map"}), click_field(DialogBlnMap, MapLayerBrowse1)}, "bln",
         {click_field(DialogBlnMap, ButtonOk)}, true},
        {"DELR file",
         {menu({"Grid", "MODFLOW"}), type_field(DialogModflow, ModflowDelcFile, "demo.delc"),
          click_field(DialogModflow, ModflowDelrBrowse)},
         "delr",
         {click_field(DialogModflow, ButtonOk)}, true},
        // A page printed to a file goes to the folder the file dialogs were
        // left in: a folder refused there is never entered under another
        // name. (The last path: the program stays in that folder.)
        {"print to file",
         {menu({"Make WMF"})},
         "d/plot.wmf",
         {menu({"Print"}), toolkit_dialog("Page Setup", "OK")},
         false,
         Held + "d/Zeltramo Print.pdf"},
    };
    Steps s{answer("Read default settings from ini file?", "Yes")};
    for (const NamePath& p : paths) {
        const std::string what = p.what;
        for (const OsUserStep& o : p.open) s.push_back(o);
        s.push_back(file_utf8(Omega + p.end));
        s.push_back(answer("\\u03a9mega." + p.end + "\nThe name cannot be taken: it holds U+03A9, a character "
                           "the program's file names cannot hold.",
                           "OK"));
        s.push_back(file_utf8(Held + p.end));
        for (const OsUserStep& f : p.finish) s.push_back(f);
        s.push_back(check(what + " took the name held", [this, p, what] {
            if (!p.reads) {
                const std::string written = dir.file(p.written.empty() ? Held + p.end : p.written);
                ASSERT_TRUE(std::filesystem::exists(written)) << what;
                EXPECT_GT(std::filesystem::file_size(written), 0u) << what;
            }
            // Nothing named otherwise: only the files read are there under
            // the name refused.
            for (const auto& f : std::filesystem::recursive_directory_iterator(dir.path())) {
                const std::string name = f.path().filename().string();
                if (name.find("mega.") == std::string::npos) continue;
                EXPECT_TRUE(name == Omega + "fem" || name == Omega + "bln" || name == Omega + "delr" ||
                            name == Omega + "flw" || name == Omega + "d")
                    << what << ": " << f.path();
            }
        }));
    }
    s.push_back(check("the names read", [] {
        EXPECT_EQ(txt_trim(mainstate.femname).substr(txt_trim(mainstate.femname).rfind('/') + 1), "gr\xfc\xdf" "e2.fem");
        EXPECT_EQ(txt_trim(dat17.delrfile).substr(txt_trim(dat17.delrfile).rfind('/') + 1), "gr\xfc\xdf" "e2.delr");
    }));
    // The profile window first, then the program.
    s.push_back(close_main());
    s.push_back(close_main());
    run(std::move(s));
    EXPECT_EQ(exits, std::vector<int>{0});
    // The settings file names the files chosen as the system spells them.
    const std::string ini = read_file(dir.file("zeltramo.ini"));
    EXPECT_NE(ini.find(Held + "fem"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("?mega"), std::string::npos) << ini;
    EXPECT_EQ(ini.find(Omega), std::string::npos) << ini;
}

// A name field typed or pasted into with a character the program's text
// lacks: the key and the paste are refused with a box naming the character,
// and the field holds nothing in its place; the name written is the one the
// field shows.
TEST_F(PersonSlipsTest, ACharacterTheProgramsTextCannotHoldIsNotPutIntoAField) {
    run(Steps{
        answer("Read default settings from ini file?", "Yes"),
        menu({"Profile", "Numerical"}),
        type_field_utf8(DialogProfile, ProfileFile, Omega + "res"),
        answer("The character U+03A9 cannot be typed: the program's text cannot hold it.", "OK"),
        check("the field holds what was typed of it", [] {
            EXPECT_EQ(os_get_window_text(dialog_field(DialogProfile, ProfileFile)), "mega.res");
        }),
        idle("a name with it pasted", [] {
            os_clipboard_foreign_text(Omega + "res");
            select_field_text(dialog_field(DialogProfile, ProfileFile));
            os_user_key('V', OS_IN_CONTROL);
        }),
        answer("The text pasted holds U+03A9, a character the program's text cannot hold; nothing was pasted.", "OK"),
        check("the field as it was", [] {
            EXPECT_EQ(os_get_window_text(dialog_field(DialogProfile, ProfileFile)), "mega.res");
        }),
        type_field(DialogProfile, ProfileX1, "155100"),
        type_field(DialogProfile, ProfileY1, "463150"),
        type_field(DialogProfile, ProfileX2, "156900"),
        type_field(DialogProfile, ProfileY2, "464400"),
        click_field(DialogProfile, ButtonOk),
        check("the profile written under the name shown", [] {
            EXPECT_EQ(mainstate.profwin, 1);
            EXPECT_TRUE(std::filesystem::exists("mega.res"));
            EXPECT_FALSE(std::filesystem::exists("?mega.res"));
            EXPECT_FALSE(std::filesystem::exists(Omega + "res"));
        }),
        close_main(),
        close_main(),
    });
    EXPECT_EQ(exits, std::vector<int>{0});
}
