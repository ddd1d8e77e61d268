// A load from generated deliveries: the selection of new records, the
// record conversion and the load statistics, checked against what the
// description says, decoded by the Parts' rules independently of the
// loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "common/code_page_literal.h"
#include "common/code_pages.h"
#include "common/little_endian.h"
#include "common/system_files.h"
#include "fyn1.h"
#include "search/dataset/cp866_literal.h"
#include "search/dataset/record_code.h"
#include "search/dataset/record_reader.h"
#include "search/dataset/record_walk.h"
#include "search/dataset/record_word_restore.h"
#include "search/data_set_reader.h"
#include "search/engine_fixture.h"
#include "search/load/archive_field_words.h"
#include "search/load/delivered_load.h"
#include "search/load/load_state.h"
#include "search/load/load_statistics.h"
#include "search/load/new_record_selection.h"
#include "search/load/record_conversion.h"
#include "search/load/record_word.h"
#include "support/message_recorder.h"
#include "tools/delivery/delivered_words.h"
#include "tools/delivery/delivery_plan.h"
#include "tools/delivery/delivery_writer.h"
#include "tools/delivery/load_fixtures.h"
#include "tools/delivery/scale_up.h"

using fyn::operator""_cp866;
using dbe::operator""_cp1251;

namespace {

// A description that cannot be read is reported as a non-fatal failure and replaced by an empty
// one, so the calling test goes on and reports its own failures as well.
delivery::Description sample() {
    delivery::DescriptionError err;
    auto d = delivery::readDescriptionFile(DBE_SAMPLE_DELIVERY, err);
    EXPECT_TRUE(d) << err.message;
    return d ? *d : delivery::Description{};
}

// Puts the year first so that plain text comparison orders dates by time: "05.03.2001" becomes
// "20010305". The text needs at least six characters, since substr throws when its start lies past
// the end.
std::string ymd(const std::string &ddmmyyyy) {
    return ddmmyyyy.substr(6, 4) + ddmmyyyy.substr(3, 2) + ddmmyyyy.substr(0, 2);
}

// packRecCode gets a six-byte buffer, but only the first five bytes are the code as it stands in
// dictionary words. They are copied by length, so a zero byte among them would not cut the text.
std::string recordCode(uint32_t r) {
    unsigned char code[6];
    fyn::packRecCode(r, code);
    return std::string(reinterpret_cast<const char *>(code), 5);
}

// What the selection must give for a description and a cut-off date.
struct ExpectedSelection {
    std::vector<std::string> listed;  // "_fyn_nn" words in their order
    // Runs parallel to listed and listedEnterprises: entry k of all three describes one record,
    // and k is also the number that record has in the data set after the conversion.
    std::vector<uint32_t> listedRecords;
    std::vector<const delivery::Enterprise *> listedEnterprises;
    // The reported record numbers as seven digits each, in ascending order and with nothing
    // between them.
    std::string report;
};

// Sorts each enterprise into listed, reported or neither, working from the description alone. The
// order of the tests matters: the year is looked at before the cut-off, and the territory only for
// a record that is new. The result points into d.enterprises, so the description must outlive it
// and stay unchanged.
ExpectedSelection expectedSelection(const delivery::Description &d, const delivery::DeliveryPlan &plan,
                                    const std::string &cutOff) {
    // The map's key order is the order of the expected words, so the list needs no sort of its
    // own.
    std::map<std::string, std::pair<uint32_t, const delivery::Enterprise *>> listed;
    // Keyed by record number, which gives the report its ascending order and names a record once.
    // The bool is not read.
    std::map<uint32_t, bool> reported;
    for (std::size_t i = 0; i < d.enterprises.size(); ++i) {
        const auto &e = d.enterprises[i];
        const uint32_t r = plan.recordOfEnterprise[i];
        if (e.empty) continue;
        // A year before 1990 is reported whatever the cut-off is: 05.05.1987 is in the report of a
        // load from 01.01.2001, while 05.05.1999 is passed over silently by the next test.
        if (e.date.substr(6) < "1990") {
            reported[r] = true;
            continue;
        }
        // A record dated on the cut-off day itself is not new; only a later day passes.
        if (ymd(e.date) <= ymd(cutOff)) continue;
        std::string territory;
        // Only the first six characters count, and letters among them are dropped rather than
        // replaced. "AB123456" is cut to "AB1234" and leaves "1234", four digits, so the record is
        // reported.
        for (char c : e.kodTerr.substr(0, 6))
            if (c >= '0' && c <= '9') territory += c;
        if (territory.size() != 6) {
            reported[r] = true;
            continue;
        }
        // Territory, branch, year and record code, for example "010201", "03", "1995" and five
        // code bytes. The code at the end keeps records of the same group apart. With a
        // two-character branch the first 12 characters are the group that the statistics count.
        listed[territory + e.kodOtr + e.date.substr(6) + recordCode(r)] = {r, &e};
    }
    ExpectedSelection out;
    for (const auto &[key, v] : listed) {
        out.listed.push_back(key);
        out.listedRecords.push_back(v.first);
        out.listedEnterprises.push_back(v.second);
    }
    char number[16];
    for (const auto &[r, yes] : reported) {
        // Records 3 and 6 give "00000030000006"; the fixed width is what keeps the numbers
        // separable.
        std::snprintf(number, sizeof number, "%07u", r);
        out.report += number;
    }
    return out;
}

// The words a converted record holds, by the rules of the conversion.
class ExpectedWords {
public:
    // Indexes the product entries by group, two-digit branch and text. The group is the third
    // character of the code, or the fourth when the third is '6': code 034010000000 is filed under
    // "403 " and its text. A later entry with the same key replaces the earlier one.
    explicit ExpectedWords(const delivery::Description &d) : d_(d) {
        for (const auto &entry : d.products) {
            const char group = entry.code[2] == '6' ? entry.code[3] : entry.code[2];
            keys_[std::string(1, group) + entry.code.substr(0, 2) + " " + entry.text] = entry.code;
        }
    }

