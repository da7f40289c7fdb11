/*
 * Drives the program's windows as a person would, for tests, sending synthetic mouse and key
 * events through QTest to the top-level QWindow holding a window record's widget, and reads back
 * what toolkit dialogs show. Controls are found by their shown text without mnemonic marks. A
 * timer-driven session takes queued steps one per tick, and a menu path is taken one popup at a
 * time through menu_rest, which os_user_menu fills and the poll empties. Progress bars are caught
 * as shown and their procedure wrapped to report positions. os_user_end undoes the session, watch
 * and pending path.
 */
#include "platform/testinput/os_user.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <map>

#include "platform/application/os_app.h"
#include "platform/system/os_codepage_qt.h"
#include "platform/application/os_menu.h"
#include "platform/application/os_window_p.h"
#include "platform/controls/os_dialog.h"
#include "platform/controls/os_mnemonic.h"

using namespace osw;

namespace {

// A text as a person reads it: without the mnemonic marks.
std::string plain(const QString& s) { return os_mnemonic_text(os_from_qstring(s.trimmed())).shown; }

// Button 2 is the middle, 3 the right; 1 and any other value give the left.
Qt::MouseButton qt_button(std::int32_t b) {
    return b == 2 ? Qt::MiddleButton : b == 3 ? Qt::RightButton : Qt::LeftButton;
}

// Where a person aims at a client point of w: its top-level window and the
// place in it.
bool aim(OsWindow w, std::int32_t x, std::int32_t y, QWindow*& top, QPoint& at) {
    // False when the window has no record, no widget or is hidden, or its top-level has no
    // platform window. The point is shifted by the client area's origin in the widget, then mapped
    // into the top-level widget, whose platform window receives the events.
    WinRec* r = rec(w);
    if (!r || !r->widget || !r->widget->isVisible()) return false;
    QWidget* t = r->widget->window();
    top = t->windowHandle();
    at = r->widget->mapTo(t, client_origin_in_widget(*r) + QPoint(x, y));
    return top != nullptr;
}

// A press on a window that is not active activates it first, as the
// window manager does.
void activate(QWindow* top) {
    // processEvents lets the activation be handled before the caller's press arrives.
    if (!top || QGuiApplication::focusWindow() == top) return;
    top->requestActivate();
    QCoreApplication::processEvents();
}

// The same for a point of a toolkit widget.
void click_widget(QWidget* w, QPoint local) {
    // A left click at a point local to w, with no activation; nothing when its top-level has no
    // platform window.
    QWidget* t = w->window();
    if (QWindow* h = t->windowHandle()) QTest::mouseClick(h, Qt::LeftButton, {}, w->mapTo(t, local));
}

// The window that gets a key: the one the toolkit gave the focus, else the
// shown popup or modal dialog, else our active window.
QWindow* key_window() {
    // A shown popup is checked first, then the focus window, the modal widget and last the active
    // window's record; null when none, and the key is then dropped.
    if (QWidget* p = QApplication::activePopupWidget()) return p->window()->windowHandle();
    if (QWindow* w = QGuiApplication::focusWindow()) return w;
    if (QWidget* m = QApplication::activeModalWidget()) return m->window()->windowHandle();
    if (WinRec* r = rec(window_system().active); r && r->widget) return r->widget->window()->windowHandle();
    return nullptr;
}

void send_key(int key, const QString& text, Qt::KeyboardModifiers mods) {
    QWindow* w = key_window();
    if (!w) return;
    // The press can close the window (Escape on a dialog); the guard then reads null and the
    // release is not sent.
    QPointer<QWindow> guard(w);
    QTest::sendKeyEvent(QTest::Press, w, static_cast<Qt::Key>(key), text, mods);
    if (guard) QTest::sendKeyEvent(QTest::Release, w, static_cast<Qt::Key>(key), text, mods);
}

// The rest of a menu path: taken item by item as the menus open.
std::vector<std::string>& menu_rest() {
    // Filled by os_user_menu with the names after the bar's, emptied front first by menu_step,
    // cleared by os_user_end.
    static std::vector<std::string> rest;
    return rest;
}

// Null when no modal widget is up or it is another kind of dialog.
QMessageBox* message_box() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }
QFileDialog* file_dialog() { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }

