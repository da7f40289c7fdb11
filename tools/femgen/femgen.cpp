#include "tools/femgen/femgen.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace femgen {

namespace {

// A small fixed generator, so that a seed gives the same model everywhere.
struct SplitMix {
    std::uint64_t s;
    std::uint64_t next() {
        std::uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [-1, 1).
    double sym() { return static_cast<double>(next() >> 11) * (2.0 / 9007199254740992.0) - 1.0; }
};

void put(std::string& s, float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    s += ' ';
    s.append(buf, r.ptr);
}

void put(std::string& s, long long v) {
    s += ' ';
    s += std::to_string(v);
}

void eol(std::string& s) { s += "\r\n"; }

}  // namespace

double field_value(Field f, int plane, double x, double y) {
    const double p = plane;
    switch (f) {
        case Field::Smooth:
            return 5.0 + p + 2.0 * std::sin(x / 700.0 + 0.1 * p) * std::cos(y / 900.0 - 0.05 * p);
        case Field::Linear:
        default:
            // Positive over any model in the first quadrant, so that every
            // quantity, resistances included, is a plausible one.
            return 1.0 + p + 0.001 * (1 + plane % 4) * x + 0.0005 * (1 + plane % 5) * y;
    }
}

Mesh make_mesh(const Options& o) {
    Mesh m;
    const int nx = std::max(2, o.nx), ny = std::max(2, o.ny);
    m.nnode = nx * ny;
    m.triangles = 2 * (nx - 1) * (ny - 1);
    m.x.resize(static_cast<std::size_t>(m.nnode));
    m.y.resize(static_cast<std::size_t>(m.nnode));
    m.code.resize(static_cast<std::size_t>(m.nnode));
    m.ring.resize(static_cast<std::size_t>(m.nnode));
    SplitMix rng{o.seed};
    const double j = std::clamp(o.jitter, 0.0, 0.15);
    for (int b = 0; b < ny; ++b)
        for (int a = 0; a < nx; ++a) {
            const auto at = static_cast<std::size_t>(b * nx + a);
            const double ex = j * o.dx * rng.sym();
            const double ey = j * o.dy * rng.sym();
            m.x[at] = static_cast<float>(o.x0 + a * o.dx + ex);
            m.y[at] = static_cast<float>(o.y0 + b * o.dy + ey);
        }
    m.xmin = *std::min_element(m.x.begin(), m.x.end());
    m.xmax = *std::max_element(m.x.begin(), m.x.end());
    m.ymin = *std::min_element(m.y.begin(), m.y.end());
    m.ymax = *std::max_element(m.y.begin(), m.y.end());
    // Neighbours by angle, counter-clockwise from east; the diagonal of every
    // cell runs from its lower-left to its upper-right corner, so each pair
    // of successive neighbours that both exist spans a triangle.
    static const int off[6][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 0}, {-1, -1}, {0, -1}};
    for (int b = 0; b < ny; ++b)
        for (int a = 0; a < nx; ++a) {
            const auto at = static_cast<std::size_t>(b * nx + a);
            bool ex[6];
            int nb[6];
            int count = 0;
            for (int k = 0; k < 6; ++k) {
                const int u = a + off[k][0], v = b + off[k][1];
                ex[k] = u >= 0 && u < nx && v >= 0 && v < ny;
                nb[k] = ex[k] ? v * nx + u + 1 : 0;
                count += ex[k];
            }
            auto& r = m.ring[at];
            if (count == 6) {
                m.code[at] = 0;
                r.assign(nb, nb + 6);
                continue;
            }
            // Boundary: the arc of existing neighbours, from the one after a gap.
            m.code[at] = 1;
            int s = 0;
            while (!(ex[s] && !ex[(s + 5) % 6])) ++s;
            for (int k = 0; k < 6 && ex[(s + k) % 6]; ++k) r.push_back(nb[(s + k) % 6]);
        }
    return m;
}

