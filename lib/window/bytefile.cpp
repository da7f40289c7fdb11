// Byte-stream files and the library's text units.
#include "lib/window/bytefile.h"

#include <climits>

#include "lib/window/errors.h"
#include "lib/window/osservices.h"
#include "lib/window/quinda_state.h"
#include "lib/window/strings.h"
#include "lib/window/text.h"
#include "platform/system/os_error.h"
#include "platform/system/os_file.h"

// Maps each open unit number to its file. Every yyunit routine looks its unit up here, and
// reset_text_units replaces the whole map.
TextUnitState text_units;

namespace {

// Error numbers handed to yyerror: ErrOpen for a refused or failed open, ErrReadWrite for failed
// reads, writes and seeks.
constexpr int ErrOpen = 1;
constexpr int ErrReadWrite = 2;

// Records the system's code in quinda.io_status and marks it as a system status before the error
// is reported under the routine's name. Code 0 means no system call was made.
void file_failure(int error, int code, std::string_view routine) {
    quinda.io_status = code;
    quinda.status_kind = StatusKindOs;
    yyerror(error, routine);
}

// Whatever yyread stored in done, a failed status turns it into -1. The error is reported as
// IFileReadChar for both overloads and for ifilereadchar1/2.
void read_bytes(std::int32_t handle, std::span<std::uint8_t> buffer, std::int32_t count, std::int32_t& done) {
    int status = 0;
    yyread(handle, buffer, count, done, status);
    if (status != OS_OK) {
        file_failure(ErrReadWrite, status, "IFileReadChar");
        done = -1;
    }
}

// As read_bytes: a failed status makes done -1 and is reported as IFileWriteChar.
void write_bytes(std::int32_t handle, std::span<const std::uint8_t> buffer, std::int32_t count, std::int32_t& done) {
    int status = 0;
    yywrit(handle, buffer, count, done, status);
    if (status != OS_OK) {
        file_failure(ErrReadWrite, status, "IFileWriteChar");
        done = -1;
    }
}

// The span covers the string's current size, not its capacity, so a caller reading into a string
// must size it first.
std::span<std::uint8_t> bytes_of(std::string& s) {
    return {reinterpret_cast<std::uint8_t*>(s.data()), s.size()};
}

std::span<const std::uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

// ilocatechar gives a 1-based position, 0 for none. For "  a.dat" first is 3, so "a.dat" goes on
// to txt_arg.
std::string_view byte_file_name(std::string_view name) {
    const int first = ilocatechar(name);
    return first == 0 ? std::string_view() : txt_arg(name.substr(static_cast<std::size_t>(first - 1)));
}

void IFileOpen(std::string_view name, int mode, std::int32_t& handle) {
    const std::string_view n = byte_file_name(name);
    // A bad mode or an empty name is refused before any system call, so the reported code is 0 and
    // handle is -1.
    if (mode < 0 || mode > 2 || n.empty()) {
        handle = -1;
        return file_failure(ErrOpen, 0, "IFileOpen");
    }
    // Byte files are files: a FIFO or a device at the name would hold the
    // program in its open or deliver without end.
    int status = 0;
    open_regular_file(n, mode, handle, status);
    if (status != OS_OK) {
        handle = -1;
        file_failure(ErrOpen, status, "IFileOpen");
    }
}

void ifileclose(std::int32_t handle) { yyclos(handle); }

void IFileReadChar(std::int32_t handle, std::span<std::uint8_t> buffer, std::int32_t count, std::int32_t& done) {
    read_bytes(handle, buffer, count, done);
}

void IFileReadChar(std::int32_t handle, std::string& buffer, std::int32_t count, std::int32_t& done) {
    read_bytes(handle, bytes_of(buffer), count, done);
}

void IFileWriteChar(std::int32_t handle, std::span<const std::uint8_t> buffer, std::int32_t count,
                    std::int32_t& done) {
    write_bytes(handle, buffer, count, done);
}

void IFileWriteChar(std::int32_t handle, std::string_view buffer, std::int32_t count, std::int32_t& done) {
    write_bytes(handle, bytes_of(buffer), count, done);
}

// Any method outside 0..2 returns at once: position is left as given and no error is reported.
void IFileSeek(std::int32_t handle, std::int32_t& position, int method) {
    if (method < 0 || method > 2) return;
    int status = 0;
    yyseek(handle, position, method, status);
    if (status != OS_OK) {
        file_failure(ErrReadWrite, status, "IFileSeek");
        position = -1;
    }
}

void ifilereadchar1(std::int32_t handle, std::string& buffer, std::int32_t count, std::int32_t& done) {
    IFileReadChar(handle, buffer, count, done);
}
void ifilereadchar2(std::int32_t handle, std::string& buffer, std::int32_t count, std::int32_t& done) {
    IFileReadChar(handle, buffer, count, done);
}
void ifilewritechar1(std::int32_t handle, std::string_view buffer, std::int32_t count, std::int32_t& done) {
    IFileWriteChar(handle, buffer, count, done);
}
void ifilewritechar2(std::int32_t handle, std::string_view buffer, std::int32_t count, std::int32_t& done) {
    IFileWriteChar(handle, buffer, count, done);
}

// A nonzero status stops every later call, so a run of writes halts at its first failure and keeps
// that failure's code.
void yywrite(std::string_view text, int& status) {
    if (status != 0) return;
    status = yyunitwrite(quinda.LFNGEN, text);
}

// ---------------------------------------------------------------- text units

int yyunitopen(std::int32_t unit, std::string_view given, TextUnitMode mode) {
    const std::string_view name = txt_arg(given);
    // Closing first means a failed open leaves the unit closed, not holding its old file.
    yyunitclose(unit);
    TextUnit u;
    u.mode = mode;
    const int rc = mode == TextUnitWrite
                       ? os_file_open(name, OS_ACCESS_WRITE, OS_SHARE_READ, OS_CREATE_ALWAYS, u.handle)
                       : os_file_open(name, OS_ACCESS_READ, OS_SHARE_READ | OS_SHARE_WRITE, OS_OPEN_EXISTING,
                                      u.handle);
    if (rc != OS_OK) return rc;
    // The unit enters the map only after the open succeeds.
    text_units.units[unit] = u;
    return OS_OK;
}

int yyunitopensave(std::int32_t unit, std::string_view given) {
    const std::string_view name = txt_arg(given);
    yyunitclose(unit);
    TextUnit u;
    u.mode = TextUnitWrite;
    // A non-empty target marks a save unit. Close and reset abandon such a unit rather than
    // closing its handle.
    u.target = std::string(name);
    const int rc = os_file_save_begin(name, u.temp, u.handle, OsSaveWhere::InPlaceWhereNeeded);
    if (rc != OS_OK) return rc;
    text_units.units[unit] = u;
    return OS_OK;
}

// Only save units can commit. The entry is erased before the commit, so the unit is closed
// whatever the commit returns.
int yyunitcommit(std::int32_t unit) {
    const auto it = text_units.units.find(unit);
    if (it == text_units.units.end() || it->second.target.empty()) return OS_ERROR_INVALID_HANDLE;
    const TextUnit u = it->second;
    text_units.units.erase(it);
    return os_file_save_commit(u.handle, u.temp, u.target);
}

int yyunitread(std::int32_t unit, std::string& line, std::size_t keep) {
    line.clear();
    const auto it = text_units.units.find(unit);
    if (it == text_units.units.end() || it->second.mode != TextUnitRead) return OS_ERROR_INVALID_HANDLE;
    TextUnit& u = it->second;
    for (;;) {
        const std::size_t lf = u.pending.find('\n');
        // At end of file, bytes left without an LF form the last line. For pending "ab\r\ncd" with
        // keep 1, the line is "ab\r", which drops its CR and is cut to "a"; "cd" then comes out on
        // the next call.
        if (lf != std::string::npos || (u.at_end && !u.pending.empty())) {
            const std::size_t n = lf == std::string::npos ? u.pending.size() : lf;
            line = u.pending.substr(0, n);
            u.pending.erase(0, lf == std::string::npos ? n : n + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() > keep) line.resize(keep);
            return OS_OK;
        }
        if (u.at_end) return OS_ERROR_HANDLE_EOF;
        // Of a line not ended yet only what the reader keeps is held, and
        // one byte more, so that a CR there is not taken for the one before
        // the line end: a file of one endless line cannot fill the memory.
        if (u.pending.size() > keep && u.pending.size() - keep > 1) u.pending.resize(keep + 1);
        char chunk[4096];
        std::int32_t got = 0;
        const int rc = os_file_read(u.handle, chunk, sizeof chunk, got);
        if (rc != OS_OK) return rc;
        // A read of zero bytes means end of file. The loop still runs once more, to hand out the
        // remainder or return OS_ERROR_HANDLE_EOF.
        if (got == 0) u.at_end = true;
        u.pending.append(chunk, static_cast<std::size_t>(got));
    }
}

int yyunitwrite(std::int32_t unit, std::string_view line) {
    const auto it = text_units.units.find(unit);
    if (it == text_units.units.end() || it->second.mode != TextUnitWrite) return OS_ERROR_INVALID_HANDLE;
    // The added LF must keep the record's size within int32: a line of INT32_MAX bytes would make
    // INT32_MAX + 1.
    if (line.size() >= static_cast<std::size_t>(INT32_MAX)) return OS_ERROR_INVALID_PARAMETER;
    std::string record(line);
    record += '\n';
    std::int32_t done = 0;
    // The byte count written is not checked; only the write's code is returned.
    return os_file_write(it->second.handle, record.data(), static_cast<std::int32_t>(record.size()), done);
}

TextUnitCloseFn text_unit_close_hook = &os_file_close;

int yyunitclose(std::int32_t unit) {
    const auto it = text_units.units.find(unit);
    if (it == text_units.units.end()) return OS_OK;
    int code = OS_OK;
    // Abandoning a save unit leaves code at OS_OK. A null hook falls back to os_file_close.
    if (!it->second.target.empty()) os_file_save_abandon(it->second.handle, it->second.temp);
    else code = text_unit_close_hook ? text_unit_close_hook(it->second.handle) : os_file_close(it->second.handle);
    text_units.units.erase(it);
    return code;
}

bool yyunitopened(std::int32_t unit) { return text_units.units.count(unit) != 0; }

void reset_text_units() {
    // Units are closed here with os_file_close directly, not through the hook, and the hook is
    // restored afterwards.
    for (auto& [unit, u] : text_units.units) {
        if (!u.target.empty()) os_file_save_abandon(u.handle, u.temp);
        else os_file_close(u.handle);
    }
    text_units = TextUnitState{};
    text_unit_close_hook = &os_file_close;
}
