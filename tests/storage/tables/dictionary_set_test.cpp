// Dictionary sets through their exports: seeded random adds, removals,
// finds, ranges and reads by number over both parts, checked against sorted
// models after every step and again after a save and reload; the part
// files' bytes; the read-only administrator part; damaged parts refused,
// reported and kept whole; a failed save that keeps the old file; the
// refused inputs; the iterations.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../dict/dictionary_fixture.h"
#include "../dict/recoded_word_model.h"

namespace zul::test {
namespace {

std::string u32(uint32_t v) { return u16(v & 0xFFFF) + u16(v >> 16); }

class DictionarySetTest : public DictionaryTest {
protected:
    void TearDown() override {
        _FreeSLVCD(0, "SET");
        DictionaryTest::TearDown();
    }
    std::string part(const std::string &extension) const { return dir.read("data/SET." + extension); }
    void writePart(const std::string &extension, const std::string &bytes) const {
        dir.write("data/SET." + extension, bytes);
    }
    bool exists(const std::string &name) const { return std::filesystem::exists(dir.file("data/" + name)); }

    // Every word of d, decoded, through the range enumeration.
    std::vector<std::string> enumerate(int32_t d, int32_t first, int32_t last) {
        std::vector<std::string> out;
        char buffer[256];
        while (_RestWordCD(d, first, last, buffer, 0) == 1 && out.size() < 200000) out.emplace_back(buffer);
        return out;
    }
    std::string wordOf(int32_t d, int32_t number) {
        char out[256] = "x";
        _restWCD(d, number, out, 0);
        return out;
    }

