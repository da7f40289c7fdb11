// Menus and accelerator tables: the layer's own menu model, the menu bar a
// frame draws, and the tracking of pop-ups (by the user on a display, by a
// responder otherwise).
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

#include "platform/system/os_codepage_qt.h"
#include "platform/application/os_app.h"
#include "platform/system/os_config.h"
#include "platform/application/os_menu.h"
#include "platform/application/os_message_p.h"
#include "platform/application/os_window_p.h"
#include "platform/controls/os_mnemonic.h"

namespace {

struct Item {
    int kind = OS_MENU_ITEM;
    int id = 0;
    std::uint32_t state = 0;
    std::string text;
    OsMenu sub = 0;
    std::intptr_t data = 0;
};

struct MenuRec {
    bool popup = false;
    std::vector<Item> items;
};

struct MenuState {
    std::map<OsMenu, MenuRec> menus;
    OsMenu next_menu = 1;
    std::map<OsAccel, std::vector<OsAccelerator>> accels;
    OsAccel next_accel = 1;
    OsMenuResponder responder;
    // The frame whose menu bar is in use and its highlighted item.
    OsWindow hot_frame = 0;
    int hot = -1;
};

MenuState& menu_state() {
    static MenuState* s = new MenuState;
    return *s;
}

MenuRec* menu(OsMenu m) {
    auto it = menu_state().menus.find(m);
    return it == menu_state().menus.end() ? nullptr : &it->second;
}

QString qtext(const std::string& s) { return os_qstring(s); }

// The caption of an item of the menu bar: a tab and what follows it are not
// shown. Its "&" marks are read as every caption's (os_mnemonic.h).
std::string_view bar_caption(const std::string& s) { return std::string_view(s).substr(0, s.find('\t')); }

// What an item of the menu bar shows, without its marks (for its width).
QString shown_text(const std::string& s) { return qtext(os_mnemonic_text(bar_caption(s)).shown); }

// The same in the toolkit's form, drawn with Qt::TextShowMnemonic: the
// mnemonic underlined.
QString drawn_text(const std::string& s) { return qtext(os_mnemonic_toolkit_form(bar_caption(s))); }

void install_frame_hooks();

OsMenu new_menu(bool popup) {
    install_frame_hooks();
    const OsMenu h = menu_state().next_menu++;
    menu_state().menus[h].popup = popup;
    return h;
}

OsMenu build(const std::vector<OsMenuItem>& items, bool popup) {
    const OsMenu h = new_menu(popup);
    std::vector<Item> out;
    for (const OsMenuItem& src : items) {
        Item it;
        it.kind = src.kind;
        it.id = src.kind == OS_MENU_SEPARATOR ? 0 : src.id;
        it.state = src.state & (OS_MF_GRAYED | OS_MF_DISABLED | OS_MF_CHECKED);
        it.text = src.text;
        if (src.kind == OS_MENU_POPUP) it.sub = build(src.items, true);
        out.push_back(it);
    }
    menu(h)->items = std::move(out);
    return h;
}

// Depth-first search by position for a command id.
bool find_command(OsMenu m, int id, OsMenu& owner, int& pos) {
    MenuRec* r = menu(m);
    if (!r) return false;
    for (std::size_t i = 0; i < r->items.size(); ++i) {
        if (r->items[i].kind != OS_MENU_SEPARATOR && r->items[i].id == id) {
            owner = m;
            pos = static_cast<int>(i);
            return true;
        }
        if (r->items[i].sub && find_command(r->items[i].sub, id, owner, pos)) return true;
    }
    return false;
}

Item* find_item(OsMenu m, std::uint32_t item, std::uint32_t flags) {
    OsMenu owner = 0;
    int pos = -1;
    if (!os_find_menu_item(m, item, flags, owner, pos)) return nullptr;
    return &menu(owner)->items[static_cast<std::size_t>(pos)];
}

// ---- menu bar ---------------------------------------------------------------

// Where each item of a menu bar lies in a bar of the given width, in widget
// pixels. The items run from left to right; one that would pass the right
// edge starts a new row below, as the system's menu bar wraps, and a row
// holds one item at least.
std::vector<QRect> bar_layout(const MenuRec& r, const QFontMetrics& fm, int width) {
    const int row_height = os_config().menu_height;
    std::vector<QRect> out;
    int x = 2, row = 0;
    for (const Item& it : r.items) {
        const int w = it.kind == OS_MENU_SEPARATOR ? 6 : fm.horizontalAdvance(shown_text(it.text)) + 14;
        if (x > 2 && x + w > width) {
            x = 2;
            ++row;
        }
        out.emplace_back(x, row * row_height, w, row_height);
        x += w;
    }
    return out;
}

// The layout of a frame's menu bar at the frame's width; empty without a
// menu or a widget.
std::vector<QRect> frame_bar_layout(OsWindow frame) {
    osw::WinRec* w = osw::rec(frame);
    MenuRec* r = w ? menu(w->menu) : nullptr;
    if (!r || !w->widget) return {};
    return bar_layout(*r, QFontMetrics(w->widget->font()), osw::menu_bar_width(*w));
}

std::int32_t bar_rows(OsWindow frame) {
    const auto lay = frame_bar_layout(frame);
    return lay.empty() ? 1 : lay.back().top() / os_config().menu_height + 1;
}

void paint_bar(OsWindow frame, QPainter& p, const QRect&) {
    osw::WinRec* w = osw::rec(frame);
    MenuRec* r = w ? menu(w->menu) : nullptr;
    if (!r) return;
    const auto lay = frame_bar_layout(frame);
    for (std::size_t i = 0; i < r->items.size() && i < lay.size(); ++i) {
        const Item& it = r->items[i];
        if (it.kind == OS_MENU_SEPARATOR) continue;
        const QRect box = lay[i];
        const bool grey = (it.state & (OS_MF_GRAYED | OS_MF_DISABLED)) != 0;
        const bool hot = menu_state().hot_frame == frame && menu_state().hot == static_cast<int>(i);
        if (hot) p.fillRect(box, osw::qcolour(os_sys_colour(OS_COLOR_HIGHLIGHT)));
        const QColor ink = hot ? osw::qcolour(os_sys_colour(OS_COLOR_HIGHLIGHTTEXT)) : QColor(0, 0, 0);
        p.setPen(grey ? QColor(160, 160, 160) : ink);
        p.drawText(box, Qt::AlignCenter | Qt::TextShowMnemonic, drawn_text(it.text));
        if (it.state & OS_MF_CHECKED) p.drawRect(box.adjusted(1, 2, -2, -3));
    }
}

// ---- tracking -------------------------------------------------------------------

std::uintptr_t select_word(const Item& it, int pos) {
    std::uint32_t flags = it.state;
    if (it.kind == OS_MENU_POPUP) flags |= OS_MF_POPUP;
    if (it.kind == OS_MENU_SEPARATOR) flags |= OS_MF_SEPARATOR;
    const std::uint32_t lo = it.kind == OS_MENU_POPUP ? static_cast<std::uint32_t>(pos) : static_cast<std::uint32_t>(it.id);
    return (lo & 0xFFFF) | ((flags & 0xFFFF) << 16);
}

void highlight(OsWindow owner, OsMenu m, int pos) {
    MenuRec* r = menu(m);
    if (!r || pos < 0 || pos >= static_cast<int>(r->items.size())) return;
    const Item it = r->items[static_cast<std::size_t>(pos)];
    os_send_message(owner, OSM_MENUSELECT, select_word(it, pos), m);
    if (it.sub && os_is_window(owner)) os_send_message(owner, OSM_INITMENUPOPUP, static_cast<std::uintptr_t>(it.sub), pos);
}

// Goes the responder's (or test's) way through a menu; the chosen command or 0.
std::int32_t walk(OsWindow owner, OsMenu m, const OsMenuChoice& c) {
    OsMenu cur = m;
    std::int32_t chosen = 0;
    for (std::size_t i = 0; i < c.path.size() && cur; ++i) {
        MenuRec* r = menu(cur);
        const int pos = c.path[i];
        if (!r || pos < 0 || pos >= static_cast<int>(r->items.size())) break;
        const Item it = r->items[static_cast<std::size_t>(pos)];
        highlight(owner, cur, pos);
        if (!os_is_window(owner)) return 0;
        const bool last = i + 1 == c.path.size();
        if (last && c.choose && it.kind == OS_MENU_ITEM && !(it.state & (OS_MF_GRAYED | OS_MF_DISABLED)))
            chosen = it.id;
        cur = it.sub;
    }
    return chosen;
}

// Watches a pop-up. Keys typed behind the one that closes it (a letter that
// chose an item) were sent to it: while it is open it holds the keyboard.
// They arrive once it has closed, and would be lost with it; so would keys
// typed as an inner pop-up gave the keyboard back to its outer one. Its
// window is told to the message layer when it opens and closes (under X,
// the events of those keys go on to the frame's window), and keys the
// toolkit still delivers to it once closed go on to the pop-up open now,
// or else to the program, typed at the owner.
class PopupWatch : public QObject {
public:
    PopupWatch(OsWindow owner, QMenu* menu) : QObject(menu), owner_(owner) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* m = qobject_cast<QMenu*>(o);
        if (!m) return false;
        switch (e->type()) {
        case QEvent::Show:
            window_ = m->windowHandle() && m->windowHandle()->handle() ? m->windowHandle()->winId() : 0;
            osw::popup_window_opened(window_);
            return false;
        case QEvent::Hide:
            if (const osw::WinRec* top = osw::rec(osw::top_level_of(owner_)); top && top->widget && top->widget->isVisible())
                osw::popup_window_closed(window_, top->widget->winId());
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (m->isVisible()) return false;
            if (QWidget* open = QApplication::activePopupWidget(); open && open != m) {
                const std::unique_ptr<QEvent> copy(e->clone());
                QCoreApplication::sendEvent(open, copy.get());
            } else {
                osw::queue_key(*static_cast<QKeyEvent*>(e), owner_);
            }
            return true;
        default:
            return false;
        }
    }

private:
    OsWindow owner_;
    WId window_ = 0;  // its window while it is open
};

