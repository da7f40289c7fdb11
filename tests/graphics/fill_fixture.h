#pragma once
// Fixture of the filled-shape tests: graphics initialised on a window of a
// chosen size whose whole area is the drawing area, with one world unit per
// device unit, and helpers to read back the lines a side received.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "lib/graphics/areas.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/fill.h"
#include "lib/graphics/gstate.h"
#include "lib/window/errors.h"
#include "tests/support/graphics_test.h"

using Ops = std::vector<std::int32_t>;

struct Seg {
    float x1, y1, x2, y2;
    bool operator==(const Seg&) const = default;
};
inline void PrintTo(const Seg& s, std::ostream* os) {
    *os << "(" << s.x1 << ", " << s.y1 << ")-(" << s.x2 << ", " << s.y2 << ")";
}

// How a side gets its fill lines: a cross-hatch on the screen, or a solid
// fill that the screen device or a hardcopy driver asks the core to draw as
// lines (every row on the screen, every second unit on the hardcopy side).
enum class FillWay { ScreenHatch, ScreenEmulation, HardcopyEmulation };

class FillTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        igrinit();
        use_drawable(400, 300);
    }

    // A window of W x H pixels becomes the drawable, all of it the area,
    // world units equal to device units.
    void use_drawable(int w, int h) {
        surfaces.open_window(1, w, h);
        IGrSelect(1, 1);
        IGrArea(0.0f, 0.0f, 1.0f, 1.0f);
        IGrUnits(0.0f, 0.0f, static_cast<float>(w) - 0.01f, static_cast<float>(h) - 0.01f);
        infoerror(1);
        driver.clear();
    }

    // Hardcopy output active with the recording driver, as after a start.
    void start_hardcopy() {
        gstate.hardcopy_flag = 1;
        driver.clear();
    }

    // Fill lines come the way W from now on.
    void fill_by(FillWay w) {
        driver.on_call = nullptr;
        driver.hardcopy.fill_request = 0;
        gstate.hardcopy_flag = 0;
        switch (w) {
            case FillWay::ScreenHatch:
                igrfillpattern(-2);
                break;
            case FillWay::ScreenEmulation:
                igrfillpattern(4);
                driver.on_call = [](DriverCall& c) {
                    if (c.side == ScreenSide && (c.op == OpPolygonSolid || c.op == OpRectangleSolid))
                        gstate.FillEmulationRequest[ScreenSide] = 1;
                };
                break;
            case FillWay::HardcopyEmulation:
                igrfillpattern(4);
                driver.hardcopy.fill_request = 1;
                driver.hardcopy.fill_spacing = 2.0f;
                start_hardcopy();
                break;
        }
    }

    // The lines of the side that W fills, drawn by DRAW.
    template <class Draw>
    std::vector<Seg> lines_by(FillWay w, Draw draw) {
        driver.clear();
        draw();
        return lines(w == FillWay::HardcopyEmulation ? HardcopySide : ScreenSide);
    }

    std::vector<Seg> lines(int side) const {
        std::vector<Seg> v;
        for (const DriverCall* c : driver.find(side, OpLine))
            v.push_back({c->args.X[0], c->args.Y[0], c->args.X[1], c->args.Y[1]});
        return v;
    }

    // The K word of each call of operation OP on the hardcopy side.
    std::vector<std::int32_t> notifications(std::int32_t op) const {
        std::vector<std::int32_t> v;
        for (const DriverCall* c : driver.find(HardcopySide, op)) v.push_back(c->args.K);
        return v;
    }
};
