// Look-up: find with number, prefix ranges, text by number, texts with the
// suffix of their value.
#include <cstring>

#include "storage/pages/dictionary_ops.h"

namespace zul::pages {

int outputText(const uint8_t *codes, int length, TextMode mode, char *out) {
    return decodeText(codes, length, mode, out);
}

// The working number is set whether or not the key is found: it is one more than the count of
// words before the key, so an absent key gets the number it would take.
int opFind(OpContext &op, uint8_t &value, bool notePlace) {
    DictionaryEngine &e = op.engine;
    const int r = op.trie.locate(op.segment, op.key, op.keyLength, e.located, true, notePlace);
    if (r < 0) return kDamaged;
    e.result.workingNumber = e.located.before + 1;
    e.result.matchedLength = e.located.matched;
    value = e.located.value;
    return r;
}

// The range comes from two searches: the words before the key give first, and the words before the
// key's successor give last. With 4 words before the prefix and 3 that start with it, first is 5
// and last is 7; when none start with it, last is 4, one below first, and the range is empty.
int opRange(OpContext &op, uint32_t &first, uint32_t &last, uint16_t &matched) {
    DictionaryEngine &e = op.engine;
    if (op.keyLength == 0) {
        first = 1;
        last = op.wordCount();
        matched = 0;
        return kFound;
    }
    int r = op.trie.locate(op.segment, op.key, op.keyLength, e.located);
    if (r < 0) return kDamaged;
    // Taken out now, since the second search overwrites e.located.
    first = e.located.before + 1;
    matched = e.located.matched;
    // A prefix matched to its full length counts as found even when it is no word itself.
    const int result = matched == op.keyLength ? kFound : r;
    uint8_t after[kCodedRoom + 1];
    std::memcpy(after, op.key, static_cast<std::size_t>(op.keyLength));
    // No carry is needed: the highest code 0x9F becomes 0xA0, which still fits the byte and sorts
    // after every code.
    after[op.keyLength - 1] = static_cast<uint8_t>(after[op.keyLength - 1] + 1);
    r = op.trie.locate(op.segment, after, op.keyLength, e.located);
    if (r < 0) return kDamaged;
    last = e.located.before;
    return result;
}

namespace {
class FirstWord : public WordVisitor {
public:
    FirstWord(uint8_t *codes, int &length, uint8_t &value) : codes_(codes), length_(length), value_(value) {}
    bool visit(const uint8_t *codes, int length, uint8_t value) override {
        std::memcpy(codes_, codes, static_cast<std::size_t>(length));
        length_ = length;
        value_ = value;
        seen = true;
        return false;
    }
    bool onlyFirst() const override { return true; }
    bool seen = false;

private:
    uint8_t *codes_;
    int &length_;
    uint8_t &value_;
};
}  // namespace

int wordByNumber(OpContext &op, uint32_t n, uint8_t *codes, int &length, uint8_t &value) {
    if (n == 0 || n > op.wordCount()) return kAbsent;
    BodyLoc root;
    if (op.trie.rootBody(op.segment, root) != kFound) return kDamaged;
    // Numbers start at 1: word 1 skips nothing, word 5 skips four.
    uint32_t skip = n - 1;
    uint8_t path[kCodedRoom];
    FirstWord v(codes, length, value);
    const int r = op.trie.visitWords(root, skip, path, 0, v, op.engine.words);
    if (r < 0) return kDamaged;
    // n was checked against the word count, so a walk that delivers nothing means that count and
    // nodes disagree.
    return v.seen ? kFound : kDamaged;
}

// The number is read from e.result.workingNumber, where opFind leaves it, so it must be set
// beforehand; 0 gives an empty text and counts as found. withSuffix goes before decode, and its
// text stays in codes.
int opTextByNumber(OpContext &op, bool checkOne, bool withSuffix, bool decode) {
    DictionaryEngine &e = op.engine;
    e.result.text[0] = 0;
    if (checkOne && op.root()[kOffOne] != '1') return kDamaged;
    const uint32_t n = e.result.workingNumber;
    if (n == 0) return kFound;
    uint8_t codes[kCodedRoom + 3];
    int length = 0;
    uint8_t value = 0;
    const int r = wordByNumber(op, n, codes, length, value);
    if (r != kFound) return r;
    if (withSuffix) {
        length += writeSuffix(value, codes + length);
        std::memcpy(e.result.text, codes, static_cast<std::size_t>(length));
        e.result.text[length] = 0;
    } else if (decode) {
        outputText(codes, length, op.mode, e.result.text);
    } else {
        std::memcpy(e.result.text, codes, static_cast<std::size_t>(length));
        e.result.text[length] = 0;
    }
    return kFound;
}

int opTextWithSuffix(OpContext &op) {
    DictionaryEngine &e = op.engine;
    // Copied before the search, so an absent key still leaves its own text, without a suffix.
    std::memcpy(e.result.text, op.key, static_cast<std::size_t>(op.keyLength));
    e.result.text[op.keyLength] = 0;
    const int r = op.trie.locate(op.segment, op.key, op.keyLength, e.located);
    if (r < 0) return kDamaged;
    if (r != kFound) return kAbsent;
    const int s = writeSuffix(e.located.value, reinterpret_cast<uint8_t *>(e.result.text) + op.keyLength);
    e.result.text[op.keyLength + s] = 0;
    return kFound;
}

// The suffix is cut off op.key in place, so the key stays shortened after the call. The text is
// the decoded word even when the word is absent or has another value.
int opWordValueExists(OpContext &op) {
    DictionaryEngine &e = op.engine;
    int suffixLength = 0;
    const int value = readSuffix(op.key, op.keyLength, suffixLength);
    if (value < 0) {
        e.result.text[0] = 0;
        return kAbsent;
    }
    op.keyLength -= suffixLength;
    op.key[op.keyLength] = 0;
    const int r = op.trie.locate(op.segment, op.key, op.keyLength, e.located);
    outputText(op.key, op.keyLength, op.mode, e.result.text);
    if (r < 0) return kDamaged;
    return r == kFound && e.located.value == value ? kFound : kAbsent;
}

}  // namespace zul::pages