    // Builds each word with its leading type digit as the data set should return it. The result is
    // sorted at the end, so a comparison ignores the order within the record but still notices a
    // missing, extra or doubled word.
    std::vector<std::string> of(const delivery::Enterprise &e) const {
        std::vector<std::string> w;
        // An empty value gives no word at all, which is why most fields can be passed without a
        // test.
        auto plain = [&](const std::string &tag, const std::string &value) {
            if (!value.empty()) w.push_back("0" + tag + " " + value);
        };
        plain("NOMER_ANK", e.nomerAnk);
        plain("KOD_OTR", e.kodOtr);
        plain("KOD_TERR", e.kodTerr);
        plain("DATE1", e.date);
        plain("Name", e.name);
        plain("Addr", e.addr);
        plain("POST_INDEX", e.postIndex);
        plain("Mng", e.mng);
        for (const auto &t : e.tel) plain("Tel", t);
        for (const auto &f : e.fax) plain("Fax", f);
        if (!e.sobstv.empty()) {
            // The code is replaced by its text from the table; a code the table does not have is
            // kept as it is, as in "0SOBSTV 9" of the rules delivery.
            std::string text = e.sobstv;
            for (const auto &r : d_.sobstv)
                if (r.code == e.sobstv) text = r.text;
            plain("SOBSTV", text);
        }
        // The character before the value is '1' plus the value's length. "150" with the unit ". "
        // has length 3, which gives '4', so the word is "0Ccm \x13. 4150".
        auto counted = [&](const char *tag, const std::string &unit, const std::string &v) {
            if (!v.empty()) plain(tag, "\x13" + unit + std::string(1, static_cast<char>('1' + v.size())) + v);
        };
        counted("Ccm", ". ", e.ccm);
        counted("HotMest", "мест "_cp866, e.hotMest);
        counted("BadF", "% ", e.badF);
        if (!e.dateR.empty()) plain("DateR", "\x14/" + ymd(e.dateR));
        for (const auto &l : e.licences) {
            const std::string lic = std::string("Lic") + l.letter;
            plain(lic + "Dat", "\x14/" + ymd(l.date));
            if (l.number.empty()) continue;
            // The cast is needed because char may be signed and the limits lie above 0x7F. In code
            // page 866 the bytes from 0xA0 on include the small Cyrillic letters, so a text such
            // as "серия АБ" becomes a kind word; 0xFC is the numero sign and therefore still
            // starts a number. A number is cut at its first comma or semicolon, and with neither
            // it is kept whole.
            const unsigned char first = static_cast<unsigned char>(l.number[0]);
            if (first > 0x9F && first != 0xFC) plain(l.letter == 'N' ? "Vid_Lic" : lic + "Vid", l.number);
            else plain(lic + "Num", l.number.substr(0, l.number.find_first_of(",;")));
        }
        // A branch code with a text in the product entries is followed by that text; any other
        // code stands alone.
        for (const auto &code : e.branches) {
            std::string text;
            for (const auto &entry : d_.products)
                if (entry.code == code) text = entry.text;
            plain("Branch", text.empty() ? code : code + " " + text);
        }
        for (const auto &pl : e.productLists) {
            // An absent key only suppresses the Branch words. The list words below are written
            // either way.
            auto code = key(std::string(1, pl.group) + pl.branch + " " + pl.text);
            if (code) plain("Branch", *code);
            const std::string head = "4PrdList " + pl.text;
            // A list without items is one word that ends after its text, with no colon.
            if (pl.items.empty()) {
                w.push_back(head);
                continue;
            }
            for (std::size_t i = 0; i < pl.items.size(); ++i) {
                // Each item repeats the head, and all but the last end in a comma and 0x01 to show
                // that the list goes on. Items a and b under the text X give "4PrdList X:a,\x01"
                // and "4PrdList X:b".
                w.push_back(head + ":" + pl.items[i] + (i + 1 < pl.items.size() ? ",\x01" : ""));
                if (code) plain("Branch", *code + " " + pl.items[i]);
            }
        }
        for (const auto &p : e.products) {
            // The product's own group and the enterprise's branch are only defaults. When an entry
            // has exactly the product's name, its code supplies both, so the key below can match a
            // product of a foreign branch. With several such entries the last one decides.
            std::string group(1, p.group), branch = e.kodOtr;
            for (const auto &entry : d_.products)
                if (entry.text == p.name) {
                    group = std::string(1, entry.code[2] == '6' ? entry.code[3] : entry.code[2]);
                    branch = entry.code.substr(0, 2);
                }
            auto code = key(group + branch + " " + p.name);
            // The colon is written even when the note is empty, as in "5Prd Изделие :".
            w.push_back("5Prd " + p.name + " :" + p.note);
            if (code) plain("Branch", *code);
            // The amount, volume and price words need something in the branch position, so a
            // product without a known code gets a dot there.
            const std::string productBranch = code.value_or(".");
            if (!p.amount.empty()) w.push_back("5Prd2 " + productBranch + " " + p.amountUnit + " " + p.amount);
            if (!p.volume.empty()) w.push_back("5Prd4 " + productBranch + " " + p.volumeUnit + " " + p.volume);
            if (!p.price.empty()) w.push_back("5Prd6 " + productBranch + " " + p.currency + " " + p.price);
        }
        if (!e.commR.empty()) {
            // Delivered in pieces continued with 0x01; each piece after the
            // first is written as a continuation.
            bool first = true;
            for (const auto &pw : delivery::deliveredWords(e, d_)) {
                if (pw.head.compare(0, 6, "7CommR") != 0) continue;
                // Seven characters are "7CommR" and its blank. The first piece is kept as
                // delivered, and each later one gets 0x02 before its value.
                std::string value = pw.head.substr(7);
                w.push_back(first ? pw.head : "7CommR \x02" + value);
                first = false;
            }
        }
        std::sort(w.begin(), w.end());
        return w;
    }

private:
    // An absent key is an ordinary result, not an error: the callers then leave out the Branch
    // word.
    std::optional<std::string> key(const std::string &k) const {
        auto it = keys_.find(k);
        if (it == keys_.end()) return std::nullopt;
        return it->second;
    }
    // Held by reference, so the description passed to the constructor must live as long as this
    // object.
    const delivery::Description &d_;
    std::map<std::string, std::string> keys_;
};

using fyn_test::DataSetReader;

// The progress callback is a free function and has no other place to leave its values. The list
// outlives a test, so it must be cleared before a load whose calls are checked.
std::vector<int32_t> progressSeen;
void recordProgress(int32_t p) { progressSeen.push_back(p); }

// Each test delivers a description into the temporary folder, runs a load there and compares the
// files with expectations derived from description_ and plan_, not from the loader's own results.
class DeliveryLoad : public fyn_test::EngineTest {
protected:
    // Writes the delivery of a description; the plan stays for the checks.
    void deliver(const delivery::Description &d) {
        // Copied into the fixture before planning, because expectedSelection hands out pointers
        // into description_ that the checks use after the load.
        description_ = d;
        std::string error;
        auto plan = delivery::planDelivery(description_, error);
        // A failed ASSERT leaves only this helper; the calling test still runs on.
        ASSERT_TRUE(plan) << error;
        plan_ = std::move(*plan);
        ASSERT_TRUE(delivery::writeDelivery(plan_, base(), error)) << error;
    }