// A toolkit menu mirroring one of ours; highlighting reports to the owner.
QMenu* qt_menu(OsMenu m, OsWindow owner, QWidget* parent) {
    auto* qm = new QMenu(parent);
    qm->installEventFilter(new PopupWatch(owner, qm));
    MenuRec* r = menu(m);
    if (!r) return qm;
    for (std::size_t i = 0; i < r->items.size(); ++i) {
        const Item& it = r->items[i];
        const int pos = static_cast<int>(i);
        if (it.kind == OS_MENU_SEPARATOR) {
            qm->addSeparator();
            continue;
        }
        // The toolkit's menus read the tab as ours do, and "&" as ours do when
        // given in their own form: a letter typed in an open pop-up chooses
        // the item with that mnemonic.
        const std::size_t tab = it.text.find('\t');
        const QString label = qtext(os_mnemonic_toolkit_form(bar_caption(it.text)) +
                                    (tab == std::string::npos ? std::string() : it.text.substr(tab)));
        QAction* a = nullptr;
        if (it.kind == OS_MENU_POPUP) {
            QMenu* sub = qt_menu(it.sub, owner, qm);
            sub->setTitle(label);
            a = qm->addMenu(sub);
        } else {
            a = qm->addAction(label);
            a->setData(it.id);
        }
        a->setEnabled(!(it.state & (OS_MF_GRAYED | OS_MF_DISABLED)));
        if (it.state & OS_MF_CHECKED) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        QObject::connect(a, &QAction::hovered, [owner, m, pos] { highlight(owner, m, pos); });
    }
    return qm;
}

