// The message queue over Qt's event loop: the stamp of every message the
// layer makes, posting, and taking a message (where a typed key and a
// pointer message go is decided here); timers, capture, the pointer and
// cursors.
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>

#include "platform/application/os_app.h"
#include "platform/system/os_config.h"
#include "platform/application/os_message_p.h"

namespace osw {

void enqueue(const OsMsg& m, Source source) { window_system().queue.push_back({m, source}); }

void stamp(OsMsg& m, std::uint32_t time, OsPoint at) {
    m.time = static_cast<std::int32_t>(time);
    m.pt = at;
    m.keystate = window_system().live_keystate;
}

OsMsg message_now(OsWindow w, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    OsMsg m;
    m.hwnd = w;
    m.message = msg;
    m.wParam = wp;
    m.lParam = lp;
    stamp(m);
    return m;
}

namespace {
// A mouse message of a client area made by the pointer goes to the window
// that holds the pointer when the program takes it, at its place there: a
// press taken before it may have given the pointer to another window (a
// control the click was passed on to), which must hear of the release made
// meanwhile. What the program posted goes where it was posted.
bool to_pointer_holder(const Queued& e) {
    return e.source == Source::pointer && e.msg.message >= OSM_MOUSEMOVE && e.msg.message <= OSM_MBUTTONDBLCLK;
}
}  // namespace

// A window that goes takes what was posted to it and made at it along, but
// for what goes where it is decided as it is taken: typed keys, and the
// pointer's messages of a client area, which the window holding the pointer
// then must hear (the window made to pass a click on, such as a pop-up
// that closes as it does, is often gone before the release is taken).
void drop_window_messages(OsWindow h) {
    auto& q = window_system().queue;
    q.erase(std::remove_if(q.begin(), q.end(),
                           [h](const Queued& e) { return e.source != Source::typed && !to_pointer_holder(e) && e.msg.hwnd == h; }),
            q.end());
    auto& t = window_system().timers;
    t.erase(std::remove_if(t.begin(), t.end(), [h](const Timer& x) { return x.hwnd == h; }), t.end());
}

// One step of the toolkit's own loop, without waiting.
void pump() {
    if (!QCoreApplication::instance()) return;
    if (window_system().handler_depth == 0) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

namespace {

// A typed key goes to the window that holds the keyboard focus when the
// program takes it, wherever the toolkit delivered it (often the frame,
// which the window manager activated, or a window that has lost the focus
// since): the focus is ours, not the toolkit's. The keyboard is the active
// window's, though: a focus left in another top-level window (a cell
// editor that kept it when a dialog came up) does not take it; the window
// the key was typed at does when it lies in the active window, else the
// active window itself. 0: no window of the program takes keys.
OsWindow key_target(OsWindow typed_at) {
    const WindowSystem& s = window_system();
    const OsWindow active = rec(s.active) ? s.active : 0;
    const auto in_active = [active](OsWindow w) { return rec(w) && (!active || top_level_of(w) == active); };
    if (in_active(s.focus)) return s.focus;
    if (in_active(typed_at)) return typed_at;
    return active;
}

bool in_range(std::uint32_t message, std::uint32_t lo, std::uint32_t hi) {
    return (!lo && !hi) || (message >= lo && message <= hi);
}

bool for_window(OsWindow target, OsWindow hwnd) { return !hwnd || target == hwnd || os_is_child(hwnd, target); }

void take(OsMsg& m) {
    window_system().message_time = m.time;
    window_system().keystate = m.keystate;
}

bool make_paint(OsMsg& m, OsWindow hwnd, std::uint32_t lo, std::uint32_t hi) {
    if (!in_range(OSM_PAINT, lo, hi)) return false;
    for (auto& [h, r] : window_system().windows) {
        if (r->destroying || !r->has_update) continue;
        if (!for_window(h, hwnd)) continue;
        if (!os_is_window_visible(h)) continue;
        m = message_now(h, OSM_PAINT, 0, 0);
        return true;
    }
    return false;
}

bool make_timer(OsMsg& m, OsWindow hwnd, std::uint32_t lo, std::uint32_t hi, bool remove) {
    if (!in_range(OSM_TIMER, lo, hi)) return false;
    auto& ts = window_system().timers;
    if (ts.empty()) return false;
    const std::int64_t now = os_config().tick_ms ? os_config().tick_ms() : 0;
    for (Timer& t : ts) {
        if (hwnd && t.hwnd != hwnd) continue;
        if (t.due > now) continue;
        m = OsMsg{};
        m.hwnd = t.hwnd;
        m.message = OSM_TIMER;
        m.wParam = t.id;
        stamp(m, static_cast<std::uint32_t>(now));  // the time it was found due at
        if (remove) t.due = now + t.interval;
        return true;
    }
    return false;
}

// The queued message e as the program would take it now, in m: a typed key
// and a pointer message stay queued as they were made, and where they go is
// decided as they are taken, since a key or click taken before them may
// have moved the focus or the pointer. A look that leaves them in the queue
// sees where they would go now, and decides nothing. False: taken now, it
// goes to no window of the program (a pointer message made at a window that
// is gone, while no window holds the pointer).
bool addressed_now(const Queued& e, OsMsg& m) {
    m = e.msg;
    if (e.source == Source::typed) return (m.hwnd = key_target(m.hwnd)) != 0;
    if (!to_pointer_holder(e)) return true;
    const WinRec* c = rec(window_system().capture);
    if (!c) return rec(m.hwnd) != nullptr;
    if (c->h == m.hwnd) return true;
    const OsPoint o = client_origin_on_screen(*c);
    m.hwnd = c->h;
    m.lParam = os_make_lparam(m.pt.x - o.x, m.pt.y - o.y);
    return true;
}

bool next_message(OsMsg& m, OsWindow hwnd, std::uint32_t lo, std::uint32_t hi, bool remove) {
    auto& q = window_system().queue;
    for (auto it = q.begin(); it != q.end();) {
        if (!in_range(it->msg.message, lo, hi)) {
            ++it;
            continue;
        }
        OsMsg found;
        if (!addressed_now(*it, found)) {
            if (remove)
                it = q.erase(it);  // taken by no window of the program
            else
                ++it;
            continue;
        }
        if (!for_window(found.hwnd, hwnd)) {
            ++it;
            continue;
        }
        m = found;
        if (remove) q.erase(it);
        return true;
    }
    if (make_paint(m, hwnd, lo, hi)) return true;
    return make_timer(m, hwnd, lo, hi, remove);
}

}  // namespace

}  // namespace osw

using namespace osw;

// ---- queue ---------------------------------------------------------------------

namespace {

std::function<void()>& wait_script() {
    static std::function<void()> s;
    return s;
}

// A toolkit event handled while the loop waited (a close box, a resize, a
// paint) went straight to a window procedure, and what the procedure made
// of it waits for the loop that asked. Nothing is queued for it, so the
// loop is woken with an empty message, as the window system would wake it
// with the input that caused it.
bool wake_message(OsMsg& m) {
    if (!window_system().toolkit_sent) return false;
    m = message_now(0, OSM_NULL, 0, 0);
    return true;
}

// Runs the test's wait script once; true when it gave something.
bool run_wait_script() {
    if (!wait_script()) return false;
    const std::function<void()> s = wait_script();
    s();
    pump();
    return true;
}

}  // namespace

void os_set_wait_script(std::function<void()> script) { wait_script() = std::move(script); }

bool os_waiting_for_input() { return window_system().waiting || window_system().polled_empty; }

bool os_get_message(OsMsg& m) {
    os_app_gui();
    for (;;) {
        pump();
        if (next_message(m, 0, 0, 0, true) || wake_message(m) ||
            (run_wait_script() && (next_message(m, 0, 0, 0, true) || wake_message(m)))) {
            window_system().toolkit_sent = false;
            window_system().polled_empty = false;
            take(m);
            return m.message != OSM_QUIT;
        }
        if (!window_system().timers.empty() && os_config().deterministic) continue;  // the test clock moves per read
        std::int64_t wait_ms = -1;
        if (!window_system().timers.empty()) {
            const std::int64_t now = os_config().tick_ms();
            wait_ms = INT64_MAX;
            for (const Timer& t : window_system().timers) wait_ms = std::min<std::int64_t>(wait_ms, std::max<std::int64_t>(0, t.due - now));
        }
        QEventLoop loop;
        if (wait_ms >= 0) QTimer::singleShot(static_cast<int>(std::min<std::int64_t>(wait_ms, 1000)), &loop, [] {});
        window_system().waiting = true;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        window_system().waiting = false;
    }
}

bool os_peek_message(OsMsg& m, OsWindow hwnd, std::uint32_t lo, std::uint32_t hi, std::uint32_t remove) {
    if (QCoreApplication::instance()) pump();
    const bool any = hwnd == 0 && lo == 0 && hi == 0;
    auto found = [&] {
        if (next_message(m, hwnd, lo, hi, remove & OS_PM_REMOVE)) return true;
        if (!any || !wake_message(m)) return false;
        if (remove & OS_PM_REMOVE) window_system().toolkit_sent = false;
        return true;
    };
    if (!found() && !(run_wait_script() && found())) {
        // A program that polls for input and finds none waits for it too.
        if (any) window_system().polled_empty = true;
        return false;
    }
    if (any) window_system().polled_empty = false;
    if (remove & OS_PM_REMOVE) take(m);
    return true;
}

bool os_post_message(OsWindow w, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    if (w != 0 && !rec(w)) return false;
    enqueue(message_now(w, msg, wp, lp));
    return true;
}

bool osw::post_ahead_of_input(OsWindow w, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    if (!rec(w)) return false;
    auto& q = window_system().queue;
    const auto input = std::find_if(q.begin(), q.end(), [](const Queued& e) { return e.source != Source::posted; });
    q.insert(input, {message_now(w, msg, wp, lp), Source::posted});
    return true;
}

void os_post_quit_message(std::int32_t code) { enqueue(message_now(0, OSM_QUIT, static_cast<std::uintptr_t>(code), 0)); }

bool os_translate_message(const OsMsg& m) {
    const bool unheld = m.message == OSM_KEYDOWN && m.unheld != 0;
    if ((m.message != OSM_KEYDOWN && m.message != OSM_SYSKEYDOWN) || (m.character == 0 && !unheld)) return false;
    OsMsg c = m;
    c.message = unheld ? OSM_UNICHAR : m.message == OSM_KEYDOWN ? OSM_CHAR : OSM_SYSCHAR;
    c.wParam = static_cast<std::uintptr_t>(unheld ? m.unheld : m.character);
    c.character = 0;
    c.unheld = 0;
    // Posted to the key's window, as the key was dispatched: not typed, it
    // does not follow the focus that the key may have moved.
    window_system().queue.push_front({c, Source::posted});
    return true;
}

std::intptr_t os_dispatch_message(const OsMsg& m) {
    if (!m.hwnd) return 0;
    return os_send_message(m.hwnd, m.message, m.wParam, m.lParam);
}

std::int32_t os_get_message_time() { return window_system().message_time; }

std::uint32_t os_tick_count() {
    const OsConfig& c = os_config();
    return c.tick_ms ? static_cast<std::uint32_t>(c.tick_ms()) : 0u;
}

std::int16_t os_get_key_state(std::int32_t vk) {
    const std::uint32_t k = window_system().keystate;
    bool down = false;
    switch (vk) {
    case OS_VK_SHIFT: down = k & OS_KS_SHIFT; break;
    case OS_VK_CONTROL: down = k & OS_KS_CONTROL; break;
    case OS_VK_MENU: down = k & OS_KS_ALT; break;
    case OS_VK_LBUTTON: down = k & OS_KS_LBUTTON; break;
    case OS_VK_MBUTTON: down = k & OS_KS_MBUTTON; break;
    case OS_VK_RBUTTON: down = k & OS_KS_RBUTTON; break;
    case OS_VK_NUMLOCK: return 1;  // toggled on
    default: break;
    }
    return down ? static_cast<std::int16_t>(-32768) : 0;
}

std::size_t os_queue_length() { return window_system().queue.size(); }

void os_queue_clear() {
    window_system().queue.clear();
    window_system().timers.clear();
    for (auto& [h, r] : window_system().windows) r->has_update = false;
}

// ---- timers and capture ---------------------------------------------------------

std::uintptr_t os_set_timer(OsWindow w, std::uintptr_t id, std::uint32_t ms) {
    if (!rec(w)) return 0;
    const std::int64_t now = os_config().tick_ms ? os_config().tick_ms() : 0;
    const std::uint32_t iv = std::max<std::uint32_t>(ms, 10);
    for (Timer& t : window_system().timers)
        if (t.hwnd == w && t.id == id) {
            t.interval = iv;
            t.due = now + iv;
            return id ? id : 1;
        }
    window_system().timers.push_back({w, id, iv, now + iv});
    return id ? id : 1;
}

bool os_kill_timer(OsWindow w, std::uintptr_t id) {
    auto& t = window_system().timers;
    const auto n = t.size();
    t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == w && x.id == id; }), t.end());
    return t.size() != n;
}

