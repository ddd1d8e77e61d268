// The rule tables of product and price texts, as tables: the number packer,
// the exponent form, price lines, field rewriting and the archive word
// builder against an in-memory target.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "common/code_pages.h"
#include "search/dataset/cp866_literal.h"
#include "search/load/archive_field_words.h"
#include "search/load/field_rewrite.h"
#include "search/load/number_packer.h"
#include "search/load/price_text.h"
#include "support/temp_folder.h"

using fyn::operator""_cp866;
using fyn_test::bytes;

namespace {

// Worked forms: mode A writes exponent + 50 and then the digits without trailing zeros, so
// 1.25e+004 gives 54 and 125. Mode B puts the unit first, then the same form. Mode C puts the
// digit count in front, 123 giving 3123. Mode D does so after the unit, with the blank counted, so
// "25 " gives 3. Mode E writes the separator, then year, month and day. The first byte tells the
// forms apart.
TEST(NumberPacker, Modes) {
    struct Case {
        std::string value;
        char mode;
        std::string packed;  // empty: unchanged
    } cases[] = {
        {"1.250000e+004", 'A', "\x10" "54125"},
        {"2.500000e-003", 'A', "\x10" "4725"},
        {"1.234e+002", 'A', "\x10" "521234"},
        {"1.000000e+000", 'A', "\x10" "501"},
        {"1.000000e+055", 'A', ""},
        {"1.000000e+049", 'A', "\x10" "991"},
        {"1.000000e-049", 'A', "\x10" "011"},
        {"1.5e+003", 'A', ""},
        {"1.500000e+003", 'B', ""},
        {"1.500000e+003 руб"_cp866, 'B', "\x11" "руб 5315"_cp866},
        {"123", 'C', "\x12" "3123"},
        {"", 'C', ""},
        {"12a", 'C', ""},
        {"25 мест"_cp866, 'D', "\x13" "мест 325 "_cp866},
        {"25", 'D', ""},
        {"01.02.2003", 'E', "\x14" ".20030201"},
        {"01/02/2003", 'E', "\x14" "/20030201"},
        {"01.02/2003", 'E', ""},
        {"1.02.2003", 'E', ""},
        {"123", 'F', ""},
    };
    for (const auto &c : cases) {
        std::string v = c.value;
        // The value is packed in place. A result of 0 promises that it was left untouched, so the
        // caller can go on with the plain text.
        int r = fyn::packNumberValue(v, c.mode);
        EXPECT_EQ(v, c.packed.empty() ? c.value : c.packed) << c.value << " " << c.mode;
        EXPECT_EQ(r, c.packed.empty() ? 0 : 1) << c.value << " " << c.mode;
    }
}

// Packed values are compared as plain strings, so string order has to equal numeric order. For
// exponents, 99 gives "5199" and 100 gives "521", and the exponent decides before the digits do.
TEST(NumberPacker, ExponentAndDigitFormsCollateInNumericOrder) {
    std::vector<double> numbers = {0.0025, 0.5, 1, 7.5, 12, 99, 100, 1500, 1e6, 3.25e9};
    std::string previous;
    for (double n : numbers) {
        char text[32];
        std::snprintf(text, sizeof text, "%.6e", n);
        std::string v(text);
        // Turns the two exponent digits that printf writes here into the three that mode A
        // expects: "2.500000e-03" becomes "2.500000e-003".
        v.insert(v.size() - 2, "0");
        ASSERT_EQ(fyn::packNumberValue(v, 'A'), 1) << text;
        EXPECT_LT(previous, v) << text;
        previous = v;
    }
    previous.clear();
    // The digit count in front does the ordering: as bare text "100" sorts before "99", but "299"
    // sorts before "3100". The loop variable is a copy because packing overwrites it.
    for (std::string d : {"7", "12", "99", "100", "2500", "1000000"}) {
        ASSERT_EQ(fyn::packNumberValue(d, 'C'), 1);
        EXPECT_LT(previous, d);
        previous = d;
    }
}

// A multiplier word is worked into the number and removed: 2.5 тыс. is 2500, written 2.500000e+003
// with the unit kept. Text that doesn't start with a number stays, and so does "inf", which the C
// library's number parser would accept.
TEST(NumberPacker, ExponentForm) {
    struct Case {
        std::string value, result;
    } cases[] = {
        {"2.5 тыс. кв.м"_cp866, "2.500000e+003 кв.м"_cp866},
        {"12 м"_cp866, "1.200000e+001 м"_cp866},
        {"0.004 т"_cp866, "4.000000e-003 т"_cp866},
        {"12", "1.200000e+001"},
        {"много"_cp866, "много"_cp866},
        {"inf м"_cp866, "inf м"_cp866},
    };
    for (const auto &c : cases) {
        std::string v = c.value;
        fyn::toExponentForm(v);
        EXPECT_EQ(v, c.result) << c.value;
    }
}

// The catalogue shared by the tests below. In a slot, a digit as first attribute becomes the kind
// digit of the words, as in "5Prd", and 'N' gives kind "0". The second attribute picks the
// treatment: '8' splits telephones, '2' packs a number with its unit, '4' packs a count, '0'
// leaves the field out. An order of "N" is written as 1000.
fyn::FieldCatalogue catalogue() {
    fyn::FieldCatalogue c;
    c.currencyUnits = {"руб$"_cp866, "долл$"_cp866};
    c.volumeUnits = {"т$"_cp866, "шт$"_cp866};
    // One code is the beginning of the other, so a lookup has to match up to the "$": "12" must
    // give Смешанная and not stop at the entry for "1".
    c.valueReplacements = {"SOBSTV 1$Частная"_cp866, "SOBSTV 12$Смешанная"_cp866};
    c.slots = {{"Name", 'N', '1', "0001"}, {"Prd", '5', '1', "N"},    {"PrdList", '4', '1', "N"},
               {"Tel", 'N', '8', "0005"},  {"Skip", '1', '1', "N"},   {"Hidden", 'N', '0', "N"},
               {"Sum", '2', '1', "N"},     {"Mest", 'N', '4', "N"},   {"Note", '2', '2', "N"},
               {"Words", '2', '1', "N"},   {"CommR", '7', '1', "N"},  {"SOBSTV", 'N', '1', "0007"},
               {"Sqs", 'N', '2', "N"}};
    return c;
}

// The unit after a number decides what the number is. A currency alone gives an amount (.BrCurr).
// It turns into a price (.BrPrice) after a volume followed by a comma, or when an amount was
// already read, as in the line with руб, т and долл. A unit in neither table ends the split with
// result 3, and just the name is left in the items.
TEST(PriceText, Lines) {
    const auto c = catalogue();
    struct Case {
        std::string value;
        int result;
        std::vector<std::string> items;
    } cases[] = {
        {"Молоко 1.500000e+003 руб"_cp866, 0,
         {".NamePrd Молоко"_cp866, ".BrCurr 1.500000e+003", ".UnitCurr руб"_cp866}},
        {"Молоко 2.000000e+001 т 1.500000e+003 руб"_cp866, 0,
         {".NamePrd Молоко"_cp866, ".BrVol 2.000000e+001", ".UnitVol т"_cp866, ".BrCurr 1.500000e+003",
          ".UnitCurr руб"_cp866}},
        {"Молоко 2.000000e+001 т, 1.500000e+003 руб"_cp866, 0,
         {".NamePrd Молоко"_cp866, ".BrVol 2.000000e+001", ".UnitVol т"_cp866, ".BrPrice 1.500000e+003",
          ".PriceCurr руб"_cp866}},
        {"Сыр 1.000000e+002 руб 5.000000e+000 т 3.000000e+002 долл"_cp866, 0,
         {".NamePrd Сыр"_cp866, ".BrCurr 1.000000e+002", ".UnitCurr руб"_cp866, ".BrVol 5.000000e+000",
          ".UnitVol т"_cp866, ".BrPrice 3.000000e+002", ".PriceCurr долл"_cp866}},
        {"Молоко 1.500000e+003 кг"_cp866, 3, {".NamePrd Молоко"_cp866}},
        {"Молоко"_cp866, 0, {".NamePrd Молоко"_cp866}},
        {"Молоко; 1.500000e+003 руб"_cp866, 0,
         {".NamePrd Молоко"_cp866, ".BrCurr 1.500000e+003", ".UnitCurr руб"_cp866}},
    };
    for (const auto &cs : cases) {
        std::vector<std::string> items;
        EXPECT_EQ(fyn::splitPriceText(cs.value, c, items), cs.result) << cs.value;
        EXPECT_EQ(items, cs.items) << cs.value;
    }
}

// Tags match whole, so "Te" doesn't find "Tel". The missing slot number can still be passed to
// catalogueSlot, which answers with neutral attributes, so callers need no check of their own.
TEST(FieldCatalogue, AnUnknownTagTakesNoOtherFieldsAttributes) {
    const auto c = catalogue();
    EXPECT_EQ(fyn::findCatalogueSlot(c, "Tel"), 3);
    EXPECT_EQ(fyn::findCatalogueSlot(c, "Te"), fyn::kNoSlot);
    const auto &none = fyn::catalogueSlot(c, fyn::kNoSlot);
    EXPECT_EQ(none.attribute1, 'N');
    EXPECT_EQ(none.attribute2, 'N');
}

// One call rewrites the text in place and may hand back a second word in pending: a licence date
// or first number goes out and the remainder waits under the old tag. Two-digit years are
// completed (98 gives 1998, 01 gives 2001), and "." in a date becomes "/", so both spellings pack
// alike. Mixed separators leave the date plain.
TEST(FieldRewrite, Rules) {
    struct Case {
        std::string text, rewritten, pending;
    } cases[] = {
        {"Ass что угодно"_cp866, "Servis Продукция и услуги"_cp866, ""},
        {"BadF 100", "BadF \x13% 4100", ""},
        {"BadF 1000", "BadF 1000", ""},
        {"Ccm 150", "Ccm \x13. 4150", ""},
        {"HotMest 25 мест"_cp866, "HotMest \x13мест 325"_cp866, ""},
        {"DATE1 05.03.01", "DATE1 \x14/20010305", ""},
        {"DateR 05.03.98", "DateR \x14/19980305", ""},
        {"DateP 05/03/2001", "DateP \x14/20010305", ""},
        {"DateR 05.03/2001", "DateR 05.03/2001", ""},
        {"LicN 12.05.97 АБ 123"_cp866, "LicNDat \x14/19970512", "LicN АБ 123"_cp866},
        {"LicB 12.05.2003, 77", "LicBDat \x14/20030512", "LicB 77"},
        {"LicC 12/05/05", "LicCDat \x14/20050512", ""},
        {"LicN торговля"_cp866, "Vid_Lic торговля"_cp866, ""},
        {"LicR торговля"_cp866, "LicRVid торговля"_cp866, ""},
        {"LicR Торговля"_cp866, "LicRNum Торговля"_cp866, ""},  // capitals are below 0xA0
        {"LicR №5"_cp866, "LicRNum №5"_cp866, ""},
        {"LicR 123, 456", "LicRNum 123", "LicR 456"},
        {"Lic_Alco 01.02.03", "Lic_Alco \x14/20030201", ""},
        {"Prib -1.500000e+003 руб"_cp866, "Prib \x11руб - 5315"_cp866, ""},
        {"Prib -много"_cp866, "Prib -много"_cp866, ""},
        {"Name ООО"_cp866, "Name ООО"_cp866, ""},
    };
    for (const auto &c : cases) {
        std::string text = c.text, pending;
        // A new state for each case, so that no area code or open parenthesis carries over from
        // the one before.
        fyn::TelephoneState phones;
        fyn::rewriteFieldWord(text, pending, phones);
        EXPECT_EQ(text, c.rewritten) << c.text;
        EXPECT_EQ(pending, c.pending) << c.text;
    }
    // The delivered path leaves DATE1 plain.
    std::string date1 = "DATE1 05.03.01", pending;
    fyn::TelephoneState phones;
    // The date rule decides whether DATE1 is packed: the default does it in the table above, and
    // this rule doesn't.
    fyn::rewriteFieldWord(date1, pending, phones, fyn::DateRule::DatePR);
    EXPECT_EQ(date1, "DATE1 05.03.01");
}

// The state outlives a call: the code found in "(095)" is put before later numbers without one,
// even when the tag changes from Tel to Fax.
TEST(FieldRewrite, TelephonesCarryTheAreaCode) {
    fyn::TelephoneState phones;
    std::string text = "Tel (095) 123-45-67; 234-56-78", pending;
    fyn::rewriteFieldWord(text, pending, phones);
    EXPECT_EQ(text, "Tel (095) 123-45-67");
    EXPECT_EQ(pending, "Tel 234-56-78");
    // The caller resets the depth before each new value; the area code has to survive this.
    phones.parenDepth = 0;
    text = pending;
    fyn::rewriteFieldWord(text, pending, phones);
    EXPECT_EQ(text, "Tel (095) 234-56-78");
    EXPECT_EQ(pending, "");
    // Inside an open parenthesis the area code is not put in front.
    phones.parenDepth = 0;
    text = "Fax 111 (доб. 2; 3)"_cp866;
    fyn::rewriteFieldWord(text, pending, phones);
    EXPECT_EQ(text, "Fax (095) 111 (доб. 2"_cp866);
    // No reset here: the parenthesis opened in "(доб. 2" is still open, and this is what keeps the
    // area code away from "Fax 3)".
    text = pending;
    fyn::rewriteFieldWord(text, pending, phones);
    EXPECT_EQ(text, "Fax 3)");
    // Any other field clears it.
    text = "Name X";
    fyn::rewriteFieldWord(text, pending, phones);
    EXPECT_EQ(phones.areaCode, "");
}

// An in-memory target: the batch words and the product keys.
class MemoryTarget final : public fyn::ArchiveWordTarget {
public:
    std::set<std::string> batch;
    std::set<std::string> keys;
    std::set<std::string> found;
    // Answers 1 for a new word, 2 for one already held and -1 for one refused.
    int32_t addBatchWord(std::string_view word) override {
        // The engine refuses words whose coded form reaches 220 bytes.
        if (word.size() >= 220) return -1;
        return batch.insert(std::string(word)).second ? 1 : 2;
    }
    // Gives the first and last key that begin with the prefix, or nothing when none does. The set
    // is sorted, so all matches stand together from lower_bound on.
    std::optional<KeyMatch> productKeys(std::string_view prefix) override {
        auto lo = keys.lower_bound(std::string(prefix));
        if (lo == keys.end() || lo->compare(0, prefix.size(), prefix) != 0) return std::nullopt;
        auto hi = lo;
        // Runs at least once, since lo matches, and leaves hi on the last match, not one past it.
        for (auto it = lo; it != keys.end() && it->compare(0, prefix.size(), prefix) == 0; ++it) hi = it;
        return KeyMatch{*lo, *hi};
    }
    // Kept apart from keys, so that a test sees which keys a field reported and in what patched
    // form.
    void addFoundProductKey(std::string_view word) override { found.insert(std::string(word)); }
};

// Field values go in as CP1251 while the words come out in CP866. Plain ASCII is the same in both
// and is passed without this.
std::string cp1251(const std::string &cp866) { return dbe::cp866ToCp1251(cp866); }

TEST(ArchiveWords, OpeningWordAndPlainPieces) {
    const auto c = catalogue();
    MemoryTarget t;
    fyn::ArchiveWordBuilder b(c, t);
    fyn::addArchiveFieldWords(b, "Name", cp1251("ООО Ромашка"_cp866), 17);
    // A batch word starts with the record number in four digits, the field's order in four and the
    // running number in three: 0017, 0001, 001. The opening word comes with the first field of a
    // record, while the counter is 0, and its zeros sort it ahead of the rest.
    EXPECT_EQ(t.batch, (std::set<std::string>{"001700000000A 1k", "00170001001" "0Name ООО Ромашка"_cp866}));
    // Fields left out by their attributes.
    fyn::addArchiveFieldWords(b, "Skip", "x", 17);
    fyn::addArchiveFieldWords(b, "Hidden", "x", 17);
    EXPECT_EQ(t.batch.size(), 2u);
    // A long kind "0" value breaks at the first blank past 70 characters.
    t.batch.clear();
    // Back to 0 as for a new record, so the opening word is written again and counts among the
    // three words below.
    b.wordCounter = 0;
    // The 11 digits in front and "0Name " count towards the 70: the blank after the 60 letters
    // lies at 77 and is the first one past the limit. 0x01 ends a word that goes on, 0x02 begins
    // its continuation, and the blank itself is dropped.
    std::string longName = std::string(60, 'A') + " " + std::string(20, 'B') + " CC";
    fyn::addArchiveFieldWords(b, "Name", longName, 3);
    std::vector<std::string> words(t.batch.begin(), t.batch.end());
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[1], "00030001001" "0Name " + std::string(60, 'A') + "\x01");
    EXPECT_EQ(words[2], "00030001002" "0Name \x02" + std::string(20, 'B') + " CC");
    // An unknown tag is a plain field of order "1000".
    t.batch.clear();
    fyn::addArchiveFieldWords(b, "Other", "x", 3);
    EXPECT_EQ(t.batch, (std::set<std::string>{"00031000003" "0Other x"}));
}