// last is the time the last step was taken, measured against patience_ms; busy keeps a poll from
// running inside another when a step's action runs an event loop; timer reads null once the timer
// is deleted.
struct Session {
    std::deque<OsUserStep> steps;
    QPointer<QTimer> timer;
    int patience_ms = 0;
    std::function<void(const std::string&)> stuck;
    qint64 last = 0;
    bool busy = false;
};

Session& session() {
    static Session s;
    return s;
}

// Opens the menu that waits for its next item, one item per poll.
bool menu_step() {
    // True only when the whole path is taken. Each call clicks at most one item of the open popup:
    // for File, Recent, a.txt, os_user_menu clicks File and leaves {Recent, a.txt}; one poll
    // clicks Recent and returns false, the next clicks a.txt and returns true. No popup, no match
    // or an item without geometry yet means waiting for the next poll.
    auto& rest = menu_rest();
    if (rest.empty()) return true;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible()) return false;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || plain(a->text()) != rest.front()) continue;
        const QRect g = menu->actionGeometry(a);
        if (g.isEmpty()) return false;
        rest.erase(rest.begin());
        click_widget(menu, g.center());
        return rest.empty();
    }
    return false;
}

// A pending menu path holds back the queued steps until it is done. A step marked idle waits until
// the program waits for input; act returning false leaves the step at the front for the next tick.
void poll() {
    Session& s = session();
    if (s.busy) return;
    s.busy = true;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    bool moved = false;
    if (!menu_rest().empty()) {
        moved = menu_step();
        if (moved) s.last = now;
    } else if (!s.steps.empty()) {
        OsUserStep& step = s.steps.front();
        if ((!step.idle || os_waiting_for_input()) && step.act()) {
            s.steps.pop_front();
            s.last = now;
            moved = true;
        }
    }
    // Only a finished menu path or a taken step resets last, so the patience covers a whole menu
    // path. Once it runs out, stuck is called at every tick with what is waited on, until
    // something moves or the session ends.
    if (!moved && (!s.steps.empty() || !menu_rest().empty()) && now - s.last > s.patience_ms && s.stuck) {
        const std::string what = !menu_rest().empty() ? "the menu item " + menu_rest().front()
                                                      : s.steps.front().what;
        s.stuck(what);
    }
    s.busy = false;
}

// The progress bars watched: each one's procedure from before the watch,
// and what a test does when the program sets a bar's position.
struct ProgressWatch {
    // own maps each watched bar to the procedure it had before, which still gets every message;
    // finder is the event filter, null once deleted.
    std::map<OsWindow, OsWndProc> own;
    std::function<void(OsWindow, std::int32_t)> step;
    QPointer<QObject> finder;
};

ProgressWatch& progress_watch() {
    static ProgressWatch w;
    return w;
}

std::intptr_t watched_bar(OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    ProgressWatch& pw = progress_watch();
    const auto it = pw.own.find(w);
    // A window no longer in the map answers 0 without reaching any procedure.
    if (it == pw.own.end()) return 0;
    const OsWndProc own = it->second;
    // The entry goes on destroy, before the message is passed on, so the map keeps no destroyed
    // bar.
    if (m == OSM_DESTROY) pw.own.erase(it);
    // A copy: the step may end the watch.
    if (m == PBM_SETPOS && pw.step) {
        const auto step = pw.step;
        // wp carries the new position; the step runs before the bar's own procedure handles it.
        step(w, static_cast<std::int32_t>(wp));
    }
    return own(w, m, wp, lp);
}