    std::vector<std::string> newRecordWords() {
        fyn::Dict nn(fyn::kStemNewRecords, fyn::kOpenReadOnly);
        std::vector<std::string> out;
        fyn::WordRange all = nn.range("");
        // The words are fetched by number from first to last. A number that cannot be restored
        // becomes "?", so it spoils the comparison instead of shortening the list unnoticed. Tests
        // also call this after "_fyn_nn" is gone and expect an empty result.
        for (int32_t n = all.first; n <= all.last; ++n) out.push_back(nn.restore(n).value_or("?"));
        return out;
    }

    std::string text(const std::string &relative) {
        auto b = dir.readBytes(relative);
        return std::string(b.begin(), b.end());
    }

    // Every listed record of the data set holds the words of its enterprise.
    void expectConverted(const ExpectedSelection &want) {
        DataSetReader reader(base());
        ASSERT_TRUE(reader.ok());
        // Rounds up to whole segments of 8192 records: 8192 records give 1, 8193 give 2 and none
        // give 0.
        ASSERT_EQ(reader.header().segmentCount(), static_cast<int32_t>((want.listed.size() + 8191) / 8192));
        ExpectedWords model(description_);
        // The conversion numbers the records anew in the order of the list, so data set record k
        // is compared with listed entry k and not with its delivered number.
        for (uint32_t k = 0; k < want.listed.size(); ++k) {
            SCOPED_TRACE("converted record " + std::to_string(k) + ", delivered " +
                         std::to_string(want.listedRecords[k]));
            auto got = reader.words(k);
            ASSERT_TRUE(got);
            EXPECT_EQ(*got, model.of(*want.listedEnterprises[k]));
            // Stops at the first bad record to avoid thousands of follow-up messages. HasFailure
            // also sees failures from before this call, in which case only record 0 is compared.
            if (HasFailure()) return;
        }
        // The record just past the last must not be readable, which shows that nothing was
        // appended.
        EXPECT_FALSE(reader.words(static_cast<uint32_t>(want.listed.size())));
    }

