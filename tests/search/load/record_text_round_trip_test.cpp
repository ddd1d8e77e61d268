// The record texts of a data set loaded from generated deliveries: for every
// record, _FYN04 gives the fields of its enterprise as the description
// holds them, in display order, after the record texts' rewriting rules.
// The expected text is made from the description alone: the words the load
// writes for an enterprise, in the order of their display order keys, then
// the display rules (blank shown fields, runs of a tag joined by the
// separator of its kind, continuations joined, numbers and dates read
// back).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

#include "fyn1.h"
#include "search/dataset/cp866_literal.h"
#include "search/dataset/dative_name.h"
#include "search/dataset/data_set_state.h"
#include "search/dataset/envelope_address.h"
#include "search/dataset/field_table.h"
#include "search/dataset/record_text.h"
#include "search/engine_fixture.h"
#include "search/record_text_pairs.h"
#include "search/load/delivered_load.h"
#include "search/load/load_state.h"
#include "search/record_text_print.h"
#include "tools/delivery/delivered_words.h"
#include "tools/delivery/delivery_plan.h"
#include "tools/delivery/delivery_writer.h"
#include "tools/delivery/scale_up.h"

using fyn::operator""_cp866;
using fyn::RecordText;

using fyn_test::pairsOf;

namespace {

delivery::Description sample() {
    delivery::DescriptionError err;
    auto d = delivery::readDescriptionFile(DBE_SAMPLE_DELIVERY, err);
    EXPECT_TRUE(d) << err.message;
    return d ? *d : delivery::Description{};
}

struct Options {
    bool envelope = false;
    bool dative = false;
    const std::set<std::string> *products = nullptr;  // the tags "_fynv" names
};

// The record text of an enterprise, from the description.
class ExpectedText {
public:
    explicit ExpectedText(const delivery::Description &d) : d_(d) {
        for (const auto &entry : d.products) {
            const char group = entry.code[2] == '6' ? entry.code[3] : entry.code[2];
            keys_[std::string(1, group) + entry.code.substr(0, 2) + " " + entry.text] = entry.code;
        }
        for (const auto &f : d.fields)
            if (f.order) shown_.push_back(f.tag);
    }

