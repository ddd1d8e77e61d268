// Carrying the user's changes over a new release: release 1 is loaded from
// a generated delivery, changes are made, their keys saved (_PQ15), release
// 2 (the same enterprises in another order, some removed, some added, one
// doubled, one whose questionnaire number begins another) is loaded and
// opened, and _PQ17 carries the changes. The expected result is the same
// changes made directly on release 2 under the records of their
// enterprises. Then every file action of the carrying over is made to fail,
// and the process is stopped after each: the user's changes on disk are
// always either the old ones or the new ones, whole, and a later call
// finishes the work.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <set>

#include "fyn1.h"
#include "search/dataset/cp866_literal.h"
#include "search/dataset/data_set_state.h"
#include "search/dataset/field_lookup.h"
#include "search/dataset/sort_key.h"
#include "search/dataset/record_code.h"
#include "search/dataset/record_text.h"
#include "search/dataset/user_change_migration.h"
#include "search/engine_fixture.h"
#include "search/record_text_pairs.h"
#include "search/index_dump.h"
#include "tools/delivery/delivery_plan.h"
#include "tools/delivery/delivery_writer.h"
#include "zul1.h"

using fyn::operator""_cp866;

using fyn_test::pairsOf;
using fyn_test::valueIn;

namespace {

namespace fs = std::filesystem;

constexpr const char *kCutOff = "01.01.1990";

delivery::Description sample() {
    delivery::DescriptionError err;
    auto d = delivery::readDescriptionFile(DBE_SAMPLE_DELIVERY, err);
    EXPECT_TRUE(d) << err.message;
    return d ? *d : delivery::Description{};
}



// A change of an enterprise, by its questionnaire number.
struct Change {
    std::string nomer;
    std::string tag;
    std::string value;
};

// Every file action counted; action `failAt` fails (a rename, open,
// removal or write that does not happen; a write back whose file keeps
// its old bytes, as after a failed save), or the process ends right after
// action `stopAfter`.
class TestFiles final : public fyn::UserDataFiles {
public:
    explicit TestFiles(std::string base) : base_(std::move(base)) {}
    int failAt = -1;
    int stopAfter = -1;
    int count = 0;

