// Keys between the toolkit and the queue: the names of keys both ways
// between the toolkit and the window system's virtual keys, the modifiers
// and buttons of a key state; the keys typed ahead that go back to the
// toolkit when a menu takes the keyboard, and those the window system sends
// to a pop-up that has closed; and the test input that reaches the widgets
// as the window system delivers it.
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

#include "platform/system/os_codepage_qt.h"
#include "platform/application/os_message_p.h"

namespace osw {

namespace {

// The modifiers under their three names: the toolkit's, a message's key
// state (OS_KS_*) and the OS_IN_* of synthetic input. Every conversion
// between them reads this table; the keypad is no key state.
struct Modifier {
    Qt::KeyboardModifier qt;
    std::uint32_t state;
    std::uint32_t input;
};
constexpr std::array<Modifier, 4> kModifiers{{
    {Qt::ShiftModifier, OS_KS_SHIFT, OS_IN_SHIFT},
    {Qt::ControlModifier, OS_KS_CONTROL, OS_IN_CONTROL},
    {Qt::AltModifier, OS_KS_ALT, OS_IN_ALT},
    {Qt::KeypadModifier, 0, OS_IN_KEYPAD},
}};

// The mouse buttons of a key state.
struct Button {
    Qt::MouseButton qt;
    std::uint32_t state;
};
constexpr std::array<Button, 3> kButtons{{
    {Qt::LeftButton, OS_KS_LBUTTON},
    {Qt::MiddleButton, OS_KS_MBUTTON},
    {Qt::RightButton, OS_KS_RBUTTON},
}};

// The OS_IN_* modifiers of a key state.
std::uint32_t input_mods(std::uint32_t keystate) {
    std::uint32_t in = 0;
    for (const Modifier& m : kModifiers)
        if (keystate & m.state) in |= m.input;
    return in;
}

// The toolkit's buttons held in a key state.
Qt::MouseButtons qt_buttons(std::uint32_t keystate) {
    Qt::MouseButtons b;
    for (const Button& x : kButtons)
        if (keystate & x.state) b |= x.qt;
    return b;
}

}  // namespace

std::uint32_t keystate_from_qt(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
    std::uint32_t k = 0;
    for (const Modifier& m : kModifiers)
        if (mods & m.qt) k |= m.state;
    for (const Button& b : kButtons)
        if (buttons & b.qt) k |= b.state;
    return k;
}

Qt::KeyboardModifiers qt_mods(std::uint32_t mods) {
    Qt::KeyboardModifiers q;
    for (const Modifier& m : kModifiers)
        if (mods & m.input) q |= m.qt;
    return q;
}

namespace {

// Keys whose virtual key differs from the toolkit's code, both directions.
struct KeyPair {
    int qt;
    std::int32_t vk;
};
constexpr std::array<KeyPair, 45> kKeys{{
    {Qt::Key_Backspace, OS_VK_BACK},   {Qt::Key_Tab, OS_VK_TAB},          {Qt::Key_Backtab, OS_VK_TAB},
    {Qt::Key_Clear, OS_VK_CLEAR},      {Qt::Key_Return, OS_VK_RETURN},    {Qt::Key_Enter, OS_VK_RETURN},
    {Qt::Key_Shift, OS_VK_SHIFT},      {Qt::Key_Control, OS_VK_CONTROL},  {Qt::Key_Alt, OS_VK_MENU},
    {Qt::Key_Pause, OS_VK_PAUSE},      {Qt::Key_CapsLock, OS_VK_CAPITAL}, {Qt::Key_Escape, OS_VK_ESCAPE},
    {Qt::Key_Space, OS_VK_SPACE},      {Qt::Key_PageUp, OS_VK_PRIOR},     {Qt::Key_PageDown, OS_VK_NEXT},
    {Qt::Key_End, OS_VK_END},          {Qt::Key_Home, OS_VK_HOME},        {Qt::Key_Left, OS_VK_LEFT},
    {Qt::Key_Up, OS_VK_UP},            {Qt::Key_Right, OS_VK_RIGHT},      {Qt::Key_Down, OS_VK_DOWN},
    {Qt::Key_Select, OS_VK_SELECT},    {Qt::Key_Print, OS_VK_SNAPSHOT},   {Qt::Key_Insert, OS_VK_INSERT},
    {Qt::Key_Delete, OS_VK_DELETE},    {Qt::Key_NumLock, OS_VK_NUMLOCK},  {Qt::Key_ScrollLock, OS_VK_SCROLL},
    {Qt::Key_Meta, 0x5B},              {Qt::Key_Semicolon, 0xBA},         {Qt::Key_Equal, 0xBB},
    {Qt::Key_Comma, 0xBC},             {Qt::Key_Minus, 0xBD},             {Qt::Key_Period, 0xBE},
    {Qt::Key_Slash, 0xBF},             {Qt::Key_QuoteLeft, 0xC0},         {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},         {Qt::Key_BracketRight, 0xDD},      {Qt::Key_Apostrophe, 0xDE},
    {Qt::Key_Asterisk, OS_VK_MULTIPLY}, {Qt::Key_Plus, OS_VK_ADD},        {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},                 {Qt::Key_NumberSign, '3'},         {Qt::Key_Menu, kVkApps},
}};

int qt_from_vk(std::int32_t vk, bool& keypad) {
    keypad = false;
    if (vk >= OS_VK_NUMPAD0 && vk <= OS_VK_NUMPAD0 + 9) {
        keypad = true;
        return Qt::Key_0 + (vk - OS_VK_NUMPAD0);
    }
    switch (vk) {
    case OS_VK_MULTIPLY: keypad = true; return Qt::Key_Asterisk;
    case OS_VK_ADD: keypad = true; return Qt::Key_Plus;
    case OS_VK_SEPARATOR: keypad = true; return Qt::Key_Comma;
    case OS_VK_SUBTRACT: keypad = true; return Qt::Key_Minus;
    case OS_VK_DECIMAL: keypad = true; return Qt::Key_Period;
    case OS_VK_DIVIDE: keypad = true; return Qt::Key_Slash;
    default: break;
    }
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
    if (vk >= OS_VK_F1 && vk <= OS_VK_F24) return Qt::Key_F1 + (vk - OS_VK_F1);
    for (const KeyPair& k : kKeys)
        if (k.vk == vk) return k.qt;
    return 0;
}

// Derives the text a US keyboard gives for a synthetic key.
QString default_text(std::int32_t vk, std::uint32_t mods) {
    const bool shift = mods & OS_IN_SHIFT;
    if (mods & OS_IN_CONTROL) {
        if (vk >= 'A' && vk <= 'Z') return QString(QChar(vk - 'A' + 1));
        return {};
    }
    if (vk >= 'A' && vk <= 'Z') return QString(QChar(shift ? vk : vk + 32));
    if (vk >= '0' && vk <= '9' && !shift) return QString(QChar(vk));
    if (vk >= OS_VK_NUMPAD0 && vk <= OS_VK_NUMPAD0 + 9) return QString(QChar('0' + vk - OS_VK_NUMPAD0));
    switch (vk) {
    case OS_VK_SPACE: return QStringLiteral(" ");
    case OS_VK_TAB: return QStringLiteral("\t");
    case OS_VK_RETURN: return QStringLiteral("\r");
    case OS_VK_BACK: return QStringLiteral("\b");
    case OS_VK_ESCAPE: return QString(QChar(27));
    case OS_VK_MULTIPLY: return QStringLiteral("*");
    case OS_VK_ADD: return QStringLiteral("+");
    case OS_VK_SUBTRACT: return QStringLiteral("-");
    case OS_VK_DECIMAL: return QStringLiteral(".");
    case OS_VK_DIVIDE: return QStringLiteral("/");
    default: return {};
    }
}

}  // namespace

// The virtual key of a toolkit key; 0 none.
std::int32_t vk_from_qt(int key, Qt::KeyboardModifiers mods) {
    const bool keypad = (mods & Qt::KeypadModifier) != 0;
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return OS_VK_NUMPAD0 + (key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Asterisk: return OS_VK_MULTIPLY;
        case Qt::Key_Plus: return OS_VK_ADD;
        case Qt::Key_Comma: return OS_VK_SEPARATOR;
        case Qt::Key_Minus: return OS_VK_SUBTRACT;
        case Qt::Key_Period: return OS_VK_DECIMAL;
        case Qt::Key_Slash: return OS_VK_DIVIDE;
        default: break;
        }
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return OS_VK_F1 + (key - Qt::Key_F1);
    for (const KeyPair& k : kKeys)
        if (k.qt == key) return k.vk;
    return key > 0 && key < 0x100 ? 0xDF : 0;  // some other key of the layout
}

// The character a key produces, in the library's single-byte set; 0 none.
std::int32_t key_character(int key, std::int32_t vk, Qt::KeyboardModifiers mods, const QString& text) {
    const bool ctrl = (mods & Qt::ControlModifier) && !(mods & Qt::AltModifier);
    if (ctrl && vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;  // control characters
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return ctrl ? 0 : 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    default: break;
    }
    if (text.size() != 1) return 0;
    const char16_t u = text.at(0).unicode();
    if (u < 32 && !ctrl) return 0;
    if (u == 0x7F) return 0;
    const int byte = os_unicode_to_cp1252(u);
    return byte > 0 ? byte : 0;
}

char32_t unheld_character(Qt::KeyboardModifiers mods, const QString& text) {
    if (mods & (Qt::ControlModifier | Qt::AltModifier)) return 0;
    const QList<uint> points = text.toUcs4();
    if (points.size() != 1 || points[0] < 32) return 0;
    const auto c = static_cast<char32_t>(points[0]);
    return os_unicode_to_cp1252(c) < 0 ? c : 0;
}

bool toolkit_key(std::int32_t vk, std::uint32_t mods, std::string_view text, ToolkitKey& k) {
    bool keypad = false;
    k.key = qt_from_vk(vk, keypad);
    if (!k.key) return false;
    if (keypad) mods |= OS_IN_KEYPAD;
    if (vk == OS_VK_TAB && (mods & OS_IN_SHIFT)) k.key = Qt::Key_Backtab;
    k.text = text.empty() ? default_text(vk, mods) : os_qstring(text);
    k.mods = qt_mods(mods);
    return true;
}

// ---- keys typed ahead of a menu ------------------------------------------------

void replay_queued_keys(OsWindow frame) {
    WinRec* r = rec(top_level_of(frame));
    if (!r || !r->widget || !r->widget->windowHandle()) return;
    QWindow* to = r->widget->windowHandle();
    auto& q = window_system().queue;
    for (auto it = q.begin(); it != q.end();) {
        const OsMsg& k = it->msg;
        if (it->source != Source::typed) {
            ++it;
            continue;
        }
        const bool down = k.message == OSM_KEYDOWN || k.message == OSM_SYSKEYDOWN;
        const std::string text = down && k.character >= 32 ? std::string(1, static_cast<char>(k.character)) : std::string();
        ToolkitKey t;
        if (toolkit_key(static_cast<std::int32_t>(k.wParam), input_mods(k.keystate), text, t))
            QCoreApplication::postEvent(to, new QKeyEvent(down ? QEvent::KeyPress : QEvent::KeyRelease, t.key, t.mods,
                                                          t.text, down && (k.lParam & (1 << 30)) != 0));
        it = q.erase(it);
    }
}

// ---- keys typed behind a closing pop-up ------------------------------------------

namespace {

// The window system's key events for the window of a pop-up that has closed
// are readdressed, before the toolkit reads them, to the window of the
// frame it opened from: the toolkit hands them to a pop-up still open there,
// or else to the window with the focus. The toolkit would drop them, since
// it has forgotten that window. (The X window system: the key events' layout
// is the protocol's. Elsewhere no event of this kind comes, and nothing is
// readdressed.)
class ClosedPopupWindows : public QAbstractNativeEventFilter {
public:
    void closed(WId popup, WId frame) {
        if (popup && frame) to_frame_[static_cast<std::uint32_t>(popup)] = static_cast<std::uint32_t>(frame);
    }
    void opened(WId popup) { to_frame_.erase(static_cast<std::uint32_t>(popup)); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || to_frame_.empty()) return false;
        auto* bytes = static_cast<unsigned char*>(message);
        const int kind = bytes[0] & 0x7F;
        if (kind == KeyPress || kind == KeyRelease) {
            KeyEvent k;
            std::memcpy(&k, bytes, sizeof k);
            const auto it = to_frame_.find(k.event);
            if (it == to_frame_.end()) return false;
            k.event = it->second;
            k.child = 0;
            std::memcpy(bytes, &k, sizeof k);
        } else if (kind == FocusOut && bytes[8] == NotifyUngrab) {
            // The pop-up let the keyboard go: what is typed now goes to the
            // frame's window by itself.
            std::uint32_t window = 0;
            std::memcpy(&window, bytes + 4, sizeof window);
            to_frame_.erase(window);
        }
        return false;
    }

private:
    enum { KeyPress = 2, KeyRelease = 3, FocusOut = 10, NotifyUngrab = 2 };
    struct KeyEvent {
        std::uint8_t kind, code;
        std::uint16_t sequence;
        std::uint32_t time, root, event, child;
    };
    std::map<std::uint32_t, std::uint32_t> to_frame_;
};

ClosedPopupWindows& closed_popup_windows() {
    static ClosedPopupWindows* w = [] {
        auto* f = new ClosedPopupWindows;
        QCoreApplication::instance()->installNativeEventFilter(f);
        return f;
    }();
    return *w;
}

}  // namespace