OsWindow os_set_capture(OsWindow w) {
    const OsWindow old = rec(window_system().capture) ? window_system().capture : 0;
    window_system().capture = rec(w) ? w : 0;
    return old;
}

bool os_release_capture() {
    window_system().capture = 0;
    return true;
}

OsWindow os_get_capture() { return rec(window_system().capture) ? window_system().capture : 0; }

// ---- pointer and cursors --------------------------------------------------------

namespace {
constexpr std::array<std::pair<std::int32_t, Qt::CursorShape>, 12> kCursors{{
    {OS_IDC_ARROW, Qt::ArrowCursor},     {OS_IDC_IBEAM, Qt::IBeamCursor},
    {OS_IDC_WAIT, Qt::WaitCursor},       {OS_IDC_CROSS, Qt::CrossCursor},
    {OS_IDC_UPARROW, Qt::UpArrowCursor}, {OS_IDC_SIZENWSE, Qt::SizeFDiagCursor},
    {OS_IDC_SIZENESW, Qt::SizeBDiagCursor}, {OS_IDC_SIZEWE, Qt::SizeHorCursor},
    {OS_IDC_SIZENS, Qt::SizeVerCursor},  {OS_IDC_SIZEALL, Qt::SizeAllCursor},
    {OS_IDC_NO, Qt::ForbiddenCursor},    {OS_IDC_APPSTARTING, Qt::BusyCursor},
}};
}  // namespace

