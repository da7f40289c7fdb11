#include "app/state/mainstate.h"

#include <cstring>
#include <vector>

#include "app/state/appdata.h"
#include "resources/zeltramo_ids.h"

MainState mainstate;

namespace {

// What the grid values were calculated for. Compared byte for byte, so a
// value that did not change compares equal whatever it holds.
struct GridStamp {
    bool valid = false;
    bool modflow = false;
    std::uint32_t mesh = 0;
    Dat8 d8;
    Dat12 d12;
    Dat18 d18;
    std::int32_t ncol = 0, nrow = 0;
    std::vector<float> delr, delc;
};
GridStamp calculated_for;

GridStamp stamp_now() {
    GridStamp s;
    s.valid = true;
    s.modflow = mainstate.mfgrid == 1;
    s.mesh = mesh_generation;
    s.d8 = dat8;
    // A MODFLOW grid's values lie at its cell centres. Its counts and
    // spacing are those of the cell corners after the MODFLOW dialog, and
    // those of the display grid the calculation contours after it: neither
    // moves a centre.
    if (s.modflow) {
        s.d8.nx = s.d8.ny = 0;
        s.d8.dx = s.d8.dy = 0;
    }
    s.d12 = dat12;
    s.d18 = dat18;
    s.ncol = dat16.ncol;
    s.nrow = dat16.nrow;
    s.delr.assign(dat16.delr.a.begin(), dat16.delr.a.end());
    s.delc.assign(dat16.delc.a.begin(), dat16.delc.a.end());
    return s;
}

template <class T>
bool same_bytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool same_values(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

}  // namespace

void reset_grid_calculated() { calculated_for = GridStamp{}; }

void note_grid_calculated() { calculated_for = stamp_now(); }

bool grid_calculated() {
    if (!calculated_for.valid) return false;
    const GridStamp now = stamp_now();
    const GridStamp& c = calculated_for;
    return c.modflow == now.modflow && c.mesh == now.mesh && same_bytes(c.d8, now.d8) && same_bytes(c.d12, now.d12) &&
           same_bytes(c.d18, now.d18) && c.ncol == now.ncol && c.nrow == now.nrow && same_values(c.delr, now.delr) &&
           same_values(c.delc, now.delc);
}

// The boxes of aquifers 1..6 run on by one, and those of aquifers 7..17.
static_assert(OptionsHead6 == OptionsResistance1 + 17 && OptionsHead17 == OptionsResistance7 + 32);

int optfield(int k) {
    if (k == 0) return OptionsReferenceHead;
    return k <= 18 ? OptionsResistance1 + (k - 1) : OptionsResistance7 + (k - 19);
}

std::string optcaption(int k) {
    std::string c;
    if (k == 0) {
        c = "reference head";
    } else {
        const std::string i = std::to_string((k + 2) / 3);
        switch (k % 3) {
            case 1: c = "aquitard " + i + ", resistance/leak"; break;
            case 2: c = "aquifer " + i + ", transmissivity"; break;
            default: c = "aquifer " + i + ", head"; break;
        }
    }
    c.resize(28, ' ');
    return c;
}
