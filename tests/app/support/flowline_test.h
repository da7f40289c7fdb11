#pragma once
// The flowline tests' fixture: the program's files in a directory of the
// test's own, the flowline file written line by line, and the counts of the
// blocks of a BLN file.
#include <filesystem>
#include <string>
#include <vector>

#include "app/records/records.h"
#include "app/state/appdata.h"
#include "lib/window/text.h"
#include "tests/app/support/app_test.h"

// A flowline line: the command and the point in two F10.1 fields.
inline std::string fl(const char* cmd, float x, float y) {
    return std::string(cmd) + edit_f(x, 10, 1) + edit_f(y, 10, 1);
}

class FlowlineTest : public AppTest {
protected:
    TempDir dir{true};
    void SetUp() override {
        AppTest::SetUp();
        set_home(dir);
        // Marker size 0.8 (1 % of the height, 0.8 % of the width).
        dat9 = Dat9{0, 0, 100, 80};
    }
    static void write_flow(const std::vector<std::string>& lines) {
        TextOut o;
        ASSERT_TRUE(o.create("flow.txt"));
        for (const std::string& l : lines) o.line(l);
        ASSERT_TRUE(o.commit());
    }
    // The temporary files left in home.
    int temporaries() const {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind("flow2bln", 0) == 0) ++n;
        return n;
    }
    // The counts of the BLN file's blocks.
    static std::vector<int> block_counts(const std::string& name) {
        std::vector<int> counts;
        const auto l = crlf_lines(read_file(name));
        for (std::size_t k = 0; k < l.size();) {
            std::int32_t n = 0;
            EXPECT_TRUE(read_i(l[k].substr(0, 10), n)) << l[k];
            counts.push_back(n);
            k += static_cast<std::size_t>(n) + 1;
        }
        return counts;
    }
};
