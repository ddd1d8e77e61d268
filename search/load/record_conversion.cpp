/*
 * Turns the newly delivered records into words of the search data set, one batch at a time.
 * convertDeliveredRecords walks the list of new records and gives each to convertRecord, where a
 * RecordConverter rewrites the record's words and adds them to the batch words held in the
 * ConversionContext. When a batch is full or the list ends, the words are sorted by record and
 * order key, and writeBatch ranks the texts by use, fills the word segment and writes the record
 * segment. The context's caches last for the whole load, while its numbering and continuation
 * state is reset for each record. The selected segment is shared state: code that selects a
 * record's segment must go back to 0 before field lookups.
 */
#include "search/load/record_conversion.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "common/system_files.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_prefix.h"
#include "search/dataset/open_file.h"
#include "search/dataset/record_code.h"
#include "search/dataset/record_word_restore.h"
#include "search/load/batch_word.h"
#include "search/load/delivered_load.h"
#include "search/load/dictionary_segment_append.h"
#include "search/load/loaded_segment_writer.h"
#include "search/load/new_record_selection.h"
#include "search/load/number_packer.h"
#include "search/load/record_word.h"
#include "search/load/value_encodings.h"
#include "zul1.h"

namespace fyn {

namespace {

bool endsWith(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

// An item of a list or long text longer than this is cut at the first blank
// from its 91st character.
constexpr std::size_t kLongItemLength = 100;
constexpr std::size_t kLongItemCutFrom = 90;
// A "0Branch " word of a list item longer than this is cut at its first
// blank from the 91st character, at the 111th at the latest.
constexpr std::size_t kLongBranchItem = 100;
constexpr std::size_t kBranchItemCutFrom = 90;
constexpr std::size_t kBranchItemCutAt = 110;
// Running numbers go from 0 to 999, so a record gets at most 1000 numbered words; further ones are
// dropped and counted in wordsOverLimit.
constexpr uint32_t kMaxRunning = 999;
constexpr int32_t kProgressEvery = 500;
constexpr int32_t kConversionProgressFrom = 25;
constexpr int32_t kConversionProgressSpan = 25;
// The closing word opens its record in the batch's order.
constexpr const char *kClosingWordText = kRecordClosingWord;
constexpr const char *kCountWordLead = "n";
constexpr const char *kOwnershipTag = "SOBSTV";
constexpr const char *kBranchTag = "Branch";

// None is written as one word. List and Comment are split into items at the colon, and List may
// also write a branch word for each item.
enum class LongMode { None, List, Comment };

struct ConvertedWord {
    char kind = kKindPlain;
    std::string t;  // tag, blank, value
    LongMode mode = LongMode::None;
    std::string listBranch;
};

// Without a blank, find gives npos and the whole text is the tag; valueOf then gives an empty
// value.
std::string tagOf(std::string_view t) { return std::string(t.substr(0, t.find(' '))); }
std::string valueOf(std::string_view t) {
    std::size_t blank = t.find(' ');
    return blank == std::string_view::npos ? std::string() : std::string(t.substr(blank + 1));
}

// Reads only the digits at the start: "12.5" gives 12. A sign, a leading blank, no digits or a
// number beyond 32 bits gives nullopt.
std::optional<uint32_t> leadingNumber(std::string_view v) {
    uint32_t n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || end == v.data()) return std::nullopt;
    return n;
}

// Converts one record and is then discarded. What must pass from word to word within the record
// lies in gathered_ and in the context's continued, running and productBranch, so the words have
// to come in record order.
class RecordConverter {
public:
    RecordConverter(ConversionContext &ctx, uint32_t index) : ctx_(ctx), index_(index) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04u", static_cast<unsigned>(index % 10000));
        head_ = buf;
    }

