// Window classes: registering them (a class drawn as another takes its
// painter), finding them by name without regard to case, their atoms; and
// the names of registered window messages and clipboard formats.
#include <algorithm>
#include <cctype>

#include "platform/controls/os_dialog.h"
#include "platform/application/os_window_p.h"

namespace osw {

// Looks up a class by its exact name first, then by a byte-by-byte comparison that ignores case,
// so "button" finds a class registered as "BUTTON". Returns nullptr when neither matches.
ClassRec* find_class(std::string_view name) {
    auto& c = window_system().classes;
    auto it = c.find(std::string(name));
    if (it != c.end()) return &it->second;
    for (auto& [n, r] : c)
        if (n.size() == name.size() &&
            std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
            }))
            return &r;
    return nullptr;
}

}  // namespace osw

using namespace osw;

// Fails with 0 on an empty name, a missing procedure, or a name already taken in any case. Each
// accepted class gets the next value of the shared atom counter.
std::int32_t os_register_class(const OsWndClass& cls) {
    ensure_builtin_classes();
    if (cls.name.empty() || !cls.proc) return 0;
    auto& c = window_system().classes;
    if (find_class(cls.name)) return 0;
    ClassRec r;
    r.cls = cls;
    r.atom = window_system().next_atom++;
    c[cls.name] = r;
    if (!cls.drawn_as.empty()) {
        auto upper = [](std::string k) {
            for (char& ch : k) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            return k;
        };
        // Painters are keyed by upper-cased names. The new class shares the painter of its
        // drawn_as class only when that class has one.
        auto& painters = window_system().painters;
        if (auto it = painters.find(upper(cls.drawn_as)); it != painters.end()) painters[upper(cls.name)] = it->second;
    }
    return r.atom;
}

// Controls are registered first so their names resolve. drawn_as is set to the found class's own
// name, so registering the copy draws like the original.
bool os_get_class_info(std::string_view name, OsWndClass& cls) {
    ensure_builtin_classes();
    os_register_controls();
    const ClassRec* c = find_class(name);
    if (!c) return false;
    cls = c->cls;
    cls.drawn_as = c->cls.name;
    return true;
}

bool os_unregister_class(std::string_view name) {
    auto& c = window_system().classes;
    // Unlike find_class, this lookup is case-sensitive. It refuses built-in classes, and any class
    // that a window not being destroyed still uses.
    auto it = c.find(std::string(name));
    if (it == c.end() || it->second.builtin) return false;
    for (auto& [h, w] : window_system().windows)
        if (!w->destroying && w->atom == it->second.atom) return false;
    c.erase(it);
    return true;
}

std::int32_t os_class_atom(std::string_view name) {
    ensure_builtin_classes();
    const ClassRec* c = find_class(name);
    return c ? c->atom : 0;
}

std::int32_t os_window_class_atom(OsWindow w) {
    WinRec* r = rec(w);
    return r ? r->atom : 0;
}

// Repeating a name returns its first number. Clipboard formats draw from the same counter.
std::uint32_t os_register_window_message(std::string_view name) {
    if (name.empty()) return 0;
    auto& m = window_system().registered_names;
    auto it = m.find(std::string(name));
    if (it != m.end()) return it->second;
    return m[std::string(name)] = window_system().next_registered++;
}

std::uint32_t os_register_clipboard_format(std::string_view name) { return os_register_window_message(name); }

std::int32_t os_module_instance() { return 1; }