    RecordText of(const delivery::Enterprise &e, const Options &o) const {
        std::vector<Word> ordered, unordered, branches;
        auto add = [&](char kind, const std::string &tag, const std::string &value) {
            Word w{kind, tag, value};
            if (tag == "Branch") branches.push_back(w);
            else if (isShown(tag)) ordered.push_back(w);
            else unordered.push_back(w);
        };
        add('0', "NOMER_ANK", e.nomerAnk);
        add('0', "KOD_OTR", e.kodOtr);
        add('0', "KOD_TERR", e.kodTerr);
        add('0', "DATE1", e.date);
        add('0', "Name", e.name);
        add('0', "Addr", e.addr);
        add('0', "POST_INDEX", e.postIndex);
        add('0', "Mng", e.mng);
        for (const auto &t : e.tel) add('0', "Tel", t);
        for (const auto &f : e.fax) add('0', "Fax", f);
        if (!e.sobstv.empty()) {
            std::string text = e.sobstv;
            for (const auto &r : d_.sobstv)
                if (r.code == e.sobstv) text = r.text;
            add('0', "SOBSTV", text);
        }
        // Counted numbers read back as the digits and their unit.
        if (!e.ccm.empty()) add('0', "Ccm", e.ccm + " .");
        if (!e.hotMest.empty()) add('0', "HotMest", e.hotMest + " мест"_cp866);
        if (!e.badF.empty()) add('0', "BadF", e.badF + " %");
        add('0', "DateR", e.dateR);
        for (const auto &l : e.licences) {
            const std::string lic = std::string("Lic") + l.letter;
            add('0', lic + "Dat", l.date);
            if (l.number.empty()) continue;
            const auto first = static_cast<unsigned char>(l.number[0]);
            if (first > 0x9F && first != 0xFC) add('0', l.letter == 'N' ? "Vid_Lic" : lic + "Vid", l.number);
            else add('0', lic + "Num", l.number.substr(0, l.number.find_first_of(",;")));
        }
        for (const auto &code : e.branches) {
            std::string text;
            for (const auto &entry : d_.products)
                if (entry.code == code) text = entry.text;
            add('0', "Branch", text.empty() ? code : code + " " + text);
        }
        for (const auto &pl : e.productLists) {
            auto code = key(std::string(1, pl.group) + pl.branch + " " + pl.text);
            if (code) add('0', "Branch", *code);
            // The list's text once, then its items, each going on in the next.
            const std::string head = pl.text + (pl.items.empty() ? "" : ":");
            if (pl.items.empty()) add('4', "PrdList", head);
            for (std::size_t i = 0; i < pl.items.size(); ++i) {
                add('4', "PrdList", (i ? "" : head) + pl.items[i] + (i + 1 < pl.items.size() ? ",\x01" : ""));
                if (code) add('0', "Branch", *code + " " + pl.items[i]);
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
            add('5', "Prd", p.name + " :" + p.note);
            if (code) add('0', "Branch", *code);
            const std::string productBranch = code.value_or(".");
            if (!p.amount.empty()) add('5', "Prd2", productBranch + " " + p.amountUnit + " " + p.amount);
            if (!p.volume.empty()) add('5', "Prd4", productBranch + " " + p.volumeUnit + " " + p.volume);
            if (!p.price.empty()) add('5', "Prd6", productBranch + " " + p.currency + " " + p.price);
        }
        // The comment, delivered in pieces that go on in the next (a comma
        // before a cut reads as ";", as after a list item).
        for (const auto &pw : delivery::deliveredWords(e, d_))
            if (pw.head.starts_with("7CommR ")) add('7', "CommR", pw.head.substr(7));

        // Shown fields in display order, a blank for those without a value;
        // then the fields without a display order, then the branch words.
        // Words of one tag in a row make one pair; a value that goes on
        // (ending in 0x01, a comma before it read as ";") takes the next
        // without a separator.
        RecordText text;
        bool runOpen = false, continued = false;
        auto list = [&](const Word &w) {
            if (w.value.empty() || (o.products && !o.products->count(w.tag))) return;
            if (runOpen && text.back().tag == w.tag) {
                if (!continued) text.back().value += w.kind == '5' ? " " : "; ";
                text.back().value += w.value;
            } else {
                text.push_back({w.tag, w.value});
                runOpen = true;
            }
            std::string &value = text.back().value;
            continued = value.back() == '\x01';
            if (!continued) return;
            value.back() = ' ';
            if (value.size() >= 2 && value[value.size() - 2] == ',') value[value.size() - 2] = ';';
        };
        for (const std::string &tag : shown_) {
            const std::size_t before = text.size();
            for (const Word &w : ordered)
                if (w.tag == tag) list(w);
            if (text.size() == before && (!o.products || o.products->count(tag))) {
                text.push_back({tag, " "});
                runOpen = false;
            }
        }
        for (const Word &w : unordered) list(w);
        for (const Word &w : branches) list(w);
        for (auto &pair : text) {
            if (pair.value == " ") continue;
            if (o.envelope && pair.tag == "Addr") pair.value = fyn::envelopeAddress(fyn::splitAddressParts(pair.value));
            if (o.dative && pair.tag == "Mng") pair.value = fyn::toDative("Mng " + pair.value);
        }
        return text;
    }

private:
    struct Word {
        char kind;
        std::string tag, value;
    };

    bool isShown(const std::string &tag) const {
        return std::find(shown_.begin(), shown_.end(), tag) != shown_.end();
    }
    std::optional<std::string> key(const std::string &k) const {
        auto it = keys_.find(k);
        if (it == keys_.end()) return std::nullopt;
        return it->second;
    }

    const delivery::Description &d_;
    std::map<std::string, std::string> keys_;
    std::vector<std::string> shown_;
};


class RecordTextRoundTrip : public fyn_test::EngineTest {
protected:
    void TearDown() override {
        fyn::DataSetState &s = fyn::dataSetState();
        s.dictionaries = {};
        s.records.close();
        s.segmentCount = 0;
        s.fieldTable = {};
        s.shownFieldCount = 0;
        s.settings = {};
        s.recordTextBuffer.clear();
        EngineTest::TearDown();
    }

    // Delivers and loads a description; the data set's record file, record
    // words and field table are then open as the open of a data set leaves
    // them.
    void load(const delivery::Description &d) {
        description_ = d;
        std::string error;
        auto plan = delivery::planDelivery(description_, error);
        ASSERT_TRUE(plan) << error;
        ASSERT_TRUE(delivery::writeDelivery(*plan, base(), error)) << error;
        ASSERT_EQ(fyn::loadDelivery(fyn::loadState(), "01.01.1900", nullptr), 1);
        fyn::DataSetState &s = fyn::dataSetState();
        ASSERT_TRUE(s.records.open(base() + "_fynt.nar"));
        s.segmentCount = s.records.header().segmentCount();
        ASSERT_TRUE(s.dictionaries.recordWords.open("_fyny", fyn::kOpenReadOnly));
        ASSERT_TRUE(s.dictionaries.fields.open("_fynk", fyn::kOpenReadOnly));
        fyn::buildFieldTable(s);
    }