std::int32_t track(OsMenu m, OsWindow owner, bool popup_loop, const OsMenuChoice* scripted, OsPoint at) {
    if (!menu(m) || !os_is_window(owner)) return 0;
    os_send_message(owner, OSM_ENTERMENULOOP, popup_loop ? 1 : 0, 0);
    if (popup_loop && os_is_window(owner)) os_send_message(owner, OSM_INITMENUPOPUP, static_cast<std::uintptr_t>(m), 0);
    std::int32_t chosen = 0;
    if (scripted) {
        chosen = walk(owner, m, *scripted);
    } else if (menu_state().responder) {
        chosen = walk(owner, m, menu_state().responder(m));
    } else if (os_app_interactive() && QApplication::instance()) {
        osw::WinRec* w = osw::rec(owner);
        QMenu* qm = qt_menu(m, owner, w ? w->widget.data() : nullptr);
        if (QAction* a = qm->exec(QPoint(at.x, at.y))) chosen = a->data().toInt();
        qm->deleteLater();
    }
    if (os_is_window(owner)) os_send_message(owner, OSM_MENUSELECT, os_make_lparam(0, static_cast<std::int32_t>(OS_MENU_CLOSED)), 0);
    if (os_is_window(owner)) os_send_message(owner, OSM_EXITMENULOOP, popup_loop ? 1 : 0, 0);
    if (chosen) osw::post_ahead_of_input(owner, OSM_COMMAND, static_cast<std::uint32_t>(chosen) & 0xFFFF, 0);
    return chosen;
}

