// The edge sweep's runner: the objects a nominal call needs, what each call
// did (errors, reports, pixels, boxes), the witnesses checked after each
// call, and one test per subsystem over its rows of the table
// (sweep_<subsystem>.cpp). A failure names the routine, the argument (from
// 0) and the edge; a sanitizer report names them too, on standard error.
#include "tests/sweep/sweep.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

#include "lib/dialog/dialog.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/gstate.h"
#include "lib/grid/editor.h"
#include "lib/window/bytefile.h"
#include "lib/window/childwin.h"
#include "lib/window/errors.h"
#include "lib/window/errortable.h"
#include "lib/window/exitprog.h"
#include "lib/window/osservices.h"
#include "lib/window/quinda_state.h"
#include "lib/window/rootwin.h"
#include "platform/application/os_menu.h"
#include "platform/application/os_window.h"
#include "platform/drawing/os_dc.h"
#include "platform/drawing/os_gdi.h"
#include "tests/support/hang_guard.h"
#include "tests/support/quinda_test.h"
#include "tests/sweep/sweep_hardcopy.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define SWEEP_SANITIZED 1
#endif
#endif
#if !defined(SWEEP_SANITIZED) && (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__))
// Clang reports the sanitizers through __has_feature and GCC through the __SANITIZE_ macros, so
// this second test sets the flag only when the first did not.
#define SWEEP_SANITIZED 1
#endif
#ifdef SWEEP_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace sweep {
namespace {

// A snapshot of the library's shared state that no call may change unless its row allows it: the
// window table, the current window, the dialog count, the current dialog, the dialog list and the
// drawable. finish_call compares a fresh snapshot with the one kept in before.
struct Witnesses {
    std::array<OsHandle, WindowSlots> windows{};
    std::int32_t current_window = 0;
    std::int32_t dialogs = 0, current_dialog = 0;
    std::array<OsHandle, MaxDialogs + 1> dialog_list{};
    std::int32_t drawable_type = 0, drawable_id = 0;

