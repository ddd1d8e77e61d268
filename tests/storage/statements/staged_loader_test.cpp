// The staged loader through its exports: a full load of inserts made by the
// statement language (the pool read back with every record and value), the
// progress texts, interrupted loads (the host's stop at every pump, and a
// process killed at every pump) continued to the same pool file byte for
// byte, a part removed before a step, and the refused and damaged inputs.
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "statement_fixture.h"
#include "common/code_page_literal.h"
#include "storage/statements/load_files.h"
#include "storage/pages/dictionary_request.h"
#include "storage/statements/statement_values.h"
#include "storage/tables/codec_context.h"
#include "storage/tables/table_records.h"
#include "storage/tables/pool_store.h"
#include "storage/tables/table_dictionary.h"
#include "storage/tables/value_text.h"

namespace zul::test {
namespace {

using dbe::operator""_cp1251;
namespace fs = std::filesystem;

const std::string &loaderConfiguration() {
    static const std::string text = sourceFile("tests/storage/statements/fixtures/loader_zul_arx.ini");
    return text;
}

// The fields of ORG that the inserts give, in statement order.
constexpr const char *kOrgInsert =
    "insert into ORG ( ORGKODO, ORGNAME, ORGTEXT, ORGHRDT, ORGPRIC, ORGSUMM, ORGBINN, ORGTIMS )";
const std::vector<std::string> kOrgFields = {"KODO", "NAME", "TEXT", "HRDT", "PRIC", "SUMM", "BINN", "TIMS"};

// The values of record r, as their fields print them.
std::vector<std::string> orgRow(int r) {
    char date[16], time[16], price[16], amount[16], bin[16];
    // Years of the date field's scale run from -69 to 16, the text gives
    // them less 1900.
    std::snprintf(date, sizeof date, "%d.%02d.%02d", -1950 + r % 30, 1 + r % 12, 1 + r % 28);
    std::snprintf(time, sizeof time, "%02d.%02d.%02d", r % 24, r % 60, (r * 7) % 60);
    std::snprintf(price, sizeof price, "%d.5", r % 40);
    std::snprintf(amount, sizeof amount, "-%d.25", r);
    std::snprintf(bin, sizeof bin, "%08d", r * 3);
    const std::string text = std::string("ТЕКСТ "_cp1251) + std::to_string(r % 17);
    return {std::to_string(r % 37), "Name " + std::to_string(r), text, date, price, amount, bin, time};
}

std::vector<std::string> adrRow(int r) { return {std::to_string(100 + r % 5), "ADR" + std::to_string(r % 3)}; }

class LoaderTest : public EngineFixture {
protected:
    void SetUp() override {
        dir.enter();
        fs::create_directory(dir.file("data"));
        state = &start(loaderConfiguration());
        messages.clear();
        zul_set_pump(nullptr, nullptr);
        zul_set_progress_handler(nullptr, nullptr);
    }
    void TearDown() override {
        zul_set_pump(nullptr, nullptr);
        zul_set_progress_handler(nullptr, nullptr);
        EngineFixture::TearDown();
    }

    // The load run of Fixture C: orgRows inserts into ORG, adrRows into ADR,
    // with a single dictionary opened and closed among them.
    void loadRun(int orgRows, int adrRows) {
        ASSERT_EQ(_StartLoadZUL(header, "10", "ORGP"), 1);
        ASSERT_EQ(host.save(kOrgInsert, 0), 0);
        ASSERT_EQ(host.save("insert into ADR ( ADRKODO, ADRTEXT )", 1), 0);
        for (int r = 0; r < orgRows; ++r) {
            ASSERT_EQ(host.insert(0, orgRow(r)), 1) << r;
            if (r == orgRows / 2) {
                const int32_t h = _SLV_INIT1("between", 0);
                _SLV_ADDR1("\x80", h);
                _SLV_END1(h);
            }
        }
        for (int r = 0; r < adrRows; ++r) ASSERT_EQ(host.insert(1, adrRow(r)), 1) << r;
        EXPECT_EQ(state->poolLoadCounters[10], orgRows + adrRows);
        ASSERT_EQ(_EndLoadZUL(header), 1);
    }

    int32_t load(char *text = nullptr) { return _LoadZULFFile(header, nullptr, 1, text, 0); }