    void expectSame(const std::vector<RecodedWordModel> &models, bool full) {
        for (int32_t d = 0; d < static_cast<int32_t>(models.size()); ++d) {
            const RecodedWordModel &m = models[static_cast<std::size_t>(d)];
            ASSERT_EQ(_GetWordsInSLVCD(d), m.size()) << d;
            if (!full) continue;
            std::vector<std::string> expected;
            for (const auto &entry : m.words) expected.push_back(entry.second);
            if (m.size() > 0) {
                ASSERT_EQ(enumerate(d, 1, m.size()), expected) << d;
                ASSERT_EQ(wordOf(d, m.size()), expected.back());
            }
        }
    }
};

constexpr int32_t kN = 3;

TEST_F(DictionarySetTest, RandomOperationsOverBothPartsMatchSortedModels) {
    ASSERT_EQ(_StartSLVCD("SET", kN, 0), 0);
    EXPECT_EQ(_GetRezimCD(), 0);
    std::vector<RecodedWordModel> models(2 * kN);
    RandomWords random(modelSeed(11));
    const int operations = modelOperations(6000);
    bool changed[2] = {false, false};
    for (int step = 0; step < operations; ++step) {
        const auto d = static_cast<int32_t>(random.below(2 * kN));
        RecodedWordModel &m = models[static_cast<std::size_t>(d)];
        const uint32_t kind = random.below(100);
        if (kind < 40) {
            std::string w = random.word(m);
            const bool isNew = m.add(w);
            // CP866 input, converted first, every other time.
            const bool convert = random.below(2) == 0;
            std::string given = convert ? dbe::cp1251ToCp866(w) : w;
            ASSERT_EQ(_AddSLVCD(convert ? 1 : 0, d, given.data()), isNew ? 1 : 0) << step;
            EXPECT_EQ(given, w);
            changed[d >= kN] = true;
        } else if (kind < 55) {
            std::string w = m.size() > 0 && random.below(3) != 0
                                ? m.at(1 + static_cast<int32_t>(random.below(static_cast<uint32_t>(m.size()))))
                                : random.word(m);
            const bool present = m.remove(w);
            messages.clear();
            ASSERT_EQ(_MinSLVCD(0, d, w.data()), present ? 1 : -1) << step;
            ASSERT_EQ(messages.count(), present ? 0u : 1u);
            messages.clear();
            changed[d >= kN] = true;
        } else if (kind < 70) {
            std::string w = random.word(m);
            ASSERT_EQ(_YesWordWCD(d, w.data(), 0), m.contains(w) ? 1 : 0) << step;
        } else if (kind < 90) {
            const std::string p = random.prefix(m);
            const auto [first, last] = m.range(p);
            int32_t f = -9, l = -9;
            const int32_t r = _restNumbCD(0, d, p.c_str(), &f, &l);
            if (m.size() == 0) {
                ASSERT_EQ(r, 0);
                ASSERT_EQ(f, 1);
                ASSERT_EQ(l, 1);
            } else if (last < first) {
                ASSERT_EQ(r, 2) << step;
                ASSERT_GT(f, l);
            } else {
                ASSERT_EQ(r, 1) << step;
                ASSERT_EQ(f, first);
                ASSERT_EQ(l, last);
                std::vector<std::string> expected;
                for (int32_t n = first; n <= last; ++n) expected.push_back(m.at(n));
                ASSERT_EQ(enumerate(d, first, last), expected) << step;
                // The same words through the prefix iteration of the part.
                std::vector<std::string> iterated;
                char out[256], count[16] = "";
                while (_GetZNpzn1(d / kN, d % kN, out, p.c_str(), count) == 1) {
                    if (iterated.empty()) {
                        EXPECT_EQ(std::string(count), std::to_string(expected.size()));
                    }
                    iterated.emplace_back(out);
                }
                ASSERT_EQ(iterated, expected) << step;
            }
        } else if (m.size() > 0) {
            const auto n = 1 + static_cast<int32_t>(random.below(static_cast<uint32_t>(m.size())));
            ASSERT_EQ(wordOf(d, n), m.at(n)) << step;
        }
        ASSERT_EQ(_GetRezimCD(), (changed[0] ? 1 : 0) + (changed[1] ? 2 : 0));
        expectSame(models, step % 250 == 0);
        if (step == operations / 2) {
            // Saved and read back: the same words; nothing changed since.
            _FreeSLVCD(3, "SET");
            ASSERT_EQ(_StartSLVCD("SET", kN, 0), 0);
            EXPECT_EQ(_GetRezimCD(), 0);
            changed[0] = changed[1] = false;
            expectSame(models, true);
        }
    }
    _FreeSLVCD(3, "SET");
    ASSERT_EQ(_StartSLVCD("SET", kN, 1), 0);
    expectSame(models, true);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(DictionarySetTest, PartFilesHoldEachDictionarysCountAndBlockInSetOrder) {
    ASSERT_EQ(_StartSLVCD("SET", 2, 0), 0);
    std::string word = "\xC0\xC1";  // "АБ"
    ASSERT_EQ(_AddSLVCD(0, 1, word.data()), 1);
    // A word already present still marks the dictionary changed.
    ASSERT_EQ(_AddSLVCD(0, 3, word.data()), 1);
    ASSERT_EQ(_MinSLVCD(0, 3, word.data()), 1);
    EXPECT_EQ(_GetRezimCD(), 3);
    _FreeSLVCD(3, "SET");
    const std::string administrator = part("adm");
    // Dictionary 0: count 0, no segments.
    ASSERT_GE(administrator.size(), 6u + 4 + 2 + 2 + 2);
    EXPECT_EQ(administrator.substr(0, 6), u32(0) + u16(0));
    // Dictionary 1: count 1, one segment of one page, its data right behind
    // its length.
    EXPECT_EQ(administrator.substr(6, 4), u32(1));
    EXPECT_EQ(administrator.substr(10, 4), u16(1) + u16(1));
    const auto used = static_cast<std::size_t>(static_cast<unsigned char>(administrator[14]) |
                                               static_cast<unsigned char>(administrator[15]) << 8);
    EXPECT_EQ(administrator.size(), 16 + used - 2);
    // The header page's "1." and its word count.
    EXPECT_EQ(administrator.substr(16 + 10, 2), "1.");
    EXPECT_EQ(administrator.substr(16 + 1, 4), u32(1));
    // The user part: dictionary 3 was emptied again (one empty page is kept).
    const std::string user = part("usr");
    EXPECT_EQ(user.substr(0, 6), u32(0) + u16(0));
    EXPECT_EQ(user.substr(6, 4), u32(0));
    // A set started with n = 3 keeps user dictionary 0 at set index 3.
    ASSERT_EQ(_StartSLVCD("SET", 3, 0), 0);
    EXPECT_EQ(_GetWordsInSLVCD(1), 1);
    EXPECT_EQ(_GetWordsInSLVCD(3), 0);
    word = "\xC2";
    ASSERT_EQ(_AddSLVCD(0, 3, word.data()), 1);
    EXPECT_EQ(_GetRezimCD(), 2);
    // Only the user part is written for mode 2.
    _FreeSLVCD(2, "SET");
    EXPECT_EQ(part("adm"), administrator);
    ASSERT_EQ(_StartSLVCD("SET", 3, 0), 0);
    EXPECT_EQ(_GetWordsInSLVCD(3), 1);
}

TEST_F(DictionarySetTest, AReadOnlyAdministratorPartTakesNoChangeAndIsNotWritten) {
    // A missing read-only part: empty dictionaries that answer without a
    // word, and take none.
    ASSERT_EQ(_StartSLVCD("SET", 2, 1), 0);
    std::string word = "\xC0";
    char out[64];
    int32_t first = 0, last = 0;
    std::string probe = "\xC0";
    EXPECT_EQ(_YesWordWCD(0, probe.data(), 0), 0);
    EXPECT_EQ(_restNumbCD(0, 0, "\xC0", &first, &last), 0);
    EXPECT_EQ(_getWordFromSlv(0, "\xC0", out), 0);
    messages.clear();
    EXPECT_EQ(_AddSLVCD(0, 0, word.data()), 0);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Попытка записи в словарь только для чтения"_cp1251);
    EXPECT_EQ(messages.last().caption, "addW");
    EXPECT_EQ(_AddSLVCD(0, 2, word.data()), 1);
    _FreeSLVCD(3, "SET");
    EXPECT_FALSE(exists("SET.adm"));

    // A filled part opened read-only.
    ASSERT_EQ(_StartSLVCD("SET", 2, 0), 0);
    word = "\xC0\xC1";
    ASSERT_EQ(_AddSLVCD(0, 0, word.data()), 1);
    _FreeSLVCD(3, "SET");
    const std::string administrator = part("adm");
    ASSERT_EQ(_StartSLVCD("SET", 2, 1), 0);
    EXPECT_EQ(_YesWordWCD(0, word.data(), 0), 1);
    messages.clear();
    EXPECT_EQ(_MinSLVCD(0, 0, word.data()), -1);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().caption, "MinSLVCD");
    _ClearSLV(0);
    EXPECT_EQ(_GetWordsInSLVCD(0), 1);
    // The user part holds words of its own: the first word of a prefix is
    // found there when the administrator dictionary has none.
    EXPECT_EQ(_getWordFromSlv(0, "\xC0", out), 1);
    EXPECT_STREQ(out, "\xC0\xC1");
    EXPECT_EQ(_getWordFromSlv(0, "\xC0\xC1\xC2", out), 0);
    std::string user = "\xC3\xC4";
    ASSERT_EQ(_AddSLVCD(0, 2, user.data()), 1);
    EXPECT_EQ(_getWordFromSlv(0, "\xC3", out), 1);
    EXPECT_STREQ(out, "\xC3\xC4");
    EXPECT_EQ(_getWordFromSlv(0, "", out), 1);
    EXPECT_STREQ(out, "");
    _FreeSLVCD(3, "SET");
    EXPECT_EQ(part("adm"), administrator);
}

// A part of three dictionaries: the first holds one word, the second is
// given by the case, the third holds one word.
struct DamageCase {
    const char *name;
    std::string middle;     // dictionary 1 after its count
    bool laterKept;         // the third dictionary is still read
};

TEST_F(DictionarySetTest, DamagedPartsAreReportedKeptAndNeverLost) {
    // A sound one-word dictionary block, taken from a saved part.
    ASSERT_EQ(_StartSLVCD("SET", 1, 0), 0);
    std::string word = "\xC0\xC1";
    ASSERT_EQ(_AddSLVCD(0, 0, word.data()), 1);
    _FreeSLVCD(1, "SET");
    const std::string sound = part("adm");  // count + block
    const std::string block = sound.substr(4);
    const std::string page0 = block.substr(6);

    const std::vector<DamageCase> cases = {
        // Lengths that do not describe the file.
        {"used length 1", u16(1) + u16(1) + u16(1), false},
        {"used length above the page budget", u16(1) + u16(1) + u16(5000) + std::string(4998, 'x'), false},
        {"page count above 4096", u16(1) + u16(9000) + std::string(18000, '\0'), false},
        {"segment count above 400", u16(401), false},
        {"data past the end", u16(1) + u16(1) + u16(4000), false},
        {"a count without its block", "", false},
        // Lengths that are sound, pages that are not: entries that do not
        // add up on page 1 of a writable dictionary.
        {"damaged entries", u16(1) + u16(2) + block.substr(4, 2) + u16(6) + page0 + u16(0xFFFF) + u16(0), true},
    };
    for (const DamageCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        std::filesystem::remove(dir.file("data/SET.adm.bad"), ec);
        const bool countOnly = c.middle.empty();
        const std::string damaged = sound + u32(1) + c.middle + (countOnly ? "" : sound);
        writePart("adm", damaged);
        messages.clear();
        ASSERT_EQ(_StartSLVCD("SET", 3, 0), -2);
        ASSERT_GE(messages.count(), 1u);
        EXPECT_EQ(messages.messages()[0].text, "Словарь 1 обнуляется"_cp1251);
        EXPECT_EQ(messages.messages()[0].caption, "Ошибка загрузки словаря администратора"_cp1251);
        EXPECT_EQ(messages.messages()[0].style, 0);
        EXPECT_EQ(_GetWordsInSLVCD(0), 1);
        EXPECT_EQ(_GetWordsInSLVCD(1), 0);
        EXPECT_EQ(_GetWordsInSLVCD(2), c.laterKept ? 1 : 0);
        EXPECT_EQ(_YesWordWCD(0, word.data(), 0), 1);
        // The part reads as changed; its file is kept whole before it is
        // written again.
        EXPECT_EQ(_GetRezimCD(), 1);
        _FreeSLVCD(3, "SET");
        EXPECT_EQ(dir.read("data/SET.adm.bad"), damaged);
        ASSERT_EQ(_StartSLVCD("SET", 3, 0), 0);
        EXPECT_EQ(_GetWordsInSLVCD(0), 1);
        EXPECT_EQ(_GetWordsInSLVCD(2), c.laterKept ? 1 : 0);
        _FreeSLVCD(0, "SET");
    }
    // A damaged part whose copy cannot be made is not written at all.
    const std::string damaged = sound + u32(1) + u16(1) + u16(1) + u16(1);
    writePart("adm", damaged);
    std::error_code ec;
    std::filesystem::remove(dir.file("data/SET.adm.bad"), ec);
    std::filesystem::create_directory(dir.file("data/SET.adm.bad"));
    ASSERT_EQ(_StartSLVCD("SET", 3, 0), -2);
    messages.clear();
    _FreeSLVCD(3, "SET");
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().caption, "FreeSLVCD");
    EXPECT_EQ(part("adm"), damaged);
    // A short part (a single byte) is damaged too; a part that ends after
    // fewer dictionaries than the set has is not.
    writePart("adm", sound);
    writePart("usr", "\x01");
    ASSERT_EQ(_StartSLVCD("SET", 3, 0), -2);
    _FreeSLVCD(0, "SET");
    writePart("usr", sound);
    writePart("adm", sound);
    ASSERT_EQ(_StartSLVCD("SET", 3, 0), 0);
    EXPECT_EQ(_GetWordsInSLVCD(0), 1);
    EXPECT_EQ(_GetWordsInSLVCD(3), 1);
}

TEST_F(DictionarySetTest, AFailedSaveKeepsTheOldPartAndIsReported) {
    ASSERT_EQ(_StartSLVCD("SET", 1, 0), 0);
    std::string word = "\xC0\xC1";
    ASSERT_EQ(_AddSLVCD(0, 0, word.data()), 1);
    _FreeSLVCD(1, "SET");
    const std::string before = part("adm");
    ::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        _StartSLVCD("SET", 1, 0);
        for (int i = 0; i < 3000; ++i) {
            std::string w = "\xC2\xC3" + std::to_string(i);
            _AddSLVCD(0, 0, w.data());
        }
        struct rlimit limit{};
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(before.size() + 100);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        messages.clear();
        _FreeSLVCD(1, "SET");
        const bool reported = messages.count() == 1 && messages.last().caption == "FreeSLVCD";
        ::_exit(reported ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save was not reported";
    EXPECT_EQ(part("adm"), before);
    int entries = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir.file("data"))) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "a work file was left behind";
}

