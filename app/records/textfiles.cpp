#include "app/records/records.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "lib/window/text.h"
#include "platform/system/os_error.h"
#include "platform/system/os_file.h"

// ---- TextIn ----

namespace {
std::string system_error_text(int err) { return std::error_code(err, std::generic_category()).message(); }
std::string larger_than(std::size_t max_bytes) { return "larger than " + std::to_string(max_bytes) + " bytes"; }
// At most what one read takes (the rest is read by the next).
std::int32_t read_count(std::size_t bytes) { return static_cast<std::int32_t>(std::min<std::size_t>(bytes, 1u << 30)); }


// The buffers streamed files are read through, kept for the next file: its
// text then goes into memory that is already the process's and warm, not
// into pages the system first has to clear.
struct PooledBuffer {
    OsLargeBuffer bytes;
    std::size_t capacity = 0;
};
std::vector<PooledBuffer>& buffer_pool() {
    // Never destroyed: an input may close after static destruction began.
    static auto* pool = new std::vector<PooledBuffer>;
    return *pool;
}
constexpr std::size_t PooledBuffers = 2;
constexpr std::size_t PooledCapacity = std::size_t{8} << 20;
std::size_t stream_block = std::size_t{256} << 10;
}  // namespace

struct TextIn::Stream {
    std::int32_t handle = -1;
    OsLargeBuffer bytes;   // capacity bytes of text and Slack more
    std::size_t capacity = 0;
    std::size_t max_bytes = SIZE_MAX;
    std::size_t read = 0;     // bytes read since the start of the file
    bool eof = false;
    bool from_start = true;   // the text held begins at the start of the file
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    Stream(std::int32_t h, std::size_t max) : handle(h), max_bytes(max) {
        auto& pool = buffer_pool();
        if (!pool.empty() && pool.back().capacity >= stream_block) {
            bytes = std::move(pool.back().bytes);
            capacity = pool.back().capacity;
            pool.pop_back();
        } else {
            bytes = os_large_buffer(stream_block + Slack);
            capacity = bytes ? stream_block : 0;
        }
    }
    ~Stream() {
        os_file_close(handle);
        auto& pool = buffer_pool();
        if (bytes && capacity <= PooledCapacity && pool.size() < PooledBuffers)
            pool.push_back(PooledBuffer{std::move(bytes), capacity});
    }
};

TextIn::TextIn() = default;
TextIn::~TextIn() = default;
TextIn::TextIn(TextIn&&) noexcept = default;
TextIn& TextIn::operator=(TextIn&&) noexcept = default;

std::size_t TextIn::set_stream_block(std::size_t bytes) {
    const std::size_t was = stream_block;
    stream_block = std::max<std::size_t>(bytes, 1);
    return was;
}

std::int32_t TextIn::open_file(std::string name, TextLimits limits, std::int64_t& size) {
    *this = TextIn();
    max_line_ = limits.line;
    name_ = std::move(name);
    if (name_.empty()) {
        error_ = "no file named";
        return -1;
    }
    // Only regular files are texts: a device or a FIFO can deliver without end.
    std::int32_t handle = -1;
    if (const int rc = os_file_open_regular(name_, handle, size); rc != OS_OK) {
        error_ = os_error_reason(rc);
        return -1;
    }
    if (static_cast<std::uintmax_t>(size) > limits.bytes) {
        error_ = larger_than(limits.bytes);
        os_file_close(handle);
        return -1;
    }
    return handle;
}

bool TextIn::open(std::string_view name, std::size_t max_bytes) { return read_file(txt_c(name), TextLimits{max_bytes}); }

bool TextIn::open(std::string_view name, TextLimits limits) { return read_file(txt_c(name), limits); }

bool TextIn::open_whole(std::string_view name, std::size_t max_bytes) {
    return read_file(std::string(name), TextLimits{max_bytes});
}

