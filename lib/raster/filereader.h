#pragma once
// A buffered reader over an open file for the image readers and the
// picture counters: exact reads that say when the file fell short, and
// skips and seeks by absolute position. Nothing is read past the caller's
// buffers. The file is reached through FileAccess, so the same reader
// serves the byte-file service (which reports its own failures) and the
// OS layer's calls (whose status the caller keeps).
#include <cstdint>
#include <vector>

class FileAccess {
public:
    virtual ~FileAccess() = default;
    // Up to N bytes into OUT: the count read, 0 at the end or on failure.
    virtual std::int64_t read(std::uint8_t* out, std::int64_t n) = 0;
    // False when the file cannot be positioned there.
    virtual bool seek(std::int64_t position) = 0;
    // The file's size, -1 on failure; the position is left to the reader.
    virtual std::int64_t size() = 0;
};

// An open file of the byte-file service.
class ByteFileAccess final : public FileAccess {
public:
    explicit ByteFileAccess(std::int32_t handle) : handle_(handle) {}
    std::int64_t read(std::uint8_t* out, std::int64_t n) override;
    bool seek(std::int64_t position) override;
    std::int64_t size() override;

private:
    std::int32_t handle_;
};

class ImageFileReader {
public:
    explicit ImageFileReader(FileAccess& file, std::int64_t position = 0);
    // False when the file ends (or fails) before N bytes.
    bool read(std::uint8_t* out, std::int64_t n);
    bool get(std::uint8_t& b);
    bool skip(std::int64_t n);
    bool seek(std::int64_t position);
    std::int64_t position() const { return base_ + static_cast<std::int64_t>(pos_); }
    // The file's size (-1 unknown); the reading position stays.
    std::int64_t size();

private:
    bool fill();
    FileAccess& file_;
    std::vector<std::uint8_t> buf_;
    std::size_t pos_ = 0, end_ = 0;
    std::int64_t base_ = 0;  // file position of buf_[0]
    bool done_ = false;
};

// Size of an open file of the byte-file service (its position is left at
// the start), -1 on failure.
std::int64_t image_file_size(std::int32_t handle);