TEST(ArchiveWords, KindsSplitAndPack) {
    const auto c = catalogue();
    MemoryTarget t;
    fyn::ArchiveWordBuilder b(c, t);
    // Starting at 1 skips the opening word, so just the words of the fields are compared.
    b.wordCounter = 1;
    fyn::addArchiveFieldWords(b, "Words", cp1251("один  два"_cp866), 0);
    fyn::addArchiveFieldWords(b, "SOBSTV", cp1251("12 "), 0);
    fyn::addArchiveFieldWords(b, "Tel", "(095) 1; 2", 0);
    fyn::addArchiveFieldWords(b, "Sqs", cp1251("2.5 тыс. кв.м"_cp866), 0);
    fyn::addArchiveFieldWords(b, "Mest", cp1251("25 мест"_cp866), 0);
    // The running number goes on from field to field, 001 to 007, and each piece of a split value
    // takes its own.
    std::set<std::string> want = {
        "00001000001" "2Words один"_cp866, "00001000002" "2Words два"_cp866, "00000007003" "0SOBSTV Смешанная"_cp866,
        "00000005004" "0Tel (095) 1", "00000005005" "0Tel (095) 2", "00001000006" "0Sqs \x11кв.м 5325"_cp866,
        "00001000007" "0Mest \x13мест 325 "_cp866};
    EXPECT_EQ(t.batch, want);
}

