/*
 * Turns one field of an archive record at a time into words of the batch. A field is converted to
 * CP866, adjusted by its tag, and cut into pieces by its kind; each piece is numbered and then
 * written as a plain word or reshaped into product words. The builder carries state between these
 * steps and between fields: the group suffix, branch code and trade mode shape later product
 * words, and the code tail of a product name goes into the amount, volume and price words after
 * it. Fields must therefore arrive in record order.
 */
#include "search/load/archive_field_words.h"

#include <cstdio>

#include "common/code_pages.h"
#include "search/dataset/cp866_literal.h"
#include "search/load/batch_word.h"
#include "search/load/number_packer.h"
#include "search/load/price_text.h"
#include "search/load/record_word.h"
#include "search/load/value_encodings.h"

namespace fyn {

namespace {

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Character positions of a batch word (0-based).
constexpr std::size_t kOrderAt = kBatchIndexLength;                // 4
constexpr std::size_t kRunningAt = kOrderAt + kDisplayOrderTextLength;  // 8
constexpr std::size_t kRunningDigits = 3;
constexpr std::size_t kKindAt = kBatchHeadLength;                  // 11
constexpr std::size_t kTagAt = kKindAt + 1;                        // 12
// Product words: the item digit of "Prd1", the text after "PrdN ".
constexpr std::size_t kItemDigitAt = kTagAt + 3;                   // 15
constexpr std::size_t kProductKeyAt = kTagAt + 5;                  // 17
// Skips the group digit, the two-character branch code and a blank, as in "301 Steel", so it holds
// only for a branch code of two characters.
constexpr std::size_t kProductNameAt = kProductKeyAt + 4;          // 21
// The text of "5Prd " and "4PrdList " words begins here.
constexpr std::size_t kProductTextAt = kTagAt + 4;                 // 16
constexpr std::size_t kListTextAt = kTagAt + 8;                    // 20

// Piece lengths of the value cutting.
constexpr std::size_t kPlainBreakLength = 70;
constexpr std::size_t kListBreakLength = 80;
constexpr std::size_t kHardPieceLength = 120;
constexpr std::size_t kLongestPricedHead = 119;
// The long-word rule of product words.
constexpr std::size_t kLongProductWord = 150;
constexpr std::size_t kLongProductScanFrom = 120;
// A second "0Branch " word of a list item note is cut to this many
// characters and " ..." appended.
constexpr std::size_t kLongestNoteBranchWord = 140;
// The tag byte that makes every blank of a kind "0" value a break.
constexpr char kBreakEveryBlankTag = 0x03;
// The first word of every record: order "0000", running number "000",
// kind "0", tag "A", value "1k".
constexpr const char *kArchiveOpeningWord = "00000000A 1k";

// Three is the minimum width: 1000 would print as four digits and shift all that follows, which is
// why numbers stop at 999.
std::string threeDigits(int32_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", static_cast<int>(n));
    return buf;
}

// Overwrites the digits in place, so the rest of the word keeps its position. A word too short to
// hold them is left alone.
void setRunning(std::string &word, int32_t n) {
    if (word.size() >= kRunningAt + kRunningDigits) word.replace(kRunningAt, kRunningDigits, threeDigits(n));
}

// Only a negative result counts as refused; a word that is already present does not.
void addWord(ArchiveWordBuilder &b, const std::string &word) {
    if (b.target.addBatchWord(word) < 0) ++b.stats.wordsRefused;
}

// Takes the next running number for a further word of the record; false
// (counted) when the record has no number left.
bool nextRunning(ArchiveWordBuilder &b, std::string &word) {
    if (b.wordCounter >= kMaxRunningNumber) {
        ++b.stats.wordsOverLimit;
        return false;
    }
    // Here the counter holds the number of the word just written, so it is raised first. In
    // emitPiece it holds the next free number and is raised after writing.
    ++b.wordCounter;
    setRunning(word, b.wordCounter);
    return true;
}

struct GroupName {
    const char *text;
    int group;  // 6 is "6 + trade mode"
};
constexpr int kTradeModeGroup = 6;

// The trade mode is 0 to 3, so the group stays one digit, 6 to 9.
int groupDigit(const ArchiveWordBuilder &b, int group) { return group == kTradeModeGroup ? group + b.tradeMode : group; }

// The group named at the start of text, and the length of its name.
std::pair<int, std::size_t> readGroup(const ArchiveWordBuilder &b, std::string_view text, const GroupName (&names)[6]) {
    for (const auto &g : names)
        if (startsWith(text, g.text)) return {groupDigit(b, g.group), std::string_view(g.text).size()};
    // An unknown group gives digit 0 and length 0, so the caller goes on reading at the same
    // place.
    return {0, 0};
}

// Adds a product word by the long-word rule; textAt is where the text after
// the tag's blank begins.
void addLongWord(ArchiveWordBuilder &b, std::string word, std::size_t textAt) {
    // Example: a word of 200 characters with textAt 16 and a blank at 130 gives a first piece of
    // 130 characters plus the mark. The next word is 16 + 1 + 69 = 86 characters long and ends the
    // loop. Each pass takes off far more than it puts back, so the loop always ends.
    while (word.size() >= kLongProductWord) {
        std::size_t blank = word.find(' ', kLongProductScanFrom);
        std::string piece, rest;
        if (blank != std::string::npos && blank < kLongProductWord) {
            piece = word.substr(0, blank) + kContinuedMark;
            rest = word.substr(blank + 1);
        } else {
            piece = word.substr(0, kLongProductWord);
            // A hard cut loses no character and puts no mark at the end of the piece; only the
            // continuation mark on the next word shows the join.
            rest = word.substr(kLongProductWord);
        }
        addWord(b, piece);
        std::string next = word.substr(0, textAt) + kContinuationMark + rest;
        // When the numbers run out, the rest of the text is dropped and counted as one word.
        if (!nextRunning(b, next)) return;
        word = std::move(next);
    }
    addWord(b, word);
}

// The "0Branch " word of a product code tail, on the head of word.
std::string branchWord(const std::string &word, std::string_view tail) {
    // The index and running number of the product word are kept, so both words share a number; the
    // changed first order character sets them apart.
    std::string out = word.substr(0, kBatchHeadLength) + kBranchWordHead + std::string(tail);
    out[kOrderAt] = '2';
    return out;
}

// The place of the group digit in a product code: the fourth character, the
// fifth for branch "07".
std::size_t groupPlaceInCode(const ArchiveWordBuilder &b) { return b.branchCode == "07" ? 4 : 3; }

// Looks the key of a product name or list item up in the product keys; on a
// match writes the "0Branch " word and returns the full product code.
std::optional<std::string> findProductBranch(ArchiveWordBuilder &b, const std::string &word, const std::string &key,
                                             char group) {
    // The key is group, branch, blank, name and "$", as in "301 Steel$". The closing "$" stops
    // "Steel" from matching a longer name.
    if (auto m = b.target.productKeys(key)) {
        b.target.addFoundProductKey(m->last);
        std::size_t dollar = m->last.find('$');
        std::string code = dollar == std::string::npos ? std::string() : m->last.substr(dollar + 1);
        // The tail is the code without its first character. It stays in the builder for the unit
        // items that follow a product name.
        b.productCodeTail = code.size() > 1 ? code.substr(1) : std::string();
        addWord(b, branchWord(word, b.productCodeTail));
        return code;
    }
    if (key.size() <= 4) return std::nullopt;
    // Second try, without the four characters of group and branch: any key for the same name will
    // do, and its code is then adapted to this record.
    auto m = b.target.productKeys(std::string_view(key).substr(4));
    if (!m) return std::nullopt;
    std::string found = m->first;
    std::size_t dollar = found.find('$');
    if (dollar == std::string::npos) return std::nullopt;
    std::string code = found.substr(dollar + 1);
    const std::size_t place = groupPlaceInCode(b);
    // Both replacements below need a code long enough to hold the group digit and a branch of
    // exactly two characters.
    if (code.size() <= place || b.branchCode.size() != 2) return std::nullopt;
    // Example for branch "01" and group 3: "Steel$A990555" has code "A990555", which becomes
    // "A010555" and then "A013555". The key recorded is "301 Steel$A013555" and the tail "013555".
    code.replace(1, 2, b.branchCode);
    code[place] = group;
    found = found.substr(0, dollar + 1) + code;
    b.target.addFoundProductKey(std::string(1, group) + b.branchCode + " " + found);
    b.productCodeTail = code.substr(1);
    addWord(b, branchWord(word, b.productCodeTail));
    return code;
}

// Writes one piece of a field: its running number, then the word itself
// when it holds more than its head.
void emitPiece(ArchiveWordBuilder &b, std::string piece, std::size_t headLength) {
    // A piece with nothing behind its head uses up no number.
    if (piece.size() <= headLength) return;
    if (b.wordCounter > kMaxRunningNumber) {
        ++b.stats.wordsOverLimit;
        return;
    }
    setRunning(piece, b.wordCounter);
    writeFieldWord(b, std::move(piece));
    // Writing may itself have raised the counter for split-off parts. If piece 005 also produced
    // 006, this leaves 7 as the next free number. The number is used even when the piece wrote no
    // word.
    ++b.wordCounter;
}

void cutPlain(ArchiveWordBuilder &b, const std::string &head, std::string_view v, bool everyBlank) {
    std::string piece = head;
    bool text = false;
    for (char c : v) {
        // With a head of 16 characters, a blank ends the piece once 55 characters of the value
        // stand in it, 71 in all. A 0x01 in the value ends it at any length.
        if (c == kContinuedMark || (c == ' ' && (piece.size() > kPlainBreakLength || everyBlank))) {
            piece.push_back(kContinuedMark);
            emitPiece(b, std::move(piece), head.size());
            piece = head + kContinuationMark;
            text = false;
            continue;
        }
        piece.push_back(c);
        text = true;
        // A piece stopped by the limit gets no end mark, though the next still begins with the
        // continuation mark.
        if (piece.size() >= kHardPieceLength) {
            emitPiece(b, std::move(piece), head.size());
            piece = head + kContinuationMark;
            text = false;
        }
    }
    // The flag keeps a last piece that holds only the head and the continuation mark from being
    // written.
    if (text) emitPiece(b, std::move(piece), head.size());
}

// Kinds "2", "3", "7" (breaks and the hard limit) and "4" (none).
void cutSeparated(ArchiveWordBuilder &b, const std::string &head, std::string_view v, char separator, bool breaks,
                  bool limitBreaks) {
    std::string piece = head;
    bool text = false, skipBlanks = false;
    // A break joins two pieces of one item by marks, while a separator starts a fresh item without
    // them. Pieces without text are not written, so "a;;b" gives two words.
    auto boundary = [&](bool isBreak) {
        if (isBreak) piece.push_back(kContinuedMark);
        if (text) emitPiece(b, std::move(piece), head.size());
        piece = isBreak ? head + kContinuationMark : head;
        text = false;
        skipBlanks = true;
    };
    for (char c : v) {
        // Blanks right after a boundary are dropped, so "a; b" gives "a" and "b".
        if (skipBlanks && c == ' ') continue;
        skipBlanks = false;
        if (c == kContinuedMark) {
            boundary(true);
        } else if (breaks && c == ' ' && piece.size() > kListBreakLength) {
            // This test must come before the separator test: in kind "2" the blank is the
            // separator as well, and a long piece has to end with a break.
            boundary(true);
        } else if (c == separator) {
            boundary(false);
        } else {
            piece.push_back(c);
            text = true;
            // For kinds "3" and "7" the limit acts as a separator, so the remainder starts as an
            // item of its own.
            if (breaks && piece.size() >= kHardPieceLength) boundary(limitBreaks);
        }
    }
    if (text) emitPiece(b, std::move(piece), head.size());
}

}  // namespace

int32_t DictArchiveWordTarget::addBatchWord(std::string_view word) {
    selectSegment(0);
    return batch_.add(word);
}

std::optional<ArchiveWordTarget::KeyMatch> DictArchiveWordTarget::productKeys(std::string_view prefix) {
    selectSegment(0);
    WordRange r = keys_.range(prefix);
    if (r.empty()) return std::nullopt;
    auto first = keys_.restore(r.first), last = keys_.restore(r.last);
    // A range whose ends cannot both be restored is treated as no match.
    if (!first || !last) return std::nullopt;
    return KeyMatch{*first, *last};
}

void DictArchiveWordTarget::addFoundProductKey(std::string_view word) {
    selectSegment(0);
    found_.add(word);
}

std::optional<int32_t> tradeModeOf(std::string_view v) {
    static const std::string prefixes[] = {"оптовая"_cp866, "розничная"_cp866, "оптово-розничная"_cp866,
                                           "внешняя"_cp866, "внешнеторговая"_cp866};
    static const int32_t modes[] = {1, 2, 1, 3, 3};
    std::optional<int32_t> mode;
    // The loop does not stop at a match, but none of the five prefixes begins another, so at most
    // one can apply.
    for (std::size_t i = 0; i < 5; ++i)
        if (startsWith(v, prefixes[i])) mode = modes[i];
    return mode;
}

void openArchiveRecord(ArchiveWordBuilder &b, uint32_t indexInBatch) {
    // The counter doubles as the sign that the record is open, so repeated calls add nothing.
    if (b.wordCounter != 0) return;
    char index[16];
    // The remainder keeps the index at four digits, which the fixed positions rely on: 12345
    // becomes "2345".
    std::snprintf(index, sizeof index, "%04u", static_cast<unsigned>(indexInBatch % 10000));
    addWord(b, std::string(index) + kArchiveOpeningWord);
    b.wordCounter = 1;
}

int addArchiveFieldWords(ArchiveWordBuilder &b, std::string_view tag, std::string_view valueCp1251,
                         uint32_t indexInBatch) {
    // writeFieldWord reads this slot again for its packing marks, so it must be set before any
    // piece is written.
    b.currentSlot = findCatalogueSlot(b.catalogue, tag);
    const FieldSlot &slot = catalogueSlot(b.catalogue, b.currentSlot);
    // Such a field leaves before the tag handling below, so it changes neither the group suffix
    // nor the branch code or trade mode.
    if (slot.attribute1 == '1' || slot.attribute2 == '0') return 1;
    char index[16];
    std::snprintf(index, sizeof index, "%04u", static_cast<unsigned>(indexInBatch % 10000));
    openArchiveRecord(b, indexInBatch);
    const std::string order =
        slot.order.size() == kDisplayOrderTextLength && slot.order[0] != kNoAttribute ? slot.order : "1000";
    char kind = slot.attribute1 == kNoAttribute ? kKindPlain : slot.attribute1;
    std::string v = dbe::cp1251ToCp866(valueCp1251);
    // The number put in here only fills the place; emitPiece writes the current one into each
    // piece.
    std::string head = std::string(index) + order + threeDigits(b.wordCounter) + kind + std::string(tag);
    const std::size_t headLength = head.size() + 1;

    if (tag == "SOBSTV") {
        std::string s = v;
        while (!s.empty() && s.back() == ' ') s.pop_back();
        // The "$" forces a whole-code match. A value "12  " becomes "12$", which finds "SOBSTV
        // 12$Private" and yields "Private", whereas "1" would not. Without a match the value stays
        // as it was.
        s.push_back('$');
        constexpr std::size_t kReplacementCodeAt = 7;  // after "SOBSTV "
        for (const auto &r : b.catalogue.valueReplacements)
            if (r.size() > kReplacementCodeAt && startsWith(std::string_view(r).substr(kReplacementCodeAt), s)) {
                v = r.substr(kReplacementCodeAt + s.size());
                break;
            }
    } else if (tag == "Servis" || tag == "Add" || tag == "Use" || tag == "Exp" || tag == "Imp") {
        // The suffix holds until another group field replaces it, and later price and list fields
        // put it behind their tag.
        b.groupSuffix = "." + std::string(tag);
    } else if (tag == "Ass") {
        b.groupSuffix = ".Ass";
        v = "Продукция и услуги"_cp866;
    } else if (tag == "Sqs") {
        toExponentForm(v);
    } else if (tag == "KOD_OTR") {
        b.branchCode = v.substr(0, 2);
    } else if (tag == "Mode") {
        // The trade mode depends on the branch code, so "KOD_OTR" has to come before "Mode". An
        // unmatched value keeps the earlier mode.
        if (b.branchCode == "07")
            if (auto m = tradeModeOf(v)) b.tradeMode = *m;
    }
    // Tested only after the tag handling: an empty group field still sets its suffix, and an empty
    // "KOD_OTR" clears the branch.
    if (v.empty()) return 1;

    if (kind == kKindProduct) {
        int r = splitPriceText(v, b.catalogue, b.priceList);
        if (b.priceList.front().size() + b.groupSuffix.size() + headLength > kLongestPricedHead)
            r = kPriceTextNotUnderstood;
        if (r != 0) {
            kind = kKindShortTagProduct;
            // The digit in the head must follow the change, because writeFieldWord chooses the
            // product path by it and would otherwise treat plain pieces as price items.
            head[kKindAt] = kind;
        }
    }
    switch (kind) {
        case '0':
            cutPlain(b, head + " ", v, !tag.empty() && tag[0] == kBreakEveryBlankTag);
            break;
        case '2': cutSeparated(b, head + " ", v, ' ', true, true); break;
        case '3': cutSeparated(b, head + " ", v, ',', true, false); break;
        case '7': cutSeparated(b, head + " ", v, ';', true, false); break;
        case '4': {
            // The suffix makes a tag such as "PrdList.Servis ", the form formatProductWord takes
            // apart.
            const std::string listHead = head + b.groupSuffix + " ";
            cutSeparated(b, listHead, v, ';', false, false);
            break;
        }
        case '5':
            // Each item brings its own dot and name, so the word reads like "Prd.Imp.NamePrd
            // Steel".
            for (const auto &item : b.priceList) emitPiece(b, head + b.groupSuffix + item, head.size());
            break;
        default:
            break;
    }
    return 1;
}

int writeFieldWord(ArchiveWordBuilder &b, std::string word) {
    if (word.size() <= kKindAt) return 1;
    const char kind = word[kKindAt];
    if (kind == kKindProductList || kind == kKindProduct) {
        formatProductWord(b, word);
        return 1;
    }
    const FieldSlot &slot = catalogueSlot(b.catalogue, b.currentSlot);
    char mark = 0;
    // Later tests win: a field with "2" in both attributes is packed with mark 'B'.
    if (slot.attribute1 == '2') mark = 'A';
    if (slot.attribute2 == '2') mark = 'B';
    if (slot.attribute2 == '4') mark = 'D';
    if (mark) {
        std::size_t blank = word.find(' ', kTagAt);
        if (blank != std::string::npos) {
            std::string value = word.substr(blank + 1);
            // A value that cannot be packed stays in the word as text.
            if (packNumberValue(value, mark)) word = word.substr(0, blank + 1) + value;
        }
    }
    // The parenthesis depth starts afresh for each piece; the rest of the telephone state carries
    // on.
    b.phones.parenDepth = 0;
    for (;;) {
        std::string text = word.substr(kTagAt), pending;
        // Only the part from the tag on is rewritten. What is split off comes back in pending,
        // goes behind the same head with the next number, and is rewritten in turn until nothing
        // is left.
        rewriteFieldWord(text, pending, b.phones, DateRule::DatePRAndDate1);
        word = word.substr(0, kTagAt) + text;
        addWord(b, word);
        if (pending.empty()) break;
        word = word.substr(0, kTagAt) + pending;
        if (!nextRunning(b, word)) break;
    }
    return 1;
}

int formatProductWord(ArchiveWordBuilder &b, const std::string &word) {
    static const GroupName kPriceGroups[] = {{"Servis.", 4}, {"Imp.", 3}, {"Exp.", 2},
                                             {"Use.", 5},    {"Add.", 1}, {"Ass.", kTradeModeGroup}};
    static const GroupName kListGroups[] = {{"Servis ", 4}, {"Imp ", 3}, {"Exp ", 2},
                                            {"Use ", 5},    {"Add ", 1}, {"Ass ", kTradeModeGroup}};
    static const char *const kItems[] = {"NamePrd ", "BrCurr ", "UnitCurr ", "BrVol ",
                                         "UnitVol ", "BrPrice ", "PriceCurr "};
    // The bound keeps substr valid for a word that ends before its tag.
    const std::string_view tag = std::string_view(word).substr(std::min(word.size(), kTagAt));
    const std::size_t blank = word.find(' ', kTagAt);
    const std::string fromBlank = blank == std::string::npos ? std::string() : word.substr(blank);
    char text[64];
    if (startsWith(tag, "Prd.")) {
        auto [group, length] = readGroup(b, tag.substr(4), kPriceGroups);
        std::string_view afterGroup = tag.substr(4 + length);
        int item = 0;
        for (int i = 0; i < 7; ++i)
            if (startsWith(afterGroup, kItems[i])) {
                item = i + 1;
                break;
            }
        std::string t = fromBlank;
        if (item == 1) {
            // "Prd.Imp.NamePrd Steel" with branch "01" becomes "Prd1 301 Steel": item 1, group 3,
            // branch, name.
            std::snprintf(text, sizeof text, "Prd%d %d%s", 1, group, b.branchCode.c_str());
        } else {
            std::snprintf(text, sizeof text, "Prd%d", item);
            // Items 2, 4 and 6 are the numbers and are packed without their leading blank, which
            // is put back. The units in 3, 5 and 7 stay text.
            if (item == 2 || item == 4 || item == 6) {
                std::string value = t.size() > 1 ? t.substr(1) : std::string();
                if (packNumberValue(value, 'A')) t = " " + value;
            }
        }
        writeProductWord(b, word.substr(0, kTagAt) + text + t, item);
        return item;
    }
    if (startsWith(tag, "PrdList.")) {
        auto [group, length] = readGroup(b, tag.substr(8), kListGroups);
        (void)length;
        std::snprintf(text, sizeof text, "Prd%d %d%s", 1, group, b.branchCode.c_str());
        // A list item takes the same "Prd1" form as a name; the kind digit kept in the head tells
        // the two apart in writeProductWord.
        writeProductWord(b, word.substr(0, kTagAt) + text + fromBlank, 1);
        return 1;
    }
    return 0;
}

int writeProductWord(ArchiveWordBuilder &b, const std::string &word, int item) {
    // Beyond this test at least one character stands at the key position, which the reads of k[0]
    // need.
    if (word.size() <= kProductKeyAt) return 1;
    const char kind = word[kKindAt];
    const std::string head = word.substr(0, kBatchHeadLength);
    const std::string k = word.substr(kProductKeyAt);
    const std::string fromName = word.size() > kProductNameAt ? word.substr(kProductNameAt) : std::string();
    if (kind == kKindProduct) {
        switch (item) {
            case 1: {
                addLongWord(b, head + "5Prd " + fromName, kProductTextAt);
                // Text from the first ":" on is not part of the key; without a colon the whole
                // text is.
                std::string key = k.substr(0, k.find(':')) + "$";
                findProductBranch(b, word, key, k[0]);
                break;
            }
            // A number arrives before its unit, so it is only held here and written when the unit
            // item comes.
            case 2: b.pendingAmount = k; break;
            case 4: b.pendingVolume = k; break;
            case 6: b.pendingPrice = k; break;
            case 3:
            case 5:
            case 7: {
                const std::string &number = item == 3 ? b.pendingAmount : item == 5 ? b.pendingVolume : b.pendingPrice;
                // With tail "013555", unit "t" and held amount "15", the unit item "Prd3 t" gives
                // "Prd2 013555 t 15". The digit is lowered by one because the word is filed under
                // the number's item.
                std::string out = word.substr(0, kProductKeyAt) + b.productCodeTail + " " + k + " " + number;
                out[kItemDigitAt] = static_cast<char>('0' + item - 1);
                addWord(b, out);
                break;
            }
            default: break;
        }
        return 1;
    }
    if (kind == kKindProductList) {
        addLongWord(b, head + "4PrdList " + fromName, kListTextAt);
        const std::size_t colon = k.find(':');
        const std::string note = colon == std::string::npos ? std::string() : k.substr(colon + 1);
        auto code = findProductBranch(b, word, k.substr(0, colon) + "$", k[0]);
        // A found item with text after its colon gets a second branch word, made of the code tail
        // with that text directly behind it.
        if (code && !note.empty()) {
            std::string patched = *code;
            const std::size_t place = groupPlaceInCode(b);
            // A code found by its full key comes back as stored, so the group digit is set here to
            // that of the list item.
            if (patched.size() > place) patched[place] = k[0];
            std::string out = branchWord(word, patched.substr(1) + note);
            // The cut word is 144 characters long with its dots.
            if (out.size() > kLongestNoteBranchWord) out = out.substr(0, kLongestNoteBranchWord) + " ...";
            addWord(b, out);
        }
    }
    return 1;
}

}  // namespace fyn
