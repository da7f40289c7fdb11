#pragma once
// Internals of the file layer shared by its parts: the handle table (in
// os_file.cpp) and the saving of files (os_save.cpp).
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "platform/system/os_codepage.h"
#include "platform/system/os_error.h"

namespace osf {

inline std::string to_os(std::string_view name) { return os_cp1252_to_utf8(name); }
inline std::string from_os(std::string_view name) { return os_utf8_to_cp1252(name); }

inline int last_error(const std::string& path) { return os_error_from_errno(errno, path); }

// The descriptor of an open handle that allows the access asked for (0: any).
int descriptor(std::int32_t handle, int need, int& fd);
// Gives an open descriptor of the file dev and ino name its handle; closes
// it when the table is full.
int add_file(int fd, int access, int share, dev_t dev, ino_t ino, std::int32_t& handle);

}  // namespace osf
