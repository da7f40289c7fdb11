/*
 * Builds the small meshes the tests run on by writing nodes and triangles straight into the shared
 * dat4 tables, numbered from 1, and then deriving neighbour lists. lattice_mesh generates a grid
 * and hands it to small_mesh, and strip_model adds value planes in dat7. element_area_sum reads
 * dat4 back, and RiverResultChoice scripts the dialog responders while it lives.
 */
#include "tests/app/support/small_mesh.h"

#include <cmath>
#include <cstdint>

#include "app/state/appdata.h"
#include "app/state/meshcaches.h"
#include "bench/bench_model.h"
#include "lib/window/text.h"
#include "platform/controls/os_commondlg.h"
#include "platform/controls/os_msgbox.h"

void small_mesh(const std::vector<MeshPoint>& nodes, const std::vector<std::array<int, 3>>& elements) {
    mesh_replaced();
    dat4.nnode = static_cast<int>(nodes.size());
    for (int i = 1; i <= dat4.nnode; ++i) {
        dat4.xnode(i) = nodes[static_cast<std::size_t>(i - 1)].x;
        dat4.ynode(i) = nodes[static_cast<std::size_t>(i - 1)].y;
    }
    dat4.nelem = static_cast<int>(elements.size());
    for (int e = 1; e <= dat4.nelem; ++e)
        for (int q = 0; q < 3; ++q) dat4.elnode(e, q + 1) = elements[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(q)];
    // Neighbours are derived last, once nnode, the coordinates and every element's node numbers
    // are in place.
    bench_model::derive_neighbours();
}

void lattice_mesh(int nx, int ny, float s, float jitter, int cut_i, int cut_j) {
    // The fixed seed gives the same jitter on every call; rnd keeps the state's top 24 bits, so it
    // returns values in [-0.5, 0.5) and a moved coordinate stays within half of jitter times s of
    // its grid point.
    std::uint32_t seed = 777;
    auto rnd = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) - 0.5f;
    };
    std::vector<MeshPoint> nodes;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            // Boundary and cut-line nodes are never moved and draw no random number, so the
            // outline stays exact.
            const bool edge = i == 0 || j == 0 || i == nx - 1 || j == ny - 1 || i == cut_i || j == cut_j;
            nodes.push_back({static_cast<float>(i) * s + (edge ? 0 : rnd() * jitter * s),
                             static_cast<float>(j) * s + (edge ? 0 : rnd() * jitter * s)});
        }
    std::vector<std::array<int, 3>> elements;
    std::vector<char> used(nodes.size() + 1, 0);
    for (int j = 0; j + 1 < ny; ++j)
        for (int i = 0; i + 1 < nx; ++i) {
            if (i >= cut_i && j >= cut_j) continue;
            // Node (i, j) is numbered j*nx + i + 1: for nx = 5, cell (0, 0) has a = 1, b = 2, c =
            // 6, d = 7 and gives {1, 2, 7} and {1, 7, 6}; nodes of left-out cells keep their
            // numbers.
            const int a = j * nx + i + 1, b = a + 1, c = a + nx, d = c + 1;
            // Alternate diagonals, so that corners get one and two triangles.
            if ((i + j) % 2 == 0)
                elements.push_back({a, b, d}), elements.push_back({a, d, c});
            else
                elements.push_back({a, b, c}), elements.push_back({b, d, c});
        }
    small_mesh(nodes, elements);
}

double element_area_sum() {
    double sum = 0;
    for (int e = 1; e <= dat4.nelem; ++e) {
        const int a = dat4.elnode(e, 1), b = dat4.elnode(e, 2), c = dat4.elnode(e, 3);
        // Half the absolute cross product, in double: (0,0), (10,0), (10,10) gives 0.5 · |10·10 −
        // 10·0| = 50, whatever the winding.
        sum += 0.5 * std::fabs((static_cast<double>(dat4.xnode(b)) - dat4.xnode(a)) * (static_cast<double>(dat4.ynode(c)) - dat4.ynode(a)) -
                               (static_cast<double>(dat4.xnode(c)) - dat4.xnode(a)) * (static_cast<double>(dat4.ynode(b)) - dat4.ynode(a)));
    }
    return sum;
}

void strip_model() {
    small_mesh({{-1, -10}, {100, -10}, {100, 10}, {-1, 10}}, {{1, 2, 3}, {1, 3, 4}});
    for (int n = 1; n <= 4; ++n) {
        // Node 1 at x = -1 gets -6, node 2 at x = 100 gets 95.
        dat7.value(n, 0) = dat4.xnode(n) - 5;
        dat7.value(n, 1) = 12.35f;
        dat7.value(n, 2) = 1.0e6f;
    }
}

void profile_line(float x1, float y1, float x2, float y2) {
    dat30.px1 = x1;
    dat30.py1 = y1;
    dat30.px2 = x2;
    dat30.py2 = y2;
}

RiverResultChoice::RiverResultChoice() {
    os_common_dialog_set_responder([](const OsCommonDialogRequest& r) {
        OsCommonDialogAnswer a;
        a.ok = true;
        // "waterlevel" is tested first, so a title naming both gets wl.par; any other title gets
        // rs.par.
        a.files = {r.title.find("waterlevel") != std::string::npos ? "wl.par"
                   : r.title.find("bottom") != std::string::npos   ? "bl.par"
                                                                   : "rs.par"};
        return a;
    });
    os_message_box_set_responder([](const OsMessageBoxRequest&) { return OS_IDYES; });
}

RiverResultChoice::~RiverResultChoice() {
    // Both responders set by the constructor are cleared, so later dialogs are not answered by
    // these.
    os_common_dialog_set_responder({});
    os_message_box_set_responder({});
}
