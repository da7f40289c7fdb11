/*
 * Tests the conversion of a text file of blocks of points into a DXF drawing. The fixture gives
 * each test an input and an output path in its own temporary directory. Expected drawings are
 * built as lists of lines: a fixed header carrying the extent, then POLYLINE, VERTEX and SEQEND
 * groups, compared with the output split at CR LF. Other tests check the layer name made from the
 * output file name, and check that bad input reports exactly one error and leaves an existing
 * output file as it was.
 */
#include "app/files/bln2dxf.h"

#include <filesystem>

#include "tests/app/support/app_test.h"

namespace {

class Bln2DxfTest : public AppTest {
protected:
    // The base setup runs first. Both paths then lie inside this fixture's temporary directory.
    void SetUp() override {
        AppTest::SetUp();
        bln = dir.file("in.bln");
        dxf = dir.file("a.dxf");
    }
    // Each extent value goes through edit_f with 10 and 2, the field the converter writes. So
    // head(0, 0, 10, 5) is the header for an extent of 0..10 by 0..5.
    std::vector<std::string> head(float xmin, float ymin, float xmax, float ymax) const {
        return head_text(edit_f(xmin, 10, 2), edit_f(ymin, 10, 2), edit_f(xmax, 10, 2), edit_f(ymax, 10, 2));
    }
    // Takes the extent fields as ready text, so a test can give values that do not fit the usual
    // width.
    static std::vector<std::string> head_text(const std::string& x0, const std::string& y0, const std::string& x1,
                                              const std::string& y1) {
        // HEADER holds the extent and $LUPREC 14, TABLES and BLOCKS are empty, and ENTITIES is
        // left open for each test to append its entities, ENDSEC and EOF.
        return {"  0", "SECTION", "  2", "HEADER",  "  9", "$EXTMIN", " 10", x0,        " 20", y0,
                "  9", "$EXTMAX", " 10", x1,        " 20", y1,        "  9", "$LUPREC", " 70", "   14",
                "  0", "ENDSEC",  "  0", "SECTION", "  2", "TABLES",  "  0", "ENDSEC",  "  0", "SECTION",
                "  2", "BLOCKS",  "  0", "ENDSEC",  "  0", "SECTION", "  2", "ENTITIES"};
    }
    static void add(std::vector<std::string>& v, std::initializer_list<std::string> more) {
        v.insert(v.end(), more.begin(), more.end());
    }
    TempDir dir;
    std::string bln, dxf;
};

}  // namespace

// The header "2 1" gives two points, and its second number appears as group 62. The layer is "0"
// followed by the output file's name.
TEST_F(Bln2DxfTest, OneBlock) {
    write_file(bln, "2 1\n0 0\n10 5\n");
    ASSERT_TRUE(bln2dxf(bln, dxf));
    auto expected = head(0, 0, 10, 5);
    add(expected, {"  0", "POLYLINE", "  8", "0a.dxf", " 62", "  1", " 66", "   1"});
    add(expected, {"  0", "VERTEX", "  8", "0a.dxf", " 10", "      0.00", " 20", "      0.00"});
    add(expected, {"  0", "VERTEX", "  8", "0a.dxf", " 10", "     10.00", " 20", "      5.00"});
    add(expected, {"  0", "SEQEND", "  8", "0a.dxf", "  0", "ENDSEC", "  0", "EOF"});
    EXPECT_EQ(crlf_lines(read_file(dxf)), expected);
    EXPECT_TRUE(errors().empty());
}