    std::map<std::string, std::string> dataFiles() const {
        std::map<std::string, std::string> out;
        for (const auto &entry : fs::directory_iterator(dir.file("data")))
            out[entry.path().filename().string()] = dir.read("data/" + entry.path().filename().string());
        return out;
    }
    void restore(const std::map<std::string, std::string> &files) const {
        for (const auto &entry : fs::directory_iterator(dir.file("data"))) fs::remove_all(entry.path());
        for (const auto &[name, bytes] : files) dir.write("data/" + name, bytes);
    }
    // No load file is left: the step files, the parts and the raw records.
    void expectNoLoadFiles() const {
        for (const auto &entry : fs::directory_iterator(dir.file("data"))) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "ORGP" || name == "ORGPb" || name == "between.ADM") << name;
        }
    }

    // What a record word holds of a field: the value text for a field of a
    // value entry and for a CHARC field (its text read back from the pool's
    // value file), else the packed code in base-32 characters.
    std::string fieldText(Table &t, int32_t f, const std::string &code) {
        const TableField &field = *t.fields[f];
        const int16_t entry = t.valueIndexes[f];
        const PoolValueList &list = *state->poolValueLists[10];
        if (entry >= 0 && entry < list.count) {
            const uint32_t index = readDigits(code.c_str(), static_cast<int32_t>(code.size()));
            const int32_t d = poolFirstPageSet(*state, 10);
            if (tableDispatch(*state, d, pages::kOpTextByNumber, nullptr, static_cast<uint32_t>(list.firstNumbers[entry]) + index) != Result::Found)
                return "<no value>";
            const std::string coded = std::string(tableResult().resultText).substr(2);
            char out[kValueTextSize] = "";
            if (GetZNPZN(reinterpret_cast<const uint8_t *>(coded.c_str()), out, sizeof out, field) != 1) return "<refused>";
            return out;
        }
        if (field.kind == FieldKind::Charc) {
            char out[kValueTextSize] = "";
            const auto offset = static_cast<int32_t>(readDigits(code.c_str(), static_cast<int32_t>(code.size())));
            return _GetZnField(offset, field.name, out, t.name) == 1 ? out : "<refused>";
        }
        return code;
    }
    // The same for a value text as inserted.
    std::string expectedText(Table &t, int32_t f, const std::string &text) {
        const TableField &field = *t.fields[f];
        const int16_t entry = t.valueIndexes[f];
        if ((entry >= 0 && entry < state->poolValueLists[10]->count) || field.kind == FieldKind::Charc) return text;
        uint8_t packed[kCodecSlotSize];
        std::string code;
        if (codeFromText(field, text.c_str(), packed)) appendDigits(code, packed, field.firstWidth);
        return code;
    }
    std::vector<std::string> expectedRow(const char *table, const std::vector<std::string> &fields,
                                         const std::vector<std::string> &row) {
        Table &t = *findTable(*state, table);
        std::vector<std::string> out;
        for (std::size_t i = 0; i < fields.size(); ++i) out.push_back(expectedText(t, findField(t, fields[i].c_str()), row[i]));
        return out;
    }

    // Every record of a table, read from its record words, by record number.
    std::map<uint32_t, std::vector<std::string>> recordsOf(const char *name, const std::vector<std::string> &fields) {
        Table &t = *findTable(*state, name);
        const KeySlot &key = t.keys[0];
        std::map<uint32_t, std::vector<std::string>> out;
        for (uint32_t n = 1; tableDispatch(*state, t.firstDictionary, pages::kOpTextByNumber, nullptr, n) == Result::Found; ++n) {
            const std::string word = tableResult().resultText;
            std::map<std::string, std::string> byName;
            std::size_t at = 0;
            for (int32_t i = 0; key.fieldIndexes[i] != 0; ++i) {
                const int32_t f = key.fieldIndexes[i] - 1;
                byName[std::string(t.fields[f]->name, 4)] = fieldText(t, f, word.substr(at, key.fieldWidths[i]));
                at += key.fieldWidths[i];
            }
            uint32_t number = 0;
            for (; at < word.size(); ++at) number = number * 32 + static_cast<uint32_t>(static_cast<uint8_t>(word[at]) - 0x80);
            std::vector<std::string> row;
            for (const std::string &f : fields) row.push_back(byName[f]);
            out[number] = row;
        }
        return out;
    }

    EngineState *state = nullptr;
    StatementHost host{header};
};

