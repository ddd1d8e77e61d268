// Tests of tables and pools on the table layer's test configuration
// (fixtures/table_layer_zul_arx.ini): pool 0 of model "L" with the tables
// FIR (two keys), SEC and THI (capacity 1), and pool 10 of model "S" with
// the table ORG. The test folder is the current folder, and its "data"
// folder the data folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/engine_fixture.h"
#include "storage/tables/codec_context.h"
#include "storage/tables/field_codecs.h"
#include "storage/tables/pool_store.h"
#include "storage/tables/record_bits.h"
#include "storage/tables/table_dictionary.h"
#include "storage/tables/table_records.h"
#include "storage/pages/dictionary_request.h"

namespace zul::test {

inline const std::string &tableLayerConfiguration() {
    static const std::string text = sourceFile("tests/storage/tables/fixtures/table_layer_zul_arx.ini");
    return text;
}

// The character form of a value of a field kind (its encode-characters codec).
template <typename T>
std::string characterForm(FieldKind kind, T value, int16_t a = 0, int16_t b = 0) {
    uint8_t slot[kCodecSlotSize] = {};
    CodecScope codec(slot);
    const int32_t done = codecsOf(kind).encodeCharacters(&value, a, b);
    EXPECT_EQ(done, 1);
    return reinterpret_cast<const char *>(slot);
}

// n in count 5-bit characters (the record number of an index word).
inline std::string digits(uint32_t n, int count) {
    std::string s;
    for (int i = count - 1; i >= 0; --i) s += static_cast<char>(0x80 + ((n >> (5 * i)) & 0x1F));
    return s;
}

// The two characters that head the words of a pool-value-list entry.
inline std::string entryKey(int entry) {
    return {static_cast<char>(0x80 + entry / 32), static_cast<char>(0x80 + entry % 32)};
}

class TableLayerTest : public EngineFixture {
protected:
    void SetUp() override {
        dir.enter();
        std::filesystem::create_directory(dir.file("data"));
        state = &start(tableLayerConfiguration());
        messages.clear();
    }
    void TearDown() override {
        codecContext() = CodecContext{};
        EngineFixture::TearDown();
    }

    Table &table(const char *name) {
        Table *t = findTable(*state, name);
        EXPECT_NE(t, nullptr) << name;
        return *t;
    }
    int32_t fieldIndex(Table &t, const char *name) {
        const int32_t f = findField(t, name);
        EXPECT_GE(f, 0) << name;
        return f;
    }
    const TableField &field(Table &t, const char *name) { return *t.fields[fieldIndex(t, name)]; }

    // Every word of page set d, in order.
    std::vector<std::string> words(int32_t d, int32_t pool) {
        std::vector<std::string> out;
        for (uint32_t n = 1;; ++n) {
            if (tableDispatch(*state, d, pages::kOpTextByNumber, nullptr, n) != Result::Found) break;
            out.emplace_back(tableResult().resultText);
        }
        return out;
    }
    // The words of every page set of a pool.
    std::vector<std::vector<std::string>> poolWords(int32_t pool) {
        std::vector<std::vector<std::string>> out;
        for (int32_t d = poolFirstPageSet(*state, pool); d < poolEndPageSet(*state, pool); ++d)
            out.push_back(words(d, pool));
        return out;
    }
    // Adds a word to page set d without counting it for a table: 1 added, 2
    // present, else a failure.
    int32_t addWord(int32_t d, int32_t pool, const std::string &word) {
        const Result r = tableDispatch(*state, d, pages::kOpAdd, word.c_str());
        return r == Result::Found ? 1 : r == Result::Present ? 2 : -1;
    }
    // The bytes of every record of a model "L" table.
    std::vector<std::string> records(Table &t) {
        std::vector<std::string> out;
        for (int32_t r = 0; r < t.recordCount; ++r) {
            const uint8_t *rec = tableRecord(t, r);
            EXPECT_NE(rec, nullptr);
            if (rec) out.emplace_back(reinterpret_cast<const char *>(rec), static_cast<std::size_t>(t.recordLength));
        }
        return out;
    }
    // The packed code of a field of a record, as the 32-bit value that
    // _GetZnField takes.
    int32_t code(const uint8_t *record, const TableField &f) {
        uint8_t packed[kPackedFormSize] = {};
        loadFieldCode(record, f, packed);
        uint32_t v = 0;
        std::memcpy(&v, packed, 4);
        return static_cast<int32_t>(v);
    }

    std::string dataFile(const std::string &name) const { return dir.file("data/" + name); }

    EngineState *state = nullptr;
};

}  // namespace zul::test
