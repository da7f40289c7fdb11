#pragma once
// Processes of the platform layer. A program is started without a shell,
// so that one that cannot be started is refused with the system's code;
// os_process_start alone runs a line through the POSIX shell ("/bin/sh -c"),
// for lines that need its syntax. Texts are library text (1252). Codes as in
// os_error.h.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Starts the shell with the command line; process is a small non-zero handle, -1 on failure.
// The child inherits the environment (os_env_set) and the current directory.
int os_process_start(std::string_view command, std::int32_t& process);

// Starts a program with an argument list, without a shell: args[0] is the
// program (found on the PATH when it has no "/"), every other element one
// argument as it stands. Codes as for os_process_start.
int os_process_start_args(const std::vector<std::string>& args, std::int32_t& process);

// A command line split into its words: blanks and tabs separate them; a
// double quote begins or ends a stretch whose blanks and tabs belong to the
// word (the quote itself does not), so "" is an empty word; 2n backslashes
// before a quote give n backslashes, 2n + 1 give n and a quote character;
// any other backslash is a character as it stands.
std::vector<std::string> os_command_line_words(std::string_view line);

// Starts the program that a command line names: its first word, found on
// the PATH when it has no "/", with the other words as its arguments
// (os_command_line_words), without a shell. A program that does not exist
// is OS_ERROR_FILE_NOT_FOUND (OS_ERROR_PATH_NOT_FOUND when its folder does
// not exist either), one that may not be run OS_ERROR_ACCESS_DENIED; a
// line that names no program is OS_ERROR_FILE_NOT_FOUND too.
int os_process_start_program(std::string_view command_line, std::int32_t& process);

// Waits up to timeout_ms milliseconds (negative: without limit) for the
// process to end: 0 with its exit code (128 + the signal number when a
// signal ended it), OS_ERROR_WAIT_TIMEOUT while it still runs. A process
// that has ended can be asked again and gives the same exit code.
int os_process_wait(std::int32_t process, int timeout_ms, int& exit_code);

// Releases the handle. A process still running goes on; it is reaped
// when it ends, without anyone waiting for it.
void os_process_close(std::int32_t process);
