#include "tools/delivery/delivery_plan.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>

#include "search/dataset/record_code.h"
#include "search/dataset/record_file_layout.h"
#include "search/load/record_word.h"
#include "tools/delivery/collation.h"
#include "tools/delivery/delivered_words.h"

namespace delivery {

namespace {

struct CodedWord {
    std::string codes;
    std::string word;
};

// Sorts full words by their dictionary codes; false when one has no codes.
bool sortByCollation(std::vector<std::string> &words, std::string &error) {
    std::vector<CodedWord> coded;
    coded.reserve(words.size());
    for (auto &w : words) {
        auto c = collationCodes(w);
        if (!c) {
            error = "a word is too long for the dictionary: " + w.substr(fyn::kLeadingByteCount, 40) + "...";
            return false;
        }
        coded.push_back({std::move(*c), std::move(w)});
    }
    std::sort(coded.begin(), coded.end(), [](const CodedWord &a, const CodedWord &b) { return a.codes < b.codes; });
    words.clear();
    for (auto &c : coded) words.push_back(std::move(c.word));
    return true;
}

bool planSegment(SegmentPlan &seg, const std::vector<std::pair<uint32_t, const Enterprise *>> &members,
                 const Description &d, std::string &error) {
    // Shared texts first: their positions within their class go into the
    // record words, and do not depend on the words of other classes.
    std::vector<std::vector<RecordWordSpec>> specs;
    std::map<unsigned char, std::set<std::string>> sharedByClass;
    for (const auto &[index, e] : members) {
        specs.push_back(deliveredWords(*e, d));
        for (const auto &s : specs.back())
            if (s.shared) sharedByClass[s.shared->wordClass].insert(s.shared->text);
    }
    std::map<SharedText, uint32_t> position;
    std::vector<std::string> all;
    for (auto &[cls, texts] : sharedByClass) {
        std::vector<std::string> words;
        std::string lead = fyn::leadingBytes(seg.segment, cls);
        for (const auto &t : texts) words.push_back(lead + t);
        if (!sortByCollation(words, error)) return false;
        for (uint32_t p = 0; p < words.size(); ++p) {
            position[SharedText{cls, words[p].substr(fyn::kLeadingByteCount)}] = p;
            all.push_back(words[p]);
        }
    }
    std::string lead = fyn::leadingBytes(seg.segment, fyn::kClassEveryText);
    std::vector<std::vector<std::string>> recordWords;
    std::set<std::string> ordinary;
    for (const auto &list : specs) {
        recordWords.emplace_back();
        for (const auto &s : list) {
            std::string w = lead + (s.shared ? s.textWithPosition(position.at(*s.shared)) : s.head);
            ordinary.insert(w);
            recordWords.back().push_back(std::move(w));
        }
    }
    all.insert(all.end(), ordinary.begin(), ordinary.end());
    if (!sortByCollation(all, error)) return false;
    seg.words = all;

    std::unordered_map<std::string, uint32_t> number;
    number.reserve(all.size());
    for (uint32_t i = 0; i < all.size(); ++i) number.emplace(all[i], i + 1);
    for (std::size_t m = 0; m < members.size(); ++m) {
        const auto &[index, e] = members[m];
        if (seg.records.size() <= index) seg.records.resize(index + 1);
        fyn::SegmentRecord rec;
        if (e->empty) {
            rec.status = fyn::kStatusEmpty;
        } else {
            for (const auto &w : recordWords[m]) rec.wordNumbers.push_back(number.at(w));
        }
        seg.records[index] = std::move(rec);
    }
    return true;
}

std::string fourDigits(uint32_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04u", static_cast<unsigned>(n));
    return buf;
}

}  // namespace

std::optional<DeliveryPlan> planDelivery(const Description &d, std::string &error) {
    DeliveryPlan plan;
    // Record numbers: as given, else the next after the previous record.
    std::map<uint32_t, std::vector<std::pair<uint32_t, const Enterprise *>>> bySegment;
    std::set<uint32_t> used;
    uint32_t next = 0;
    for (const auto &e : d.enterprises) {
        uint32_t r = e.record.value_or(next);
        if (!used.insert(r).second) {
            error = "two enterprises on record " + std::to_string(r);
            return std::nullopt;
        }
        next = r + 1;
        plan.recordOfEnterprise.push_back(r);
        bySegment[fyn::segmentOfRecord(r)].push_back({fyn::indexInSegment(r), &e});
        plan.highestRecord = std::max(plan.highestRecord, r);
    }
    if (d.highestRecord) plan.highestRecord = *d.highestRecord;
    if (!bySegment.empty()) {
        uint32_t last = bySegment.rbegin()->first;
        if (last >= static_cast<uint32_t>(fyn::kMaxSegmentCount)) {
            error = "record numbers need more segments than a record file holds";
            return std::nullopt;
        }
        for (uint32_t s = 0; s <= last; ++s) {
            SegmentPlan seg;
            seg.segment = s;
            if (!planSegment(seg, bySegment[s], d, error)) return std::nullopt;
            plan.segments.push_back(std::move(seg));
        }
    }

    for (const auto &t : d.territories) plan.territoryWords.push_back(t.level + t.code + " " + t.name);
    for (const auto &b : d.branches) plan.productWords.push_back("0" + b.code + " " + b.name);
    for (const auto &p : d.products)
        plan.productWords.push_back(p.level + p.code + " " + p.text + (p.note.empty() ? "" : ":" + p.note));
    for (const auto &t : d.digitTexts) plan.digitTextWords.push_back("t0" + t);

    for (const auto &f : d.fields)
        plan.constantLines.push_back("0" + f.tag + " " + f.attributes + (f.title.empty() ? "" : " " + f.title));
    for (const auto &f : d.fields)
        if (f.order) plan.constantLines.push_back("p" + f.tag + "=" + fourDigits(*f.order));
    for (const auto &r : d.sobstv) plan.constantLines.push_back("vSOBSTV " + r.code + "$" + r.text);
    return plan;
}

}  // namespace delivery
