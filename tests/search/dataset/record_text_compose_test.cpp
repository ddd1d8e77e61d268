// Composing a record text from a record's words: display order, blank shown
// fields, the user's values, runs and continuations, the formats and the
// product filter.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "search/dataset/cp866_literal.h"
#include "search/dataset/record_text.h"
#include "search/record_text_print.h"

using fyn::operator""_cp866;
using fyn::RecordText;

namespace {

// Display order: NOMER_ANK, Name, Addr, Mng, Tel, (a list field of kind 7
// at slot 5), Fax; slot 7 is a field without a definition, slot 9 one of
// kind "2".
struct Table {
    std::array<std::string, fyn::kFieldTableSlots> slots;
    Table() {
        slots[0] = "0NOMER_ANK ";
        slots[1] = "0Name ";
        slots[2] = "0Addr ";
        slots[3] = "0Mng ";
        slots[4] = "0Tel ";
        slots[5] = "7CommR ";
        slots[6] = "0Fax ";
        slots[7] = "pOld ";
        slots[9] = "2Use ";
    }
};

fyn::RecordTextContext contextOf(const Table &t) {
    fyn::RecordTextContext c;
    c.fieldTable = &t.slots;
    c.shownFieldCount = 7;
    return c;
}

RecordText blanksFrom(RecordText text, std::initializer_list<const char *> blanks) {
    for (const char *tag : blanks) text.push_back({tag, " "});
    return text;
}


TEST(ComposeRecordText, DisplayOrderBlankFieldsAndRuns) {
    Table t;
    const std::vector<std::string> words = {
        "0NOMER_ANK 0001234",
        "0Name Alpha",
        "0Tel (495) 111-11-11",
        "0Tel (495) 222-22-22",
        "7CommR first part\x01",
        std::string("7CommR \x02second part"),
        "7CommR other",
    };
    RecordText want = {{"NOMER_ANK", "0001234"},
                       {"Name", "Alpha"},
                       {"Addr", " "},
                       {"Mng", " "},
                       {"Tel", "(495) 111-11-11; (495) 222-22-22"},
                       {"CommR", "first part second part; other"},
                       {"Fax", " "}};
    EXPECT_EQ(fyn::composeRecordText(words, contextOf(t)), want);
    // No words: every shown field with a blank value.
    EXPECT_EQ(fyn::composeRecordText({}, contextOf(t)),
              blanksFrom({}, {"NOMER_ANK", "Name", "Addr", "Mng", "Tel", "Fax"}));
}

TEST(ComposeRecordText, SeparatorsByKind) {
    Table t;
    struct Case {
        char kind;
        const char *separator;
    } cases[] = {{'3', ", "}, {'2', " "}, {'5', " "}, {'8', "$"}, {'4', "; "}, {'7', "; "},
                 {'0', "; "}, {'6', "; "}, {'9', "; "}};
    for (const Case &c : cases) {
        std::vector<std::string> words = {std::string(1, c.kind) + "Lst a", std::string(1, c.kind) + "Lst b"};
        fyn::RecordTextContext ctx;  // no field table
        EXPECT_EQ(fyn::composeRecordText(words, ctx), (RecordText{{"Lst", std::string("a") + c.separator + "b"}}))
            << c.kind;
    }
    // A list item that goes on: the comma before 0x01 becomes ";".
    fyn::RecordTextContext ctx;
    EXPECT_EQ(fyn::composeRecordText({"4PrdList milk,\x01", "4PrdList \x02kefir,\x01", "4PrdList cream"}, ctx),
              (RecordText{{"PrdList", "milk; kefir; cream"}}));
    // The items of a list or long text repeat its head; it is given once.
    EXPECT_EQ(fyn::composeRecordText({"4PrdList Milk:kefir,\x01", "4PrdList Milk:cream,\x01", "4PrdList Milk:curd"}, ctx),
              (RecordText{{"PrdList", "Milk:kefir; cream; curd"}}));
    EXPECT_EQ(fyn::composeRecordText({"7CommR Note: one,\x01", "7CommR Note:two (a, b),\x01", "7CommR Note:three"}, ctx),
              (RecordText{{"CommR", "Note: one; two (a, b); three"}}));
    // Only after a value that goes on, and only for lists and long texts.
    EXPECT_EQ(fyn::composeRecordText({"7CommR Note:one", "7CommR Note:two"}, ctx),
              (RecordText{{"CommR", "Note:one; Note:two"}}));
    EXPECT_EQ(fyn::composeRecordText({"0Lst Note:one,\x01", "0Lst Note:two"}, ctx),
              (RecordText{{"Lst", "Note:one; Note:two"}}));
    // Byte 3 inside a value is a blank; a run ends at another tag.
    EXPECT_EQ(fyn::composeRecordText({"0A x\x03y", "0B z", "0A w"}, ctx),
              (RecordText{{"A", "x y"}, {"B", "z"}, {"A", "w"}}));
    // Words without a tag and blank are skipped.
    EXPECT_EQ(fyn::composeRecordText({"", "0", "0A", "0 x", "0A v"}, ctx), (RecordText{{"A", "v"}}));
}

TEST(ComposeRecordText, UserValuesReplaceTheRecordsWords) {
    Table t;
    auto ctx = contextOf(t);
    ctx.userValues = fyn::userValuesOfWords({"000000120Name Beta", "000000120Addr Town, ул. Long, 1"_cp866,
                                             "00000012 Extra value", "0000001", "00000012"});
    ASSERT_EQ(ctx.userValues.size(), 3u);
    const std::vector<std::string> words = {"0Name Alpha", "0Name Alpha continued", "0Mng Boss"};
    RecordText want = {{"NOMER_ANK", " "},
                       {"Name", "Beta"},
                       {"Addr", "Town, ул. Long, 1"_cp866},
                       {"Mng", "Boss"},
                       {"Tel", " "},
                       {"Fax", " "},
                       {"Extra", "value"}};
    EXPECT_EQ(fyn::composeRecordText(words, ctx), want);
}

TEST(ComposeRecordText, TagsOutsideTheTableKeepTheOrder) {
    Table t;
    // LicNDat has no slot; while a later word has one it neither lists the
    // shown fields nor moves the place in the table. Words after the last
    // one with a slot come after the remaining shown fields.
    const std::vector<std::string> words = {"0Name A", "0LicNDat 01.02.2003", "0Tel 1", "0KOD_OTR 07", "0Name B"};
    RecordText want = {{"NOMER_ANK", " "}, {"Name", "A"}, {"LicNDat", "01.02.2003"},
                       {"Addr", " "},      {"Mng", " "},  {"Tel", "1"},
                       {"Fax", " "},       {"KOD_OTR", "07"}, {"Name", "B"}};
    EXPECT_EQ(fyn::composeRecordText(words, contextOf(t)), want);

    // A full table without the tag: the walk ends at the last slot.
    std::array<std::string, fyn::kFieldTableSlots> full;
    for (std::size_t i = 0; i < full.size(); ++i) full[i] = "0F" + std::to_string(i) + " ";
    fyn::RecordTextContext ctx;
    ctx.fieldTable = &full;
    ctx.shownFieldCount = 200;
    RecordText text = fyn::composeRecordText({"0Unknown v"}, ctx);
    ASSERT_EQ(text.size(), 201u);
    EXPECT_EQ(text[0], (fyn::TextPair{"F0", " "}));
    EXPECT_EQ(text[199], (fyn::TextPair{"F199", " "}));
    EXPECT_EQ(text[200], (fyn::TextPair{"Unknown", "v"}));
    // A shown count beyond the table is held to it.
    ctx.shownFieldCount = 100000;
    EXPECT_EQ(fyn::composeRecordText({}, ctx).size(), 200u);
}

TEST(ComposeRecordText, NumbersAddressesAndNames) {
    Table t;
    auto ctx = contextOf(t);
    const std::vector<std::string> words = {
        "0Name " + std::string("\x13% 4100"),
        "0Addr 125009, Москва, ул. Тверская, д. 7"_cp866,
        "0Mng Иванов Петр Сергеевич"_cp866,
    };
    RecordText plain = fyn::composeRecordText(words, ctx);
    EXPECT_EQ(plain[1].value, "100 %");
    EXPECT_EQ(plain[2].value, "125009, Москва, ул. Тверская, д. 7"_cp866);
    EXPECT_EQ(plain[3].value, "Иванов Петр Сергеевич"_cp866);

    ctx.options.addressFormat = 1;
    ctx.options.nameFormat = 1;
    RecordText formatted = fyn::composeRecordText(words, ctx);
    EXPECT_EQ(formatted[2].value, "ул. Тверская, д. 7, Москва, 125009"_cp866);
    EXPECT_EQ(formatted[3].value, "Иванову Петру Сергеевичу"_cp866);

    // A long address continued in a second word is rewritten whole.
    const std::vector<std::string> split = {"0Addr 125009, Москва,\x01"_cp866,
                                            std::string("0Addr \x02") + "ул. Тверская, д. 7"_cp866};
    EXPECT_EQ(fyn::composeRecordText(split, ctx)[2].value, "ул. Тверская, д. 7, Москва, 125009"_cp866);
    // Blank values stay blank.
    EXPECT_EQ(fyn::composeRecordText({}, ctx)[2].value, " ");
}

TEST(ComposeRecordText, ProductFilterAndDetails) {
    Table t;
    auto ctx = contextOf(t);
    const std::vector<std::string> words = {"0Name A", "2Use Goods", "2Prd 212 Milk fresh", "0Other x"};
    RecordText all = fyn::composeRecordText(words, ctx);
    ASSERT_EQ(all.size(), 9u);
    EXPECT_EQ(all[6], (fyn::TextPair{"Use", "Goods"}));
    EXPECT_EQ(all[7], (fyn::TextPair{"Prd", "212 Milk fresh"}));

    // The filter is on while the dictionary is open, whatever its handle.
    std::set<std::string> named = {"Prd"};
    ctx.productFilter = [&](std::string_view tag) { return named.count(std::string(tag)) > 0; };
    RecordText filtered = fyn::composeRecordText(words, ctx);
    // Only the tags it names are listed, blanks of the shown fields too.
    EXPECT_EQ(filtered, (RecordText{{"Prd", "212 Milk fresh"}}));
    // The user's values stand in for the record's words unfiltered.
    ctx.userValues = {{"ZZ_USR1", "mine"}, {"Name", "Mine"}};
    EXPECT_EQ(fyn::composeRecordText(words, ctx),
              (RecordText{{"Name", "Mine"}, {"Prd", "212 Milk fresh"}, {"ZZ_USR1", "mine"}}));
    ctx.userValues.clear();

    // Product details keep the last two parts of a product after a group.
    ctx.productFilter = nullptr;
    ctx.options.prdDetails = 1;
    RecordText details = fyn::composeRecordText(words, ctx);
    EXPECT_EQ(details[7], (fyn::TextPair{"Prd", "Milk fresh"}));
    // Without a group field before it, a product stays whole.
    EXPECT_EQ(fyn::composeRecordText({"2Prd 212 Milk fresh"}, ctx).back(), (fyn::TextPair{"Prd", "212 Milk fresh"}));
}

TEST(RecordTextBuffer, PairsAndTheEndMark) {
    EXPECT_EQ(fyn::recordTextBuffer({}), std::string(1, '\0'));
    EXPECT_EQ(fyn::recordTextBuffer({{"A", "x"}, {"B", " "}}), std::string("A\0x\0B\0 \0\0", 9));
}

TEST(ParseRecordNumber, DigitsOnly) {
    EXPECT_EQ(fyn::parseRecordNumber("0"), 0u);
    EXPECT_EQ(fyn::parseRecordNumber("0008192"), 8192u);
    EXPECT_EQ(fyn::parseRecordNumber("134217727"), 134217727u);
    for (const char *bad : {"", "-1", "12a", " 1", "134217728", "9999999999", "1.5"})
        EXPECT_FALSE(fyn::parseRecordNumber(bad)) << bad;
}

}  // namespace
