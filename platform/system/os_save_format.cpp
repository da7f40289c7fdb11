// The names and texts of a save's files: the mark that makes a name this
// program's on this host, the names of new and kept files, records and
// notes, and the text of a record and of a note.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <unistd.h>

#include "platform/system/os_save_p.h"

namespace osf {

// The table names the process table the process numbers belong to (this
// boot of the machine and this PID namespace, which a container or another
// machine on a shared folder does not share).
const SaveMark& save_mark() {
    static const SaveMark m = [] {
        char host[256] = {};
        std::string h = ::gethostname(host, sizeof host - 1) == 0 && host[0] ? host : "host";
        std::replace(h.begin(), h.end(), '/', '_');
        std::string boot, ns;
        if (const int fd = ::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC); fd >= 0) {
            char b[64] = {};
            if (const ssize_t n = ::read(fd, b, sizeof b - 1); n > 0) boot.assign(b, static_cast<std::size_t>(n));
            ::close(fd);
        }
        char link[64] = {};
        if (const ssize_t n = ::readlink("/proc/self/ns/pid", link, sizeof link - 1); n > 0)
            ns.assign(link, static_cast<std::size_t>(n));
        // FNV-1a of the two, as 16 hexadecimal digits.
        std::uint64_t x = 14695981039346656037ull;
        for (const char c : boot + "/" + ns) x = (x ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(x));
        const bool known = !boot.empty() && !ns.empty();
        return SaveMark{".zeltramo." + h + "." + (known ? std::string(hex) : std::string("0")) + ".", known};
    }();
    return m;
}

namespace {
std::atomic<unsigned> g_save_count{0};
}  // namespace

// The base is kept to its printable ASCII, and short, as a hint to a person.
std::string save_file_name(std::string_view base, std::string_view tail) {
    std::string hint;
    for (const char c : base.substr(0, NameHint)) hint.push_back(c > ' ' && c < 127 ? c : '_');
    return "." + hint + save_mark().mark + std::to_string(::getpid()) + "." + std::to_string(g_save_count++) +
           std::string(tail);
}

bool save_file_owner(std::string_view entry, pid_t& pid, std::string_view& tail) {
    const std::string& mark = save_mark().mark;
    if (entry.size() < 2 || entry[0] != '.') return false;
    tail = {};
    for (const std::string_view t : {TailFile, TailBack, TailAhead, TailNote, TailKept})
        if (entry.ends_with(t)) tail = t;
    if (tail.empty()) return false;
    entry.remove_suffix(tail.size());
    const std::size_t at = entry.rfind(mark);
    if (at == std::string_view::npos || at < 2) return false;
    const std::string_view rest = entry.substr(at + mark.size());   // "<pid>.<n>"
    const std::size_t dot = rest.find('.');
    const auto digits = [](std::string_view d) {
        return !d.empty() && d.size() <= 9 && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dot == std::string_view::npos || !digits(rest.substr(0, dot)) || !digits(rest.substr(dot + 1))) return false;
    pid = static_cast<pid_t>(std::strtol(std::string(rest.substr(0, dot)).c_str(), nullptr, 10));
    return pid > 0;
}

bool save_file_of(std::string_view name, pid_t pid, std::string_view tail) {
    pid_t p = 0;
    std::string_view t;
    return save_file_owner(name, p, t) && p == pid && t == tail;
}

bool process_gone(pid_t pid) { return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH; }

bool split_path(const std::string& path, const std::string& home, std::string& folder, std::string& name) {
    const std::size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? home : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    return !name.empty() && name != "." && name != ".." && (folder.empty() || folder[0] == '/');
}

// ---- the texts of records and notes ----
//
// Layout: "zeltramo replacement\n", then per note "n" path NUL "\n", per
// file "f" new NUL target NUL kept NUL ('1' when the target was there, else
// '0') NUL [new-id NUL old-id NUL] "\n", and "end\n". A name without "/"
// lies in the record's directory; a note holds the record's path without
// its state, or a folder's path ending in "/". new-id is empty or the new
// file's "device:inode", old-id empty or the old file's
// "device:inode:mode" (decimal, decimal, octal), each given only for a file
// others may write; the two are left out where both are empty, so that the
// record of a save no other may write a file of is as earlier versions
// wrote and read it.

