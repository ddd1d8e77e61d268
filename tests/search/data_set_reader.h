// The data set of a base folder as a load wrote it, read back record by
// record: the texts of each record's words (without their leading bytes),
// sorted.
#pragma once

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/system_files.h"
#include "search/dataset/dictionary_handle.h"
#include "search/dataset/record_code.h"
#include "search/dataset/record_reader.h"
#include "search/dataset/record_word_restore.h"
#include "search/load/record_word.h"

namespace fyn_test {

// Reads single records back as sorted word texts, so that a test can compare them with what it
// loaded. The constructor opens the record file under the base folder and the dictionary "_fyny"
// by its bare name, then reads the header; a failed open shows only in ok(), which belongs before
// words(). For each record, words() takes the segment's base from the header, reads the record
// there and turns its word numbers into text through the dictionary.
class DataSetReader {
public:
    explicit DataSetReader(const std::string &base)
        : file_(dbe::openFile(base + "_fynt.nar", "rb")), source_(file_), reader_(source_),
          words_("_fyny", fyn::kOpenReadOnly) {
        if (auto h = fyn::readRecordFileHeader(source_)) header_ = *h;
    }
    ~DataSetReader() {
        if (file_) std::fclose(file_);
    }
    bool ok() const { return file_ && words_.isOpen(); }
    const fyn::RecordFileHeader &header() const { return header_; }

    std::optional<std::vector<std::string>> words(uint32_t record) {
        unsigned char code[6];
        fyn::packRecCode(record, code);
        const uint32_t s = fyn::segmentOfRecord(record);
        auto base = header_.baseOf(s);
        // The first two code bytes give the segment, already used for the base; the reader gets
        // the three that give the place within it.
        if (!base || reader_.readRecord(*base, code + 2) != 1) return std::nullopt;
        auto restored = fyn::restoreRecordWords(reader_.currentRecord(), s, words_);
        std::vector<std::string> out;
        for (const auto &w : restored.words) {
            // A word of another segment adds an extra entry, so the caller's comparison fails
            // visibly.
            if (w.compare(0, 2, fyn::leadingBytes(s, 0x80).substr(0, 2)) != 0) out.push_back("segment of " + w);
            out.push_back(w.substr(3));
        }
        if (restored.missing) out.push_back("missing words");
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    // Declaration order matters: source_ is built from file_, and reader_ from source_.
    std::FILE *file_;
    fyn::StdioRecordSource source_;
    fyn::RecordReader reader_;
    fyn::Dict words_;
    fyn::RecordFileHeader header_;
};

}  // namespace fyn_test
