/*
 * Turns input and output failures into one-line messages and hands them to a replaceable sink,
 * which by default prints to standard error. File names are shown through shown_name, and line
 * numbers are added where known. Errors on a text file first check for a failed read or CR-only
 * line ends, and either one replaces the caller's message. app_set_error_sink decides where
 * program text and already-shown text go.
 */
#include "app/records/records.h"

#include <cstdio>

#include "lib/window/osservices.h"
#include "platform/system/os_codepage.h"
#include "platform/system/os_file.h"

// ---- errors ----

void app_text_to_stderr(std::string_view text) {
    // The view is not null-terminated, so its length bounds the print.
    std::fprintf(stderr, "zeltramo: %.*s\n", static_cast<int>(text.size()), text.data());
}

// The program's text, in the system's characters.
void app_error_to_stderr(std::string_view message) { app_text_to_stderr(os_cp1252_to_utf8(message)); }

namespace {
AppErrorSink error_sink = app_error_to_stderr;
AppErrorSink shown_sink = app_text_to_stderr;   // null: to error_sink, in the library's text
}  // namespace

// A null sink restores the default; a null shown sink sends shown text through the new error sink
// if one was given, otherwise to standard error.
void app_set_error_sink(AppErrorSink sink, AppErrorSink shown) {
    error_sink = sink ? sink : app_error_to_stderr;
    shown_sink = shown ? shown : sink ? nullptr : app_text_to_stderr;
}

void app_input_error(std::string_view message) { error_sink(message); }

void app_input_error_shown(std::string_view text) {
    // With no shown sink, the text is converted by os_shown_in_text and goes to the error sink.
    if (shown_sink) return shown_sink(text);
    error_sink(os_shown_in_text(text));
}

// An empty or absolute name is shown as given; otherwise it is joined to the directory yydirn
// reports, or shown bare if that call returns a nonzero status.
std::string shown_name(std::string_view name) {
    // On one line and findable, whoever chose the name.
    if (name.empty() || name.front() == '/') return os_shown_text_name(name);
    std::string dir;
    int status = 0, too_small = 0;
    yydirn(dir, status, too_small, PathRoom);
    if (status != 0) return os_shown_text_name(name);
    return os_shown_text_name(os_path_join(dir, name));
}

namespace {
std::string file_error_text(const std::string& file, long line, std::string_view why) {
    std::string m = "input error in file " + shown_name(file);
    // A line of 0 or less leaves out the line part, e.g. "input error in file a.dat: ...".
    if (line > 0) m += ", line " + std::to_string(line);
    m += ": ";
    m += why;
    return m;
}
}  // namespace

void app_file_error(const std::string& file, long line, std::string_view why) {
    app_input_error(file_error_text(file, line, why));
}

namespace {
std::string cr_only_text(const TextIn& in) {
    return file_error_text(in.name(), 0, "its lines end in CR only; the program reads lines that end in LF or CR LF");
}
// A file whose lines end in CR alone: said instead of what its first "line"
// lacked.
bool cr_only(const TextIn& in) {
    if (!in.cr_line_ends()) return false;
    app_input_error(cr_only_text(in));
    return true;
}
}  // namespace

void app_file_error(const TextIn& in, std::string_view why) {
    if (!cr_only(in)) app_file_error(in.name(), in.line_number(), why);
}

namespace {
std::string io_text(std::string_view action, const std::string& name, const std::string& reason) {
    std::string m(action);
    // A blank name (a map file field left empty) is no place to show.
    m += " file";
    if (!name.empty()) {
        m += ' ';
        m += shown_name(name);
    }
    if (!reason.empty()) m += ": " + reason;
    return m;
}
}  // namespace

void app_io_error(std::string_view action, const TextIn& in) { app_input_error(io_text(action, in.name(), in.error())); }
void app_io_error(std::string_view action, const TextOut& out) {
    app_input_error(io_text(action, out.name(), out.error()));
}
void app_io_error(std::string_view action, const std::string& name, const std::string& reason) {
    app_input_error(io_text(action, name, reason));
}

std::string app_read_failure(const TextIn& in) {
    // A positive long_line means reading stopped at that line; a CR-only file reports its line
    // ends instead.
    if (in.long_line() > 0)
        return in.cr_line_ends() ? cr_only_text(in) : file_error_text(in.name(), in.long_line(), in.error());
    return io_text("cannot read", in.name(), in.error());
}

bool app_read_failed(const TextIn& in) {
    // False lets the caller go on to its own message.
    if (!in.failed()) return false;
    app_input_error(app_read_failure(in));
    return true;
}

std::string name_to_utf8(std::string_view name) { return os_cp1252_to_utf8(name); }

void app_read_error(const TextIn& in, RecStatus st, std::string_view what) {
    // A file whose reading failed: that is what went wrong, as when opening
    // it fails.
    if (app_read_failed(in)) return;
    if (cr_only(in)) return;
    std::string m = st == RecStatus::End ? "unexpected end of file " : "input error in file ";
    m += shown_name(in.name());
    // At end of file with no line read, no line is named, e.g. "unexpected end of file a.dat: grid
    // expected".
    if (st != RecStatus::End || in.line_number() > 0) m += ", line " + std::to_string(in.line_number());
    m += ": ";
    m += what;
    m += " expected";
    app_input_error(m);
}
