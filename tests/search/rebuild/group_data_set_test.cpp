// The data set of the current group (_FYN63) on data sets that _FYN28
// loaded from generated deliveries: the target opens like any data set,
// every member gives the record text it had in the source, every other
// record is empty, the dictionaries hold exactly what the members use, the
// counts, the saved group and the user's changes agree, and the source is
// untouched. Failures leave no data set in the target.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "fyn1.h"
#include "search/dataset/cp866_literal.h"
#include "search/dataset/data_set_state.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"
#include "search/dataset/record_file_layout.h"
#include "search/dataset/record_reader.h"
#include "search/dataset/record_word_restore.h"
#include "search/engine_fixture.h"
#include "search/index_dump.h"
#include "search/load/index_build.h"
#include "search/load/record_word.h"
#include "search/rebuild/group_data_set.h"
#include "search/rebuild/saved_groups.h"
#include "tools/delivery/delivery_plan.h"
#include "tools/delivery/delivery_writer.h"
#include "tools/delivery/load_fixtures.h"
#include "tools/delivery/scale_up.h"

namespace fs = std::filesystem;
using fyn::operator""_cp866;

namespace {

std::vector<int32_t> progressSeen;
void onProgress(int32_t p) { progressSeen.push_back(p); }
std::vector<std::string> passed;
void onRecord(const char *text) { passed.emplace_back(text); }

delivery::Description sample() {
    delivery::DescriptionError err;
    auto d = delivery::readDescriptionFile(DBE_SAMPLE_DELIVERY, err);
    EXPECT_TRUE(d) << err.message;
    return d ? *d : delivery::Description{};
}

using Snapshot = std::map<std::string, std::vector<unsigned char>>;

// The record text of _FYN04 as one string (pairs joined by newlines), and
// its result.
std::pair<int32_t, std::string> recordText(uint32_t record) {
    char *text = nullptr;
    const int32_t result = _FYN04(&text, std::to_string(record).c_str());
    std::string joined;
    for (const char *p = text; result == 1 && p && *p;) {
        std::string tag = p;
        p += tag.size() + 1;
        std::string value = p;
        p += value.size() + 1;
        joined += tag + "=" + value + "\n";
    }
    return {result, joined};
}

// The postings of a data folder's index, term texts by records, with the
// group term that a derived product word names written out in place of its
// number.
std::map<std::string, std::set<uint32_t>> resolvedPostings(const std::string &prefix) {
    auto raw = fyn_test::postingsByTerm(prefix + "_fyni", prefix + "_fyns");
    fyn::Dict index(prefix + "_fyni", fyn::kOpenReadOnly);
    std::map<std::string, std::set<uint32_t>> out;
    for (auto &[text, records] : raw) {
        std::string key = text;
        for (std::size_t g = 0; g < fyn::kProductGroupCount; ++g) {
            const std::string tag = std::string(fyn::productGroupName(g)) + " ";
            if (key.size() < 1 + tag.size() + 5 || key[0] < '1' || key[0] > '8' || key.compare(1, tag.size(), tag))
                continue;
            const int32_t start = index.range("0" + tag).first;
            const auto n = fyn::unpackNum5(reinterpret_cast<const unsigned char *>(key.data() + 1 + tag.size()));
            key.replace(1 + tag.size(), 5, "<" + index.restore(start + static_cast<int32_t>(n)).value_or("?") + ">");
            break;
        }
        out[key].insert(records.begin(), records.end());
    }
    return out;
}

class GroupDataSet : public fyn_test::EngineTest {
protected:
    void TearDown() override {
        _FYN03r();
        fyn::dataSetState().folderPrefix.clear();
        EngineTest::TearDown();
    }

    void load(const delivery::Description &d) {
        std::string error;
        auto plan = delivery::planDelivery(d, error);
        ASSERT_TRUE(plan) << error;
        ASSERT_TRUE(delivery::writeDelivery(*plan, base(), error)) << error;
        ASSERT_EQ(_FYN28("01.01.1990", nullptr), 1);
        _FYN43();
        fs::remove_all(dir.path() / "fyn_data");
        ASSERT_EQ(_FYN02r(""), 1);
        records = static_cast<uint32_t>(_FYN55());
        ASSERT_GT(records, 0u);
    }

