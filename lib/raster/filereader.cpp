/*
 * Adapts the byte-file service to FileAccess and reads any FileAccess through a 64 KiB block.
 * ImageFileReader keeps base_ (the file position of buf_[0]), pos_ and end_, so position() is
 * base_ + pos_. A seek inside the buffered block only moves pos_; any other seek positions the
 * file and empties the buffer, so the next read refills from there. done_ stops refills after an
 * empty read until a seek succeeds.
 */
#include "lib/raster/filereader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <span>

#include "lib/window/bytefile.h"

namespace {
constexpr std::size_t BlockSize = 65536;
}

std::int64_t ByteFileAccess::read(std::uint8_t* out, std::int64_t n) {
    // The service takes a 32-bit count: a larger N reads at most INT32_MAX bytes, and a negative N
    // reads none.
    const std::int32_t count = static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 0, INT32_MAX));
    std::int32_t got = 0;
    IFileReadChar(handle_, std::span<std::uint8_t>(out, static_cast<std::size_t>(count)), count, got);
    // A negative count from the service is reported as 0, the FileAccess sign of an end or a
    // failure.
    return std::max(got, 0);
}

bool ByteFileAccess::seek(std::int64_t position) {
    // Byte files address positions with 32-bit words.
    if (position < 0 || position > INT32_MAX) return false;
    std::int32_t p = static_cast<std::int32_t>(position);
    IFileSeek(handle_, p, 0);
    return p >= 0;
}

std::int64_t ByteFileAccess::size() {
    std::int32_t end = 0;
    IFileSeek(handle_, end, 2);
    return end;
}

ImageFileReader::ImageFileReader(FileAccess& file, std::int64_t position) : file_(file), buf_(BlockSize) {
    // Out of the buffer's range, so that the file itself is positioned.
    base_ = -1;
    // A failed seek leaves done_ set, so reads fail, while position() still reports the requested
    // place.
    if (!seek(position)) base_ = std::max<std::int64_t>(position, 0);
}

bool ImageFileReader::fill() {
    if (done_) return false;
    // fill runs only when pos_ equals end_, so the new block starts where the old one ended: base_
    // 0 with end_ 65536 gives base_ 65536.
    base_ += static_cast<std::int64_t>(end_);
    pos_ = end_ = 0;
    const std::int64_t got = file_.read(buf_.data(), static_cast<std::int64_t>(buf_.size()));
    if (got <= 0) {
        done_ = true;
        return false;
    }
    end_ = static_cast<std::size_t>(got);
    return true;
}

bool ImageFileReader::get(std::uint8_t& b) {
    if (pos_ == end_ && !fill()) return false;
    b = buf_[pos_++];
    return true;
}

bool ImageFileReader::read(std::uint8_t* out, std::int64_t n) {
    while (n > 0) {
        if (pos_ == end_ && !fill()) return false;
        // For example, with n 100 and 30 bytes buffered, 30 are copied and the loop refills for
        // the other 70.
        const std::size_t take = static_cast<std::size_t>(std::min<std::int64_t>(n, static_cast<std::int64_t>(end_ - pos_)));
        std::memcpy(out, buf_.data() + pos_, take);
        out += take;
        pos_ += take;
        n -= static_cast<std::int64_t>(take);
    }
    return true;
}

bool ImageFileReader::skip(std::int64_t n) {
    if (n < 0) return false;
    return seek(position() + n);
}

bool ImageFileReader::seek(std::int64_t position) {
    if (position < 0) return false;
    // The bound is inclusive: at base_ + end_, pos_ becomes end_ and the next read refills from
    // the file's current place, which is that position.
    if (position >= base_ && position <= base_ + static_cast<std::int64_t>(end_)) {
        pos_ = static_cast<std::size_t>(position - base_);
        return true;
    }
    if (!file_.seek(position)) {
        done_ = true;
        return false;
    }
    base_ = position;
    pos_ = end_ = 0;
    done_ = false;
    return true;
}

std::int64_t ImageFileReader::size() {
    const std::int64_t at = position();
    const std::int64_t n = file_.size();
    // Finding the size moved the file: what the buffer holds is read again.
    base_ = -1;
    pos_ = end_ = 0;
    // If the file cannot be seeked back, base_ still keeps position() at AT.
    if (!seek(at)) base_ = at;
    return n;
}

std::int64_t image_file_size(std::int32_t handle) {
    ByteFileAccess file(handle);
    const std::int64_t end = file.size();
    if (end < 0) return -1;
    return file.seek(0) ? end : -1;
}