std::string model_text(const Options& o) {
    const Mesh m = make_mesh(o);
    const int naq = std::clamp(o.naq, 0, 17);
    std::string s;
    s.reserve(static_cast<std::size_t>(m.nnode) * static_cast<std::size_t>(40 + 70 * naq));
    s += "synthetic model " + std::to_string(o.nx) + " x " + std::to_string(o.ny) + " nodes, " +
         std::to_string(naq) + " aquifers";
    eol(s);
    for (int t = 2; t <= 15; ++t) {
        s += "title line " + std::to_string(t);
        eol(s);
    }
    s += std::to_string(m.nnode) + " " + std::to_string(m.triangles) + " " + std::to_string(naq) + " " +
         std::to_string(std::max(0, o.nwell));
    eol(s);
    put(s, m.xmax);
    put(s, m.xmin);
    eol(s);
    put(s, m.ymax);
    put(s, m.ymin);
    eol(s);
    s += " 0 0";
    eol(s);
    auto v = [&](int plane, std::size_t at) {
        return static_cast<float>(field_value(o.field, plane, m.x[at], m.y[at]));
    };
    for (int i = 1; i <= m.nnode; ++i) {
        const auto at = static_cast<std::size_t>(i - 1);
        put(s, static_cast<long long>(m.code[at]));
        put(s, m.x[at]);
        put(s, m.y[at]);
        put(s, v(0, at));
        for (int k = 1; k <= naq; ++k) {
            put(s, static_cast<long long>(k));
            put(s, v(3 * k, at));
        }
        eol(s);
        for (int k = 1; k <= naq; ++k) {
            put(s, v(3 * k - 2, at));
            put(s, v(3 * k - 1, at));
        }
        eol(s);
        // Entry 1 (the node itself) is not part of the ring.
        const auto& r = m.ring[at];
        put(s, static_cast<long long>(r.size() + 1));
        put(s, static_cast<long long>(i));
        for (const int n : r) put(s, static_cast<long long>(n));
        if (o.extra_every > 0 && i % o.extra_every == 0) put(s, static_cast<long long>(10 * i));
        eol(s);
    }
    for (int w = 1; w <= o.nwell; ++w) {
        put(s, static_cast<long long>(naq > 0 ? 1 + (w - 1) % naq : 0));
        put(s, static_cast<long long>(1 + (w * 7919) % m.nnode));
        put(s, static_cast<float>(-10.0 * w));
        eol(s);
    }
    for (int k = 1; k <= o.nlabel; ++k) {
        s += "label " + std::to_string(k);
        eol(s);
    }
    return s;
}

bool write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

bool write_model(const Options& o, const std::string& path) { return write_text(path, model_text(o)); }

namespace {

// The model's triangles with the heads of their corners, as the model file
// holds them (single precision).
struct HeadMesh {
    struct Tri {
        double x[3], y[3], h[3];
    };
    std::vector<Tri> tris;

    HeadMesh(const Options& o, const Mesh& m) {
        const int nx = std::max(2, o.nx), ny = std::max(2, o.ny);
        const auto corner = [&](Tri& t, int k, int a, int b) {
            const auto at = static_cast<std::size_t>(b * nx + a);
            t.x[k] = m.x[at];
            t.y[k] = m.y[at];
            t.h[k] = static_cast<float>(field_value(o.field, 3, m.x[at], m.y[at]));
        };
        // Each cell split along its diagonal from lower left to upper right,
        // as make_mesh's rings give it.
        for (int b = 0; b + 1 < ny; ++b)
            for (int a = 0; a + 1 < nx; ++a) {
                Tri lower, upper;
                corner(lower, 0, a, b), corner(lower, 1, a + 1, b), corner(lower, 2, a + 1, b + 1);
                corner(upper, 0, a, b), corner(upper, 1, a + 1, b + 1), corner(upper, 2, a, b + 1);
                tris.push_back(lower);
                tris.push_back(upper);
            }
    }

    // The triangle that holds (x, y), or null outside the mesh.
    const Tri* at(double x, double y) const {
        for (const Tri& t : tris) {
            const double d = (t.y[1] - t.y[2]) * (t.x[0] - t.x[2]) + (t.x[2] - t.x[1]) * (t.y[0] - t.y[2]);
            const double u = ((t.y[1] - t.y[2]) * (x - t.x[2]) + (t.x[2] - t.x[1]) * (y - t.y[2])) / d;
            const double v = ((t.y[2] - t.y[0]) * (x - t.x[2]) + (t.x[0] - t.x[2]) * (y - t.y[2])) / d;
            const double eps = 1e-9;
            if (u >= -eps && v >= -eps && u + v <= 1 + eps) return &t;
        }
        return nullptr;
    }

