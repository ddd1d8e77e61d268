// Start and stop: INIT_SYST / STOP_SYST, _INITzul / _ENDzul on a caller's
// header, the temporary main arena, and refusals that must touch nothing.
// Leaks are caught by the sanitizer build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/host_hooks.h"
#include "support/engine_fixture.h"
#include "storage/dict/dictionary_state.h"
#include "storage/exports/current_engine.h"
#include "storage/base/messages.h"

namespace msg = zul::msg;
using zul::Arena;
using zul::EngineState;
using zul::engineGlobals;
using zul::engineStateOf;

namespace {

// The two configurations are told apart by what a start leaves behind: the shipped one gives
// typeCount 1 and dateTypeIndex 0, while fixture B gives group sizes of 1 and the table FIR with
// fields KODO,NOMR,HRDT.
const std::string kShipped = zul::test::sourceFile("examples/zul_arx.ini");
const std::string kFixtureB = zul::test::sourceFile("tests/storage/engine/fixtures/test_zul_arx.ini");

// Sets PATH for one test.
class PathOverride {
public:
    // The old value is copied into a string before setenv runs, because setenv may overwrite the
    // storage getenv points to.
    explicit PathOverride(const std::string &path) {
        if (const char *old = std::getenv("PATH")) old_ = old;
        ::setenv("PATH", path.c_str(), 1);
    }
    // Overrides nest: one made inside a test body is destroyed before the fixture's own, so each
    // puts back the value it found.
    ~PathOverride() { ::setenv("PATH", old_.c_str(), 1); }

private:
    std::string old_;
};

class SystemStart : public ::testing::Test {
protected:
    // Runs after a failed ASSERT as well, and before the members below are destroyed, so the
    // engine stops while its folder, PATH and recorder still exist. Tests that stopped the engine
    // themselves rely on a second stop being harmless.
    void TearDown() override { STOP_SYST(); }
    // Looked up through the globals on each call, so a test can compare it with a saved pointer to
    // see whether a state was replaced.
    EngineState *systemState() { return engineStateOf(engineGlobals().systemHeader); }

    zul::test::TempFolder dir;
    zul::test::TempFolder emptyPath;
    // Must be declared after emptyPath, which it reads when initialised. With PATH naming one
    // empty folder, a configuration is found only where the test puts it.
    PathOverride path{emptyPath.path()};
    dbe::test::MessageRecorder messages;
};

TEST_F(SystemStart, ShippedConfigurationStartsAndStopFreesEverything) {
    dir.write("zul_arx.ini", kShipped);
    dir.enter();
    const char folder[] = "C:\\ormel\\";
    // The returned integer is the address of the system's dictionary state, as the comparison with
    // state->dictionaryState below shows, and 0 means that the start was refused.
    uintptr_t result = INIT_SYST(folder);
    ASSERT_NE(result, 0u);
    EXPECT_EQ(messages.count(), 0u);

    // The host reads the system folder at its fixed offset.
    const auto *bytes = reinterpret_cast<const char *>(result);
    EXPECT_STREQ(bytes + ZUL_DICT_STATE_SYSTEM_FOLDER, folder);
    EXPECT_EQ(bytes[ZUL_DICT_STATE_NONEMPTY_CHECK], 0);

    EngineState *state = systemState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(zul::currentEngine().state, state);
    EXPECT_EQ(state->dictionaryState, reinterpret_cast<zul::DictionaryState *>(result));
    EXPECT_EQ(state->typeCount, 1);
    EXPECT_EQ(state->dateTypeIndex, 0);
    EXPECT_STREQ(state->dataFolder, "data\\");
    EXPECT_EQ(state->pageSetCount, 100);
    // Starting an engine sets up none of the twenty pool arenas checked here.
    for (int p = 0; p < 20; ++p) EXPECT_FALSE(state->poolArenas[p].initialised());
    EXPECT_NE(engineGlobals().statementWork, nullptr);

    STOP_SYST();
    // Globals and current engine must both be cleared, or an export that takes no header would go
    // on using freed memory.
    EXPECT_EQ(engineGlobals().systemHeader, nullptr);
    EXPECT_EQ(engineGlobals().systemDictionaryState, nullptr);
    EXPECT_EQ(zul::currentEngine().header, nullptr);
    EXPECT_EQ(zul::currentEngine().state, nullptr);
    EXPECT_EQ(engineGlobals().statementWork, nullptr);
}

TEST_F(SystemStart, ConfigurationIsFoundAlongPath) {
    zul::test::TempFolder elsewhere;
    elsewhere.enter();
    dir.write("ZUL_ARX.INI", kFixtureB);  // the old file system ignored case
    // The search has to pass the current folder, which holds no configuration, and a PATH entry
    // that does not exist before it reaches dir.
    PathOverride along("/nonexistent:" + dir.path().string());
    ASSERT_NE(INIT_SYST("sys\\"), 0u);
    EXPECT_EQ(messages.count(), 0u);
    // Shows that the file was really read, since an engine without a configuration has both group
    // sizes at 0.
    EXPECT_EQ(systemState()->groupSizes[1], 1);
}

// A missing configuration does not fail the start: the result is nonzero, one message is shown and
// the tables stay empty.
TEST_F(SystemStart, MissingConfigurationIsReportedAndTheEngineStartsEmpty) {
    dir.enter();
    uintptr_t result = INIT_SYST("sys\\");
    ASSERT_NE(result, 0u);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, zul::test::formatted(msg::kConfigNotFound, "*zul_arx.ini"));
    EXPECT_EQ(messages.last().caption, msg::kInitZulCaption);
    EXPECT_EQ(messages.last().style, dbe::kStyleError);
    EngineState *state = systemState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->typeCount, 0);
    // No date type is marked by -1, because 0 is a valid index and the shipped configuration
    // yields it.
    EXPECT_EQ(state->dateTypeIndex, -1);
    EXPECT_STREQ(state->dataFolder, "");
    EXPECT_EQ(state->groupSizes[0] + state->groupSizes[1], 0);
    EXPECT_EQ(state->pageSetCount, 100);
    EXPECT_EQ(state->tables, nullptr);
}

