// Two engines at once: the system's (INIT_SYST) and one on a caller's header
// (_INITzul), with pool, table and dictionary exports interleaved between
// them. Each engine keeps its own pools and tables, a single dictionary
// keeps its pages in its own arena whatever engine was named last, and
// ending the caller's header leaves the system engine whole (its work
// buffer included). Pages taken from the wrong arena are caught by the
// sanitizer build.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "storage/engine/engine_state.h"
#include "storage/exports/current_engine.h"
#include "support/engine_fixture.h"
#include "zul1.h"

using zul::engineGlobals;
using zul::engineStateOf;

namespace {

const std::string kSystemConfiguration = zul::test::sourceFile("tests/storage/engine/fixtures/test_zul_arx.ini");
const std::string kOwnConfiguration = zul::test::replaced(
    zul::test::sourceFile("tests/storage/tables/fixtures/table_layer_zul_arx.ini"), "data\\", "own\\");

// Words of CP866 capitals (0x80..0x9F), all different.
std::vector<std::string> words(std::size_t count) {
    std::mt19937 rng(9);
    std::vector<std::string> out;
    while (out.size() < count) {
        std::string w;
        const std::size_t length = 3 + rng() % 12;
        for (std::size_t i = 0; i < length; ++i) w.push_back(static_cast<char>(0x80 + rng() % 32));
        w += std::to_string(out.size());
        out.push_back(w);
    }
    return out;
}

class TwoHeaders : public ::testing::Test {
protected:
    void SetUp() override {
        dir.enter();
        std::filesystem::create_directory(dir.file("data"));
        std::filesystem::create_directory(dir.file("own"));
        dir.write("zul_arx.ini", kSystemConfiguration);
    }
    void TearDown() override {
        _ENDzul(own);
        STOP_SYST();
    }

    zul::test::TempFolder dir;
    dbe::test::MessageRecorder messages;
    uintptr_t own[ZUL_HEADER_WORDS] = {};
};

TEST_F(TwoHeaders, InterleavedExportsKeepEachEngineWhole) {
    ASSERT_NE(INIT_SYST("sys\\"), 0u);
    uintptr_t *system = engineGlobals().systemHeader;
    zul::EngineState *systemState = engineStateOf(system);
    _INITzul(own, dir.write("own.ini", kOwnConfiguration).c_str());
    zul::EngineState *ownState = engineStateOf(own);
    ASSERT_NE(ownState, nullptr);
    ASSERT_NE(ownState, systemState);

    // Opened while the caller's engine is the current one.
    const int32_t h = SLV_INIT("words", 0);
    ASSERT_GE(h, 0);
    ASSERT_EQ(_InitPull(own, 10), 0);
    ASSERT_EQ(_InitPull(system, 10), 0);

    const std::vector<std::string> list = words(3000);
    char fields[ZUL_FIELD_TEXT_SIZE];
    for (std::size_t i = 0; i < list.size(); ++i) {
        ASSERT_EQ(SLV_ADD1(list[i].c_str(), h), 1) << i;
        switch (i % 500) {
            case 100:  // a pool of the caller's engine filled and emptied
                ASSERT_EQ(_InitPull(own, 0), 0);
                break;
            case 200:
                ASSERT_EQ(_FreePull(own, 0), 0);
                break;
            case 300:  // the current engine's tables: the system's
                ASSERT_EQ(_InitPull(system, 0), 0);
                EXPECT_EQ(_GetFieldsTbl("FIR", fields), 1);
                EXPECT_EQ(_GetFieldsTbl("THI", fields), 0);
                break;
            case 400:  // the caller's tables
                ASSERT_EQ(_FreePull(system, 0), 0);
                ASSERT_EQ(_FreePull(own, 10), 0);
                ASSERT_EQ(_InitPull(own, 10), 0);
                EXPECT_EQ(_GetFieldsTbl("THI", fields), 1);
                break;
            default:
                break;
        }
    }

    // Ending the caller's engine leaves the system's running, with its work
    // buffer, its tables and the dictionary's pages.
    _ENDzul(own);
    EXPECT_EQ(engineStateOf(own), nullptr);
    EXPECT_EQ(zul::currentEngine().state, systemState);
    EXPECT_NE(engineGlobals().statementWork, nullptr);
    EXPECT_EQ(_GetFieldsTbl("FIR", fields), 1);
    EXPECT_STREQ(fields, "KODO,NOMR,HRDT");
    EXPECT_EQ(_InitPull(system, 0), 0);
    EXPECT_EQ(_FreePull(system, 0), 0);

    int32_t first = 0, last = 0;
    ASSERT_EQ(SLV_RESTNUMB(&first, &last, "", h), 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, static_cast<int32_t>(list.size()));
    for (const std::string &w : list) {
        int32_t number = 0, length = 0;
        ASSERT_EQ(YES_WORD(h, w.c_str(), &number, &length), 1) << w;
        char back[ZUL_FIELD_TEXT_SIZE] = {};
        SLV_RESTW(number, back, h);
        EXPECT_EQ(back, w);
    }
    // Written back into the base folder of the moment: the system's.
    SLV_END(h);
    EXPECT_TRUE(std::filesystem::exists(dir.file("data/words.ADM")));
    EXPECT_EQ(messages.count(), 0u);

    STOP_SYST();
    EXPECT_EQ(engineGlobals().statementWork, nullptr);
    EXPECT_EQ(engineGlobals().runningEngines, 0);
}

}  // namespace