    static Witnesses now() {
        Witnesses w;
        w.windows = wtab.wWindow;
        w.current_window = wtab.wIndex;
        w.dialogs = dlgtab.nDialogs;
        w.current_dialog = dlgtab.iDlgCur;
        w.dialog_list = dlgtab.hDialogList;
        w.drawable_type = gstate.DrawableType;
        w.drawable_id = gstate.drawable_id;
        return w;
    }
};

// The pixels of the current drawable, read through a memory bitmap of its
// size: 24-bit rows.
struct Pixels {
    // Width and height of the drawable, as os_dc_size gave them.
    OsPoint size{};
    std::vector<std::uint8_t> rows;
    // Set only when os_get_dibits returned every row; an unread drawable stays invalid, and
    // pixels_changed then answers -1.
    bool valid = false;
};

// A memory DC and bitmap kept between reads, so reading a drawable of the same size again reuses
// them; release deletes both and resets to empty, so the next read makes them anew.
struct Reader {
    OsDC dc = 0;
    OsObject bitmap = 0;
    OsPoint size{};
    void release() {
        if (bitmap) os_delete_object(bitmap);
        if (dc) os_delete_dc(dc);
        *this = Reader{};
    }
};

// The witnesses after the last checked call, or after begin_row; each call is judged against this,
// not against the row's start.
Witnesses before;
// The call now running; the sanitizer's death callback prints it.
Place current;
// Handle of a child window made and destroyed in make, kept as a value that no longer names a live
// window.
std::int32_t closed = 0;
// The file handle make opens on sweep.dat; -1 until then.
std::int32_t file = -1;
// Both counted in finish_call; run compares edge_calls before and after a row to see that it tried
// an edge.
std::int32_t calls = 0, edge_calls = 0;
// Filled by the hooks installed in SetUp and make during one call, then moved into that Call by
// finish_call.
std::vector<int> exit_codes;
std::vector<std::string> report_lines;
std::vector<OsMessageBoxRequest> boxes_shown;
std::vector<OsCommonDialogRequest> dialogs_shown;
// What the message-box responder answers; begin_row resets it to OS_IDOK, and a row may change it
// through box_answer.
int the_box_answer = OS_IDOK;
OsCommonDialogAnswer the_dialog_answer;
Pixels pixels_before;
Reader reader;

// Set by start_call only while tracing, for the milliseconds finish_call prints.
std::chrono::steady_clock::time_point started;
bool trace() {
    // The environment is read once, on the first call; later changes to SWEEP_TRACE are not seen.
    static const bool on = std::getenv("SWEEP_TRACE") != nullptr;
    return on;
}

std::string place_text(const Place& p) {
    return std::string(p.routine) + " argument " + std::to_string(p.argument) + " edge " + p.edge;
}

// Copies the current drawable into the reader's bitmap with a block transfer, then asks for its
// bits as 24-bit rows. With no DC, a DC that draws no pixels, or a zero or negative size, the
// result is left invalid.
Pixels read_pixels() {
    Pixels p;
    const OsDC dc = static_cast<OsDC>(wtab.gDC);
    if (!dc || !os_dc_draws_pixels(dc)) return p;
    p.size = os_dc_size(dc);
    if (p.size.x <= 0 || p.size.y <= 0) return p;
    if (!reader.dc) reader.dc = os_create_compatible_dc(dc);
    // The bitmap is remade only when the size differs from the last read.
    if (reader.size.x != p.size.x || reader.size.y != p.size.y) {
        if (reader.bitmap) os_delete_object(reader.bitmap);
        reader.bitmap = os_create_compatible_bitmap(dc, p.size.x, p.size.y);
        reader.size = p.size;
    }
    if (!reader.dc || !reader.bitmap) return p;
    const OsObject old = os_select_object(reader.dc, reader.bitmap);
    os_bit_blt(reader.dc, 0, 0, p.size.x, p.size.y, dc, 0, 0, OS_SRCCOPY);
    os_select_object(reader.dc, old);
    // A 40-byte header followed by 1024 spare bytes, all zero except the fields written below.
    std::array<std::uint8_t, 40 + 1024> info{};
    // Writes v low byte first, in the given number of bytes.
    auto put = [&](std::size_t at, std::uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k) info[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
    };
    // Header size 40, width, height, one plane, 24 bits a pixel.
    put(0, 40, 4);
    put(4, static_cast<std::uint32_t>(p.size.x), 4);
    put(8, static_cast<std::uint32_t>(p.size.y), 4);
    put(12, 1, 2);
    put(14, 24, 2);
    // Each row is padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, plus 3 is 18,
    // masked to 16.
    const std::size_t stride = (static_cast<std::size_t>(p.size.x) * 3 + 3) & ~std::size_t{3};
    p.rows.resize(stride * static_cast<std::size_t>(p.size.y));
    p.valid = os_get_dibits(reader.dc, reader.bitmap, 0, p.size.y, p.rows.data(), info.data(), info.size()) ==
              p.size.y;
    return p;
}

// Counts the pixels that differ between two reads: -1 when either is invalid or their sizes
// differ, and 0 at once when the bytes are equal. The padding bytes at row ends are never
// compared.
long long pixels_changed(const Pixels& a, const Pixels& b) {
    if (!a.valid || !b.valid || a.size.x != b.size.x || a.size.y != b.size.y) return -1;
    if (a.rows == b.rows) return 0;
    // The stride is recovered from the row data, which read_pixels sized as stride times height.
    const std::size_t stride = a.rows.size() / static_cast<std::size_t>(a.size.y);
    long long n = 0;
    for (std::size_t y = 0; y < static_cast<std::size_t>(a.size.y); ++y)
        for (std::size_t x = 0; x < static_cast<std::size_t>(a.size.x); ++x) {
            const std::size_t k = y * stride + 3 * x;
            n += a.rows[k] != b.rows[k] || a.rows[k + 1] != b.rows[k + 1] || a.rows[k + 2] != b.rows[k + 2];
        }
    return n;
}

#ifdef SWEEP_SANITIZED
// Installed as the sanitizer's death callback in SetUp, so a report that ends the run names the
// call that caused it.
void name_the_call() { std::fprintf(stderr, "edge sweep: the report above came from %s\n", place_text(current).c_str()); }
#endif

}  // namespace

// The text edges every text argument is tried with, built once and shared by all rows.
const std::vector<std::pair<std::string, std::string>>& text_edges() {
    static const std::vector<std::pair<std::string, std::string>> edges = {
        {"empty", ""},
        // Blanks before the NUL too: the text ends at its NUL, then loses
        // its trailing blanks, whichever came first in the buffer.
        {NulEdge, std::string("ab  \0cd", 7)},
        {"blank-padded", "  ab  "},
        {"300 characters", std::string(300, 'x')},
        {"70000 characters", std::string(70000, 'y')},
        {"bytes above 127", "\xE9t\xE9 \xFF\x80"},
    };
    return edges;
}