    delivery::Description description_;
    delivery::DeliveryPlan plan_;
};

// Dates around the cut-off, years before 1990, territories with letters.
delivery::Description withSelectionCases(delivery::Description d) {
    // Leaves the record numbers 50, 51 and 52 without an enterprise: index 49 stays 49, index 50
    // becomes 53. The selection has to step over the gap and still name the later records
    // correctly.
    for (uint32_t i = 0; i < d.enterprises.size(); ++i) d.enterprises[i].record = i < 50 ? i : i + 3;
    auto &e = d.enterprises;
    e[1].date = "01.01.2001";   // the cut-off: neither listed nor reported
    e[2].date = "31.12.2000";   // earlier
    e[3].date = "02.01.2001";   // later
    e[4].date = "05.05.1987";   // reported (before 1990)
    e[5].date = "05.05.1999";   // earlier than the cut-off, not reported
    e[6].date = "05.05.2003";
    e[6].kodTerr = "AB123456";  // four digits in its first six: reported
    // An empty record is neither listed nor reported, whatever its other fields hold.
    e[7].empty = true;
    // Reported like record 4. With record 6 these are the three report entries that the cases add.
    e[8].date = "01.02.1989";
    return d;
}

TEST_F(DeliveryLoad, SelectsAndConvertsAsDescribed) {
    auto d = withSelectionCases(delivery::scaleUp(sample(), 700, 11));
    deliver(d);
    progressSeen.clear();
    ASSERT_EQ(fyn::loadDelivery(fyn::loadState(), "01.01.2001", recordProgress), 1);
    const auto want = expectedSelection(description_, plan_, "01.01.2001");
    // Guards the comparisons below, which would prove little on a short or empty list.
    ASSERT_GT(want.listed.size(), 200u);
    EXPECT_EQ(newRecordWords(), want.listed);
    EXPECT_EQ(text("_fynt.prt"), want.report);
    EXPECT_EQ(fyn::loadState().selection.listed, want.listed.size());
    expectConverted(want);
    // The record count went to "_fynk".
    fyn::Dict fields("_fynk", fyn::kOpenReadOnly);
    char count[16];
    // The count has seven digits after the "n", so 350 records would be stored as "n0000350".
    std::snprintf(count, sizeof count, "n%07zu", want.listed.size());
    EXPECT_TRUE(fields.find(count)) << count;
    // Progress: 5, then the selection's 6 to 25, the conversion up to 50.
    ASSERT_FALSE(progressSeen.empty());
    EXPECT_EQ(progressSeen.front(), 5);
    // Counts calls and not distinct values; twenty is one call for each step from 6 to 25.
    EXPECT_EQ(std::count_if(progressSeen.begin(), progressSeen.end(), [](int p) { return p > 5 && p <= 25; }), 20);
    EXPECT_EQ(progressSeen.back(), 50);
}


// The statistics lines of a selection, by the description's names.
std::string expectedStatistics(const delivery::Description &d, const ExpectedSelection &want) {
    // Looks a name up by level and code together, since the same code may stand on more than one
    // level. An unknown code gives an empty column, not a missing one.
    auto territory = [&](char level, const std::string &code) {
        for (const auto &t : d.territories)
            if (t.level == level && t.code == code) return fyn::statisticsName(t.name);
        return std::string();
    };
    auto branchName = [&](const std::string &code) {
        for (const auto &b : d.branches)
            if (b.code == code) return fyn::statisticsName(b.name);
        return std::string();
    };
    // Groups by the first 12 characters, six of territory, two of branch and four of year. The map
    // returns them in text order, which is also the expected order of the lines.
    std::map<std::string, unsigned> groups;
    for (const auto &w : want.listed) ++groups[w.substr(0, 12)];
    std::string out;
    for (const auto &[key, count] : groups) {
        const std::string t6 = key.substr(0, 6);
        // The six-digit code is tried on level '1' first and then on level '2'; the two-digit and
        // four-digit codes are looked up on one level only.
        std::string region = territory('1', t6);
        if (region.empty()) region = territory('2', t6);
        // One record under "010201031995" gives the columns 01, name, 0102, name, 010201, name,
        // 03, name, 1995 and 1, separated by semicolons and closed by CR LF.
        out += key.substr(0, 2) + ";" + territory('0', key.substr(0, 2)) + ";" + key.substr(0, 4) + ";" +
               territory('1', key.substr(0, 4)) + ";" + t6 + ";" + region + ";" + key.substr(6, 2) + ";" +
               branchName(key.substr(6, 2)) + ";" + key.substr(8, 4) + ";" + std::to_string(count) + "\r\n";
    }
    return out;
}

TEST_F(DeliveryLoad, StatisticsOfTheLoadAndNoneOfAnEarlierOne) {
    auto d = delivery::scaleUp(sample(), 300, 5);
    // A name with the statistics' separator.
    for (auto &t : d.territories)
        if (t.level == '0') t.name += "; СНГ"_cp866;
    deliver(d);
    ASSERT_EQ(fyn::loadDelivery(fyn::loadState(), "01.01.2000", nullptr), 1);
    const auto want = expectedSelection(description_, plan_, "01.01.2000");
    ASSERT_FALSE(want.listed.empty());
    EXPECT_EQ(_FYN43(), 0);
    const std::string stats = text("_fyn_stt.txt");
    EXPECT_EQ(stats, expectedStatistics(description_, want));
    // The expected text above is built with statisticsName itself, so it could not show an error
    // in that function. This line checks directly that the semicolon inside the name became a
    // comma and that the file is in code page 1251.
    EXPECT_NE(stats.find(dbe::cp866ToCp1251(", СНГ;"_cp866)), std::string::npos);
    // "_fyn_nn" is gone; a second _FYN43 writes an empty file and cannot delete it.
    EXPECT_TRUE(newRecordWords().empty());
    EXPECT_EQ(_FYN43(), -1);
    EXPECT_EQ(text("_fyn_stt.txt"), "");
    // A later load in the same folder does not find the earlier statistics.
    std::ofstream(dir.path() / "_fyn_stt.txt") << "01;old;0102;old;010201;old;03;old;2001;5\r\n";
    ASSERT_EQ(fyn::loadDelivery(fyn::loadState(), "01.01.2100", nullptr), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fyn_stt.txt"));
}

TEST_F(DeliveryLoad, NoNewRecordsWriteNoBatch) {
    deliver(delivery::scaleUp(sample(), 40, 2));
    // No record is dated after 2100, yet the load returns 1: an empty selection counts as success.
    ASSERT_EQ(fyn::loadDelivery(fyn::loadState(), "01.01.2100", nullptr), 1);
    EXPECT_TRUE(newRecordWords().empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fynt.nar"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fyny.ADM"));
    fyn::Dict fields("_fynk", fyn::kOpenReadOnly);
    // The count is stored even when it is zero.
    EXPECT_TRUE(fields.find("n0000000"));
    EXPECT_EQ(_FYN43(), 0);
    EXPECT_EQ(text("_fyn_stt.txt"), "");
}

TEST_F(DeliveryLoad, MissingInputsWriteNothing) {
    deliver(delivery::scaleUp(sample(), 20, 2));
    // Lists only the top level of the folder, because directory_iterator does not descend.
    // Removing an input from "fyn_data" therefore leaves the listing unchanged, and a difference
    // means that the load left or removed a file of its own.
    auto listing = [&] {
        std::set<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(dir.path())) names.insert(e.path().filename());
        return names;
    };
    const auto before = listing();
    // Both dates are refused: one lacks the leading zeros of day and month, the other is empty.
    EXPECT_EQ(fyn::loadDelivery(fyn::loadState(), "1.1.2000", nullptr), 0);
    EXPECT_EQ(fyn::loadDelivery(fyn::loadState(), "", nullptr), 0);
    struct Case {
        const char *file;
    } cases[] = {{"fyn_data/_fynj.txt"}, {"fyn_data/_fynt.nar"}, {"fyn_data/_fyny.ADM"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const auto kept = dir.readBytes(c.file);
        std::filesystem::remove(dir.path() / c.file);
        EXPECT_EQ(fyn::loadDelivery(fyn::loadState(), "01.01.2000", nullptr), 0);
        EXPECT_EQ(listing(), before);
        // Put back before the next case, so that exactly one input is absent at a time.
        dir.writeBytes(c.file, kept);
    }
    // A highest record that is no number.
    const auto kept = dir.readBytes("fyn_data/_fynj.txt");
    dir.writeBytes("fyn_data/_fynj.txt", {'x', '\r', '\n'});
    EXPECT_EQ(fyn::loadDelivery(fyn::loadState(), "01.01.2000", nullptr), 0);
    dir.writeBytes("fyn_data/_fynj.txt", kept);
    EXPECT_EQ(listing(), before);
    // The same call succeeds once everything is restored, which ties the zeros above to the inputs
    // and not to the description or the date.
    EXPECT_EQ(fyn::loadDelivery(fyn::loadState(), "01.01.2000", nullptr), 1);
}

TEST(DeliveryLoadText, LinesAndDates) {
    EXPECT_EQ(fyn::dateAsYyyymmdd("05.03.2001"), "20010305");
    // The year must have four digits, and a letter in it is refused as well; both give no value
    // rather than a guessed date.
    EXPECT_EQ(fyn::dateAsYyyymmdd("05.03.01"), std::nullopt);
    EXPECT_EQ(fyn::dateAsYyyymmdd("05.03.20a1"), std::nullopt);
    // A comma separates items only when a blank follows and it stands outside parentheses. "b (c,
    // d)" therefore stays whole, and so does "a,b" in the next check.
    EXPECT_EQ(fyn::splitListItems("a, b (c, d), e"), (std::vector<std::string>{"a", "b (c, d)", "e"}));
    EXPECT_EQ(fyn::splitListItems("a,b"), (std::vector<std::string>{"a,b"}));
}


// The rules delivery: one record per rule of the selection and the
// conversion (examples/delivery/rules.json, each enterprise with a comment).
TEST_F(DeliveryLoad, RulesDelivery) {
    delivery::DescriptionError err;
    auto d = delivery::readDescriptionFile(DBE_RULES_DELIVERY, err);
    ASSERT_TRUE(d) << err.message;
    deliver(*d);
    {
        // The lost words are reported once, with their counts.
        dbe::test::MessageRecorder messages;
        ASSERT_EQ(fyn::loadDelivery(fyn::loadState(), "01.01.1995", nullptr), 1);
        // One message covers the whole load. Its total of 7 is the sum of the two causes, 1 and 6,
        // which are checked again below as wordsRefused and wordsOverLimit.
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().caption, "_FYN23");
        EXPECT_EQ(messages.last().text,
                  "Не записано слов загружаемых записей: 7 (длиннее, чем принимает словарь: 1; сверх 999 слов "
                  "записи: 6)"_cp1251);
    }
    // Four numbers of seven digits: records 3, 6, 8 and 11.
    EXPECT_EQ(text("_fynt.prt"), "0000003000000600000080000011");
    std::vector<std::string> keys;
    for (const auto &w : newRecordWords()) keys.push_back(w.substr(0, 12));
    // Delivered record numbers in list order. Records 12 to 15 share the group "010307052004" and
    // are ordered by their record code alone. The position here is the number recordWords takes:
    // recordWords(3) reads delivered record 12 and recordWords(7) delivered record 9.
    const std::vector<uint32_t> order = {0, 5, 4, 12, 13, 14, 15, 9};
    ASSERT_EQ(keys, (std::vector<std::string>{"010201031995", "010201032003", "010201051999", "010307052004",
                                              "010307052004", "010307052004", "010307052004", "010307072003"}));
    for (std::size_t k = 0; k < order.size(); ++k)
        EXPECT_EQ(newRecordWords()[k].substr(12), recordCode(order[k])) << k;

