/*
 * Converts flowline drawing commands into a BLN file in two passes. The first pass checks each ma,
 * da and pm line and puts 80-character records into a map keyed by record number, keeping each
 * line's header slot empty until its point count is known. When appending, these records follow
 * the ones kept from earlier conversions, and the whole text goes through a temporary file. The
 * second pass reads that file back in free format and writes the BLN blocks, drawing markers as
 * outlines sized to the view. The record text is kept for the next Append only after the map file
 * is committed.
 */
#include "app/files/flowlines.h"

#include <algorithm>
#include <map>
#include <vector>

#include "app/state/appdata.h"
#include "app/state/progress_and_view.h"
#include "app/records/records.h"
#include "lib/window/text.h"
#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "platform/system/os_codepage.h"

namespace {

// Every record is exactly this long, CR LF included: header_record gives 10 + 10 + 58 + 2 bytes
// and point_record gives 78 + 2. So record r starts at byte (r - 1) * 80 of the text.
constexpr std::size_t RecordLength = 80;

// The record text of the last conversion that committed its map file. flow2bln replaces it only
// then, and clear_flowline_records empties it.
std::string kept_records;

// An outline of count points. Only the first count entries of xy are used, and there are at most
// ten.
struct Shape {
    int count;
    signed char xy[10][2];
};

// The outlines, in quarters of the marker size.
constexpr Shape MarkerShapes[10] = {
    {5, {{-2, -2}, {2, 2}, {0, 0}, {2, -2}, {-2, 2}}},
    {4, {{-2, -2}, {2, -2}, {0, 2}, {-2, -2}}},
    {5, {{-1, -2}, {1, 2}, {-1, 2}, {1, -2}, {-1, -2}}},
    {5, {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}, {-2, -2}}},
    {10, {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}, {-2, -2}, {0, -2}, {0, 2}, {0, 0}, {-2, 0}, {2, 0}}},
    {7, {{-2, -2}, {0, -2}, {2, 0}, {2, 2}, {0, 2}, {-2, 0}, {-2, -2}}},
    {10, {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}, {-2, -2}, {0, -2}, {2, 0}, {0, 2}, {-2, 0}, {0, -2}}},
    {9, {{-1, -2}, {1, -2}, {2, -1}, {2, 1}, {1, 2}, {-1, 2}, {-2, 1}, {-2, -1}, {-1, -2}}},
    {8, {{-2, 0}, {0, -2}, {2, 0}, {0, 2}, {-2, 0}, {2, 0}, {0, 2}, {0, -2}}},
    {5, {{-2, 1}, {-1, 2}, {2, -1}, {1, -2}, {-2, 1}}},
};

// A block header: the point count (-1 for a marker) and the marker number, ten columns each,
// padded to the record length.
std::string header_record(long long count, long long second) {
    return edit_i(count, 10) + edit_i(second, 10) + std::string(58, ' ') + "\r\n";
}

// Keeps columns 3 to 80 and drops the two-letter command, so the record carries the point's text
// as it was written.
std::string point_record(std::string_view line80) { return std::string(line80.substr(2, 78)) + "\r\n"; }

// Columns 3-12 and 13-22 read as two numbers with d implied decimals.
bool point_fields(std::string_view line80, int d) {
    // Only checks that both fields can be read. The values are thrown away, since the record keeps
    // the raw text.
    double v = 0;
    return read_f(line80.substr(2, 10), d, v) && read_f(line80.substr(12, 10), d, v);
}

}  // namespace

