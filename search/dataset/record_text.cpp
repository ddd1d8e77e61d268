#include "search/dataset/record_text.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "search/dataset/dative_name.h"
#include "search/dataset/envelope_address.h"
#include "search/dataset/number_value_decode.h"
#include "search/dataset/record_code.h"
#include "search/dataset/record_keys.h"
#include "search/dataset/record_reader.h"
#include "search/dataset/record_word_restore.h"
#include "search/load/number_packer.h"
#include "search/load/record_word.h"
#include "search/load/value_encodings.h"

namespace fyn {

namespace {

constexpr char kKindShown = '0';
constexpr const char *kBlankValue = " ";
constexpr char kHideByte = 0x03;
// The user's value words: "0", seven digits, then the kind digit.
constexpr std::size_t kUserWordKindAt = 8;

// Tags of the product group fields, after which "Prd" words are product
// details.
constexpr std::string_view kProductGroupTags[] = {"Use", "Exp", "Imp", "Ass", "Add", "Servis"};
constexpr std::string_view kProductTag = "Prd";
constexpr std::string_view kAddressTag = "Addr";
constexpr std::string_view kManagerTag = "Mng";

struct WordParts {
    char kind;
    std::string tag;
    std::string value;
};

// The tag of a word text (kind digit, tag, blank, value), or empty.
std::string_view tagOfWord(std::string_view text) {
    const std::size_t blank = text.find(' ', 1);
    if (text.size() < 3 || blank == std::string_view::npos || blank == 1) return {};
    return text.substr(1, blank - 1);
}

std::optional<WordParts> splitWord(std::string_view text) {
    const std::string_view tag = tagOfWord(text);
    if (tag.empty()) return std::nullopt;
    return WordParts{text[0], std::string(tag), std::string(text.substr(tag.size() + 2))};
}

std::string_view separatorOfKind(char kind) {
    switch (kind) {
        case '3': return ", ";
        case '2':
        case '5': return " ";
        case '8': return "$";
        default: return "; ";  // "0" ("9", "6"), "7" ("4") and others
    }
}

// The tag of a field table slot (kind digit, tag, blank), or empty.
std::string_view slotTag(const std::string &slot) {
    if (slot.size() < 3 || slot.back() != ' ') return {};
    return std::string_view(slot).substr(1, slot.size() - 2);
}

// The last two blank-separated parts of a value.
std::string lastTwoParts(std::string_view value) {
    std::size_t end = value.size();
    while (end > 0 && value[end - 1] == ' ') --end;
    std::size_t at = end;
    for (int blanks = 0; at > 0; --at) {
        if (value[at - 1] == ' ' && ++blanks == 2) break;
    }
    return std::string(value.substr(at, end - at));
}

bool hasContent(const std::string &value) { return value.find_first_not_of(' ') != std::string::npos; }

// Whether a word holds a byte of the packed number forms at all; most
// words do not, and are taken as they are.
bool mayHoldPackedNumber(std::string_view word) {
    return std::any_of(word.begin(), word.end(), [](char c) {
        return static_cast<unsigned char>(c) >= kPackedExponentNumber && static_cast<unsigned char>(c) <= kPackedDate;
    });
}

// A used slot of the field table: its number and tag.
struct SlotEntry {
    std::size_t slot;
    std::string_view tag;
};

// The used slots in slot order (most of the 200 are empty).
std::vector<SlotEntry> usedSlots(const RecordTextContext &context) {
    std::vector<SlotEntry> out;
    if (!context.fieldTable) return out;
    for (std::size_t n = 0; n < kFieldTableSlots; ++n)
        if (auto tag = slotTag((*context.fieldTable)[n]); !tag.empty()) out.push_back({n, tag});
    return out;
}

class Composer {
public:
    Composer(const RecordTextContext &context, const std::vector<SlotEntry> &slots, std::size_t words)
        : context_(context), slots_(slots) {
        text_.reserve(words + shownSlots());
    }

    // lastSlotLater: the highest slot of the tags of the record's later
    // words, or -1.
    void addWord(std::string_view stored, int lastSlotLater) {
        std::string decoded;
        std::string_view text = stored;
        if (mayHoldPackedNumber(stored)) {
            decoded = decodeNumberValue(stored);
            text = decoded;
        }
        auto parts = splitWord(text);
        if (!parts) return;
        WordParts &w = *parts;
        placeInFieldTable(w.tag, lastSlotLater);
        if (hasUserValues(w.tag)) {
            emitUserValues(w.tag);
            return;
        }
        if (context_.productFilter && !context_.productFilter(w.tag)) return;
        if (std::find(std::begin(kProductGroupTags), std::end(kProductGroupTags), w.tag) !=
            std::end(kProductGroupTags))
            afterProductGroup_ = true;
        if (context_.options.prdDetails == 1 && afterProductGroup_ && w.tag == kProductTag) {
            w.kind = kKindProduct;
            w.value = lastTwoParts(w.value);
        }
        appendValue(w);
    }