// Finds the progress bars as they are shown, before the program sets
// their ranges and positions.
class BarFinder : public QObject {
public:
    using QObject::QObject;
    // Installed on the whole application, it sees every Show event and consumes none. A record
    // whose widget is the shown object, of class msctls_progress32 compared without case and not
    // yet watched, gets watched_bar as its procedure, its old one kept in own.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show) return false;
        ProgressWatch& pw = progress_watch();
        for (auto& [h, r] : window_system().windows)
            if (r->widget == o && !pw.own.count(h) &&
                QString::fromStdString(r->class_name).compare(QLatin1String("msctls_progress32"), Qt::CaseInsensitive) == 0)
                pw.own[h] = os_set_window_proc(h, watched_bar);
        return false;
    }
};

}  // namespace

void os_user_begin() {
    // Ensures the GUI application exists before user-driven mode is switched on.
    os_app_gui();
    os_app_set_user_driven(true);
}

void os_user_end() {
    // Stops the session, ends the progress watch with an empty function and drops any half-taken
    // menu path before leaving user-driven mode.
    os_user_session_end();
    os_user_watch_progress({});
    menu_rest().clear();
    os_app_set_user_driven(false);
}

void os_user_key(std::int32_t vk, std::uint32_t mods) {
    ToolkitKey k;
    // A key toolkit_key cannot translate sends nothing.
    if (toolkit_key(vk, mods, {}, k)) send_key(k.key, k.text, k.mods);
}