bool TextIn::read_file(std::string name, TextLimits limits) {
    const std::size_t max_bytes = limits.bytes;
    std::int64_t size = 0;
    const std::int32_t handle = open_file(std::move(name), limits, size);
    if (handle < 0) return false;
    // A large file goes through the kept buffer, not into as many fresh
    // pages as it has, which a fresh process pays for page by page.
    if (size >= StreamBytes) return stream(handle, max_bytes);
    // Else read straight into a buffer of the file's size (a few more bytes
    // are taken as they come, should it grow meanwhile). The buffer is not
    // cleared first: every byte kept is one read.
    std::size_t have = 0, room = size > 0 ? static_cast<std::size_t>(size) + 1 : 65536;
    OsLargeBuffer bytes = os_large_buffer(room + Slack);
    if (!bytes) error_ = system_error_text(ENOMEM);
    while (error_.empty()) {
        if (have == room) {
            OsLargeBuffer more = os_large_buffer(2 * room + Slack);
            if (!more) {
                error_ = system_error_text(ENOMEM);
                break;
            }
            std::memcpy(more.get(), bytes.get(), have);
            bytes = std::move(more);
            room *= 2;
        }
        std::int32_t got = 0;
        if (const int rc = os_file_read(handle, bytes.get() + have, read_count(room - have), got); rc != OS_OK) {
            error_ = os_error_reason(rc);
            break;
        }
        if (got == 0) break;
        // A file that grows while it is read still stops at the bound.
        if (static_cast<std::size_t>(got) > max_bytes - have) {
            error_ = larger_than(max_bytes);
            break;
        }
        have += static_cast<std::size_t>(got);
    }
    os_file_close(handle);
    if (!error_.empty()) return false;
    bytes_ = std::move(bytes);
    buf_ = std::string_view(bytes_.get(), have);
    open_ = true;
    return true;
}

bool TextIn::open_streamed(std::string_view name, std::size_t max_bytes) {
    return open_streamed(name, TextLimits{max_bytes});
}

bool TextIn::open_streamed(std::string_view name, TextLimits limits) {
    std::int64_t size = 0;
    const std::int32_t handle = open_file(txt_c(name), limits, size);
    return handle >= 0 && stream(handle, limits.bytes);
}

bool TextIn::stream(std::int32_t handle, std::size_t max_bytes) {
    stream_ = std::make_unique<Stream>(handle, max_bytes);
    if (!stream_->bytes) {
        error_ = system_error_text(ENOMEM);
        stream_.reset();
        return false;
    }
    buf_ = std::string_view(stream_->bytes.get(), 0);
    open_ = true;
    return true;
}

bool TextIn::refill() {
    Stream& s = *stream_;
    if (s.eof || !error_.empty()) return false;
    // The line last read stays, for back().
    const std::size_t from = std::min(pos_, last_);
    const std::size_t keep = buf_.size() - from;
    if (s.capacity - keep < std::max<std::size_t>(stream_block / 2, 1)) {
        // A line longer than the buffer: it grows (doubling, so that a very
        // long line is not copied over and over).
        const std::size_t capacity = std::max(keep + stream_block, 2 * s.capacity);
        OsLargeBuffer more = os_large_buffer(capacity + Slack);
        if (!more) {
            error_ = system_error_text(ENOMEM);
            return false;
        }
        std::memcpy(more.get(), s.bytes.get() + from, keep);
        s.bytes = std::move(more);
        s.capacity = capacity;
    } else if (from > 0) {
        std::memmove(s.bytes.get(), s.bytes.get() + from, keep);
    }
    if (from > 0) s.from_start = false;
    pos_ -= from;
    if (last_ != std::string::npos) last_ -= from;
    char* const b = s.bytes.get();
    buf_ = std::string_view(b, keep);
    std::int32_t got = 0;
    if (const int rc = os_file_read(s.handle, b + keep, read_count(std::min(s.capacity - keep, stream_block)), got);
        rc != OS_OK) {
        error_ = os_error_reason(rc);
        return false;
    }
    if (got == 0) {
        s.eof = true;
        return false;
    }
    // A file that grows while it is read still stops at the bound.
    if (static_cast<std::size_t>(got) > s.max_bytes - s.read) {
        error_ = larger_than(s.max_bytes);
        return false;
    }
    s.read += static_cast<std::size_t>(got);
    buf_ = std::string_view(b, keep + static_cast<std::size_t>(got));
    return true;
}

