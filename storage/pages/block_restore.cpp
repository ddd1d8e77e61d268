// Block restore: consecutive words from a number into the caller's buffer.
//
// The buffer starts with its capacity (u16); the words follow it, each
// zero-terminated, and the list ends with an empty word and one more zero.
// Words are written while the fill stays within the capacity less 500 bytes
// (the room of the longest word and the terminators), so a buffer is never
// overrun: a capacity below 500 is refused. The fill counts the words as
// coded, terminators included, also where they are written decoded (a
// decoded word is never longer), so a block holds the same words in every
// text mode.
#include <cassert>
#include <cstring>

#include "storage/pages/dictionary_ops.h"

namespace zul::pages {

namespace {
// Room kept free behind the fill limit for the word that passes it.
constexpr int kBlockMargin = 500;

class BlockWriter : public WordVisitor {
public:
    BlockWriter(uint8_t *block, int capacity, uint32_t first, uint32_t last, TextMode mode)
        : block_(block), limit_(capacity - kBlockMargin), number_(first - 1), last_(last), mode_(mode) {}
    bool visit(const uint8_t *codes, int length, uint8_t) override {
        char *out = reinterpret_cast<char *>(block_ + 2 + fill_);
        // A raw word's text is its codes.
        int written = length;
        if (mode_ == TextMode::Raw) {
            std::memcpy(out, codes, static_cast<std::size_t>(length));
            out[length] = 0;
        } else {
            written = outputText(codes, length, mode_, out);
        }
        fill_ += written + 1;
        codedFill_ += length + 1;
        ++number_;
        return codedFill_ <= limit_ && number_ < last_;
    }
    void finish() {
        block_[2 + fill_] = 0;
        block_[3 + fill_] = 0;
    }
    uint32_t number() const { return number_; }
    uint32_t wanted() const override { return last_ - number_; }

private:
    uint8_t *block_;
    int fill_ = 0;       // bytes written
    int codedFill_ = 0;  // the same words as coded
    int limit_;
    uint32_t number_;
    uint32_t last_;
    TextMode mode_;
};
}  // namespace

namespace {
// The block restore from the word e.result.workingNumber; place: the locate
// that found that number (its before + 1), from whose place the words are
// read, or null to walk from the root.
int restoreBlock(OpContext &op, uint8_t *block, bool checkOne, const Located *place) {
    DictionaryEngine &e = op.engine;
    if (block == nullptr) return kFailed;
    const int capacity = get16(block);
    if (capacity < kBlockMargin) return kFailed;
    const uint32_t n = e.result.workingNumber;
    const uint32_t count = op.wordCount();
    if (n == 0 || n > count) return kFailed;
    if (checkOne && op.root()[kOffOne] != '1') return kDamaged;
    const uint32_t limit = op.blockLimit == 0 ? 1 : op.blockLimit;
    const uint32_t last = count - n < limit - 1 ? count : n + limit - 1;
    BlockWriter writer(block, capacity, n, last, op.mode);
    int r = 0;
    if (place != nullptr) {
        // The find that gave the place checked the root body on its way.
        r = op.trie.visitFromPlace(op.segment, *place, op.key, writer, e.words);
    } else {
        BodyLoc root;
        if (op.trie.rootBody(op.segment, root) != kFound) return kDamaged;
        uint32_t skip = n - 1;
        uint8_t path[kCodedRoom];
        r = op.trie.visitWords(root, skip, path, 0, writer, e.words);
    }
    writer.finish();
    if (r < 0) return kDamaged;
    e.result.workingNumber = writer.number();
    return kFound;
}
}  // namespace

int opBlockRestore(OpContext &op, uint8_t *block, bool checkOne) { return restoreBlock(op, block, checkOne, nullptr); }

int opBlockRestoreFromFind(OpContext &op, uint8_t *block) {
    const Located &place = op.engine.located;
    // The find's number is the place's.
    assert(op.engine.result.workingNumber == place.before + 1);
    return restoreBlock(op, block, true, &place);
}

}  // namespace zul::pages