    // Makes the records the current group of the closed data set of the
    // folder (its "_fynm" written as the group operations write it).
    void writeCurrentGroup(const std::string &prefix, const std::vector<uint32_t> &members) {
        _FYN03r();
        _DELSLV1((prefix + "_fynm").c_str());
        fyn::Dict group(prefix + "_fynm", fyn::kOpenWritable);
        for (const std::string &w : fyn::savedGroupZeroWords(members)) ASSERT_EQ(group.add(w.substr(0, 1) + w.substr(3)), 1);
    }

    // The territory and branch lists of the group (_FYN116 from the root).
    static std::vector<std::string> treeLists() {
        std::vector<std::string> out;
        for (int32_t kind : {0, 1}) {
            std::vector<char> buffer(1 << 20, 0);
            EXPECT_EQ(_FYN116(buffer.data(), "", kind), 1);
            const std::size_t count = static_cast<std::size_t>(static_cast<unsigned char>(buffer[0])) |
                                      static_cast<std::size_t>(static_cast<unsigned char>(buffer[1])) << 8;
            std::size_t at = 2;
            for (std::size_t i = 0; i < count; ++i) at += std::strlen(buffer.data() + at) + 1;
            out.emplace_back(buffer.data(), at);
        }
        return out;
    }

    std::set<uint32_t> groupNow() {
        passed.clear();
        EXPECT_EQ(_FYN76(0, nullptr, onRecord), 1);
        std::set<uint32_t> g;
        // Ten bytes (name term, record code), or for a record whose name the
        // user changed "0", the name and the record in seven digits.
        for (const auto &t : passed)
            g.insert(t[0] == '0' ? static_cast<uint32_t>(std::stoul(t.substr(t.size() - 7)))
                                 : fyn::unpackRecCode(reinterpret_cast<const unsigned char *>(t.data() + 5)));
        return g;
    }

    Snapshot snapshot(const fs::path &folder) const {
        Snapshot s;
        for (const auto &e : fs::directory_iterator(folder))
            if (e.is_regular_file()) s[e.path().filename().string()] = dir.readBytes(fs::relative(e.path(), dir.path()).string());
        return s;
    }

    // The texts of the source's records.
    std::vector<std::string> allTexts(uint32_t count) {
        std::vector<std::string> texts;
        for (uint32_t r = 0; r < count; ++r) {
            auto [result, text] = recordText(r);
            texts.push_back(result == 1 ? text : "");
        }
        return texts;
    }

    // The words the members of segment s use in the source (the base
    // folder's data set), with the every-text copy of each text used through
    // a frequency class.
    std::set<std::string> usedWords(uint32_t s, const std::vector<uint32_t> &members) {
        fyn::OpenRecordFile file;
        EXPECT_TRUE(file.open(base() + "_fynt.nar"));
        fyn::Dict words("_fyny", fyn::kOpenReadOnly);
        fyn::RecordReader reader(file.source());
        std::set<std::string> out;
        auto segmentBase = file.header().baseOf(s);
        if (!segmentBase) return out;
        for (uint32_t r : members) {
            if (fyn::segmentOfRecord(r) != s) continue;
            unsigned char code[6];
            fyn::packRecCode(r, code);
            if (reader.readRecord(*segmentBase, code + 2) != 1) continue;
            for (const std::string &w : fyn::restoreRecordWords(reader.currentRecord(), s, words).words) {
                out.insert(w);
                const auto c = static_cast<unsigned char>(w[2]);
                if (c == fyn::kClassMostUsed || c == fyn::kClassOftenUsed) {
                    const std::string twin = fyn::leadingBytes(s, fyn::kClassEveryText) + w.substr(3);
                    fyn::selectSegment(s);
                    if (words.find(twin)) out.insert(twin);
                    fyn::selectSegment(0);
                }
            }
        }
        return out;
    }

    std::set<std::string> segmentWords(const std::string &prefix, uint32_t s) {
        fyn::Dict words(prefix + "_fyny", fyn::kOpenReadOnly);
        fyn::selectSegment(s);
        std::set<std::string> out;
        fyn::WordRange r = words.range("");
        for (int32_t n = r.first; n <= r.last; ++n) out.insert(*words.restore(n));
        fyn::selectSegment(0);
        return out;
    }