// The destroyed child window's handle from make, for rows that pass a stale handle.
std::int32_t closed_handle() { return closed; }
std::int32_t sweep_file() { return file; }
std::vector<std::uint8_t>& sweep_bytes() {
    // 64 bytes of 'b', made once; callers get the same vector and may change it for later callers.
    static std::vector<std::uint8_t> bytes(64, 'b');
    return bytes;
}
std::int32_t calls_made() { return calls; }
// A reference, so a row can set how the next message box is answered.
int& box_answer() { return the_box_answer; }

// Counts the pixels of the current drawable not equal to rgb, or returns -1 when it cannot be
// read. Red is rgb's low byte and blue its third, so 0x0000FF matches a pixel stored as bytes 0,
// 0, 255.
long long pixels_other_than(std::uint32_t rgb) {
    const Pixels p = read_pixels();
    if (!p.valid) return -1;
    const std::size_t stride = p.rows.size() / static_cast<std::size_t>(p.size.y);
    long long n = 0;
    for (std::size_t y = 0; y < static_cast<std::size_t>(p.size.y); ++y)
        for (std::size_t x = 0; x < static_cast<std::size_t>(p.size.x); ++x) {
            // Blue, green, red.
            const std::uint8_t* q = &p.rows[y * stride + 3 * x];
            n += q[0] != ((rgb >> 16) & 0xFF) || q[1] != ((rgb >> 8) & 0xFF) || q[2] != (rgb & 0xFF);
        }
    return n;
}
// A reference, so a row can set what the next common dialog returns; begin_row resets it.
OsCommonDialogAnswer& dialog_answer() { return the_dialog_answer; }

// ---- what a call did ------------------------------------------------------------------

namespace {
// Reads argument k as T. An index past the end makes at() throw; a value of another kind records a
// failure naming the call and returns T{}, so the row goes on.
template <class T> T get_as(const Call& c, const std::vector<Value>& v, int k, const char* what) {
    const auto& x = v.at(static_cast<std::size_t>(k));
    if (const auto* p = std::get_if<T>(&x)) return *p;
    ADD_FAILURE() << c.what() << ": argument " << k << " is no " << what;
    return T{};
}
}  // namespace

// The six readers share get_as and differ only in the list read and the kind expected.
long long Call::int_in(int k) const { return get_as<long long>(*this, in, k, "integer"); }
double Call::real_in(int k) const { return get_as<double>(*this, in, k, "real"); }
std::string Call::text_in(int k) const { return get_as<std::string>(*this, in, k, "text"); }
long long Call::int_out(int k) const { return get_as<long long>(*this, out, k, "integer"); }
double Call::real_out(int k) const { return get_as<double>(*this, out, k, "real"); }
std::string Call::text_out(int k) const { return get_as<std::string>(*this, out, k, "text"); }
// A result of any other kind records a failure and gives 0.
long long Call::int_result() const {
    if (const auto* p = std::get_if<long long>(&result)) return *p;
    ADD_FAILURE() << what() << ": no integer returned";
    return 0;
}
double Call::real_result() const {
    if (const auto* p = std::get_if<double>(&result)) return *p;
    ADD_FAILURE() << what() << ": no real returned";
    return 0;
}
// Names the call as "routine argument k edge name", k being -1 for the nominal call.
std::string Call::what() const { return place_text(where); }

// Formats a value for trace lines. Reals get 9 significant digits. Texts lose trailing blanks and
// are cut to 40 characters plus their full length, so the 300-character edge prints 40 x's then
// "...(300)". Bytes below 32, the NUL included, print as '?'.
std::string shown(const Value& v) {
    if (const auto* i = std::get_if<long long>(&v)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&v)) {
        char b[40];
        std::snprintf(b, sizeof b, "%.9g", *d);
        return b;
    }
    if (const auto* s = std::get_if<std::string>(&v)) {
        std::string t = *s;
        while (!t.empty() && t.back() == ' ') t.pop_back();
        if (t.size() > 40) t = t.substr(0, 40) + "...(" + std::to_string(s->size()) + ")";
        for (char& c : t)
            if (static_cast<unsigned char>(c) < 32) c = '?';
        return "\"" + t + "\"";
    }
    // Any other kind of value, such as no result, prints as a dash.
    return "-";
}