void popup_window_opened(WId popup) { closed_popup_windows().opened(popup); }
void popup_window_closed(WId popup, WId frame) { closed_popup_windows().closed(popup, frame); }

}  // namespace osw

using namespace osw;

// ---- input, as the window system delivers it -----------------------------------

namespace {

// A point of a window's client area as the toolkit's events give it: in
// the window's widget and on the screen.
std::pair<QPointF, QPointF> event_point(const osw::WinRec& r, std::int32_t x, std::int32_t y) {
    const QPoint co = osw::client_origin_in_widget(r);
    const OsPoint so = osw::client_origin_on_screen(r);
    return {QPointF(co.x() + x, co.y() + y), QPointF(so.x + x, so.y + y)};
}

}  // namespace

void os_input_key(OsWindow w, std::int32_t vk, std::uint32_t mods, std::string_view text) {
    WinRec* r = rec(w);
    ToolkitKey k;
    if (!r || !r->widget || !toolkit_key(vk, mods, text, k)) return;
    QKeyEvent press(QEvent::KeyPress, k.key, k.mods, k.text);
    QCoreApplication::sendEvent(r->widget, &press);
    if (WinRec* r2 = rec(w); r2 && r2->widget) {
        QKeyEvent release(QEvent::KeyRelease, k.key, k.mods, k.text);
        QCoreApplication::sendEvent(r2->widget, &release);
    }
}

