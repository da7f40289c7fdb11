#include "platform/application/os_app.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPrinterInfo>
#include <QScreen>
#include <QStandardPaths>
#include <QtGlobal>
#include <cstdlib>

#include "platform/system/os_codepage.h"
#include "platform/system/os_config.h"
#include "platform/system/os_leak_check.h"

namespace {

// The application's record: the program's arguments, the toolkit's
// application and what it was started on, the printer question.
struct AppState {
    std::vector<std::string> args{"zeltramo"};
    std::vector<char*> qt_argv;   // Qt keeps references to argc/argv for the application's lifetime
    int qt_argc = 0;
    // Never destroyed: Qt's own statics may already be gone when the process's
    // destructors run, and tearing the application down then crashes the exit.
    QApplication* app = nullptr;
    bool headless = false;        // the offscreen platform
    bool user_driven = false;     // tests give real input (os_app_set_user_driven)
    bool printer_asked = false;   // the system's default printer was asked for
    int printer_name_asks = 0;
};

AppState app_state;

bool has_display() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// The font configuration library loses a few blocks of its own at the
// toolkit's first font lookup. In a leak-checked build each exit would find
// them and match them against the suppression list, and the matching starts
// the symbolizer on the whole program: most of the cost of a short run. The
// first lookup is made here, with the leak checker looking away; no code of
// ours runs inside it.
void take_the_font_librarys_first_lookup() {
#ifdef QUINDA_LEAK_CHECK
    __lsan::ScopedDisabler unchecked;
    QFontMetrics(QFont(QStringLiteral("Arial"))).horizontalAdvance(QLatin1Char('0'));
#endif
}

// Outside a desktop session (a program started by hand as root, on a display
// server of its own) the runtime folder of the session is not named, and the
// toolkit falls back to a private folder of its own making with a notice on
// standard error at every start, which tells the user nothing to do. The
// folder is asked for once, with that one notice set aside, and named for
// the rest of the run; the toolkit's checks of it (the user's own, private)
// stay its own.
QtMessageHandler before_runtime_folder = nullptr;
void set_aside_runtime_folder_notice(QtMsgType type, const QMessageLogContext& where, const QString& text) {
    if (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    if (before_runtime_folder) before_runtime_folder(type, where, text);
}
void name_the_runtime_folder() {
    const char* named = std::getenv("XDG_RUNTIME_DIR");
    if (named && *named) return;
    before_runtime_folder = qInstallMessageHandler(set_aside_runtime_folder_notice);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    qInstallMessageHandler(before_runtime_folder);
    if (!folder.isEmpty()) setenv("XDG_RUNTIME_DIR", folder.toLocal8Bit().constData(), 1);
}

}  // namespace

void os_app_start(int argc, char** argv) {
    app_state.args.clear();
    for (int i = 0; i < argc; ++i) app_state.args.emplace_back(argv[i] ? argv[i] : "");
    if (app_state.args.empty()) app_state.args.emplace_back("zeltramo");
}

const std::vector<std::string>& os_app_args() { return app_state.args; }

bool os_app_gui() {
    if (app_state.app) return true;
    if (QCoreApplication::instance()) return true;
    const char* forced = std::getenv("QT_QPA_PLATFORM");
    if (!(forced && *forced) && !has_display()) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const char* plat = std::getenv("QT_QPA_PLATFORM");
    app_state.headless = plat && std::string(plat) == "offscreen";
    app_state.qt_argv.clear();
    app_state.qt_argv.push_back(const_cast<char*>(app_state.args[0].c_str()));
    app_state.qt_argv.push_back(nullptr);
    app_state.qt_argc = 1;
    name_the_runtime_folder();
    app_state.app = new QApplication(app_state.qt_argc, app_state.qt_argv.data());
    take_the_font_librarys_first_lookup();
    // A deterministic profile keeps what it says; otherwise learn the machine.
    OsConfig& cfg = os_config();
    if (!cfg.deterministic) {
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            cfg.screen_width = s->geometry().width();
            cfg.screen_height = s->geometry().height();
            cfg.dpi = static_cast<int>(s->logicalDotsPerInch() + 0.5);
            cfg.colour_bits = s->depth();
        }
    }
    return true;
}

bool os_app_headless() { return app_state.headless; }

const std::string& os_app_printer_name() {
    ++app_state.printer_name_asks;
    OsConfig& cfg = os_config();
    // A deterministic profile keeps what it says.
    if (app_state.app && !app_state.printer_asked && !cfg.deterministic) {
        app_state.printer_asked = true;
        // The system's default printer, as its "Device" entry; none leaves
        // the PDF printer as the default.
        const QString printer = QPrinterInfo::defaultPrinterName();
        if (!printer.isEmpty()) {
            const std::string name = os_utf8_to_cp1252(printer.toStdString());
            cfg.printer_name = name + ",CUPS," + name;
        }
    }
    return cfg.printer_name;
}

int os_app_printer_name_asks() { return app_state.printer_name_asks; }

void os_app_set_user_driven(bool on) { app_state.user_driven = on; }

bool os_app_interactive() { return !app_state.headless || app_state.user_driven; }

bool os_app_display_expected() {
    const char* plat = std::getenv("QT_QPA_PLATFORM");
    if (plat && *plat) return std::string(plat) != "offscreen";
    return has_display();
}

std::string os_command_line() {
    std::string line;
    for (std::size_t i = 0; i < app_state.args.size(); ++i) {
        const std::string& a = app_state.args[i];
        if (i > 0) line += ' ';
        const bool quote = a.empty() || (a.find(' ') != std::string::npos && a.find('"') == std::string::npos);
        if (quote) line += '"';
        line += a;
        if (quote) line += '"';
    }
    return os_utf8_to_cp1252(line);
}
