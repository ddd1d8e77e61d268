// The results of the engine's internal operations: one vocabulary for the
// page store, the dictionaries and the table layer. Each export maps them to
// its own integers once (see zul1.h).
#pragma once

#include <cstdint>

namespace zul {

enum class Result : int8_t {
    Found,     // done: found, added, removed or read
    Absent,    // not there, or nothing to do
    Present,   // an add met the word already there and changed nothing
    Refused,   // cannot be done: a text that cannot be coded, an absent word
               // to remove, a change of a read-only set, no such page set
    Damaged,   // a page cannot be had or is damaged
    NoMemory,  // memory ran out (the message was shown)
};

// The page store dispatcher's codes (2, 1, 0, -1, -2, -3) as results (the
// page store's dispatch() gives them so).
constexpr Result resultOf(int32_t code) {
    switch (code) {
        case 2: return Result::Present;
        case 1: return Result::Found;
        case 0: return Result::Absent;
        case -1: return Result::Refused;
        case -3: return Result::NoMemory;
        default: return Result::Damaged;
    }
}

// Done: found, added or read (an add that met its word counts as done).
constexpr bool succeeded(Result r) { return r == Result::Found || r == Result::Present; }

}  // namespace zul
