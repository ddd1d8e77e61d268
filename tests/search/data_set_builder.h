// A small directory data set written word by word for the tests of the open
// and of the operations on an open data set, in the data set's own layout:
// "_fynk" (definitions, display orders, the record count), "_fyny" (one
// segment per 8192 records, joined with the segment append), "_fynt.nar"
// (with the record segment writer), "_fyni" (field entries, then one "$"
// term per distinct value of an indexed field), "_fyns" (a posting per term
// and record), the trees "_fynpp" and "_fynrr", and the saved groups
// "_fyng" with group 0 holding every record.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/system_files.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_state.h"
#include "search/dataset/dictionary_handle.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"
#include "search/dataset/sort_key.h"
#include "search/load/dictionary_segment_append.h"
#include "search/load/record_segment_writer.h"
#include "search/load/record_word.h"
#include "zul1.h"

namespace fyn_test {

struct BuiltField {
    std::string tag;
    char kind = '0';    // a1
    char mode = '1';    // a2: "1" a text term, "8" phones, "3" not indexed
    int order = -1;     // display order, none when negative
    bool indexed = true;
};

struct BuiltRecord {
    std::vector<std::pair<std::string, std::string>> values;  // tag, value
    bool empty = false;                                       // status 128
};

struct DataSetDescription {
    std::vector<BuiltField> fields;
    std::vector<BuiltRecord> records;
    std::vector<std::string> branchTree;     // "_fynpp" words
    std::vector<std::string> territoryTree;  // "_fynrr" words
    std::vector<std::string> extraFieldWords;
    std::vector<std::string> digitTexts;     // "_fynh" words
    std::vector<std::string> extraIndexWords;  // further words of "_fyni"
    // Further terms of "_fyni" with the records of their postings.
    std::vector<std::pair<std::string, std::vector<uint32_t>>> extraTerms;
    // Saved groups: number and record numbers (group 0 is all records
    // unless given).
    std::map<int, std::vector<uint32_t>> savedGroups;
};

inline std::string recordCode(uint32_t r) {
    unsigned char c[6];
    fyn::packRecCode(r, c);
    return std::string(reinterpret_cast<const char *>(c), 5);
}

inline std::string termKey(const std::string &tag, const std::string &value) {
    return *fyn::makeSortKey(tag + " " + value) + "$";
}

// The member words of a group in current-group form (0x81 + four code
// bytes + list), with lead bytes `lead` (0x81 alone, or 0x81 g1 g2).
inline std::vector<std::string> groupMemberWords(const std::string &lead, std::vector<uint32_t> records) {
    std::map<std::string, std::string> byHead;
    std::sort(records.begin(), records.end());
    for (uint32_t r : records) {
        std::string c = recordCode(r);
        byHead[c.substr(0, 4)].push_back(c[4]);
    }
    std::vector<std::string> words;
    for (auto &[head, list] : byHead) words.push_back(lead + head + list);
    return words;
}

struct BuiltDataSet {
    // Terms of "_fyni": (tag, value) -> term number.
    std::map<std::pair<std::string, std::string>, int32_t> termNumber;
    // Field number of each indexed tag.
    std::map<std::string, uint32_t> fieldNumber;
    std::vector<unsigned char> expectedCounts;
};

// Writes the data set into the folder prefix (empty: the base folder).
inline BuiltDataSet writeDataSet(const std::string &base, const std::string &folderPrefix,
                                 const DataSetDescription &desc) {
    BuiltDataSet built;
    auto name = [&](const char *stem) { return folderPrefix + stem; };
    auto &state = fyn::dataSetState();
    state.folderPrefix = folderPrefix;
    // A data set written again starts from nothing.
    for (const char *stem : {"_fynk", "_fyny", "_fyni", "_fyns", "_fynn", "_fynm", "_fyng", "_fynq", "_fynpp",
                             "_fynrr", "_fynp", "_fynr", "_fynh", "_n7y_tmp"})
        _DELSLV1(name(stem).c_str());
    {
        fyn::Dict k(name("_fynk"), fyn::kOpenWritable);
        for (const BuiltField &f : desc.fields) {
            k.add("0" + f.tag + " " + f.kind + f.mode + "0 " + f.tag + " title");
            if (f.order >= 0) {
                char order[16];
                std::snprintf(order, sizeof order, "%04d", f.order);
                k.add("p" + f.tag + "=" + order);
            }
        }
        char n[16];
        std::snprintf(n, sizeof n, "n%07zu", desc.records.size());
        k.add(n);
        for (const auto &w : desc.extraFieldWords) k.add(w);
    }
    // Record words by segment, then the record file.
    const uint32_t segments = static_cast<uint32_t>((desc.records.size() + 8191) / 8192);
    std::string recordFile = base + folderPrefix + "_fynt.nar";
    EXPECT_TRUE(fyn::createRecordFile(recordFile));
    for (uint32_t s = 0; s < segments; ++s) {
        std::set<std::string> words;
        for (uint32_t r = s * 8192; r < desc.records.size() && r < (s + 1) * 8192; ++r)
            for (auto &[tag, value] : desc.records[r].values)
                words.insert(fyn::leadingBytes(s, fyn::kClassEveryText) + "0" + tag + " " + value);
        {
            fyn::Dict tmp(name("_n7y_tmp"), fyn::kOpenWritable);
            _ZULklslv(0);
            for (const auto &w : words) tmp.addBulk(w);
        }
        EXPECT_EQ(fyn::appendWordSegment(s), 1);
        fyn::Dict y(name("_fyny"), fyn::kOpenReadOnly);
        _ZULklslv(static_cast<uint16_t>(s));
        fyn::SegmentRecords records;
        for (uint32_t r = s * 8192; r < desc.records.size() && r < (s + 1) * 8192; ++r) {
            fyn::SegmentRecord rec;
            if (desc.records[r].empty) rec.status = 128;
            else
                for (auto &[tag, value] : desc.records[r].values) {
                    auto number = y.find(fyn::leadingBytes(s, fyn::kClassEveryText) + "0" + tag + " " + value);
                    EXPECT_TRUE(number.has_value());
                    rec.wordNumbers.push_back(static_cast<uint32_t>(number.value_or(0)));
                }
            records.push_back(rec);
        }
        built.expectedCounts.resize(1 + 4 * segments);
        uint32_t count = static_cast<uint32_t>(y.range("\x80").last < 0 ? 0 : y.range("\x80").last);
        for (int b = 0; b < 4; ++b) built.expectedCounts[1 + 4 * s + static_cast<uint32_t>(b)] =
            static_cast<unsigned char>(count >> (8 * b));
        _ZULklslv(0);
        std::FILE *f = dbe::openFile(recordFile, "r+b");
        fyn::SegmentWriteStats stats;
        EXPECT_TRUE(fyn::appendRecordSegment(f, records, stats));
        std::fclose(f);
    }
    if (built.expectedCounts.empty()) built.expectedCounts.resize(1);
    built.expectedCounts[0] = static_cast<unsigned char>(segments);
    // Index and postings.
    std::map<std::string, std::pair<std::string, std::string>> terms;  // key -> (tag, value)
    std::map<std::string, std::set<uint32_t>> postingsOf;
    for (uint32_t r = 0; r < desc.records.size(); ++r)
        for (auto &[tag, value] : desc.records[r].values)
            for (const BuiltField &f : desc.fields)
                if (f.tag == tag && f.indexed && !desc.records[r].empty) {
                    std::string key = termKey(tag, value);
                    terms[key] = {tag, value};
                    postingsOf[key].insert(r);
                }
    {
        fyn::Dict i(name("_fyni"), fyn::kOpenWritable);
        for (const BuiltField &f : desc.fields)
            if (f.indexed) i.add("\x80" + f.tag + " ");
        for (auto &[key, tv] : terms) i.add(key);
        for (const auto &w : desc.extraIndexWords) i.add(w);
        for (const auto &[w, records] : desc.extraTerms) i.add(w);
    }
    {
        fyn::Dict i(name("_fyni"), fyn::kOpenReadOnly);
        int32_t n = 1;
        i.walk("\x80", [&](std::string_view w) {
            std::string tag(w.substr(1, w.size() - 2));
            built.fieldNumber[tag] = static_cast<uint32_t>(n - 1);
            ++n;
            return true;
        });
        for (auto &[key, tv] : terms) built.termNumber[tv] = *i.find(key);
    }
    {
        fyn::Dict s(name("_fyns"), fyn::kOpenWritable);
        for (auto &[key, records] : postingsOf)
            for (uint32_t r : records) s.add(fyn::num5Text(static_cast<uint32_t>(built.termNumber[terms[key]])) + recordCode(r).substr(1));
        fyn::Dict i(name("_fyni"), fyn::kOpenReadOnly);
        for (const auto &[w, records] : desc.extraTerms)
            for (uint32_t r : records) s.add(fyn::num5Text(static_cast<uint32_t>(*i.find(w))) + recordCode(r).substr(1));
    }
    auto makeDict = [&](const char *stem, const std::vector<std::string> &words) {
        if (words.empty()) return;
        fyn::Dict d(name(stem), fyn::kOpenWritable);
        for (const auto &w : words) d.add(w);
    };
    makeDict("_fynpp", desc.branchTree);
    makeDict("_fynrr", desc.territoryTree);
    makeDict("_fynh", desc.digitTexts);
    {
        std::map<int, std::vector<uint32_t>> groups = desc.savedGroups;
        if (!groups.count(0)) {
            for (uint32_t r = 0; r < desc.records.size(); ++r)
                if (!desc.records[r].empty) groups[0].push_back(r);
        }
        fyn::Dict g(name("_fyng"), fyn::kOpenWritable);
        for (auto &[number, records] : groups) {
            std::string code{static_cast<char>(number / 32 + 128), static_cast<char>(number % 32 + 128)};
            g.add("\x80" + code + fyn::num5Text(static_cast<uint32_t>(records.size())));
            for (const auto &w : groupMemberWords("\x81" + code, records)) g.add(w);
        }
    }
    state.folderPrefix.clear();
    return built;
}

}  // namespace fyn_test
