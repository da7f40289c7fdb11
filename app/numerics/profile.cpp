#include "app/numerics/profile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/files/gridfiles.h"
#include "app/numerics/interp.h"
#include "app/numerics/interp_internal.h"
#include "app/numerics/readout.h"
#include "app/records/editfast.h"
#include "app/records/records.h"
#include "app/state/mainstate.h"
#include "lib/dialog/dialog.h"
#include "lib/dialog/fields.h"
#include "lib/window/text.h"
#include "resources/zeltramo_ids.h"

namespace {

// Pen-plot lines: (A2,2F12.2) and (A2,I5).
void pen(TextOut& plt, std::string_view cmd, float x, float y) {
    plt.put([&](std::string& s) {
        s += cmd;
        append_f(s, x, 12, 2);
        append_f(s, y, 12, 2);
        s += "\r\n";
    });
}
void pen(TextOut& plt, std::string_view cmd, int n) {
    plt.put([&](std::string& s) {
        s += cmd;
        append_i(s, n, 5);
        s += "\r\n";
    });
}

// The value of element e (corners t) at (x, y) for quantity k, the mark
// lines of a value below -3.0 added.
float sample(int e, int k, const float* t, float x, float y, TextOut& plt) {
    float z[3];
    triangle_values(e, k, z);
    for (int q = 0; q < 6; ++q) dat3.trixy(q + 1) = t[q];
    for (int q = 0; q < 3; ++q) dat3.triz(q + 1) = z[q];
    const float v = fixy(x, y);
    if (v < -3.0f) {
        pen(plt, "sp", 1);
        pen(plt, "ma", t[0], t[1]);
        pen(plt, "pa", t[2], t[3]);
        pen(plt, "pa", t[4], t[5]);
        pen(plt, "pa", t[0], t[1]);
        pen(plt, "sp", 3);
        pen(plt, "ma", x, y);
        pen(plt, "pa", x, y);
    }
    return v;
}

}  // namespace

float line_length(float x1, float y1, float x2, float y2) {
    const float dx = x1 - x2, dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}

bool calcprof_by(int n, std::string& name, PointTriangles find) {
    n = std::clamp(n, 2, MaxProfilePoints);
    Dat30& p = dat30;
    if (txt_blank(name)) name = name_field(home_name("profile.res"));
    const std::string plt_name = home_name("profile.plt");
    // Both files under one name would leave one of them, said to be both.
    if (const std::string clash = file_clash(name, {{"pen-plot file", plt_name, true}}); !clash.empty()) {
        app_input_error("cannot write the profile: " + clash);
        return false;
    }
    TextOut res, plt;
    if (!res.create(name)) {
        app_io_error("cannot create", txt_c(name));
        return false;
    }
    if (!plt.create(plt_name)) {
        app_io_error("cannot create", plt_name);
        return false;
    }
    // A profile whose files cannot be written is no profile: the values,
    // length and range of the one before stay, for the profile window that
    // shows them.
    const auto before = std::make_unique<Dat30>(p);
    p.pmin = 1.0E10f;
    p.pmax = -1.0E10f;
    p.plen = line_length(p.px1, p.py1, p.px2, p.py2);
    FreeWrite(res).i(n).end();
    pen(plt, "sp", 1);
    pen(plt, "ma", p.px1, p.py1);
    pen(plt, "pa", p.px2, p.py2);

    std::vector<float> xs(static_cast<std::size_t>(n)), ys(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        const long double f = static_cast<long double>(i - 1) / (n - 1);
        xs[static_cast<std::size_t>(i - 1)] = static_cast<float>(p.px1 + f * (static_cast<long double>(p.px2) - p.px1));
        ys[static_cast<std::size_t>(i - 1)] = static_cast<float>(p.py1 + f * (static_cast<long double>(p.py2) - p.py1));
    }
    // Each point's containing triangles, found once for all quantities, in
    // element order (the last one's value stands).
    std::vector<std::int32_t> start(static_cast<std::size_t>(n) + 1, 0), hits;
    for (int i = 1; i <= n; ++i) {
        find(xs[static_cast<std::size_t>(i - 1)], ys[static_cast<std::size_t>(i - 1)], hits);
        start[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(hits.size());
    }

    WDialogLoad(DialogProgress);
    WDialogShow(-1, -1, 0, 2);
    for (int k = 0; k < NumGridOptions; ++k) {
        if (dat5.opton(k) != 'j') continue;
        leakage.iopt = k;
        WDialogRangeProgressBar(ProgressBar, 1, 100);
        int shown = -1;   // the bar's position as last set
        for (int i = 1; i <= n; ++i) {
            const float x = xs[static_cast<std::size_t>(i - 1)], y = ys[static_cast<std::size_t>(i - 1)];
            // A point off the mesh has no value: the blank, never what an
            // earlier profile left there.
            float v = BlankValue;
            for (std::int32_t h = start[static_cast<std::size_t>(i - 1)]; h < start[static_cast<std::size_t>(i)]; ++h) {
                const int e = hits[static_cast<std::size_t>(h)];
                float t[6];
                world_corners(e, t);
                v = sample(e, k, t, x, y, plt);
            }
            p.prof(i, k) = v;
            if (std::fabs(v) < ProfileGap) {
                p.pmin = std::min(p.pmin, v);
                p.pmax = std::max(p.pmax, v);
            }
            // Set again only when it moves: setting the position it has
            // changes nothing, and the points of a profile are many.
            if (100 * i / n != shown) {
                shown = 100 * i / n;
                WDialogPutProgressBar(ProgressBar, shown);
            }
        }
    }
    if (yydialogfind(DialogProgress) > 0) {
        WDialogSelect(DialogProgress);
        WDialogUnload();
    }

    std::string values;
    for (int i = 1; i <= n; ++i) {
        const float x = xs[static_cast<std::size_t>(i - 1)], y = ys[static_cast<std::size_t>(i - 1)];
        const float dx = p.px1 - x, dy = p.py1 - y;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Each value starts right after the last non-blank character of
        // the text so far.
        values.clear();
        std::size_t used = 0;
        for (int k = 0; k < NumGridOptions; ++k) {
            if (dat5.opton(k) != 'j') continue;
            values.resize(used);
            // The digits a value needs to read back, in its 15 columns.
            values += edit_g_exact(p.prof(i, k), 15, 4);
            const std::size_t last = values.find_last_not_of(' ');
            used = last == std::string::npos ? 0 : last + 1;
        }
        values.resize(used);
        res.put([&](std::string& s) {
            append_f(s, x, 12, 2);
            append_f(s, y, 12, 2);
            append_f(s, d, 12, 2);
            s += values;
            s += "\r\n";
        });
    }
    leakage.iopt = NumGridOptions;
    // Both files or neither: a results file beside the pen-plot file of
    // another line would pass for a pair.
    if (!commit_outputs({&res, &plt})) {
        p = *before;
        return false;
    }
    return true;
}

bool calcprof(int n, std::string& name) {
    return calcprof_by(n, name, [](float x, float y, std::vector<std::int32_t>& hits) {
        for (const std::int32_t e : readout_candidates(x, y)) {
            float t[6];
            if (world_corners(e, t) && inpol3(x, y, t) == 1) hits.push_back(e);
        }
    });
}

