#pragma once
// Little-endian fields of byte buffers: the numbers of the file and record
// layouts the library and this layer read and write (BMP and PCX headers,
// DIBs, metafile records, resources). It lives at the bottom layer so that
// both sides use the one version.
#include <cstdint>
#include <span>

inline std::uint32_t le16(const std::uint8_t* p) { return p[0] | std::uint32_t{p[1]} << 8; }
inline std::uint32_t le32(const std::uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

// The field at byte AT of B; a field not wholly inside B reads as 0.
inline std::uint32_t le16(std::span<const std::uint8_t> b, std::int64_t at) {
    return at < 0 || at + 2 > static_cast<std::int64_t>(b.size()) ? 0u : le16(b.data() + at);
}
inline std::uint32_t le32(std::span<const std::uint8_t> b, std::int64_t at) {
    return at < 0 || at + 4 > static_cast<std::int64_t>(b.size()) ? 0u : le32(b.data() + at);
}

inline void put_le16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void put_le32(std::uint8_t* p, std::uint32_t v) {
    put_le16(p, v);
    put_le16(p + 2, v >> 16);
}