    void convertWords(uint32_t segment, const std::vector<std::string> &words) {
        segment_ = segment;
        for (auto cls : {kClassSharedListText, kClassSharedAmountUnit, kClassSharedVolumeUnit, kClassSharedPriceUnit}) {
            selectSegment(segment);
            WordRange r = ctx_.state.deliveredWords.range(leadingBytes(segment, cls));
            // The word number of the class's first text, to which the numbers in record words are
            // added: with a first of 5000, number 12 means word 5012. -1 marks a class without
            // texts in this segment.
            firstOfClass_[cls] = r.empty() ? -1 : r.first;
        }
        selectSegment(0);
        for (const auto &w : words) {
            // Behind the leading bytes there must be the kind and at least one more character;
            // convert reads text[0] without checking.
            if (w.size() <= static_cast<std::size_t>(kLeadingByteCount) + 1) continue;
            // Reset for each delivered word but not for its pending parts, so that a bracket left
            // open carries into the parts of the same word and no further.
            ctx_.phones.parenDepth = 0;
            std::string text = w.substr(kLeadingByteCount);
            // rewriteFieldWord may split off a part of the word into pending. That part goes
            // through convert again as a plain word until nothing is left over.
            for (;;) {
                std::string pending;
                convert(text, pending);
                if (pending.empty()) break;
                text = std::string(1, kKindPlain) + pending;
            }
        }
        // A text whose last part still ended in the continued mark is waiting here; without this
        // call it would be lost at the end of the record.
        flushGathered();
    }

    void close() { write(kClosingOrderKey, kClosingWordText); }

private:
    void write(std::string_view orderKey, std::string_view text) {
        ctx_.batchWords.push_back(batchWord(index_, orderKey, text));
    }

    // The order key of the next word of tag, or empty when the record has no
    // running number left.
    std::optional<std::string> nextOrderKey(const std::string &tag, bool branch = false) {
        if (ctx_.running > kMaxRunning) {
            ++ctx_.state.conversion.wordsOverLimit;
            return std::nullopt;
        }
        // Branch words and all others draw on the same counter, so every numbered word of a record
        // gets a different number.
        uint32_t n = ctx_.running++;
        if (branch) return branchOrderKey(n);
        if (const auto &order = orderText(tag))
            if (auto key = displayOrderKey(*order, n)) return key;
        // Reached when the tag has no display order or displayOrderKey gives no key for it.
        return unorderedKey(n);
    }

    void writeBranch(std::string_view tail) {
        if (auto key = nextOrderKey(kBranchTag, true)) write(*key, std::string(kBranchWordHead) + std::string(tail));
    }

    // Looks up the display order of a tag in the field word "p<tag>=". A missing order is cached
    // as well, so each tag is searched once per load. The returned reference stays valid as the
    // map grows, since unordered_map does not move its elements.
    const std::optional<std::string> &orderText(const std::string &tag) {
        auto it = ctx_.orderTexts.find(tag);
        if (it != ctx_.orderTexts.end()) return it->second;
        std::optional<std::string> order;
        selectSegment(0);
        const std::string key = "p" + tag + "=";
        WordRange r = ctx_.state.fields.range(key);
        if (r.size() == 1)
            if (auto w = ctx_.state.fields.restore(r.first); w && w->size() >= key.size() + kDisplayOrderTextLength)
                order = w->substr(key.size(), kDisplayOrderTextLength);
        return ctx_.orderTexts.emplace(tag, order).first->second;
    }

    // Reads the two characters behind "0<tag> " in the field words: "0Abc 15" gives a1 '1' and a2
    // '5'. The blank in the key keeps longer tags with the same beginning out of the range.
    const ConversionContext::Definition &definition(const std::string &tag) {
        auto it = ctx_.definitions.find(tag);
        if (it != ctx_.definitions.end()) return it->second;
        ConversionContext::Definition d;
        selectSegment(0);
        const std::string key = "0" + tag + " ";
        WordRange r = ctx_.state.fields.range(key);
        // Anything but exactly one match counts as not found, and convert then applies none of the
        // definition's rules to the tag.
        if (r.size() == 1)
            if (auto w = ctx_.state.fields.restore(r.first)) {
                d.found = true;
                d.a1 = w->size() > key.size() ? (*w)[key.size()] : 0;
                d.a2 = w->size() > key.size() + 1 ? (*w)[key.size() + 1] : 0;
            }
        return ctx_.definitions.emplace(tag, d).first->second;
    }