TEST_F(SystemStart, SecondStartChangesNothing) {
    dir.write("zul_arx.ini", kShipped);
    dir.enter();
    uintptr_t first = INIT_SYST("one\\");
    EngineState *state = systemState();
    // The second folder differs from the first, so the text compared below would reveal a start
    // that rewrote the state in place.
    uintptr_t second = INIT_SYST("two\\");
    EXPECT_EQ(second, first);
    EXPECT_EQ(systemState(), state);
    EXPECT_STREQ(reinterpret_cast<const char *>(first) + ZUL_DICT_STATE_SYSTEM_FOLDER, "one\\");
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(SystemStart, StopWithoutStartDoesNothing) {
    STOP_SYST();
    STOP_SYST();
    EXPECT_EQ(engineGlobals().systemHeader, nullptr);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(SystemStart, SystemFolderOf200BytesIsRefused) {
    dir.write("zul_arx.ini", kShipped);
    dir.enter();
    // 199 characters and the terminating null make 200 bytes, the longest folder accepted; 200
    // characters are already one too many.
    const std::string fits(199, 'f');
    uintptr_t result = INIT_SYST(fits.c_str());
    ASSERT_NE(result, 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(result) + ZUL_DICT_STATE_SYSTEM_FOLDER), fits);
    // Needed before the refusals, since a start on a running engine just returns the existing
    // result whatever the folder.
    STOP_SYST();

    for (std::size_t length : {200u, 5000u}) {
        messages.clear();
        const std::string tooLong(length, 'f');
        EXPECT_EQ(INIT_SYST(tooLong.c_str()), 0u);
        EXPECT_EQ(engineGlobals().systemHeader, nullptr);
        EXPECT_EQ(zul::currentEngine().header, nullptr);
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().caption, msg::kInitSystCaption);
        // The expected text is cut to 303 characters; substr leaves a shorter one whole, so one
        // check serves both lengths.
        EXPECT_EQ(messages.last().text,
                  zul::test::formatted(msg::kSystemPathTooLong, tooLong.c_str()).substr(0, 303));
    }
}

TEST_F(SystemStart, NullFolderStartsWithAnEmptyOne) {
    dir.write("zul_arx.ini", kShipped);
    dir.enter();
    uintptr_t result = INIT_SYST(nullptr);
    ASSERT_NE(result, 0u);
    EXPECT_STREQ(reinterpret_cast<const char *>(result) + ZUL_DICT_STATE_SYSTEM_FOLDER, "");
}

