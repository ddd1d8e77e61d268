// Changes of words in one writable dictionary that can be taken back.
//
// The engine writes a dictionary back whole at its close, by a work file
// renamed over the old one, so a crash leaves the old or the new file. An
// operation that changes several words records each change here and, when
// a later one fails, takes the earlier ones back before the close, so that
// the file gets all of its changes or none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "search/dataset/dictionary_handle.h"

namespace fyn {

class WordEdits {
public:
    explicit WordEdits(const Dict &dict) : dict_(dict) {}

    // Adds a word that is not there yet; false when the engine did not add it.
    bool add(std::string_view word);
    // Removes a word; false when it was not removed.
    bool remove(std::string_view word);
    // Puts next in place of old (the new word first, so that a failure
    // leaves the old one); nothing when they are equal.
    bool replace(std::string_view old, std::string_view next);
    // Takes back every change made so far, the last first.
    void rollback();

private:
    void rollbackLast();

    struct Change {
        bool added;
        std::string word;
    };
    const Dict &dict_;
    std::vector<Change> done_;
};

}  // namespace fyn