void os_user_type(std::string_view text) {
    for (const char c : text) {
        // Only A to Z carry Shift; other characters go unmodified with the key QTest::asciiToKey
        // gives them.
        const bool upper = c >= 'A' && c <= 'Z';
        send_key(QTest::asciiToKey(c), os_qstring(std::string(1, c)), upper ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

void os_user_type_utf8(std::string_view utf8) {
    for (const uint c : QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4()) {
        if (c < 0x80) {
            // ASCII goes through os_user_type so capitals get their Shift.
            os_user_type(std::string(1, static_cast<char>(c)));
            continue;
        }
        // A layout's key for a letter beyond ASCII is the letter's capital.
        const char32_t cp = c;
        const QString text = QString::fromUcs4(&cp, 1);
        const QString capital = text.toUpper();
        // For é the capital É gives key 0xC9 with text é; a code point beyond the basic plane has
        // a capital two units long, so its own value is the key.
        const int key = capital.size() == 1 ? capital.at(0).unicode() : static_cast<int>(c);
        send_key(key, text, Qt::NoModifier);
    }
}

void os_user_move(OsWindow w, std::int32_t x, std::int32_t y) {
    QWindow* top = nullptr;
    QPoint at;
    // Only a move: no activation and no button.
    if (aim(w, x, y, top, at)) QTest::mouseMove(top, at);
}

void os_user_press(OsWindow w, std::int32_t x, std::int32_t y, std::int32_t button) {
    QWindow* top = nullptr;
    QPoint at;
    if (!aim(w, x, y, top, at)) return;
    // The move before the press lets hover and enter reach the widget as from a real pointer.
    activate(top);
    QTest::mouseMove(top, at);
    QTest::mousePress(top, qt_button(button), {}, at);
}

void os_user_release(OsWindow w, std::int32_t x, std::int32_t y, std::int32_t button) {
    QWindow* top = nullptr;
    QPoint at;
    // Only the release, with no activation or move, so a press made at another point can end here.
    if (aim(w, x, y, top, at)) QTest::mouseRelease(top, qt_button(button), {}, at);
}

void os_user_click(OsWindow w, std::int32_t x, std::int32_t y, std::int32_t button) {
    QWindow* top = nullptr;
    QPoint at;
    if (!aim(w, x, y, top, at)) return;
    activate(top);
    QTest::mouseMove(top, at);
    QTest::mouseClick(top, qt_button(button), {}, at);
}

void os_user_drag(OsWindow w, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    QWindow* top = nullptr;
    QPoint a, b;
    // Both are client points of w; the drag always uses the left button.
    if (!aim(w, x0, y0, top, a) || !aim(w, x1, y1, top, b)) return;
    activate(top);
    // A hand comes to the start point before it presses.
    QTest::mouseMove(top, a - QPoint(6, 6));
    QTest::mouseMove(top, a - QPoint(3, 3));
    QTest::mouseMove(top, a);
    QTest::mousePress(top, Qt::LeftButton, {}, a);
    constexpr int Steps = 8;
    // Eight even steps: from (0, 0) to (16, 8) the pointer passes (2, 1), (4, 2) and on to (16,
    // 8), where it is released.
    for (int i = 1; i <= Steps; ++i) QTest::mouseMove(top, a + (b - a) * i / Steps);
    QTest::mouseRelease(top, Qt::LeftButton, {}, b);
}

void os_user_click_window(OsWindow w) {
    OsRect r;
    // The middle of the client area; nothing when the rect cannot be read.
    if (os_get_client_rect(w, r)) os_user_click(w, r.width() / 2, r.height() / 2);
}

void os_user_close(OsWindow top) {
    WinRec* r = rec(top);
    // Only top-level records are closed; a child window or one without a widget is ignored.
    if (!r || !r->widget || r->child()) return;
    // The platform window reports the close box through the window-system
    // interface, as the window manager's request does.
    if (QWindow* h = r->widget->windowHandle()) h->close();
}

void os_user_resize(OsWindow top, std::int32_t width, std::int32_t height) {
    WinRec* r = rec(top);
    if (!r || !r->widget || r->child()) return;
    // The frame keeps its widths: the platform window grows or shrinks by
    // as much as the window, and the toolkit hears of it through the
    // window-system interface, after what is queued there already.
    if (QWindow* h = r->widget->windowHandle())
        h->resize(r->widget->size() + QSize(width - r->rect.width(), height - r->rect.height()));
}

void os_user_activate(OsWindow top) {
    WinRec* r = rec(top);
    if (!r || !r->widget || r->child()) return;
    // The platform window hears of the activation through the window-system
    // interface, after what is queued there already.
    if (QWindow* h = r->widget->windowHandle()) h->requestActivate();
}

bool os_user_menu(OsWindow frame, const std::vector<std::string>& path) {
    WinRec* r = rec(frame);
    const OsMenu bar = static_cast<OsMenu>(os_get_menu(frame));
    // False for a window without record, widget or menu bar, and for an empty path.
    if (!r || !r->widget || path.empty() || !bar) return false;
    const int n = os_menu_item_count(bar);
    for (int i = 0; i < n; ++i) {
        std::string text;
        if (!os_get_menu_item_text(bar, static_cast<std::uint32_t>(i), OS_MF_BYPOSITION, text)) continue;
        // The first bar item whose shown text equals the path's first name is taken; a rect that
        // cannot be had gives false.
        if (plain(os_qstring(text)) != path.front()) continue;
        OsRect box;
        if (!os_menu_bar_item_rect(frame, i, box)) return false;
        // The rest is stored before the click so the poll can take the popup's items once it
        // opens; true means only the bar item was clicked, and os_user_menu_pending tells when the
        // rest is done.
        menu_rest().assign(path.begin() + 1, path.end());
        QWindow* top = r->widget->window()->windowHandle();
        // The box is in the widget's coordinates; its middle is mapped into the top-level's
        // without the client offset aim adds.
        const QPoint at = r->widget->mapTo(r->widget->window(), QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
        QTest::mouseMove(top, at);
        QTest::mouseClick(top, Qt::LeftButton, {}, at);
        return true;
    }
    return false;
}

bool os_user_menu_pending() { return !menu_rest().empty(); }

std::string os_user_menu_sight(OsWindow frame) {
    // An open popup takes precedence over the bar; "popup " with nothing after it means no item is
    // highlighted.
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu && menu->isVisible()) {
        const QAction* a = menu->activeAction();
        // The key shown at the right is not part of what the item says.
        return "popup " + (a ? plain(a->text().section(QLatin1Char('\t'), 0, 0)) : std::string());
    }
    const int hot = os_menu_bar_highlight(frame);
    // Else "bar " and the highlighted bar item's index, or empty when none is.
    return hot >= 0 ? "bar " + std::to_string(hot) : std::string();
}

bool os_user_menu_popup_rect(OsRect& r) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible()) return false;
    const QRect g = menu->geometry();
    // Right and bottom lie one past the last pixel: a popup at left 100 and 50 wide gives right
    // 150.
    r = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    return true;
}

bool os_user_toolbar(OsWindow toolbar, int index) {
    OsRect box;
    if (!os_toolbar_button_rect(toolbar, index, box)) return false;
    // Clicks the button's middle; false when the index has no rect.
    os_user_click(toolbar, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
    return true;
}

bool os_user_message_box_up(std::string* text, std::string* caption, OsPoint* size) {
    QMessageBox* box = message_box();
    if (!box || !box->isVisible()) return false;
    // Each out pointer may be null; text and caption come as set, marks not stripped.
    if (text) *text = os_from_qstring(box->text());
    if (caption) *caption = os_from_qstring(box->windowTitle());
    if (size) *size = {box->width(), box->height()};
    return true;
}

bool os_user_answer_message_box(std::string_view button) {
    QMessageBox* box = message_box();
    if (!box || !box->isVisible()) return false;
    for (QAbstractButton* b : box->buttons()) {
        // Hidden buttons are passed over; true means only that the click was sent.
        if (plain(b->text()) != button || !b->isVisible()) continue;
        click_widget(b, b->rect().center());
        return true;
    }
    return false;
}

bool os_user_message_box_buttons(std::vector<OsUserButton>& buttons) {
    buttons.clear();
    QMessageBox* box = message_box();
    if (!box || !box->isVisible()) return false;
    for (QAbstractButton* b : box->buttons())
        if (b->isVisible()) buttons.push_back({plain(b->text()), b->mapTo(box, QPoint(0, 0)).x()});
    // True with an empty list when the box is up but shows no button.
    return true;
}

bool os_user_file_dialog_up(std::string* accept_text, std::string* title) {
    QFileDialog* fd = file_dialog();
    if (!fd || !fd->isVisible()) return false;
    if (accept_text) {
        accept_text->clear();
        // The text of the last accept-role button in the dialog's button box; empty when there is
        // no such box.
        if (auto* bb = fd->findChild<QDialogButtonBox*>())
            for (QAbstractButton* b : bb->buttons())
                if (bb->buttonRole(b) == QDialogButtonBox::AcceptRole) *accept_text = plain(b->text());
    }
    if (title) *title = os_from_qstring(fd->windowTitle());
    return true;
}

bool os_user_file_dialog_listed(std::vector<std::string>* names, std::string* directory) {
    QFileDialog* fd = file_dialog();
    if (!fd || !fd->isVisible()) return false;
    const QString shown = fd->directory().absolutePath();
    // False until the string list in the dialog's os_listed property holds the directory shown.
    if (!fd->property("os_listed").toStringList().contains(shown)) return false;
    auto* view = fd->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!view || !view->model()) return false;
    if (names) {
        names->clear();
        const QAbstractItemModel* m = view->model();
        // The first-column texts of the rows under the view's root, in the model's order.
        for (int r = 0; r < m->rowCount(view->rootIndex()); ++r)
            names->push_back(os_from_qstring(m->index(r, 0, view->rootIndex()).data().toString()));
    }
    if (directory) *directory = os_from_qstring(shown);
    return true;
}

bool os_user_answer_file_dialog_utf8(std::string_view utf8) {
    QFileDialog* fd = file_dialog();
    if (!fd || !fd->isVisible()) return false;
    auto* edit = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit || !edit->isVisible()) return false;
    // A click focuses the name field, Ctrl+A (text char 1) selects its text, Delete clears it, the
    // name is typed and Return accepts; true means the keys were sent, not that the dialog took
    // the name.
    click_widget(edit, edit->rect().center());
    send_key(Qt::Key_A, QString(QChar(1)), Qt::ControlModifier);
    send_key(Qt::Key_Delete, {}, Qt::NoModifier);
    os_user_type_utf8(utf8);
    send_key(Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
    return true;
}

// The name is library text in 1252, turned into UTF-8 first.
bool os_user_answer_file_dialog(std::string_view name) { return os_user_answer_file_dialog_utf8(os_cp1252_to_utf8(name)); }

bool os_user_modal_up(std::string* title) {
    QWidget* m = QApplication::activeModalWidget();
    if (!m || !m->isVisible()) return false;
    if (title) *title = os_from_qstring(m->windowTitle());
    return true;
}

bool os_user_press_button(std::string_view text) {
    QWidget* m = QApplication::activeModalWidget();
    if (!m || !m->isVisible()) return false;
    // Buttons at any depth of the modal widget are searched; the first visible, enabled one whose
    // shown text matches is clicked.
    for (QAbstractButton* b : m->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || !b->isEnabled() || plain(b->text()) != text) continue;
        // A radio button or check box is hit on its mark and its text, not
        // on the room its row gives it beyond them.
        const bool marked = qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b);
        // A 300-wide check box is hit at x 10, a 14-wide one at x 7.
        click_widget(b, marked ? QPoint(std::min(10, b->width() / 2), b->height() / 2) : b->rect().center());
        return true;
    }
    return false;
}