// ---- the menu bar in use ---------------------------------------------------------

void set_hot(OsWindow frame, int pos) {
    MenuState& s = menu_state();
    const OsWindow before = s.hot_frame;
    s.hot_frame = pos >= 0 ? frame : 0;
    s.hot = pos >= 0 ? pos : -1;
    for (OsWindow f : {before, frame})
        if (osw::WinRec* w = osw::rec(f); w && w->widget) w->widget->update();
}

// The next item along the bar that is not a separator, round the ends.
int next_item(const MenuRec& r, int pos, int dir) {
    const int n = static_cast<int>(r.items.size());
    for (int k = 1; k <= n; ++k) {
        const int i = ((pos + dir * k) % n + n) % n;
        if (r.items[static_cast<std::size_t>(i)].kind != OS_MENU_SEPARATOR) return i;
    }
    return pos;
}

enum class BarKey { Left, Right, Open, Enter, Leave };

// What a person does to the highlighted bar: the keys are the bar's (the
// program gets none of them) until one moves along it, opens or leaves it; a
// click anywhere leaves it and goes on to where it was aimed.
class BarInput : public QObject {
public:
    explicit BarInput(OsWindow frame) : frame_(frame) {}
    BarKey wait() {
        if (!os_app_interactive() || !QApplication::instance()) return BarKey::Leave;
        qApp->installEventFilter(this);
        osw::replay_queued_keys(frame_);
        loop_.exec();
        qApp->removeEventFilter(this);
        return key_;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // A key comes to the window first and to its widget next: it is taken there.
        // Once it has its key, what else the loop delivers before it ends
        // is the program's as usual: keys are queued for the next step.
        if (done_ || !o->isWidgetType() || QApplication::activePopupWidget()) return false;
        switch (e->type()) {
        case QEvent::KeyPress:
            switch (static_cast<QKeyEvent*>(e)->key()) {
            case Qt::Key_Left: finish(BarKey::Left); break;
            case Qt::Key_Right: finish(BarKey::Right); break;
            case Qt::Key_Up:
            case Qt::Key_Down: finish(BarKey::Open); break;
            case Qt::Key_Return:
            case Qt::Key_Enter: finish(BarKey::Enter); break;
            case Qt::Key_Escape:
            case Qt::Key_Alt:
            case Qt::Key_F10: finish(BarKey::Leave); break;
            default: break;
            }
            return true;
        case QEvent::KeyRelease: return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: finish(BarKey::Leave); return false;
        default: return false;
        }
    }

private:
    void finish(BarKey k) {
        key_ = k;
        done_ = true;
        loop_.exit();
    }
    OsWindow frame_;
    bool done_ = false;
    QEventLoop loop_;
    BarKey key_ = BarKey::Leave;
};

// How a pop-up opened from the bar ended: with a command, with a move to the
// next pop-up along the bar, back on the bar (Escape) or none of these.
struct PopupEnd {
    std::int32_t chosen = 0;
    int move = 0;
    bool back = false;
};

// The keys of an open pop-up that belong to the bar: Left in the pop-up and
// Right on an item without a pop-up of its own go along the bar, Escape in
// the pop-up goes back to it, F10 and Alt leave it all.
class PopupInput : public QObject {
public:
    PopupInput(QMenu* top, PopupEnd& end) : top_(top), end_(end) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* m = qobject_cast<QMenu*>(o);
        if (!m || e->type() != QEvent::KeyPress || !m->isVisible()) return false;
        const QAction* a = m->activeAction();
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Left:
            if (m != top_) return false;  // closes the inner pop-up
            end_.move = -1;
            break;
        case Qt::Key_Right:
            if (a && a->menu() && a->isEnabled()) return false;  // opens the inner pop-up
            end_.move = 1;
            break;
        case Qt::Key_Escape:
            if (m == top_) end_.back = true;
            return false;
        case Qt::Key_Alt:
        case Qt::Key_F10: break;
        default: return false;
        }
        for (QMenu* up = m; up; up = qobject_cast<QMenu*>(up->parent())) up->hide();
        return true;
    }

private:
    QMenu* top_;
    PopupEnd& end_;
};

