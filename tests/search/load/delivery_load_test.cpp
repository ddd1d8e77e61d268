// A load from generated deliveries: the selection of new records, the
// record conversion and the load statistics, checked against what the
// description says, decoded by the Parts' rules independently of the
// loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "common/code_pages.h"
#include "common/system_files.h"
#include "fyn1.h"
#include "search/dataset/cp866_literal.h"
#include "search/dataset/record_code.h"
#include "search/dataset/record_reader.h"
#include "search/dataset/record_word_restore.h"
#include "search/engine_fixture.h"
#include "search/load/delivered_load.h"
#include "search/load/load_state.h"
#include "search/load/load_statistics.h"
#include "search/load/new_record_selection.h"
#include "search/load/record_word.h"
#include "tools/delivery/delivered_words.h"
#include "tools/delivery/delivery_plan.h"
#include "tools/delivery/delivery_writer.h"
#include "tools/delivery/scale_up.h"

using fyn::operator""_cp866;

namespace {

delivery::Description sample() {
    delivery::DescriptionError err;
    auto d = delivery::readDescriptionFile(DBE_SAMPLE_DELIVERY, err);
    EXPECT_TRUE(d) << err.message;
    return d ? *d : delivery::Description{};
}

std::string ymd(const std::string &ddmmyyyy) {
    return ddmmyyyy.substr(6, 4) + ddmmyyyy.substr(3, 2) + ddmmyyyy.substr(0, 2);
}

std::string recordCode(uint32_t r) {
    unsigned char code[6];
    fyn::packRecCode(r, code);
    return std::string(reinterpret_cast<const char *>(code), 5);
}

// What the selection must give for a description and a cut-off date.
struct ExpectedSelection {
    std::vector<std::string> listed;  // "_fyn_nn" words in their order
    std::vector<uint32_t> listedRecords;
    std::vector<const delivery::Enterprise *> listedEnterprises;
    std::string report;
};

ExpectedSelection expectedSelection(const delivery::Description &d, const delivery::DeliveryPlan &plan,
                                    const std::string &cutOff) {
    std::map<std::string, std::pair<uint32_t, const delivery::Enterprise *>> listed;
    std::map<uint32_t, bool> reported;
    for (std::size_t i = 0; i < d.enterprises.size(); ++i) {
        const auto &e = d.enterprises[i];
        const uint32_t r = plan.recordOfEnterprise[i];
        if (e.empty) continue;
        if (e.date.substr(6) < "1990") {
            reported[r] = true;
            continue;
        }
        if (ymd(e.date) <= ymd(cutOff)) continue;
        std::string territory;
        for (char c : e.kodTerr.substr(0, 6))
            if (c >= '0' && c <= '9') territory += c;
        if (territory.size() != 6) {
            reported[r] = true;
            continue;
        }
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
        std::snprintf(number, sizeof number, "%07u", r);
        out.report += number;
    }
    return out;
}

// The words a converted record holds, by the rules of the conversion.
class ExpectedWords {
public:
    explicit ExpectedWords(const delivery::Description &d) : d_(d) {
        for (const auto &entry : d.products) {
            const char group = entry.code[2] == '6' ? entry.code[3] : entry.code[2];
            keys_[std::string(1, group) + entry.code.substr(0, 2) + " " + entry.text] = entry.code;
        }
    }

    std::vector<std::string> of(const delivery::Enterprise &e) const {
        std::vector<std::string> w;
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
            std::string text = e.sobstv;
            for (const auto &r : d_.sobstv)
                if (r.code == e.sobstv) text = r.text;
            plain("SOBSTV", text);
        }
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
            const unsigned char first = static_cast<unsigned char>(l.number[0]);
            if (first > 0x9F && first != 0xFC) plain(l.letter == 'N' ? "Vid_Lic" : lic + "Vid", l.number);
            else plain(lic + "Num", l.number.substr(0, l.number.find_first_of(",;")));
        }
        for (const auto &code : e.branches) {
            std::string text;
            for (const auto &entry : d_.products)
                if (entry.code == code) text = entry.text;
            plain("Branch", text.empty() ? code : code + " " + text);
        }
        for (const auto &pl : e.productLists) {
            auto code = key(std::string(1, pl.group) + pl.branch + " " + pl.text);
            if (code) plain("Branch", *code);
            const std::string head = "4PrdList " + pl.text;
            if (pl.items.empty()) {
                w.push_back(head);
                continue;
            }
            for (std::size_t i = 0; i < pl.items.size(); ++i) {
                w.push_back(head + ":" + pl.items[i] + (i + 1 < pl.items.size() ? ",\x01" : ""));
                if (code) plain("Branch", *code + " " + pl.items[i]);
            }
        }
        for (const auto &p : e.products) {
            std::string group(1, p.group), branch = e.kodOtr;
            for (const auto &entry : d_.products)
                if (entry.text == p.name) {
                    group = std::string(1, entry.code[2] == '6' ? entry.code[3] : entry.code[2]);
                    branch = entry.code.substr(0, 2);
                }
            auto code = key(group + branch + " " + p.name);
            w.push_back("5Prd " + p.name + " :" + p.note);
            if (code) plain("Branch", *code);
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
                std::string value = pw.head.substr(7);
                w.push_back(first ? pw.head : "7CommR \x02" + value);
                first = false;
            }
        }
        std::sort(w.begin(), w.end());
        return w;
    }