TEST_F(LoaderTest, AFullLoadBuildsThePoolThatReadPullReadsBack) {
    loadRun(500, 40);
    std::vector<std::string> progress;
    zul_set_progress_handler(
        [](void *ctx, void *, const char *text) { static_cast<std::vector<std::string> *>(ctx)->push_back(text); },
        &progress);
    ASSERT_EQ(_LoadZULFFile(header, reinterpret_cast<void *>(1), 1, nullptr, 77), 1);
    EXPECT_EQ(progress, (std::vector<std::string>{"Закачка пула значений"_cp1251, "Сохранение пула значений"_cp1251,
                                                   "Шаг 1: закачка таблиц"_cp1251, "Шаг 1: сохранение таблиц"_cp1251,
                                                   "Шаг 2: закачка таблиц"_cp1251, "Шаг 2: сохранение таблиц"_cp1251}));
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(state->loading, 0);
    EXPECT_EQ(state->poolEmpty[10], 1);
    expectNoLoadFiles();

    ASSERT_EQ(_ReadPull(header, 10, "ORGP"), 0);
    Table &org = *findTable(*state, "ORG");
    Table &adr = *findTable(*state, "ADR");
    EXPECT_EQ(org.recordCount, 500);
    EXPECT_EQ(adr.recordCount, 40);
    const auto orgRecords = recordsOf("ORG", kOrgFields);
    ASSERT_EQ(orgRecords.size(), 500u);
    for (uint32_t r = 0; r < 500; ++r) {
        const auto it = orgRecords.find(r);
        ASSERT_NE(it, orgRecords.end()) << r;
        EXPECT_EQ(it->second, expectedRow("ORG", kOrgFields, orgRow(static_cast<int>(r)))) << r;
    }
    const auto adrRecords = recordsOf("ADR", {"KODO", "TEXT"});
    ASSERT_EQ(adrRecords.size(), 40u);
    for (uint32_t r = 0; r < 40; ++r)
        EXPECT_EQ(adrRecords.at(r), expectedRow("ADR", {"KODO", "TEXT"}, adrRow(static_cast<int>(r)))) << r;

    // The second key of ORG: a word of its KODO code and the record number
    // for every record.
    for (uint32_t n = 1; n <= 500; ++n)
        ASSERT_EQ(tableDispatch(*state, org.firstDictionary + 1, pages::kOpTextByNumber, nullptr, n), Result::Found) << n;
    EXPECT_NE(tableDispatch(*state, org.firstDictionary + 1, pages::kOpTextByNumber, nullptr, 501), Result::Found);

    // Every distinct value of the pooled fields, through the value iteration.
    std::set<std::string> kodo, expected;
    for (int r = 0; r < 500; ++r) expected.insert(orgRow(r)[0]);
    for (int r = 0; r < 40; ++r) expected.insert(adrRow(r)[0]);
    char out[ZUL_VALUE_TEXT_SIZE];
    while (_GetZNpzn(10, "KODO", out, "") == 1) ASSERT_TRUE(kodo.insert(out).second) << out;
    EXPECT_EQ(kodo, expected);
    // And a value of a field through the table export.
    EXPECT_EQ(std::string((_GetZnField(0, "KODO", out, "ORG"), out)), "0");
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(LoaderTest, NewValuesAreShownUnlessQuietOrMarkedN) {
    loadRun(3, 0);
    ASSERT_EQ(_LoadZULFFile(header, nullptr, 0, nullptr, 0), 1);
    // KODO, HRDT and PRIC announce their new values; TEXT has its N flag.
    std::size_t shown = 0;
    for (const auto &m : messages.messages()) {
        EXPECT_EQ(m.caption, "addW");
        EXPECT_EQ(m.text.rfind("Новое значение в поле "_cp1251, 0), 0u) << m.text;
        EXPECT_EQ(m.text.find("TEXT"), std::string::npos);
        ++shown;
    }
    EXPECT_EQ(shown, 9u);
}

struct PumpStop {
    int calls = 0;
    int stopAt = 0;  // the call that answers "stop" (0: never)
    bool exitInstead = false;
};

int pumpHook(void *ctx) {
    auto *p = static_cast<PumpStop *>(ctx);
    if (++p->calls != p->stopAt) return 0;
    if (p->exitInstead) ::_exit(0);
    return 1;
}

TEST_F(LoaderTest, AnInterruptedLoadContinuesToTheSamePoolFile) {
    loadRun(700, 150);
    const auto before = dataFiles();
    ASSERT_EQ(load(), 1);
    const std::string pool = dir.read("data/ORGP");
    const std::string values = dir.read("data/ORGPb");
    // The number of pumps of a whole load.
    PumpStop counting;
    restore(before);
    zul_set_pump(pumpHook, &counting);
    ASSERT_EQ(load(), 1);
    const int pumps = counting.calls;
    ASSERT_GE(pumps, 6);
    ASSERT_EQ(dir.read("data/ORGP"), pool);

    for (int stopAt = 1; stopAt <= pumps; ++stopAt) {
        SCOPED_TRACE(stopAt);
        restore(before);
        messages.clear();
        // The host stops the load at one pump; the next call continues.
        PumpStop stop{0, stopAt, false};
        zul_set_pump(pumpHook, &stop);
        EXPECT_EQ(load(), 0);
        EXPECT_EQ(state->loading, 0);
        EXPECT_EQ(state->poolEmpty[10], 1);
        zul_set_pump(nullptr, nullptr);
        ASSERT_EQ(load(), 1);
        EXPECT_EQ(dir.read("data/ORGP"), pool);
        EXPECT_EQ(dir.read("data/ORGPb"), values);
        EXPECT_EQ(messages.count(), 0u);
        expectNoLoadFiles();

        // A process killed at the same pump; a fresh call continues.
        restore(before);
        ::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PumpStop kill{0, stopAt, true};
            zul_set_pump(pumpHook, &kill);
            load();
            ::_exit(1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        ASSERT_EQ(load(), 1);
        EXPECT_EQ(dir.read("data/ORGP"), pool);
        EXPECT_EQ(dir.read("data/ORGPb"), values);
    }
}

TEST_F(LoaderTest, APartRemovedBeforeAStepFailsTheContinuation) {
    loadRun(500, 40);
    // Stopped in step 2: step 1's part of ORG is done.
    PumpStop stop{0, 0, false};
    zul_set_pump(pumpHook, &stop);
    ASSERT_EQ(load(), 1);
    // Once more from the start, stopped at the last pump (in step 2).
    fs::remove(dir.file("data/ORGP"));
    fs::remove(dir.file("data/ORGPb"));
    loadRun(500, 40);
    PumpStop last{0, stop.calls, false};
    zul_set_pump(pumpHook, &last);
    ASSERT_EQ(load(), 0);
    zul_set_pump(nullptr, nullptr);
    ASSERT_TRUE(fs::exists(dir.file("data/STEP.1")));
    ASSERT_TRUE(fs::exists(dir.file("data/0ORGORGP")));
    fs::remove(dir.file("data/0ORGORGP"));
    messages.clear();
    EXPECT_EQ(load(), 0);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Ошибка при восстановлении данных из data\\0ORGORGP"_cp1251);
    EXPECT_EQ(messages.last().caption, "GetKDR");
    EXPECT_EQ(state->loading, 0);
    // The step file stays for a later call.
    EXPECT_TRUE(fs::exists(dir.file("data/STEP.1")));
}

TEST_F(LoaderTest, AnAssemblyThatCannotWriteKeepsTheOldPoolFile) {
    loadRun(50, 5);
    ASSERT_EQ(load(), 1);
    const std::string old = dir.read("data/ORGP");
    const std::string oldValues = dir.read("data/ORGPb");
    // A second load whose new pool file cannot be made.
    loadRun(60, 5);
    fs::create_directory(dir.file("data/!ORGP"));
    messages.clear();
    EXPECT_EQ(load(), 0);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().caption, "LoadZULFFile");
    EXPECT_EQ(dir.read("data/ORGP"), old);
    EXPECT_EQ(dir.read("data/ORGPb"), oldValues);
    EXPECT_TRUE(fs::exists(dir.file("data/STEP.1")));
    // Once the way is free, the next call assembles the new pool.
    fs::remove(dir.file("data/!ORGP"));
    ASSERT_EQ(load(), 1);
    ASSERT_EQ(_ReadPull(header, 10, "ORGP"), 0);
    EXPECT_EQ(findTable(*state, "ORG")->recordCount, 60);
    expectNoLoadFiles();
}

TEST_F(LoaderTest, BadPoolsAndNamesAreRefusedWithNothingLeftOpen) {
    struct Case {
        const char *pool;
        const char *name;
        const char *text;
    };
    const std::vector<Case> cases = {
        {"abc", "ORGP", "Задан неверный номер пула"_cp1251},
        {"11", "ORGP", "Задан неверный номер пула"_cp1251},
        {"0", "ORGP", "Задан неверный номер пула"_cp1251},
        {"", "ORGP", "Задан неверный номер пула"_cp1251},
        {nullptr, "ORGP", "Задан неверный номер пула"_cp1251},
        {"10x", "ORGP", "Задан неверный номер пула"_cp1251},
        {"10", "NINECHARS", "Неверное имя файла пула: NINECHARS"_cp1251},
        {"10", "..", "Неверное имя файла пула: .."_cp1251},
        {"10", "a\\b", "Неверное имя файла пула: a\\b"_cp1251},
        {"10", "", "Неверное имя файла пула: "_cp1251},
    };
    for (const Case &c : cases) {
        messages.clear();
        EXPECT_EQ(_StartLoadZUL(header, c.pool, c.name), 0);
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().text, c.text);
        EXPECT_EQ(messages.last().caption, "StartLoadZUL");
        EXPECT_FALSE(state->loadRun.open());
    }
    EXPECT_TRUE(fs::is_empty(dir.file("data")));
    // Nothing open: the end does nothing; the load finds nothing to load.
    EXPECT_EQ(_EndLoadZUL(header), 1);
    messages.clear();
    EXPECT_EQ(load(), 0);
    EXPECT_EQ(messages.last().caption, "LoadZULFFile");
    // A second start while a run is open.
    ASSERT_EQ(_StartLoadZUL(header, "10", "ORGP"), 1);
    EXPECT_EQ(_StartLoadZUL(header, "10", "ORGQ"), 0);
    EXPECT_EQ(messages.last().text, "Загрузка пула уже начата"_cp1251);
    // A load before the run was ended.
    EXPECT_EQ(load(), 0);
    EXPECT_EQ(_EndLoadZUL(header), 1);
    // A value that is no value of its field is refused by the insert.
    ASSERT_EQ(_StartLoadZUL(header, "10", "ORGP"), 1);
    ASSERT_EQ(host.save(kOrgInsert, 0), 0);
    std::vector<std::string> row = orgRow(1);
    row[3] = "not a date";
    EXPECT_EQ(host.insert(0, row), 0);
    EXPECT_EQ(state->poolLoadCounters[10], 0);
    EXPECT_EQ(_EndLoadZUL(header), 1);
    // Without an active engine.
    uintptr_t idle[ZUL_HEADER_WORDS] = {};
    messages.clear();
    EXPECT_EQ(_StartLoadZUL(idle, "10", "ORGP"), 0);
    EXPECT_EQ(_EndLoadZUL(idle), 0);
    EXPECT_EQ(_LoadZULFFile(idle, nullptr, 0, nullptr, 0), 0);
    ASSERT_EQ(messages.count(), 3u);
    EXPECT_EQ(messages.messages()[0].text, "ZUL не активен"_cp1251);
    EXPECT_EQ(messages.messages()[2].caption, "LoadZULFFile");
}

