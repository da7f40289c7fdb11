/*
 * Holds the one machine configuration that the platform layer reads, created lazily from the
 * running system or replaced whole by a test profile. machine_default reads the locale through Qt
 * and reads the user, the host and the folders from POSIX calls and XDG variables, converting each
 * to 1252 text, where characters outside 1252 become '?'. current owns the single instance;
 * os_config returns it by reference, so edits are seen everywhere, and os_config_set overwrites
 * all of its fields at once.
 */
#include "platform/system/os_config.h"

#include <QLocale>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <pwd.h>
#include <unistd.h>

#include "platform/system/os_codepage.h"

namespace {

OsConfig machine_default() {
    OsConfig c;
    c.tick_ms = [] {
        using namespace std::chrono;
        return static_cast<std::int64_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
    c.now_ms = [] {
        using namespace std::chrono;
        return static_cast<std::int64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    };
    // Qt's metric system maps to 2; every other measurement system maps to 1, imperial.
    c.measurement_system = QLocale::system().measurementSystem() == QLocale::MetricSystem ? 2 : 1;
    c.locale_decimal = os_locale_decimal();
    // The logged-on user, the machine's name and the registry store file of
    // this user's configuration.
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name && *pw->pw_name)
        c.user_name = os_utf8_to_cp1252(pw->pw_name);
    else if (const char* u = std::getenv("USER"); u && *u)
        c.user_name = os_utf8_to_cp1252(u);
    char host[256] = {};
    // One byte is held back from gethostname and the buffer starts zeroed, so the name stays
    // NUL-terminated even when it is truncated.
    if (::gethostname(host, sizeof host - 1) == 0 && host[0]) c.computer_name = os_utf8_to_cp1252(host);
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    const std::string base = config && *config ? config : std::string(home ? home : "") + "/.config";
    c.settings_store = os_utf8_to_cp1252(base + "/quindarolex/registry");
    // The user's state folder, where a relative name is none; without a
    // home there is no folder of the user's own to keep old contents in.
    const char* state = std::getenv("XDG_STATE_HOME");
    // Unlike the config base, a state folder is accepted only when it is absolute; otherwise
    // kept_folder stays empty.
    const std::string state_base = state && *state == '/' ? state : home && *home ? std::string(home) + "/.local/state" : "";
    if (!state_base.empty()) c.kept_folder = os_utf8_to_cp1252(state_base + "/quindarolex/kept");
    return c;
}

OsConfig& current() {
    // Built on the first call only, so the machine is queried once unless os_config_set replaces
    // the result.
    static OsConfig cfg = machine_default();
    return cfg;
}

}  // namespace

OsConfig& os_config() { return current(); }

OsConfig os_config_test_profile() {
    OsConfig c;
    c.deterministic = true;
    // The counter sits behind a shared pointer, so every copy of the profile, including the one
    // os_config_set stores, advances the same value: reads give 10, 20, 30.
    auto tick = std::make_shared<std::int64_t>(0);
    c.tick_ms = [tick] { return *tick += 10; };
    c.now_ms = [] { return std::int64_t{1704164645000}; };  // 2024-01-02 03:04:05 UTC
    return c;
}

void os_config_set(const OsConfig& cfg) { current() = cfg; }

char os_locale_decimal(std::string_view locale_name) {
    const QLocale locale =
        locale_name.empty() ? QLocale::system()
                            : QLocale(QString::fromUtf8(locale_name.data(), static_cast<qsizetype>(locale_name.size())));
    const QString point = locale.decimalPoint();
    if (point.isEmpty()) return '.';
    const char32_t first = point.toUcs4().front();
    const int byte = os_unicode_to_cp1252(first);
    // A result of 0 or -1 (no 1252 byte) falls back to '.'.
    return byte > 0 ? static_cast<char>(byte) : '.';
}

int os_screen_colours() {
    int bits = current().colour_bits;
    // Capped so the shift cannot overflow an int: 24 bits gives 2^24, 8 bits gives 256, and zero
    // or fewer bits gives 2.
    if (bits >= 24) return 16777216;
    if (bits <= 0) return 2;
    return 1 << bits;
}