TEST_F(DictionarySetTest, RefusedInputsGiveFailureValuesAndTouchNothing) {
    struct Refusal {
        int32_t n;
        const char *text;
    };
    for (const Refusal &r : {Refusal{0, "Неверное число словарей набора: 0"_cp1251},
                             Refusal{51, "Неверное число словарей набора: 51"_cp1251},
                             Refusal{-1, "Неверное число словарей набора: -1"_cp1251}}) {
        messages.clear();
        EXPECT_EQ(_StartSLVCD("SET", r.n, 0), -1);
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().text, r.text);
        EXPECT_EQ(messages.last().caption, "StartSLVCD");
    }
    EXPECT_EQ(_StartSLVCD(nullptr, 2, 0), -1);
    EXPECT_EQ(_StartSLVCD(std::string(300, 'a').c_str(), 2, 0), -1);
    // Nothing open: every operation gets its failure value.
    std::string word = "\xC0";
    char out[64] = "x";
    int32_t first = -4, last = -4;
    EXPECT_EQ(_AddSLVCD(0, 0, word.data()), 0);
    EXPECT_EQ(_MinSLVCD(0, 0, word.data()), -1);
    EXPECT_EQ(_YesWordWCD(0, word.data(), 0), -1);
    EXPECT_EQ(_GetWordsInSLVCD(0), -1);
    EXPECT_EQ(_restNumbCD(0, 0, "", &first, &last), 0);
    EXPECT_EQ(first, -4);
    EXPECT_EQ(_RestWordCD(0, 1, 1, out, 0), 0);
    EXPECT_EQ(_GetZNpzn1(0, 0, out, "", out), 0);
    EXPECT_EQ(_GetZNpzn2(0, out, "", out, 1), 0);
    EXPECT_EQ(_GetRezimCD(), 0);

    ASSERT_EQ(_StartSLVCD("SET", 50, 0), 0);
    messages.clear();
    EXPECT_EQ(_StartSLVCD("SET", 2, 0), -1);
    EXPECT_EQ(messages.last().text, "Набор словарей уже открыт"_cp1251);
    EXPECT_EQ(_GetWordsInSLVCD(99), 0);
    EXPECT_EQ(messages.count(), 1u);
    for (const int32_t bad : {-1, 100, 1000, INT32_MIN}) {
        // Each operation naming a dictionary outside the set is reported.
        messages.clear();
        EXPECT_EQ(_GetWordsInSLVCD(bad), -1);
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().text, "Неверный номер словаря набора: "_cp1251 + std::to_string(bad));
        EXPECT_EQ(messages.last().caption, "SLVCD");
        EXPECT_EQ(_AddSLVCD(0, bad, word.data()), 0);
        EXPECT_EQ(_MinSLVCD(0, bad, word.data()), -1);
        EXPECT_EQ(_YesWordWCD(bad, word.data(), 0), -1);
        EXPECT_EQ(_GetWordsInSLVCD(bad), -1);
        EXPECT_EQ(_restNumbCD(0, bad, "", &first, &last), 0);
        _restWCD(bad, 1, out, 0);
        EXPECT_STREQ(out, "");
        char block[1024];
        EXPECT_EQ(_restBlockCD(bad, block, sizeof block, 1, 5), -1);
        EXPECT_EQ(_RestWordCD(bad == -1 ? 100 : bad, 1, 1, out, 0), 0);
        EXPECT_EQ(_GetZNpzn1(1, bad, out, "", out), 0);
        EXPECT_EQ(_GetZNpzn1(2, 0, out, "", out), 0);
        EXPECT_EQ(_getWordFromSlv(bad, "\xC0", out), 0);
        _ClearSLV(bad);
    }
    EXPECT_EQ(_GetRezimCD(), 0);
    // Not codable, too long.
    std::string bang = "\xC0!";
    EXPECT_EQ(_AddSLVCD(0, 0, bang.data()), -1);
    EXPECT_EQ(_MinSLVCD(0, 0, bang.data()), -1);
    EXPECT_EQ(_YesWordWCD(0, bang.data(), 0), -1);
    EXPECT_EQ(_restNumbCD(0, 0, "\xC0!", &first, &last), 0);  // no words yet
    std::string longWord(150, '\xC0');
    longWord += std::string(80, '1');  // a shift and 80 digits: 232 codes
    EXPECT_EQ(_AddSLVCD(0, 0, longWord.data()), -2);
    EXPECT_EQ(_MinSLVCD(0, 0, longWord.data()), -2);
}