TEST(ArchiveWords, ProductWordsAndKeys) {
    const auto c = catalogue();
    MemoryTarget t;
    // A key is the group digit, the two-digit branch, the text, then "$3" and an 11-digit branch
    // code. The second key has neither group nor branch and an all-zero code.
    t.keys = {"212 Молоко$301203000000"_cp866, "Сыр$300000000000"_cp866};
    fyn::ArchiveWordBuilder b(c, t);
    b.wordCounter = 1;
    // KOD_OTR and Exp set the branch 12 and the group 2 that product lookups use from here on:
    // they make up the "212 " in front of the name. Their own words are cleared before the check.
    fyn::addArchiveFieldWords(b, "KOD_OTR", "12", 0);
    fyn::addArchiveFieldWords(b, "Exp", "x", 0);
    t.batch.clear();
    // The product word and its Branch word share number 003 and differ in order, 1000 against
    // 2000. The amount word repeats the branch code. Numbers may have gaps, as between 003 and
    // 005.
    fyn::addArchiveFieldWords(b, "Prd", cp1251("Молоко 1.500000e+003 руб"_cp866), 0);
    std::set<std::string> want = {"00001000003" "5Prd Молоко"_cp866, "00002000003" "0Branch 01203000000",
                                  "00001000005" "5Prd2 01203000000 руб \x10" "5315"_cp866};
    EXPECT_EQ(t.batch, want);
    EXPECT_EQ(t.found, (std::set<std::string>{"212 Молоко$301203000000"_cp866}));
    // A name found only without its group and branch gets them patched in.
    t.batch.clear();
    t.found.clear();
    fyn::addArchiveFieldWords(b, "Prd", cp1251("Сыр"_cp866), 0);
    // The patched code is built from the state: branch 12, group 2, then eight zeros, giving
    // 12200000000 after the "$3".
    EXPECT_EQ(t.found, (std::set<std::string>{"212 Сыр$312200000000"_cp866}));
    EXPECT_TRUE(t.batch.count("00002000006" "0Branch 12200000000"));
    // A unit in neither table: kind "2" words, one per part.
    t.batch.clear();
    // splitPriceText gives 3 for this text, so the product path is left: no Branch word is
    // written, and the name, number and unit become separate words.
    fyn::addArchiveFieldWords(b, "Prd", cp1251("Сыр 1.000000e+000 кг"_cp866), 0);
    EXPECT_EQ(t.batch, (std::set<std::string>{"00001000007" "2Prd Сыр"_cp866, "00001000008" "2Prd 1.000000e+000",
                                              "00001000009" "2Prd кг"_cp866}));
}