// Opens the pop-up of a bar item below it; `first` highlights its first
// item that can be chosen, as opening it from the keyboard does.
PopupEnd open_popup(OsWindow frame, OsMenu bar, int pos, bool first) {
    PopupEnd end;
    const OsMenu sub = menu(bar)->items[static_cast<std::size_t>(pos)].sub;
    os_send_message(frame, OSM_INITMENUPOPUP, static_cast<std::uintptr_t>(sub), pos);
    osw::WinRec* w = osw::rec(frame);
    OsRect box;
    if (!w || !w->widget || !os_app_interactive() || !os_menu_bar_item_rect(frame, pos, box)) return end;
    QMenu* qm = qt_menu(sub, frame, w->widget);
    PopupInput keys(qm, end);
    qm->installEventFilter(&keys);
    for (QMenu* inner : qm->findChildren<QMenu*>()) inner->installEventFilter(&keys);
    if (first)
        QTimer::singleShot(0, qm, [qm] {
            for (QAction* a : qm->actions())
                if (!a->isSeparator() && a->isEnabled()) {
                    qm->setActiveAction(a);
                    break;
                }
        });
    // Keys typed before it opened are its own, after its first highlight.
    osw::replay_queued_keys(frame);
    if (QAction* a = qm->exec(w->widget->mapToGlobal(QPoint(box.left, box.bottom)))) end.chosen = a->data().toInt();
    qm->deleteLater();
    return end;
}

// The menu bar of a frame in use: one item highlighted, which Left and Right
// move along the bar and Down, Up or Enter open (Enter chooses a command on
// the bar itself); once a pop-up was open, Left and Right open the pop-ups
// they come to. Escape in an open pop-up goes back to the bar, Escape on the
// bar, F10, Alt and a click elsewhere leave it. `open` starts with the
// item's pop-up open, as a click on it does; `keyboard` that the keyboard
// opened it.
void use_bar(OsWindow frame, int pos, bool open, bool keyboard) {
    os_send_message(frame, OSM_ENTERMENULOOP, 0, 0);
    std::int32_t chosen = 0;
    bool enter = false, dropped = false;
    for (;;) {
        osw::WinRec* w = osw::rec(frame);
        MenuRec* r = w ? menu(w->menu) : nullptr;
        if (!r || pos < 0 || pos >= static_cast<int>(r->items.size())) break;
        const OsMenu bar = w->menu;
        const Item it = r->items[static_cast<std::size_t>(pos)];
        set_hot(frame, pos);
        os_send_message(frame, OSM_MENUSELECT, select_word(it, pos), bar);
        if (!os_is_window(frame)) break;
        if ((open || enter) && !(it.state & (OS_MF_GRAYED | OS_MF_DISABLED))) {
            if (it.kind == OS_MENU_ITEM && enter) {
                chosen = it.id;
                break;
            }
            if (it.kind == OS_MENU_POPUP) {
                dropped = true;
                const PopupEnd end = open_popup(frame, bar, pos, keyboard);
                if (!os_is_window(frame) || !menu(bar)) break;
                if (end.chosen) {
                    chosen = end.chosen;
                    break;
                }
                if (end.move) {
                    pos = next_item(*menu(bar), pos, end.move);
                    open = keyboard = true;
                    enter = false;
                    continue;
                }
                if (!end.back) break;
                dropped = false;
            }
        }
        const BarKey k = BarInput(frame).wait();
        if (!os_is_window(frame) || k == BarKey::Leave) break;
        open = k == BarKey::Open || (dropped && (k == BarKey::Left || k == BarKey::Right));
        enter = k == BarKey::Enter;
        keyboard = true;
        if (k != BarKey::Left && k != BarKey::Right) continue;
        if (MenuRec* now = menu(bar)) pos = next_item(*now, pos, k == BarKey::Left ? -1 : 1);
    }
    set_hot(frame, -1);
    if (os_is_window(frame)) os_send_message(frame, OSM_MENUSELECT, os_make_lparam(0, static_cast<std::int32_t>(OS_MENU_CLOSED)), 0);
    if (os_is_window(frame)) os_send_message(frame, OSM_EXITMENULOOP, 0, 0);
    if (chosen) osw::post_ahead_of_input(frame, OSM_COMMAND, static_cast<std::uint32_t>(chosen) & 0xFFFF, 0);
}