private:
    std::optional<std::string> key(const std::string &k) const {
        auto it = keys_.find(k);
        if (it == keys_.end()) return std::nullopt;
        return it->second;
    }
    const delivery::Description &d_;
    std::map<std::string, std::string> keys_;
};

// The converted data set of the base folder, read back.
class DataSetReader {
public:
    explicit DataSetReader(const std::string &base)
        : file_(dbe::openFile(base + "_fynt.nar", "rb")), source_(file_), reader_(source_),
          words_("_fyny", fyn::kOpenReadOnly) {
        if (auto h = fyn::readRecordFileHeader(source_)) header_ = *h;
    }
    ~DataSetReader() {
        if (file_) std::fclose(file_);
    }
    bool ok() const { return file_ && words_.isOpen(); }
    const fyn::RecordFileHeader &header() const { return header_; }

    std::optional<std::vector<std::string>> words(uint32_t record) {
        unsigned char code[6];
        fyn::packRecCode(record, code);
        const uint32_t s = fyn::segmentOfRecord(record);
        auto base = header_.baseOf(s);
        if (!base || reader_.readRecord(*base, code + 2) != 1) return std::nullopt;
        auto restored = fyn::restoreRecordWords(reader_.currentRecord(), s, words_);
        std::vector<std::string> out;
        for (const auto &w : restored.words) {
            if (w.compare(0, 2, fyn::leadingBytes(s, 0x80).substr(0, 2)) != 0) out.push_back("segment of " + w);
            out.push_back(w.substr(3));
        }
        if (restored.missing) out.push_back("missing words");
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::FILE *file_;
    fyn::StdioRecordSource source_;
    fyn::RecordReader reader_;
    fyn::Dict words_;
    fyn::RecordFileHeader header_;
};

std::vector<int32_t> progressSeen;
void recordProgress(int32_t p) { progressSeen.push_back(p); }

class DeliveryLoad : public fyn_test::EngineTest {
protected:
    // Writes the delivery of a description; the plan stays for the checks.
    void deliver(const delivery::Description &d) {
        description_ = d;
        std::string error;
        auto plan = delivery::planDelivery(description_, error);
        ASSERT_TRUE(plan) << error;
        plan_ = std::move(*plan);
        ASSERT_TRUE(delivery::writeDelivery(plan_, base(), error)) << error;
    }

    std::vector<std::string> newRecordWords() {
        fyn::Dict nn(fyn::kStemNewRecords, fyn::kOpenReadOnly);
        std::vector<std::string> out;
        fyn::WordRange all = nn.range("");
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
        ASSERT_EQ(reader.header().segmentCount(), static_cast<int32_t>((want.listed.size() + 8191) / 8192));
        ExpectedWords model(description_);
        for (uint32_t k = 0; k < want.listed.size(); ++k) {
            SCOPED_TRACE("converted record " + std::to_string(k) + ", delivered " +
                         std::to_string(want.listedRecords[k]));
            auto got = reader.words(k);
            ASSERT_TRUE(got);
            EXPECT_EQ(*got, model.of(*want.listedEnterprises[k]));
            if (HasFailure()) return;
        }
        EXPECT_FALSE(reader.words(static_cast<uint32_t>(want.listed.size())));
    }

    delivery::Description description_;
    delivery::DeliveryPlan plan_;
};

// Dates around the cut-off, years before 1990, territories with letters.
delivery::Description withSelectionCases(delivery::Description d) {
    for (uint32_t i = 0; i < d.enterprises.size(); ++i) d.enterprises[i].record = i < 50 ? i : i + 3;
    auto &e = d.enterprises;
    e[1].date = "01.01.2001";   // the cut-off: neither listed nor reported
    e[2].date = "31.12.2000";   // earlier
    e[3].date = "02.01.2001";   // later
    e[4].date = "05.05.1987";   // reported (before 1990)
    e[5].date = "05.05.1999";   // earlier than the cut-off, not reported
    e[6].date = "05.05.2003";
    e[6].kodTerr = "AB123456";  // four digits in its first six: reported
    e[7].empty = true;
    e[8].date = "01.02.1989";
    return d;
}

TEST_F(DeliveryLoad, SelectsAndConvertsAsDescribed) {
    auto d = withSelectionCases(delivery::scaleUp(sample(), 700, 11));
    deliver(d);
    progressSeen.clear();
    ASSERT_EQ(fyn::loadDelivery(fyn::loadState(), "01.01.2001", recordProgress), 1);
    const auto want = expectedSelection(description_, plan_, "01.01.2001");
    ASSERT_GT(want.listed.size(), 200u);
    EXPECT_EQ(newRecordWords(), want.listed);
    EXPECT_EQ(text("_fynt.prt"), want.report);
    EXPECT_EQ(fyn::loadState().selection.listed, want.listed.size());
    expectConverted(want);
    // The record count went to "_fynk".
    fyn::Dict fields("_fynk", fyn::kOpenReadOnly);
    char count[16];
    std::snprintf(count, sizeof count, "n%07zu", want.listed.size());
    EXPECT_TRUE(fields.find(count)) << count;
    // Progress: 5, then the selection's 6 to 25, the conversion up to 50.
    ASSERT_FALSE(progressSeen.empty());
    EXPECT_EQ(progressSeen.front(), 5);
    EXPECT_EQ(std::count_if(progressSeen.begin(), progressSeen.end(), [](int p) { return p > 5 && p <= 25; }), 20);
    EXPECT_EQ(progressSeen.back(), 50);
}

}  // namespace
