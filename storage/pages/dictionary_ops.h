// The operations behind the dispatcher, on the working root of one request.
#pragma once

#include <cstdint>

#include "storage/pages/dictionary_request.h"
#include "storage/pages/trie_access.h"
#include "storage/pages/word_coding.h"

namespace zul::pages {

struct OpContext {
    DictionaryEngine &engine;
    Trie &trie;
    uint16_t segment;   // the working root's segment
    TextMode mode;
    bool kind1;
    uint8_t key[kCodedRoom + 4];
    int keyLength = 0;
    // The block restore's limit of words, from the request.
    uint32_t blockLimit = kDefaultBlockLimit;

    uint8_t *root() { return trie.cache().fetchExisting(segment, 0); }
    uint32_t wordCount() { return get32(root() + kOffWordCount); }
};

// Look-ups (results as the dispatcher returns them). notePlace: a block
// restore from the find's place follows.
int opFind(OpContext &op, uint8_t &value, bool notePlace = false);
int opRange(OpContext &op, uint32_t &first, uint32_t &last, uint16_t &matched);
// Word number n into codes (room kCodedRoom); 0 when there is none.
int wordByNumber(OpContext &op, uint32_t n, uint8_t *codes, int &length, uint8_t &value);
int opTextByNumber(OpContext &op, bool checkOne, bool withSuffix, bool decode);
int opTextWithSuffix(OpContext &op);
int opWordValueExists(OpContext &op);
int opBlockRestore(OpContext &op, uint8_t *block, bool checkOne);
// Right after opFind of the key: the block restore (212) from the number it
// gave, with the same words and result, read from the place the find's walk
// reached instead of walking from the root again.
int opBlockRestoreFromFind(OpContext &op, uint8_t *block);

// Changes.
// The text mode the first byte of a dictionary's first word chooses.
TextMode firstWordMode(const char *text);
int layoutFirstWord(OpContext &op, uint8_t *root, const char *text, bool kind1, bool bulk);
// tagRetries: how often the add may first give a sub-body away when its
// region has no tag left for the change.
int opAdd(OpContext &op, int tagRetries = 2);
int opRemove(OpContext &op);

// Keeps the page of the word's body within budget after an add;
// internalLinks: the internal links the add's walk followed since its last
// external link; walked: the body the walk reached.
void splitAfterAdd(OpContext &op, int internalLinks, const BodyLoc &walked);
// Moves the newest tagged sub-body of the region out (to a new entry, or from
// a segment root to a new segment), freeing tags. False when nothing moved.
bool giveNewestSubBodyAway(OpContext &op, const BodyLoc &region);

// Writes the text of codes for the caller: decoded in modes 1 and 2, else as
// codes; returns its length.
int outputText(const uint8_t *codes, int length, TextMode mode, char *out);

}  // namespace zul::pages
