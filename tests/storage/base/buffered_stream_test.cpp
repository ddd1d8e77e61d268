// The buffered stream: reads and writes in pieces, the end of input, the
// exact-fill rule, refused lengths and write errors that must not be lost.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "storage/base/buffered_stream.h"
#include "support/temp_folder.h"

using zul::BufferedStream;

namespace {

// The generator's sequence is fixed by the standard, so a seed gives the same content on every
// run. The content may hold zero bytes and line ends, so compare it by length and not as a C
// string.
std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char &c : s) c = static_cast<char>(gen() & 0xFF);
    return s;
}

class BufferedStreamTest : public ::testing::Test {
protected:
    zul::test::TempFolder dir;
    BufferedStream stream;
};

// The file position still at 0 shows that neither start nor an empty read fills the buffer ahead
// of need.
TEST_F(BufferedStreamTest, ZeroBytesAreDeliveredWithoutReading) {
    std::FILE *f = std::fopen(dir.write("six", "abcdef").c_str(), "rb");
    stream.start(f);
    char dst[4] = {'x', 'x', 'x', 'x'};
    EXPECT_TRUE(stream.read(dst, 0));
    EXPECT_EQ(std::ftell(f), 0);
    EXPECT_FALSE(stream.inputEnded());
    EXPECT_EQ(dst[0], 'x');
    std::fclose(f);
}

// A read of 10 from 6 bytes returns false, yet the 6 are delivered. The end then sticks: even a
// request for one byte fails until start is called again.
TEST_F(BufferedStreamTest, ShortInputKeepsWhatWasThereAndStaysEndedUntilRestart) {
    std::FILE *f = std::fopen(dir.write("six", "abcdef").c_str(), "rb");
    stream.start(f);
    char dst[10] = {};
    EXPECT_FALSE(stream.read(dst, 10));
    EXPECT_EQ(std::string(dst, 6), "abcdef");
    EXPECT_TRUE(stream.inputEnded());
    EXPECT_FALSE(stream.read(dst, 1));

    // After a seek and a new start the file reads again.
    std::fseek(f, 2, SEEK_SET);
    // start must follow the seek, as it clears the ended state and whatever the buffer held from
    // the old position.
    stream.start(f);
    char two[2];
    EXPECT_TRUE(stream.read(two, 2));
    EXPECT_EQ(std::string(two, 2), "cd");
    // The file runs ahead of the reader by the unread bytes in the buffer: with the file at 6 and
    // 2 bytes unread, the reader stands at 4.
    EXPECT_EQ(std::ftell(f) - stream.count(), 4);
    std::fclose(f);
}

TEST_F(BufferedStreamTest, PiecesAcrossBufferBoundariesReadBackTheFile) {
    const std::string content = randomBytes(3 * 4096 + 123, 7);
    std::FILE *f = std::fopen(dir.write("data", content).c_str(), "rb");
    stream.start(f);
    std::string got;
    // The sizes lie just below, at and above the 4096-byte buffer. One round takes 12311 of the
    // 12411 bytes; in the second round 1, 2 and 3 leave 94, to which the 4095 is cut.
    const int32_t sizes[] = {1, 2, 3, 4095, 4096, 4097, 17};
    std::size_t i = 0;
    while (got.size() < content.size()) {
        int32_t n = sizes[i++ % std::size(sizes)];
        // Without this cut the last read would ask past the end and return false although the
        // content is right.
        n = std::min<int32_t>(n, static_cast<int32_t>(content.size() - got.size()));
        std::vector<char> piece(static_cast<std::size_t>(n));
        ASSERT_TRUE(stream.read(piece.data(), n)) << got.size();
        got.append(piece.data(), piece.size());
    }
    EXPECT_EQ(got, content);
    char one;
    EXPECT_FALSE(stream.read(&one, 1));
    std::fclose(f);
}

