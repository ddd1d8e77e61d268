// The data set of the current group, written into another data folder.
//
// Record r of the source is record r of the target, and the target's
// record file has as many segments as the source's. Two roads:
//
//   rebuild (a group of at most kWholeCopyAbove records), segment by
//   segment: the target's "_fyny" segment holds the words that the
//   segment's members use, in their order, so that a word's new number is
//   its rank among them; every member's record is written again with the
//   new numbers, every other record is empty (status 128, absent in the
//   bitmap), and a segment without members has no area (base 0) and the
//   placeholder word of the segment join as its only word. The members'
//   index entries come from the source's forward index "_fynn" (field,
//   record, term); the target's "_fyni" holds the field entries of the
//   fields they use, their terms (with the group terms that derived product
//   words name) and every "9" word, and its "_fyns" their postings with the
//   new term numbers. "_fynn" and "_fynm" are made by the target's first
//   open.
//
//   whole copy (a larger group): "_fyny", "_fyni", "_fynn", "_fyns" and the
//   record file are copied as they are.
//
// Both roads write the catalogue "_fynk" (the field definitions, display
// orders, value tables, the record count of the group and the fields the
// group offers), "_fynh", saved group 0 = the group in "_fyng", the user's
// values of the members' records in "_fynq" with the mark "*0" (so the
// first open stores them again with key and cancel words in the target's
// numbering), and the group's product and territory lists as the saved
// full lists "_fynpp" and "_fynrr".
//
// Every dictionary written is read back and its word count compared before
// the record file is put in place, and the record file is the last file
// written: without it the target does not open, so a failure at any step
// (all files of the target are then removed again) or a crash never leaves
// a data set that opens as whole. The source is only read.
#include "search/rebuild/group_data_set.h"

#include <algorithm>
#include <array>
#include <optional>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/little_endian.h"
#include "common/system_files.h"
#include "fyn1.h"
#include "search/dataset/current_group.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_open.h"
#include "search/dataset/data_set_prefix.h"
#include "search/dataset/field_code.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"
#include "search/dataset/record_file_layout.h"
#include "search/dataset/record_walk.h"
#include "search/dataset/user_data_upgrade.h"
#include "search/load/dictionary_segment_append.h"
#include "search/load/index_build.h"
#include "search/load/record_segment_writer.h"
#include "search/load/record_word.h"
#include "search/rebuild/offered_fields.h"
#include "search/rebuild/saved_groups.h"
#include "zul1.h"