void TextIn::open_text(std::string text, std::string name) {
    *this = TextIn();
    bytes_ = os_large_buffer(text.size() + Slack);
    std::memcpy(bytes_.get(), text.data(), text.size());
    buf_ = std::string_view(bytes_.get(), text.size());
    name_ = std::move(name);
    open_ = true;
}

bool TextIn::too_long(std::size_t start, std::size_t length) {
    if (length <= max_line_) return false;
    error_ = "longer than " + std::to_string(max_line_) + " characters";
    long_line_ = line_no_ + 1;
    // A first line this long with a CR within the limit's length (which
    // lies within the line however it was read): the file's lines end in CR.
    long_line_cr_ = long_line_ == 1 && buf_.substr(start, max_line_).find('\r') != std::string_view::npos;
    return true;
}

bool TextIn::next_line(std::string_view& line) {
    if (failed()) return false;
    std::size_t nl = buf_.find('\n', pos_);
    if (stream_) {
        while (nl == std::string::npos) {
            const std::size_t searched = buf_.size() - std::min(pos_, buf_.size());
            // A line already past the limit (even without a CR at its end)
            // is not read further: a file without line ends is never held
            // whole.
            if (searched > 0 && searched - 1 > max_line_) break;
            if (!refill()) break;
            nl = buf_.find('\n', pos_ + searched);
        }
        if (!error_.empty()) return false;
    }
    if (pos_ >= buf_.size()) return false;
    std::size_t end = nl == std::string::npos ? buf_.size() : nl;
    const std::size_t start = pos_;
    if (end > start && buf_[end - 1] == '\r') --end;
    if (too_long(start, end - start)) return false;
    pos_ = nl == std::string::npos ? buf_.size() : nl + 1;
    line = buf_.substr(start, end - start);
    last_ = start;
    ++line_no_;
    return true;
}

bool TextIn::cr_line_ends() const {
    if (long_line_ > 0) return long_line_cr_;
    if (line_no_ != 1 || last_ == std::string::npos || last_ >= buf_.size() || !at_end()) return false;
    std::string_view line = buf_.substr(last_);
    const std::size_t nl = line.find('\n');
    // Its one line end is CR LF: the lines of such a file end so.
    if (nl != std::string_view::npos && nl > 0 && line[nl - 1] == '\r') return false;
    line = line.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line.find('\r') != std::string_view::npos;
}

void TextIn::back() {
    if (pos_ == 0) {
        // The line before lies ahead of what a streamed file holds: read up
        // to it again.
        if (stream_ && !stream_->from_start && line_no_ > 0) {
            const long n = line_no_ - 1;
            rewind();
            std::string_view skip;
            while (line_no_ < n && next_line(skip)) {
            }
        }
        return;
    }
    std::size_t q = pos_;
    if (buf_[q - 1] == '\n') --q;
    const std::size_t nl = q == 0 ? std::string::npos : buf_.rfind('\n', q - 1);
    pos_ = nl == std::string::npos ? 0 : nl + 1;
    if (line_no_ > 0) --line_no_;
}

void TextIn::rewind() {
    pos_ = 0;
    line_no_ = 0;
    last_ = std::string::npos;
    // A file read again: a failed read is tried again.
    error_.clear();
    long_line_ = 0;
    long_line_cr_ = false;
    if (!stream_) return;
    // A streamed file still held from its start goes on from what is held.
    if (stream_->from_start) return;
    Stream& s = *stream_;
    s.eof = false;
    s.read = 0;
    s.from_start = true;
    buf_ = std::string_view(s.bytes.get(), 0);
    std::int64_t at = -1;
    if (const int rc = os_file_seek(s.handle, 0, OS_SEEK_BEGIN, at); rc != OS_OK) error_ = os_error_reason(rc);
}

bool TextIn::at_end() const {
    if (pos_ < buf_.size()) return failed();
    if (!stream_ || stream_->eof || failed()) return true;
    // Whether the file holds more than has been read, without reading it.
    char c;
    std::int32_t got = 0;
    return os_file_read_at(stream_->handle, static_cast<std::int64_t>(stream_->read), &c, 1, got) != OS_OK || got <= 0;
}

