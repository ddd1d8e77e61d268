// Start and end of a dictionary set, and its two part files (layout in
// dictionary_set.h). A part is read whole into memory; it is written through
// a work file beside it that replaces the old file only when complete.
#include <cerrno>
#include <cstring>
#include <vector>

#include "common/host_hooks.h"
#include "common/system_files.h"
#include "storage/base/error_box.h"
#include "storage/base/limits.h"
#include "storage/base/messages.h"
#include "storage/engine/engine_state.h"
#include "storage/pages/dictionary_block.h"
#include "storage/pages/page_format.h"
#include "storage/tables/dictionary_set.h"
#include "storage/tables/table_dictionary.h"

namespace zul {

namespace {

// Bytes of the word count in front of each dictionary of a part.
constexpr std::size_t kCountBytes = 4;
// The suffix of the copy kept of a damaged part.
constexpr const char *kDamagedCopySuffix = ".bad";

// The 2n dictionaries of a set lie in consecutive page sets from firstPageSet: indexes 0 to n - 1
// are the administrator part, n to 2n - 1 the user part. With n = 3 and firstPageSet = 40, user
// dictionary 1 has d = 4 and page set 44.
pages::PageSet &pageSetOf(EngineState &state, const DictionarySet &set, int32_t d) {
    return state.pageSets[set.firstPageSet + d];
}

// An empty dictionary: tables for one segment (read-only) or 400, no pages.
void makeEmpty(EngineState &state, const DictionarySet &set, int32_t d, bool readOnly) {
    pages::initPageSet(pageSetOf(state, set, d), state.setArena,
                       static_cast<int16_t>(readOnly ? 1 : pages::kWritableSegmentCapacity), readOnly, pages::kNoFile);
}

// Must run before setArena is freed, because the page sets were initialised on that arena. The
// bounds on the array and on pageSetCount let it run on a set that was only partly started.
void resetPageSets(EngineState &state, const DictionarySet &set) {
    if (!state.pageSets) return;
    for (int32_t d = 0; d < 2 * set.n && set.firstPageSet + d < state.pageSetCount; ++d)
        pageSetOf(state, set, d) = pages::PageSet{};
}

// The number shown is the index over both parts, so with n = 3 the first user dictionary is
// reported as 3.
void reportReset(SetPart part, int32_t d) {
    dbe::showMessage(formatMessage(msg::kSetDictionaryReset, static_cast<int>(d)),
                     part == kAdministratorPart ? msg::kAdministratorLoadCaption : msg::kUserLoadCaption,
                     dbe::kStylePlain);
}

// Missing and Unreadable stay apart because a part without a file is simply empty, while one that
// exists but cannot be read counts as damaged.
enum class PartBytes { Read, Missing, Unreadable };

PartBytes readPart(const std::string &path, std::vector<uint8_t> &bytes) {
    // Cleared so that an ENOENT left by an earlier call is not taken for the result of this open.
    errno = 0;
    std::FILE *file = dbe::openFile(path, "rb");
    if (!file) return errno == ENOENT || !dbe::fileExists(path) ? PartBytes::Missing : PartBytes::Unreadable;
    uint8_t chunk[1 << 15];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and it has to
    // be asked before the file is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return failed ? PartBytes::Unreadable : PartBytes::Read;
}

// Keeps a copy of the file at path beside it, replaced whole.
bool keepDamagedCopy(const std::string &path) {
    std::vector<uint8_t> bytes;
    const PartBytes read = readPart(path, bytes);
    // Nothing to keep counts as success, so freeSet goes on to write the part.
    if (read == PartBytes::Missing) return true;
    if (read != PartBytes::Read) return false;
    dbe::ReplacementFile copy(path + kDamagedCopySuffix);
    if (!copy.file()) return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), copy.file()) != bytes.size()) return false;
    return copy.commit();
}

}  // namespace

// Both marks are needed: the set must belong to this engine state, and that state must still have
// its work byte at kSetOpen.
bool setIsOpen(const DictionarySet &set, const EngineState *state) {
    return state && set.engine == state && state->setWorkByte == kSetOpen;
}

// A closed set is refused silently; only a bad index into an open set shows a box. With n = 3 the
// valid indexes are 0 to 5.
bool validSetIndex(const DictionarySet &set, const EngineState *state, int32_t d) {
    if (!setIsOpen(set, state)) return false;
    if (d >= 0 && d < 2 * set.n) return true;
    ErrorBox(formatMessage(msg::kSetIndexBad, static_cast<int>(d)), msg::kSetIndexCaption);
    return false;
}

