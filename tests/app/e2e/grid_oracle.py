#!/usr/bin/env python3
"""Checks grid files against the model they were made from, written apart
from the program: its own reading of the model file and of the MODFLOW
matrix, GDAL for the Surfer and Arc-Info grids, and its own linear
interpolation on the model's triangles, in double precision.

    grid_oracle.py MANIFEST

MANIFEST is JSON: {"model": path, "plane": k, "files": [file, ...]}, each
file {"name" (its path), "kind": "surfer" | "arcinfo" | "modflow",
"angle": degrees the file's frame is turned counter-clockwise about its
first point (Surfer: its first grid point; Arc-Info: the centre of its
first cell; MODFLOW: the lower-left corner of its network)}; a MODFLOW file
also names "x0", "y0" (that corner in the world), "delr", "delc" and
"roworder" (1: the DELC file and the matrix list the rows from the top).
Optionally "first" and "last": where the person placing the grid expects
its first and its last point (cell centre) in the world, and "size":
[columns, rows]; and "spoiled": what was spoiled in a copy of a file, which
must then disagree (it counts as disagreeing when it does not).

Every cell is compared with the model at the place the file declares for
it. Positions carry the single-precision arithmetic of the program, at
most `delta` from where the file places them (see tolerance()); so a cell
within delta of the model's outline may be blank or hold a value, and a
value there is compared with the plane of the triangle nearest to it.
Every other cell inside the mesh must hold the model's value, every cell
outside it must be blank. Prints one line per file and a last line
"oracle: N files, C cells, D disagree"; exits 0 when all agree, 1 when
not, 2 when a file cannot be read.
"""
import json
import math
import struct
import sys


def f32(v):
    """v rounded to single precision, as the program holds it."""
    return struct.unpack("f", struct.pack("f", v))[0]


def ulp32(m):
    """The step between single-precision numbers at magnitude m."""
    if m <= 0:
        return 2.0 ** -149
    return 2.0 ** (math.floor(math.log2(m)) - 23)


class Lines:
    """Free-format records: values separated by blanks or commas, a record
    may run over several lines, the rest of its last line is skipped."""

    def __init__(self, text):
        self.lines = text.splitlines()
        self.at = 0

    def line(self):
        if self.at >= len(self.lines):
            raise ValueError("the model file ends early")
        self.at += 1
        return self.lines[self.at - 1]

    def record(self, count):
        words = []
        while True:
            words += self.line().replace(",", " ").split()
            if len(words) >= count:
                return words

    def counted(self):
        """A record that starts with its own count of entries."""
        words = []
        while True:
            words += self.line().replace(",", " ").split()
            if words and len(words) >= 1 + int(words[0]):
                return words[1:1 + int(words[0])]


