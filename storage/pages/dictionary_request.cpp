#include "storage/pages/dictionary_request.h"

#include <cstring>
#include <new>

#include "storage/pages/dictionary_ops.h"

namespace zul::pages {

namespace {

bool knownOperation(uint16_t op) {
    switch (op) {
        case kOpFind: case kOpFindToo: case kOpAdd: case kOpRemove: case kOpRange:
        case kOpTextByNumber: case kOpBlockRestore: case kOpFindValue: case kOpTextSuffixByNumber:
        case kOpAddValue: case kOpRemoveValue: case kOpTextWithSuffix: case kOpRangeValue:
        case kOpTextByNumberValue: case kOpBlockRestoreValue: case kOpWordValueExists:
            return true;
        default:
            return false;
    }
}

bool isAdd(uint16_t op) { return op == kOpAdd || op == kOpAddValue; }
bool changes(uint16_t op) { return isAdd(op) || op == kOpRemove || op == kOpRemoveValue; }
bool readsNumber(uint16_t op) {
    return op == kOpTextByNumber || op == kOpBlockRestore || op == kOpTextSuffixByNumber ||
           op == kOpTextByNumberValue || op == kOpBlockRestoreValue;
}

void clearResult(DictResult &r) {
    r.number = 0;
    r.secondNumber = 0;
    r.matchedLength = 0;
    r.text[0] = 0;
    r.second[0] = 0;
    r.resultText = r.text;
}

// keyBlock: with a find (200), the block restore from the number it gives
// (see findAndRestoreBlock).
int run(DictionaryEngine &e, DictRequest &rq, PageStoreContext &ctx, FindBlockResult *keyBlock = nullptr) {
    DictResult &res = e.result;
    uint16_t op = rq.operation;
    void *in = rq.result;
    rq.result = &res;
    res.resultText = res.text;
    if (op == kOpBulkAdd) {
        op = kOpAdd;
        e.bulk = true;
    } else {
        e.bulk = false;
        if (op < kOpFind || op > kOpWordValueExists) return kAbsent;
    }
    if (rq.pageSet == nullptr || rq.pageSet->lastPage == nullptr) return kDamaged;
    PageSet &set = *rq.pageSet;
    const bool changing = changes(op);
    // An add or a removal begins with a new change count of the set: the
    // check marks of the writable pages made before it are void, and its
    // own walks make and use none (see Trie::checkedRoom).
    if (changing) ++set.changeCount;
    PageCache cache(set, ctx);
    uint8_t *header = cache.fetch(0, 0);
    if (header == nullptr) return kDamaged;
    if (changing && set.readOnly) return kFailed;
    // A header page too short for its head is damaged (its fields would lie
    // past the page).
    if (usedLength(header) != 0 && usedLength(header) < kOffRootBody) return kDamaged;
    uint16_t segment = 0;
    uint8_t *root = header;
    if (!e.bulk && usedLength(header) != 0 && get16(header + kOffSegmentLimit) == 0) {
        segment = e.segmentSelector;
        if (segment != 0) {
            // Only an add may open the segment one past the last.
            const bool creates = segment == set.segmentCount;
            if (segment > set.segmentCount || (creates && (!isAdd(op) || set.readOnly))) return kAbsent;
            // A segment is made only for a first word that can be laid out.
            if (creates) {
                uint8_t codes[kCodedRoom];
                if (rq.text == nullptr || codeText(rq.text, firstWordMode(rq.text), codes) <= 0) {
                    clearResult(res);
                    return kFailed;
                }
            }
            root = cache.fetch(segment, 0);
            if (root == nullptr) return kDamaged;
        }
    }
    if (!knownOperation(op)) return kAbsent;

    uint8_t *page0 = root;
    Trie trie(cache, false);
    if (usedLength(page0) == 0) {
        clearResult(res);
        res.page = 0;
        if (!isAdd(op)) return kAbsent;
        if (rq.text == nullptr) return kFailed;
        OpContext oc{e, trie, segment, TextMode::Raw, op == kOpAddValue, {}, 0};
        const int r = layoutFirstWord(oc, page0, rq.text, op == kOpAddValue, e.bulk);
        res.workingNumber = 0;
        res.number = 0;
        if (op == kOpAddValue && r == kFound) {
            res.second[0] = 0x02;
            res.second[1] = 0;
            res.resultText = res.second;
        }
        return r;
    }
    if (usedLength(page0) < kOffRootBody || get32(page0 + kOffWordCount) > kMaxWordCount) return kDamaged;
    const uint8_t modeByte = page0[kOffMode];
    const TextMode mode = modeByte >= 3 ? TextMode::Raw : static_cast<TextMode>(modeByte);
    if (modeByte >= 3 && op > 219) return kDamaged;
    const bool kind1 = page0[kOffKind] != 0;
    if ((op >= kOpFindValue) != kind1) return kDamaged;

    Trie typed(cache, kind1);
    // A look-up changes no page: the index entries and the check marks
    // made since the set's last change hold (a read-only set's always).
    if (!changing) {
        if (!e.bodyIndex) e.bodyIndex.reset(new (std::nothrow) BodyIndex);
        if (e.bodyIndex) typed.useIndex(e.bodyIndex.get(), e.bodyIndex->numberOf(set));
        typed.useCheckMarks();
    }
    OpContext oc{e, typed, segment, mode, kind1, {}, 0};
    oc.blockLimit = rq.blockLimit;
    if (readsNumber(op)) {
        if (in == nullptr) return kFailed;
        std::memcpy(&res.workingNumber, in, sizeof(uint32_t));
    } else {
        if (rq.text == nullptr) return kFailed;
        // A coded word of 234 carries its suffix of up to two bytes.
        oc.keyLength = op == kOpWordValueExists ? codeText(rq.text, TextMode::Raw, oc.key, kMaxCodes + 2)
                                                : codeText(rq.text, mode, oc.key);
        if (oc.keyLength < 0) return kFailed;
        // The text buffer holds the coded text until a read puts its own
        // text there.
        std::memcpy(res.text, oc.key, static_cast<std::size_t>(oc.keyLength));
        res.text[oc.keyLength] = 0;
    }

    int r = kAbsent;
    uint8_t value = 0;
    switch (op) {
        case kOpFind:
        case kOpFindToo:
        case kOpFindValue:
            r = opFind(oc, value, keyBlock != nullptr && op == kOpFind);
            res.number = res.workingNumber;
            if (op == kOpFindValue) res.secondNumber = value;
            if (keyBlock != nullptr && op == kOpFind && (r == kFound || r == kAbsent)) {
                keyBlock->find = resultOf(r);
                keyBlock->number = res.number;
                keyBlock->blockRead = true;
                r = opBlockRestoreFromFind(oc, rq.blockCell != nullptr ? *rq.blockCell : nullptr);
                res.number = res.workingNumber;
            }
            break;
        case kOpAdd:
        case kOpAddValue:
            r = opAdd(oc);
            res.number = res.workingNumber;
            if (op == kOpAddValue) {
                res.resultText = res.second;
                res.second[0] = 0;
                if (r == kFound || r == kPresent) {
                    uint8_t v = 0;
                    if (opFind(oc, v) == kFound) {
                        auto *s = reinterpret_cast<uint8_t *>(res.second);
                        std::memcpy(s, oc.key, static_cast<std::size_t>(oc.keyLength));
                        s[oc.keyLength + writeSuffix(v, s + oc.keyLength)] = 0;
                    }
                }
            }
            break;
        case kOpRemove:
        case kOpRemoveValue:
            r = opRemove(oc);
            res.number = e.located.before + 1;
            if (op == kOpRemoveValue) res.resultText = res.second;
            break;
        case kOpRange:
        case kOpRangeValue:
            r = opRange(oc, res.number, res.secondNumber, res.matchedLength);
            break;
        case kOpTextByNumber:
            r = opTextByNumber(oc, true, false, true);
            break;
        case kOpTextByNumberValue:
            r = opTextByNumber(oc, false, false, true);
            break;
        case kOpTextSuffixByNumber:
            r = opTextByNumber(oc, false, true, false);
            break;
        case kOpBlockRestore:
        case kOpBlockRestoreValue:
            r = opBlockRestore(oc, rq.blockCell != nullptr ? *rq.blockCell : nullptr, op == kOpBlockRestore);
            res.number = res.workingNumber;
            break;
        case kOpTextWithSuffix:
            r = opTextWithSuffix(oc);
            break;
        case kOpWordValueExists:
            r = opWordValueExists(oc);
            break;
        default:
            return kAbsent;
    }
    res.page = e.located.body.page != nullptr ? e.located.body.regionRef() : 0;
    return r;
}

}  // namespace

FindBlockResult findAndRestoreBlock(DictionaryEngine &engine, DictRequest &request, PageStoreContext &context) {
    FindBlockResult out;
    request.operation = kOpFind;
    try {
        const Result r = resultOf(run(engine, request, context, &out));
        if (out.blockRead) {
            out.block = r;
        } else {
            out.find = r;
            out.number = engine.result.number;
        }
    } catch (const OutOfMemory &) {
        request.result = &engine.result;
        if (out.blockRead) {
            out.block = Result::NoMemory;
        } else {
            out.find = Result::NoMemory;
            out.number = engine.result.number;
        }
    }
    return out;
}

Result dispatch(DictionaryEngine &engine, DictRequest &request, PageStoreContext &context) {
    try {
        return resultOf(run(engine, request, context));
    } catch (const OutOfMemory &) {
        request.result = &engine.result;
        return Result::NoMemory;
    }
}

}  // namespace zul::pages
