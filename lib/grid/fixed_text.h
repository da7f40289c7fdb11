#pragma once
// Texts in the fixed character buffers of the grid and editor windows'
// records and of the callers' arguments, which are read as C strings.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

// Copies a text, up to a NUL in it, into a buffer of `room` bytes: cut to
// fit and ended by a NUL. A buffer without room is left alone.
inline void copy_to_buffer(char* dst, std::size_t room, std::string_view src) {
    if (room == 0) return;
    const std::size_t n = std::min(room - 1, src.substr(0, src.find('\0')).size());
    if (n > 0) std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
}

template <std::size_t N>
void copy_to_buffer(char (&dst)[N], std::string_view src) {
    copy_to_buffer(dst, N, src);
}
