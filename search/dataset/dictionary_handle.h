// An open dictionary of the storage engine, reached only through the exports
// of Zul1 (zul1.h).
//
// The engine addresses a dictionary by its slot number, and slots are reused:
// a handle kept after its close would later name some other dictionary. A
// Dict therefore owns its handle, closes it once (at close() or at the end of
// its life) and is -1 afterwards; every read on a Dict that did not open is a
// no-op that reports "nothing".
//
// A handle lives no longer than the storage engine it was opened on: when
// that engine has stopped (and perhaps started again, its slots holding
// other dictionaries), the close drops the handle instead of ending whatever
// now sits in the slot. The engine is known by its dictionary state and the
// slot by the name it was opened under.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zul1.h"

namespace fyn {

// A word buffer for the engine: words code below 220 bytes, and the texts
// the engine gives back are never longer than their codes.
inline constexpr std::size_t kWordBufferSize = ZUL_WORD_BUFFER_SIZE;

// Modes of the open.
inline constexpr int32_t kOpenWritable = 0;
inline constexpr int32_t kOpenReadOnly = 1;

// A range of word numbers, first..last (empty when last < first).
struct WordRange {
    int32_t first = 1;
    int32_t last = 0;
    bool empty() const { return last < first; }
    int32_t size() const { return empty() ? 0 : last - first + 1; }
};

// A dictionary that another owner holds open (the host, or a Dict),
// reached by its handle for adds; a negative handle adds nothing.
struct WordTarget {
    int32_t handle = -1;
    // _SLV_ADDR1: 2 present, 1 added, -1 failed or no dictionary.
    int32_t add(std::string_view word) const;
};

class Dict {
public:
    Dict() = default;
    // Opens by name (the engine resolves it against its base folder).
    Dict(std::string_view name, int32_t mode) { open(name, mode); }
    ~Dict() { close(); }
    Dict(const Dict &) = delete;
    Dict &operator=(const Dict &) = delete;
    Dict(Dict &&other) noexcept
        : handle_(other.handle_), engine_(other.engine_), name_(std::move(other.name_)), opens_(other.opens_) {
        other.handle_ = -1;
    }
    Dict &operator=(Dict &&other) noexcept;

    // Closes a dictionary already held, then opens; false when the engine
    // refused (the Dict then holds nothing).
    bool open(std::string_view name, int32_t mode);
    // Closes (a writable dictionary is written back); the handle becomes -1.
    // A handle whose engine has stopped since the open is only dropped.
    void close();

    bool isOpen() const { return handle_ >= 0; }
    // Counts the dictionaries this Dict has held (each open, and each
    // handle moved in): what a user kept of the dictionary is stale once
    // the count has changed.
    uint64_t opens() const { return opens_; }

    // A Dict over a handle that another owner keeps open (the host's);
    // release() hands it back without closing it.
    static Dict adopt(int32_t handle) {
        Dict d;
        d.handle_ = handle >= 0 ? handle : -1;
        return d;
    }
    int32_t release() {
        const int32_t h = handle_;
        handle_ = -1;
        return h;
    }
    WordTarget target() const { return WordTarget{handle_}; }
    int32_t handle() const { return handle_; }

    // The words that begin with prefix (the preset 1..0 when none do or the
    // call fails).
    WordRange range(std::string_view prefix) const;
    // The text of word number n; empty when there is none.
    std::optional<std::string> restore(int32_t n) const;
    // The word number of a word present in the dictionary.
    std::optional<int32_t> find(std::string_view word) const;
    // Adds: the result of the export (2 present, 1 added, -1 failed); -1 when
    // nothing is open.
    int32_t add(std::string_view word) const;      // _SLV_ADDR1
    int32_t addBulk(std::string_view word) const;  // _SLV_ADDM1
    // The bulk add that does not ask first (_SLV_ADDM3): 1 added, -1 failed.
    int32_t addBulkUnasked(std::string_view word) const;
    // Removes a word (_SLV_MIN1): true when it was removed.
    bool remove(std::string_view word) const;

    // The words that begin with prefix, in order (one walk).
    std::vector<std::string> words(std::string_view prefix) const {
        std::vector<std::string> out;
        walk(prefix, [&](std::string_view w) {
            out.emplace_back(w);
            return true;
        });
        return out;
    }

    // Calls visit(word) for every word that begins with prefix, in order,
    // through the engine's enumeration (which reads words in blocks); stops
    // early when visit returns false, and always ends the enumeration, so a
    // later walk starts afresh. The engine runs one enumeration at a time:
    // a walk must not run inside another walk. Returns the words visited.
    template <class Visit>
    int32_t walk(std::string_view prefix, Visit &&visit) const {
        WordWalk w(*this, prefix);
        int32_t visited = 0;
        while (const char *word = w.next()) {
            ++visited;
            if (!visit(std::string_view(word))) break;
        }
        return visited;
    }

private:
    // One enumeration of the engine, ended at the end of its scope.
    class WordWalk {
    public:
        WordWalk(const Dict &dict, std::string_view prefix);
        ~WordWalk();
        WordWalk(const WordWalk &) = delete;
        WordWalk &operator=(const WordWalk &) = delete;
        // The next word, or null at the end.
        const char *next();

    private:
        int32_t handle_;
        bool running_;
        char buffer_[kWordBufferSize];
    };

    // True while the engine that opened the handle still runs and its slot
    // still holds the name of the open.
    bool openedOnThisEngine() const;

    int32_t handle_ = -1;
    void *engine_ = nullptr;   // the dictionary state of the open
    std::string name_;
    uint64_t opens_ = 0;
};

// Selects the segment of caller-segmented dictionaries for the calls that
// follow.
void selectSegment(uint32_t segment);

}  // namespace fyn
