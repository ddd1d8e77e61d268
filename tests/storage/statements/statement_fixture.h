// Tests of the statement language on its test configuration
// (fixtures/statements_zul_arx.ini), in a folder of their own whose "data"
// folder is the data folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/engine_fixture.h"
#include "storage/tables/table_records.h"

namespace zul::test {

inline const std::string &statementConfiguration() {
    static const std::string text = sourceFile("tests/storage/statements/fixtures/statements_zul_arx.ini");
    return text;
}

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
};

}  // namespace zul::test