    const std::optional<std::string> &replacement(const std::string &key) {
        auto it = ctx_.replacements.find(key);
        if (it != ctx_.replacements.end()) return it->second;
        std::optional<std::string> text;
        selectSegment(0);
        WordRange r = ctx_.state.fields.range(key);
        if (r.size() == 1)
            if (auto w = ctx_.state.fields.restore(r.first)) text = w->substr(key.size());
        return ctx_.replacements.emplace(key, text).first->second;
    }

    // A shared text of the record's segment (without its leading bytes).
    std::optional<std::string> sharedText(unsigned char cls, std::string_view numberText) {
        auto n = leadingNumber(numberText);
        const int32_t first = firstOfClass_[cls];
        // The last test keeps the addition below from overflowing a signed 32-bit word number.
        if (!n || first < 0 || *n > static_cast<uint32_t>(INT32_MAX - first)) return std::nullopt;
        selectSegment(segment_);
        auto w = ctx_.state.deliveredWords.restore(first + static_cast<int32_t>(*n));
        selectSegment(0);
        // A number beyond the end of its class would land on a text of another class or segment,
        // so the leading bytes are compared before the text is accepted.
        if (!w || w->size() <= static_cast<std::size_t>(kLeadingByteCount) ||
            w->compare(0, kLeadingByteCount, leadingBytes(segment_, cls)) != 0)
            return std::nullopt;
        return w->substr(kLeadingByteCount);
    }

    // The branch tail of a product key of "_fynvv": the text two characters
    // after the "$" of the last word that begins with key.
    std::optional<std::string> branchKey(const std::string &key) {
        selectSegment(0);
        WordRange r = ctx_.branchKeys.range(key);
        if (r.empty()) return std::nullopt;
        auto w = ctx_.branchKeys.restore(r.last);
        if (!w) return std::nullopt;
        std::size_t dollar = w->find('$');
        // Exactly two characters after and including the "$" give an empty tail; fewer are
        // refused, as substr would throw. "3ab Milk$.6413" gives "6413".
        if (dollar == std::string::npos || dollar + 2 > w->size()) return std::nullopt;
        return w->substr(dollar + 2);
    }

    void missingSharedText() { ++ctx_.state.conversion.sharedTextsMissing; }

