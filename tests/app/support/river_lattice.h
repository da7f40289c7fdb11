#pragma once
// The fixture of the river-line intersection's tests and of its command's:
// 5 x 5 nodes 10 apart (node 13 at (20, 20) in the middle) with their nodal
// areas, and the program's files in a directory of the test's own.
#include "app/numerics/nodal.h"
#include "tests/app/support/app_test.h"
#include "tests/app/support/small_mesh.h"

class RiverLatticeTest : public AppDrawTest {
protected:
    TempDir dir{true};
    void SetUp() override {
        AppDrawTest::SetUp();
        set_home(dir);
        lattice_mesh(5, 5, 10.0f, 0.0f);
        float total = 0;
        nodal_area(0, 0, total);
    }
};