    // The conversion rules, in the record's order: fields with a display
    // order first (order, then running number), then the others by running
    // number, then the branch words.
    fyn::Dict words("_fyny", fyn::kOpenReadOnly);
    auto file = dbe::openFile(base() + "_fynt.nar", "rb");
    ASSERT_TRUE(file);
    fyn::StdioRecordSource source(file);
    fyn::RecordReader reader(source);
    auto header = fyn::readRecordFileHeader(source);
    ASSERT_TRUE(header);
    // Reads a record straight from the files. The segment is given by baseOf(0), so only the code
    // from its third byte on is passed, and k must lie in segment 0. The first three bytes of each
    // restored word are cut off, which leaves type digit, tag and value. A record that cannot be
    // read gives an empty list and so fails its comparison.
    auto recordWords = [&](uint32_t k) {
        unsigned char code[6];
        fyn::packRecCode(k, code);
        std::vector<std::string> out;
        if (reader.readRecord(*header->baseOf(0), code + 2) != 1) return out;
        for (const auto &w : fyn::restoreRecordWords(reader.currentRecord(), 0, words).words) out.push_back(w.substr(3));
        return out;
    };
    const std::vector<std::string> rules = {
        "0Name Правила"_cp866,
        "0Tel (095) 123-45-67",
        "0Tel (095) 234-56-78",
        "0Fax (095) 333-33-33",
        "0SOBSTV Государственная"_cp866,
        "0SOBSTV 9",
        "0Ccm \x13. 4150",
        "0BadF 1000",
        "0DateR \x14/20010305",
        "0NOMER_ANK 0000013",
        "0KOD_OTR 05",
        "0KOD_TERR 010307000100003",
        "0DATE1 04.04.2004",
        "0DateP \x14/19980305",
        "0Servis Продукция и услуги"_cp866,
        "0Prib \x11руб - 5315"_cp866,
        "0LicBDat \x14/20030512",
        "0LicBNum 77",
        "0LicCDat \x14/19970201",
        "0LicCVid серия АБ"_cp866,
        "2Prd штучно"_cp866,
        "0Keep y",
        "0Pack \x14.20030201",
        "7CommR Примечание: первое,\x01"_cp866,
        "7CommR Примечание:второе (а, б),\x01"_cp866,
        "7CommR Примечание:третье"_cp866,
        "0Branch 034010000000 Станки металлорежущие"_cp866,
    };
    EXPECT_EQ(recordWords(3), rules);
    EXPECT_EQ(recordWords(0), (std::vector<std::string>{"0Name Предприятие 1"_cp866, "0Tel (812) 111-11-11",
                                                        "0Tel (812) 222-22-22", "0NOMER_ANK 0000001", "0KOD_OTR 03",
                                                        "0KOD_TERR 010201000100001", "0DATE1 02.01.1995"}));
    // Two KOD_OTR: listed once under the later one, both words kept.
    auto two = recordWords(7);
    EXPECT_EQ(std::count(two.begin(), two.end(), "0KOD_OTR 05") + std::count(two.begin(), two.end(), "0KOD_OTR 07"), 2);
    // A name as long as a delivered word may be is kept whole; an amount
    // word that the conversion makes too long for the engine (its unit is a
    // shared text of the delivery) is refused and counted, and the record
    // keeps its other words. Words past the running
    // number 999 are counted.
    EXPECT_EQ(recordWords(4).front(), "0Name " + std::string(205, 'A'));
    // The product word remains although its amount word was refused, so one word that is too long
    // costs neither the record nor the product.
    EXPECT_EQ(recordWords(6), (std::vector<std::string>{"0Name Длинный список"_cp866, "0NOMER_ANK 0000016",
                                                        "0KOD_OTR 05", "0KOD_TERR 010307000100003",
                                                        "0DATE1 04.04.2004", "5Prd Изделие :"_cp866}));
    EXPECT_EQ(fyn::loadState().conversion.wordsRefused, 1u);
    // The running numbers 0 to 999 allow 1000 words; the six beyond them are the ones counted
    // next.
    EXPECT_EQ(recordWords(5).size(), 1000u);
    EXPECT_EQ(fyn::loadState().conversion.wordsOverLimit, 6u);
    std::fclose(file);
}


