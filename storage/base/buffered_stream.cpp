/*
 * Gathers small reads and writes into whole-buffer transfers. One buffer and one count serve both
 * directions, as unread bytes when reading and pending bytes when writing, so a stream must go
 * through start() before it changes direction.
 */
#include "storage/base/buffered_stream.h"

#include <cstring>

namespace zul {

void BufferedStream::start(std::FILE *file) {
    file_ = file;
    // Bytes still pending from an earlier write are dropped here, not written; end() must come
    // first.
    count_ = 0;
    cursor_ = 0;
    inputEnded_ = false;
    writeFailed_ = false;
}

bool BufferedStream::read(void *dst, int32_t n) {
    if (n < 0) return false;
    auto *out = static_cast<unsigned char *>(dst);
    while (true) {
        if (n <= count_) {
            if (n > 0) std::memcpy(out, buffer_ + cursor_, static_cast<std::size_t>(n));
            cursor_ += n;
            count_ -= n;
            return true;
        }
        // What is left goes to dst first, so that a read cut short by the
        // end of the input still delivers every byte the file had.
        if (count_ > 0) {
            std::memcpy(out, buffer_ + cursor_, static_cast<std::size_t>(count_));
            out += count_;
            n -= count_;
            cursor_ += count_;
            count_ = 0;
        }
        if (inputEnded_ || !file_) {
            inputEnded_ = true;
            return false;
        }
        std::size_t got = std::fread(buffer_, 1, kBufferSize, file_);
        count_ = static_cast<int32_t>(got);
        cursor_ = 0;
        // A short fread only marks the end; the bytes it got are still delivered by the next pass.
        if (got != kBufferSize) inputEnded_ = true;
    }
}

void BufferedStream::write(const void *src, int32_t n) {
    if (n < 0) {
        writeFailed_ = true;
        return;
    }
    const auto *in = static_cast<const unsigned char *>(src);
    while (true) {
        // Strictly greater, so the buffer never stays full: with 4,090 pending, 6 more bytes are
        // flushed at once, while 10 flush 4,096 and leave 4 pending.
        if (kBufferSize - count_ > n) {
            if (n > 0) std::memcpy(buffer_ + count_, in, static_cast<std::size_t>(n));
            count_ += n;
            return;
        }
        int32_t room = kBufferSize - count_;
        std::memcpy(buffer_ + count_, in, static_cast<std::size_t>(room));
        in += room;
        n -= room;
        // A failure is only remembered, and end() reports it.
        if (!file_ || std::fwrite(buffer_, 1, kBufferSize, file_) != kBufferSize) writeFailed_ = true;
        count_ = 0;
        if (n == 0) return;
    }
}

int BufferedStream::end() {
    bool ok = !writeFailed_ && file_ != nullptr;
    if (file_) {
        if (count_ > 0 &&
            std::fwrite(buffer_, 1, static_cast<std::size_t>(count_), file_) != static_cast<std::size_t>(count_))
            ok = false;
        // The file is closed even after a failed write, and fclose can itself fail while flushing.
        if (std::fclose(file_) != 0) ok = false;
    }
    file_ = nullptr;
    count_ = 0;
    cursor_ = 0;
    return ok ? 0 : EOF;
}

}  // namespace zul