namespace {

// The temporary file of one conversion: a name no other conversion uses
// (here or in another process), in home; removed when the conversion ends,
// however it ends.
class TempRecords {
public:
    // An empty name means no file was made, so nothing is deleted.
    ~TempRecords() {
        if (!name_.empty()) os_file_delete(name_);
    }
    // Writes the records; false when no file could be made or written.
    bool write(const std::string& text) {
        std::int32_t h = -1;
        int rc = os_temp_file_create(txt_trim(dat19.home), "flow2bln", name_, h);
        if (rc != OS_OK) {
            reason_ = os_error_reason(rc);
            return false;
        }
        std::int32_t put = 0;
        if (!text.empty()) rc = os_file_write(h, text.data(), static_cast<std::int32_t>(text.size()), put);
        // A write that puts fewer bytes than asked counts as a full disk.
        if (rc == OS_OK && put != static_cast<std::int32_t>(text.size())) rc = OS_ERROR_DISK_FULL;
        // The file is closed in every case. A close failure is reported only when the writes
        // succeeded, so the first error is the one kept.
        if (const int crc = os_file_close(h); rc == OS_OK) rc = crc;
        if (rc != OS_OK) reason_ = os_error_reason(rc);
        return rc == OS_OK;
    }
    // Why write failed, in the system's words.
    const std::string& reason() const { return reason_; }
    // The file as written, read back.
    bool read(std::string& text) const {
        text.clear();
        std::int32_t h = -1;
        if (os_file_open(name_, OS_ACCESS_READ, OS_SHARE_READ, OS_OPEN_EXISTING, h) != OS_OK) return false;
        char buf[65536];
        bool ok = true;
        for (;;) {
            std::int32_t got = 0;
            if (os_file_read(h, buf, sizeof buf, got) != OS_OK) {
                ok = false;
                break;
            }
            // A read of zero bytes marks the end of the file.
            if (got <= 0) break;
            text.append(buf, static_cast<std::size_t>(got));
        }
        os_file_close(h);
        return ok;
    }
    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::string reason_;
};

}  // namespace

const std::string& flowline_records() { return kept_records; }

void clear_flowline_records() { kept_records.clear(); }

void marker(int& m, float x, float y, float s, TextOut& out) {
    while (m > 10) m -= 10;
    if (m < 1) m = 1;
    const Shape& sh = MarkerShapes[m - 1];
    out.line(edit_i(sh.count, 10) + edit_i(1, 10));
    for (int p = 0; p < sh.count; ++p) {
        const float px = static_cast<float>(x + 0.25L * s * sh.xy[p][0]);
        const float py = static_cast<float>(y + 0.25L * s * sh.xy[p][1]);
        FreeWrite(out).r(px).r(py).end();
    }
}

