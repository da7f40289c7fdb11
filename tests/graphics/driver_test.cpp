/*
 * Tests the routers that hand an operation number to a driver: yyhdrv for the hardcopy side,
 * xxhcif to choose the hardcopy driver by number, and yygdrv for the screen or a CGM recorder.
 * Operands travel in the shared drvargs and quin01. Replies come back in those and in gstate, as
 * the GraphicsTest recording driver shows.
 */
#include <gtest/gtest.h>

#include "lib/graphics/colours.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/gstate.h"
#include "tests/support/graphics_test.h"

using Ops = std::vector<std::int32_t>;

namespace {
Ops recorder_ops;
// Function-pointer drivers that only record the operations they receive, ready to be linked into
// grlinks.
void recorder(std::int32_t op) { recorder_ops.push_back(op); }
Ops other_ops;
void other_driver(std::int32_t op) { other_ops.push_back(op); }
}  // namespace

class Routers : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        igrinit();
        driver.clear();
        // Both lists live at file scope, so they are cleared for every test.
        recorder_ops.clear();
        other_ops.clear();
    }
};

TEST_F(Routers, HardcopyRouterPassesOnlyWhileOutputIsActive) {
    for (std::int32_t op : {OpLine, OpPolygonPattern, OpEndPage}) yyhdrv(op);
    EXPECT_TRUE(driver.calls.empty());
    gstate.hardcopy_flag = -1;
    yyhdrv(OpLine);
    EXPECT_TRUE(driver.calls.empty());
    gstate.hardcopy_flag = 2;
    yyhdrv(OpLine);
    EXPECT_EQ(driver.ops(HardcopySide), (Ops{OpLine}));
}

TEST_F(Routers, SelectedDriverNumbers) {
    grlinks.hardcopy_drivers[DriverPostScript] = &other_driver;
    grlinks.hardcopy_drivers[5] = &other_driver;
    grlinks.hardcopy_drivers[7] = &other_driver;
    grlinks.hardcopy_drivers[0] = &other_driver;
    // Numbers 0, 5 and 7 have a driver linked, yet none is called: a linked slot is reached only
    // for a number xxhcif accepts.
    for (std::int32_t n : {0, 5, 7, 13, -1, 1000}) {
        gstate.hc.selected_driver = n;
        xxhcif(OpLine);
    }
    EXPECT_TRUE(other_ops.empty());
    // A number without a driver linked in does nothing either.
    gstate.hc.selected_driver = DriverDxf;
    xxhcif(OpLine);
    gstate.hc.selected_driver = DriverPostScript;
    xxhcif(OpLine);
    EXPECT_EQ(other_ops, (Ops{OpLine}));
    EXPECT_TRUE(driver.calls.empty());
}

TEST_F(Routers, ScreenRouterGoesToTheRecorderWhileACgmMetafileIsTheDrawable) {
    grlinks.cgm_recorder = &recorder;
    gstate.recorder_flag = 1;
    yygdrv(OpLine);
    gstate.recorder_flag = 0;
    yygdrv(OpPoint);
    EXPECT_EQ(recorder_ops, (Ops{OpLine}));
    EXPECT_EQ(driver.ops(ScreenSide), (Ops{OpPoint}));
    // Without a recorder linked in nothing happens.
    grlinks.cgm_recorder = nullptr;
    gstate.recorder_flag = 1;
    yygdrv(OpLine);
    EXPECT_EQ(driver.ops(ScreenSide), (Ops{OpPoint}));
}

TEST_F(Routers, ProbeAnswersTheNumberAndChangesNothingElse) {
    gstate.hc.options.set(9, 33);
    gstate.hc.active_driver = 0;
    // A copy of the whole state, so options and capabilities can be compared after the probe.
    const GraphicsState before = gstate;
    // ProbeMarker in N makes OpInitialise only answer the driver number in N.
    drvargs.N = ProbeMarker;
    xxhcif(OpInitialise);
    EXPECT_EQ(drvargs.N, DriverWindowsPrinter);
    EXPECT_EQ(gstate.hc.options.slots(), before.hc.options.slots());
    EXPECT_EQ(gstate.hc.active_driver, 0);
    EXPECT_EQ(gstate.device[HardcopySide].DeviceCapabilities, before.device[HardcopySide].DeviceCapabilities);
}

TEST_F(Routers, RecordsOperandsPointsAndTextAndAnswersFills) {
    gstate.hardcopy_flag = 1;
    driver.hardcopy.fill_request = 2;
    driver.hardcopy.fill_spacing = 12.5f;
    driver.hardcopy.ellipse_outline_as_lines = true;
    quin01.X[0] = 1.5f;
    quin01.X[2] = 9.0f;
    quin01.Y[2] = 4.0f;
    drvargs.N = 3;
    drvargs.K = 1;
    // Three points are recorded from quin01, with X[1] left at 0. The driver's fill_request and
    // fill_spacing replies land in gstate.
    yyhdrv(OpPolygonPattern);
    drvargs.K = 1;
    yyhdrv(OpEllipsePattern);
    DriverText.replace(0, 3, "abc");
    drvargs.K = 3;
    driver.hardcopy.text_width = 42.0f;
    // The text width reply comes back in drvargs.X[0], with N set to 1.
    yyhdrv(OpTextWidth);
    ASSERT_EQ(driver.calls.size(), 3u);
    const DriverCall& poly = driver.calls[0];
    EXPECT_EQ(poly.px, (std::vector<float>{1.5f, 0.0f, 9.0f}));
    EXPECT_EQ(poly.py[2], 4.0f);
    EXPECT_EQ(poly.args.K, 1);
    EXPECT_EQ(poly.reply.K, 1);
    EXPECT_EQ(gstate.FillEmulationRequest[HardcopySide], 2);
    EXPECT_EQ(gstate.hc.HardcopyFillSpacing, 12.5f);
    // With ellipse_outline_as_lines set, the ellipse call replies K = -1.
    EXPECT_EQ(driver.calls[1].reply.K, -1);
    EXPECT_EQ(driver.calls[2].text.substr(0, 3), "abc");
    EXPECT_EQ(drvargs.X[0], 42.0f);
    EXPECT_EQ(drvargs.N, 1);
}