    // The unit vector downhill at (x, y) (sign -1) or uphill (+1); false
    // outside the mesh or where the head is level.
    bool direction(double x, double y, double sign, double& ux, double& uy) const {
        const Tri* t = at(x, y);
        if (!t) return false;
        const double x1 = t->x[1] - t->x[0], y1 = t->y[1] - t->y[0];
        const double x2 = t->x[2] - t->x[0], y2 = t->y[2] - t->y[0];
        const double h1 = t->h[1] - t->h[0], h2 = t->h[2] - t->h[0];
        const double det = x1 * y2 - x2 * y1;
        const double gx = (h1 * y2 - h2 * y1) / det, gy = (x1 * h2 - x2 * h1) / det;
        const double g = std::hypot(gx, gy);
        if (!(g > 0)) return false;
        ux = sign * gx / g;
        uy = sign * gy / g;
        return true;
    }
};

}  // namespace

std::string flowline_text(const Options& o, int lines, double step) {
    if (std::clamp(o.naq, 0, 17) < 1 || lines < 1 || !(step > 0)) return {};
    const Mesh m = make_mesh(o);
    const HeadMesh mesh(o, m);
    const double cx = 0.5 * (m.xmin + m.xmax), cy = 0.5 * (m.ymin + m.ymax);
    double fx = 0, fy = 0;
    if (!mesh.direction(cx, cy, -1, fx, fy)) return {};
    // Small steps within the triangles, whose heads slope evenly: a line
    // follows each triangle's gradient to within a fraction of a step.
    const int sub = 40;
    const double ds = step / sub;
    const double reach = 0.3 * std::min(m.xmax - m.xmin, m.ymax - m.ymin);
    std::string s;
    char buf[64];
    for (int k = 0; k < lines; ++k) {
        const double t = lines == 1 ? 0.0 : reach * (2.0 * k / (lines - 1) - 1.0);
        double x = cx - fy * t, y = cy + fx * t;
        // Upstream to where the line enters the mesh. Heads that fall along
        // a line never bring it back to where it was, so a line is no longer
        // than its steps over the whole mesh; the bound only guards that.
        const long long most = static_cast<long long>(4 * (m.xmax - m.xmin + m.ymax - m.ymin) / ds) + 1;
        for (long long j = 0; j < most; ++j) {
            double ux = 0, uy = 0;
            if (!mesh.direction(x, y, +1, ux, uy) || !mesh.at(x + ds * ux, y + ds * uy)) break;
            x += ds * ux;
            y += ds * uy;
        }
        // Downstream, a point every step, to where it leaves it.
        for (long long n = 0; n * sub < most; ++n) {
            std::snprintf(buf, sizeof buf, "%s%10.1f%10.1f", n == 0 ? "ma" : n % 6 == 0 ? "pm" : "da", x, y);
            s += buf;
            eol(s);
            bool inside = true;
            for (int j = 0; j < sub && inside; ++j) {
                double ux = 0, uy = 0;
                inside = mesh.direction(x, y, -1, ux, uy) && mesh.at(x + ds * ux, y + ds * uy);
                if (inside) {
                    x += ds * ux;
                    y += ds * uy;
                }
            }
            if (!inside) break;
        }
        eol(s);
    }
    return s;
}

std::vector<float> spacings(int n, double total, bool varied) {
    std::vector<float> v(static_cast<std::size_t>(std::max(0, n)));
    if (n <= 0) return v;
    static const double pattern[4] = {1, 2, 3, 2};
    double sum = 0;
    for (int k = 0; k < n; ++k) sum += varied ? pattern[k % 4] : 1.0;
    for (int k = 0; k < n; ++k)
        v[static_cast<std::size_t>(k)] = static_cast<float>(total * (varied ? pattern[k % 4] : 1.0) / sum);
    return v;
}

std::string spacing_text(const std::vector<float>& v) {
    std::string s;
    for (std::size_t k = 0; k < v.size(); ++k) {
        put(s, v[k]);
        if (k % 10 == 9 || k + 1 == v.size()) eol(s);
    }
    return s;
}

}  // namespace femgen
