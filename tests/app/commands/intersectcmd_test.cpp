// The Intersect command: the result files chosen in its dialog, the echo of
// the river lines as map layer 4, and Cancel.
#include "app/commands/intersectcmd.h"

#include <filesystem>
#include <string>

#include "app/files/maplayers.h"
#include "app/records/records.h"
#include "app/state/appdata.h"
#include "app/state/mainstate.h"
#include "lib/graphics/areas.h"
#include "lib/window/text.h"
#include "tests/app/support/app_test.h"
#include "tests/app/support/river_lattice.h"
#include "tests/app/support/dialog_script.h"

namespace {

class IntersectCommandTest : public RiverLatticeTest {};

}  // namespace

TEST_F(IntersectCommandTest, CommandMakesTheEchoMapLayer4) {
    // One river line of three points over the middle row of the lattice, of
    // levels 5 and 3, width 10 and resistance 2.
    write_file("river.ung", "1 river\n1 21\n12 21\n28 22\nEND\nEND\n");
    write_file("river.att", "id wl1 wl2 bl1 bl2 w1 w2 c\n1 5 5 3 3 10 10 2\n");
    intersect_state.riverfile = txt_fixed("river.ung", TextLength);
    intersect_state.attrfile = txt_fixed("river.att", TextLength);
    RiverResultChoice choose_river_results;
    ScopedDialogScript user({{1054}, {1055}, {1056}, {1}});
    cmd_intersect();
    EXPECT_TRUE(errors().empty()) << errors()[0];
    EXPECT_EQ(crlf_lines(read_file("wl.par")).size(), 25u);
    EXPECT_EQ(mainstate.shownodal, 1);
    EXPECT_EQ(mainstate.showriver, 1);
    EXPECT_EQ(mainstate.showmaps, 1);
    EXPECT_EQ(txt_trim(map_bln.mapfile(4)), dir.path().string() + "/zeltramo.wat");
    // The command leaves the layer's switch as the user set it; switched
    // on, the echo is drawn as layer 4: a line of three points, two segments.
    EXPECT_EQ(map_bln.mapon(4), 0);
    for (int l = 1; l <= 3; ++l) map_bln.mapon(l) = 0;
    map_bln.mapon(4) = 1;
    map_bln.mapwidth(4) = 1;
    IGrArea(0, 0, 1, 1);
    IGrUnits(0, 0, 40, 40);
    driver.clear();
    EXPECT_EQ(mapbln(), "");
    EXPECT_EQ(AppDrawTest::lines().size(), 2u);
    // Cancel changes nothing more.
    user.start({{2}});
    std::filesystem::remove("wl.par");
    cmd_intersect();
    EXPECT_FALSE(std::filesystem::exists("wl.par"));
    // An intersection that fails (an attribute file without its heading)
    // leaves layer 4 as the user had it.
    map_bln.mapfile(4) = txt_fixed("roads.bln", TextLength);
    write_file("river.att", "");
    user.start({{1}});
    cmd_intersect();
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(txt_trim(map_bln.mapfile(4)), "roads.bln");
}