// The environment variable allows a run with another size without a rebuild. A text that is no
// number gives 0, which the caller raises to its minimum.
uint32_t boundaryRecords() {
    const char *env = std::getenv("DBE_BOUNDARY_RECORDS");
    return env ? static_cast<uint32_t>(std::strtoul(env, nullptr, 10)) : 8300u;
}

// Across the batch boundary: records 8191 and 8192 of the data set, the
// second batch, and the classes of the record words by use.
TEST_F(DeliveryLoad, BoundaryDeliveryAcrossTheBatch) {
    // At least 8200 records, so the second batch holds at least 8 beyond the 8192 of the first.
    const uint32_t records = std::max(boundaryRecords(), 8200u);
    deliver(delivery::boundaryDescription(sample(), records));
    ASSERT_EQ(fyn::loadDelivery(fyn::loadState(), "01.01.2000", nullptr), 1);
    const auto want = expectedSelection(description_, plan_, "01.01.2000");
    ASSERT_EQ(want.listed.size(), records);
    // Holds for 8193 to 16,384 records, which also limits what DBE_BOUNDARY_RECORDS may ask for.
    EXPECT_EQ(fyn::loadState().conversion.batches, 2u);
    expectConverted(want);
    // The class checks read the same files, so they would only add noise once the records are
    // known to be wrong.
    if (HasFailure()) return;

    // Classes of segment 0: the texts used by most records are 0x80, then
    // 0x81 down to the 16,384th, and a text used by one record is 0x82.
    fyn::Dict words("_fyny", fyn::kOpenReadOnly);
    ASSERT_TRUE(words.isOpen());
    auto file = dbe::openFile(base() + "_fynt.nar", "rb");
    fyn::StdioRecordSource source(file);
    fyn::RecordReader records0(source);
    auto header = fyn::readRecordFileHeader(source);
    ASSERT_TRUE(header);
    std::map<std::string, std::pair<uint32_t, unsigned char>> use;  // text: records, class
    uint32_t highestNumber = 0;
    for (uint32_t k = 0; k < 8192; ++k) {
        unsigned char code[6];
        fyn::packRecCode(k, code);
        ASSERT_EQ(records0.readRecord(*header->baseOf(0), code + 2), 1);
        for (uint32_t n : fyn::recordWordNumbers(records0.currentRecord())) highestNumber = std::max(highestNumber, n);
        // A text that occurs twice in one record counts once, because the ranking is by records
        // and not by occurrences.
        std::set<std::string> seen;
        for (const auto &w : fyn::restoreRecordWords(records0.currentRecord(), 0, words).words) {
            if (!seen.insert(w.substr(3)).second) continue;
            // The key leaves out the first three bytes, since the third is the class itself. The
            // class seen last is kept for the text.
            auto &u = use[w.substr(3)];
            ++u.first;
            u.second = static_cast<unsigned char>(w[2]);
        }
    }
    std::fclose(file);
    EXPECT_GE(highestNumber, 0x4000u);  // word numbers of three bytes
    // The lowest values start at the maximum and the highest at zero, so the first text of a class
    // always sets them.
    uint32_t lowest80 = UINT32_MAX, highest81 = 0, lowest81 = UINT32_MAX, highest82 = 0;
    std::size_t in80 = 0, in81 = 0, ranked = 0;
    for (const auto &[t, u] : use) {
        ranked += u.first > 1;
        if (u.second == 0x80) lowest80 = std::min(lowest80, u.first), ++in80;
        if (u.second == 0x81) highest81 = std::max(highest81, u.first), lowest81 = std::min(lowest81, u.first), ++in81;
        if (u.second == 0x82) highest82 = std::max(highest82, u.first);
    }
    // More texts are used repeatedly than there are ranks. Without this surplus the cut at 16,384
    // would not be put to the test.
    EXPECT_GT(ranked, 16384u);
    EXPECT_LE(in80, 128u);
    EXPECT_GE(in80, 120u);
    // Equality is allowed here and in the check of 0x82 below, because texts with the same use can
    // fall on either side of a class limit.
    EXPECT_GE(lowest80, highest81);
    EXPECT_GE(lowest81, 2u);
    EXPECT_LE(highest82, lowest81);
    EXPECT_EQ(in80 + in81, 16384u - 1);  // the closing word takes one rank and is no record word
    // A text that is absent gets a new entry with class 0 from the map, so the check fails instead
    // of reading something invalid.
    EXPECT_EQ(use["4PrdList Список ста двадцати девяти"_cp866].second, 0x80);
    EXPECT_EQ(use["4PrdList Список ста двадцати восьми"_cp866].second, 0x80);
    EXPECT_EQ(use["4PrdList Список одного"_cp866].second, 0x82);
}