// A click on a frame's menu bar (screen position): a command on the bar
// itself is chosen at once, a pop-up opens.
void bar_click(OsWindow frame, OsPoint screen) {
    osw::WinRec* w = osw::rec(frame);
    MenuRec* r = w ? menu(w->menu) : nullptr;
    if (!r || !w->widget) return;
    const QPoint local = w->widget->mapFromGlobal(QPoint(screen.x, screen.y));
    const auto lay = frame_bar_layout(frame);
    for (std::size_t i = 0; i < lay.size(); ++i) {
        if (!lay[i].contains(local)) continue;
        const Item it = r->items[i];
        if (it.kind == OS_MENU_SEPARATOR || (it.state & (OS_MF_GRAYED | OS_MF_DISABLED))) return;
        if (it.kind == OS_MENU_ITEM) {
            os_post_message(frame, OSM_COMMAND, static_cast<std::uint32_t>(it.id) & 0xFFFF, 0);
            return;
        }
        use_bar(frame, static_cast<int>(i), true, false);
        return;
    }
}

// The mnemonic of an item's text, upper case; 0 none.
int mnemonic_of(const std::string& t) { return os_mnemonic_text(bar_caption(t)).mnemonic; }

// F10 or Alt (mnemonic 0): the bar in use with its first item highlighted.
// Alt and a mnemonic: the first item of the bar that has it opens its
// pop-up on its first item, or is chosen when it is a command; a greyed
// one is only highlighted. False when no item has the mnemonic.
bool bar_keys(OsWindow frame, std::int32_t mnemonic) {
    osw::WinRec* w = osw::rec(frame);
    MenuRec* r = w ? menu(w->menu) : nullptr;
    if (!r || r->items.empty()) return false;
    if (mnemonic == 0) {
        const int first = next_item(*r, -1, 1);
        if (r->items[static_cast<std::size_t>(first)].kind != OS_MENU_SEPARATOR) use_bar(frame, first, false, true);
        return true;
    }
    const int want = mnemonic > 0 && mnemonic < 256 ? os_mnemonic_upper(static_cast<unsigned char>(mnemonic)) : -1;
    for (std::size_t i = 0; i < r->items.size(); ++i) {
        const Item it = r->items[i];
        if (it.kind == OS_MENU_SEPARATOR || mnemonic_of(it.text) != want) continue;
        const bool grey = (it.state & (OS_MF_GRAYED | OS_MF_DISABLED)) != 0;
        if (it.kind == OS_MENU_ITEM && !grey)
            osw::post_ahead_of_input(frame, OSM_COMMAND, static_cast<std::uint32_t>(it.id) & 0xFFFF, 0);
        else
            use_bar(frame, static_cast<int>(i), true, true);
        return true;
    }
    return false;
}

void install_frame_hooks() {
    osw::WindowSystem& s = osw::window_system();
    s.paint_menu_bar = paint_bar;
    s.menu_bar_click = bar_click;
    s.menu_bar_keys = bar_keys;
    s.menu_bar_rows = bar_rows;
}

}  // namespace

// ---- menus ---------------------------------------------------------------------

OsMenu os_create_menu() { return new_menu(false); }
OsMenu os_create_popup_menu() { return new_menu(true); }

OsMenu os_load_menu(OsResName id) {
    OsMenuTemplate t;
    if (!os_resource_menu(id, t)) return 0;
    return build(t.items, false);
}

bool os_destroy_menu(OsMenu m) {
    MenuRec* r = menu(m);
    if (!r) return false;
    const std::vector<Item> items = r->items;
    menu_state().menus.erase(m);
    for (const Item& it : items)
        if (it.sub) os_destroy_menu(it.sub);
    return true;
}

bool os_is_menu(OsMenu m) { return menu(m) != nullptr; }

int os_menu_item_count(OsMenu m) {
    MenuRec* r = menu(m);
    return r ? static_cast<int>(r->items.size()) : -1;
}

bool os_get_menu_item(OsMenu m, int pos, OsMenuItemInfo& info) {
    MenuRec* r = menu(m);
    if (!r || pos < 0 || pos >= static_cast<int>(r->items.size())) return false;
    const Item& it = r->items[static_cast<std::size_t>(pos)];
    info.kind = it.kind;
    info.id = it.id;
    info.state = it.state;
    info.text = it.text;
    info.submenu = it.sub;
    info.data = it.data;
    return true;
}

OsMenu os_get_sub_menu(OsMenu m, int pos) {
    OsMenuItemInfo i;
    return os_get_menu_item(m, pos, i) ? i.submenu : 0;
}