// True when any clause looks at pixels; only then does start_call read the drawable, since each
// read copies it whole.
bool Expect::pixels() const {
    for (const Clause& c : clauses)
        if (c.check.pixels) return true;
    return false;
}

// ---- the run's services -----------------------------------------------------------------

void begin_row(const char* routine) {
    // The row's nominal call starts here: argument -1, edge "nominal".
    current = Place{routine, -1, "nominal"};
    // The same error read finish_call uses, so an error left from earlier work is not charged to
    // this row.
    infoerror(1);
    the_box_answer = OS_IDOK;
    the_dialog_answer = OsCommonDialogAnswer{};
    before = Witnesses::now();
}

// SWEEP_TRACE=1 in the environment names each call on standard error
// before it is made, and what it did after it: the last line names a call
// that hangs.
namespace {
// A nominal call takes clauses marked nominal; an edge call takes those whose arguments mask has
// the argument's bit set. Arguments 0b101 cover arguments 0 and 2 but not 1.
bool applies(const Clause& cl, const Call& c) {
    return c.nominal() ? cl.nominal : ((cl.arguments >> c.where.argument) & 1u) != 0;
}
}  // namespace

// Prepares one call: names it for the sanitizer and the trace, empties what the hooks collect,
// runs the before-checks of the clauses that apply, and reads the pixels if any clause needs them.
// It must run before the routine is called and finish_call after it.
void start_call(Call& c, const Expect& e) {
    current = c.where;
    if (trace()) {
        std::fprintf(stderr, "%s", place_text(c.where).c_str());
        started = std::chrono::steady_clock::now();
    }
    infoerror(1);
    report_lines.clear();
    exit_codes.clear();
    boxes_shown.clear();
    dialogs_shown.clear();
    for (const Clause& cl : e.clauses)
        if (cl.check.before && applies(cl, c)) cl.check.before(c);
    // Errors left by the before-checks are cleared so they are not taken for the call's own.
    infoerror(1);
    // An invalid Pixels here makes finish_call leave c.pixels as it was.
    pixels_before = e.pixels() ? read_pixels() : Pixels{};
}

// Records what the call did, checks the witnesses against the previous call, then runs the
// clauses' checks and restores the sweep's report mode. may_change holds the bits of the state
// this call may alter.
void finish_call(Call& c, unsigned may_change, const Expect& e) {
    ++calls;
    if (!c.nominal()) ++edge_calls;
    // Read first, before any check below could set another error.
    c.error = infoerror(1);
    c.reports = std::move(report_lines);
    c.exits = std::move(exit_codes);
    c.boxes = std::move(boxes_shown);
    c.dialogs = std::move(dialogs_shown);
    // The moved-from vectors are cleared so the next call starts empty.
    report_lines.clear();
    exit_codes.clear();
    boxes_shown.clear();
    dialogs_shown.clear();
    // -1 when the drawable changed size during the call or could not be read afterwards.
    if (pixels_before.valid) c.pixels = pixels_changed(pixels_before, read_pixels());
    if (trace()) {
        std::string outs;
        for (const Value& v : c.out) outs += (outs.empty() ? "" : ", ") + shown(v);
        std::fprintf(stderr, ": error %d, pixels %lld, result %s, out (%s), %lld ms\n", c.error, c.pixels,
                     shown(c.result).c_str(), outs.c_str(),
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - started)
                                                .count()));
    }
    // Every expectation from here on carries the call's place.
    SCOPED_TRACE(c.what());
    const Witnesses w = Witnesses::now();
    if (!(may_change & Windows)) {
        EXPECT_TRUE(w.windows == before.windows) << "the window table changed";
    }
    if (!(may_change & CurrentWindow)) {
        EXPECT_EQ(w.current_window, before.current_window) << "the current window changed";
    }
    if (!(may_change & Dialogs)) {
        EXPECT_EQ(w.dialogs, before.dialogs) << "the number of dialogs changed";
        EXPECT_EQ(w.current_dialog, before.current_dialog) << "the current dialog changed";
        EXPECT_TRUE(w.dialog_list == before.dialog_list) << "the dialog table changed";
    }
    if (!(may_change & Drawable)) {
        EXPECT_EQ(w.drawable_type, before.drawable_type) << "the drawable changed";
        EXPECT_EQ(w.drawable_id, before.drawable_id) << "the drawable changed";
    }
    // The next call is judged against this state, so a change allowed here is not flagged again.
    before = w;
    // An error recorded is one of the library's own numbers, with its text.
    if (c.error != 0 && !(may_change & ForeignError)) {
        // ForeignError lets a row record numbers from outside the library's own table.
        EXPECT_FALSE(yyerrortext(c.error).empty()) << "error " << c.error << " has no text";
    }
    for (const Clause& cl : e.clauses) {
        // Nominal-only checks run before the clause checks that apply to the call.
        if (c.nominal() && cl.check.nominal) cl.check.nominal(c);
        if (applies(cl, c)) cl.check.fn(c);
    }
    // A row may change the report mode (it is the routine's own); the next
    // call reports as the sweep does.
    idebuglevel(ReportStatusBar);
    // Each report line is collected for the running call, to be moved into it by finish_call.
    error_statusbar_hook = [](std::string_view line) { report_lines.emplace_back(line); };
}