class Model:
    """Nodes, the quantity of one plane at each node, and the triangles the
    nodes' neighbour rings make."""

    def __init__(self, path, plane):
        with open(path, "rb") as f:
            src = Lines(f.read().decode("latin-1"))
        for _ in range(15):
            src.line()
        nnode, _, naq, _ = (int(w) for w in src.record(4)[:4])
        src.record(2)
        src.record(2)
        src.record(2)
        self.x, self.y, self.z = [], [], []
        rings, boundary = [], []
        for _ in range(nnode):
            a = src.record(4 + 2 * naq)
            # Without aquifers the second record is an empty line.
            b = src.record(2 * naq) if naq else src.line().split()
            ring = [int(w) for w in src.counted()][1:]
            self.x.append(f32(float(a[1])))
            self.y.append(f32(float(a[2])))
            if plane == 0:
                v = a[3]
            elif plane % 3 == 0:
                v = a[3 + 2 * (plane // 3)]
            else:
                k = (plane + 2) // 3
                v = b[2 * (k - 1) + (0 if plane % 3 == 1 else 1)]
            self.z.append(f32(float(v)))
            rings.append(ring)
            boundary.append(int(a[0]) == 1)
        # Each pair of successive neighbours spans a triangle with the node;
        # an interior node's ring closes on itself.
        seen = set()
        self.tri = []
        for i in range(nnode):
            ring = rings[i]
            pairs = list(zip(ring, ring[1:]))
            if not boundary[i] and len(ring) > 2:
                pairs.append((ring[-1], ring[0]))
            for p, q in pairs:
                t = (i, p - 1, q - 1)
                key = tuple(sorted(t))
                if key not in seen and self.area2(t) != 0:
                    seen.add(key)
                    self.tri.append(t)
        self.planes = [self.plane_of(t) for t in self.tri]
        self.gradient = max(math.hypot(a, b) for a, b, _ in self.planes)
        self.index()

    def area2(self, t):
        """Twice the signed area; 0 for a triangle without area, which
        holds no plane and covers nothing."""
        (x1, x2, x3), (y1, y2, y3) = ([v[k] for k in t] for v in (self.x, self.y))
        return (x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1)

    def plane_of(self, t):
        """z = a x + b y + c through the triangle's corners."""
        (x1, x2, x3), (y1, y2, y3), (z1, z2, z3) = ([v[k] for k in t] for v in (self.x, self.y, self.z))
        d = (x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1)
        a = ((z2 - z1) * (y3 - y1) - (z3 - z1) * (y2 - y1)) / d
        b = ((x2 - x1) * (z3 - z1) - (x3 - x1) * (z2 - z1)) / d
        return a, b, z1 - a * x1 - b * y1

    def index(self):
        """Buckets of triangles and of the outline's edges by place."""
        self.x0, self.y0 = min(self.x), min(self.y)
        w, h = max(self.x) - self.x0, max(self.y) - self.y0
        self.step = max(math.sqrt(w * h / max(1, len(self.tri))) * 2.0, 1e-9)
        self.buckets = {}
        count = {}
        for n, t in enumerate(self.tri):
            self.add(n, [self.x[k] for k in t], [self.y[k] for k in t], 0.0, self.buckets)
            for e in ((t[0], t[1]), (t[1], t[2]), (t[2], t[0])):
                key = tuple(sorted(e))
                count[key] = (count.get(key, (0, n))[0] + 1, n)
        self.outline = [(e, n) for e, (c, n) in count.items() if c == 1]
        self.edges = {}
        for m, (e, _) in enumerate(self.outline):
            self.add(m, [self.x[k] for k in e], [self.y[k] for k in e], self.step, self.edges)

    def cell(self, x, y):
        return (math.floor((x - self.x0) / self.step), math.floor((y - self.y0) / self.step))

    def add(self, n, xs, ys, grow, into):
        i0, j0 = self.cell(min(xs) - grow, min(ys) - grow)
        i1, j1 = self.cell(max(xs) + grow, max(ys) + grow)
        for i in range(i0, i1 + 1):
            for j in range(j0, j1 + 1):
                into.setdefault((i, j), []).append(n)

    def covering(self, x, y):
        """The triangle holding (x, y), edges included, or None."""
        for n in self.buckets.get(self.cell(x, y), ()):
            t = self.tri[n]
            (x1, x2, x3), (y1, y2, y3) = ([v[k] for k in t] for v in (self.x, self.y))
            c1 = (x2 - x1) * (y - y1) - (y2 - y1) * (x - x1)
            c2 = (x3 - x2) * (y - y2) - (y3 - y2) * (x - x2)
            c3 = (x1 - x3) * (y - y3) - (y1 - y3) * (x - x3)
            if (c1 >= 0 and c2 >= 0 and c3 >= 0) or (c1 <= 0 and c2 <= 0 and c3 <= 0):
                return n
        return None

    def nearest_outline(self, x, y):
        """Distance to the mesh's outline and the triangle of the nearest
        outline edge; (inf, None) beyond a bucket's width."""
        best, owner = math.inf, None
        for m in self.edges.get(self.cell(x, y), ()):
            (p, q), n = self.outline[m]
            ax, ay, bx, by = self.x[p], self.y[p], self.x[q], self.y[q]
            dx, dy = bx - ax, by - ay
            s = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            d = math.hypot(x - ax - s * dx, y - ay - s * dy)
            if d < best:
                best, owner = d, n
        return best, owner

    def value(self, n, x, y):
        a, b, c = self.planes[n]
        return a * x + b * y + c


class Grid:
    """A file's cells: columns x rows values, row 0 the bottom one, and the
    place of each cell's centre in the file's own (unturned) frame."""

    def __init__(self, name):
        self.name = name
        self.problems = []


def read_gdal(entry, gdal):
    driver = {"surfer": "GSAG", "arcinfo": "AAIGrid"}[entry["kind"]]
    g = Grid(entry["name"])
    ds = gdal.OpenEx(entry["name"], gdal.OF_RASTER, allowed_drivers=[driver])
    if ds is None:
        raise ValueError("GDAL does not read it as " + driver)
    ox, px, rx, oy, ry, py = ds.GetGeoTransform()
    if rx != 0 or ry != 0 or px <= 0 or py >= 0:
        raise ValueError("geotransform %r is not a north-up grid" % ((ox, px, rx, oy, ry, py),))
    band = ds.GetRasterBand(1)
    nodata = band.GetNoDataValue()
    g.nx, g.ny = ds.RasterXSize, ds.RasterYSize
    rows = band.ReadAsArray().tolist()
    g.values = [rows[g.ny - 1 - j] for j in range(g.ny)]
    g.xs = [ox + (i + 0.5) * px for i in range(g.nx)]
    g.ys = [oy + (g.ny - 1 - j + 0.5) * py for j in range(g.ny)]
    if entry["kind"] == "arcinfo":
        if nodata != -9999:
            g.problems.append("no-data value %r, not -9999" % nodata)
        g.blank = lambda v: v == -9999
    else:
        g.blank = lambda v: v >= 1.0e38
    g.header = [abs(ox), abs(oy), abs(ox + g.nx * px), abs(oy + g.ny * py)]
    return g


def read_widths(path):
    with open(path, "rb") as f:
        return [f32(float(w)) for w in f.read().decode("latin-1").split()]


def read_modflow(entry):
    """The MODFLOW matrix: a line of two I10 counts, then each row of the
    matrix in lines of at most ten G15.6 values, every line ending in CR LF."""
    g = Grid(entry["name"])
    with open(entry["name"], "rb") as f:
        text = f.read().decode("latin-1")
    if not text.endswith("\r\n"):
        raise ValueError("the last line does not end in CR LF")
    lines = text[:-2].split("\r\n")
    if len(lines[0]) != 20:
        raise ValueError("size line %r is not two I10 fields" % lines[0])
    g.nx, g.ny = int(lines[0][:10]), int(lines[0][10:])
    per_row = (g.nx + 9) // 10
    if len(lines) != 1 + per_row * g.ny:
        raise ValueError("%d lines where %d x %d values take %d" % (len(lines), g.nx, g.ny, 1 + per_row * g.ny))
    listed = []
    for r in range(g.ny):
        row = []
        for k in range(per_row):
            line = lines[1 + r * per_row + k]
            want = min(10, g.nx - 10 * k)
            if len(line) != 15 * want:
                raise ValueError("line %d: %d characters where %d G15.6 fields take %d"
                                 % (2 + r * per_row + k, len(line), want, 15 * want))
            row += [f32(float(line[15 * m:15 * m + 15])) for m in range(want)]
        listed.append(row)
    # Row order 1 lists the top row first.
    g.values = listed[::-1] if entry["roworder"] == 1 else listed
    delr, delc = read_widths(entry["delr"]), read_widths(entry["delc"])
    if entry["roworder"] == 1:
        delc = delc[::-1]
    if (len(delr), len(delc)) != (g.nx, g.ny):
        raise ValueError("%d x %d cells where the DELR and DELC files give %d x %d"
                         % (g.nx, g.ny, len(delr), len(delc)))
    x0, y0 = entry["x0"], entry["y0"]
    g.xs = [x0 + sum(delr[:c]) + delr[c] / 2 for c in range(g.nx)]
    g.ys = [y0 + sum(delc[:r]) + delc[r] / 2 for r in range(g.ny)]
    g.origin = (x0, y0)
    g.blank = lambda v: v == -9999
    g.header = [abs(x0), abs(y0), abs(x0 + sum(delr)), abs(y0 + sum(delc))]
    return g


def tolerance(model, grid, world):
    """delta: how far the program's single-precision arithmetic may place a
    point from where the file declares it. The grid point's coordinates in
    the grid frame (origin plus index times spacing) and the triangle's
    corners mapped into that frame are each rounded to single precision:
    a few units in the last place of the largest coordinate, taken eight
    times; the angle's rounding to single precision turns the far end by a
    millionth of the grid's size. A value then differs by at most the
    model's steepest gradient times delta, plus the six significant
    digits of the file's G15.6 fields (5e-6 of the value, 6e-6 taken)."""
    xs, ys = [p[0] for p in world], [p[1] for p in world]
    size = math.hypot(max(xs) - min(xs), max(ys) - min(ys))
    m = max(abs(v) for v in xs + ys + grid.header)
    delta = 8 * ulp32(m) + 1e-6 * size
    return delta, lambda z: model.gradient * delta + 6e-6 * abs(z)


def check(entry, grid, model):
    angle = math.radians(entry["angle"])
    ca, sa = math.cos(angle), math.sin(angle)
    # The frame turns about its first point (MODFLOW: the network's corner).
    cx, cy = getattr(grid, "origin", (grid.xs[0], grid.ys[0]))

    def world(x, y):
        return cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca

    first, last = world(grid.xs[0], grid.ys[0]), world(grid.xs[-1], grid.ys[-1])
    corners = [first, last, world(grid.xs[-1], grid.ys[0]), world(grid.xs[0], grid.ys[-1])]
    delta, tol = tolerance(model, grid, corners)
    out = grid.problems
    if "size" in entry and [grid.nx, grid.ny] != entry["size"]:
        out.append("%d x %d cells where %d x %d were placed" % (grid.nx, grid.ny, *entry["size"]))
    for what, got in (("first", first), ("last", last)):
        if what in entry:
            want = entry[what]
            off = math.hypot(got[0] - want[0], got[1] - want[1])
            if off > delta:
                out.append("%s point at (%.3f, %.3f), %.3f from (%.3f, %.3f) where it was placed"
                           % (what, got[0], got[1], off, want[0], want[1]))
    cells = valued = blank = edge = wrong = 0
    worst, worst_tol = 0.0, 0.0
    shown = []
    for j in range(grid.ny):
        for i in range(grid.nx):
            cells += 1
            v = grid.values[j][i]
            x, y = world(grid.xs[i], grid.ys[j])
            n = model.covering(x, y)
            d, owner = model.nearest_outline(x, y)
            near = d <= delta
            is_blank = grid.blank(v)
            blank += is_blank
            valued += not is_blank
            edge += near
            problem = None
            if is_blank:
                if n is not None and not near:
                    problem = "blank inside the mesh (model %.6g)" % model.value(n, x, y)
            elif n is None and not near:
                problem = "value outside the mesh"
            else:
                want = model.value(n if n is not None else owner, x, y)
                t = tol(want)
                if abs(v - want) > worst:
                    worst, worst_tol = abs(v - want), t
                if abs(v - want) > t:
                    problem = "model %.6g, %.2g off (tolerance %.2g)" % (want, v - want, t)
            if problem:
                wrong += 1
                if len(shown) < 5:
                    shown.append("  column %d, row %d at (%.3f, %.3f): %.6g, %s" % (i + 1, j + 1, x, y, v, problem))
    print("%s: %d x %d, %d cells: %d with a value, %d blank, %d within %.3g of the outline, %d cells disagree;"
          " largest difference %.3g (tolerance there %.3g)"
          % (grid.name, grid.nx, grid.ny, cells, valued, blank, edge, delta, wrong, worst, worst_tol))
    for line in out:
        print("  " + line)
    for line in shown:
        print(line)
    return cells, wrong + len(out)


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        manifest = json.load(f)
    model = Model(manifest["model"], manifest["plane"])
    gdal = None
    files = cells = wrong = 0
    for entry in manifest["files"]:
        try:
            if entry["kind"] == "modflow":
                grid = read_modflow(entry)
            else:
                if gdal is None:
                    from osgeo import gdal
                    gdal.UseExceptions()
                grid = read_gdal(entry, gdal)
        except ImportError:
            print("%s: not read, GDAL's Python bindings are absent" % entry["name"])
            continue
        except (ValueError, RuntimeError, OSError) as e:
            print("%s: cannot be read: %s" % (entry["name"], e))
            wrong += 1
            continue
        files += 1
        c, w = check(entry, grid, model)
        cells += c
        if "spoiled" in entry:
            # A copy spoiled on purpose must be told from its file.
            print("  spoiled copy (%s): %s" % (entry["spoiled"], "found out" if w else "NOT found out"))
            wrong += 0 if w else 1
        else:
            wrong += w
    print("oracle: %d files, %d cells, %d disagree" % (files, cells, wrong))
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