    bool open(fyn::Dict &dict, const std::string &name, int32_t mode) override {
        if (fails()) return false;
        bool ok = UserDataFiles::open(dict, name, mode);
        if (ok) names_[dict.handle()] = name;
        return done(ok);
    }
    void writeBack(fyn::Dict &dict) override {
        const std::string file = base_ + names_[dict.handle()] + ".ADM";
        if (fails()) {
            const bool existed = fs::exists(file);
            std::vector<char> old;
            if (existed) old = read(file);
            dict.close();
            if (existed) write(file, old);
            else fs::remove(file);
            return;
        }
        UserDataFiles::writeBack(dict);
        done(true);
    }
    bool rename(const std::string &from, const std::string &to) override {
        if (fails()) return false;
        return done(UserDataFiles::rename(from, to));
    }
    bool remove(const std::string &name) override {
        if (fails()) return false;
        return done(UserDataFiles::remove(name));
    }
    bool writeFile(const std::string &name, const std::string &content) override {
        if (fails()) return false;
        return done(UserDataFiles::writeFile(name, content));
    }

private:
    bool fails() { return count == failAt && (++count, true); }
    bool done(bool ok) {
        if (count++ == stopAfter) _exit(0);
        return ok;
    }
    static std::vector<char> read(const std::string &f) {
        std::ifstream in(f, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void write(const std::string &f, const std::vector<char> &b) {
        std::ofstream(f, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
    }
    std::string base_;
    std::map<int32_t, std::string> names_;
};

class UserChangeMigration : public fyn_test::EngineTest {
protected:
    void TearDown() override {
        _FYN03r();
        EngineTest::TearDown();
    }

    void load(const delivery::Description &d) {
        _FYN03r();
        std::string error;
        auto plan = delivery::planDelivery(d, error);
        ASSERT_TRUE(plan) << error;
        ASSERT_TRUE(delivery::writeDelivery(*plan, base(), error)) << error;
        ASSERT_EQ(_FYN28(kCutOff, nullptr), 1);
        _FYN43();
    }

    // The record of each questionnaire number (first one met) on the open
    // data set, and the number of records.
    std::map<std::string, uint32_t> recordsByNumber(uint32_t &records) {
        std::map<std::string, uint32_t> out;
        for (records = 0;; ++records) {
            char *list = nullptr;
            if (_PQ14(&list, std::to_string(records).c_str()) != 1) break;
            for (const auto &p : pairsOf(list))
                if (p.tag == "NOMER_ANK") out.emplace(p.value, records);
        }
        return out;
    }

    fyn::RecordText textOf(uint32_t r) {
        char *t = nullptr;
        EXPECT_EQ(_FYN04(&t, std::to_string(r).c_str()), 1);
        return t ? pairsOf(t) : fyn::RecordText{};
    }

    // Applies the changes on the open data set.
    void apply(const std::vector<Change> &changes) {
        uint32_t records = 0;
        auto byNumber = recordsByNumber(records);
        for (const Change &c : changes) {
            auto it = byNumber.find(c.nomer);
            ASSERT_NE(it, byNumber.end()) << c.nomer;
            textOf(it->second);
            ASSERT_EQ(_FYN16((fyn::recordNumberText(it->second) + " " + c.tag + " " + c.value).c_str()), 1)
                << c.nomer << " " << c.tag;
        }
    }

    std::set<std::string> userWordsOnDisk() {
        _FYN03r();
        if (!fs::exists(dir.path() / "_fynq.ADM")) return {};
        return fyn_test::dictionaryWordSet("_fynq");
    }

    // Release 1 with the changes and their keys saved, then release 2
    // loaded and opened; returns the changes expected to be carried.
    std::vector<Change> prepare() {
        release1_ = sample();
        load(release1_);
        EXPECT_EQ(_FYN02r(""), 1);
        std::vector<const delivery::Enterprise *> loaded;
        uint32_t records = 0;
        auto byNumber = recordsByNumber(records);
        for (const auto &e : release1_.enterprises)
            if (byNumber.count(e.nomerAnk)) loaded.push_back(&e);
        EXPECT_GE(loaded.size(), 20u);
        if (loaded.size() < 20) return {};
        const delivery::Enterprise *withProducts = nullptr;
        for (std::size_t i = 9; i < loaded.size() && !withProducts; ++i)
            if (!loaded[i]->products.empty()) withProducts = loaded[i];
        EXPECT_TRUE(withProducts);
        if (!withProducts) return {};
        changes_ = {
            {loaded[0]->nomerAnk, "Name", "Новое имя"_cp866},
            {loaded[1]->nomerAnk, "Addr", "123456, г. Москва, ул. Новая, 1"_cp866},
            {loaded[2]->nomerAnk, "Tel", "(095) 111-22-33, 444-55-66"},
            {loaded[3]->nomerAnk, "Mng", "Иванов Иван"_cp866},
            {loaded[3]->nomerAnk, "ZZ_USR1", "own column"},
            {loaded[4]->nomerAnk, "Name", "Removed later"},
            {loaded[5]->nomerAnk, "Name", "Enterprise removed"},
            {loaded[6]->nomerAnk, "Name", "Doubled"},
            {loaded[7]->nomerAnk, "Name", "Prefix of another"},
            {withProducts->nomerAnk, "Prd", "Новый продукт"_cp866},
        };
        apply(changes_);
        // A removal: the value is made, then taken back.
        apply({{loaded[4]->nomerAnk, "Name", ""}});
        // A change of a record that cannot be read has no key.
        {
            EXPECT_EQ(_FYN03r(), 1);
            fyn::Dict q("_fynq", fyn::kOpenWritable);
            q.add("0" + fyn::recordNumberText(records + 50) + "0Name Unreadable");
        }
        EXPECT_EQ(_FYN02r(""), 1);
        oldWords_ = userWordsOnDisk();
        EXPECT_EQ(_PQ15(""), 1);

        // Release 2: reversed order, one removed, one added, one doubled,
        // one new whose number begins with a changed one's.
        release2_ = release1_;
        auto &es = release2_.enterprises;
        std::reverse(es.begin(), es.end());
        es.erase(std::remove_if(es.begin(), es.end(), [&](const auto &e) { return e.nomerAnk == loaded[5]->nomerAnk; }),
                 es.end());
        delivery::Enterprise added = *loaded[8];
        added.nomerAnk = "1999999";
        es.push_back(added);
        delivery::Enterprise twin = *loaded[6];
        es.push_back(twin);
        delivery::Enterprise longer = *loaded[7];
        longer.nomerAnk = loaded[7]->nomerAnk + "9";
        es.insert(es.begin(), longer);
        load(release2_);
        EXPECT_EQ(_FYN02r(""), 1);

        return {changes_[0], changes_[1], changes_[2], changes_[3], changes_[4], changes_[8], changes_[9]};
    }

    // The changes made directly on release 2: the words "_fynq" should hold.
    std::set<std::string> directWords(const std::vector<Change> &carried) {
        _FYN03r();
        const auto folder = dir.path();
        fs::rename(folder / "_fynq.ADM", folder / "_fynq.keep");
        EXPECT_EQ(_FYN02r(""), 1);
        {
            // A new "_fynq" as a load leaves it: the title alone.
            apply(carried);
        }
        auto words = userWordsOnDisk();
        fs::rename(folder / "_fynq.keep", folder / "_fynq.ADM");
        return words;
    }

    delivery::Description release1_, release2_;
    std::vector<Change> changes_;
    std::set<std::string> oldWords_;
};

TEST_F(UserChangeMigration, EveryChangeOfAnEnterpriseStillPresentGoesToItsNewRecord) {
    const auto carried = prepare();
    ASSERT_FALSE(HasFailure());
    // The texts of release 2 without any change.
    auto &state = fyn::dataSetState();
    state.dictionaries.userChanges.close();
    uint32_t records = 0;
    auto byNumber = recordsByNumber(records);
    std::vector<fyn::RecordText> plain;
    for (uint32_t r = 0; r < records; ++r) plain.push_back(textOf(r));
    state.dictionaries.userChanges.open("_fynq", fyn::kOpenReadOnly);

    // New records that an earlier call found on another release are not
    // taken: each key names record 0 as well.
    {
        fyn::Dict keys("_fynnk", fyn::kOpenWritable);
        for (const auto &w : keys.words("1")) keys.add("3" + w.substr(1) + "0000000");
    }

    const fyn::CarryResult result = fyn::carryUserChanges(state, fyn::plainUserDataFiles());
    ASSERT_EQ(result.result, 1);
    // Every old value is carried or dropped (the address's derived values
    // among them).
    std::size_t oldValues = 0;
    for (const auto &w : oldWords_) oldValues += w[0] == '0';
    EXPECT_EQ(result.carried + result.dropped.size(), oldValues);
    EXPECT_GE(result.carried, carried.size());
    // Dropped and reported: the removed enterprise, the doubled one, the
    // unreadable record.
    const std::set<std::string> dropped(result.dropped.begin(), result.dropped.end());
    EXPECT_EQ(dropped.size(), 3u);
    for (const auto &c : {changes_[6], changes_[7]}) {
        bool found = false;
        for (const auto &t : dropped) found |= t.ends_with(" Name " + c.value);
        EXPECT_TRUE(found) << c.value;
    }
    const auto report = dir.readBytes("_fyn0.prt");
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 3);
    EXPECT_FALSE(fs::exists(dir.path() / "_fynnk.ADM"));
    EXPECT_FALSE(fs::exists(dir.path() / "_fyn0.ADM"));

    // Every carried change shows in the text of its enterprise's record;
    // every other record reads as release 2 alone.
    std::set<uint32_t> changed;
    for (const Change &c : carried) {
        const uint32_t r = byNumber.at(c.nomer);
        changed.insert(r);
        EXPECT_EQ(valueIn(textOf(r), c.tag), c.value) << c.nomer << " " << c.tag;
    }
    for (uint32_t r = 0; r < records; ++r)
        if (!changed.count(r)) {
            EXPECT_EQ(textOf(r), plain[r]) << r;
        }

    // "_fynq" holds what the same changes made on release 2 would.
    const auto carriedWords = userWordsOnDisk();
    EXPECT_EQ(carriedWords, directWords(carried));
    // A second call has nothing to carry.
    ASSERT_EQ(_FYN02r(""), 1);
    EXPECT_EQ(_PQ17(), 0);
    EXPECT_EQ(userWordsOnDisk(), carriedWords);
}

// Changes on a loaded data set: each shows in the record text, with its
// keys and the cancel words of the data set's entries in "_fynq"; an empty
// value gives the delivered value back and leaves none of them.
TEST_F(UserChangeMigration, ChangesOnALoadedDataSet) {
    const delivery::Description description = sample();
    load(description);
    ASSERT_EQ(_FYN02r(""), 1);
    uint32_t records = 0;
    auto byNumber = recordsByNumber(records);
    const delivery::Enterprise *podolsk = nullptr;
    for (const auto &e : description.enterprises)
        if (e.addr.find("ул. Кирова"_cp866) != std::string::npos && byNumber.count(e.nomerAnk)) podolsk = &e;
    ASSERT_TRUE(podolsk);
    const uint32_t r = byNumber.at(podolsk->nomerAnk);
    const std::string digits = fyn::recordNumberText(r);
    auto words = [&]() {
        std::set<std::string> out;
        fyn::dataSetState().dictionaries.userChanges.walk("", [&](std::string_view w) {
            out.emplace(w);
            return true;
        });
        return out;
    };
    auto cancelled = [&](const std::string &tag) {
        unsigned char code[3];
        EXPECT_EQ(fyn::getFieldCode(tag, code), 1) << tag;
        const std::string lead = "3" + std::string(reinterpret_cast<const char *>(code), 2);
        std::size_t n = 0;
        unsigned char rc[6];
        fyn::packRecCode(r, rc);
        const std::string prefix = lead + std::string(reinterpret_cast<const char *>(rc), 5);
        for (const auto &w : words()) n += w.starts_with(prefix);
        return n;
    };
    const auto before = words();
    const fyn::RecordText delivered = textOf(r);

    // The street within the same town: the derived "Addr2".
    const std::string street = "г. Подольск, ул. Ленина, д. 1"_cp866;
    ASSERT_EQ(_FYN16((digits + " Addr " + street).c_str()), 1);
    auto t = textOf(r);
    EXPECT_EQ(valueIn(t, "Addr"), street);
    EXPECT_EQ(valueIn(t, "Addr2"), "Ленина ул."_cp866);
    unsigned char rc[6];
    fyn::packRecCode(r, rc);
    const std::string code(reinterpret_cast<const char *>(rc), 5);
    EXPECT_TRUE(words().count(*fyn::makeSortKey("1Addr " + street) + code));
    EXPECT_GE(cancelled("Addr"), 1u);
    // With a postal index in front: the derived "POST_INDEX".
    ASSERT_EQ(_FYN16((digits + " Addr 142100, " + street).c_str()), 1);
    EXPECT_EQ(valueIn(textOf(r), "POST_INDEX"), "142100");

    // A name, a phone list with a key per number, a product.
    ASSERT_EQ(_FYN16((digits + " Name Новое имя"_cp866).c_str()), 1);
    EXPECT_GE(cancelled("Name"), 1u);
    ASSERT_EQ(_FYN16((digits + " Tel (095) 111-22-33; 444").c_str()), 1);
    EXPECT_TRUE(words().count(*fyn::makeSortKey("1Tel 0951112233$") + code));
    EXPECT_TRUE(words().count(*fyn::makeSortKey("1Tel 444$") + code));
    ASSERT_EQ(_FYN16((digits + " Prd Новый продукт"_cp866).c_str()), 1);
    t = textOf(r);
    EXPECT_EQ(valueIn(t, "Name"), "Новое имя"_cp866);
    EXPECT_EQ(valueIn(t, "Tel"), "(095) 111-22-33; 444");
    EXPECT_EQ(valueIn(t, "Prd"), "Новый продукт"_cp866);

    // Empty values take every change back.
    for (const char *tag : {"Addr", "Addr2", "POST_INDEX", "Name", "Tel", "Prd"})
        ASSERT_EQ(_FYN16((digits + " " + tag + " ").c_str()), 1) << tag;
    EXPECT_EQ(words(), before);
    EXPECT_EQ(textOf(r), delivered);
}

// Every file action of _PQ17 fails in turn, and the process stops after
// each in turn: the changes on disk are the old or the new ones, whole,
// and a later _PQ17 gives the new ones.
TEST_F(UserChangeMigration, NoFailureOrStopLosesTheChanges) {
    prepare();
    ASSERT_FALSE(HasFailure());
    _FYN03r();
    const fs::path snapshot = dir.path().string() + ".snapshot";
    fs::remove_all(snapshot);
    fs::copy(dir.path(), snapshot, fs::copy_options::recursive);
    auto restore = [&]() {
        _FYN03r();
        fs::remove_all(dir.path());
        fs::copy(snapshot, dir.path(), fs::copy_options::recursive);
    };

    // The clean run: its number of actions and its result.
    TestFiles counting(base());
    ASSERT_EQ(_FYN02r(""), 1);
    ASSERT_EQ(fyn::carryUserChanges(fyn::dataSetState(), counting).result, 1);
    const int actions = counting.count;
    const auto newWords = userWordsOnDisk();
    ASSERT_GE(actions, 8);
    ASSERT_NE(newWords, oldWords_);

    auto expectWholeThenFinished = [&](const std::string &what) {
        // What the disk holds once a data set is opened (the repair runs).
        ASSERT_EQ(_FYN02r(""), 1) << what;
        const auto words = userWordsOnDisk();
        EXPECT_TRUE(words == oldWords_ || words == newWords) << what;
        ASSERT_EQ(_FYN02r(""), 1) << what;
        _PQ17();
        EXPECT_EQ(userWordsOnDisk(), newWords) << what;
    };
    for (int k = 0; k < actions; ++k) {
        restore();
        ASSERT_EQ(_FYN02r(""), 1);
        TestFiles failing(base());
        failing.failAt = k;
        const int result = fyn::carryUserChanges(fyn::dataSetState(), failing).result;
        // A failure is reported, unless it came after the new changes held.
        const auto words = userWordsOnDisk();
        EXPECT_TRUE(words == (result == 1 ? newWords : oldWords_)) << "failure of action " << k;
        expectWholeThenFinished("failure of action " + std::to_string(k));

        restore();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TestFiles stopping(base());
            stopping.stopAfter = k;
            if (_FYN02r("") == 1) fyn::carryUserChanges(fyn::dataSetState(), stopping);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        expectWholeThenFinished("stop after action " + std::to_string(k));
        if (HasFailure()) break;
    }
    fs::remove_all(snapshot);
}

// A write that really fails (the file size limit of the process is below
// the new "_fynq"): the check after the write finds it, the old changes
// stay, and the next call carries them.
TEST_F(UserChangeMigration, ARealFailedWriteKeepsTheOldChanges) {
    prepare();
    ASSERT_FALSE(HasFailure());
    _FYN03r();
    constexpr rlim_t kLimit = 256;
    ASSERT_GT(fs::file_size(dir.path() / "_fynq.ADM"), kLimit);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = kLimit;  // the report fits, "_fynq" does not
        setrlimit(RLIMIT_FSIZE, &limit);
        int result = -1;
        if (_FYN02r("") == 1) result = _PQ17();
        _exit(result == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "_PQ17 did not report the failed write";
    EXPECT_EQ(userWordsOnDisk(), oldWords_);
    EXPECT_TRUE(fs::exists(dir.path() / "_fynnk.ADM"));
    ASSERT_EQ(_FYN02r(""), 1);
    EXPECT_EQ(_PQ17(), 1);
    EXPECT_NE(userWordsOnDisk(), oldWords_);
}

// _PQ15 with each of its file actions failing: 0 and no keys, or 1 and
// all of them; the changes are never touched.
TEST_F(UserChangeMigration, SavingTheKeysFailsWhole) {
    load(sample());
    ASSERT_EQ(_FYN02r(""), 1);
    apply({});
    uint32_t records = 0;
    auto byNumber = recordsByNumber(records);
    ASSERT_GE(byNumber.size(), 2u);
    apply({{byNumber.begin()->first, "Name", "One"}, {std::next(byNumber.begin())->first, "Name", "Two"}});
    const auto changes = userWordsOnDisk();
    TestFiles counting(base());
    ASSERT_EQ(fyn::saveChangedRecordKeys(fyn::dataSetState(), "", counting), 1);
    const auto keys = fyn_test::dictionaryWordSet("_fynnk");
    EXPECT_EQ(keys.size(), 4u);
    for (int k = 0; k < counting.count; ++k) {
        TestFiles failing(base());
        failing.failAt = k;
        const int result = fyn::saveChangedRecordKeys(fyn::dataSetState(), "", failing);
        const bool present = fs::exists(dir.path() / "_fynnk.ADM");
        if (result == 1) {
            EXPECT_EQ(fyn_test::dictionaryWordSet("_fynnk"), keys) << k;
        } else {
            EXPECT_TRUE(!present || fyn_test::dictionaryWordSet("_fynnk") == keys) << k;
        }
        EXPECT_EQ(userWordsOnDisk(), changes) << k;
    }
    // _PQ16 on the host's handle: the new records of the keys, and the
    // handle stays the host's.
    ASSERT_EQ(_PQ15(""), 1);
    ASSERT_EQ(_FYN02r(""), 1);
    const int32_t h = _SLV_INIT1("_fynnk", 0);
    ASSERT_GE(h, 0);
    EXPECT_EQ(_PQ16(h), 1);
    for (const auto &w : keys) {
        if (w[0] != '0') continue;
        int32_t first = 1, last = 0;
        const std::string digits = w.substr(1, 7);
        EXPECT_EQ(_SLV_RESTNUMB1(&first, &last, ("2" + digits).c_str(), h), 0);
        EXPECT_EQ(first, last) << digits;
        first = 1;
        last = 0;
        EXPECT_EQ(_SLV_RESTNUMB1(&first, &last, ("3" + w.substr(8) + digits).c_str(), h), 0);
        EXPECT_EQ(first, last) << digits;
    }
    _SLV_END1(h);
    _FYN03r();

    // Without "_fynq" the keys are an empty dictionary.
    fs::remove(dir.path() / "_fynq.ADM");
    ASSERT_EQ(_PQ15(""), 1);
    EXPECT_TRUE(fs::exists(dir.path() / "_fynnk.ADM"));
    EXPECT_TRUE(fyn_test::dictionaryWordSet("_fynnk").empty());
}

}  // namespace