// Every table in one list, in a fixed order, with the writer rows for all four formats; no name is
// checked for repeats here.
std::vector<Row> all_rows() {
    std::vector<Row> rows;
    for (auto part : {window_rows, graphics_rows, dialog_rows, hardcopy_raster_rows, grid_rows})
        for (Row& r : part()) rows.push_back(std::move(r));
    for (WriterFormat f : {WriterFormat::None, WriterFormat::PostScript, WriterFormat::Dxf, WriterFormat::Svg})
        for (Row& r : writer_rows(f)) rows.push_back(std::move(r));
    return rows;
}

namespace {

// Each test builds its objects once with make, then runs one table's rows, with hooks in place of
// exits, message boxes, common dialogs and menus.
class EdgeSweep : public QuindaTest {
protected:
    TempDir folder{true};
    void SetUp() override {
        QuindaTest::SetUp();
        // Counters are global, so each test starts them at zero.
        calls = edge_calls = 0;
        exit_codes.clear();
        // Each exit code the library asks for is collected for the running call.
        process_exit_hook = [](int code) { exit_codes.push_back(code); };
        os_message_box_set_responder([](const OsMessageBoxRequest& r) {
            boxes_shown.push_back(r);
            return the_box_answer;
        });
        os_common_dialog_set_responder([](const OsCommonDialogRequest& r) {
            dialogs_shown.push_back(r);
            return the_dialog_answer;
        });
        // A menu tracked is dismissed, as a person would by a click beside it.
        os_menu_set_responder([](OsMenu) { return OsMenuChoice{}; });
#ifdef SWEEP_SANITIZED
        __sanitizer_set_death_callback(name_the_call);
#endif
    }
    void TearDown() override {
        // ifileclose gets the handle make opened, or -1 when make stopped before opening it.
        ifileclose(file);
        reader.release();
        pixels_before = Pixels{};
        process_exit_hook = process_exit_default;
        os_message_box_set_responder({});
        os_common_dialog_set_responder({});
        os_menu_set_responder({});
        reset_error_services();
    }

    // The objects the rows need, made once for them all.
    void make(unsigned needs) {
        // Reports go to the status-bar hook and from there into report_lines.
        idebuglevel(ReportStatusBar);
        error_statusbar_hook = [](std::string_view line) { report_lines.emplace_back(line); };
        // 64 bytes of 'a' that rows read through the handle in file.
        write_file("sweep.dat", std::string(64, 'a'));
        IFileOpen("sweep.dat", 2, file);
        ASSERT_GE(file, 0);
        WindowOpen(7 | 0x20, 10, 10, 160, 120, 9720, {}, 0, "Sweep");
        ASSERT_NE(wtab.wWindow[0], 0);
        // Made and destroyed at once, so closed holds a handle of the right kind that names no
        // window.
        closed = os_create_window(0, "QUINCHILD", "Closed", OS_WS_CHILD, 0, 0, 10, 10, wtab.hClient[0], 0, 0);
        ASSERT_NE(closed, 0);
        os_destroy_window(closed);
        if (needs & EditorWindow) {
            std::int32_t child = 0;
            WindowOpenChild(child, 7 | 0x20, 20, 20, 300, 200, 0, {}, 0, "Editor");
            // The editor child must come at index 1; rows rely on that slot.
            ASSERT_EQ(child, 1);
            WEditFile(2, 0, 0, 4, 10, -1, "");
            ASSERT_EQ(infoerror(1), 0);
            // Rows start with window 0 current.
            windowselect(0);
        }
        if (needs & DialogLoaded) {
            WDialogLoad(9700);
            ASSERT_EQ(infoerror(1), 0);
            WDialogShow(-1, -1, 0, 2);
            ASSERT_EQ(infoerror(1), 0);
        }
        // Reports raised while making the objects are dropped so that no call is charged with
        // them.
        report_lines.clear();
    }