TEST_F(DeliveryLoad, FewNewRecordsManySegments) {
    deliver(delivery::multiSegmentDescription(sample(), 9000, 100, 50000));
    ASSERT_EQ(fyn::loadDelivery(fyn::loadState(), "01.01.2001", nullptr), 1);
    const auto want = expectedSelection(description_, plan_, "01.01.2001");
    EXPECT_GE(want.listed.size(), 90u);
    EXPECT_LE(want.listed.size(), 100u);
    EXPECT_EQ(newRecordWords(), want.listed);
    // Examined up to the end of the delivered segments, not to 50000.
    EXPECT_EQ(fyn::loadState().selection.examined, 2u * 8192u);
    expectConverted(want);
}


// Damages the first record of the delivered block that holds record r: its
// length reaches past the block, so no record of the block can be read.
void damageDeliveredBlock(const fyn_test::TempFolder &dir, uint32_t r) {
    // Works for records of segment 0 only. The base is read at byte 2 of the file and points to a
    // table of four-byte block offsets, one for each 32 records. Record 40 uses entry 1, so
    // records 32 to 63 are lost together.
    auto bytes = dir.readBytes("fyn_data/_fynt.nar");
    const uint32_t base = dbe::get32(bytes.data() + 2);  // segment 0: the base names the block offsets
    const uint32_t block = dbe::get32(bytes.data() + base + 4 * (r / 32));
    // The two bytes are a little-endian length of 0x7FFF, or 32,767.
    bytes[block] = 0xFF;
    bytes[block + 1] = 0x7F;
    dir.writeBytes("fyn_data/_fynt.nar", bytes);
}

TEST_F(DeliveryLoad, DamagedRecordsAreSkippedInTheSelection) {
    deliver(delivery::scaleUp(sample(), 120, 3));
    damageDeliveredBlock(dir, 40);
    ASSERT_EQ(fyn::loadDelivery(fyn::loadState(), "01.01.1990", nullptr), 1);
    // One damaged block costs all its 32 records, and the load still succeeds.
    EXPECT_EQ(fyn::loadState().selection.unreadable, 32u);
    for (const auto &w : newRecordWords()) {
        // The record code follows the 12 characters of territory, branch and year.
        uint32_t r = fyn::unpackRecCode(reinterpret_cast<const unsigned char *>(w.data() + 12));
        EXPECT_TRUE(r < 32 || r >= 64) << r;
    }
    EXPECT_GT(newRecordWords().size(), 60u);
}

// A listed record that cannot be read when it is converted is written as a
// record without words, so the records after it keep their places.
TEST_F(DeliveryLoad, AnUnreadableListedRecordKeepsItsPlace) {
    // Runs the steps of a load one by one, because the damage has to happen between the selection
    // and the conversion; loadDelivery leaves no such gap.
    deliver(delivery::scaleUp(sample(), 120, 3));
    fyn::LoadState &state = fyn::loadState();
    // The load state is shared by all tests of the process, so counters from an earlier load would
    // otherwise be added to these.
    state.selection = {};
    state.conversion = {};
    ASSERT_TRUE(state.delivered.open(base() + "fyn_data\\_fynt.nar"));
    ASSERT_TRUE(state.deliveredWords.open("fyn_data\\_fyny", fyn::kOpenReadOnly));
    ASSERT_EQ(fyn::buildProductBranchKeys(), 1);
    ASSERT_EQ(fyn::loadDataSetConstants(), 1);
    ASSERT_TRUE(state.fields.open("_fynk", fyn::kOpenWritable));
    // The records run from 0 to 119, and the cut-off is passed here already turned into year,
    // month and day.
    ASSERT_EQ(fyn::selectNewRecords(state, nullptr, nullptr, 119, "19900101"), 1);
    // The file is closed before its bytes are replaced and opened again afterwards, so that the
    // conversion reads the damaged block and not the state the selection saw.
    state.delivered.close();
    damageDeliveredBlock(dir, 40);
    ASSERT_TRUE(state.delivered.open(base() + "fyn_data\\_fynt.nar"));
    ASSERT_EQ(_FYN23(nullptr), 1);
    state.delivered.close();
    state.deliveredWords.close();
    state.fields.close();

    // Computed from the description, which the damage does not touch, so the records of the lost
    // block are still expected in the list.
    auto want = expectedSelection(description_, plan_, "01.01.1990");
    EXPECT_EQ(state.conversion.unreadable, 32u);
    DataSetReader reader(base());
    ExpectedWords model(description_);
    for (uint32_t k = 0; k < want.listed.size(); ++k) {
        auto got = reader.words(k);
        ASSERT_TRUE(got) << k;
        const uint32_t r = want.listedRecords[k];
        // Records 32 to 63 must exist without words. If they were left out, every later k would
        // meet the words of another enterprise.
        EXPECT_EQ(*got, r >= 32 && r < 64 ? std::vector<std::string>{} : model.of(*want.listedEnterprises[k])) << r;
    }
}


