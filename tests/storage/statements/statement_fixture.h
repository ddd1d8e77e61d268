// Tests of the statement language on its test configuration
// (fixtures/statements_zul_arx.ini), in a folder of their own whose "data"
// folder is the data folder.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/engine_fixture.h"
#include "storage/tables/table_records.h"

namespace zul::test {

inline const std::string &statementConfiguration() {
    static const std::string text = sourceFile("tests/storage/statements/fixtures/statements_zul_arx.ini");
    return text;
}

// The host's side of statements: a store of 2 connections of 8 slots at
// word 8 of the header, and 16 input and 16 output descriptors with their
// value buffers, shared by all slots.
class StatementHost {
public:
    static constexpr int kConnections = 2;
    static constexpr int kSlots = 8;
    static constexpr int kValues = 16;

    explicit StatementHost(uintptr_t *header) : header_(header) {
        for (std::size_t c = 0; c < kConnections; ++c) rows_[c] = slots_[c].data();
        store_.connections = kConnections;
        store_.slotsPerConnection = kSlots;
        store_.slots = rows_;
        header[ZUL_HEADER_STATEMENTS] = reinterpret_cast<uintptr_t>(&store_);
        for (int i = 0; i < kValues; ++i) {
            inputs_[i].value = inputTexts_[static_cast<std::size_t>(i)].data();
            outputs_[i].value = outputTexts_[static_cast<std::size_t>(i)].data();
        }
    }

    int32_t save(const std::string &text, int slot = 0, int connection = 0) {
        return _saveLink(text.c_str(), kValues, inputs_, kValues, outputs_, header_, connection, slot);
    }
    int32_t exec(int slot = 0, int connection = 0) { return _ZULexecSQL(1, header_, connection, slot); }
    void input(int i, const std::string &text) { copy(inputs_[i].value, text); }
    void output(int i, const std::string &text) { copy(outputs_[i].value, text); }
    std::string outputText(int i) const { return outputs_[i].value; }
    // Fills a whole value buffer with c and no zero byte, as a host that
    // does not terminate its text would.
    void inputUnterminated(int i, char c) { std::memset(inputs_[i].value, c, ZUL_VALUE_SIZE); }
    void outputUnterminated(int i, char c) { std::memset(outputs_[i].value, c, ZUL_VALUE_SIZE); }
    ZulStatementSlot &slot(int s, int connection = 0) { return slots_[static_cast<std::size_t>(connection)][static_cast<std::size_t>(s)]; }

    // An insert of one row: the values go to the output descriptors.
    int32_t insert(int slot, const std::vector<std::string> &values) {
        for (std::size_t i = 0; i < values.size(); ++i) output(static_cast<int>(i), values[i]);
        return exec(slot);
    }

    // Every row of the select in slot (from its start), columns columns
    // each; the fetch's last result in last.
    std::vector<std::vector<std::string>> rows(int slot, int columns, int32_t *last = nullptr) {
        std::vector<std::vector<std::string>> out;
        int32_t r = _ZULGetData(0, 0, nullptr, 0, 0, ZUL_FETCH_STEP, header_, 0, slot);
        while (r == 3) {
            std::vector<std::string> row;
            for (int c = 0; c < columns; ++c) row.push_back(outputs_[c].value);
            out.push_back(row);
            r = _ZULGetData(1, 0, nullptr, 0, 0, ZUL_FETCH_STEP, header_, 0, slot);
        }
        if (last) *last = r;
        return out;
    }

private:
    static void copy(char *to, const std::string &text) {
        const std::size_t n = text.size() < ZUL_VALUE_SIZE - 1 ? text.size() : ZUL_VALUE_SIZE - 1;
        text.copy(to, n);
        to[n] = '\0';
    }

    uintptr_t *header_;
    std::array<std::array<ZulStatementSlot, kSlots>, kConnections> slots_{};
    ZulStatementSlot *rows_[kConnections] = {};
    ZulStatementStore store_{};
    std::array<std::array<char, ZUL_VALUE_SIZE>, kValues> inputTexts_{};
    std::array<std::array<char, ZUL_VALUE_SIZE>, kValues> outputTexts_{};
    ZulParam inputs_[kValues] = {};
    ZulParam outputs_[kValues] = {};
};

class StatementTest : public EngineFixture {
protected:
    void SetUp() override {
        dir.enter();
        std::filesystem::create_directory(dir.file("data"));
        state = &start(statementConfiguration());
        messages.clear();
    }

    Table *table(const char *name) { return findTable(*state, name); }

    EngineState *state = nullptr;
    StatementHost host{header};
};

}  // namespace zul::test