// The text with both wholesale and retail gives 1 and retail alone gives 2, so the wholesale part
// must be looked for first. A text that names no mode gives an empty optional, not 0.
TEST(ArchiveWords, TradeModeAndListItems) {
    EXPECT_EQ(fyn::tradeModeOf("оптово-розничная торговля"_cp866), 1);
    EXPECT_EQ(fyn::tradeModeOf("розничная"_cp866), 2);
    EXPECT_EQ(fyn::tradeModeOf("внешнеторговая"_cp866), 3);
    EXPECT_EQ(fyn::tradeModeOf("прочая"_cp866), std::nullopt);
    const auto c = catalogue();
    MemoryTarget t;
    t.keys = {"707 Станки$307707000000"_cp866};
    fyn::ArchiveWordBuilder b(c, t);
    b.wordCounter = 1;
    fyn::addArchiveFieldWords(b, "Mode", cp1251("оптово-розничная"_cp866), 0);
    EXPECT_EQ(b.tradeMode, 0);  // not while the branch is another
    // The mode is taken just while the branch is 07, so KOD_OTR has to come before Mode in a
    // record.
    fyn::addArchiveFieldWords(b, "KOD_OTR", "07", 0);
    fyn::addArchiveFieldWords(b, "Mode", cp1251("оптово-розничная"_cp866), 0);
    EXPECT_EQ(b.tradeMode, 1);
    fyn::addArchiveFieldWords(b, "Ass", "x", 0);
    t.batch.clear();
    fyn::addArchiveFieldWords(b, "PrdList", cp1251("Станки:токарные; Прессы"_cp866), 0);
    // The list is split at ";". Станки has a key, so its item brings a Branch word for the name
    // and another that carries the text after ":", both under number 005. Прессы has no key and
    // brings only its list word.
    std::set<std::string> want = {"00001000005" "4PrdList Станки:токарные"_cp866,
                                  "00002000005" "0Branch 07707000000",
                                  "00002000005" "0Branch 07777000000токарные"_cp866,
                                  "00001000006" "4PrdList Прессы"_cp866};
    EXPECT_EQ(t.batch, want);
}