// An empty string means failure, so callers must test for it. No separator is added, so dataFolder
// has to end with its own.
std::string setPartPath(const EngineState &state, const char *name, SetPart part) {
    if (!name || name[0] == '\0') return {};
    // The length is bounded by the array, as a folder name that fills it has no terminator.
    std::string path(state.dataFolder, ::strnlen(state.dataFolder, sizeof state.dataFolder));
    path += name;
    path += part == kAdministratorPart ? ".adm" : ".usr";
    // The folder, the name and the extension stay below the path limit of
    // the dictionary files; a ".bad" copy fits beside it.
    if (path.size() + std::strlen(kDamagedCopySuffix) >= kPathLimit) return {};
    return path;
}

// A part is n records in index order, each a 4-byte word count followed by its dictionary block.
// The result is false when some content was lost; the dictionaries that could not be read are then
// empty but usable.
bool loadSetPart(EngineState &state, DictionarySet &set, SetPart part, const std::string &path) {
    const bool readOnly = part == kAdministratorPart && set.administratorReadOnly;
    const int32_t firstIndex = part == kAdministratorPart ? 0 : set.n;
    // All n are emptied before anything is read, so each early return below leaves the part in a
    // defined state.
    for (int32_t i = 0; i < set.n; ++i) {
        makeEmpty(state, set, firstIndex + i, readOnly);
        set.counts[firstIndex + i] = 0;
    }
    std::vector<uint8_t> bytes;
    const PartBytes read = readPart(path, bytes);
    if (read == PartBytes::Missing) return true;
    if (read == PartBytes::Unreadable) {
        reportReset(part, firstIndex);
        return false;
    }
    bool whole = true;
    std::size_t at = 0;
    // A file that ends on a record boundary before n records is accepted, and the remaining
    // dictionaries stay empty. Bytes after the nth record are not looked at.
    for (int32_t i = 0; i < set.n && at < bytes.size(); ++i) {
        const int32_t d = firstIndex + i;
        pages::BlockDirectory dir;
        // At least 6 bytes must remain. That is tested before kCountBytes is subtracted, since the
        // unsigned difference would wrap for a shorter tail.
        const std::size_t rest = bytes.size() - at;
        // A count needs its segment count behind it.
        if (rest < kCountBytes + 2 ||
            !pages::readBlockDirectory(bytes.data() + at + kCountBytes, rest - kCountBytes,
                                       pages::BlockOrder::DictionarySet, pages::kWritableSegmentCapacity, dir)) {
            // The lengths do not tell where the dictionary ends: it and every
            // later one of the part stay empty.
            reportReset(part, d);
            // No count is -1, so changedParts reports this part as changed until the set is
            // closed.
            set.saved[d] = -1;
            return false;
        }
        const uint32_t count = pages::get32(bytes.data() + at);
        const uint8_t *block = bytes.data() + at + kCountBytes;
        if (count > static_cast<uint32_t>(INT32_MAX) ||
            pages::readDictionaryBlock(block, dir.end, pages::BlockOrder::DictionarySet, readOnly, state.setArena,
                                       pageSetOf(state, set, d)) != 1) {
            // Damaged pages in a block of known extent: this dictionary is
            // emptied and the next one is read.
            makeEmpty(state, set, d, readOnly);
            reportReset(part, d);
            set.saved[d] = -1;
            whole = false;
        } else {
            set.counts[d] = static_cast<int32_t>(count);
        }
        // dir.end counts from the start of the block: with dir.end = 100 the next record starts
        // 104 bytes on. The step is also taken after damaged pages, because the directory has
        // still given the extent.
        at += kCountBytes + dir.end;
    }
    return whole;
}

// The whole part is built in memory first, so a dictionary that cannot be written as a block ends
// the save before a file is opened. Records go out in the order loadSetPart reads them.
bool saveSetPart(EngineState &state, DictionarySet &set, SetPart part, const std::string &path) {
    TableDictionaries &t = tableDictionaries();
    const int32_t firstIndex = part == kAdministratorPart ? 0 : set.n;
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> block;
    for (int32_t i = 0; i < set.n; ++i) {
        const int32_t d = firstIndex + i;
        uint8_t count[kCountBytes];
        pages::put32(count, static_cast<uint32_t>(set.counts[d] < 0 ? 0 : set.counts[d]));
        bytes.insert(bytes.end(), count, count + kCountBytes);
        pages::PageSet &ps = pageSetOf(state, set, d);
        // A dictionary without pages is stored as its count and a segment count of zero, 6 bytes
        // in all. It cannot be left out, since a record is known only by its position.
        if (!ps.lastPage || ps.segmentCount <= 0) {
            bytes.push_back(0);
            bytes.push_back(0);
            continue;
        }
        if (!pages::writeDictionaryBlock(ps, t.context, pages::BlockOrder::DictionarySet, block)) return false;
        bytes.insert(bytes.end(), block.begin(), block.end());
    }
    dbe::ReplacementFile out(path);
    if (!out.file()) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), out.file()) != bytes.size()) return false;
    return out.commit();
}