namespace {
// A number as the record writes it: digits only, without a leading zero.
bool number_of(std::string_view s, int base, unsigned long long max, unsigned long long& n) {
    if (s.empty() || s.size() > 22 || (s[0] == '0' && s.size() > 1)) return false;
    n = 0;
    for (const char c : s) {
        const int d = c - '0';
        if (d < 0 || d >= base || n > (max - static_cast<unsigned>(d)) / static_cast<unsigned>(base)) return false;
        n = n * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    }
    return true;
}

std::string id_text(const FileId& id) {
    return id.known ? std::to_string(id.dev) + ":" + std::to_string(id.ino) : std::string();
}

// "device:inode" into id, and what follows in rest (empty: nothing).
bool id_of(std::string_view s, FileId& id, std::string_view& rest) {
    const std::size_t colon = s.find(':');
    if (colon == std::string_view::npos) return false;
    std::size_t end = s.find(':', colon + 1);
    rest = end == std::string_view::npos ? std::string_view() : s.substr(end + 1);
    if (end != std::string_view::npos && rest.empty()) return false;
    if (end == std::string_view::npos) end = s.size();
    unsigned long long dev = 0, ino = 0;
    if (!number_of(s.substr(0, colon), 10, static_cast<dev_t>(-1), dev) ||
        !number_of(s.substr(colon + 1, end - colon - 1), 10, static_cast<ino_t>(-1), ino))
        return false;
    id = {static_cast<dev_t>(dev), static_cast<ino_t>(ino), true};
    return true;
}

bool ids_of(const std::string& temp_id, const std::string& old_id, SaveRecordText::File& f) {
    std::string_view rest;
    if (!temp_id.empty() && (!id_of(temp_id, f.temp_id, rest) || !rest.empty())) return false;
    if (old_id.empty()) return !temp_id.empty();
    unsigned long long mode = 0;
    if (!id_of(old_id, f.old_id, rest) || !number_of(rest, 8, 07777, mode)) return false;
    f.old_mode = static_cast<mode_t>(mode);
    return true;
}
}  // namespace

bool save_record_parse(std::string_view t, SaveRecordText& r) {
    r = {};
    if (!t.starts_with(RecordHead) || !t.ends_with("end\n")) return false;
    std::size_t at = RecordHead.size();
    const std::size_t end = t.size() - 4;
    if (at > end) return false;
    const auto field = [&](std::string& out) {
        const std::size_t nul = t.find('\0', at);
        if (nul == std::string_view::npos || nul >= end) return false;
        out.assign(t.substr(at, nul - at));
        at = nul + 1;
        return true;
    };
    while (at < end) {
        const char kind = t[at++];
        if (kind == 'n') {
            std::string n;
            if (!field(n) || n.empty()) return false;
            r.notes.push_back(n);
        } else if (kind == 'f') {
            SaveRecordText::File f;
            std::string existed;
            if (!field(f.temp) || !field(f.target) || !field(f.kept) || !field(existed)) return false;
            if (f.temp.empty() || f.target.empty() || (existed != "0" && existed != "1")) return false;
            f.existed = existed == "1";
            if (at < end && t[at] != '\n') {
                std::string temp_id, old_id;
                if (!field(temp_id) || !field(old_id) || !ids_of(temp_id, old_id, f)) return false;
            }
            r.files.push_back(f);
        } else {
            return false;
        }
        if (at >= end || t[at++] != '\n') return false;
    }
    return at == end;
}

std::string save_record_text(const SaveRecordText& r) {
    std::string t(RecordHead);
    const auto field = [&t](const std::string& s) {
        t += s;
        t += '\0';
    };
    for (const std::string& n : r.notes) {
        t += 'n';
        field(n);
        t += '\n';
    }
    for (const SaveRecordText::File& f : r.files) {
        t += 'f';
        field(f.temp);
        field(f.target);
        field(f.kept);
        field(f.existed ? "1" : "0");
        if (f.temp_id.known || f.old_id.known) {
            field(id_text(f.temp_id));
            char mode[16];
            std::snprintf(mode, sizeof mode, ":%o", static_cast<unsigned>(f.old_mode & 07777));
            field(f.old_id.known ? id_text(f.old_id) + mode : std::string());
        }
        t += '\n';
    }
    return t + "end\n";
}

std::string save_kept_text(const std::string& target, const std::string& copy) {
    std::string t(KeptHead);
    t += target;
    t += '\0';
    t += copy;
    t += '\0';
    return t + "\nend\n";
}

bool save_kept_parse(std::string_view t, std::string& target, std::string& copy) {
    target.clear();
    copy.clear();
    constexpr std::string_view end("\0\nend\n", 6);
    if (!t.starts_with(KeptHead) || !t.ends_with(end) || t.size() < KeptHead.size() + end.size()) return false;
    t.remove_prefix(KeptHead.size());
    t.remove_suffix(end.size());
    const std::size_t nul = t.find('\0');
    if (nul == std::string_view::npos) return false;
    const std::string_view path = t.substr(0, nul), name = t.substr(nul + 1);
    std::string folder, base;
    if (name.find('\0') != std::string_view::npos || name.find('/') != std::string_view::npos || path.empty() ||
        path[0] != '/' || !split_path(std::string(path), "", folder, base) || !split_path(std::string(name), "", folder, base))
        return false;
    target = path;
    copy = name;
    return true;
}

bool save_note_parse(std::string_view text, std::string& folder, std::string& name) {
    folder.clear();
    name.clear();
    if (text.empty() || text[0] != '/' || text.size() > static_cast<std::size_t>(NoteLimit) ||
        text.find('\0') != std::string_view::npos)
        return false;
    if (text.back() == '/') {
        folder = text;
        return true;
    }
    return split_path(std::string(text), "", folder, name);
}

}  // namespace osf