bool os_get_cursor_pos(OsPoint& p) {
    p = window_system().cursor_pos;
    return true;
}

bool os_set_cursor_pos(std::int32_t x, std::int32_t y) {
    window_system().cursor_pos = {x, y};
    if (!os_app_headless() && QCoreApplication::instance()) QCursor::setPos(x, y);
    return true;
}

std::int32_t os_load_cursor(std::int32_t id) {
    for (std::size_t i = 0; i < kCursors.size(); ++i)
        if (kCursors[i].first == id) return static_cast<std::int32_t>(i + 1);
    return 0;  // no cursor resources are compiled in
}

std::int32_t os_set_cursor(std::int32_t cursor) {
    WindowSystem& s = window_system();
    const std::int32_t old = s.cursor;
    s.cursor = cursor;
    if (cursor >= 1 && cursor <= static_cast<std::int32_t>(kCursors.size())) {
        const OsWindow w = os_window_from_point(s.cursor_pos);
        if (WinRec* r = rec(w); r && r->widget) r->widget->setCursor(kCursors[static_cast<std::size_t>(cursor - 1)].second);
    }
    return old;
}

std::int32_t os_get_cursor() { return window_system().cursor; }

OsWindow os_window_from_point(OsPoint p) {
    auto inside = [&](OsWindow h) {
        OsRect r;
        return os_is_window_visible(h) && os_get_window_rect(h, r) && p.x >= r.left && p.x < r.right &&
               p.y >= r.top && p.y < r.bottom;
    };
    std::vector<OsWindow> tops = os_top_level_windows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        if (!inside(*it)) continue;
        OsWindow cur = *it;
        for (;;) {
            std::vector<OsWindow> kids = os_child_windows(cur);
            OsWindow found = 0;
            for (auto k = kids.rbegin(); k != kids.rend(); ++k)
                if (inside(*k)) {
                    found = *k;
                    break;
                }
            if (!found) return cur;
            cur = found;
        }
    }
    return 0;
}

void os_pump_events() {
    if (QCoreApplication::instance()) pump();
}

void os_show_now() {
    if (!QCoreApplication::instance()) return;
    for (int round = 0; round < 2; ++round) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        OsMsg m;
        while (os_peek_message(m, 0, OSM_PAINT, OSM_PAINT, OS_PM_REMOVE)) os_dispatch_message(m);
    }
}


void os_window_reset() {
    for (OsWindow h : os_top_level_windows()) os_destroy_window(h);
    WindowSystem& s = window_system();
    s.queue.clear();
    s.timers.clear();
    s.focus = s.active = s.capture = s.requested = 0;
    s.other_notice = false;
    s.cursor_pos = {};
    s.cursor = 0;
    s.keystate = s.live_keystate = 0;
    s.menu_key = 0;
    s.message_time = 0;
    s.app_active = true;
    s.drag = Drag{};
    pump();
}

