/*
 * Decodes the bytes of one record into word numbers: the constructor checks the length field and
 * places the cursor, and next() moves it until the codes end.
 */
#include "search/dataset/record_walk.h"

#include "common/little_endian.h"
#include "search/dataset/record_file_layout.h"
#include "search/load/word_number_code.h"

namespace fyn {

RecordWalk::RecordWalk(std::span<const unsigned char> record) {
    if (record.size() < kRecordHeaderSize) {
        status_ = kStatusEmpty;
        return;
    }
    std::size_t length = dbe::get16(record.data());
    if (length < kRecordHeaderSize || length > record.size()) {
        status_ = kStatusEmpty;
        return;
    }
    status_ = record[kRecordLengthSize];
    if (status_ >= kStatusEmpty) return;
    cursor_ = record.data() + kRecordHeaderSize;
    end_ = record.data() + length;
}

bool RecordWalk::isEmpty() const { return status_ >= kStatusEmpty; }

int32_t RecordWalk::next() {
    if (!cursor_) return -1;
    int32_t n = nextWordNumber(cursor_, end_);
    // The null cursor makes the end final: later calls return -1 without decoding again, and an
    // empty record, whose cursor was never set, ends the same way.
    if (n < 0) cursor_ = nullptr;
    return n;
}

std::vector<uint32_t> recordWordNumbers(std::span<const unsigned char> record) {
    std::vector<uint32_t> out;
    RecordWalk walk(record);
    for (int32_t n; (n = walk.next()) >= 0;) out.push_back(static_cast<uint32_t>(n));
    return out;
}

}  // namespace fyn