void os_input_mouse(OsWindow w, OsMouseAction action, std::int32_t button, std::int32_t x, std::int32_t y,
                    std::uint32_t mods) {
    WinRec* r = rec(w);
    if (!r || !r->widget) return;
    const auto [local, global] = event_point(*r, x, y);
    const Qt::MouseButton b = button == 1 ? Qt::LeftButton
                              : button == 2 ? Qt::MiddleButton
                              : button == 3 ? Qt::RightButton
                                            : Qt::NoButton;
    Qt::MouseButtons held = QGuiApplication::mouseButtons() | qt_buttons(window_system().live_keystate);
    QEvent::Type type = QEvent::MouseMove;
    switch (action) {
    case OS_MOUSE_PRESS: type = QEvent::MouseButtonPress; held |= b; break;
    case OS_MOUSE_DOUBLE: type = QEvent::MouseButtonDblClick; held |= b; break;
    case OS_MOUSE_RELEASE: type = QEvent::MouseButtonRelease; held &= ~Qt::MouseButtons(b); break;
    case OS_MOUSE_MOVE: type = QEvent::MouseMove; break;
    }
    QMouseEvent e(type, local, local, global, action == OS_MOUSE_MOVE ? Qt::NoButton : b, held, qt_mods(mods));
    QCoreApplication::sendEvent(r->widget, &e);
}

void os_input_wheel(OsWindow w, std::int32_t x, std::int32_t y, std::int32_t notches, std::uint32_t mods) {
    WinRec* r = rec(w);
    if (!r || !r->widget) return;
    const auto [local, global] = event_point(*r, x, y);
    QWheelEvent e(local, global, QPoint(), QPoint(0, 120 * notches), Qt::NoButton, qt_mods(mods),
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(r->widget, &e);
}

void os_input_resize(OsWindow w, std::int32_t width, std::int32_t height) {
    WinRec* r = rec(w);
    if (!r || !r->widget || r->child()) return;
    const Insets in = insets_of(*r);
    const std::int32_t top = in.t - in.menu;
    r->widget->resize(std::max(0, width - in.l - in.r), std::max(0, height - top - in.b));
    pump();
}

void os_input_close(OsWindow w) {
    WinRec* r = rec(w);
    if (!r || !r->widget || r->child()) return;
    r->widget->close();
}