    // The steps depend on their order: the field rewrite comes first, then shared texts are
    // resolved, which can change the tag, and only then is the definition of the final tag
    // applied. An early return drops this word alone, as pending is already set and the caller
    // still converts it.
    void convert(const std::string &text, std::string &pending) {
        ConvertedWord c;
        c.kind = text[0];
        c.t = text.substr(1);
        rewriteFieldWord(c.t, pending, ctx_.phones, DateRule::DatePR);
        std::string tag = tagOf(c.t);
        std::string value = valueOf(c.t);
        if (c.kind == kKindProduct && tag.size() == 3) {
            c.kind = kKindShortTagProduct;
        } else if (c.kind == kKindComment && tag == "CommR" && c.t.find(':') != std::string::npos) {
            c.mode = LongMode::Comment;
        } else if (c.kind == kKindProductList) {
            auto shared = sharedText(kClassSharedListText, value);
            // Three characters are cut from the front and one from the end, so at least four are
            // needed. "6ab Milk:butter, cheese$" becomes "PrdList Milk:butter, cheese".
            if (!shared || shared->size() < 4) return missingSharedText();
            c.t = "PrdList" + shared->substr(3, shared->size() - 4);
            const std::size_t colon = shared->find(':');
            // With a colon the key is the part before it plus "$", here "6ab Milk$"; without one
            // the whole shared text is the key.
            const std::string key = colon == std::string::npos ? *shared : shared->substr(0, colon) + "$";
            // A word that continues the one before it gets no branch word of its own.
            if (!ctx_.continued)
                if (auto tail = branchKey(key)) {
                    writeBranch(*tail);
                    if (colon != std::string::npos) c.listBranch = *tail;
                }
            if (c.t.find(':') != std::string::npos) c.mode = LongMode::List;
        } else if (c.kind == kKindProduct && tag.size() >= 4 && tag[3] == '1') {
            auto shared = sharedText(kClassSharedListText, value);
            if (!shared || shared->size() < 4) return missingSharedText();
            c.t = "Prd" + shared->substr(3, shared->size() - 4);
            const std::size_t colon = shared->find(':');
            // The text's last character is replaced by "$". With a colon, the character before the
            // colon goes too: "6ab Milk : x$" gives "6ab Milk$".
            const std::string key = (colon == std::string::npos ? shared->substr(0, shared->size() - 1)
                                                                 : shared->substr(0, colon >= 1 ? colon - 1 : 0)) +
                                    "$";
            // The branch is kept for the amount, volume and price words that follow in the record,
            // which carry no branch themselves. "." stands in when none is found, so the words
            // keep the same number of fields.
            if (auto tail = branchKey(key)) {
                writeBranch(*tail);
                ctx_.productBranch = *tail;
            } else {
                ctx_.productBranch = ".";
            }
        } else if (c.kind == kKindProduct && tag.size() >= 4 && sharedClassOfProductTag(tag) != 0) {
            // The value is the unit's number, a dot, further characters, a blank and the rest.
            // With "12.1 1500", unit 12 being "kg$" and branch "6413", the word ends in "6413 kg
            // 1500".
            const std::size_t dot = value.find('.');
            auto shared = sharedText(sharedClassOfProductTag(tag), value.substr(0, dot));
            if (!shared || shared->empty() || dot == std::string::npos) return missingSharedText();
            const std::size_t blank = value.find(' ', dot);
            const std::string rest = blank == std::string::npos ? std::string() : value.substr(blank + 1);
            c.t = "Prd" + std::string(1, tag[3]) + " " + ctx_.productBranch + " " +
                  shared->substr(0, shared->size() - 1) + " " + rest;
        }
        // The branches above may have replaced the whole text, so tag and value are taken from it
        // anew.
        tag = tagOf(c.t);
        value = valueOf(c.t);

        const auto &def = definition(tag);
        // Such a field is not written, but a branch word written above for it stays. Tags without
        // a definition pass.
        if (def.found && def.a2 == '0' && def.a1 != '2') return;
        if (endsWith(tag, kOwnershipTag)) {
            // The code is looked up without its trailing blanks, in the field word "v<tag>
            // <code>$". If there is no single match, the value stays as it was, blanks included.
            std::string code = value;
            while (!code.empty() && code.back() == ' ') code.pop_back();
            if (const auto &replaced = replacement("v" + tag + " " + code + "$")) value = *replaced;
            c.kind = kKindPlain;
            c.t = tag + " " + value;
        }
        // Numeric fields are packed unless the value already begins with the date lead. When
        // packNumberValue refuses, the text is left unchanged.
        if (def.found && def.a2 == '5' && (value.empty() || value[0] != kDateLead)) {
            if (packNumberValue(value, 'E')) c.t = tag + " " + value;
        }
        output(std::move(c));
    }

    void output(ConvertedWord c) {
        if (gathered_) {
            // A plain word with the same tag is the next part of the gathered text. If it ends in
            // the continued mark, the mark becomes a blank and gathering goes on; otherwise the
            // text is complete and written.
            if (tagOf(c.t) == tagOf(gathered_->t) && c.mode == LongMode::None) {
                gathered_->t += valueOf(c.t);
                if (!gathered_->t.empty() && gathered_->t.back() == kContinuedMark) gathered_->t.back() = ' ';
                else flushGathered();
                return;
            }
            // Any other word ends the gathered text, which is written first so that it takes the
            // lower running numbers.
            flushGathered();
        }
        if (c.mode != LongMode::None) {
            if (!c.t.empty() && c.t.back() == kContinuedMark) {
                c.t.back() = ' ';
                gathered_ = std::move(c);
            } else {
                writeLong(c);
            }
            return;
        }
        const std::string tag = tagOf(c.t);
        auto key = nextOrderKey(tag, c.kind == kKindPlain && tag == kBranchTag);
        if (!key) return;
        std::string text = std::string(1, c.kind) + c.t;
        // The previous word ended in the continued mark, so this one gets the continuation mark
        // between tag and value.
        if (ctx_.continued) text = std::string(1, c.kind) + tag + " " + kContinuationMark + valueOf(c.t);
        write(*key, text);
        ctx_.continued = !text.empty() && text.back() == kContinuedMark;
    }

