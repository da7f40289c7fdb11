#include "app/records/records.h"

#include <algorithm>
#include <ctime>

#include "lib/window/text.h"
#include "platform/application/os_app.h"
#include "platform/system/os_codepage.h"
#include "platform/system/os_config.h"
#include "platform/system/os_system.h"

// ---- fields of a line ----

namespace {

// Fields are separated by blanks and tabs alike: a tab in a file that a
// user's editor wrote stands where the program would write blanks.
bool separator(char c) { return c == ' ' || c == '\t'; }

char char_at(std::string_view line, int l, int c) {
    if (c < 1 || c > l || c > static_cast<int>(line.size())) return ' ';
    return separator(line[static_cast<std::size_t>(c - 1)]) ? ' ' : line[static_cast<std::size_t>(c - 1)];
}

// Field-start markers: position 0, then every separator that precedes a
// field's first character.
std::vector<int> field_markers(std::string_view line, int l) {
    l = std::max(0, std::min(l, static_cast<int>(line.size())));
    int t = l;
    while (t > 0 && char_at(line, l, t) == ' ') --t;
    std::vector<int> m{0};
    for (int c = 1; c <= t + 1; ++c)
        if (char_at(line, l, c) == ' ' && char_at(line, l, c + 1) != ' ') m.push_back(c);
    if (char_at(line, l, 1) == ' ') m.erase(m.begin());
    m.push_back(t + 1);   // the end marker, at index F
    return m;
}

bool field_bounds(const std::vector<int>& m, int n, int& ib, int& ie) {
    const int f = static_cast<int>(m.size()) - 1;
    if (n < 1 || n > f) return false;
    ib = m[static_cast<std::size_t>(n - 1)] + 1;
    ie = m[static_cast<std::size_t>(n)] - 1;
    return true;
}

}  // namespace

void argstr(int n, std::string_view line, int& ib, int& ie, int l) {
    field_bounds(field_markers(line, l), n, ib, ie);
}

void argstr(int n, std::string_view line, int& ib, int& ie) {
    argstr(n, line, ib, ie, static_cast<int>(line.size()));
}

int nveld(std::string_view line, int l) {
    // The runs of non-blank characters, counted where they start (what
    // argstr finds field by field, without listing the fields).
    const auto n = static_cast<std::size_t>(std::max(0, std::min(l, static_cast<int>(line.size()))));
    int fields = 0;
    bool before = true;
    for (std::size_t c = 0; c < n; ++c) {
        fields += before && !separator(line[c]);
        before = separator(line[c]);
    }
    return fields;
}

int nveld(std::string_view line) { return nveld(line, static_cast<int>(line.size())); }

bool datstr(int n, std::string_view line, float& value, int l) {
    int ib = 0, ie = 0;
    argstr(n, line, ib, ie, l);
    if (ib <= 0 || ie < ib) return false;
    // The separators a field's text keeps at its end are no part of the number.
    std::string_view field = line.substr(static_cast<std::size_t>(ib - 1), static_cast<std::size_t>(ie - ib + 1));
    while (!field.empty() && separator(field.back())) field.remove_suffix(1);
    return read_f(field, 0, value);
}

bool datstr(int n, std::string_view line, float& value) {
    return datstr(n, line, value, static_cast<int>(line.size()));
}

void waarde(std::string& text, float& value, int& ierr, int l) {
    ierr = 0;
    l = std::max(0, std::min(l, static_cast<int>(text.size())));
    const std::size_t comma = text.substr(0, static_cast<std::size_t>(l)).find(',');
    if (comma != std::string::npos) text[comma] = '.';
    const std::string_view t = txt_trim(std::string_view(text).substr(0, static_cast<std::size_t>(l)));
    if (t.empty()) return;
    float got = 0;
    if (read_f(t, 0, got)) value = got;
    else ierr = 1;
}

void waarde(std::string& text, float& value, int& ierr) {
    waarde(text, value, ierr, static_cast<int>(text.size()));
}

std::string argv(int n) {
    const auto& args = os_app_args();
    if (n < 1 || static_cast<std::size_t>(n) >= args.size()) return {};
    // The arguments are the system's text; the words the program's.
    return os_utf8_to_cp1252(args[static_cast<std::size_t>(n)]);
}

void small(std::string& text, int l) {
    l = std::max(0, std::min(l, static_cast<int>(text.size())));
    const std::size_t t = txt_len(std::string_view(text).substr(0, static_cast<std::size_t>(l)));
    for (std::size_t i = 0; i < t; ++i)
        if (text[i] >= 'A' && text[i] <= 'Z') text[i] = static_cast<char>(text[i] - 'A' + 'a');
}

void small(std::string& text) { small(text, static_cast<int>(text.size())); }

namespace {
// The clock read once: the time of day and the milliseconds of that reading.
std::tm local_now(int& millisecond) {
    const std::int64_t ms = os_wall_ms();
    const auto now = static_cast<std::time_t>(ms / 1000);
    millisecond = static_cast<int>(ms % 1000);
    std::tm tm {};
    if (os_config().deterministic) gmtime_r(&now, &tm);
    else localtime_r(&now, &tm);
    return tm;
}
}  // namespace

void gettime(int& hour, int& minute, int& second, int& hundredths) {
    int millisecond = 0;
    const std::tm tm = local_now(millisecond);
    hour = tm.tm_hour;
    minute = tm.tm_min;
    second = tm.tm_sec;
    hundredths = millisecond / 10;
}

void getdat(int& month, int& day, int& year) {
    int millisecond = 0;
    const std::tm tm = local_now(millisecond);
    month = tm.tm_mon + 1;
    day = tm.tm_mday;
    year = (tm.tm_year + 1900) % 100;
}
