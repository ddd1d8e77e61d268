// Walking the words of one record (the record layout is in
// record_file_layout.h): the status byte, then word numbers up to the
// record's end. A byte that begins no number, or a code cut off by the end,
// ends the walk, so a damaged record never makes a walk endless.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace fyn {

class RecordWalk {
public:
    // record: the exact bytes of one record, length field first (as the
    // record readers give it). A span shorter than its header walks as empty.
    explicit RecordWalk(std::span<const unsigned char> record);

    unsigned char status() const { return status_; }
    bool isEmpty() const;
    // The next word number, or -1 at the end of the words.
    int32_t next();

private:
    const unsigned char *cursor_ = nullptr;
    const unsigned char *end_ = nullptr;
    unsigned char status_ = 0;
};

// All word numbers of a record, in order.
std::vector<uint32_t> recordWordNumbers(std::span<const unsigned char> record);

}  // namespace fyn