std::int32_t os_get_menu_item_id(OsMenu m, int pos) {
    OsMenuItemInfo i;
    return os_get_menu_item(m, pos, i) ? i.id : -1;
}

bool os_set_menu_item_id(OsMenu m, int pos, int id) {
    MenuRec* r = menu(m);
    if (!r || pos < 0 || pos >= static_cast<int>(r->items.size())) return false;
    Item& it = r->items[static_cast<std::size_t>(pos)];
    if (it.kind == OS_MENU_SEPARATOR) return false;
    it.id = id;
    return true;
}

bool os_find_menu_item(OsMenu m, std::uint32_t item, std::uint32_t flags, OsMenu& owner, int& pos) {
    MenuRec* r = menu(m);
    if (!r) return false;
    if (flags & OS_MF_BYPOSITION) {
        if (item >= r->items.size()) return false;
        owner = m;
        pos = static_cast<int>(item);
        return true;
    }
    return find_command(m, static_cast<int>(item & 0xFFFF), owner, pos);
}

std::int32_t os_get_menu_state(OsMenu m, std::uint32_t item, std::uint32_t flags) {
    const Item* it = find_item(m, item, flags);
    return it ? static_cast<std::int32_t>(it->state) : -1;
}

std::int32_t os_enable_menu_item(OsMenu m, std::uint32_t item, std::uint32_t flags) {
    Item* it = find_item(m, item, flags);
    if (!it) return -1;
    const auto old = static_cast<std::int32_t>(it->state & (OS_MF_GRAYED | OS_MF_DISABLED));
    it->state = (it->state & ~(OS_MF_GRAYED | OS_MF_DISABLED)) | (flags & (OS_MF_GRAYED | OS_MF_DISABLED));
    return old;
}

std::int32_t os_check_menu_item(OsMenu m, std::uint32_t item, std::uint32_t flags) {
    Item* it = find_item(m, item, flags);
    if (!it) return -1;
    const auto old = static_cast<std::int32_t>(it->state & OS_MF_CHECKED);
    it->state = (it->state & ~OS_MF_CHECKED) | (flags & OS_MF_CHECKED);
    return old;
}

bool os_set_menu_item_text(OsMenu m, std::uint32_t item, std::uint32_t flags, std::string_view text) {
    Item* it = find_item(m, item, flags);
    if (!it || it->kind == OS_MENU_SEPARATOR) return false;
    it->text = std::string(text);
    return true;
}

bool os_get_menu_item_text(OsMenu m, std::uint32_t item, std::uint32_t flags, std::string& text) {
    const Item* it = find_item(m, item, flags);
    if (!it) return false;
    text = it->text;
    return true;
}

bool os_set_menu_item_data(OsMenu m, std::uint32_t item, std::uint32_t flags, std::intptr_t data) {
    Item* it = find_item(m, item, flags);
    if (!it) return false;
    it->data = data;
    return true;
}

bool os_get_menu_item_data(OsMenu m, std::uint32_t item, std::uint32_t flags, std::intptr_t& data) {
    const Item* it = find_item(m, item, flags);
    if (!it) return false;
    data = it->data;
    return true;
}

bool os_set_menu_item_look(OsMenu m, int pos, std::uint32_t state, bool separator, std::string_view text) {
    MenuRec* r = menu(m);
    if (!r || pos < 0 || pos >= static_cast<int>(r->items.size())) return false;
    Item& it = r->items[static_cast<std::size_t>(pos)];
    it.state = state & (OS_MF_GRAYED | OS_MF_DISABLED | OS_MF_CHECKED);
    if (separator && it.kind == OS_MENU_ITEM) {
        it.kind = OS_MENU_SEPARATOR;
        it.id = 0;
    } else if (!separator && it.kind == OS_MENU_SEPARATOR) {
        it.kind = OS_MENU_ITEM;
    }
    if (it.kind != OS_MENU_SEPARATOR) it.text = std::string(text);
    return true;
}

bool os_insert_menu_item(OsMenu m, int pos, int id, std::string_view text) {
    MenuRec* r = menu(m);
    if (!r) return false;
    Item it;
    it.kind = id == 0 ? OS_MENU_SEPARATOR : OS_MENU_ITEM;
    it.id = id;
    if (id != 0) it.text = std::string(text);
    const std::size_t at = pos < 0 ? r->items.size() : std::min(static_cast<std::size_t>(pos), r->items.size());
    r->items.insert(r->items.begin() + static_cast<std::ptrdiff_t>(at), it);
    return true;
}

