/*
 * Turns the planned segments into one dictionary on disk and gives the word numbers of their
 * records. For each segment, segmentWords lists the texts, fillSegment puts them into an emptied
 * temporary and reads back their numbers, and appendDictSegment joins the temporary to the work
 * dictionary. A single rename at the end puts the result in place. These steps share the two
 * dictionary names, so the order of deletes, fills and joins matters.
 */
#include "tools/delivery/delivered_record_words.h"

#include <map>

#include "common/system_files.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/dictionary_handle.h"
#include "search/dataset/record_file_layout.h"
#include "search/load/delivered_files.h"
#include "search/load/dictionary_segment_append.h"
#include "search/load/record_word.h"
#include "zul1.h"

namespace delivery {

namespace {

const std::string kDeliveredWordsTemporary = std::string(kDeliveredFolderPrefix) + fyn::kStemWordSegmentBatch;
// The segments are joined into this work dictionary, which replaces
// "fyn_data\_fyny" only once every segment is in: a refused description
// leaves an older delivery's record words as they were.
constexpr const char *kDeliveredWordsWorkStem = "_n7y_all";
const std::string kDeliveredWordsWork = std::string(kDeliveredFolderPrefix) + kDeliveredWordsWorkStem;

// Shortens a word for a message, without its leading bytes. The word must have at least
// kLeadingByteCount bytes, or substr throws.
std::string shown(const std::string &word) {
    return word.substr(fyn::kLeadingByteCount, 40) + (word.size() > 40 + fyn::kLeadingByteCount ? "..." : "");
}

bool addWord(const fyn::Dict &dict, const std::string &word, std::string &error) {
    if (dict.addBulk(word) >= 1) return true;
    error = "a word cannot be added to the record dictionary (too long?): " + shown(word);
    return false;
}

// Fills the temporary with the words of one segment and gives its records
// as word numbers.
bool fillSegment(const SegmentPlan &plan, const SegmentWords &seg, fyn::SegmentRecords &records,
                 std::string &error) {
    fyn::Dict temporary(kDeliveredWordsTemporary, fyn::kOpenWritable);
    if (!temporary.isOpen()) {
        error = "cannot open the dictionary " + kDeliveredWordsTemporary;
        return false;
    }
    fyn::selectSegment(0);
    // Every class is filled before the first position is read: a word's number is its rank, so a
    // text added later could move those already numbered.
    for (const auto &[cls, texts] : seg.sharedTexts) {
        std::string lead = fyn::leadingBytes(plan.segment, cls);
        for (const auto &t : texts)
            if (!addWord(temporary, lead + t, error)) return false;
    }
    std::map<SharedText, uint32_t> position;
    for (const auto &[cls, texts] : seg.sharedTexts) {
        std::string lead = fyn::leadingBytes(plan.segment, cls);
        fyn::WordRange range = temporary.range(lead);
        for (const auto &t : texts) {
            auto n = temporary.find(lead + t);
            // Positions count from zero within the class: a text numbered 15 in a range that
            // starts at 12 gets position 3. The test against range.first keeps the subtraction
            // from going below zero.
            if (!n || range.empty() || *n < range.first) {
                error = "a shared text is not found in its class: " + t.substr(0, 40);
                return false;
            }
            position[SharedText{cls, t}] = static_cast<uint32_t>(*n - range.first);
        }
    }
    const std::string lead = fyn::leadingBytes(plan.segment, fyn::kClassEveryText);
    std::vector<std::vector<std::string>> texts;
    texts.reserve(seg.records.size());
    for (const auto &rec : seg.records) {
        texts.emplace_back();
        for (const auto &word : rec.words) {
            // Head "5Prd1 " and position 3 give "5Prd1 3". Adding the word changes no position, as
            // it goes into another class. at() throws when seg.sharedTexts lacks the text.
            std::string w = lead + (word.shared ? word.textWithPosition(position.at(*word.shared)) : word.head);
            if (!addWord(temporary, w, error)) return false;
            texts.back().push_back(std::move(w));
        }
    }
    // Numbers are looked up in a pass of their own because each add can shift the ranks of words
    // already in. texts[r] belongs to seg.records[r].
    for (std::size_t r = 0; r < seg.records.size(); ++r) {
        const PlannedRecord &rec = seg.records[r];
        // A record sits at its own index: index 4 in a list of 2 grows it to 5, with default
        // entries at 2 and 3.
        if (records.size() <= rec.index) records.resize(rec.index + 1);
        fyn::SegmentRecord out;
        if (rec.empty) out.status = fyn::kStatusEmpty;
        for (const auto &w : texts[r]) {
            auto n = temporary.find(w);
            if (!n) {
                error = "a record word is not found after its add: " + shown(w);
                return false;
            }
            out.wordNumbers.push_back(static_cast<uint32_t>(*n));
        }
        records[rec.index] = std::move(out);
    }
    temporary.close();
    return true;
}

}  // namespace

std::optional<std::vector<fyn::SegmentRecords>> writeDeliveredRecordWords(const DeliveryPlan &plan,
                                                                         const std::string &baseFolder,
                                                                         std::string &error) {
    if (!plan.description) {
        error = "the plan has no description";
        return std::nullopt;
    }
    // Segments are joined onto what the work dictionary holds, so one left by an interrupted run
    // must go first.
    _DELSLV1(kDeliveredWordsWork.c_str());
    std::vector<fyn::SegmentRecords> all;
    // The failing step has already set error; the old target dictionary is not touched here.
    auto fail = [&]() -> std::optional<std::vector<fyn::SegmentRecords>> {
        fyn::selectSegment(0);
        _DELSLV1(kDeliveredWordsTemporary.c_str());
        _DELSLV1(kDeliveredWordsWork.c_str());
        return std::nullopt;
    };
    for (const auto &segPlan : plan.segments) {
        // Keeps the previous segment's words out of this one. A segment without words then has no
        // temporary, and its join adds just the placeholder.
        _DELSLV1(kDeliveredWordsTemporary.c_str());
        const SegmentWords seg = segmentWords(segPlan, *plan.description);
        fyn::SegmentRecords records;
        bool hasWords = !seg.sharedTexts.empty();
        for (const auto &rec : seg.records) hasWords = hasWords || !rec.words.empty();
        if (hasWords && !fillSegment(segPlan, seg, records, error)) return fail();
        if (!hasWords)
            for (const auto &rec : seg.records) {
                if (records.size() <= rec.index) records.resize(rec.index + 1);
                records[rec.index] = fyn::SegmentRecord{fyn::kStatusEmpty, {}};
            }
        if (fyn::appendDictSegment(baseFolder + kDeliveredFolderPrefix, kDeliveredFolderPrefix, kDeliveredWordsWorkStem,
                                   fyn::kStemWordSegmentBatch, fyn::wordSegmentPlaceholder(segPlan.segment),
                                   fyn::PlaceholderAdd::PlainBulk) != 1) {
            error = "cannot join segment " + std::to_string(segPlan.segment) + " to the record dictionary";
            return fail();
        }
        all.push_back(std::move(records));
    }
    fyn::selectSegment(0);
    const std::string work = baseFolder + kDeliveredWordsWork + fyn::kDictionaryExtension;
    const std::string target = baseFolder + fyn::kDeliveredRecordWords + fyn::kDictionaryExtension;
    // Without segments no join has made a work dictionary to rename. The old dictionary is deleted
    // and the result is an empty list, whereas nullopt means failure.
    if (plan.segments.empty()) {
        _DELSLV1(fyn::kDeliveredRecordWords);
    } else if (!dbe::renameFile(work, target)) {
        error = "cannot put the record dictionary in place";
        return fail();
    }
    return all;
}

}  // namespace delivery
