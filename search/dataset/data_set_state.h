// The module-wide state of the search engine's data set: one data set at a
// time, its folder prefix, the dictionaries open on it, the record file,
// the tables built at open, the host's settings and what the field look-ups
// leave behind for their callers.
//
// The operations that open and close the data set fill the handles; every
// handle is a Dict, so a closed dictionary is -1 and never a stale slot.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "search/dataset/dictionary_handle.h"
#include "search/dataset/record_reader.h"
#include "search/dataset/record_word_cache.h"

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
    Dict savedGroups;    // "_fyng", opened and closed by the group operations
    Dict productTexts;   // "_fynv", the product dictionary of the record texts
    Dict selection;      // "_tt_tmp", the current selection
    Dict groupTerms;     // "_ss_tmp", the group's terms of one field
    Dict groupBeingBuilt;  // "_m_tmp", a group the host builds record by record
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

// The host's switches (each 0 at load).
struct HostSettings {
    int32_t prdDetails = 0;     // record texts: product details
    int32_t addressFormat = 0;  // record texts: 1 = envelope addresses
    int32_t nameFormat = 0;     // record texts: 1 = manager's name in the dative
    // Term number of the first term of the field's first level, as the last
    // selection left it (0 before any).
    int32_t termBase = 0;
};

// The percentage from which the record passes of a selection count their
// progress.
inline constexpr int32_t kProgressBase = 2;
// Text conditions kept for one query; later ones are ignored.
inline constexpr std::size_t kMaxTextConditions = 50;

// Number of selection marks: one per record of a segment.
inline constexpr std::size_t kSelectionMarkCount = 8192;

// The state of the selections, reset at every open.
struct SelectionState {
    Dict helperA;          // "5atmp"
    Dict resultWords;      // "5btmp", the result dictionary of the query
    Dict names;            // the query's name dictionary (opened by the query start)
    int32_t queryLevel = 0;
    // Mode character of the current condition ('0': postings carry the level).
    char conditionMode = 0;
    // 1 once a condition of mode "0" was added to the query.
    int32_t newLevelFlag = 0;
    // The texts of the text search, whole (at most kMaxTextConditions).
    std::vector<std::string> textConditions;
    // The field code and the group generation for which "_tt_tmp" was built
    // (field code empty: not built).
    std::string selectionField;
    uint64_t selectionGeneration = 0;
    std::unique_ptr<std::array<uint32_t, kSelectionMarkCount>> marks =
        std::make_unique<std::array<uint32_t, kSelectionMarkCount>>();

    void reset() {
        helperA.close();
        resultWords.close();
        names.close();
        queryLevel = 0;
        conditionMode = 0;
        newLevelFlag = 0;
        textConditions.clear();
        selectionField.clear();
        marks->fill(0);
    }
};

// The state of the value lists and entry lists of the host (one list at a
// time).
struct ListState {
    // The look-up key of the list and, between calls, the last value given.
    std::string listKey;
    // The entry list of _FYN71: its kind ('<' or ';'), its range (postings
    // for '<', terms for ';') and the key length of its terms.
    char entryKind = 0;
    WordRange entryListRange;
    std::size_t entryKeyLen = 0;
    // The seven-byte tail of _FYN35.
    std::string tail;

    // The value list of _FYN10.
    std::string contains;        // values must hold it (empty: all)
    unsigned char kind = 0;      // a2 of the field
    std::string fieldCode;       // of the listed field (empty: none)
    std::string userKey;         // "_fynq" prefix of the user's entries
    int32_t pending = 0;         // 1 or 2: the last value goes on in its entries
    bool useSelection = false;   // the small group's road through "_tt_tmp"
    bool digitContains = false;  // a typed value of a digit-prefixed tag
    int32_t valueBase = 0;       // first term of the field's entry words
    WordRange termRange, tempRange, userRange, digitRange, entryRange;
    std::vector<uint32_t> cancelledPostings;  // ascending
    std::vector<bool> members;                // the group's records, read at the open
    std::vector<uint32_t> memberList;         // the same, ascending
    std::optional<std::string> lastValue;     // the last value returned
    std::string result;                       // what _FYN14 hands out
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

    // Reads the record of a segment whose code from byte 2 on is codeTail
    // (1, or 0 as RecordReader::readRecord). The block offsets of the
    // segment read last are kept: nobody writes the file while it is open.
    int readRecord(uint32_t segment, const unsigned char codeTail[3]);
    // The record of the last successful readRecord.
    std::span<const unsigned char> currentRecord() const;

private:
    std::FILE *file_ = nullptr;
    std::unique_ptr<PositionedRecordSource> source_;
    RecordFileHeader header_;
    std::unique_ptr<RecordReader> reader_;
    std::optional<uint32_t> keptSegment_;  // the segment of the reader's block offsets
};

// The field table of the record texts: slot n holds the kind digit, the tag
// and a blank of the field with display order n (empty when unused).
inline constexpr std::size_t kFieldTableSlots = 200;
// A slot of the format holds 25 bytes with its terminator: kind digit,
// blank and a tag of at most 22 characters.
inline constexpr std::size_t kFieldTableMaxTag = 22;

struct DataSetState {
    std::string folderPrefix;   // data folder name and a backslash, or empty
    std::string fullPrefix;     // the buffer _FYN131 hands out
    DataSetDictionaries dictionaries;
    // The words restored from dictionaries.recordWords, for its open.
    RecordWordCache recordWordTexts;
    FieldLookupResult fieldLookup;

    OpenRecordFile records;     // "_fynt.nar"
    // The segment count of the open record file; 0 while no data set is open.
    int32_t segmentCount = 0;

    std::array<std::string, kFieldTableSlots> fieldTable;
    int32_t shownFieldCount = 0;

    // 1 while "_fynq" is open read-only, 0 while an operation holds it open
    // for writing.
    int32_t userDataReadOnly = 1;

    // Product kinds met by the last branch list build (digits 0 to 9).
    std::array<bool, 10> productKindSeen{};

    // The host's stop flag for long operations; 1 asks the running one to end.
    int32_t stopFlag = 0;
    HostSettings settings;
    SelectionState selection;
    ListState lists;
    // Bumped by every change of the current group, so that what was built
    // for one group is known stale for the next.
    uint64_t groupGeneration = 0;

    // The last record text (_FYN04), also the key list of _PQ14: valid
    // until the next call of either.
    std::string recordTextBuffer;

    // The record the host works on, as seven digits: a change of a record
    // (_FYN16) names it. Set by the record text of a record (_FYN04) and by
    // the operations that carry changes over.
    std::string currentRecord;

    // The converted text of the last code-page conversion (_FYN01).
    std::string convertedText;
};

DataSetState &dataSetState();

}  // namespace fyn