    RecordText finish() {
        for (std::size_t i = 0; i < shownSlots(); ++i) emitShownSlot(i);
        // The user's values of fields that neither the record nor the table
        // holds (the user's own columns) come last.
        for (const TextPair &p : context_.userValues) emitUserValues(p.tag);
        for (TextPair &pair : text_) rewriteForFormats(pair);
        return std::move(text_);
    }

private:
    std::size_t shownSlots() const {
        return std::min<std::size_t>(static_cast<std::size_t>(std::max(context_.shownFieldCount, 0)), kFieldTableSlots);
    }

    // Moves to the slot of the tag, listing the shown fields passed on the
    // way. A tag without a slot from here on leaves the place as it is
    // while later words still have slots to find; after the last of those,
    // the shown fields still to come are listed before it.
    void placeInFieldTable(std::string_view tag, int lastSlotLater) {
        if (!context_.fieldTable) return;
        std::size_t match = kFieldTableSlots;
        for (const SlotEntry &e : slots_)
            if (e.slot >= slot_ && e.tag == tag) {
                match = e.slot;
                break;
            }
        if (match == kFieldTableSlots) {
            if (lastSlotLater < static_cast<int>(slot_))
                for (std::size_t i = slot_; i < shownSlots(); ++i) emitShownSlot(i);
            return;
        }
        for (std::size_t i = slot_; i < match; ++i) emitShownSlot(i);
        shown_[match] = true;
        slot_ = match;
    }

    void emitShownSlot(std::size_t i) {
        if (!context_.fieldTable || shown_[i]) return;
        const std::string &slot = (*context_.fieldTable)[i];
        if (slot.empty() || slot[0] != kKindShown || slotTag(slot).empty()) return;
        shown_[i] = true;
        const std::string tag(slotTag(slot));
        if (hasUserValues(tag)) emitUserValues(tag);
        else if (!context_.productFilter || context_.productFilter(tag)) pushPair(tag, kBlankValue);
    }

    bool hasUserValues(std::string_view tag) const {
        return std::any_of(context_.userValues.begin(), context_.userValues.end(),
                           [&](const TextPair &p) { return p.tag == tag; });
    }

    void emitUserValues(const std::string &tag) {
        if (std::find(userTagsDone_.begin(), userTagsDone_.end(), tag) != userTagsDone_.end()) return;
        userTagsDone_.push_back(tag);
        for (const TextPair &p : context_.userValues)
            if (p.tag == tag) pushPair(p.tag, p.value);
    }

    void pushPair(std::string tag, std::string value) {
        text_.push_back({std::move(tag), std::move(value)});
        runOpen_ = false;
    }

    void appendValue(WordParts &w) {
        std::string value = std::move(w.value);
        std::replace(value.begin(), value.end(), kHideByte, ' ');
        const bool joins = runOpen_ && text_.back().tag == w.tag;
        // The items of a list or long text each repeat its head (the text
        // up to its ":"); the head is given once.
        if (joins && runContinued_ && !runHead_.empty() && value.starts_with(runHead_)) value.erase(0, runHead_.size());
        if (!value.empty() && value[0] == kContinuationMark) value.erase(0, 1);
        if (joins) {
            std::string &joined = text_.back().value;
            if (!runContinued_) joined.append(separatorOfKind(w.kind));
            joined.append(value);
        } else {
            pushPair(w.tag, value);
            runOpen_ = true;
            const std::size_t colon = value.find(':');
            runHead_ = (w.kind == kKindProductList || w.kind == kKindComment) && colon != std::string::npos
                           ? value.substr(0, colon + 1)
                           : std::string();
        }
        std::string &current = text_.back().value;
        runContinued_ = !current.empty() && current.back() == kContinuedMark;
        if (runContinued_) {
            current.back() = ' ';
            if (current.size() >= 2 && current[current.size() - 2] == ',') current[current.size() - 2] = ';';
        }
    }

    void rewriteForFormats(TextPair &pair) const {
        if (!hasContent(pair.value)) return;
        if (context_.options.addressFormat == 1 && pair.tag == kAddressTag) {
            pair.value = envelopeAddress(splitAddressParts(pair.value));
        } else if (context_.options.nameFormat == 1 && pair.tag == kManagerTag) {
            std::string dative = toDative(std::string(kManagerTag) + " " + pair.value);
            if (!dative.empty()) pair.value = std::move(dative);
        }
    }

