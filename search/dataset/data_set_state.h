// The module-wide state of the search engine's data set: one data set at a
// time, its folder prefix, the dictionaries open on it and what the field
// look-ups leave behind for their callers.
//
// The operations that open and close the data set fill the handles; every
// handle is a Dict, so a closed dictionary is -1 and never a stale slot.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "search/dataset/dictionary_handle.h"
#include "search/dataset/record_reader.h"

namespace fyn {

// The dictionaries of an open data set (-1 when absent or closed).
struct DataSetDictionaries {
    Dict fields;         // "_fynk"
    Dict postings;       // "_fyns"
    Dict recordWords;    // "_fyny"
    Dict userChanges;    // "_fynq"
    Dict index;          // "_fyni"
    Dict currentGroup;   // "_fynm"
    Dict forwardIndex;   // "_fynn"
};

// What the field look-ups leave for their callers.
struct FieldLookupResult {
    // The field code of the last getFieldCode and its zero byte; the first
    // byte is 0 after a failed look-up.
    unsigned char fieldCode[3] = {0, 0, 0};
    // Length of the last field key without its closing blank.
    int32_t fieldKeyLen = 0;
    // a1 a2 a3 of the field last found by getFieldInfo, and a zero byte.
    unsigned char fieldAttr[4] = {0, 0, 0, 0};
    // The first byte of the value after the tag in the last getFieldInfo text.
    unsigned char fieldValueLead = 0;
};

// The record file of an open data set with its segment count and bases.
class OpenRecordFile {
public:
    OpenRecordFile() = default;
    ~OpenRecordFile() { close(); }
    OpenRecordFile(const OpenRecordFile &) = delete;
    OpenRecordFile &operator=(const OpenRecordFile &) = delete;

    // Opens a system file name for reading and reads its head; false (and
    // nothing open) when it cannot be opened or its head is damaged.
    bool open(const std::string &systemName);
    void close();
    bool isOpen() const { return file_ != nullptr; }
    RecordFileSource &source() { return *source_; }
    const RecordFileHeader &header() const { return header_; }

private:
    std::FILE *file_ = nullptr;
    std::unique_ptr<StdioRecordSource> source_;
    RecordFileHeader header_;
};

struct DataSetState {
    std::string folderPrefix;   // data folder name and a backslash, or empty
    std::string fullPrefix;     // the buffer _FYN131 hands out
    DataSetDictionaries dictionaries;
    OpenRecordFile records;     // "_fynt.nar"
    FieldLookupResult fieldLookup;
    // The host's stop flag for long operations; 1 asks the running one to end.
    int32_t stopFlag = 0;
};

DataSetState &dataSetState();

}  // namespace fyn
