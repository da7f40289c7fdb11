// Every field of the program's dialogs and of the library's hardcopy set-up
// dialogs that holds a file name, filled in and confirmed: a name of 300
// characters is taken whole where the name's record holds it (the program's
// names, up to the longest name the system opens) and refused with a message
// where it does not (the hardcopy output name of 260 characters), never cut
// into another file's name; a name with blanks around it is taken without
// them. The grid window's field is in tests/grid (GridCommandTest).
// Cost: 40 commands and dialogs in one process, about a second (a few in the
// sanitizer build).
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/commands/blnmapcmd.h"
#include "app/commands/flowlinecmd.h"
#include "app/commands/griddef.h"
#include "app/commands/intersectcmd.h"
#include "app/commands/profilecmd.h"
#include "app/records/records.h"
#include "app/state/appdata.h"
#include "app/state/mainstate.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/gstate.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/window/text.h"
#include "resources/zeltramo_ids.h"
#include "tests/app/support/dialog_script.h"
#include "tests/app/support/strip_program.h"

namespace {

using NameFieldsTest = StripProgramTest;

// A field that holds a file name, the command or routine that shows it, the
// button that takes it, and the name the program holds afterwards.
struct NameField {
    const char* what;
    int field;
    int ok;
    std::size_t record;
    std::function<void()> run;
    std::function<std::string()> taken;
    // For a field the program fills and the user does not type into (the map
    // layers'): where the name goes before the command shows it.
    std::function<void(const std::string&)> shown = {};
};

std::string trimmed(const std::string& s) { return std::string(txt_trim(s)); }

void profile_entries() {
    profile_texts.ptx1 = txt_fixed("0", TextLength);
    profile_texts.pty1 = txt_fixed("0", TextLength);
    profile_texts.ptx2 = txt_fixed("99", TextLength);
    profile_texts.pty2 = txt_fixed("0", TextLength);
    profile_texts.ptn = txt_fixed("10", TextLength);
    std::filesystem::remove("zeltramo.pro");
}

std::function<void()> hardcopy(int driver) {
    return [driver] {
        igrhardcopyselect(1, driver);
        txt_set(gstate.hc.output_name, "before.txt");
        WHardcopyOptions(1);
    };
}

std::string output_name() { return txt_c(gstate.hc.output_name); }

}  // namespace

