// BLN map layers: the two readers.
#include <filesystem>
#include <string>
#include <vector>

#include "app/files/maplayers.h"
#include "lib/graphics/colours.h"
#include "lib/window/text.h"
#include "tests/app/support/map_layer_test.h"

namespace {

std::string points(int n, bool several_a_line) {
    std::string t;
    for (int i = 0; i < n; ++i) {
        t += std::to_string(10 + (i % 50) * 2) + " " + std::to_string(10 + (i / 50) % 60) + (several_a_line && i % 3 != 2 ? " " : "\n");
    }
    if (several_a_line) t += "\n";
    return t;
}

TEST_F(MapLayerTest, FlowlineBlockIsOnePolyline) {
    // The count line as the flowline conversion writes it: 12 and 1 in two fields.
    layer(1, "        12         1\n" + points(12, false) + "         3         1\n" + points(3, false), 1);
    EXPECT_EQ(mapbln(), "");
    // Two polylines, not joined: 11 + 2 lines.
    EXPECT_EQ(lines_in(wrgb(10, 0, 0)), 13u);
}

TEST_F(MapLayerTest, PolygonReadingTakesSeveralPairsALine) {
    const std::string text = "6 1\n" + points(6, true);
    layer(1, text, 0);
    EXPECT_EQ(mapbln(), "");
    auto f = fills();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0]->px.size(), 6u);
    // Read as polylines the same file takes one pair from each line, and
    // runs out of lines within the block.
    driver.clear();
    layer(1, text, 1);
    EXPECT_NE(mapbln(), "");
    EXPECT_TRUE(fills().empty());
}

TEST_F(MapLayerTest, LongPolygonsAreFilledWithTheirFirstPoints) {
    for (int n : {6000, 12000}) {
        driver.clear();
        layer(1, std::to_string(n) + " 0\n" + points(n, true) + "3 0\n1 1 50 1 20 40\n", 0);
        EXPECT_EQ(mapbln(), "") << n;
        auto f = fills();
        ASSERT_EQ(f.size(), 2u) << n;
        EXPECT_EQ(f[0]->px.size(), 5000u) << n;
        // The block after the long one is read from its own count line.
        EXPECT_EQ(f[1]->px.size(), 3u) << n;
    }
}

TEST_F(MapLayerTest, DamagedFileEndsItsLayerOnly) {
    layer(1, "3 1\n10 10\n20 20\n30 30\n3 1\n40 40\nforty 50\n60 60\n", 1);
    layer(2, "2 1\n10 90\n20 90\n", 2);
    layer(3, "2 1\n1 1\n", 1);                       // ends inside a block
    map_bln.mapfile(4) = txt_fixed(dir.file("missing.bln"), TextLength);
    map_bln.mapon(4) = 1;
    const std::string damage = mapbln();
    EXPECT_NE(damage.find("layer1.bln"), std::string::npos) << damage;
    EXPECT_NE(damage.find("line 7"), std::string::npos) << damage;
    EXPECT_EQ(lines_in(wrgb(10, 0, 0)), 2u);
    EXPECT_EQ(lines_in(wrgb(20, 0, 0)), 1u);
    // Opening a missing layer file does not create it.
    EXPECT_TRUE(read_file(dir.file("missing.bln")).empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.bln")));
}

TEST_F(MapLayerTest, LineMapStopsQuietly) {
    mapcolour.linemapcol = 230;
    igrcolourmodel(24);
    const std::string name = dir.file("line.bln");
    write_file(name, "3 1\n10 10\n20 20\n30 30\n4 1\n1 1\n2 x\n");
    map(txt_fixed(name, TextLength));
    EXPECT_EQ(lines_in(230), 2u);
    EXPECT_TRUE(errors().empty());
    map(txt_fixed(dir.file("none.bln"), TextLength));
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.bln")));
}

// A layer file past its limits is said once, where it is first met, and
// passed over by the redraws after it (not read, nothing said, nothing of it
// drawn) until the file changes; the other layers draw at every redraw.
TEST_F(MapLayerTest, RefusedLayerIsSaidOnceAndPassedOverUntilItChanges) {
    // Its first block, then a line past the limit.
    const std::string head = "2 1\n10 10\n50 50\n2 1\n";
    layer(1, head, 1);
    std::filesystem::resize_file(dir.file("layer1.bln"), BlnFileLimits.line + 100);
    layer(2, "", 1);
    std::filesystem::resize_file(dir.file("layer2.bln"), std::size_t{2} << 30);
    layer(3, "2 1\n1 1\n5 5\n", 1);
    EXPECT_EQ(mapbln(), "");
    ASSERT_EQ(errors().size(), 2u);
    EXPECT_EQ(errors()[0], "input error in file " + dir.file("layer1.bln") + ", line 5: longer than 1048576 characters");
    EXPECT_EQ(errors()[1], "cannot read file " + dir.file("layer2.bln") + ": larger than 67108864 bytes");
    EXPECT_EQ(lines_in(wrgb(10, 0, 0)), 1u);
    EXPECT_EQ(lines_in(wrgb(30, 0, 0)), 1u);
    for (int redraw = 0; redraw < 3; ++redraw) {
        errors().clear();
        driver.clear();
        EXPECT_EQ(mapbln(), "");
        EXPECT_TRUE(errors().empty()) << errors()[0];
        EXPECT_EQ(lines_in(wrgb(10, 0, 0)), 0u);
        EXPECT_EQ(lines_in(wrgb(30, 0, 0)), 1u);
    }
    // Mended, the files are read again.
    layer(1, head + "1 1\n2 2\n", 1);
    std::filesystem::resize_file(dir.file("layer2.bln"), 0);
    write_file(dir.file("layer2.bln"), "2 1\n3 3\n4 4\n");
    errors().clear();
    driver.clear();
    EXPECT_EQ(mapbln(), "");
    EXPECT_TRUE(errors().empty()) << errors()[0];
    EXPECT_EQ(lines_in(wrgb(10, 0, 0)), 2u);
    EXPECT_EQ(lines_in(wrgb(20, 0, 0)), 1u);
}

}  // namespace
