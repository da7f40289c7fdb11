#pragma once
// The map layer tests' fixture: a window of 200 x 100 units, layers read
// from files of the test's own, each in a colour of its own, and the lines
// and fills they drew.
#include <cstdint>
#include <string>
#include <vector>

#include "app/state/appdata.h"
#include "lib/graphics/areas.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/driver.h"
#include "lib/window/text.h"
#include "tests/app/support/app_test.h"

class MapLayerTest : public AppDrawTest {
protected:
    void SetUp() override {
        AppDrawTest::SetUp();
        IGrArea(0, 0, 1, 1);
        IGrUnits(0, 0, 200, 100);
        driver.clear();
    }
    // Layer l on, reading the given text, in a colour of its own.
    void layer(int l, const std::string& text, int width) {
        const std::string name = dir.file("layer" + std::to_string(l) + ".bln");
        write_file(name, text);
        map_bln.mapon(l) = 1;
        map_bln.mapfile(l) = txt_fixed(name, TextLength);
        map_bln.mapcol(l) = wrgb(10 * l, 0, 0);
        map_bln.mapwidth(l) = width;
    }
    std::size_t lines_in(std::int32_t colour) const {
        std::size_t n = 0;
        for (const DriverCall* c : driver.find(ScreenSide, OpLine))
            if (c->state.CurrentColour.rgb() == colour) ++n;
        return n;
    }
    std::vector<const DriverCall*> fills() const {
        std::vector<const DriverCall*> f;
        for (const DriverCall& c : driver.calls)
            if (c.side == ScreenSide && (c.op == OpPolygonPattern || c.op == OpPolygonSolid)) f.push_back(&c);
        return f;
    }
    TempDir dir;
};