    // Everything a target must show, against the source (whose data set is
    // in the base folder and closed) and the members.
    void expectTarget(const std::string &target, const std::vector<uint32_t> &members,
                      const std::vector<std::string> &sourceTexts, bool rebuilt) {
        const std::string prefix = target + "\\";
        const std::set<uint32_t> memberSet(members.begin(), members.end());
        // Source facts, read with the source closed.
        auto sourcePostings = resolvedPostings("");
        std::map<std::string, std::set<uint32_t>> expectedPostings;
        for (const auto &[term, recs] : sourcePostings)
            for (uint32_t r : recs)
                if (memberSet.count(r)) expectedPostings[term].insert(r);
        fyn::OpenRecordFile sourceFile, targetFile;
        ASSERT_TRUE(sourceFile.open(base() + "_fynt.nar"));
        ASSERT_TRUE(targetFile.open(base() + target + "/_fynt.nar"));
        ASSERT_EQ(targetFile.header().segmentCount(), sourceFile.header().segmentCount());

        if (rebuilt) {
            EXPECT_EQ(resolvedPostings(prefix), expectedPostings);
            std::set<std::string> entries;
            for (const auto &w : fyn_test::dictionaryWords("_fyni"))
                if (static_cast<unsigned char>(w[0]) == 0x80) {
                    const std::string tag = w.substr(1);
                    bool used = false;
                    for (const auto &[term, recs] : expectedPostings) used = used || term.rfind(tag, 0) == 0;
                    if (used) entries.insert(w);
                }
            // Besides its field entries the target's index holds the terms
            // with postings, the group terms their derived words name, and
            // the source's "9" words.
            std::set<std::string> terms, lateWords;
            for (const auto &[term, recs] : fyn_test::postingsByTerm(prefix + "_fyni", prefix + "_fyns")) terms.insert(term);
            for (const auto &[term, recs] : expectedPostings)
                if (auto open = term.find('<'); open != std::string::npos) {
                    terms.insert(term.substr(open + 1, term.rfind('>') - open - 1));
                    ++derivedWords;
                }
            for (const auto &w : fyn_test::dictionaryWords("_fyni"))
                if (w[0] == '9') lateWords.insert(w);
            terms.insert(lateWords.begin(), lateWords.end());
            std::set<std::string> targetTerms;
            for (const auto &w : fyn_test::dictionaryWords(prefix + "_fyni"))
                if (static_cast<unsigned char>(w[0]) != 0x80) targetTerms.insert(w);
            EXPECT_EQ(targetTerms, terms);
            EXPECT_FALSE(lateWords.empty());
            std::set<std::string> targetEntries;
            for (const auto &w : fyn_test::dictionaryWords(prefix + "_fyni"))
                if (static_cast<unsigned char>(w[0]) == 0x80) targetEntries.insert(w);
            EXPECT_EQ(targetEntries, entries);
            for (int32_t s = 0; s < targetFile.header().segmentCount(); ++s) {
                const auto seg = static_cast<uint32_t>(s);
                auto used = usedWords(seg, members);
                if (used.empty()) {
                    EXPECT_FALSE(targetFile.header().baseOf(seg)) << s;
                    EXPECT_EQ(segmentWords(prefix, seg).size(), 1u) << s;
                } else {
                    EXPECT_EQ(segmentWords(prefix, seg), used) << s;
                }
            }
        }
        EXPECT_EQ(fyn_test::dictionaryWords(prefix + "_fyng"), fyn::savedGroupZeroWords(members));

        ASSERT_EQ(_FYN02r(target.c_str()), 1);
        unsigned char counts[256];
        ASSERT_EQ(_FYN42(counts), 1);
        _FYN03r();
        ASSERT_EQ(_FYN02(target.c_str(), counts), 1);
        EXPECT_EQ(fyn::dataSetState().folderPrefix, prefix);
        EXPECT_EQ(_FYN55(), static_cast<int32_t>(members.size()));
        EXPECT_EQ(_FYN56(), static_cast<int32_t>(members.size()));
        EXPECT_EQ(groupNow(), memberSet);
        for (uint32_t r = 0; r < sourceTexts.size(); ++r) {
            auto [result, text] = recordText(r);
            if (memberSet.count(r)) {
                EXPECT_EQ(result, 1) << r;
                EXPECT_EQ(text, sourceTexts[r]) << r;
            } else if (rebuilt) {
                EXPECT_EQ(text, "") << r;
            }
        }
        _FYN03r();
        fyn::dataSetState().folderPrefix.clear();
        // The opened target's forward index agrees with its postings.
        if (rebuilt) {
            EXPECT_EQ(resolvedPostings(prefix), expectedPostings);
        }
    }