    void flushGathered() {
        if (!gathered_) return;
        ConvertedWord c = std::move(*gathered_);
        gathered_.reset();
        writeLong(c);
    }

    // A list or long text: one word per item behind the head.
    void writeLong(const ConvertedWord &c) {
        const std::string tag = tagOf(c.t);
        const std::size_t colon = c.t.find(':');
        const std::string head = std::string(1, c.kind) + c.t.substr(0, colon + 1);
        const std::string continuation = std::string(1, c.kind) + tag + " " + kContinuationMark;
        std::vector<std::string> items = splitListItems(std::string_view(c.t).substr(colon + 1));
        // A head with nothing behind the colon still gets one word.
        if (items.empty()) items.emplace_back();
        std::string last;
        for (std::size_t i = 0; i < items.size(); ++i) {
            std::string item = items[i];
            while (!item.empty() && item.back() == ' ') item.pop_back();
            // Every item but the last ends in a comma and the continued mark, which ties it to the
            // next: "a:b, c" gives "a:b," with the mark, then "a:c".
            const std::string end = i + 1 < items.size() ? std::string(",") + kContinuedMark : std::string();
            for (const auto &piece : cutLongItem(head, continuation, item + end)) {
                auto key = nextOrderKey(tag);
                if (!key) break;
                write(*key, piece);
                last = piece;
            }
            if (c.mode == LongMode::List && !c.listBranch.empty()) writeBranch(branchItem(c.listBranch, item));
        }
        ctx_.continued = !last.empty() && last.back() == kContinuedMark;
    }

    static std::string branchItem(const std::string &branch, const std::string &item) {
        std::string text = branch + " " + item;
        if (text.size() > kLongBranchItem) {
            std::size_t blank = text.find(' ', kBranchItemCutFrom);
            text.resize(blank == std::string::npos || blank > kBranchItemCutAt ? kBranchItemCutAt : blank);
        }
        return text;
    }

    // The words of one item: head + item, cut while the item is longer than
    // 100 characters.
    static std::vector<std::string> cutLongItem(const std::string &head, const std::string &continuation,
                                                std::string item) {
        std::vector<std::string> pieces;
        const std::string *lead = &head;
        // Each cut drops the blank and puts the continued mark in its place. An item of 250
        // characters with blanks only at 95 and 190 gives pieces of 95, 94 and 59 characters,
        // marks not counted; only the first carries the full head.
        while (item.size() > kLongItemLength) {
            std::size_t blank = item.find(' ', kLongItemCutFrom);
            // With no blank to cut at, or only one at the very end, the rest stays whole and may
            // be longer than 100 characters.
            if (blank == std::string::npos || blank >= item.size() - 1) break;
            pieces.push_back(*lead + item.substr(0, blank) + kContinuedMark);
            item.erase(0, blank + 1);
            lead = &continuation;
        }
        pieces.push_back(*lead + item);
        return pieces;
    }

    ConversionContext &ctx_;
    uint32_t index_;
    std::string head_;
    uint32_t segment_ = 0;
    std::unordered_map<unsigned char, int32_t> firstOfClass_;
    // A list or long text whose last part so far ended in the continued mark.
    std::optional<ConvertedWord> gathered_;
};

// The segment count of the base folder's record file (0 when there is none).
uint32_t recordFileSegments() {
    OpenFile file(engineBaseFolder() + kRecordFileName, "rb");
    if (!file.get()) return 0;
    StdioRecordSource source(file.get());
    auto header = readRecordFileHeader(source);
    return header ? static_cast<uint32_t>(header->segmentCount()) : 0;
}

// The words of a batch in the batch dictionary's order: by record, then by
// order key (unique within a record but for the closing word, which opens
// it), which is what the dictionary's collation gives for these heads.
std::vector<std::string> inBatchOrder(std::vector<std::string> words) {
    // Only the heads are compared, and the sort is stable, so words with equal heads keep the
    // order in which they were made.
    std::stable_sort(words.begin(), words.end(), [](const std::string &a, const std::string &b) {
        return a.compare(0, kBatchHeadLength, b, 0, kBatchHeadLength) < 0;
    });
    return words;
}

}  // namespace