TEST_F(LoaderTest, DamagedStepFilesAreRefusedAndKept) {
    loadRun(5, 2);
    const std::string run = dir.read("data/STEP.ALL");
    struct Case {
        const char *name;
        std::string file;
        std::string bytes;
    };
    const std::string head = run.substr(0, 2 + 7);  // "10@ORGP"
    const std::vector<Case> cases = {
        {"a short head", "STEP.ALL", std::string("\x05", 1)},
        {"a head too long", "STEP.ALL", std::string("\xFF\x00", 2) + std::string(255, 'x')},
        {"a negative record length", "STEP.ALL", head + std::string("\xFF\xFF", 2) + "ORG"},
        {"a record past the end", "STEP.ALL", head + std::string("\x40\x00", 2) + "ORG"},
        {"an unknown table", "STEP.ALL", head + std::string("\x04\x00", 2) + std::string("XYZ\0", 4)},
        {"a field past the table's", "STEP.ALL", head + std::string("\x07\x00", 2) + std::string("ORG\0\x63" "1\0", 7)},
        {"another pool in the head", "STEP.ALL", std::string("\x07\x00", 2) + "11@ORGP"},
        {"a step head too short", "STEP.1", std::string("\x0A\x4F", 2)},
        {"a step file of another pool", "STEP.1", std::string("\x0B" "ORGP\0\0\0\0\x01", 10)},
        {"a step past the last", "STEP.1", std::string("\x0A" "ORGP\0\0\0\0\x09", 10)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir.file("data/STEP.ALL"));
        fs::remove(dir.file("data/STEP.1"));
        dir.write("data/" + c.file, c.bytes);
        messages.clear();
        EXPECT_EQ(load(), 0);
        EXPECT_GE(messages.count(), 1u);
        EXPECT_EQ(state->loading, 0);
        EXPECT_EQ(state->poolEmpty[10], 1);
        EXPECT_EQ(dir.read("data/" + c.file), c.bytes);
        EXPECT_FALSE(fs::exists(dir.file("data/ORGP")));
    }
}

}  // namespace
}  // namespace zul::test