// Returns 0 when the set is open, -2 when it is open but a part was damaged, and -1 when it was
// not opened.
int32_t startSet(EngineState &state, DictionarySet &set, const char *name, int32_t n, bool administratorReadOnly) {
    if (setIsOpen(set, &state)) {
        ErrorBox(msg::kSetAlreadyOpen, msg::kStartSetCaption);
        return -1;
    }
    if (n < 1 || n > kMaxSetDictionaries) {
        ErrorBox(formatMessage(msg::kSetCountBad, static_cast<int>(n)), msg::kStartSetCaption);
        return -1;
    }
    const std::string administrator = setPartPath(state, name, kAdministratorPart);
    const std::string user = setPartPath(state, name, kUserPart);
    if (administrator.empty() || user.empty() || !state.pageSets ||
        state.dictionaryLimit + 2 * n > state.pageSetCount) {
        ErrorBox(formatMessage(msg::kSetNameBad, name ? name : ""), msg::kStartSetCaption);
        return -1;
    }
    // A set left behind by an engine that has stopped is forgotten.
    set = DictionarySet{};
    // n and firstPageSet must be set before loading, which uses them to find the page sets. With
    // dictionaryLimit = 40 and n = 3 the set takes page sets 40 to 45, which the check above
    // requires to exist.
    set.n = n;
    set.firstPageSet = state.dictionaryLimit;
    set.administratorReadOnly = administratorReadOnly;
    set.name = name;
    if (state.setArena.initialised()) state.setArena.free();
    try {
        state.setArena.init(kSetArenaCapacity);
        set.enumerationBlock = static_cast<uint8_t *>(state.setArena.allocZeroed(2 + kSetEnumerationCapacity));
        set.enumeration = pages::BlockRangeCursor(set.enumerationBlock, kSetEnumerationCapacity, kSetEnumerationBlockWords);
        // Cleared before the load, because loadSetPart puts its -1 marks here.
        for (int32_t d = 0; d < 2 * n; ++d) set.saved[d] = 0;
        set.damaged[kAdministratorPart] = !loadSetPart(state, set, kAdministratorPart, administrator);
        set.damaged[kUserPart] = !loadSetPart(state, set, kUserPart, user);
    } catch (...) {
        resetPageSets(state, set);
        state.setArena.free();
        set = DictionarySet{};
        return -1;
    }
    // The saved copy; a dictionary emptied at load stays marked changed.
    for (int32_t d = 0; d < 2 * n; ++d)
        if (set.saved[d] != -1) set.saved[d] = set.counts[d];
    // Set last, so setIsOpen becomes true only once both parts have been loaded.
    set.engine = &state;
    state.setWorkByte = kSetOpen;
    return set.damaged[kAdministratorPart] || set.damaged[kUserPart] ? -2 : 0;
}

// Bit 1 stands for the administrator part and bit 2 for the user part, the same values freeSet
// takes as mode; a change in both gives 3.
int32_t changedParts(const DictionarySet &set) {
    int32_t mode = 0;
    for (int32_t i = 0; i < set.n; ++i) {
        if (set.counts[i] != set.saved[i]) mode |= 1;
        if (set.counts[set.n + i] != set.saved[set.n + i]) mode |= 2;
    }
    return mode;
}

// Once the set is found open it is always closed, even if saving fails; failures are only shown in
// a box.
void freeSet(EngineState &state, DictionarySet &set, int32_t mode, const char *name) {
    if (!setIsOpen(set, &state)) return;
    // target may point into set.name, so it must not be used after the set is reset below. Under a
    // different name the damaged original is not replaced, and no copy of it is needed.
    const char *target = name && name[0] != '\0' ? name : set.name.c_str();
    auto save = [&](SetPart part) {
        const std::string path = setPartPath(state, target, part);
        if (path.empty()) {
            ErrorBox(formatMessage(msg::kSetNameBad, target), msg::kFreeSetCaption);
            return;
        }
        // The file a damaged part was read from is kept before it is replaced.
        if (set.damaged[part] && set.name == target && !keepDamagedCopy(path)) {
            ErrorBox(formatMessage(msg::kSetDamagedNotKept, path.c_str()), msg::kFreeSetCaption);
            return;
        }
        if (!saveSetPart(state, set, part, path))
            ErrorBox(formatMessage(msg::kSetPartNotWritten, path.c_str()), msg::kFreeSetCaption);
    };
    // Building paths and part images allocates memory; an exception from that must not skip the
    // closing steps below.
    try {
        // Mode 1 saves the administrator part, 2 the user part, 3 both. A read-only administrator
        // part is skipped without a message.
        if ((mode == 1 || mode == 3) && !set.administratorReadOnly) save(kAdministratorPart);
        if (mode > 1) save(kUserPart);
    } catch (...) {
        ErrorBox(formatMessage(msg::kSetPartNotWritten, target), msg::kFreeSetCaption);
    }
    resetPageSets(state, set);
    state.setArena.free();
    state.setWorkByte = 0;
    set = DictionarySet{};
}

}  // namespace zul