TEST_F(Bln2DxfTest, BlocksWithoutPointsAndSeveralBlocks) {
    // A block of zero points still gets a POLYLINE and a SEQEND with no vertices. CR LF line ends,
    // a comma after the first header number and trailing text are all accepted. With a single
    // point, the minimum and maximum of the extent are equal.
    write_file(bln, "0 3\r\n1, 7 extra text\r\n-2.5 3.25\r\n");
    ASSERT_TRUE(bln2dxf(bln, dxf));
    auto expected = head(-2.5f, 3.25f, -2.5f, 3.25f);
    add(expected, {"  0", "POLYLINE", "  8", "0a.dxf", " 62", "  3", " 66", "   1", "  0", "SEQEND", "  8", "0a.dxf"});
    add(expected, {"  0", "POLYLINE", "  8", "0a.dxf", " 62", "  7", " 66", "   1"});
    add(expected, {"  0", "VERTEX", "  8", "0a.dxf", " 10", "     -2.50", " 20", "      3.25"});
    add(expected, {"  0", "SEQEND", "  8", "0a.dxf", "  0", "ENDSEC", "  0", "EOF"});
    EXPECT_EQ(crlf_lines(read_file(dxf)), expected);
}

// An empty map has no extent; its limits stay the start values, written in
// full instead of as fields of asterisks, and the entities section is empty.
TEST_F(Bln2DxfTest, EmptyFile) {
    // Blank lines alone make no block and no error.
    write_file(bln, "\n\n");
    ASSERT_TRUE(bln2dxf(bln, dxf));
    auto expected = head_text("10000000000.00", "10000000000.00", "-10000000000.00", "-10000000000.00");
    add(expected, {"  0", "ENDSEC", "  0", "EOF"});
    EXPECT_EQ(crlf_lines(read_file(dxf)), expected);
}

// Index 7 is the $EXTMIN x field, which fits its 10 characters exactly. Index 9 needs 11
// characters and widens. Index 43 is the first POLYLINE's group 62 value, after the 38 header
// lines and five lines of that POLYLINE.
TEST_F(Bln2DxfTest, LargeCoordinatesAreWidenedNotStarred) {
    write_file(bln, "1 300\n155000.5 12345678\n");
    ASSERT_TRUE(bln2dxf(bln, dxf));
    const auto lines = crlf_lines(read_file(dxf));
    EXPECT_EQ(lines[7], " 155000.50");
    EXPECT_EQ(lines[9], "12345678.00");
    EXPECT_EQ(lines[43], "300");
    const std::string all = read_file(dxf);
    EXPECT_EQ(all.find('*'), std::string::npos);
}

TEST_F(Bln2DxfTest, LayerNameIsTheFileNameMadeValid) {
    const struct {
        const char* file;
        const char* layer;
    } cases[] = {
        {"a.dxf", "0a.dxf"},
        {"C:\\maps\\flow.dxf", "0flow.dxf"},
        {"/tmp/my maps/river map.dxf  ", "0river_map.dxf"},
        {"x:y;z.dxf", "0x_y_z.dxf"},
        {"", "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(dxf_layer_name(c.file), c.layer) << c.file;
}

// The cases are a missing point line, a non-numeric x, a fractional header, a one-number header
// and a one-number point. Each run first overwrites the output with "old drawing", and the error
// list is cleared so that exactly one new error is counted.
TEST_F(Bln2DxfTest, BadInputLeavesNoDrawing) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"2 1\n0 0\n", "unexpected end of file"},
        {"2 1\n0 0\nx 5\n", "line 3: point x y expected"},
        {"2.5 1\n0 0\n1 1\n", "line 1: block header of two integers expected"},
        {"1\n", "block header"},
        {"1 1\n7\n", "point x y"},
    };
    for (const auto& c : cases) {
        write_file(bln, c.text);
        write_file(dxf, "old drawing");
        errors().clear();
        EXPECT_FALSE(bln2dxf(bln, dxf)) << c.text;
        ASSERT_EQ(errors().size(), 1u) << c.text;
        EXPECT_NE(errors()[0].find(c.error), std::string::npos) << errors()[0];
        EXPECT_EQ(read_file(dxf), "old drawing") << c.text;
    }
    // After the loop the directory holds only in.bln and a.dxf, so no other file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
    errors().clear();
    // A missing input file also fails, with one error.
    EXPECT_FALSE(bln2dxf(dir.file("missing.bln"), dxf));
    EXPECT_EQ(errors().size(), 1u);
}