TEST_F(DeliveryLoad, SelectionHelpersAreReleasedFromTheSystemFolder) {
    for (const char *name : {"5atmp", "5btmp"}) makeDictionary(name, {"x"});
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "5atmp.ADM"));
    EXPECT_EQ(_FYN44(), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "5atmp.ADM"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "5btmp.ADM"));
    // A second call finds nothing to remove and still reports success.
    EXPECT_EQ(_FYN44(), 1);
}


// Text lines lose only their line ends: an LF-only line, a last line without
// one and a line of one character keep every character.
TEST_F(DeliveryLoad, ConstantLinesAndTheArchiveLink) {
    // Covers the line forms in one text: CR LF, LF alone, a single character, and an end without
    // any line break.
    const std::string constants = "0Name 010 Name\r\nkpName=0001\nx\r\nvSOBSTV 1$A";
    dir.writeBytes("_fyndat.txt", std::vector<unsigned char>(constants.begin(), constants.end()));
    std::filesystem::create_directories(dir.path() / "fyn_data");
    makeDictionary("fyn_data\\_fynh", {"t0ABC", "0Other 010"});
    ASSERT_EQ(fyn::loadDataSetConstants(), 1);
    fyn::Dict fields("_fynk", fyn::kOpenReadOnly);
    // The line "kpName=0001" arrives without its leading "k". "0Other 010" comes from the
    // delivered "_fynh" and is stored beside the constants.
    for (const char *w : {"0Name 010 Name", "pName=0001", "x", "vSOBSTV 1$A", "0Other 010"})
        EXPECT_TRUE(fields.find(w)) << w;
    // Four lines of the text and one word of the dictionary. "t0ABC" is not among them: it goes to
    // "_fynh" as "ABC".
    EXPECT_EQ(fields.range("").size(), 5);
    fyn::Dict digits("_fynh", fyn::kOpenReadOnly);
    EXPECT_TRUE(digits.find("ABC"));

    // No link file means no value. With one, only its first line counts, and its trailing blanks
    // are removed.
    EXPECT_EQ(fyn::readArchiveLink(base()), std::nullopt);
    const std::string ini = "D:\\archive\\  \r\nsecond line\r\n";
    dir.writeBytes("fyn_data/_fyn.ini", std::vector<unsigned char>(ini.begin(), ini.end()));
    EXPECT_EQ(fyn::readArchiveLink(base()), "D:\\archive\\");
}


// The word builder of archive records writes "_fynnn" through the engine,
// and writeBatch takes that batch dictionary into the data set, as the
// update archive's load will.
TEST_F(DeliveryLoad, ArchiveWordsThroughTheBatchDictionary) {
    // Maps a product text to its branch code after the dollar sign. The words below carry that
    // code without its first character: 301203000000 becomes 01203000000.
    makeDictionary("_fynv1", {"212 Молоко$301203000000"_cp866});
    fyn::FieldCatalogue catalogue;
    catalogue.currencyUnits = {"руб$"_cp866};
    catalogue.slots = {{"Name", 'N', '1', "0001"}, {"Prd", '5', '1', "N"}, {"Tel", 'N', '8', "0005"}};
    {
        // The three dictionaries live in an inner block, so they are closed before writeBatch
        // opens the batch by name.
        fyn::Dict batch("_fynnn", fyn::kOpenWritable), keys("_fynv1", fyn::kOpenReadOnly),
            found("_fynvv", fyn::kOpenWritable);
        fyn::DictArchiveWordTarget target(batch, keys, found);
        fyn::ArchiveWordBuilder b(catalogue, target);
        for (uint32_t record = 0; record < 3; ++record) {
            // The counter numbers the words within one record and has to start again for the next
            // one.
            b.wordCounter = 0;
            // The builder takes its text in code page 1251, while the words read back at the end
            // are in code page 866.
            fyn::addArchiveFieldWords(b, "Name", dbe::cp866ToCp1251("Завод "_cp866) + std::to_string(record), record);
            fyn::addArchiveFieldWords(b, "KOD_OTR", "12", record);
            // "Exp" has no slot in the catalogue and must still give an ordinary word.
            fyn::addArchiveFieldWords(b, "Exp", "x", record);
            // The value splits at the semicolon and the area code is carried over: "(095) 1" and
            // "(095) 2".
            fyn::addArchiveFieldWords(b, "Tel", "(095) 1; 2", record);
            fyn::addArchiveFieldWords(b, "Prd", dbe::cp866ToCp1251("Молоко 1.500000e+003 руб"_cp866), record);
        }
        EXPECT_EQ(b.stats.wordsRefused, 0u);
        fyn::selectSegment(0);
        // The key that was used is copied whole into "_fynvv".
        EXPECT_TRUE(found.find("212 Молоко$301203000000"_cp866));
    }
    // Takes the batch into the data set and removes "_fynnn", as the next check shows.
    ASSERT_EQ(fyn::writeBatch(0), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fynnn.ADM"));
    DataSetReader reader(base());
    ASSERT_TRUE(reader.ok());
    for (uint32_t record = 0; record < 3; ++record) {
        auto words = reader.words(record);
        ASSERT_TRUE(words) << record;
        // The last literal is split after \x10 because a hexadecimal escape takes in every hex
        // digit that follows, so "5315" would otherwise become part of it.
        std::vector<std::string> want = {"0Name Завод "_cp866 + std::to_string(record), "0KOD_OTR 12", "0Exp x",
                                         "0Tel (095) 1", "0Tel (095) 2", "5Prd Молоко"_cp866,
                                         "0Branch 01203000000", "5Prd2 01203000000 руб \x10" "5315"_cp866};
        std::sort(want.begin(), want.end());
        EXPECT_EQ(*words, want) << record;
    }
    EXPECT_FALSE(reader.words(3));
}

}  // namespace
