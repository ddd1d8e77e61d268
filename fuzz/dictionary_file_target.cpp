// Fuzz target: a dictionary file through the single-dictionary exports.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_targets.h"
#include "fuzz_workspace.h"
#include "zul1.h"

namespace dbe::fuzz {

namespace {

// Room of every text buffer handed to the engine: past any word it writes.
constexpr std::size_t kBuffer = 1024;
// Bounds of one run, so that a large dictionary stays quick.
constexpr std::size_t kMostWordsKept = 48;
constexpr int kMostEnumerated = 4000;

// The caller enters the workspace first, since "sys\\" is a relative name. It also keeps the
// result in a static, so one failed start makes each later input return at once.
bool started() {
    workspace();
    writeFile("zul_arx.ini", ".\nHRDT\ndata\\\n0,0\n0\n0\n");
    return INIT_SYST("sys\\") != 0;
}

// A writable copy of a text, for exports that take a plain char buffer and may write their answer
// into it. At most 1023 bytes go into the zeroed array, so a closing zero remains.
struct Text {
    char bytes[kBuffer] = {};
    explicit Text(const std::string &s) { std::memcpy(bytes, s.data(), std::min(s.size(), kBuffer - 1)); }
};

// The buffer is both question and answer: it starts as the prefix, and after each result of 1 it
// holds the next word. Every seventh word is kept, so 48 kept words are those at positions 0, 7
// and so on up to 329.
std::vector<std::string> enumerate(const std::string &prefix, int32_t h, int most) {
    std::vector<std::string> words;
    Text buffer(prefix);
    int seen = 0;
    while (seen < most && _SLV_GETZNPZNN1(buffer.bytes, h) == 1) {
        if (words.size() < kMostWordsKept && seen % 7 == 0) words.emplace_back(buffer.bytes);
        ++seen;
    }
    // Ends an enumeration that was cut short.
    Text end("\x01");
    _SLV_GETZNPZNN1(end.bytes, h);
    return words;
}

// Enumerated words become probes, probes yield numbers, and the numbers are read back; changes
// come last, so these reads see the file as it was opened.
void exercise(int32_t h, bool writable, uint8_t choice) {
    std::vector<std::string> probes = {"\x8A\x8E\x92", "\x8A", "\x80\x81", "A", "AB", "\x01\x8A\x88\x92", "",
                                       std::string(219, '\x8F'), std::string(220, 'a'), "\xFF\xFE", "0123"};
    const std::vector<std::string> found = enumerate("", h, kMostEnumerated);
    for (const std::string &w : found) {
        probes.push_back(w);
        probes.push_back(w + "\x80");
        if (!w.empty()) probes.push_back(w.substr(0, w.size() - 1));
    }
    std::vector<int32_t> numbers = {0, 1, 2, 3, -1, 1 << 30, INT32_MAX};
    for (const std::string &w : probes) {
        int32_t number = 0;
        int32_t length = 0;
        if (_YES_WORD1(h, w.c_str(), &number, &length) == 1) numbers.push_back(number);
        int32_t first = 1;
        int32_t last = 0;
        // One to three bytes: a word of 5 bytes gives 1 + 5 % 3 = 3, and an empty word stays
        // empty.
        const std::string prefix = w.substr(0, 1 + w.size() % 3);
        if (_SLV_RESTNUMB1(&first, &last, prefix.c_str(), h) == 0) {
            numbers.push_back(last);
            numbers.push_back(last + 1);
        }
    }
    int32_t first = 1;
    int32_t last = 0;
    if (_SLV_RESTNUMB1(&first, &last, "", h) == 0) numbers.push_back(last);
    for (const int32_t n : numbers) {
        Text out("");
        _SLV_RESTW1(n, out.bytes, h);
    }
    // The remainder keeps the index inside found, hence the test for empty: choice 200 with 48
    // words takes word 8.
    if (!found.empty()) enumerate(found[choice % found.size()].substr(0, 2), h, 200);
    if (!writable) return;
    for (std::size_t i = 0; i < probes.size(); ++i) {
        Text w(probes[i]);
        // Position and choice together pick the call, so the first byte shifts which word gets
        // which operation: with choice 3, probe 0 goes to _SLV_ADDR2 and probe 1 to _SLV_ADDR1.
        switch ((i + choice) % 4) {
            case 0: _SLV_ADDR1(w.bytes, h); break;
            case 1: _SLV_MIN1(w.bytes, h); break;
            case 2: _SLV_ADDM2(w.bytes, h); break;
            default: _SLV_ADDR2(w.bytes, h); break;
        }
    }
    enumerate("", h, kMostEnumerated);
}

// Dictionaries of kind 1 (types 10 to 12) are served by the value family.
void exerciseValues(int32_t h, bool writable, uint8_t choice) {
    void *state = nullptr;
    _GET_EG(&state);
    std::vector<std::string> probes = {"\x8A\x8E\x92", "\x8A", "A", "", std::string(219, '\x8F')};
    Text buffer("");
    // The five fixed probes count towards the limit of 48, so at most 43 enumerated words join
    // them.
    for (int i = 0; i < kMostEnumerated && _CT_DWSLVGetZNpznN(buffer.bytes, h, state) == 1; ++i)
        if (i % 11 == 0 && probes.size() < kMostWordsKept) probes.emplace_back(buffer.bytes);
    Text end("\x01");
    _CT_DWSLVGetZNpznN(end.bytes, h, state);
    std::vector<int32_t> numbers = {0, 1, 2, -1, INT32_MAX};
    for (const std::string &w : probes) {
        int32_t number = 0;
        int32_t length = 0;
        if (_CT_DWYesWord(state, h, w.c_str(), &number, &length) == 1) numbers.push_back(number);
        int32_t first = 1;
        int32_t last = 0;
        if (_CT_DWSLVrestNumb(&first, &last, w.substr(0, 1).c_str(), h, state) == 0) numbers.push_back(last);
    }
    for (const int32_t n : numbers) {
        Text out("");
        _CT_DWSLVrestW(n, out.bytes, h, state);
        _CT_DWSLVrestWV(n, out.bytes, h, state);
        _CT_DWSLVrestWP(n, out.bytes, h, state);
    }
    if (!writable) return;
    for (std::size_t i = 0; i < probes.size(); ++i) {
        // Odd positions get a suffix. With an even choice plain words are added and lengthened
        // ones removed; an odd choice swaps the two.
        Text w(probes[i] + (i % 2 ? "\x81" : ""));
        char *out = nullptr;
        if ((i + choice) % 2 == 0)
            _CT_DWSLVadd1(w.bytes, h, &out, state);
        else
            _CT_DWSLVmin(w.bytes, h, &out, state);
    }
}

}  // namespace

int dictionaryFile(const uint8_t *data, std::size_t size) {
    const InWorkspace here;
    static const bool ready = started();
    if (!ready || size < 1) return 0;
    const uint8_t choice = data[0];
    writeFile("data/fz.ADM", data + 1, size - 1);
    _ZULklslv(static_cast<uint16_t>(choice & 3));
    // Mode 0 is writable, 1 read-only. Bit 2 of the choice puts the writable open first, so the
    // read-only one then meets what that close saved: byte 6 gives segment 2 and writable first.
    const int32_t modes[2] = {choice & 4 ? 0 : 1, choice & 4 ? 1 : 0};
    for (const int32_t mode : modes) {
        const int32_t h = _SLV_INIT1("fz", mode);
        if (h < 0) continue;
        if (GET_TYPSLV(h) >= 10)
            exerciseValues(h, mode == 0, choice);
        else
            exercise(h, mode == 0, choice);
        _SLV_END1(h);
    }
    // What a writable close saved opens again.
    const int32_t h = _SLV_INIT1("fz", 1);
    if (h >= 0) {
        enumerate("", h, kMostEnumerated);
        _SLV_END1(h);
    }
    // The engine outlives the input, so the segment choice is put back for the next one.
    _ZULklslv(0);
    return 0;
}

}  // namespace dbe::fuzz