    // Every record of the data set against its enterprise (found by the
    // questionnaire number of its plain text); every enterprise that the
    // load takes has a record.
    void expectEveryRecord(const Options &o) {
        ExpectedText model(description_);
        std::map<std::string, const delivery::Enterprise *> byNumber;
        for (const auto &e : description_.enterprises)
            if (!e.empty && e.date.substr(6) >= "1990") byNumber[e.nomerAnk] = &e;
        if (enterpriseOfRecord_.empty()) {
            for (uint32_t r = 0;; ++r) {
                char *text = nullptr;
                if (_FYN04(&text, std::to_string(r).c_str()) != 1) break;
                std::string nomer;
                for (const auto &p : pairsOf(text))
                    if (p.tag == "NOMER_ANK") nomer = p.value;
                auto it = byNumber.find(nomer);
                ASSERT_NE(it, byNumber.end()) << "record " << r << " NOMER_ANK " << nomer;
                enterpriseOfRecord_.push_back(it->second);
            }
            ASSERT_EQ(enterpriseOfRecord_.size(), byNumber.size());
        }
        for (uint32_t r = 0; r < enterpriseOfRecord_.size(); ++r) {
            char *text = nullptr;
            ASSERT_EQ(_FYN04(&text, std::to_string(r).c_str()), 1) << r;
            EXPECT_EQ(pairsOf(text), model.of(*enterpriseOfRecord_[r], o)) << "record " << r;
            if (HasFailure()) return;
        }
        char *text = nullptr;
        EXPECT_EQ(_FYN04(&text, std::to_string(enterpriseOfRecord_.size()).c_str()), 0);
    }