// ---- TextOut ----

TextOut::~TextOut() { discard(); }

bool TextOut::create(std::string_view name) {
    discard();
    buf_.clear();
    failed_ = false;
    finished_ = false;
    in_memory_ = false;
    error_.clear();
    name_ = txt_c(name);
    if (name_.empty()) {
        error_ = "no file named";
        return false;
    }
    // The platform's save: through a link to its target, keeping the
    // target's mode, refusing a device or anything else not a regular file.
    if (const int rc = os_file_save_begin(name_, tmp_, handle_); rc != OS_OK) {
        error_ = os_error_reason(rc);
        tmp_.clear();
        handle_ = -1;
        return false;
    }
    // Room for what is pending and the record that passes the mark.
    buf_.reserve(FlushBytes + FlushBytes / 2);
    open_ = true;
    return true;
}

void TextOut::memory() {
    discard();
    buf_.clear();
    name_ = "(memory)";
    failed_ = false;
    in_memory_ = true;
    open_ = true;
}

void TextOut::line(std::string_view text) {
    if (!open_) return;
    buf_.append(text);
    buf_.append("\r\n");
    appended();
}

void TextOut::appended() {
    if (!in_memory_ && buf_.size() >= FlushBytes) flush_some();
}

void TextOut::flush_some() {
    std::size_t done = 0;
    while (done < buf_.size() && !failed_) {
        const auto chunk = static_cast<std::int32_t>(std::min<std::size_t>(buf_.size() - done, 1u << 30));
        std::int32_t put = 0;
        if (const int rc = os_file_write(handle_, buf_.data() + done, chunk, put); rc != OS_OK || put <= 0) {
            error_ = os_error_reason(rc != OS_OK ? rc : OS_ERROR_GEN_FAILURE);
            failed_ = true;
            break;
        }
        done += static_cast<std::size_t>(put);
    }
    buf_.clear();
}

bool TextOut::finish() {
    if (finished_) return true;
    if (!open_) return false;
    if (in_memory_) return true;
    open_ = false;
    flush_some();
    if (failed_) {
        discard();
        return false;
    }
    const int rc = os_file_save_finish(handle_, tmp_);
    handle_ = -1;
    if (rc != OS_OK) {
        error_ = os_error_reason(rc);
        tmp_.clear();
        return false;
    }
    finished_ = true;
    return true;
}

void TextOut::start_writeback() {
    if (!open_ || in_memory_) return;
    flush_some();
    if (!failed_) os_file_start_writeback(handle_);
}

bool TextOut::commit() { return in_memory_ ? open_ : rename_together({this}); }

bool TextOut::rename_together(std::initializer_list<TextOut*> outs) {
    std::vector<OsSaveTarget> saves;
    std::vector<TextOut*> files;
    for (TextOut* o : outs) {
        if (o->in_memory_) continue;
        if (!o->finish()) return false;
        saves.push_back({o->tmp_, o->name_});
        files.push_back(o);
    }
    std::size_t failed = 0;
    const int rc = os_file_save_rename_all(saves, failed);
    for (TextOut* o : files) {
        o->finished_ = false;
        o->tmp_.clear();
    }
    if (rc != OS_OK && failed < files.size()) files[failed]->error_ = os_error_reason(rc);
    return rc == OS_OK;
}

bool commit_outputs(std::initializer_list<TextOut*> outs) {
    // Every output is finished before any is put in place, so that a write
    // that fails (a full disk) replaces nothing.
    for (TextOut* o : outs)
        if (!o->finish()) {
            app_io_error("cannot write", *o);
            for (TextOut* d : outs) d->discard();
            return false;
        }
    if (TextOut::rename_together(outs)) return true;
    for (TextOut* o : outs)
        if (!o->error().empty()) app_io_error("cannot write", *o);
    for (TextOut* d : outs) d->discard();
    return false;
}

void TextOut::discard() {
    if (handle_ >= 0 || !tmp_.empty()) os_file_save_abandon(handle_, tmp_);
    handle_ = -1;
    tmp_.clear();
    open_ = false;
    finished_ = false;
}
