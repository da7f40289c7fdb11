// The checks of the option table and the extension of the output name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/graphics/driver.h"
#include "lib/graphics/gstate.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/window/text.h"
#include "tests/support/graphics_test.h"

namespace {

using Options = std::vector<std::pair<int, int>>;

class HardcopyOptions : public QuindaTest {};

TEST_F(HardcopyOptions, ChecksEachCode) {
    // An empty changed list means the call must leave the whole table as it was.
    struct Case {
        const char* what;
        int code, value;
        Options changed;     // codes whose value differs from the base afterwards
        int active = DriverWindowsPrinter;
        Options base = {};   // set before, on top of the common base
    };
    // Worked example for code 5 with value 2: from base 756 by 540 it stores width 540, height 756
    // and flag 0. Value 3 turns 540 by 756 back into 756 by 540 with flag 1. Copies and thickness
    // are raised to 1 and hatch spacing to 100. Path limits are accepted from 10 to 255 and
    // terminators from 1 to 127.
    const std::vector<Case> cases = {
        {"portrait order", 5, 2, {{1, 540}, {2, 756}, {5, 0}}},
        {"landscape order", 5, 3, {{1, 756}, {2, 540}, {5, 1}}, DriverWindowsPrinter, {{1, 540}, {2, 756}}},
        {"landscape flag only", 5, 1, {{5, 1}}},
        {"orientation 4 ignored", 5, 4, {}},
        {"orientation -1 ignored", 5, -1, {}},
        {"page width 0 ignored", 1, 0, {}},
        {"page height 1 stored", 2, 1, {{2, 1}}},
        {"offsets take any value", 3, -50, {{3, -50}}},
        {"colour mode 3 ignored", 6, 3, {}},
        {"colour mode 2 stored", 6, 2, {{6, 2}}},
        {"copies raised to 1", 8, -3, {{8, 1}}},
        {"thickness raised to 1", 9, 0, {{9, 1}}},
        {"join 3 ignored", 10, 3, {}},
        {"cap 2 stored", 11, 2, {{11, 2}}},
        {"hatch spacing raised to 100", 12, 50, {{12, 100}}},
        {"resolution 0 ignored", 13, 0, {}},
        {"resolution = count stored", 13, 4, {{13, 4}}},
        {"resolution beyond count ignored", 13, 5, {}},
        {"code 14 never stored", 14, 9, {}},
        {"path limit 9 ignored", 16, 9, {}},
        {"path limit 10 stored", 16, 10, {{16, 10}}},
        {"path limit 256 ignored", 16, 256, {}},
        {"terminator 0 ignored", 21, 0, {}},
        {"terminator 127 stored", 21, 127, {{21, 127}}},
        {"terminator 128 ignored", 21, 128, {}},
        {"24 bits with the image driver", 23, 24, {{23, 24}}, DriverImageFile},
        {"3 bits not for the image driver", 23, 3, {}, DriverImageFile},
        {"3 bits with DXF", 23, 3, {{23, 3}}, DriverDxf},
        {"24 bits not for DXF", 23, 24, {}, DriverDxf},
        {"bits ignored by other drivers", 23, 8, {}, DriverPostScript},
        {"compression within the limit", 24, 2, {{24, 2}}},
        {"compression beyond the limit", 24, 3, {}},
        {"compression -1 ignored", 24, -1, {}},
        {"105 within 1..4", 105, 4, {{105, 4}}},
        {"105 of 5 ignored", 105, 5, {}},
        {"101 of 0 ignored", 101, 0, {}},
        {"106 any value", 106, -7, {{106, -7}}},
        {"code 30 is no option", 30, 5, {}},
        {"code 0 is no option", 0, 5, {}},
        {"code 109 is no option", 109, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rebuilds a table whose only set codes are the page width 756 and height 540,
        // plus the case's own base.
        gstate.hc.options = HardcopyOptionTable{};
        gstate.hc.options.set(1, 756);
        gstate.hc.options.set(2, 540);
        for (auto [code, value] : c.base) gstate.hc.options.set(code, value);
        // This snapshot is taken before iprinter and the option call, so the comparison also
        // catches any change iprinter makes to the table.
        const HardcopyOptionTable base = gstate.hc.options;
        iprinter(29);   // four resolutions, compression up to 2
        gstate.hc.active_driver = c.active;
        igrhardcopyoptions(c.code, c.value);
        HardcopyOptionTable expected = base;
        for (auto [code, value] : c.changed) expected.set(code, value);
        // All slots are compared, so a call that wrongly touches another code fails as well.
        EXPECT_EQ(gstate.hc.options.slots(), expected.slots());
    }
    // The accepted code 13 with value 4 set ResolutionIndex, and the later rejected value 5 left
    // it at 4.
    EXPECT_EQ(hcstate.ResolutionIndex, 4);   // copied by the accepted 13
}

TEST_F(HardcopyOptions, ExtensionOfTheOutputName) {
    struct Case {
        int active, code, value;
        std::string before, after;
    };
    // The extension replaces what follows the last '.' after the last '/', or is appended when
    // there is none. "c:\my.dir\graph" has no '/', so its last '.' is the one in "my.dir" and the
    // name becomes "c:\my.eps". With the image driver, code 26 gives ".bmp" for 1 and 2, ".png"
    // for 3 and ".pcx" for 7. The DXF driver and option 22 with the image driver leave the name
    // alone.
    const std::vector<Case> cases = {
        {DriverPostScript, 22, 1, "/plots/graph.ps", "/plots/graph.eps"},
        {DriverPostScript, 22, 1, "/my.dir/graph", "/my.dir/graph.eps"},
        {DriverPostScript, 22, 0, "graph.eps", "graph.ps"},
        {DriverPostScript, 22, 1, "c:\\my.dir\\graph", "c:\\my.eps"},   // "\" is an ordinary character
        {DriverPostScript, 22, 1, "", ""},
        {DriverImageFile, 26, 3, "derizure.pcx", "derizure.png"},
        {DriverImageFile, 26, 1, "/a.b/pic.png", "/a.b/pic.bmp"},
        {DriverImageFile, 26, 2, "pic", "pic.bmp"},
        {DriverImageFile, 26, 7, "pic.bmp", "pic.pcx"},
        {DriverDxf, 26, 3, "derizure.dxf", "derizure.dxf"},
        {DriverImageFile, 22, 1, "pic.pcx", "pic.pcx"},
        // The name ends at a NUL, as the platform takes it: the extension
        // is that of the name the file gets.
        {DriverPostScript, 22, 1, std::string("graph.ps\0old.x", 14), "graph.eps"},
        {DriverImageFile, 26, 3, std::string("/pics/pic\0.pcx", 15), "/pics/pic.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        gstate.hc.active_driver = c.active;
        txt_set(gstate.hc.output_name, c.before);
        igrhardcopyoptions(c.code, c.value);
        // The value is stored even in cases where the name does not change.
        EXPECT_EQ(gstate.hc.options.get(c.code), c.value);
        EXPECT_EQ(txt_c(gstate.hc.output_name), c.after);
        // The name buffer keeps its fixed length after the rewrite.
        EXPECT_EQ(gstate.hc.output_name.size(), HardcopyNameLength);
    }
}

class HardcopyOptionsInARun : public GraphicsTest {};

TEST_F(HardcopyOptionsInARun, LineOptionsReachARunningDriver) {
    igrinit();
    // Clearing the recorded calls left by initialisation means only what the option calls send is
    // counted.
    driver.clear();
    igrhardcopyoptions(9, 4);
    igrhardcopyoptions(10, 1);
    igrhardcopyoptions(11, 2);
    // With no hardcopy run open, the three options are only stored and nothing reaches the driver.
    EXPECT_TRUE(driver.ops(HardcopySide).empty());
    igrhardcopy("run.out");
    // The calls made when the run opened are cleared, so only the three accepted options remain
    // afterwards, each sending one operation in the order it was given.
    driver.clear();
    igrhardcopyoptions(9, 6);
    igrhardcopyoptions(10, 2);
    igrhardcopyoptions(11, 1);
    igrhardcopyoptions(10, 7);   // ignored: nothing sent
    EXPECT_EQ(driver.ops(HardcopySide), (std::vector<std::int32_t>{OpLineWidth, OpLineJoin, OpLineCap}));
    // The first recorded call already carries thickness 6, so the table is updated before the
    // operation is sent.
    EXPECT_EQ(driver.calls.at(0).state.line_thickness, 6);
    igrhardcopy("S");
}

}  // namespace