TEST_F(SystemStart, RestartingTheSameHeaderReusesItsState) {
    dir.write("zul_arx.ini", kFixtureB);
    dir.enter();
    ASSERT_NE(INIT_SYST("sys\\"), 0u);
    uintptr_t *header = engineGlobals().systemHeader;
    EngineState *state = systemState();
    for (int i = 0; i < 100; ++i) {
        _ENDzul(nullptr);  // the current header
        EXPECT_EQ(engineStateOf(header), nullptr);
        // After the end above, a null header still reaches the system's header, unlike a caller's
        // header, which is forgotten once ended. The name has no star, so it is opened as given,
        // relative to the entered folder.
        _INITzul(nullptr, "zul_arx.ini");
        ASSERT_EQ(engineStateOf(header), state);
    }
    // One chunk after 100 rounds shows that restarts take no further memory from the header's
    // arena.
    EXPECT_EQ(zul::headerArenaOf(header)->chunkCount(), 1);
    EXPECT_EQ(state->dictionaryState, engineGlobals().systemDictionaryState);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(SystemStart, EndingACallersHeaderGivesTheSystemEngineBackWhole) {
    dir.write("zul_arx.ini", kFixtureB);
    dir.enter();
    ASSERT_NE(INIT_SYST("sys\\"), 0u);
    EngineState *system = systemState();
    uintptr_t own[ZUL_HEADER_WORDS] = {};
    _INITzul(own, dir.write("own.ini", kShipped).c_str());
    ASSERT_NE(engineStateOf(own), nullptr);
    EXPECT_EQ(zul::currentEngine().state, engineStateOf(own));
    // Must be called here, because TearDown stops only the system engine and the header array dies
    // with the test body.
    _ENDzul(own);

    // The current header and state are the system's again, so exports that
    // take no header see its tables and its base folder.
    EXPECT_EQ(zul::currentEngine().header, engineGlobals().systemHeader);
    EXPECT_EQ(zul::currentEngine().state, system);
    char fields[ZUL_FIELD_TEXT_SIZE] = {};
    EXPECT_EQ(_GetFieldsTbl("FIR", fields), 1);
    EXPECT_STREQ(fields, "KODO,NOMR,HRDT");
    EXPECT_EQ(messages.count(), 0u);
}

class CallerHeader : public zul::test::EngineFixture {};

TEST_F(CallerHeader, TheEngineMakesAndFreesTheHeaderArena) {
    EngineState &state = start(kFixtureB);
    EXPECT_NE(header[ZUL_HEADER_ARENA], 0u);
    EXPECT_EQ(header[ZUL_HEADER_ENGINE], reinterpret_cast<uintptr_t>(&state));
    EXPECT_EQ(zul::currentEngine().header, header);
    // A second start of an active header changes nothing.
    _INITzul(header, "no such file");
    // Had the second start tried to read its configuration, the nonexistent name would have
    // produced a message.
    EXPECT_EQ(engineStateOf(header), &state);
    EXPECT_EQ(messages.count(), 0u);

    _ENDzul(header);
    EXPECT_EQ(header[ZUL_HEADER_ENGINE], 0u);
    EXPECT_EQ(header[ZUL_HEADER_ARENA], 0u);
    EXPECT_EQ(zul::currentEngine().state, nullptr);
    EXPECT_EQ(zul::currentEngine().header, nullptr);
    _ENDzul(header);  // harmless
    for (int w = 0; w < ZUL_HEADER_WORDS; ++w) EXPECT_EQ(header[w], 0u) << w;
}

TEST_F(CallerHeader, WordsOfTheCallerAreLeftAlone) {
    // Each word gets a value of its own, so an overwritten or swapped word shows. The arena and
    // engine words are then zeroed, because a nonzero value there stands for the address of a
    // running engine's data.
    for (int w = 0; w < ZUL_HEADER_WORDS; ++w) header[w] = 1000u + static_cast<uintptr_t>(w);
    header[ZUL_HEADER_ARENA] = 0;
    header[ZUL_HEADER_ENGINE] = 0;
    start(kShipped);
    _ENDzul(header);
    for (int w = 0; w < ZUL_HEADER_WORDS; ++w) {
        if (w == ZUL_HEADER_ARENA || w == ZUL_HEADER_ENGINE) continue;
        EXPECT_EQ(header[w], 1000u + static_cast<uintptr_t>(w));
    }
}

TEST_F(CallerHeader, PatternWithoutStarIsOpenedAsGiven) {
    dir.write("other.cfg", kFixtureB);
    _INITzul(header, dir.file("other.cfg").c_str());
    ASSERT_NE(engineStateOf(header), nullptr);
    EXPECT_EQ(engineStateOf(header)->groupSizes[0], 1);
    _ENDzul(header);
    // "*" looks in the current folder and along PATH only, never at a path.
    zul::test::TempFolder emptyPath;
    PathOverride path(emptyPath.path());
    // The file exists at this very path, so the message can only come from the star changing how
    // the name is looked up.
    _INITzul(header, ("*" + dir.file("other.cfg")).c_str());
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().caption, msg::kInitZulCaption);
}