// Splits at ", " outside brackets: "a (b, c), d" gives "a (b, c)" and "d", while "1,5" stays
// whole. A closing bracket without an opening one leaves the depth at 0. Empty text gives no
// items, and a trailing ", " adds none.
std::vector<std::string> splitListItems(std::string_view text) {
    std::vector<std::string> items;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        else if (text[i] == ')') depth = std::max(0, depth - 1);
        else if (text[i] == ',' && depth == 0 && i + 1 < text.size() && text[i + 1] == ' ') {
            items.emplace_back(text.substr(start, i - start));
            start = i + 2;
            ++i;
        }
    }
    if (start < text.size()) items.emplace_back(text.substr(start));
    return items;
}

// Resets the record's state but keeps the context's caches. An unreadable record is counted and
// still gets its closing word, so its place in the batch is kept; the result is then 0.
int convertRecord(ConversionContext &ctx, uint32_t record, uint32_t indexInBatch) {
    ctx.phones = {};
    ctx.continued = false;
    ctx.running = 0;
    ctx.productBranch = ".";
    RecordConverter converter(ctx, indexInBatch);
    const bool read = ctx.state.delivered.read(record);
    if (read) {
        const uint32_t segment = segmentOfRecord(record);
        RestoredRecord words = restoreRecordWords(ctx.state.delivered.current(), segment, ctx.state.deliveredWords);
        converter.convertWords(segment, words.words);
    } else {
        ++ctx.state.conversion.unreadable;
    }
    converter.close();
    return read ? 1 : 0;
}

int writeBatch(uint32_t batch) {
    std::vector<std::string> words;
    {
        Dict batchWords(kLoadBatchStem, kOpenReadOnly);
        selectSegment(0);
        WordRange all = batchWords.range("");
        for (int32_t n = all.first; n <= all.last; ++n)
            if (auto w = batchWords.restore(n)) words.push_back(std::move(*w));
    }
    return writeBatch(batch, words);
}

// Returns 1 without writing when no word can be split, and 0 when the word dictionary does not
// open or the record segment fails; otherwise the result of the append.
int writeBatch(uint32_t batch, const std::vector<std::string> &batchWords, uint32_t *refused) {
    const std::string lead = leadingBytes(batch, kClassEveryText);
    struct Use {
        uint32_t first;
        uint32_t later = 0;  // records that use the text after its first
        int64_t lastCounted = -1;
    };
    std::unordered_map<std::string, Use> uses;
    uses.reserve(batchWords.size());
    for (const auto &w : batchWords) {
        auto parts = splitBatchWord(w);
        if (!parts) continue;
        auto [it, added] = uses.try_emplace(std::string(parts->wordText), Use{parts->indexInBatch});
        // The words must come grouped by record, since only the last counted record is remembered.
        // A text in records 2, 7, 7 and 9 gets a later of 2.
        if (!added && it->second.lastCounted != parts->indexInBatch) {
            ++it->second.later;
            it->second.lastCounted = parts->indexInBatch;
        }
    }
    if (uses.empty()) return 1;
    // Ranks by use, most used first; texts of equal use in byte order.
    std::vector<const std::pair<const std::string, Use> *> ranked;
    for (const auto &u : uses)
        if (u.second.later > 0) ranked.push_back(&u);
    // The tie on the text makes the ranking independent of the hash map's iteration order.
    std::sort(ranked.begin(), ranked.end(), [](auto a, auto b) {
        return a->second.later != b->second.later ? a->second.later > b->second.later : a->first < b->first;
    });
    if (ranked.size() > kOftenUsedRankLimit) ranked.resize(kOftenUsedRankLimit);
    // The keys are views into the strings of uses, so uses must stay unchanged as long as classOf
    // and the lookup below are in use.
    std::unordered_map<std::string_view, unsigned char> classOf;
    classOf.reserve(ranked.size());
    for (std::size_t rank = 0; rank < ranked.size(); ++rank)
        classOf.emplace(ranked[rank]->first, rank < kMostUsedRankLimit ? kClassMostUsed : kClassOftenUsed);

    // Removes what an earlier batch left under this name before the dictionary is opened for this
    // one.
    _DELSLV1(kStemWordSegmentBatch);
    {
        Dict segmentWords(kStemWordSegmentBatch, kOpenWritable);
        if (!segmentWords.isOpen()) return 0;
        selectSegment(0);
        for (const auto &u : uses)
            if (segmentWords.addBulk(lead + u.first) < 0 && refused) ++*refused;
        // Ranked texts are added a second time under their own class, which replaces the last
        // leading byte; their entry in the general class stays.
        for (const auto &[text, cls] : classOf) {
            std::string x = lead + std::string(text);
            x[kLeadingByteCount - 1] = static_cast<char>(cls);
            segmentWords.addBulk(x);
        }
    }
    LoadedSegmentStats stats;
    const WordClassOf likely = [&](std::string_view text) {
        auto it = classOf.find(text);
        return it == classOf.end() ? kClassEveryText : it->second;
    };
    // The word segment is appended only after the record segment has been written; a failure here
    // leaves it out.
    if (writeLoadedSegment(batchWords, likely, stats) != 1) return 0;
    return appendLoadedWordSegment();
}

