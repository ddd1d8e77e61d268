// Dictionary files: hand-written files, damaged ones, open/close/reopen round
// trips and the save that replaces a file only when the new one is whole.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "dictionary_fixture.h"
#include "storage/base/messages.h"

namespace zul::test {
namespace {

struct FileCase {
    const char *name;
    std::string bytes;
    bool writableOpens;
    bool readOnlyOpens;
};

std::string damagedLength(uint32_t used) { return u16(1) + u16(1) + u16(used) + std::string(used > 2 ? used - 2 : 0, 'x'); }

class HandMadeFiles : public DictionaryTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(HandMadeFiles, OpenAsTheirLengthsAllow) {
    const FileCase &c = GetParam();
    writeFile("hand", c.bytes);
    const int32_t w = _SLV_INIT1("hand", 0);
    if (c.writableOpens) {
        ASSERT_GE(w, 0);
        int32_t first = 7, last = 7;
        EXPECT_EQ(_SLV_RESTNUMB1(&first, &last, "", w), 0);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(last, 0);
        _SLV_END1(w);
    } else {
        EXPECT_EQ(w, -2);
        // Nothing attached: the later stop writes nothing over the file.
        STOP_SYST();
        EXPECT_EQ(fileOf("hand"), c.bytes);
        state = reinterpret_cast<DictionaryState *>(INIT_SYST("sys\\"));
    }
    // The writable close wrote the file back; the read-only open sees the
    // hand-made one again.
    writeFile("hand", c.bytes);
    const int32_t r = _SLV_INIT1("hand", 2);
    if (c.readOnlyOpens) {
        EXPECT_GE(r, 0);
        _SLV_END1(r);
    } else {
        EXPECT_EQ(r, -2);
        // The slot stays free: the next open takes slot 0.
        const int32_t other = _SLV_INIT1("other", 0);
        EXPECT_EQ(other, 0);
        _SLV_END1(other);
    }
    EXPECT_EQ(messages.count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HandMadeFiles,
    ::testing::Values(FileCase{"NoSegments", u16(0), true, true},
                      FileCase{"OneByte", std::string(1, '\0'), true, true},
                      FileCase{"Empty", std::string(), true, true},
                      FileCase{"OneEmptyPage", u16(1) + u16(1) + u16(0), true, false},
                      FileCase{"UsedLengthOne", damagedLength(1), false, false},
                      FileCase{"UsedLengthAboveBudget", damagedLength(4095), false, false},
                      FileCase{"UsedLengthHuge", damagedLength(0xFFFF), false, false},
                      FileCase{"FirstSegmentWithoutPages", u16(2) + u16(0) + u16(1) + u16(0), true, true},
                      FileCase{"HeaderShorterThanItsHead", damagedLength(36), false, false},
                      FileCase{"SmallestHeader", u16(1) + u16(1) + u16(37) + std::string(35, '\0'), true, true},
                      FileCase{"TooManySegments", u16(401) + std::string(802, '\0'), false, false},
                      FileCase{"TooManyPages", u16(1) + u16(5000) + std::string(10000, '\0'), false, false},
                      FileCase{"DataCutShort", u16(1) + u16(1) + u16(40) + std::string(37, 'x'), false, false},
                      FileCase{"LengthsCutShort", u16(1) + u16(3) + u16(0), false, false},
                      FileCase{"SegmentCountOnly", u16(2), false, false}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(DictionaryTest, MissingFileReadOnlyIsRefusedWritableCreatesItAtClose) {
    EXPECT_EQ(_SLV_INIT1("fresh", 1), -2);
    EXPECT_FALSE(exists("fresh"));
    const int32_t h = _SLV_INIT1("fresh", 0);
    EXPECT_EQ(h, 0);
    _SLV_END1(h);
    // Nothing was asked of it: the file holds the segment count 0 only.
    EXPECT_EQ(fileOf("fresh"), u16(0));
    const int32_t again = _SLV_INIT1("fresh", 1);
    EXPECT_GE(again, 0);
    int32_t first = 0, last = 5;
    EXPECT_EQ(_SLV_RESTNUMB1(&first, &last, std::string("А"_cp866).c_str(), again), 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 0);
}

// The stop of the engine closes what is still open, saving the writable ones.
TEST_F(DictionaryTest, StopSavesTheWritableDictionariesStillOpen) {
    makeDictionary("kept", {std::string("ОДИН"_cp866)});
    const std::string before = fileOf("kept");
    const int32_t readOnly = _SLV_INIT1("kept", 1);
    const int32_t writable = _SLV_INIT1("open", 0);
    ASSERT_GE(readOnly, 0);
    ASSERT_EQ(_SLV_ADDR1("ДВА"_cp866, writable), 1);
    STOP_SYST();
    state = reinterpret_cast<DictionaryState *>(INIT_SYST("sys\\"));
    EXPECT_EQ(fileOf("kept"), before);
    const int32_t h = _SLV_INIT1("open", 1);
    ASSERT_GE(h, 0);
    EXPECT_EQ(wordAt(1, h), "ДВА"_cp866);
}

TEST_F(DictionaryTest, NonEmptyCheckWarnsAndRefusesOnlyReadOnlyModeOne) {
    writeFile("small", u16(0));
    state->nonEmptyCheck = 1;
    EXPECT_EQ(_SLV_INIT1("small", 1), -2);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Программе для работы требуется непустой словарь small"_cp1251);
    EXPECT_EQ(messages.last().caption, "Вдальнейшем возможна некорректная работа программы"_cp1251);
    EXPECT_EQ(messages.last().style, 0);
    messages.clear();
    EXPECT_EQ(_SLV_INIT1("missing", 1), -2);
    EXPECT_EQ(messages.count(), 1u);
    // Mode 2 is read-only too, but does not ask for words.
    const int32_t h = _SLV_INIT1("small", 2);
    EXPECT_GE(h, 0);
    _SLV_END1(h);
    state->nonEmptyCheck = 0;
    const int32_t quiet = _SLV_INIT1("small", 1);
    EXPECT_GE(quiet, 0);
    EXPECT_EQ(messages.count(), 1u);
}

TEST_F(DictionaryTest, ReopenedDictionaryHasTheSameWordsNumbersAndRanges) {
    const std::vector<std::string> words = {"КОТ"_cp866, "КОТИК"_cp866, "КИТ"_cp866, "кот"_cp866,
                                            "Москва"_cp866, "МОСКВА"_cp866, "ABC"_cp866, "abc"_cp866,
                                            "123"_cp866, "Ёлка"_cp866, "№5"_cp866, "А"_cp866, "АБ"_cp866,
                                            "АБВ"_cp866, "Б"_cp866, "дом отдыха"_cp866};
    makeDictionary("words", words);
    std::vector<std::string> model = words;
    sortCoded(model);
    for (int32_t mode : {1, 0}) {
        const int32_t h = _SLV_INIT1("words", mode);
        ASSERT_GE(h, 0) << mode;
        for (std::size_t i = 0; i < model.size(); ++i) {
            int32_t number = 0, length = 0;
            EXPECT_EQ(_YES_WORD1(h, model[i].c_str(), &number, &length), 1) << i;
            EXPECT_EQ(number, static_cast<int32_t>(i + 1));
            EXPECT_EQ(wordAt(number, h), model[i]);
        }
        int32_t first = 0, last = 0;
        EXPECT_EQ(_SLV_RESTNUMB1(&first, &last, "", h), 0);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(last, static_cast<int32_t>(model.size()));
        EXPECT_EQ(enumerate("", h), model);
        _SLV_END1(h);
    }
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(DictionaryTest, SaveOfUntouchedPagesCopiesThemByteForByte) {
    const std::vector<std::string> words = randomWords(4000, 11);
    makeDictionary("copy", words);
    const std::string before = fileOf("copy");
    ASSERT_GT(static_cast<uint8_t>(before[2]) | (static_cast<uint8_t>(before[3]) << 8), 3)
        << "the test needs pages beyond the header";
    // Closed without a word asked: every page but the header comes from the
    // old file.
    _SLV_END1(_SLV_INIT1("copy", 0));
    EXPECT_EQ(fileOf("copy"), before);
    // Some pages read, none changed.
    const int32_t h = _SLV_INIT1("copy", 0);
    int32_t number = 0, length = 0;
    EXPECT_EQ(_YES_WORD1(h, words[17].c_str(), &number, &length), 1);
    EXPECT_FALSE(wordAt(1500, h).empty());
    _SLV_END1(h);
    EXPECT_EQ(fileOf("copy"), before);
}

// A page of used length 2 takes no data bytes, like one of used length 0;
// the save keeps the length it had.
TEST_F(DictionaryTest, EmptyPagesKeepTheirUsedLengthsThroughASave) {
    const std::vector<std::string> words = randomWords(600, 5);
    makeDictionary("empty_pages", words);
    const std::string made = fileOf("empty_pages");
    const auto at16 = [&made](std::size_t i) {
        return static_cast<uint32_t>(static_cast<uint8_t>(made[i]) | (static_cast<uint8_t>(made[i + 1]) << 8));
    };
    // Segment 0 gets two more pages at the end of its list, of used lengths
    // 2 and 0: nothing refers to them and no data moves.
    const uint32_t pages0 = at16(2);
    const std::size_t afterLengths0 = 4 + 2u * pages0;
    const std::string widened = made.substr(0, 2) + u16(pages0 + 2) + made.substr(4, afterLengths0 - 4) + u16(2) +
                                u16(0) + made.substr(afterLengths0);
    writeFile("empty_pages", widened);
    for (int32_t mode : {0, 1}) {
        const int32_t h = _SLV_INIT1("empty_pages", mode);
        ASSERT_GE(h, 0);
        int32_t number = 0, length = 0;
        EXPECT_EQ(_YES_WORD1(h, words[3].c_str(), &number, &length), 1);
        EXPECT_EQ(wordAt(number, h), words[3]);
        _SLV_END1(h);
        EXPECT_EQ(fileOf("empty_pages"), widened) << mode;
    }
    EXPECT_EQ(messages.count(), 0u);
}

// The save runs in a child whose files may not grow past a few hundred
// bytes: the work file cannot be written whole.
TEST_F(DictionaryTest, FailedSaveLeavesTheOldFileWhole) {
    std::vector<std::string> words;
    for (int i = 0; i < 50; ++i) words.push_back(std::string("ДОМ"_cp866) + std::to_string(i));
    makeDictionary("safe", words);
    const std::string before = fileOf("safe");
    ::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit{};
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(before.size() / 2);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const int32_t h = _SLV_INIT1("safe", 0);
        for (int i = 0; i < 2000; ++i) _SLV_ADDR1((std::string("НОВЫЙ"_cp866) + std::to_string(i)).c_str(), h);
        messages.clear();
        _SLV_END1(h);
        const bool reported = messages.count() == 1 && messages.last().text == "safe" &&
                              messages.last().caption == "Ошибка при сохранении словаря"_cp1251;
        ::_exit(reported ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save was not reported";
    EXPECT_EQ(fileOf("safe"), before);
    // No work file is left beside it.
    int entries = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir.file("data"))) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

// Lengths that are sound each but whose writable pages do not fit the slot's
// arena: the open runs out of memory after the file was opened, and gives
// -2 with the file closed once and left as it was.
TEST_F(DictionaryTest, OpenThatRunsOutOfMemoryIsRefusedWhole) {
    std::string bytes = u16(3);
    for (int s = 0; s < 3; ++s) {
        bytes += u16(4096);
        for (int p = 0; p < 4096; ++p) bytes += u16(2);
    }
    writeFile("huge", bytes);
    EXPECT_EQ(_SLV_INIT1("huge", 0), -2);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, msg::kLowMemory);
    const int32_t other = _SLV_INIT1("other", 0);
    EXPECT_EQ(other, 0);
    _SLV_END1(other);
    STOP_SYST();
    EXPECT_EQ(fileOf("huge"), bytes);
    state = reinterpret_cast<DictionaryState *>(INIT_SYST("sys\\"));
}

// A crash before the close: the file on disk is the one of the last close.
TEST_F(DictionaryTest, CrashBeforeCloseKeepsTheLastSavedFile) {
    makeDictionary("crash", {std::string("ОДИН"_cp866)});
    const std::string before = fileOf("crash");
    ::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int32_t h = _SLV_INIT1("crash", 0);
        _SLV_ADDR1(std::string("ДВА"_cp866).c_str(), h);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(fileOf("crash"), before);
}

}  // namespace
}  // namespace zul::test