namespace {

// The shown field labelled `label` in the modal toolkit dialog that is up.
QWidget* labelled_field(std::string_view label) {
    QWidget* m = QApplication::activeModalWidget();
    if (!m || !m->isVisible()) return nullptr;
    for (QLabel* l : m->findChildren<QLabel*>()) {
        std::string t = plain(l->text());
        // A trailing colon is dropped, so "Name:" answers to "Name"; only a label with a visible
        // buddy counts, and the buddy is returned.
        if (!t.empty() && t.back() == ':') t.pop_back();
        if (t == label && l->buddy() && l->buddy()->isVisible()) return l->buddy();
    }
    return nullptr;
}

QComboBox* labelled_list(std::string_view label) { return qobject_cast<QComboBox*>(labelled_field(label)); }

}  // namespace

bool os_user_choose(std::string_view label, std::string_view item) {
    QComboBox* box = labelled_list(label);
    if (!box || !box->isEnabled()) return false;
    // Picks the first item that begins with the given text.
    const int row = box->findText(os_qstring(std::string(item)), Qt::MatchStartsWith);
    if (row < 0) return false;
    // The click opens the list; false when its popup did not show.
    click_widget(box, box->rect().center());
    QAbstractItemView* view = box->view();
    if (!view || !view->isVisible()) return false;
    const QModelIndex i = view->model()->index(row, box->modelColumn(), view->rootIndex());
    view->scrollTo(i);
    // Events are processed after scrolling so the row's rectangle is read at its new place.
    QCoreApplication::processEvents();
    click_widget(view->viewport(), view->visualRect(i).center());
    return true;
}