    std::vector<const delivery::Enterprise *> enterpriseOfRecord_;
    delivery::Description description_;
};

TEST_F(RecordTextRoundTrip, Sample) {
    load(sample());
    expectEveryRecord({});

    // The envelope order and the dative case through the host's switches.
    ASSERT_EQ(_setAddressFormat(1), 1);
    ASSERT_EQ(_setFIOFormat(1), 1);
    expectEveryRecord({true, true, nullptr});
    ASSERT_EQ(_setAddressFormat(0), 1);
    ASSERT_EQ(_setFIOFormat(0), 1);

    // With "_fynv" open, only the fields it names.
    makeDictionary("_fynv", {"Prd$", "Prd2$", "Name$"});
    ASSERT_TRUE(fyn::dataSetState().dictionaries.productTexts.open("_fynv", fyn::kOpenReadOnly));
    const std::set<std::string> named = {"Prd", "Prd2", "Name"};
    expectEveryRecord({false, false, &named});
}

// The host's road: the load (_FYN28), the open (_FYN02r), the record texts.
TEST_F(RecordTextRoundTrip, ThroughTheLoadAndTheOpen) {
    description_ = sample();
    std::string error;
    auto plan = delivery::planDelivery(description_, error);
    ASSERT_TRUE(plan) << error;
    ASSERT_TRUE(delivery::writeDelivery(*plan, base(), error)) << error;
    ASSERT_EQ(_FYN28("01.01.1900", nullptr), 1);
    ASSERT_EQ(_FYN02r(""), 1);
    expectEveryRecord({});
    ASSERT_EQ(_setAddressFormat(1), 1);
    ASSERT_EQ(_setFIOFormat(1), 1);
    expectEveryRecord({true, true, nullptr});
    ASSERT_EQ(_setAddressFormat(0), 1);
    ASSERT_EQ(_setFIOFormat(0), 1);
    // The product details dictionary opened by the host's export.
    makeDictionary("_fynv", {"Prd$", "Prd2$", "Name$"});
    ASSERT_EQ(_FYN86(), 1);
    const std::set<std::string> named = {"Prd", "Prd2", "Name"};
    expectEveryRecord({false, false, &named});
    EXPECT_EQ(_FYN03r(), 1);
    char *text = nullptr;
    EXPECT_EQ(_FYN04(&text, "0"), 0);
}

TEST_F(RecordTextRoundTrip, ScaledDelivery) {
    const char *env = std::getenv("DBE_RECORD_TEXT_ENTERPRISES");
    const uint32_t enterprises = env ? static_cast<uint32_t>(std::strtoul(env, nullptr, 10)) : 10000;
    load(delivery::scaleUp(sample(), enterprises, 14));
    expectEveryRecord({});
    ASSERT_EQ(_setAddressFormat(1), 1);
    ASSERT_EQ(_setFIOFormat(1), 1);
    expectEveryRecord({true, true, nullptr});
}

}  // namespace

// The rules delivery (examples/delivery/rules.json): one record per rule of
// the conversion, read back as a record text.
TEST_F(RecordTextRoundTrip, RulesDelivery) {
    delivery::DescriptionError err;
    auto d = delivery::readDescriptionFile(DBE_RULES_DELIVERY, err);
    ASSERT_TRUE(d) << err.message;
    description_ = *d;
    std::string error;
    auto plan = delivery::planDelivery(description_, error);
    ASSERT_TRUE(plan) << error;
    ASSERT_TRUE(delivery::writeDelivery(*plan, base(), error)) << error;
    ASSERT_EQ(fyn::loadDelivery(fyn::loadState(), "01.01.1995", nullptr), 1);
    fyn::DataSetState &s = fyn::dataSetState();
    ASSERT_TRUE(s.records.open(base() + "_fynt.nar"));
    ASSERT_TRUE(s.dictionaries.recordWords.open("_fyny", fyn::kOpenReadOnly));
    ASSERT_TRUE(s.dictionaries.fields.open("_fynk", fyn::kOpenReadOnly));
    fyn::buildFieldTable(s);
    auto textOf = [](uint32_t r) {
        char *text = nullptr;
        EXPECT_EQ(_FYN04(&text, std::to_string(r).c_str()), 1) << r;
        return text ? pairsOf(text) : RecordText{};
    };
    const RecordText blanksBefore = {{"Addr", " "}, {"POST_INDEX", " "}, {"Mng", " "}};
    RecordText rules = {{"Name", "Правила"_cp866}};
    rules.insert(rules.end(), blanksBefore.begin(), blanksBefore.end());
    const RecordText rest = {
        // Phones split by the load with the area code, joined again.
        {"Tel", "(095) 123-45-67; (095) 234-56-78"},
        {"Fax", "(095) 333-33-33"},
        {"SOBSTV", "Государственная; 9"_cp866},
        {"Ccm", "150 ."},
        {"HotMest", " "},
        {"BadF", "1000"},  // four digits: not a counted number
        {"DateR", "05.03.2001"},
        {"LicN", " "},
        {"NOMER_ANK", "0000013"},
        {"KOD_OTR", "05"},
        {"KOD_TERR", "010307000100003"},
        {"DATE1", "04.04.2004"},
        {"DateP", "05.03.1998"},
        {"Servis", "Продукция и услуги"_cp866},
        {"Prib", "-1,5 тыс. руб"_cp866},
        {"LicBDat", "12.05.2003"},
        {"LicBNum", "77"},
        {"LicCDat", "01.02.1997"},
        {"LicCVid", "серия АБ"_cp866},
        {"Prd", "штучно"_cp866},
        {"Keep", "y"},
        {"Pack", "01.02.2003"},
        // A long text with ":", cut into items by the load (", " inside
        // parentheses kept), read back with its head once.
        {"CommR", "Примечание: первое; второе (а, б); третье"_cp866},
        {"Branch", "034010000000 Станки металлорежущие"_cp866},
    };
    rules.insert(rules.end(), rest.begin(), rest.end());
    EXPECT_EQ(textOf(3), rules);

    // A name as long as a delivered word may be is kept whole by the load.
    const RecordText record4 = textOf(4);
    ASSERT_GE(record4.size(), 4u);
    EXPECT_EQ(record4[0], (fyn::TextPair{"Name", std::string(205, 'A')}));
    EXPECT_EQ(record4[3], (fyn::TextPair{"Mng", "Руководитель"_cp866}));

    // A record of 1000 words (the running numbers past 999 were refused by
    // the load): its 996 values of one field in one pair.
    std::string keep;
    for (int i = 0; i < 996; ++i) keep += (i ? "; " : "") + std::to_string(i);
    const RecordText record5 = textOf(5);
    ASSERT_FALSE(record5.empty());
    EXPECT_EQ(record5.back(), (fyn::TextPair{"Keep", keep}));
}