TEST(ArchiveWords, LongProductWordsAndTheRunningNumberLimit) {
    const auto c = catalogue();
    MemoryTarget t;
    fyn::ArchiveWordBuilder b(c, t);
    b.wordCounter = 1;
    fyn::addArchiveFieldWords(b, "Servis", "x", 0);
    t.batch.clear();
    std::string name;
    // 30 words of six characters and one of five make 185, more than one batch word can hold, with
    // blanks to break at.
    for (int i = 0; i < 30; ++i) name += "слово "_cp866;
    name += "конец"_cp866;
    fyn::addArchiveFieldWords(b, "PrdList", cp1251(name), 0);
    std::vector<std::string> words(t.batch.begin(), t.batch.end());
    ASSERT_EQ(words.size(), 2u);
    EXPECT_LT(words[0].size(), 150u);
    EXPECT_EQ(words[0].back(), '\x01');
    EXPECT_EQ(words[1].substr(0, 21), "00001000003" "4PrdList \x02"_cp866);
    // Without a blank the word is cut hard at 150 characters.
    t.batch.clear();
    fyn::addArchiveFieldWords(b, "PrdList", std::string(200, 'X'), 0);
    ASSERT_EQ(t.batch.size(), 2u);
    // The limit counts the whole word: 11 digits, "4PrdList " and 130 of the 200 letters make 150.
    EXPECT_EQ(t.batch.begin()->size(), 150u);
    // Past 999 words a record writes nothing more and counts the loss.
    t.batch.clear();
    // "a" takes 998 and "b" takes 999, the last number that fits three digits; "c" is refused and
    // counted.
    b.wordCounter = 998;
    fyn::addArchiveFieldWords(b, "Words", "a b c", 0);
    EXPECT_EQ(t.batch.size(), 2u);
    EXPECT_EQ(b.stats.wordsOverLimit, 1u);
}

}  // namespace