TEST_F(BufferedStreamTest, PiecesWrittenReachTheFileInOrder) {
    const std::string content = randomBytes(2 * 4096 + 999, 11);
    std::FILE *f = std::fopen(dir.file("out").c_str(), "wb");
    stream.start(f);
    std::size_t pos = 0;
    // After the first 5 bytes the piece of 4096 has to straddle a buffer boundary. The first four
    // pieces make 8193 bytes, one more than two buffers, and the 3000 is cut to the last 998.
    const std::size_t sizes[] = {5, 4096, 1, 4091, 3000, 2};
    for (std::size_t i = 0; pos < content.size(); ++i) {
        std::size_t n = std::min(sizes[i % std::size(sizes)], content.size() - pos);
        stream.write(content.data() + pos, static_cast<int32_t>(n));
        pos += n;
    }
    // end writes out what is still buffered and lets go of the file, so the writing tests do not
    // call fclose after it.
    EXPECT_EQ(stream.end(), 0);
    EXPECT_EQ(stream.file(), nullptr);
    EXPECT_EQ(dir.read("out"), content);
}

TEST_F(BufferedStreamTest, ExactlyAFullBufferIsWrittenAtOnce) {
    const std::string content = randomBytes(4096, 3);
    std::FILE *f = std::fopen(dir.file("out").c_str(), "wb");
    stream.start(f);
    stream.write(content.data(), 4096);
    // A buffer that has just become full does not wait for the next write: nothing is pending and
    // the file already stands at 4096.
    EXPECT_EQ(stream.count(), 0);
    EXPECT_EQ(std::ftell(f), 4096);
    EXPECT_EQ(stream.end(), 0);
    EXPECT_EQ(dir.read("out"), content);
}

TEST_F(BufferedStreamTest, NegativeLengthsAreRefused) {
    std::FILE *in = std::fopen(dir.write("six", "abcdef").c_str(), "rb");
    stream.start(in);
    char dst[4] = {'x', 'x', 'x', 'x'};
    EXPECT_FALSE(stream.read(dst, -1));
    EXPECT_EQ(dst[0], 'x');
    EXPECT_TRUE(stream.read(dst, 4));  // the stream is still usable
    std::fclose(in);

    std::FILE *out = std::fopen(dir.file("out").c_str(), "wb");
    stream.start(out);
    stream.write("ab", 2);
    // The refused write marks the stream as failed, and end reports it, but the "ab" accepted
    // before still reaches the file.
    stream.write("cd", -5);
    EXPECT_TRUE(stream.writeFailed());
    EXPECT_EQ(stream.end(), EOF);
    EXPECT_EQ(dir.read("out"), "ab");
}

TEST_F(BufferedStreamTest, AFailedWriteIsReportedByEnd) {
    // A file opened for reading refuses every write, like a full disk.
    std::FILE *f = std::fopen(dir.write("ro", "").c_str(), "rb");
    stream.start(f);
    // 5000 bytes exceed the buffer, so the file is written to inside write and the failure shows
    // before end.
    const std::string content = randomBytes(5000, 5);
    stream.write(content.data(), static_cast<int32_t>(content.size()));
    EXPECT_TRUE(stream.writeFailed());
    EXPECT_EQ(stream.end(), EOF);
}

TEST_F(BufferedStreamTest, PendingBytesThatCannotBeWrittenAreReported) {
    std::FILE *f = std::fopen("/dev/full", "wb");
    if (!f) GTEST_SKIP() << "no /dev/full";
    stream.start(f);
    // Three bytes stay in the buffer, so no error can be known yet. /dev/full opens normally and
    // refuses the data only when it is really written, which makes end the last place to report
    // the loss.
    stream.write("abc", 3);
    EXPECT_FALSE(stream.writeFailed());
    EXPECT_EQ(stream.end(), EOF);
}

TEST_F(BufferedStreamTest, TwoFilesStreamAtTheSameTime) {
    const std::string content = randomBytes(10000, 9);
    std::FILE *in = std::fopen(dir.write("in", content).c_str(), "rb");
    std::FILE *out = std::fopen(dir.file("out").c_str(), "wb");
    // Each stream has a buffer of its own; shared state would mix the two files here. Pieces of 7
    // do not divide 4096, so some cross a buffer boundary, and the last piece has 4 bytes.
    BufferedStream reader;
    BufferedStream writer;
    reader.start(in);
    writer.start(out);
    char piece[7];
    std::size_t left = content.size();
    while (left > 0) {
        auto n = static_cast<int32_t>(std::min<std::size_t>(sizeof piece, left));
        ASSERT_TRUE(reader.read(piece, n));
        writer.write(piece, n);
        left -= static_cast<std::size_t>(n);
    }
    EXPECT_EQ(writer.end(), 0);
    std::fclose(in);
    EXPECT_EQ(dir.read("out"), content);
}

}  // namespace