bool flow2bln(std::string_view flowfile, std::string_view mapfile, int append) {
    TextIn in;
    if (!in.open(flowfile, FlowlineFileLimits)) {
        app_io_error("cannot open", in);
        return false;
    }
    // The records of the conversions of this run so far: Append continues
    // after the last of them, Overwrite starts again at record 1.
    std::string& kept = kept_records;
    // Append counts whole kept records: 800 kept bytes make nrec 10, so the first new record is
    // 11.
    std::int32_t nrec = append == 1 ? static_cast<std::int32_t>(kept.size() / RecordLength) : 0;

    // First pass, into memory: a line that cannot be read leaves the
    // temporary file as it was.
    std::map<std::int32_t, std::string> records;
    int m = 0, pending = 0, npts = 0;
    std::int32_t rec0 = 0;
    bool open = false, any = false;
    std::string_view raw;
    while (in.next_line(raw)) {
        // Each line is cut or blank-padded to TextLength so the fixed column slices never run past
        // its end.
        std::string line(raw.substr(0, std::min<std::size_t>(raw.size(), TextLength)));
        line.resize(TextLength, ' ');
        // A blank line restarts the marker numbering. The line itself is then skipped, since it
        // holds no command.
        if (txt_blank(line)) m = 0;
        std::string cmd = line.substr(0, 2);
        if (cmd != "da" && cmd != "ma" && cmd != "pm") continue;
        if (!point_fields(line, cmd == "pm" ? 2 : 0)) {
            app_read_error(in, RecStatus::Bad, "command and point x y (2F10)");
            return false;
        }
        any = true;
        // A "da" that opens no line (at the start, or after a marker) starts one.
        if (cmd == "da" && (pending == 1 || !open)) cmd = "ma";
        if (cmd == "da") {
            pending = 0;
            records[++nrec] = point_record(line);
            ++npts;
        } else if (cmd == "ma") {
            progress_and_view.onemoment("converting to bln");
            pending = 0;
            // The header slot reserved at rec0 is filled only here, once the line's point count is
            // known, so each new move closes the line before it.
            if (open) records[rec0] = header_record(npts, m);
            // The header takes record nrec + 1 and the first point takes the next one. Starting
            // from nrec 0, ma gives header 1 and point 2; two da then give records 3 and 4, and at
            // the end header 1 gets count 3.
            rec0 = nrec + 1;
            nrec += 2;
            records[nrec] = point_record(line);
            npts = 1;
            open = true;
        } else {
            // pending makes the next da start a new line instead of drawing through the marker.
            // Each marker gets the next number and a block of header (-1, m) plus one point.
            pending = 1;
            ++m;
            records[++nrec] = header_record(-1, m);
            records[++nrec] = point_record(line);
        }
    }
    if (app_read_failed(in)) return false;
    if (open) records[rec0] = header_record(npts, m);
    if (!any) {
        app_input_error("no flowline commands (ma, da, pm) in " + shown_name(txt_c(flowfile)));
        return false;
    }

    std::string text = append == 1 ? kept : std::string();
    // The map walks record numbers in order, and they run on from the kept count without gaps, so
    // each record lands at its own place and extends the text.
    for (const auto& [r, rec] : records) {
        const std::size_t at = static_cast<std::size_t>(r - 1) * RecordLength;
        if (text.size() < at + RecordLength) text.resize(at + RecordLength, ' ');
        text.replace(at, rec.size(), rec);
    }
    TempRecords tmp;
    if (!tmp.write(text)) {
        app_input_error("cannot write file " +
                        os_shown_text_name(tmp.name().empty() ? std::string(txt_trim(dat19.home)) + "flow2bln.*.tmp"
                                                              : tmp.name()) +
                        ": " + tmp.reason());
        return false;
    }
    // Second pass.
    const Dat9& v = dat9;
    // The view is taken as 10 by 8 units, and s is 0.08 of those units on the coarser axis, in
    // world size. For a view 1000 wide and 400 high, fx is 0.01, fy is 0.02 and s is 8.
    const long double fy = 8.0L / (static_cast<long double>(v.vymax) - v.vymin);
    const long double fx = 10.0L / (static_cast<long double>(v.vxmax) - v.vxmin);
    const float s = static_cast<float>(0.08L / std::min(fy, fx));
    TextIn back;
    {
        std::string written;
        if (!tmp.read(written)) {
            app_io_error("cannot open", tmp.name());
            return false;
        }
        // The records are parsed back from the file as written. Each block header gives its point
        // count and marker number.
        back.open_text(std::move(written), tmp.name());
    }
    TextOut out;
    if (!out.create(mapfile)) {
        app_io_error("cannot create", out);
        return false;
    }
    for (;;) {
        std::int32_t n = 0, mk = 0;
        {
            FreeRead h(back);
            h.i(n).i(mk);
            const RecStatus st = h.end();
            // A read that ends before any item ends the blocks. A header that stops part way is an
            // error.
            if (st == RecStatus::End && h.items() == 0) break;
            if (st != RecStatus::Ok) {
                app_read_error(back, st, "block header of two integers");
                return false;
            }
        }
        progress_and_view.onemoment("converting to bln");
        auto point = [&](float& x, float& y) {
            FreeRead p(back);
            p.r(x).r(y);
            const RecStatus st = p.end();
            if (st != RecStatus::Ok) app_read_error(back, st, "point x y");
            return st == RecStatus::Ok;
        };
        if (n == -1) {
            float x = 0, y = 0;
            if (!point(x, y)) return false;
            marker(mk, x, y, s, out);
            continue;
        }
        if (n < 1) {
            app_read_error(back, RecStatus::Bad, "a point count of at least 1");
            return false;
        }
        // A one-point line is written as two copies of its point, so its block header says 2.
        out.line(edit_i(n == 1 ? 2 : n, 10) + edit_i(1, 10));
        for (std::int32_t k = 0; k < n; ++k) {
            float x = 0, y = 0;
            if (!point(x, y)) return false;
            FreeWrite(out).r(x).r(y).end();
            if (n == 1) FreeWrite(out).r(x).r(y).end();
        }
    }
    if (!out.commit()) {
        app_io_error("cannot write", out);
        return false;
    }
    // Only a conversion that wrote its map file counts for the next Append.
    kept = std::move(text);
    dat80.nrec = nrec;
    return true;
}