namespace fyn {

namespace {

// A "_fynn" word: field code, record code, packNum5 of a term number.
constexpr std::size_t kForwardRecordStart = kFieldCodeLength;
constexpr std::size_t kForwardTermStart = kFieldCodeLength + kRecordCodeLength;
constexpr std::size_t kForwardWordLength = kForwardTermStart + kNum5Length;
// A segment with more members than this has its index entries read in one
// pass over each field's entries of the segment instead of one look-up per
// member and field.
constexpr uint32_t kDenseSegmentMembers = kRecordsPerSegment / 8;
// Words of "_fyni" that sort after every term: range words and digit groups.
constexpr const char *kLateIndexWords = "9";
// The mark that makes the first open store every user value again.
constexpr const char *kUserDataRebuildMark = "*0";
// Lead of a user's value in "_fynq"; seven record digits follow.
constexpr char kUserValueLead = '0';
constexpr std::size_t kUserRecordDigits = 7;
// Catalogue words carried over, in this order: the kinds of the fields,
// their display orders, the value tables and the field definitions.
constexpr const char *kCarriedCatalogueLeads = "mpv0";

// Stems of the target, all removed before the build and again when it fails.
constexpr const char *kTargetStems[] = {
    kStemFields,       kStemDigitTexts,   kStemSavedGroups,   kStemIndex,
    kStemPostings,     kStemRecordWords,  kStemForwardIndex,  kStemUserChanges,
    kStemCurrentGroup, kStemProducts,     kStemProductsSaved, kStemTerritories,
    kStemTerritoriesSaved, kStemWordSegmentBatch};

struct Folder {
    std::string prefix;  // dictionary names: prefix + stem
    std::string full;    // plain files: base folder + prefix
    std::string dict(std::string_view stem) const { return prefix + std::string(stem); }
    std::string file(std::string_view stem, std::string_view extension) const {
        return full + std::string(stem) + std::string(extension);
    }
};

void removeTargetFiles(const Folder &target) {
    for (const char *stem : kTargetStems) _DELSLV1(target.dict(stem).c_str());
    dbe::removeFile(target.file(kRecordFileName, ""));
}

// Closes a dictionary that the build wrote and opens it again: true when
// the file holds the words the dictionary held (and some).
bool closeAndCheck(Dict &written, const std::string &name) {
    const int32_t words = written.range("").size();
    written.close();
    if (words == 0) return false;
    Dict back(name, kOpenReadOnly);
    return back.isOpen() && back.range("").size() == words;
}

bool copyWhenPresent(const std::string &from, const std::string &to) {
    return !dbe::fileExists(from) || dbe::copyFile(from, to);
}

struct Source {
    Folder folder;
    DataSetState state;  // its dictionaries, for the look-ups of the offered fields
    std::vector<uint32_t> members;  // ascending, each once, all inside the record file
};

bool openSource(Source &src) {
    DataSetDictionaries &d = src.state.dictionaries;
    auto open = [&](Dict &dict, const char *stem) { return dict.open(src.folder.dict(stem), kOpenReadOnly); };
    if (!open(d.fields, kStemFields) || !open(d.postings, kStemPostings) || !open(d.recordWords, kStemRecordWords) ||
        !open(d.index, kStemIndex) || !open(d.currentGroup, kStemCurrentGroup) ||
        !open(d.forwardIndex, kStemForwardIndex))
        return false;
    if (dictionaryFileHasWords(engineBaseFolder(), src.folder.dict(kStemUserChanges)))
        open(d.userChanges, kStemUserChanges);
    if (!src.state.records.open(src.folder.file(kRecordFileName, ""))) return false;
    src.state.segmentCount = src.state.records.header().segmentCount();
    const uint64_t limit = static_cast<uint64_t>(src.state.segmentCount) * kRecordsPerSegment;
    std::vector<uint32_t> members = groupRecords(d.currentGroup);
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
    while (!members.empty() && members.back() >= limit) members.pop_back();
    src.members = std::move(members);
    return !src.members.empty();
}

// ---- Catalogue, saved group, user data, lists (both roads) ----

bool writeCatalogue(Source &src, const Folder &target) {
    Dict fields(target.dict(kStemFields), kOpenWritable);
    if (!fields.isOpen()) return false;
    bool ok = true;
    for (const char *lead = kCarriedCatalogueLeads; *lead && ok; ++lead)
        src.state.dictionaries.fields.walk(std::string(1, *lead), [&](std::string_view w) {
            ok = fields.add(w) > 0;
            return ok;
        });
    char count[16];
    std::snprintf(count, sizeof count, "n%07u", static_cast<unsigned>(src.members.size()));
    ok = ok && fields.add(count) > 0;
    addOfferedFields(fields.target(), src.state);
    ok = closeAndCheck(fields, target.dict(kStemFields)) && ok;
    return ok && copyWhenPresent(src.folder.file(kStemDigitTexts, kDictionaryExtension),
                                 target.file(kStemDigitTexts, kDictionaryExtension));
}

bool writeTargetSavedGroup(const Source &src, const Folder &target) {
    const std::vector<std::string> words = savedGroupZeroWords(src.members);
    if (!replaceSavedGroups(target.prefix, words)) return false;
    Dict back(target.dict(kStemSavedGroups), kOpenReadOnly);
    return back.range("").size() == static_cast<int32_t>(words.size());
}

std::optional<uint32_t> recordOfUserValue(std::string_view word) {
    if (word.size() < 1 + kUserRecordDigits) return std::nullopt;
    uint32_t n = 0;
    for (std::size_t i = 1; i <= kUserRecordDigits; ++i) {
        if (word[i] < '0' || word[i] > '9') return std::nullopt;
        n = n * 10 + static_cast<uint32_t>(word[i] - '0');
    }
    return n;
}

bool writeUserData(const Source &src, const Folder &target) {
    std::vector<std::string> values;
    src.state.dictionaries.userChanges.walk(std::string(1, kUserValueLead), [&](std::string_view w) {
        auto record = recordOfUserValue(w);
        if (record && std::binary_search(src.members.begin(), src.members.end(), *record)) values.emplace_back(w);
        return true;
    });
    Dict user(target.dict(kStemUserChanges), kOpenWritable);
    bool ok = user.add(userDataTitle()) > 0;
    for (const std::string &w : values) ok = ok && user.add(w) > 0;
    if (!values.empty()) ok = ok && user.add(kUserDataRebuildMark) > 0;
    return closeAndCheck(user, target.dict(kStemUserChanges)) && ok;
}

bool writeGroupLists(const Source &src, const Folder &target, const Progress &progress) {
    bool ok = copyWhenPresent(src.folder.file(kStemProducts, kDictionaryExtension),
                              target.file(kStemProductsSaved, kDictionaryExtension));
    progress.report(98);
    return ok && copyWhenPresent(src.folder.file(kStemTerritories, kDictionaryExtension),
                                 target.file(kStemTerritoriesSaved, kDictionaryExtension));
}

// ---- Whole copy ----

bool copyWhole(Source &src, const Folder &target, const Progress &progress) {
    if (!writeCatalogue(src, target) || !writeTargetSavedGroup(src, target)) return false;
    progress.report(10);
    struct Copy {
        const char *stem;
        int32_t progressAfter;
        bool mandatory;
    };
    for (const Copy &c : {Copy{kStemRecordWords, 20, true}, Copy{kStemIndex, 25, true},
                          Copy{kStemForwardIndex, 40, false}, Copy{kStemPostings, 60, true}}) {
        const std::string from = src.folder.file(c.stem, kDictionaryExtension);
        if (c.mandatory || dbe::fileExists(from))
            if (!dbe::copyFile(from, target.file(c.stem, kDictionaryExtension))) return false;
        progress.report(c.progressAfter);
    }
    return true;
}

// ---- Rebuild ----

struct Posting {
    uint32_t term;    // of the source "_fyni"
    uint32_t record;
};

struct SegmentWork {
    uint32_t segment = 0;
    std::vector<bool> member = std::vector<bool>(kRecordsPerSegment, false);
    std::vector<uint32_t> indices;  // of the members, ascending
};

// The members' index entries of one segment from the source "_fynn".
void collectIndexEntries(const Source &src, const SegmentWork &seg, uint32_t fieldCount,
                         std::vector<Posting> &postings, std::vector<bool> &usedFields) {
    const Dict &forward = src.state.dictionaries.forwardIndex;
    const SegmentCode sc = segmentCode(seg.segment);
    const uint32_t first = seg.segment * kRecordsPerSegment;
    auto take = [&](std::string_view w, uint32_t f) {
        if (w.size() < kForwardWordLength) return;
        const auto *bytes = reinterpret_cast<const unsigned char *>(w.data());
        const uint32_t record = unpackRecCode(bytes + kForwardRecordStart);
        if (record < first || record - first >= kRecordsPerSegment || !seg.member[record - first]) return;
        postings.push_back({unpackNum5(bytes + kForwardTermStart), record});
        usedFields[f] = true;
    };
    for (uint32_t f = 0; f < fieldCount; ++f) {
        selectSegment(f);
        const std::string field = fieldCodeText(f);
        if (seg.indices.size() > kDenseSegmentMembers) {
            const std::string prefix = field + std::string{static_cast<char>(sc.high), static_cast<char>(sc.low)};
            forward.walk(prefix, [&](std::string_view w) {
                take(w, f);
                return true;
            });
        } else {
            for (uint32_t j : seg.indices) {
                unsigned char code[6];
                packRecCode(first + j, code);
                forward.walk(field + std::string(reinterpret_cast<const char *>(code), kRecordCodeLength),
                             [&](std::string_view w) {
                                 take(w, f);
                                 return true;
                             });
            }
        }
    }
    selectSegment(0);
}

// The record file of the target, written beside its place and put there
// last.
class TargetRecordFile {
public:
    TargetRecordFile(const std::string &name, int32_t segments)
        : out_(name), bases_(static_cast<std::size_t>(segments), 0) {
        std::vector<unsigned char> head(kNewRecordFileSize, 0);
        ok_ = out_.file() && std::fwrite(head.data(), 1, head.size(), out_.file()) == head.size();
        end_ = kNewRecordFileSize;
    }
    bool append(uint32_t segment, const SegmentRecords &records) {
        if (!ok_) return false;
        SegmentWriteStats stats;
        const auto area = buildSegmentArea(static_cast<uint32_t>(end_), records, stats);
        if (end_ + area.size() > UINT32_MAX) return ok_ = false;
        bases_[segment] = static_cast<uint32_t>(end_);
        ok_ = std::fwrite(area.data(), 1, area.size(), out_.file()) == area.size();
        end_ += area.size();
        return ok_;
    }
    bool commit() {
        if (!ok_) return false;
        std::vector<unsigned char> head(kRecordFileBasesOffset + kSegmentBaseSize * bases_.size());
        dbe::put16(head.data(), static_cast<uint16_t>(bases_.size()));
        for (std::size_t s = 0; s < bases_.size(); ++s)
            dbe::put32(head.data() + kRecordFileBasesOffset + kSegmentBaseSize * s, bases_[s]);
        if (std::fseek(out_.file(), 0, SEEK_SET) != 0 ||
            std::fwrite(head.data(), 1, head.size(), out_.file()) != head.size())
            return false;
        return out_.commit();
    }

private:
    dbe::ReplacementFile out_;
    std::vector<uint32_t> bases_;
    uint64_t end_ = 0;
    bool ok_ = false;
};

// One segment: the target's words of the segment and its records.
// expectedWords gets the number of words of the target's segment.
bool rebuildSegment(Source &src, const Folder &target, SegmentWork &seg, uint32_t fieldCount,
                    TargetRecordFile &recordFile, std::vector<Posting> &postings, std::vector<bool> &usedFields,
                    int32_t &expectedWords) {
    const uint32_t s = seg.segment;
    const Dict &words = src.state.dictionaries.recordWords;
    expectedWords = 1;  // the placeholder
    if (seg.indices.empty())
        return appendDictSegment(target.full, target.prefix, kStemRecordWords, kStemWordSegmentBatch,
                                 wordSegmentPlaceholder(s), PlaceholderAdd::PlainBulk) == 1;

    SegmentRecords records(kRecordsPerSegment);
    RecordReader reader(src.state.records.source());
    auto base = src.state.records.header().baseOf(s);
    const bool blocks = base && reader.loadBlockTable(*base + kBlockTableDisplacement);
    selectSegment(s);
    const int32_t wordCount = words.range("").last;
    std::vector<bool> used(static_cast<std::size_t>(std::max(wordCount, 0)) + 1, false);
    for (uint32_t j : seg.indices) {
        SegmentRecord rec;
        if (blocks && reader.readRecordInSegment(j) == 1) {
            RecordWalk walk(reader.currentRecord());
            rec.status = walk.status();
            for (int32_t n = walk.next(); n >= 0; n = walk.next()) {
                if (n < 1 || n > wordCount) continue;  // names no word of the segment
                rec.wordNumbers.push_back(static_cast<uint32_t>(n));
                used[static_cast<std::size_t>(n)] = true;
            }
        }
        records[j] = std::move(rec);
    }
    // The texts used, with the every-text copy (class 0x82) of each text
    // used through a frequency class, which the index builds read.
    std::map<uint32_t, std::string> texts;
    for (std::size_t n = 1; n < used.size(); ++n) {
        if (!used[n]) continue;
        auto text = words.restore(static_cast<int32_t>(n));
        if (!text || text->size() < kLeadingByteCount) continue;
        const auto wordClass = static_cast<unsigned char>((*text)[kLeadingByteCount - 1]);
        if (wordClass == kClassMostUsed || wordClass == kClassOftenUsed) {
            const std::string twin = leadingBytes(s, kClassEveryText) + text->substr(kLeadingByteCount);
            if (auto t = words.find(twin); t && !texts.count(static_cast<uint32_t>(*t))) texts.emplace(*t, twin);
        }
        texts.emplace(static_cast<uint32_t>(n), std::move(*text));
    }
    std::vector<uint32_t> rank(used.size(), 0);
    uint32_t next = 0;
    for (const auto &[n, text] : texts) rank[n] = ++next;
    for (auto &rec : records)
        if (rec) {
            std::vector<uint32_t> renumbered;
            for (uint32_t n : rec->wordNumbers)
                if (rank[n]) renumbered.push_back(rank[n]);  // a word that could not be read is left out
            rec->wordNumbers = std::move(renumbered);
        }

    bool ok = true;
    {
        Dict batch(target.dict(kStemWordSegmentBatch), kOpenWritable);
        selectSegment(0);
        ok = batch.isOpen();
        for (const auto &[n, text] : texts) ok = ok && batch.addBulk(text) == 1;
    }
    if (!texts.empty()) expectedWords = static_cast<int32_t>(texts.size());
    ok = ok && appendDictSegment(target.full, target.prefix, kStemRecordWords, kStemWordSegmentBatch,
                                 wordSegmentPlaceholder(s), PlaceholderAdd::PlainBulk) == 1;
    ok = ok && recordFile.append(s, records);
    collectIndexEntries(src, seg, fieldCount, postings, usedFields);
    return ok;
}

// The five product groups of the derived words: the group of the tag after
// the digit, and where its five-byte reference stands.
struct DerivedReference {
    std::size_t group;
    std::size_t offset;
};
std::optional<DerivedReference> derivedReference(std::string_view word) {
    if (word.empty() || word[0] < '1' || word[0] > '8') return std::nullopt;
    for (std::size_t g = 0; g < kProductGroupCount; ++g) {
        const std::string tag = std::string(productGroupName(g)) + " ";
        if (word.substr(1).starts_with(tag) && word.size() >= 1 + tag.size() + kNum5Length)
            return DerivedReference{g, 1 + tag.size()};
    }
    return std::nullopt;
}

std::string groupTermTag(std::size_t group) { return "0" + std::string(productGroupName(group)) + " "; }

bool writeIndex(const Source &src, const Folder &target, std::vector<Posting> &postings,
                const std::vector<bool> &usedFields, const Progress &progress) {
    const Dict &source = src.state.dictionaries.index;
    const auto fieldCount = static_cast<uint32_t>(usedFields.size());
    const int32_t sourceWords = source.range("").last;

    // The terms the members use, and the group terms their derived words name.
    std::map<uint32_t, std::string> terms;
    for (const Posting &p : postings)
        if (p.term > fieldCount && p.term <= static_cast<uint32_t>(sourceWords) && !terms.count(p.term))
            if (auto x = source.restore(static_cast<int32_t>(p.term))) terms.emplace(p.term, std::move(*x));
    std::array<int32_t, kProductGroupCount> oldStart{};
    for (std::size_t g = 0; g < kProductGroupCount; ++g) {
        WordRange r = source.range(groupTermTag(g));
        oldStart[g] = r.empty() ? 0 : r.first;
    }
    std::vector<std::pair<uint32_t, std::string>> named;
    for (const auto &[t, x] : terms)
        if (auto ref = derivedReference(x); ref && oldStart[ref->group] > 0) {
            const uint32_t n = unpackNum5(reinterpret_cast<const unsigned char *>(x.data() + ref->offset)) +
                               static_cast<uint32_t>(oldStart[ref->group]);
            if (!terms.count(n))
                if (auto g = source.restore(static_cast<int32_t>(n))) named.emplace_back(n, std::move(*g));
        }
    for (auto &[n, x] : named) terms.emplace(n, std::move(x));

    Dict index(target.dict(kStemIndex), kOpenWritable);
    bool ok = index.isOpen();
    for (uint32_t f = 0; f < fieldCount && ok; ++f)
        if (usedFields[f])
            if (auto entry = source.restore(static_cast<int32_t>(f) + 1)) ok = index.add(*entry) > 0;
    for (const auto &[t, x] : terms)
        if (!derivedReference(x)) ok = ok && index.add(x) > 0;
    // Derived words name their group term by its number less the group's
    // first: the same in the target's numbering. Group terms sort before
    // every derived word, so adding these moves none of them.
    std::array<int32_t, kProductGroupCount> newStart{};
    for (std::size_t g = 0; g < kProductGroupCount; ++g) newStart[g] = index.range(groupTermTag(g)).first;
    for (auto &[t, x] : terms) {
        auto ref = derivedReference(x);
        if (!ref) continue;
        if (oldStart[ref->group] > 0) {
            const uint32_t n = unpackNum5(reinterpret_cast<const unsigned char *>(x.data() + ref->offset)) +
                               static_cast<uint32_t>(oldStart[ref->group]);
            auto groupTerm = terms.find(n);
            auto now = groupTerm == terms.end() ? std::nullopt : index.find(groupTerm->second);
            if (now && *now >= newStart[ref->group]) {
                const auto relative = static_cast<uint32_t>(*now - newStart[ref->group]);
                x.replace(ref->offset, kNum5Length, num5Text(relative));
            }
        }
        ok = ok && index.add(x) > 0;
    }
    source.walk(kLateIndexWords, [&](std::string_view w) {
        ok = ok && index.add(w) > 0;
        return ok;
    });
    // The new number of every term, by its text in the target.
    std::map<uint32_t, uint32_t> renumbered;
    for (const auto &[t, x] : terms)
        if (auto n = index.find(x)) renumbered.emplace(t, static_cast<uint32_t>(*n));
    ok = closeAndCheck(index, target.dict(kStemIndex)) && ok;
    progress.report(75);
    if (!ok) return false;

    std::vector<std::pair<uint32_t, uint32_t>> posted;  // new term, record
    posted.reserve(postings.size());
    for (const Posting &p : postings)
        if (auto n = renumbered.find(p.term); n != renumbered.end()) posted.emplace_back(n->second, p.record);
    std::vector<Posting>().swap(postings);
    std::sort(posted.begin(), posted.end());
    posted.erase(std::unique(posted.begin(), posted.end()), posted.end());
    Dict out(target.dict(kStemPostings), kOpenWritable);
    ok = out.isOpen();
    for (const auto &[term, record] : posted) {
        unsigned char code[6];
        packRecCode(record, code);
        ok = ok && out.add(num5Text(term) + std::string(reinterpret_cast<const char *>(code) + 1, 4)) > 0;
    }
    ok = closeAndCheck(out, target.dict(kStemPostings)) && ok;
    progress.report(95);
    return ok;
}

bool rebuild(Source &src, const Folder &target, const Progress &progress) {
    const int32_t segments = src.state.segmentCount;
    const auto fieldCount = static_cast<uint32_t>(src.state.dictionaries.index.range(
        std::string(1, static_cast<char>(kFieldEntryLead))).size());
    TargetRecordFile recordFile(target.file(kRecordFileName, ""), segments);
    std::vector<Posting> postings;
    std::vector<bool> usedFields(fieldCount, false);
    std::vector<int32_t> expectedWords(static_cast<std::size_t>(segments), 0);
    progress.report(5);
    std::size_t m = 0;
    for (int32_t s = 0; s < segments; ++s) {
        SegmentWork seg;
        seg.segment = static_cast<uint32_t>(s);
        for (; m < src.members.size() && segmentOfRecord(src.members[m]) == seg.segment; ++m) {
            seg.indices.push_back(indexInSegment(src.members[m]));
            seg.member[seg.indices.back()] = true;
        }
        if (!rebuildSegment(src, target, seg, fieldCount, recordFile, postings, usedFields,
                            expectedWords[static_cast<std::size_t>(s)]))
            return false;
        progress.report(5 + (s + 1) * 55 / segments);
    }
    {
        // Every segment of the target's words is there, with its words.
        Dict words(target.dict(kStemRecordWords), kOpenReadOnly);
        for (int32_t s = 0; s < segments; ++s) {
            selectSegment(static_cast<uint32_t>(s));
            if (words.range("").size() != expectedWords[static_cast<std::size_t>(s)]) {
                selectSegment(0);
                return false;
            }
        }
        selectSegment(0);
    }
    if (!writeCatalogue(src, target) || !writeTargetSavedGroup(src, target)) return false;
    progress.report(62);
    if (!writeIndex(src, target, postings, usedFields, progress)) return false;
    if (!writeUserData(src, target)) return false;
    progress.report(96);
    return writeGroupLists(src, target, progress) && recordFile.commit();
}

}  // namespace

int buildDataSetFromGroup(DataSetState &state, std::string_view targetFolder, const Progress &progress,
                          uint32_t wholeCopyAbove) {
    progress.report(0);
    closeDataSet(state);
    auto targetPrefix = makeFolderPrefix(targetFolder);
    if (!targetPrefix) return 0;
    const std::string base = engineBaseFolder();
    const Folder target{*targetPrefix, base + *targetPrefix};
    // The folder must be there (its name with the closing separator names
    // only a folder), and a folder that holds a data set is never written
    // over, the source's own folder among them.
    if (!dbe::fileExists(target.full) || dbe::fileExists(target.file(kRecordFileName, ""))) return 0;

    auto src = std::make_unique<Source>();
    src->folder = Folder{state.folderPrefix, base + state.folderPrefix};
    src->state.folderPrefix = state.folderPrefix;
    const bool opened = openSource(*src);
    progress.report(2);
    if (!opened) return 0;

    removeTargetFiles(target);
    bool ok;
    if (src->members.size() > wholeCopyAbove) {
        // 80 stands for the record file, which is copied last of all.
        ok = copyWhole(*src, target, progress);
        progress.report(80);
        ok = ok && writeUserData(*src, target);
        progress.report(96);
        ok = ok && writeGroupLists(*src, target, progress) &&
             dbe::copyFile(src->folder.file(kRecordFileName, ""), target.file(kRecordFileName, ""));
    } else {
        ok = rebuild(*src, target, progress);
    }
    selectSegment(0);
    src.reset();
    if (!ok) {
        removeTargetFiles(target);
        return 0;
    }
    _DELSLV1(target.dict(kStemWordSegmentBatch).c_str());
    state.folderPrefix = *targetPrefix;
    progress.report(100);
    return 1;
}

}  // namespace fyn

FYN_API int32_t _FYN63(const char *targetFolder, fyn_progress_fn progress) {
    fyn::DataSetState &state = fyn::dataSetState();
    return fyn::buildDataSetFromGroup(state, targetFolder ? targetFolder : "", fyn::Progress(progress, nullptr));
}