    // Runs one table: builds what any of its rows needs, then sweeps each row and prints a
    // one-line summary. A fatal failure in make ends the test before any row runs.
    void run(const std::vector<Row>& rows) {
        HangGuard guard(600);
        unsigned needs = 0;
        // The needs of all rows are joined, so the editor and dialog are made at most once per
        // test.
        for (const Row& r : rows) needs |= r.needs;
        make(needs);
        // An ASSERT in make returns only from make, so the failure is checked here.
        if (HasFatalFailure()) return;
        std::set<std::string> names;
        int swept = 0;
        std::string skipped;
        // SWEEP_ROWS=name,name runs those rows only (a row found at fault
        // again, or the rows after one that stops the sanitizer build).
        const char* only = std::getenv("SWEEP_ROWS");
        // Wrapped in commas so only whole names match: SWEEP_ROWS=a,b becomes ",a,b,", which holds
        // ",a," but not ",ab,".
        const std::string wanted = only ? "," + std::string(only) + "," : "";
        for (const Row& r : rows) {
            // Names are checked before the filter, so a repeated name is caught even in a filtered
            // run.
            EXPECT_TRUE(names.insert(r.name).second) << r.name << " has two rows";
            if (only && wanted.find("," + std::string(r.name) + ",") == std::string::npos) continue;
            if (!r.sweep) {
                // A row left out of the sweep must give a non-empty reason.
                EXPECT_TRUE(r.why_not && *r.why_not) << r.name << " is not swept without a reason";
                skipped += std::string(skipped.empty() ? "" : ", ") + r.name;
                continue;
            }
            // A row checks what its routine did, or says why it has nothing
            // to check beyond the witnesses.
            EXPECT_TRUE(r.expect.stated()) << r.name << " checks no outcome";
            // Edge calls made before the row, to see that it added at least one.
            const std::int32_t before_row = edge_calls;
            r.sweep();
            // A row whose arguments have no edges would pass by calling
            // nothing but the nominal call.
            EXPECT_GT(edge_calls, before_row) << r.name << ": no edge tried";
            ++swept;
        }
        // Printed on standard output; not-swept rows are listed by name.
        std::printf("edge sweep: %d routines swept in %d calls; not swept: %s\n", swept, calls,
                    skipped.empty() ? "none" : skipped.c_str());
    }
};

// One test per subsystem, each running its own table through run.
TEST_F(EdgeSweep, Window) { run(window_rows()); }
TEST_F(EdgeSweep, Graphics) { run(graphics_rows()); }
TEST_F(EdgeSweep, Dialogs) { run(dialog_rows()); }
TEST_F(EdgeSweep, HardcopyAndRaster) { run(hardcopy_raster_rows()); }
TEST_F(EdgeSweep, GridAndEditor) { run(grid_rows()); }
// The line writers' table: what each call writes, and, where the format
// has a standard reader, what the reader reads back of it.
TEST_F(EdgeSweep, Writers) { run(writer_rows(WriterFormat::None)); }
// Each writer format's calls are captured from begin_read_back until read_back_writes, which then
// checks what the reader makes of them.
TEST_F(EdgeSweep, PostScriptWritersReadByGhostscript) {
    begin_read_back();
    run(writer_rows(WriterFormat::PostScript));
    read_back_writes(WriterFormat::PostScript);
}
TEST_F(EdgeSweep, DxfWritersReadByEzdxf) {
    begin_read_back();
    run(writer_rows(WriterFormat::Dxf));
    read_back_writes(WriterFormat::Dxf);
}
TEST_F(EdgeSweep, SvgWritersReadByAnXmlParser) {
    begin_read_back();
    run(writer_rows(WriterFormat::Svg));
    read_back_writes(WriterFormat::Svg);
}

}  // namespace
}  // namespace sweep