int convertDeliveredRecords(LoadState &state, ProgressFn progress) {
    Dict newRecords(kStemNewRecords, kOpenReadOnly);
    // The batch is held in memory; a batch dictionary left by an earlier
    // load would be taken for this one's by a later segment write.
    _DELSLV1(kLoadBatchStem);
    Dict keys(kStemProductBranchKeys, kOpenReadOnly);
    ConversionContext ctx(state, keys);
    selectSegment(0);
    const WordRange all = newRecords.range("");
    // Segments count from 0, so the number of existing ones is the number of the first new batch:
    // with 3 segments it is 3.
    uint32_t batchNumber = recordFileSegments();
    uint32_t index = 0;
    for (int32_t n = all.first; n <= all.last; ++n) {
        selectSegment(0);
        auto word = newRecords.restore(n);
        // The record code is the last kRecordCodeLength bytes of the word. Shorter words are
        // skipped and use no place in the batch.
        if (!word || word->size() < static_cast<std::size_t>(kRecordCodeLength)) continue;
        const uint32_t record =
            unpackRecCode(reinterpret_cast<const unsigned char *>(word->data() + word->size() - kRecordCodeLength));
        // Tested before the next record is converted, so a batch that fills up exactly at the end
        // of the list is written once, after the loop.
        if (index == kRecordsPerBatch) {
            // A failed batch is counted and the load goes on; its batch number is not used again.
            if (writeBatch(batchNumber, inBatchOrder(ctx.batchWords), &state.conversion.wordsRefused) != 1)
                ++state.conversion.segmentsFailed;
            ctx.batchWords.clear();
            ++state.conversion.batches;
            ++batchNumber;
            index = 0;
        }
        convertRecord(ctx, record, index++);
        ++state.conversion.records;
        // This stage covers 25 to 50 of the progress scale: at word 1000 of 2000 it reports 37.
        // The max keeps the division from meeting zero.
        if ((n - all.first + 1) % kProgressEvery == 0 && progress)
            progress(kConversionProgressFrom + (n * kConversionProgressSpan) / std::max(1, all.last));
    }
    if (index > 0) {
        if (writeBatch(batchNumber, inBatchOrder(ctx.batchWords), &state.conversion.wordsRefused) != 1)
            ++state.conversion.segmentsFailed;
        ++state.conversion.batches;
    }
    keys.close();
    newRecords.close();
    char count[16];
    // Unreadable records are included in the count; 42 records give "n0000042".
    std::snprintf(count, sizeof count, "%s%07lu", kCountWordLead, static_cast<unsigned long>(state.conversion.records));
    selectSegment(0);
    state.fields.add(count);
    if (progress) progress(kConversionProgressFrom + kConversionProgressSpan);
    return 1;
}

}  // namespace fyn