    const RecordTextContext &context_;
    const std::vector<SlotEntry> &slots_;
    RecordText text_;
    std::array<bool, kFieldTableSlots> shown_{};
    std::size_t slot_ = 0;
    std::vector<std::string> userTagsDone_;
    bool runOpen_ = false;
    bool runContinued_ = false;
    std::string runHead_;  // the head its items repeat, of a list or long text
    bool afterProductGroup_ = false;
};

std::string userWordPrefix(uint32_t record) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "0%07u", record);
    return digits;
}

}  // namespace

RecordText composeRecordText(const std::vector<std::string> &words, const RecordTextContext &context) {
    const std::vector<SlotEntry> slots = usedSlots(context);
    // For every word, the highest slot that a later word's tag has.
    std::vector<int> lastSlotLater(words.size(), -1);
    int highest = -1;
    for (std::size_t i = words.size(); i-- > 0;) {
        lastSlotLater[i] = highest;
        if (const std::string_view tag = tagOfWord(words[i]); !tag.empty())
            for (const SlotEntry &e : slots)
                if (e.tag == tag) highest = std::max(highest, static_cast<int>(e.slot));
    }
    Composer composer(context, slots, words.size());
    for (std::size_t i = 0; i < words.size(); ++i) composer.addWord(words[i], lastSlotLater[i]);
    return composer.finish();
}

RecordText userValuesOfWords(const std::vector<std::string> &userWords) {
    RecordText out;
    for (std::string_view w : userWords) {
        if (w.size() <= kUserWordKindAt + 1 || w[0] != '0') continue;
        const std::size_t blank = w.find(' ', kUserWordKindAt + 1);
        if (blank == std::string_view::npos || blank == kUserWordKindAt + 1) continue;
        out.push_back({std::string(w.substr(kUserWordKindAt + 1, blank - kUserWordKindAt - 1)),
                       std::string(w.substr(blank + 1))});
    }
    return out;
}

std::string recordTextBuffer(const RecordText &text) {
    std::string out;
    for (const TextPair &p : text) {
        out.append(p.tag);
        out.push_back('\0');
        out.append(p.value);
        out.push_back('\0');
    }
    out.push_back('\0');
    return out;
}

std::optional<uint32_t> parseRecordNumber(std::string_view text) {
    // Record numbers are kept in seven digits and in record codes; 2^27 is
    // far beyond both.
    constexpr uint32_t kLimit = 1u << 27;
    if (text.empty() || text.size() > 9) return std::nullopt;
    uint32_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    if (n >= kLimit) return std::nullopt;
    return n;
}

namespace {

std::optional<RecordText> composeStoredRecord(DataSetState &state, uint32_t record, bool hostFormats) {
    auto read = readStoredRecord(state, record);
    if (!read) return std::nullopt;
    RestoredRecord &restored = *read;
    if (restored.status >= kStatusEmpty) return RecordText{};
    // The restored words are the read's own: their leading bytes are cut in
    // place rather than copied.
    std::vector<std::string> words;
    words.reserve(restored.words.size());
    for (std::string &w : restored.words)
        if (w.size() > static_cast<std::size_t>(kLeadingByteCount)) {
            w.erase(0, static_cast<std::size_t>(kLeadingByteCount));
            words.push_back(std::move(w));
        }

    RecordTextContext context;
    context.fieldTable = &state.fieldTable;
    context.shownFieldCount = state.shownFieldCount;
    if (hostFormats)
        context.options = {state.settings.addressFormat, state.settings.nameFormat, state.settings.prdDetails};
    const Dict &user = state.dictionaries.userChanges;
    if (user.isOpen()) {
        std::vector<std::string> userWords;
        const WordRange r = user.range(userWordPrefix(record));
        for (int32_t n = r.first; n <= r.last; ++n)
            if (auto w = user.restore(n)) userWords.push_back(std::move(*w));
        context.userValues = userValuesOfWords(userWords);
    }
    const Dict &products = state.dictionaries.productTexts;
    // A record repeats its tags (a product word for each product), and the
    // dictionary does not change while the text is made: each tag is looked
    // up once.
    std::vector<std::pair<std::string, bool>> productTags;
    if (hostFormats && products.isOpen())
        context.productFilter = [&products, &productTags](std::string_view tag) {
            for (const auto &[known, offered] : productTags)
                if (known == tag) return offered;
            const bool offered = products.find(std::string(tag) + "$").has_value();
            productTags.emplace_back(tag, offered);
            return offered;
        };
    return composeRecordText(words, context);
}

}  // namespace

std::optional<RecordText> readRecordText(DataSetState &state, uint32_t record) {
    return composeStoredRecord(state, record, true);
}

std::optional<RecordText> readPlainRecordText(DataSetState &state, uint32_t record) {
    return composeStoredRecord(state, record, false);
}

}  // namespace fyn