    uint32_t records = 0;
    // Terms of derived product words with postings of members, met by
    // expectTarget.
    uint32_t derivedWords = 0;
};

// A group selected by a territory; a user's change of a member is carried
// over, one of another record is not.
TEST_F(GroupDataSet, RebuiltFromASelection) {
    load(sample());
    const std::vector<std::string> before = allTexts(records);
    const std::string &first = before[0];
    const std::size_t at = first.find("KOD_TERR=");
    ASSERT_NE(at, std::string::npos);
    // The shortest code prefix of record 0's territory that selects fewer
    // than half of the records.
    std::set<uint32_t> selected;
    for (std::size_t length = 2; length <= 6; ++length) {
        ASSERT_EQ(_FYN58(0), 1);
        ASSERT_EQ(_FYN08("qnames"), 1);
        ASSERT_EQ(_FYN06(("0KOD_TERR " + first.substr(at + 9, length)).c_str()), 1);
        ASSERT_EQ(_FYN09(0, nullptr, onRecord), 1);
        selected = groupNow();
        if (selected.size() < records / 2) break;
    }
    const std::vector<uint32_t> members(selected.begin(), selected.end());
    ASSERT_GT(members.size(), 1u);
    ASSERT_LT(members.size(), records / 2);
    uint32_t outside = 0;
    while (selected.count(outside)) ++outside;
    const std::vector<std::string> lists = treeLists();
    ASSERT_GT(lists[0].size(), 2u);
    ASSERT_GT(lists[1].size(), 2u);
    ASSERT_EQ(recordText(members[0]).first, 1);
    ASSERT_EQ(_FYN16((fyn::recordNumberText(members[0]) + " Name " + std::string("Новое имя"_cp866)).c_str()), 1);
    ASSERT_EQ(recordText(outside).first, 1);
    ASSERT_EQ(_FYN16((fyn::recordNumberText(outside) + " Name " + std::string("Чужое имя"_cp866)).c_str()), 1);
    const std::vector<std::string> changed = allTexts(records);
    _FYN03r();
    const Snapshot source = snapshot(dir.path());

    progressSeen.clear();
    fs::create_directories(dir.path() / "subset");
    ASSERT_EQ(_FYN02r(""), 1);  // the build closes the open data set itself
    ASSERT_EQ(_FYN63("subset", onProgress), 1);
    EXPECT_EQ(progressSeen, (std::vector<int32_t>{0, 2, 5, 60, 62, 75, 95, 96, 98, 100}));
    EXPECT_EQ(fyn::dataSetState().folderPrefix, "subset\\");
    EXPECT_EQ(snapshot(dir.path()), source);
    for (const char *stem : {"_fynk.ADM", "_fynh.ADM", "_fyng.ADM", "_fyni.ADM", "_fyns.ADM", "_fyny.ADM", "_fynt.nar",
                             "_fynq.ADM"})
        EXPECT_TRUE(fs::exists(dir.path() / "subset" / stem)) << stem;
    EXPECT_FALSE(fs::exists(dir.path() / "subset" / "_n7y_tmp.ADM"));
    EXPECT_FALSE(fs::exists(dir.path() / "subset" / "_fynn.ADM"));
    // Before the first open: the member's value and the rebuild mark.
    const auto userWords = fyn_test::dictionaryWordSet("subset\\_fynq");
    EXPECT_TRUE(userWords.count("*0"));
    EXPECT_TRUE(userWords.count("0" + fyn::recordNumberText(members[0]) + "0Name " + std::string("Новое имя"_cp866)));
    EXPECT_FALSE(userWords.count("0" + fyn::recordNumberText(outside) + "0Name " + std::string("Чужое имя"_cp866)));
    EXPECT_TRUE(fyn_test::dictionaryWordSet("subset\\_fynk").count("n" + std::string(7 - std::to_string(members.size()).size(), '0') +
                                                                  std::to_string(members.size())));

    fyn::dataSetState().folderPrefix.clear();
    expectTarget("subset", members, changed, true);
    EXPECT_GT(derivedWords, 0u);
    EXPECT_NE(changed[members[0]], before[members[0]]);
    EXPECT_EQ(snapshot(dir.path()), source);

    // The branch and territory lists of the group, and a selection in the
    // target by the user's value finds the member.
    ASSERT_EQ(_FYN02r("subset"), 1);
    EXPECT_EQ(treeLists(), lists);
    ASSERT_EQ(_FYN08("qnames"), 1);
    ASSERT_EQ(_FYN06(("0Name " + std::string("Новое"_cp866)).c_str()), 1);
    passed.clear();
    EXPECT_EQ(_FYN09(0, nullptr, onRecord), 1);
    EXPECT_EQ(_FYN56(), 1);
}

// A target that cannot be made: 0, and no file of a data set is left in the
// target (nothing that opens); the source keeps its bytes.
TEST_F(GroupDataSet, FailuresLeaveNoDataSet) {
    load(sample());
    std::vector<uint32_t> members{1, 2, 5, 8};
    writeCurrentGroup("", members);
    const Snapshot source = snapshot(dir.path());
    auto expectNoTarget = [&](const char *what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(fyn::dataSetState().folderPrefix, "");
        EXPECT_FALSE(fs::exists(dir.path() / "subset" / "_fynt.nar"));
        EXPECT_EQ(_FYN02r("subset"), 0);
        _FYN03r();
        fyn::dataSetState().folderPrefix.clear();
    };
    fs::create_directories(dir.path() / "subset");

    // The target holds a data set: it is not written over.
    dir.writeBytes("subset/_fynt.nar", {1, 2, 3});
    dir.writeBytes("subset/_fynk.ADM", {4, 5});
    EXPECT_EQ(_FYN63("subset", nullptr), 0);
    EXPECT_EQ(dir.readBytes("subset/_fynt.nar"), (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(dir.readBytes("subset/_fynk.ADM"), (std::vector<unsigned char>{4, 5}));
    fs::remove_all(dir.path() / "subset");
    fs::create_directories(dir.path() / "subset");
    // The source's own folder, and a folder name the data set refuses.
    EXPECT_EQ(_FYN63("", nullptr), 0);
    EXPECT_EQ(_FYN63("5set", nullptr), 0);
    // Leftovers of an earlier failed build do not stay.
    dir.writeBytes("subset/_fyni.ADM", {9});

    // The target cannot be written: its name is a file.
    dir.writeBytes("plain", {0});
    EXPECT_EQ(_FYN63("plain", nullptr), 0);
    EXPECT_EQ(snapshot(dir.path()), [&] {
        Snapshot s = source;
        s["plain"] = {0};
        return s;
    }());
    fs::remove(dir.path() / "plain");

    // Each source file that the build needs, missing in turn.
    for (const char *file : {"_fynt.nar", "_fynn.ADM", "_fynm.ADM", "_fyni.ADM", "_fyny.ADM", "_fynk.ADM", "_fyns.ADM"}) {
        SCOPED_TRACE(file);
        fs::rename(dir.path() / file, dir.path() / "aside");
        EXPECT_EQ(_FYN63("subset", nullptr), 0);
        fs::rename(dir.path() / "aside", dir.path() / file);
        expectNoTarget(file);
    }
    // A damaged record file head (a count past the file's bases).
    {
        auto file = dir.readBytes("_fynt.nar");
        auto damaged = file;
        damaged[0] = 0xFF;
        damaged[1] = 0x01;
        dir.writeBytes("_fynt.nar", damaged);
        EXPECT_EQ(_FYN63("subset", nullptr), 0);
        dir.writeBytes("_fynt.nar", file);
        expectNoTarget("damaged head");
    }
    // An empty group.
    writeCurrentGroup("", {});
    EXPECT_EQ(_FYN63("subset", nullptr), 0);
    expectNoTarget("empty group");
    writeCurrentGroup("", members);
    const Snapshot restored = snapshot(dir.path());

    // Writes that fail part way (the size of a file is limited): a limit
    // just below the size of each file of a whole target stops the build at
    // another file.
    fs::create_directories(dir.path() / "probe");
    ASSERT_EQ(_FYN63("probe", nullptr), 1);
    fyn::dataSetState().folderPrefix.clear();
    std::set<rlim_t> limits;
    for (const auto &e : fs::directory_iterator(dir.path() / "probe"))
        if (e.file_size() > 1) limits.insert(static_cast<rlim_t>(e.file_size() - 1));
    fs::remove_all(dir.path() / "probe");
    ASSERT_GE(limits.size(), 5u);
    for (rlim_t limit : limits) {
        SCOPED_TRACE(limit);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit l{};
            l.rlim_cur = l.rlim_max = limit;
            setrlimit(RLIMIT_FSIZE, &l);
            _exit(_FYN63("subset", nullptr) == 0 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the build did not report the failed write";
        expectNoTarget("limited writes");
        EXPECT_EQ(snapshot(dir.path()), restored);
    }
    // And with room, the same target is made.
    ASSERT_EQ(_FYN63("subset", nullptr), 1);
    fyn::dataSetState().folderPrefix.clear();
    EXPECT_EQ(snapshot(dir.path()), restored);
}

// A source in a data folder of its own, written into the base folder (an
// empty target name): the digit texts "_fynh" are the source's.
TEST_F(GroupDataSet, FromADataFolderIntoTheBaseFolder) {
    load(sample());
    const std::vector<std::string> texts = allTexts(records);
    std::vector<uint32_t> members{0, 3, 7, records - 1};
    writeCurrentGroup("", members);
    fs::create_directories(dir.path() / "src");
    for (const auto &e : fs::directory_iterator(dir.path()))
        if (e.is_regular_file() && e.path().filename().string().rfind("_fyn", 0) == 0)
            fs::rename(e.path(), dir.path() / "src" / e.path().filename());
    const Snapshot source = snapshot(dir.path() / "src");
    const auto digitTexts = fyn_test::dictionaryWords("src\\_fynh");
    ASSERT_FALSE(digitTexts.empty());
    ASSERT_EQ(_FYN02r("src"), 1);
    ASSERT_EQ(_FYN63("", nullptr), 1);
    EXPECT_EQ(fyn::dataSetState().folderPrefix, "");
    EXPECT_EQ(snapshot(dir.path() / "src"), source);
    EXPECT_EQ(fyn_test::dictionaryWords("_fynh"), digitTexts);
    ASSERT_EQ(_FYN02r(""), 1);
    EXPECT_EQ(groupNow(), std::set<uint32_t>(members.begin(), members.end()));
    for (uint32_t r = 0; r < records; ++r)
        EXPECT_EQ(recordText(r).second, std::count(members.begin(), members.end(), r) ? texts[r] : "") << r;
}

// A group above the threshold copies the index files and the record file
// whole (the threshold taken small here).
TEST_F(GroupDataSet, WholeCopyAboveTheThreshold) {
    load(sample());
    const std::vector<std::string> texts = allTexts(records);
    ASSERT_EQ(recordText(4).first, 1);
    ASSERT_EQ(_FYN16(("0000004 Name " + std::string("Новое имя"_cp866)).c_str()), 1);
    ASSERT_EQ(recordText(3).first, 1);
    ASSERT_EQ(_FYN16(("0000003 Name " + std::string("Чужое имя"_cp866)).c_str()), 1);
    std::vector<uint32_t> members;
    for (uint32_t r = 0; r < records; ++r)
        if (r % 4 != 3) members.push_back(r);
    writeCurrentGroup("", members);
    const Snapshot source = snapshot(dir.path());
    progressSeen.clear();
    auto &state = fyn::dataSetState();
    fs::create_directories(dir.path() / "whole");
    ASSERT_EQ(fyn::buildDataSetFromGroup(state, "whole", fyn::Progress(onProgress, nullptr),
                                         static_cast<uint32_t>(members.size()) - 1),
              1);
    EXPECT_EQ(progressSeen, (std::vector<int32_t>{0, 2, 10, 20, 25, 40, 60, 80, 96, 98, 100}));
    EXPECT_EQ(snapshot(dir.path()), source);
    for (const char *file : {"_fyny.ADM", "_fyni.ADM", "_fynn.ADM", "_fyns.ADM", "_fynt.nar"})
        EXPECT_EQ(dir.readBytes(std::string("whole/") + file), source.at(file)) << file;
    const auto userWords = fyn_test::dictionaryWordSet("whole\\_fynq");
    EXPECT_TRUE(userWords.count("0" + fyn::recordNumberText(4) + "0Name " + std::string("Новое имя"_cp866)));
    EXPECT_FALSE(userWords.count("0" + fyn::recordNumberText(3) + "0Name " + std::string("Чужое имя"_cp866)));
    state.folderPrefix.clear();
    std::vector<std::string> expected = texts;
    ASSERT_EQ(_FYN02r(""), 1);
    expected[4] = recordText(4).second;
    _FYN03r();
    expectTarget("whole", members, expected, false);
}

// A scaled delivery of three segments: a segment whose records are nearly
// all members, one without members, one with a few.
// (Under the sanitizers the records are the small ones of the boundary
// description, whose load takes a fraction of the time.)
TEST_F(GroupDataSet, SegmentsWithManyFewAndNoMembers) {
#ifdef __SANITIZE_ADDRESS__
    load(delivery::boundaryDescription(sample(), 16500));
#else
    load(delivery::scaleUp(sample(), 17500, 41));
#endif
    ASSERT_GT(records, 2 * fyn::kRecordsPerSegment);
    const std::vector<std::string> texts = allTexts(records);
    std::mt19937 random(7);
    std::vector<uint32_t> members;
    for (uint32_t r = 0; r < records; ++r) {
        const uint32_t s = fyn::segmentOfRecord(r);
        if ((s == 0 && random() % 10 != 0) || (s == 2 && random() % 500 == 0)) members.push_back(r);
    }
    members.push_back(records - 1);
    members.erase(std::unique(members.begin(), members.end()), members.end());
    writeCurrentGroup("", members);
    const Snapshot source = snapshot(dir.path());
    progressSeen.clear();
    fs::create_directories(dir.path() / "part");
    ASSERT_EQ(_FYN63("part", onProgress), 1);
    EXPECT_EQ(progressSeen, (std::vector<int32_t>{0, 2, 5, 23, 41, 60, 62, 75, 95, 96, 98, 100}));
    EXPECT_EQ(snapshot(dir.path()), source);
    fyn::dataSetState().folderPrefix.clear();
    expectTarget("part", members, texts, true);
}

// The threshold itself on a data set of more than 100,000 records (a long
// run: DBE_GROUP_DATA_SET_LARGE=1): a group of 100,000 records is rebuilt,
// one of 100,001 copied whole.
TEST_F(GroupDataSet, ThresholdOnALargeDataSet) {
    if (!std::getenv("DBE_GROUP_DATA_SET_LARGE")) GTEST_SKIP() << "set DBE_GROUP_DATA_SET_LARGE=1";
    load(delivery::scaleUp(sample(), 103000, 43));
    ASSERT_GT(records, fyn::kWholeCopyAbove + 1);
    const std::vector<std::string> texts = allTexts(records);
    for (uint32_t size : {fyn::kWholeCopyAbove + 1, fyn::kWholeCopyAbove}) {
        SCOPED_TRACE(size);
        std::vector<uint32_t> members;
        for (uint32_t r = records - size; r < records; ++r) members.push_back(r);
        writeCurrentGroup("", members);
        const std::string target = "large" + std::to_string(size);
        fs::create_directories(dir.path() / target);
        ASSERT_EQ(_FYN63(target.c_str(), nullptr), 1);
        fyn::dataSetState().folderPrefix.clear();
        const bool copied = size > fyn::kWholeCopyAbove;
        EXPECT_EQ(dir.readBytes(target + "/_fynt.nar") == dir.readBytes("_fynt.nar"), copied);
        expectTarget(target, members, texts, !copied);
    }
}

}  // namespace