std::string os_user_choice(std::string_view label) {
    QWidget* field = labelled_field(label);
    // A combo box gives its current text, a spin box its shown text; any other field, or none,
    // gives empty.
    if (auto* box = qobject_cast<QComboBox*>(field)) return os_from_qstring(box->currentText());
    if (auto* number = qobject_cast<QAbstractSpinBox*>(field)) return os_from_qstring(number->text());
    return {};
}

bool os_user_click_field(std::string_view label) {
    QWidget* field = labelled_field(label);
    if (!field || !field->isEnabled()) return false;
    // Hit near its left edge, by the point rule of os_user_press_button.
    click_widget(field, QPoint(std::min(10, field->width() / 2), field->height() / 2));
    return true;
}

bool os_user_checked(std::string_view button) {
    QWidget* m = QApplication::activeModalWidget();
    if (!m || !m->isVisible()) return false;
    for (QAbstractButton* b : m->findChildren<QAbstractButton*>())
        if (b->isVisible() && plain(b->text()) == button) return b->isChecked();
    return false;
}

std::vector<std::string> os_user_captions() {
    std::vector<std::string> out;
    QWidget* m = QApplication::activeModalWidget();
    if (!m || !m->isVisible()) return out;
    for (QAbstractButton* b : m->findChildren<QAbstractButton*>())
        if (b->isVisible()) out.push_back(os_from_qstring(b->text()));
    // A label's mnemonic is a key only where it hands the focus to a field.
    for (QLabel* l : m->findChildren<QLabel*>())
        if (l->isVisible() && l->buddy()) out.push_back(os_from_qstring(l->text()));
    return out;
}

