// The configuration file read into descriptors: the shipped file, a file
// with every kind and both pool models, and one file for each message.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/engine_fixture.h"
#include "storage/engine/configuration_reader.h"
#include "common/host_hooks.h"
#include "storage/base/messages.h"

namespace msg = zul::msg;
using zul::EngineState;
using zul::FieldKind;
using zul::PoolModel;
using zul::Table;
using zul::test::formatted;
using zul::test::replaced;

namespace {

// Feeds configuration texts to the engine through start, then compares the resulting EngineState
// and the recorded messages with values worked out by hand. Fixture B is the base: expectFixtureB
// checks it in detail, and many other texts are made from it by replacing pieces, so its exact
// wording, blanks and comments included, matters to the tests. Widths are counted in bits in the
// field definitions and in model L records, but in 5-bit characters in keys and in model S
// records. The fault cases expect exactly one message and check which pools remain.
const std::string kFixtureB = zul::test::sourceFile("tests/storage/engine/fixtures/test_zul_arx.ini");

class ConfigurationTest : public zul::test::EngineFixture {};

// Field indexes count from 1, which leaves 0 free to end the list; an array without that zero
// would be read past its end.
std::vector<uint8_t> bytesUntilZero(const uint8_t *p) {
    std::vector<uint8_t> v;
    while (*p) v.push_back(*p++);
    return v;
}

void expectField(const zul::TableField &f, const char *name, int first, int second, int byte, int bit) {
    SCOPED_TRACE(name);
    EXPECT_STREQ(f.name, name);
    EXPECT_EQ(f.firstWidth, first);
    EXPECT_EQ(f.secondWidth, second);
    EXPECT_EQ(f.bytePosition, byte);
    EXPECT_EQ(f.bitPosition, bit);
}

// The indexes are compared up to their terminating zero, so a surplus field shows up; of the
// widths only as many as expected are read. The length is the sum of the widths in characters, and
// prefixes are no part of it.
void expectKey(const zul::KeySlot &k, const char *text, std::vector<uint8_t> indexes, std::vector<uint8_t> widths,
               int length, int hint) {
    SCOPED_TRACE(text);
    EXPECT_STREQ(k.text, text);
    EXPECT_EQ(bytesUntilZero(k.fieldIndexes), indexes);
    EXPECT_EQ(std::vector<uint8_t>(k.fieldWidths, k.fieldWidths + widths.size()), widths);
    EXPECT_EQ(k.length, length);
    EXPECT_EQ(k.sizeHint, hint);
}

// Everything fixture B declares.
void expectFixtureB(const EngineState &s) {
    // A failed ASSERT leaves only this helper, not the calling test; here it guards the indexing
    // of fieldTypes below.
    ASSERT_EQ(s.typeCount, 9);
    struct Def {
        const char *name;
        FieldKind kind;
        int packed, characters, a, code;
    };
    // The packed and the character widths are both in bits and may differ: TEXT with A = 60 takes
    // 60 bits packed but 30 as characters. NAME and TEXT are different kinds that share kind code
    // 5.
    const Def defs[] = {{"NOMR", FieldKind::Long, 20, 20, 20, 1},   {"KODO", FieldKind::Short, 10, 10, 10, 0},
                        {"SUMM", FieldKind::Amount, 160, 100, 0, 6}, {"PRIC", FieldKind::Double, 20, 70, 0, 2},
                        {"BINN", FieldKind::Bin, 30, 40, 0, 7},     {"TIMS", FieldKind::Time, 20, 25, 0, 4},
                        {"NAME", FieldKind::Charc, 30, 30, 0, 5},   {"TEXT", FieldKind::Txt, 60, 30, 60, 5},
                        {"HRDT", FieldKind::Date, 15, 15, 0, 3}};
    for (int i = 0; i < 9; ++i) {
        const zul::FieldDefinition &d = *s.fieldTypes[i];
        SCOPED_TRACE(defs[i].name);
        EXPECT_STREQ(d.name, defs[i].name);
        EXPECT_EQ(d.kind, defs[i].kind);
        EXPECT_EQ(d.packedWidth, defs[i].packed);
        EXPECT_EQ(d.characterWidth, defs[i].characters);
        EXPECT_EQ(d.a, defs[i].a);
        EXPECT_EQ(d.b, 0);
        EXPECT_EQ(d.kindCode, defs[i].code);
        // TEXT and PRIC refuse the packed form, yet their encoder is a function that returns 0
        // rather than null, so it can be called without a test.
        EXPECT_NE(d.codecs.encodePacked, nullptr);
        EXPECT_NE(d.codecs.decodeCharacters, nullptr);
    }
    // The date line comes after the eight definition lines, so its type is appended last, at index
    // 8.
    EXPECT_EQ(s.dateTypeIndex, 8);
    EXPECT_STREQ(s.dataFolder, "data\\");
    EXPECT_EQ(s.groupSizes[0], 1);
    EXPECT_EQ(s.groupSizes[1], 1);
    EXPECT_EQ(s.dictionaryLimit, 20);
    // The page set count is the dictionary limit plus 100: 20 gives 120 here, and a limit of 0
    // still gives 100.
    EXPECT_EQ(s.pageSetCount, 120);
    EXPECT_EQ(s.tableLimit, 10);
    EXPECT_EQ(s.poolModel[0], PoolModel::L);
    EXPECT_EQ(s.poolModel[10], PoolModel::S);
    EXPECT_EQ(s.poolValueLists[0], nullptr);
    for (int p : {0, 1, 10, 11, 20}) EXPECT_EQ(s.poolEmpty[p], 1);
    // Tables and page sets by pool: pool 0 has tables 0-1 and page sets 0-1;
    // pool 10 continues with table 2, its value dictionary 2 and keys 3-4.
    EXPECT_EQ(s.poolFirstTable[0], 0);
    // Pool p owns the tables from poolFirstTable[p] up to, but not including, poolFirstTable[p +
    // 1]. An unused pool has equal numbers at both ends, and entry 20 closes the last pool, so it
    // is also the total of 3 tables. The dictionary numbers work the same way.
    EXPECT_EQ(s.poolFirstTable[1], 2);
    EXPECT_EQ(s.poolFirstTable[10], 2);
    EXPECT_EQ(s.poolFirstTable[11], 3);
    EXPECT_EQ(s.poolFirstTable[20], 3);
    EXPECT_EQ(s.poolFirstDictionary[1], 2);
    EXPECT_EQ(s.poolFirstDictionary[10], 2);
    EXPECT_EQ(s.poolFirstDictionary[11], 5);
    EXPECT_EQ(s.poolFirstDictionary[20], 5);

    // Entry 0 is the date type, which goes in ahead of the entries listed in the file; those start
    // at 1.
    const zul::PoolValueList &list = *s.poolValueLists[10];
    ASSERT_EQ(list.count, 3);
    EXPECT_STREQ(list.texts[0], "HRDT");
    EXPECT_STREQ(list.texts[1], "KODO");
    EXPECT_STREQ(list.texts[2], "NAME,TEXT");
    EXPECT_EQ(list.nFlags[0] + list.nFlags[1], 0);
    EXPECT_EQ(list.nFlags[2], 1);
    // An entry's width is its field's bits divided by 5: 15 gives 3, 10 gives 2 and 30 gives 6
    // characters.
    EXPECT_EQ(list.fieldWidths[0], 3);
    EXPECT_EQ(list.fieldWidths[1], 2);
    EXPECT_EQ(list.fieldWidths[2], 6);

    const Table &fir = *s.tables[0];
    EXPECT_STREQ(fir.name, "FIR");
    EXPECT_EQ(fir.pool, 0);
    EXPECT_EQ(fir.capacity, 2);
    EXPECT_NE(fir.recordBlocks, nullptr);
    EXPECT_EQ(fir.firstDictionary, 0);
    EXPECT_STREQ(fir.fieldText, "KODO,NOMR,HRDT");
    ASSERT_EQ(fir.fieldCount, 3);
    // Fields follow each other without gaps, and a position is the running bit count split by 8:
    // NOMR starts at bit 10, which is byte 1 bit 2, and HRDT at bit 30, byte 3 bit 6. The 45 bits
    // are rounded up to 6 bytes.
    expectField(*fir.fields[0], "KODO", 10, 10, 0, 0);
    expectField(*fir.fields[1], "NOMR", 20, 20, 1, 2);
    expectField(*fir.fields[2], "HRDT", 15, 15, 3, 6);
    EXPECT_EQ(fir.recordLength, 6);
    // A field is a reference when its name is the key field of another table. ORG stands in a
    // later pool than FIR, so the mark on FIR's NOMR depends on a table that is read after it.
    EXPECT_EQ(fir.fields[0]->isReference, 0);
    EXPECT_EQ(fir.fields[1]->isReference, 1);  // ORG's key field
    ASSERT_EQ(fir.keyCount, 2);
    // The size hint is the key length plus 1, times the number in brackets, plus 242:
    // KODONOMR[1000] has the length 2 + 4, hence 7 * 1000 + 242.
    expectKey(fir.keys[0], "KODONOMR", {1, 2}, {2, 4}, 6, 7 * 1000 + 242);
    expectKey(fir.keys[1], "sHRDT", {3}, {3}, 3, 4 * 100 + 242);
    EXPECT_EQ(fir.valueIndexes, nullptr);
    EXPECT_EQ(fir.keyFieldName, nullptr);

    const Table &sec = *s.tables[1];
    EXPECT_STREQ(sec.name, "SEC");
    EXPECT_EQ(sec.capacity, 10);
    // FIR's two keys took 0 and 1. SEC has no key, so its number is merely the next free one, and
    // pool 10 starts from the same 2.
    EXPECT_EQ(sec.firstDictionary, 2);
    EXPECT_EQ(sec.keyCount, 0);
    expectField(*sec.fields[0], "NOMR", 20, 20, 0, 0);
    expectField(*sec.fields[1], "TIMS", 20, 25, 2, 4);
    EXPECT_EQ(sec.recordLength, 5);
    EXPECT_EQ(sec.fields[0]->isReference, 1);

    const Table &org = *s.tables[2];
    EXPECT_STREQ(org.name, "ORG");
    EXPECT_EQ(org.pool, 10);
    EXPECT_EQ(org.firstDictionary, 3);
    EXPECT_EQ(org.recordBlocks, nullptr);
    EXPECT_STREQ(org.keyFieldName, "NOMR");
    EXPECT_STREQ(org.fieldText, "NOMR,KODO,NAME,TEXT,HRDT");
    ASSERT_EQ(org.fieldCount, 5);
    expectField(*org.fields[0], "NOMR", 4, 4, 0, 0);
    // Positions and the record length of a model "S" table are characters.
    expectField(*org.fields[1], "KODO", 2, 2, 4, 0);
    expectField(*org.fields[2], "NAME", 6, 6, 6, 0);
    // TEXT has two widths, 60 / 5 = 12 and 30 / 5 = 6, and the record gives it room for the
    // second: HRDT follows at 12 + 6 = 18, and the record ends at 21.
    expectField(*org.fields[3], "TEXT", 12, 6, 12, 0);
    expectField(*org.fields[4], "HRDT", 3, 3, 18, 0);
    EXPECT_EQ(org.recordLength, 21);
    EXPECT_EQ(org.fields[0]->isReference, 0);  // its own key field
    // Only NAME is counted; TEXT is of kind Txt, although both have the same kind code.
    EXPECT_EQ(org.charcCount, 1);
    // NAME and TEXT share entry 2, and HRDT points to the date entry 0. Since 0 is a valid entry,
    // a field without one, such as the key field NOMR, needs a constant of its own.
    const int16_t valueIndexes[] = {zul::kNoValueEntry, 1, 2, 2, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(org.valueIndexes[i], valueIndexes[i]) << i;
    EXPECT_NE(org.allFieldsTemplate, nullptr);
    ASSERT_EQ(org.keyCount, 2);
    // The field line with its bracket is itself the first key, over all fields but the key field.
    // NOMR takes index 1 in the table, so the key's indexes start at 2.
    expectKey(org.keys[0], "KODONAMETEXTHRDT", {2, 3, 4, 5}, {2, 6, 6, 3}, 17, 18 * 500 + 242);
    expectKey(org.keys[1], "KODO", {2}, {2}, 2, 3 * 100 + 242);
}

TEST_F(ConfigurationTest, ShippedFile) {
    const std::string shipped = zul::test::sourceFile("examples/zul_arx.ini");
    // The expectations below belong to exactly this text, so the test stops here if the shipped
    // file changes.
    ASSERT_EQ(shipped, ".\nHRDT\ndata\\\n0,0\n0\n0\n");
    EngineState &s = start(shipped);
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(s.typeCount, 1);
    EXPECT_EQ(s.dateTypeIndex, 0);
    EXPECT_STREQ(s.fieldTypes[0]->name, "HRDT");
    EXPECT_EQ(s.fieldTypes[0]->kindCode, zul::kKindCodeDate);
    EXPECT_STREQ(s.dataFolder, "data\\");
    EXPECT_EQ(s.groupSizes[0], 0);
    EXPECT_EQ(s.groupSizes[1], 0);
    EXPECT_EQ(s.pageSetCount, 100);
    EXPECT_EQ(s.tableLimit, 0);
    EXPECT_EQ(s.tables, nullptr);
}

TEST_F(ConfigurationTest, FixtureB) {
    EngineState &s = start(kFixtureB);
    EXPECT_EQ(messages.count(), 0u);
    expectFixtureB(s);
}

TEST_F(ConfigurationTest, FixtureBWithCrLfLineEnds) {
    std::string crlf;
    // Every line feed gets a carriage return in front. The descriptors must come out the same, so
    // none of these may end up in a stored text such as the data folder.
    for (char c : kFixtureB) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EngineState &s = start(crlf);
    EXPECT_EQ(messages.count(), 0u);
    expectFixtureB(s);
}

TEST_F(ConfigurationTest, FixtureBWithALongCommentLine) {
    EngineState &s = start("//" + std::string(5000, '-') + "\n" + kFixtureB);
    EXPECT_EQ(messages.count(), 0u);
    expectFixtureB(s);
}

TEST_F(ConfigurationTest, TxtFieldRefusesThePackedForm) {
    EngineState &s = start(kFixtureB);
    // Indexes into fieldTypes follow the order of the definition lines: 7 is TEXT, and 3, used
    // below, is PRIC.
    const zul::FieldDefinition &text = *s.fieldTypes[7];
    int32_t value = 0;
    EXPECT_EQ(text.codecs.encodePacked(&value, text.a, text.b), 0);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, msg::kTxtNotPacked);
    EXPECT_EQ(messages.last().caption, msg::kTxtNotPackedCaption);
    EXPECT_EQ(messages.last().style, 0);
    // A kind without a packed form refuses quietly instead of being null.
    const zul::FieldDefinition &price = *s.fieldTypes[3];
    EXPECT_EQ(price.codecs.encodePacked(&value, 0, 0), 0);
    EXPECT_EQ(messages.count(), 1u);
}

TEST_F(ConfigurationTest, WideAmountIsPlacedFirstAndKeepsItsWidth) {
    EngineState &s = start(replaced(kFixtureB, "KODO,NOMR,HRDT\n", "SUMM,KODO,NOMR,HRDT\n"));
    EXPECT_EQ(messages.count(), 0u);
    const Table &fir = *s.tables[0];
    // SUMM fills 160 bits, which is 20 whole bytes, so the fields after it move by 20 bytes and
    // keep their bit positions: NOMR goes from byte 1 bit 2 to byte 21 bit 2.
    expectField(*fir.fields[0], "SUMM", 160, 100, 0, 0);
    expectField(*fir.fields[1], "KODO", 10, 10, 20, 0);
    expectField(*fir.fields[2], "NOMR", 20, 20, 21, 2);
    expectField(*fir.fields[3], "HRDT", 15, 15, 23, 6);
    EXPECT_EQ(fir.recordLength, (205 + 7) / 8);
    // The field added in front moves the key's indexes from 1 and 2 to 2 and 3. Length and size
    // hint stay, because they depend only on the key's own fields.
    expectKey(fir.keys[0], "KODONOMR", {2, 3}, {2, 4}, 6, 7242);
}

TEST_F(ConfigurationTest, DictionaryLimitKeepsItsFullValue) {
    EngineState &s = start(replaced(kFixtureB, "20            // dictionary limit", "200"));
    EXPECT_EQ(messages.count(), 0u);
    // 200 is above 127 and would not survive in a signed byte. The page set count follows the full
    // value, 200 + 100.
    EXPECT_EQ(s.dictionaryLimit, 200);
    EXPECT_EQ(s.pageSetCount, 300);
    EXPECT_EQ(s.groupSizes[1], 1);
}

TEST_F(ConfigurationTest, BytePositionsOfAModelLRecord) {
    // 16, 20 and 15 bits: the whole-byte field first, then the others in
    // order; 51 bits take 7 bytes.
    EngineState &s = start("SHRT,SHORT,16,0\nLNGW,LONG,20,0\n.\nHRDT\ndata\\\n1,0\n5\n5\n"
                           "L\n1\n1\n1,TAB\nLNGW,HRDT,SHRT\nsSHRTdLNGW[100]\n");
    EXPECT_EQ(messages.count(), 0u);
    const Table &t = *s.tables[0];
    // The array keeps the declared order although SHRT is placed first: it takes bits 0 to 15,
    // LNGW starts at bit 16 and HRDT at bit 36, which is byte 4 bit 4. In the key, SHRT's 16 bits
    // round up to 4 characters.
    expectField(*t.fields[0], "LNGW", 20, 20, 2, 0);
    expectField(*t.fields[1], "HRDT", 15, 15, 4, 4);
    expectField(*t.fields[2], "SHRT", 16, 16, 0, 0);
    EXPECT_EQ(t.recordLength, 7);
    // Prefixes stay in the key text; (4 + 4 + 1) * 100 + 242.
    expectKey(t.keys[0], "sSHRTdLNGW", {3, 1}, {4, 4}, 8, 9 * 100 + 242);
}

TEST_F(ConfigurationTest, ModelSPoolValueLists) {
    // "S" directly followed by ".": only the date entry.
    EngineState &s = start("KODO,SHORT,10,0\n.\nHRDT\ndata\\\n2,0\n10\n5\n"
                           "S\n.\n1\n1\n1,ONE\nKODO,HRDT[10]\n.\n"
                           "S\nKODO,HRDT,N\n.\n1\n1\n1,TWO\nKODO[10]\n.\n");
    EXPECT_EQ(messages.count(), 0u);
    const zul::PoolValueList &first = *s.poolValueLists[0];
    ASSERT_EQ(first.count, 1);
    EXPECT_STREQ(first.texts[0], "HRDT");
    const zul::PoolValueList &second = *s.poolValueLists[1];
    ASSERT_EQ(second.count, 2);
    // The trailing N of the line becomes the flag and does not stay in the text.
    EXPECT_STREQ(second.texts[1], "KODO,HRDT");
    EXPECT_EQ(second.nFlags[1], 1);
    // KODO has no entry for table ONE but has entry 1 for table TWO: a field is looked up in the
    // value list of its table's own pool.
    EXPECT_EQ(s.tables[0]->valueIndexes[0], zul::kNoValueEntry);
    EXPECT_EQ(s.tables[0]->valueIndexes[1], 0);
    EXPECT_EQ(s.tables[1]->valueIndexes[0], 1);
    // Pool 1 starts after pool 0's value dictionary and its one key.
    EXPECT_EQ(s.tables[1]->firstDictionary, 3);
}

TEST_F(ConfigurationTest, DateKindAndUnknownKindsOfDefinitionLines) {
    // A YYMMDD line is a date field like the date line's; an unknown kind
    // keeps its name, A and B, has no widths, and refuses every codec.
    EngineState &s = start("YMDF,YYMMDD,7,8\nODDK,WHATEVER,3,-4\n.\n.\ndata\\\n0,1\n5\n5\n"
                           "S\n.\n1\n1\n1,ONE\nYMDF,ODDK[10]\n.\n");
    EXPECT_EQ(messages.count(), 0u);
    ASSERT_EQ(s.typeCount, 2);
    const zul::FieldDefinition &date = *s.fieldTypes[0];
    EXPECT_EQ(date.kind, FieldKind::Date);
    // A date's widths are fixed at 15 bits; A and B are stored as given and do not influence them.
    EXPECT_EQ(date.packedWidth, 15);
    EXPECT_EQ(date.characterWidth, 15);
    EXPECT_EQ(date.kindCode, zul::kKindCodeDate);
    EXPECT_EQ(date.a, 7);
    EXPECT_EQ(date.b, 8);
    const zul::FieldDefinition &odd = *s.fieldTypes[1];
    EXPECT_STREQ(odd.name, "ODDK");
    EXPECT_EQ(odd.kind, FieldKind::Unknown);
    EXPECT_EQ(odd.packedWidth, 0);
    EXPECT_EQ(odd.characterWidth, 0);
    EXPECT_EQ(odd.kindCode, 0);
    EXPECT_EQ(odd.a, 3);
    EXPECT_EQ(odd.b, -4);
    int32_t value = 0;
    for (zul::FieldCodec codec : {odd.codecs.encodePacked, odd.codecs.decodePacked, odd.codecs.encodeCharacters,
                                  odd.codecs.decodeCharacters}) {
        ASSERT_NE(codec, nullptr);
        EXPECT_EQ(codec(&value, odd.a, odd.b), 0);
    }
    // In a model "S" table the unknown field takes no room.
    const Table &t = *s.tables[0];
    // The date's 15 bits are 3 characters, so ODDK sits at position 3 with width 0, and the record
    // ends at the same place.
    expectField(*t.fields[0], "YMDF", 3, 3, 0, 0);
    expectField(*t.fields[1], "ODDK", 0, 0, 3, 0);
    EXPECT_EQ(t.recordLength, 3);
}

TEST_F(ConfigurationTest, EmptyValueListWithoutDateGivesNoEntry) {
    EngineState &s = start("KODO,SHORT,10,0\n.\n.\ndata\\\n1,0\n5\n5\nS\n.\n1\n1\n1,ONE\nKODO[10]\n.\n");
    EXPECT_EQ(messages.count(), 0u);
    // A lone full stop in place of the date name means that there is no date type. The index is
    // then -1, and the value list lacks the entry that would otherwise open it.
    EXPECT_EQ(s.dateTypeIndex, -1);
    EXPECT_EQ(s.poolValueLists[0]->count, 0);
    EXPECT_EQ(s.tables[0]->valueIndexes[0], zul::kNoValueEntry);
}

// One file for each message: the message, its caption, and how much of the
// configuration stays (the pools before the failing one).
struct FaultCase {
    const char *name;
    // A function, so that the text is built when its case runs and not when the table of cases is
    // made.
    std::function<std::string()> file;
    std::string text;
    const char *caption;
    // The number of pools expected to remain in each of the two groups. A fault in pool 0 leaves 0
    // and 0; one in pool 10 leaves 1 and 0, because pool 0 was complete by then.
    int groupOne;
    int groupTwo;
};

// Without this GoogleTest would print the parameter as raw bytes; the name tells which case
// failed.
void PrintTo(const FaultCase &c, std::ostream *os) { *os << c.name; }

// The text to replace must match the fixture exactly, blanks included. Where a value alone would
// also occur elsewhere, as 10 does in "KODO,SHORT,10,0", the callers add a part of the comment
// behind it.
std::string fixtureWith(const std::string &from, const std::string &to) { return replaced(kFixtureB, from, to); }

std::string repeatedLines(const std::string &line, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += line;
    return s;
}

// The intended fault must be the first one the reader meets, so some cases change more than one
// place. The case with the key field NOM also defines a type NOM: the name is then known, and its
// length is what gets refused.
std::vector<FaultCase> faultCases() {
    const std::string firKeys = "KODONOMR[1000],sHRDT[100]";
    return {
        {"PoolCountAboveTen", [] { return fixtureWith("\n1,1\n", "\n11,1\n"); }, msg::kPoolCountBad,
         msg::kReadPznCaption, 0, 0},
        {"PoolCountWithoutComma", [] { return fixtureWith("\n1,1\n", "\n1;1\n"); }, msg::kPoolCountBad,
         msg::kReadPznCaption, 0, 0},
        {"FileEndsBeforeAModelLine", [] { return kFixtureB.substr(0, kFixtureB.find("S             // pool 10")); },
         msg::kPoolCountBad, msg::kReadPznCaption, 1, 0},
        {"UnknownModel", [] { return fixtureWith("L             // pool 0", "X"); },
         formatted(msg::kBadPoolModel, "X"), msg::kReadPznCaption, 0, 0},
        {"TablesBeyondTheLimit", [] { return fixtureWith("10            // table limit", "1"); },
         msg::kTableLimitReached, msg::kReadPulCaption, 0, 0},
        {"WrongDictionaryCount", [] { return fixtureWith("2             // D = key", "3 //"); },
         msg::kWrongDictionaryCount, msg::kReadPulCaption, 0, 0},
        {"DictionariesBeyondTheLimit", [] { return fixtureWith("20            // dictionary limit", "4"); },
         msg::kDictionaryLimitReached, msg::kReadPulCaption, 1, 0},
        {"UnknownFieldOfATable", [] { return fixtureWith("NOMR,TIMS", "NOMR,ZZZZ"); },
         formatted(msg::kUnknownFieldName, "ZZZZ"), msg::kSpFieldCaption, 0, 0},
        {"DoubleInAModelLTable", [] { return fixtureWith("NOMR,TIMS", "NOMR,PRIC"); },
         formatted(msg::kNoPackedForm, "PRIC"), msg::kSpFieldCaption, 0, 0},
        {"KeyNameNotAFieldOfTheTable", [] { return fixtureWith("KODONOMR[1000]", "KODOXXXX[1000]"); },
         formatted(msg::kUnknownFieldName, "XXXX"), msg::kParseKeyCaption, 0, 0},
        {"KeyItemWithoutBracket", [] { return fixtureWith("sHRDT[100]", "sHRDT"); },
         formatted(msg::kConfigBadLine, "sHRDT"), msg::kParseKeyCaption, 0, 0},
        {"ElevenKeySlots", [=] { return fixtureWith(firKeys, "KODO[1]" + repeatedLines(",KODO[1]", 10)); },
         formatted(msg::kTooManyKeys, "FIR"), msg::kParseKeyCaption, 0, 0},
        {"KeyTooLongForTheDispatcher",
         [=] {
             // BIGT is defined as a type, added to FIR's fields and used as a key, all in one
             // text. FIR still has two keys, so the dictionary count of the pool stays right and
             // the length of the key is the fault reported.
             return replaced(fixtureWith("TEXT,TXT,60,0\n", "TEXT,TXT,60,0\nBIGT,TXT,1066,0\n"), "2,FIR         // 2 blocks = 2,048 records\nKODO,NOMR,HRDT\n" + firKeys,
                             "2,FIR\nKODO,NOMR,HRDT,BIGT\nBIGT[1],KODO[1]");
         },
         formatted(msg::kKeyTooLong, "FIR"), msg::kParseKeyCaption, 0, 0},
        {"ModelSFieldLineWithoutBracket",
         [] { return fixtureWith("KODO,NAME,TEXT,HRDT[500]", "KODO,NAME,TEXT,HRDT"); },
         formatted(msg::kConfigBadLine, "KODO,NAME,TEXT,HRDT"), msg::kParseTableFieldsCaption, 1, 0},
        {"FieldLineOutOfStep", [] { return fixtureWith("KODO,NOMR,HRDT\n", "KODO,NOM,HRDT\n"); },
         formatted(msg::kConfigBadLine, "KODO,NOM,HRDT"), msg::kParseTableFieldsCaption, 0, 0},
        {"TableNameTooLong", [] { return fixtureWith("2,FIR ", "2,FIRS "); },
         formatted(msg::kConfigNameTooLong, "FIRS"), msg::kReadPulCaption, 0, 0},
        {"KeyFieldNameTooLong", [] { return fixtureWith("1,ORG,NOMR", "1,ORG,NOMRX"); },
         formatted(msg::kConfigNameTooLong, "NOMRX"), msg::kReadPulCaption, 1, 0},
        {"KeyFieldNameShorterThanFour",
         [] { return replaced(fixtureWith("1,ORG,NOMR", "1,ORG,NOM"), "NOMR,LONG,20,0\n", "NOMR,LONG,20,0\nNOM,LONG,20,0\n"); },
         formatted(msg::kConfigBadLine, "1,ORG,NOM"), msg::kReadPulCaption, 1, 0},
        {"TableLineWithoutCapacity", [] { return fixtureWith("10,SEC", "x,SEC"); },
         formatted(msg::kConfigBadLine, "x,SEC"), msg::kReadPulCaption, 0, 0},
        {"TableCountNotANumber", [] { return fixtureWith("2             // T", "two"); },
         formatted(msg::kConfigBadLine, "two"), msg::kReadPulCaption, 0, 0},
        {"ShortWidthOutOfRange", [] { return fixtureWith("KODO,SHORT,10,0", "KODO,SHORT,17,0"); },
         formatted(msg::kBadFieldParameter, "KODO"), msg::kReadFieldTypesCaption, 0, 0},
        {"LongWidthWithoutBias", [] { return fixtureWith("NOMR,LONG,20,0", "NOMR,LONG,21,0"); },
         formatted(msg::kBadFieldParameter, "NOMR"), msg::kReadFieldTypesCaption, 0, 0},
        {"FieldNameTooLong", [] { return fixtureWith("NOMR,LONG,20,0", "NOMRXY,LONG,20,0"); },
         formatted(msg::kConfigNameTooLong, "NOMRXY"), msg::kReadFieldTypesCaption, 0, 0},
        {"DefinitionWithThreeItems", [] { return fixtureWith("BINN,BIN,0,0", "BINN,BIN,0"); },
         formatted(msg::kConfigBadLine, "BINN,BIN,0"), msg::kReadFieldTypesCaption, 0, 0},
        {"DefinitionsNeverEnd", [] { return std::string("KODO,SHORT,10,0\n"); }, msg::kConfigEndsEarly,
         msg::kReadFieldTypesCaption, 0, 0},
        {"MoreThan300Definitions", [] { return repeatedLines("KODO,SHORT,10,0\n", 301) + kFixtureB; },
         msg::kTooManyFieldTypes, msg::kReadFieldTypesCaption, 0, 0},
        {"MoreThan1024ValueEntries",
         [] { return fixtureWith("S             // pool 10\n", "S\n" + repeatedLines("KODO\n", 1024)); },
         msg::kTooManyValueEntries, msg::kReadPznCaption, 1, 0},
        {"DateNameTooLong", [] { return fixtureWith("HRDT          /*", "HRDTXY /*"); },
         formatted(msg::kConfigNameTooLong, "HRDTXY"), msg::kInitZulCaption, 0, 0},
        {"DataFolderOf5000Characters", [] { return fixtureWith("data\\\n", std::string(5000, 'd') + "\n"); },
         formatted(msg::kConfigNameTooLong, std::string(5000, 'd').c_str()), msg::kInitZulCaption, 0, 0},
        {"DictionaryLimitOutOfRange", [] { return fixtureWith("20            // dictionary limit", "40000"); },
         formatted(msg::kBadDictionaryLimit, "40000"), msg::kInitZulCaption, 0, 0},
        {"TableLimitNegative", [] { return fixtureWith("10            // table limit", "-1"); },
         formatted(msg::kBadTableLimit, "-1"), msg::kInitZulCaption, 0, 0},
    };
}

// EngineFixture is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in ::testing::Test a second time.
class ConfigurationFault : public zul::test::EngineFixture, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ConfigurationFault, IsReportedAndEndsTheReading) {
    const FaultCase &c = GetParam();
    EngineState &s = start(c.file());
    // Reading ends at the first fault, so the levels above it must not add messages of their own.
    // The ASSERT also guards the calls of last below.
    ASSERT_EQ(messages.count(), 1u);
    // Texts from outside are cut at the message buffer.
    EXPECT_EQ(messages.last().text, c.text.substr(0, 303));
    EXPECT_EQ(messages.last().caption, c.caption);
    EXPECT_EQ(messages.last().style, dbe::kStyleError);
    EXPECT_EQ(s.groupSizes[0], c.groupOne);
    EXPECT_EQ(s.groupSizes[1], c.groupTwo);
    // Nothing of a failed pool stays visible.
    const int32_t end = s.poolFirstTable[20];
    // With a table limit of 0 the loop does not run, which matters because s.tables can be null
    // then, as it is for the shipped file.
    for (int32_t t = end; t < s.tableLimit; ++t) EXPECT_EQ(s.tables[t], nullptr) << t;
    // This must hold as well for faults met before the dictionary limit is read, such as a bad
    // field definition.
    EXPECT_GE(s.pageSetCount, 100);
}

INSTANTIATE_TEST_SUITE_P(Files, ConfigurationFault, ::testing::ValuesIn(faultCases()),
                         [](const auto &param_info) { return std::string(param_info.param.name); });

}  // namespace