// With no header given and no current one to fall back on, the arena exports answer 1 and nothing
// is reported.
TEST_F(CallerHeader, NullHeaderWithoutAnyStartIsRefused) {
    _INITzul(nullptr, "x");
    _ENDzul(nullptr);
    EXPECT_EQ(_SetAlterP(nullptr), 1);
    EXPECT_EQ(_RestAlterP(nullptr), 1);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(CallerHeader, StopClosesPoolFilesAndFreesPoolArenas) {
    EngineState &state = start(kFixtureB);
    state.poolArenas[0].init(Arena::kPoolCapacity);
    state.poolArenas[0].alloc(100);
    state.poolEmpty[0] = 0;
    // The state takes over this file and the next: the test never closes them, so _ENDzul has to.
    state.poolFiles[10] = std::fopen(dir.write("pool", "x").c_str(), "rb");
    state.loadRun.runFile = std::fopen(dir.file("STEP.ALL").c_str(), "wb");
    state.setArena.init(10);
    state.setArena.alloc(10);
    // Ended while a temporary arena is in force: both main arenas go back.
    ASSERT_EQ(_SetAlterP(header), 0);
    // Gives the temporary arena memory of its own, so that ending the engine has two main arenas
    // to free. The reference state must not be used after that.
    state.mainArena.alloc(10);
    _ENDzul(header);
    EXPECT_EQ(header[ZUL_HEADER_ENGINE], 0u);
}

// The main arena's chunks, cursor, fill and remnants.
struct ArenaShape {
    std::vector<char *> chunks;
    const char *cursor;
    int32_t used;
    int32_t capacity;
    std::vector<std::pair<const char *, int16_t>> remnants;
    // Compares pointers by address, so equality means the very same chunks and remnants in the
    // same order, not just equal sizes.
    bool operator==(const ArenaShape &) const = default;
};

ArenaShape shapeOf(const Arena &a) {
    ArenaShape s{{}, a.cursor(), a.bytesUsed(), a.capacity(), {}};
    for (int32_t i = 0; i < a.chunkCount(); ++i) s.chunks.push_back(a.chunk(i));
    for (const char *r = a.firstRemnant(); r; r = Arena::nextRemnant(r)) s.remnants.emplace_back(r, Arena::remnantLength(r));
    return s;
}

TEST_F(CallerHeader, TemporaryArenaLeavesTheMainArenaAsItWas) {
    EngineState &state = start(kFixtureB);
    // Leave remnants behind: a chunk filled up to 100 bytes, then a request
    // that does not fit.
    state.mainArena.alloc(Arena::kChunkSize - state.mainArena.bytesUsed() - 100);
    state.mainArena.alloc(200);
    ASSERT_NE(state.mainArena.firstRemnant(), nullptr);
    // The 200-byte request did not fit in the 100 bytes left, so the shape recorded here has a
    // second chunk and a remnant to preserve.
    const ArenaShape before = shapeOf(state.mainArena);

    ASSERT_EQ(_SetAlterP(header), 0);
    EXPECT_EQ(state.temporaryArena, 1);
    // The swap happens inside state.mainArena itself, so code that allocates from it needs no
    // change while the temporary arena is in force.
    EXPECT_EQ(state.mainArena.chunkCount(), 0);
    EXPECT_EQ(state.mainArena.capacity(), Arena::kTemporaryCapacity);
    EXPECT_EQ(_SetAlterP(header), 1);  // no nesting
    // Sizes 1000 to 1049 add up to 51225 bytes, and the 40000 below bring the total to 91225,
    // which forces the temporary arena past one chunk.
    for (int i = 0; i < 50; ++i) state.mainArena.alloc(1000 + i);
    state.mainArena.alloc(40000);
    EXPECT_GT(state.mainArena.chunkCount(), 1);

    ASSERT_EQ(_RestAlterP(header), 0);
    EXPECT_EQ(shapeOf(state.mainArena), before);
    EXPECT_EQ(state.temporaryArena, 0);
    // Without a temporary arena there is nothing to restore.
    EXPECT_EQ(_RestAlterP(header), 1);
    EXPECT_EQ(shapeOf(state.mainArena), before);
    // The configuration built before is still there.
    EXPECT_STREQ(state.tables[2]->name, "ORG");
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(CallerHeader, TemporaryArenaNeedsAnActiveEngine) {
    // Here the header exists but was never started, so its engine word is 0 and both calls must
    // refuse before using a state.
    EXPECT_EQ(_SetAlterP(header), 1);
    EXPECT_EQ(_RestAlterP(header), 1);
    EXPECT_EQ(header[ZUL_HEADER_ENGINE], 0u);
}

}  // namespace