TEST_F(NameFieldsTest, EveryNameFieldTakesANameWholeOrRefusesIt) {
    constexpr std::size_t Program = PathRoom - 1;
    constexpr std::size_t Hardcopy = 260;
    auto layer = [](int l) {
        return NameField{"map layer", MapLayerFile1 + l - 1, ButtonOk, Program, cmd_blnmap,
                         [l] { return trimmed(map_bln.mapfile(l)); },
                         [l](const std::string& name) {
                             map_bln.mapon(l) = 1;
                             map_bln.mapfile(l) = name;
                         }};
    };
    const std::vector<NameField> fields = {
        {"flowline file", FlowlineFile, FlowlineConvert, Program, cmd_flowlines,
         [] { return trimmed(flowline_state.flowfile); }},
        {"flowline map file", FlowlineMapFile, FlowlineConvert, Program, cmd_flowlines,
         [] { return trimmed(flowline_state.flowmap); }},
        {"river file", IntersectRiverFile, ButtonOk, Program, cmd_intersect,
         [] { return trimmed(intersect_state.riverfile); }},
        {"attribute file", IntersectAttributeFile, ButtonOk, Program, cmd_intersect,
         [] { return trimmed(intersect_state.attrfile); }},
        {"water-level file", IntersectWaterLevelFile, ButtonOk, Program, cmd_intersect,
         [] { return trimmed(intersect_state.wlevelfile); }},
        {"bottom-level file", IntersectBottomLevelFile, ButtonOk, Program, cmd_intersect,
         [] { return trimmed(intersect_state.blevelfile); }},
        {"resistance file", IntersectResistanceFile, ButtonOk, Program, cmd_intersect,
         [] { return trimmed(intersect_state.resistfile); }},
        {"profile results", ProfileFile, ButtonOk, Program,
         [] {
             profile_entries();
             cmd_profile_numerical();
         },
         [] { return trimmed(mainstate.profname); }},
        {"DELR file", ModflowDelrFile, ButtonOk, Program, cmd_modflow, [] { return trimmed(dat17.delrfile); }},
        {"DELC file", ModflowDelcFile, ButtonOk, Program, cmd_modflow, [] { return trimmed(dat17.delcfile); }},
        layer(1),
        layer(2),
        layer(3),
        layer(4),
        {"printer and plotter set-up", 1201, 1, Hardcopy, hardcopy(DriverPostScript), output_name},
        {"SVG options", 1201, 1, Hardcopy, hardcopy(DriverSvg), output_name},
        {"image file options", 1201, 1, Hardcopy, hardcopy(DriverImageFile), output_name},
        {"DXF options", 1201, 1, Hardcopy, hardcopy(DriverDxf), output_name},
        {"CGM options", 1201, 1, Hardcopy, hardcopy(DriverCgm), output_name},
        {"metafile options", 1201, 1, Hardcopy, hardcopy(DriverWindowsMetafile), output_name},
    };
    // Both names name a file of widths, so that the MODFLOW dialog, which
    // stays up on names that give no grid, takes them.
    const std::string folder = dir.file(std::string(150, 'a'));
    std::filesystem::create_directory(folder);
    const std::string long_name = folder + "/" + std::string(300 - folder.size() - 5, 'n') + ".txt";
    ASSERT_EQ(long_name.size(), 300u);
    write_file(long_name, "10 10\n");
    write_file("around.txt", "10 10\n");
    write_file("before.txt", "10 10\n");
    struct Typed {
        std::string text, name;
    };
    const Typed typed[] = {{long_name, long_name}, {"  around.txt   ", "around.txt"}};
    for (const NameField& f : fields) {
        for (const Typed& t : typed) {
            SCOPED_TRACE(std::string(f.what) + ": \"" + t.name.substr(0, 12) + "\", " + std::to_string(t.text.size()));
            // The names in force before (the MODFLOW dialog's other name
            // must name widths), which a refused one leaves.
            dat17.delrfile = dat17.delcfile = name_field("before.txt");
            errors().clear();
            boxes.clear();
            std::vector<DialogStep> steps{DialogStep(f.ok), DialogStep(ButtonCancel)};
            if (f.shown) f.shown(t.text);
            else steps[0].edits = {{f.field, t.text}};
            DialogScript user;
            user.start(steps);
            f.run();
            user.stop();
            if (t.name.size() <= f.record) {
                EXPECT_EQ(f.taken(), t.name);
                for (const auto& b : boxes) EXPECT_EQ(b.text.find("The entry has"), std::string::npos) << b.text;
            } else {
                EXPECT_EQ(f.taken(), "before.txt");
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].text, "The entry has 300 characters; at most 260 fit.");
            }
        }
    }
}

// The program's names are held whole up to the longest name the system opens
// (4095 characters): one of that length is taken, one a character longer is
// refused with a message and the dialog stays up with it (Cancel ends it).
TEST_F(NameFieldsTest, TheProgramsNamesUpToTheLongestTheSystemOpens) {
    std::string at_limit;
    while (at_limit.size() + 200 < PathRoom - 1) at_limit += std::string(199, 'd') + "/";
    at_limit += std::string(PathRoom - 1 - at_limit.size(), 'm');
    ASSERT_EQ(at_limit.size(), 4095u);
    flowline_state.flowmap = name_field("before.bln");
    for (const std::string& typed : {at_limit + "m", at_limit}) {
        SCOPED_TRACE(typed.size());
        boxes.clear();
        // Put in at once: typed, the name costs a second a character at a time.
        int step = 0;
        os_set_wait_script([&] {
            const OsHandle d = yycurrentdialog();
            if (!d) return;
            if (step++ == 0) os_set_window_text(os_get_dlg_item(d, FlowlineMapFile), typed);
            DialogScript::click(os_get_dlg_item(d, step == 1 ? FlowlineConvert : ButtonCancel));
        });
        cmd_flowlines();
        os_set_wait_script({});
        if (typed.size() == at_limit.size()) {
            EXPECT_EQ(trimmed(flowline_state.flowmap), typed);
            EXPECT_TRUE(boxes.empty());
        } else {
            EXPECT_EQ(trimmed(flowline_state.flowmap), "before.bln");
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "The entry has 4096 characters; at most 4095 fit.");
        }
    }
}
