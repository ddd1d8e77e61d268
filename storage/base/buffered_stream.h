// The buffered stream: pool files, value-pool files and dictionary blocks
// are read and written a few bytes at a time through a 4,096-byte buffer,
// which turns them into whole-buffer fread and fwrite calls.
//
// Each open file that is streamed has its own BufferedStream, so a file
// that stays open, partly buffered, across calls (the loader's run file)
// is never disturbed by another file streamed meanwhile, and one file can
// be read while another is written.
//
// A buffered read:  start(f), any number of read(); the caller closes f.
// A buffered write: start(f), any number of write(), end() (closes f).
// A caller that seeks in a file it reads calls start(f) again after the
// seek; the file position of the next unread byte is ftell(f) - count().
#pragma once

#include <cstdint>
#include <cstdio>

namespace zul {

class BufferedStream {
public:
    static constexpr int32_t kBufferSize = 4096;

    BufferedStream() = default;
    BufferedStream(const BufferedStream &) = delete;
    BufferedStream &operator=(const BufferedStream &) = delete;

    // Binds the stream to file and empties the buffer: nothing is unread,
    // nothing pending, the end of input not yet seen, no write error.
    void start(std::FILE *file);

    // Delivers n bytes into dst. True when all n were delivered; false
    // when the input ended first (the bytes that were there are in dst) or
    // n is negative (nothing is read). Once the input has ended, every
    // read that needs more bytes fails until the next start().
    bool read(void *dst, int32_t n);

    // Appends n bytes; a full buffer is written out at once. A negative n
    // writes nothing and counts as a write error.
    void write(const void *src, int32_t n);

    // Writes what is pending, closes the file and unbinds it. 0 when every
    // write and the close succeeded, EOF otherwise (a truncated file must
    // not be reported as saved).
    int end();

    std::FILE *file() const { return file_; }
    // Reading: bytes in the buffer not yet delivered. Writing: bytes pending.
    int32_t count() const { return count_; }
    bool inputEnded() const { return inputEnded_; }
    bool writeFailed() const { return writeFailed_; }

private:
    std::FILE *file_ = nullptr;
    int32_t count_ = 0;
    int32_t cursor_ = 0;
    bool inputEnded_ = false;
    bool writeFailed_ = false;
    unsigned char buffer_[kBufferSize] = {};
};

}  // namespace zul