TEST_F(DictionarySetTest, IterationsDeliverTheirRangesOnce) {
    ASSERT_EQ(_StartSLVCD("SET", 2, 0), 0);
    for (const char *w : {"\xC0\xC1", "\xC0\xC2", "\xC0\xC3"}) {
        std::string word = w;
        ASSERT_EQ(_AddSLVCD(0, 0, word.data()), 1);
    }
    for (const char *w : {"\xC0\xC4", "\xC1"}) {
        std::string word = w;
        ASSERT_EQ(_AddSLVCD(0, 2, word.data()), 1);
    }
    char out[64];
    // The last word alone: once, then 0.
    EXPECT_EQ(_RestWordCD(0, 3, 3, out, 0), 1);
    EXPECT_STREQ(out, "\xC0\xC3");
    EXPECT_EQ(_RestWordCD(0, 3, 3, out, 0), 0);
    // A range started and ended early by d = -1.
    EXPECT_EQ(_RestWordCD(0, 1, 3, out, 1), 1);
    EXPECT_STREQ(out, "\x80\x81");  // "АБ" in CP866
    EXPECT_EQ(_RestWordCD(-1, 0, 0, out, 0), 0);
    EXPECT_EQ(_RestWordCD(0, 2, 3, out, 0), 1);
    EXPECT_STREQ(out, "\xC0\xC2");
    EXPECT_EQ(_RestWordCD(-1, 0, 0, out, 0), 0);
    // Both parts through the second iteration, with the count first.
    std::vector<std::string> words;
    char count[16] = "";
    while (_GetZNpzn2(0, out, "\xC0", count, 1) == 1) {
        EXPECT_STREQ(count, words.empty() ? "4" : "");
        words.emplace_back(out);
    }
    EXPECT_EQ(words, (std::vector<std::string>{"\xC0\xC1", "\xC0\xC2", "\xC0\xC3", "\xC0\xC4"}));
    // Ended early, it starts again from the beginning.
    ASSERT_EQ(_GetZNpzn2(0, out, "\xC0", count, 1), 1);
    EXPECT_EQ(_GetZNpzn2(-1, out, "", count, 1), 0);
    ASSERT_EQ(_GetZNpzn2(0, out, "\xC1", count, 1), 1);
    EXPECT_STREQ(out, "\xC1");
    EXPECT_EQ(_GetZNpzn2(0, out, "\xC1", count, 1), 0);
    // A single dictionary by handle: CP866 coded, given CP1251 prefixes and
    // giving back CP1251 words.
    const int32_t h = _SLV_INIT1("single", 0);
    ASSERT_GE(h, 0);
    for (const char *w : {"\x80\x81", "\x80\x82", "\x81"}) ASSERT_EQ(_SLV_ADDR1(w, h), 1);  // АБ АВ Б
    words.clear();
    while (_GetZNpzn2(h, out, "\xC0", count, 0) == 1) words.emplace_back(out);
    EXPECT_EQ(words, (std::vector<std::string>{"\xC0\xC1", "\xC0\xC2"}));
    _SLV_END1(h);
    // The block read: coded words and the last number delivered less the
    // first.
    char block[2048];
    EXPECT_EQ(_restBlockCD(0, block, sizeof block, 2, 5), 1);
    EXPECT_EQ(std::string(block + 2), recoded("\xC0\xC2"));
    EXPECT_EQ(_restBlockCD(1, block, sizeof block, 1, 5), 0);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(DictionarySetTest, ASetDoesNotOutliveItsEngine) {
    ASSERT_EQ(_StartSLVCD("SET", 2, 0), 0);
    std::string word = "\xC0";
    ASSERT_EQ(_AddSLVCD(0, 0, word.data()), 1);
    STOP_SYST();
    EXPECT_EQ(_GetWordsInSLVCD(0), -1);
    ASSERT_NE(INIT_SYST("sys\\"), 0u);
    EXPECT_EQ(_GetWordsInSLVCD(0), -1);
    EXPECT_EQ(_AddSLVCD(0, 0, word.data()), 0);
    // A new start works; the words that were never saved are gone.
    ASSERT_EQ(_StartSLVCD("SET", 2, 0), 0);
    EXPECT_EQ(_GetWordsInSLVCD(0), 0);
}

}  // namespace
}  // namespace zul::test