bool os_user_cancel_dialog() {
    QWidget* m = QApplication::activeModalWidget();
    if (!m || !m->isVisible()) return false;
    // Escape goes to key_window, where a shown popup comes before the dialog.
    send_key(Qt::Key_Escape, QString(QChar(27)), Qt::NoModifier);
    return true;
}

std::string os_user_window_title(OsWindow w) {
    WinRec* r = rec(w);
    if (!r || !r->widget) return {};
    // The title of the top-level holding w, so a child's record gives its frame's title.
    return os_from_qstring(r->widget->window()->windowTitle());
}

bool os_user_grab_screen(const std::string& utf8_file) {
    QList<QWidget*> shown;
    QRect all;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) {
            shown.push_back(w);
            all = all.united(w->geometry());
        }
    if (shown.isEmpty()) return false;
    // Windows that nothing owns lie below the ones they own (our dialogs),
    // and the toolkit's dialogs and menus come over all of ours.
    auto rank = [](QWidget* w) {
        if (qobject_cast<QMenu*>(w)) return 3;
        for (auto& [h, r] : window_system().windows)
            if (r->widget == w) return r->owner ? 1 : 0;
        return 2;
    };
    // stable_sort keeps the toolkit's order within a rank; later windows paint over earlier ones.
    std::stable_sort(shown.begin(), shown.end(), [&](QWidget* a, QWidget* b) { return rank(a) < rank(b); });
    // The image spans the union of the visible top-levels, each painted relative to its top-left;
    // uncovered parts stay black. Windows at (100, 100) 200 by 100 and (400, 50) 100 by 100 give
    // 400 by 150, the first drawn at (0, 50).
    QImage screen(all.size(), QImage::Format_RGB32);
    screen.fill(Qt::black);
    QPainter p(&screen);
    for (QWidget* w : shown) p.drawPixmap(w->geometry().topLeft() - all.topLeft(), w->grab());
    p.end();
    // The result is QImage::save's: false when the PNG cannot be written.
    return screen.save(QString::fromUtf8(utf8_file.c_str()), "PNG");
}

void os_user_session(std::vector<OsUserStep> steps, int patience_ms, std::function<void(const std::string&)> stuck) {
    Session& s = session();
    // A running session ends first, its steps dropped; patience counts from now.
    os_user_session_end();
    s.steps.assign(std::make_move_iterator(steps.begin()), std::make_move_iterator(steps.end()));
    s.patience_ms = patience_ms;
    s.stuck = std::move(stuck);
    s.last = QDateTime::currentMSecsSinceEpoch();
    auto* t = new QTimer(QCoreApplication::instance());
    // The timer belongs to the application object and polls every 5 ms.
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [] { poll(); });
    t->start();
    s.timer = t;
}

void os_user_watch_progress(std::function<void(OsWindow bar, std::int32_t position)> step) {
    ProgressWatch& pw = progress_watch();
    pw.step = std::move(step);
    // A step given while a finder exists only replaces the step; an empty one deletes the finder,
    // which removes its filter.
    if (pw.step && !pw.finder) {
        pw.finder = new BarFinder(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(pw.finder);
    } else if (!pw.step) {
        // The bars watched keep their watch, which only passes their
        // messages on from now.
        delete pw.finder;
    }
}

// Counts only the queued steps, not the items of a menu path still pending.
std::size_t os_user_steps_left() { return session().steps.size(); }

void os_user_session_end() {
    Session& s = session();
    if (s.timer) {
        s.timer->stop();
        // deleteLater, not delete, since this can run from a step inside the timer's own timeout.
        s.timer->deleteLater();
    }
    s.timer = nullptr;
    // The stuck callback and patience stay until the next session replaces them; a pending menu
    // path is left as it is.
    s.steps.clear();
}