bool os_insert_menu_popup(OsMenu m, int pos, int id, std::string_view text, OsMenu popup) {
    MenuRec* r = menu(m);
    if (!r || !menu(popup) || popup == m) return false;
    Item it;
    it.kind = OS_MENU_POPUP;
    it.id = id;
    it.text = std::string(text);
    it.sub = popup;
    const std::size_t at = pos < 0 ? r->items.size() : std::min(static_cast<std::size_t>(pos), r->items.size());
    r->items.insert(r->items.begin() + static_cast<std::ptrdiff_t>(at), it);
    return true;
}

bool os_delete_menu_item(OsMenu m, std::uint32_t item, std::uint32_t flags) {
    OsMenu owner = 0;
    int pos = -1;
    if (!os_find_menu_item(m, item, flags, owner, pos)) return false;
    auto& items = menu(owner)->items;
    const OsMenu sub = items[static_cast<std::size_t>(pos)].sub;
    items.erase(items.begin() + pos);
    if (sub) os_destroy_menu(sub);
    return true;
}

bool os_draw_menu_bar(OsWindow frame) {
    osw::WinRec* w = osw::rec(frame);
    if (!w) return false;
    // Items changed may need more rows of the bar, or fewer.
    osw::client_refit(frame, osw::client_size(*w));
    if ((w = osw::rec(frame)) && w->widget) w->widget->update();
    return true;
}

std::int32_t os_menu_bar_height(OsWindow frame) {
    osw::WinRec* w = osw::rec(frame);
    return w ? osw::insets_of(*w).menu : 0;
}

// ---- tracking --------------------------------------------------------------------

void os_menu_set_responder(OsMenuResponder responder) { menu_state().responder = std::move(responder); }

std::int32_t os_track_popup_menu(OsMenu m, std::int32_t x, std::int32_t y, OsWindow owner) {
    return track(m, owner, true, nullptr, {x, y});
}

bool os_menu_bar_item_rect(OsWindow frame, int index, OsRect& r) {
    const auto lay = frame_bar_layout(frame);
    if (index < 0 || index >= static_cast<int>(lay.size())) return false;
    const QRect& box = lay[static_cast<std::size_t>(index)];
    r = {box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
    return true;
}

int os_menu_bar_highlight(OsWindow frame) { return frame && menu_state().hot_frame == frame ? menu_state().hot : -1; }

void os_input_menu(OsWindow frame, const OsMenuChoice& choice) {
    osw::WinRec* w = osw::rec(frame);
    if (!w || !menu(w->menu)) return;
    track(w->menu, frame, false, &choice, {});
}

// ---- accelerators ------------------------------------------------------------------

OsAccel os_load_accelerators(OsResName id) {
    std::vector<OsAccelerator> t;
    if (!os_resource_accelerators(id, t)) return 0;
    const OsAccel h = menu_state().next_accel++;
    menu_state().accels[h] = std::move(t);
    return h;
}

bool os_destroy_accelerators(OsAccel a) { return menu_state().accels.erase(a) != 0; }

bool os_translate_accelerator(OsWindow frame, OsAccel a, const OsMsg& m) {
    auto it = menu_state().accels.find(a);
    if (it == menu_state().accels.end() || !os_is_window(frame)) return false;
    const bool keydown = m.message == OSM_KEYDOWN || m.message == OSM_SYSKEYDOWN;
    const bool character = m.message == OSM_CHAR || m.message == OSM_SYSCHAR;
    if (!keydown && !character) return false;
    const bool shift = m.keystate & OS_KS_SHIFT, ctrl = m.keystate & OS_KS_CONTROL, alt = m.keystate & OS_KS_ALT;
    for (const OsAccelerator& e : it->second) {
        bool hit = false;
        if (e.flags & OS_FVIRTKEY) {
            hit = keydown && m.wParam == e.key && shift == ((e.flags & OS_FSHIFT) != 0) &&
                  ctrl == ((e.flags & OS_FCONTROL) != 0) && alt == ((e.flags & OS_FALT) != 0);
        } else {
            hit = character && m.wParam == e.key && alt == ((e.flags & OS_FALT) != 0);
        }
        if (!hit) continue;
        os_send_message(frame, OSM_COMMAND, static_cast<std::uintptr_t>(e.command) | (1u << 16), 0);
        return true;
    }
    return false;
}
