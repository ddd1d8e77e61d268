// The delivery generator: the sample, and generated deliveries read back
// independently: every record through the record readers, its words
// restored from "fyn_data\_fyny" through the engine's exports, and decoded
// by the forms of the delivery profile into the description's values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "common/system_files.h"
#include "search/dataset/cp866_literal.h"
#include "common/little_endian.h"
#include "search/dataset/record_code.h"
#include "search/dataset/record_reader.h"
#include "search/dataset/record_word_restore.h"
#include "search/engine_fixture.h"
#include "search/load/delivered_files.h"
#include "search/load/record_word.h"
#include "search/load/value_encodings.h"
#include "tools/delivery/delivered_words.h"
#include "tools/delivery/delivery_plan.h"
#include "tools/delivery/delivery_writer.h"
#include "tools/delivery/scale_up.h"
#include "tools/delivery/text_cp866.h"

using fyn::operator""_cp866;
using fyn_test::bytes;

namespace {

// The conversion must fail as a whole instead of substituting characters: it returns no value both
// for a character CP866 has no code for and for malformed input.
TEST(TextCp866, StrictConversion) {
    EXPECT_EQ(*delivery::utf8ToCp866Strict("Жук № 5"), std::string("Жук № 5"_cp866));
    EXPECT_FALSE(delivery::utf8ToCp866Strict("€"));
    EXPECT_FALSE(delivery::utf8ToCp866Strict("\xD0"));  // cut UTF-8
}

// Loads the sample that nearly every test starts from. It returns a value, so gtest's ASSERT
// macros, which need a void function, cannot be used here. A failed read is recorded by
// EXPECT_TRUE and an empty description is returned, which then fails the size checks of the
// callers.
delivery::Description sample() {
    delivery::DescriptionError err;
    auto d = delivery::readDescriptionFile(DBE_SAMPLE_DELIVERY, err);
    EXPECT_TRUE(d) << err.message;
    return d ? *d : delivery::Description{};
}

TEST(Sample, DescribesEnoughEnterprises) {
    // Two things are checked: the sample is varied enough to be scaled up, and scaling is
    // repeatable, so that a seed names one fixed description.
    auto d = sample();
    EXPECT_GE(d.enterprises.size(), 200u);
    // A region is told by the first six characters of the territory code, and the set counts each
    // one once. Empty enterprises do not count.
    std::set<std::string> regions;
    for (const auto &e : d.enterprises)
        if (!e.empty) regions.insert(e.kodTerr.substr(0, 6));
    EXPECT_GE(regions.size(), 5u);
    // Equal count and seed must give equal names and record numbers. Tests that fail can then be
    // repeated with the same data.
    auto a = delivery::scaleUp(d, 1000, 9), b = delivery::scaleUp(d, 1000, 9);
    ASSERT_EQ(a.enterprises.size(), 1000u);
    for (std::size_t i = 0; i < a.enterprises.size(); ++i) {
        EXPECT_EQ(a.enterprises[i].name, b.enterprises[i].name);
        EXPECT_EQ(a.enterprises[i].record, b.enterprises[i].record);
    }
}

// What a record holds, decoded from its restored words by the profile's
// forms, in the description's terms.
struct Decoded {
    unsigned char status = 0;
    // A tag occurs at most once here. Decoding a second word of the same tag adds a problem,
    // because the map alone would hide it.
    std::map<std::string, std::string> fields;  // plain fields by tag
    std::vector<delivery::Licence> licences;
    std::vector<std::string> branches;
    std::vector<delivery::ProductList> productLists;
    std::vector<delivery::Product> products;
    // Put together from all comment pieces of the record, in the order of its words.
    std::string commR;
    // Decoding goes on after a bad word and notes it here, so one run shows everything odd about a
    // record. A good record leaves this empty, which expectEnterprise checks first.
    std::vector<std::string> problems;
};

// Cuts the "$" that ends every shared text.
std::string withoutEnd(const std::string &text) {
    // Cuts one "$" at most, so "ab$$" becomes "ab$". The test for an empty text must come first,
    // since back() needs a character.
    return !text.empty() && text.back() == '$' ? text.substr(0, text.size() - 1) : text;
}

// Splits at every occurrence of the separator and keeps empty parts: "a, b" gives "a" and "b", and
// "a, " gives "a" and an empty part. An empty text gives no parts at all, not one empty part, so
// that an empty list compares equal to an empty list.
std::vector<std::string> splitBy(const std::string &text, const std::string &separator) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    std::size_t at = 0;
    for (std::size_t next; (next = text.find(separator, at)) != std::string::npos; at = next + separator.size())
        parts.push_back(text.substr(at, next - at));
    parts.push_back(text.substr(at));
    return parts;
}

// Reads a written delivery back without using the plan. The record file yields the word numbers,
// the dictionary turns them into texts, and decode sorts the texts by tag. The object owns the
// open record file and closes it when destroyed.
class DeliveryReader {
public:
    // The record file is opened under the given base, but the dictionary gets its name alone. The
    // engine's base folder must therefore already point to the same delivery when a reader is
    // made.
    DeliveryReader(const std::string &base)
        : file_(dbe::openFile(base + fyn::kDeliveredRecordFile, "rb")),
          source_(file_),
          reader_(source_),
          words_(fyn::kDeliveredRecordWords, fyn::kOpenReadOnly) {
        if (auto h = fyn::readRecordFileHeader(source_)) header_ = *h;
    }
    ~DeliveryReader() {
        if (file_) std::fclose(file_);
    }
    // Covers the two files only. A header that could not be read leaves header_ at its defaults,
    // which the tests notice through its segment count.
    bool ok() const { return file_ && words_.isOpen(); }
    const fyn::RecordFileHeader &header() const { return header_; }
    const fyn::Dict &words() const { return words_; }

    // Reads a record; nullopt when the reader refuses it.
    std::optional<Decoded> read(uint32_t record) {
        // The record number is turned into its packed code, and the reader is handed the code from
        // the index byte on. The segment is settled separately, through the base taken from the
        // header.
        unsigned char code[6];
        fyn::packRecCode(record, code);
        uint32_t s = fyn::segmentOfRecord(record);
        // The loader reads a delivered record with readRecordAt from the
        // segment base: the base names the block offsets.
        auto base = header_.baseOf(s);
        // A segment without a base and a record the reader does not return both end as nullopt.
        // This differs from an empty record, which is returned with its own status.
        if (!base || reader_.readRecordAt(*base, code + fyn::kRecordCodeIndexByte) != 1) return std::nullopt;
        fyn::RestoredRecord restored = fyn::restoreRecordWords(reader_.currentRecord(), s, words_);
        Decoded out;
        out.status = restored.status;
        // Word numbers without a word do not stop the reading: the words that were restored are
        // still decoded, and the gap is noted as a problem.
        if (restored.missing) out.problems.push_back("word numbers without words");
        // The order of the words matters. Measures belong to the product named before them, and
        // comment pieces are joined as they come.
        for (const auto &w : restored.words) decode(out, s, w);
        return out;
    }

private:
    // Fetches a text that several records may share. The record's word holds only a position
    // counted from the first word of the class within the segment, so "0" is the first word of
    // that range and "5" the sixth.
    std::string shared(uint32_t segment, unsigned char cls, const std::string &positionText, Decoded &out) {
        // The selected segment is state of the engine, not of this object. It is set for both the
        // range and the restoring, and put back to 0 before the result is judged, so that the
        // early return below cannot leave another segment selected.
        fyn::selectSegment(segment);
        fyn::WordRange r = words_.range(fyn::leadingBytes(segment, cls));
        auto text = words_.restore(r.first + std::stoi(positionText));
        fyn::selectSegment(0);
        // A position past the end of the class may still hit a word of some other class. Comparing
        // the leading bytes catches that, where a check for a missing word would not.
        if (r.empty() || !text || text->compare(0, 3, fyn::leadingBytes(segment, cls)) != 0) {
            out.problems.push_back("no shared text " + positionText);
            return {};
        }
        // Takes off the leading bytes in front and the "$" at the end, so callers count their
        // offsets from the first character of the text itself.
        return withoutEnd(text->substr(fyn::kLeadingByteCount));
    }

    void decode(Decoded &out, uint32_t s, const std::string &word) {
        // Each word of a record must carry the leading bytes of the record's own segment. A word
        // of another segment or class is reported and not decoded.
        if (word.compare(0, 3, fyn::leadingBytes(s, fyn::kClassEveryText)) != 0) {
            out.problems.push_back("leading bytes of " + word);
            return;
        }
        auto parts = fyn::splitWordText(std::string_view(word).substr(fyn::kLeadingByteCount));
        if (!parts) {
            out.problems.push_back("no tag in " + word);
            return;
        }
        std::string tag(parts->tag), value(parts->value);
        if (tag == "Branch") {
            // Only the first 12 characters are the branch code; whatever follows them in the word
            // is not compared.
            out.branches.push_back(value.substr(0, 12));
        } else if (tag == "CommR") {
            // The load marks continuations itself; a delivered piece has no mark.
            if (!value.empty() && value.front() == fyn::kContinuationMark)
                out.problems.push_back("a continuation mark in a delivered piece");
            // The mark at the end of a piece stands for the blank at which the comment was
            // divided. "abc" with the mark, followed by "def", becomes "abc def"; the last piece
            // has no mark and adds no blank.
            bool continued = !value.empty() && value.back() == fyn::kContinuedMark;
            if (continued) value.pop_back();
            out.commR += value + (continued ? " " : "");
        } else if (tag.size() == 4 && tag.compare(0, 3, "Lic") == 0) {
            // The date runs to the first blank and the number is the rest: "05.03.98 123" gives
            // "05.03.98" and "123". Without a blank the whole value is the date and the number
            // stays empty.
            std::size_t blank = value.find(' ');
            std::string date = value.substr(0, blank);
            // The load takes four year digits only when they begin with "2".
            if (date.size() == 10 && date[6] != '2') out.problems.push_back("licence year " + date);
            // Position 6 is where the year begins, so "05.03.98" becomes "05.03.1998", the form
            // used in the description. Dates of ten characters are left alone.
            if (date.size() == 8) date.insert(6, "19");  // dd.mm.yy of a year before 2000
            out.licences.push_back({tag[3], date, blank == std::string::npos ? "" : value.substr(blank + 1)});
        } else if (tag == "PrdLs") {
            std::string text = shared(s, fyn::kClassSharedListText, value, out);
            delivery::ProductList pl;
            // The shared text has fixed places: the group at 0, the branch at 1 and 2, and the
            // text from 4 up to the first colon. "G12 Tools:saws, drills" gives group G, branch
            // "12", text "Tools" and the items "saws" and "drills". Without a colon there are no
            // items.
            pl.group = text.empty() ? 0 : text[0];
            pl.branch = text.substr(1, 2);
            std::size_t colon = text.find(':');
            pl.text = text.substr(4, colon == std::string::npos ? std::string::npos : colon - 4);
            if (colon != std::string::npos) pl.items = splitBy(text.substr(colon + 1), ", ");
            out.productLists.push_back(pl);
        } else if (tag == "Prd1") {
            std::string text = shared(s, fyn::kClassSharedListText, value, out);
            // The last " :" divides name and note, so an earlier one stays in the name. "G12 Saw
            // :steel" gives the name "Saw" and the note "steel".
            std::size_t colon = text.rfind(" :");
            delivery::Product p;
            p.name = text.substr(4, colon == std::string::npos ? std::string::npos : colon - 4);
            if (colon != std::string::npos) p.note = text.substr(colon + 2);
            out.products.push_back(p);
        } else if (tag == "Prd2" || tag == "Prd4" || tag == "Prd6") {
            // The value is the position of the unit's text, then ". " and the amount: "3. 250"
            // means unit text 3 and the amount "250". Without ". " the whole value is the position
            // and the amount is empty.
            std::size_t dot = value.find(". ");
            std::string unit = shared(s, fyn::sharedClassOfProductTag(tag), value.substr(0, dot), out);
            std::string amount = dot == std::string::npos ? "" : value.substr(dot + 2);
            // A measure has no product number of its own and goes to the last product read. With
            // no product before it there is nowhere to put it, so it is reported.
            if (out.products.empty()) {
                out.problems.push_back(tag + " before any Prd1");
                return;
            }
            delivery::Product &p = out.products.back();
            (tag == "Prd2" ? p.amount : tag == "Prd4" ? p.volume : p.price) = amount;
            (tag == "Prd2" ? p.amountUnit : tag == "Prd4" ? p.volumeUnit : p.currency) = unit;
        } else {
            // The later word still replaces the earlier one; the problem entry is what makes the
            // test fail.
            if (out.fields.count(tag)) out.problems.push_back("second word of " + tag);
            out.fields[tag] = value;
        }
    }

    // The order of these members is the order of their construction: source_ is built from file_
    // and reader_ from source_, so they must stay declared this way round.
    std::FILE *file_;
    fyn::StdioRecordSource source_;
    fyn::RecordReader reader_;
    fyn::Dict words_;
    fyn::RecordFileHeader header_;
};

std::string joined(const std::vector<std::string> &parts) {
    std::string out;
    for (const auto &p : parts) out += (out.empty() ? "" : "; ") + p;
    return out;
}

// Compares a decoded record with its enterprise; an empty text when equal.
void expectEnterprise(const Decoded &got, const delivery::Enterprise &e) {
    // Compared with an empty list, not merely tested for emptiness, so that a failure prints the
    // problems themselves.
    EXPECT_EQ(got.problems, std::vector<std::string>{});
    // For an empty enterprise the rest of its description is ignored, since scaled-up data may
    // still be in it. The record must carry the empty status and no plain fields.
    if (e.empty) {
        EXPECT_EQ(got.status, fyn::kStatusEmpty);
        EXPECT_TRUE(got.fields.empty());
        return;
    }
    EXPECT_EQ(got.status, fyn::kStatusData);
    std::map<std::string, std::string> want = {
        {"NOMER_ANK", e.nomerAnk}, {"KOD_OTR", e.kodOtr},   {"KOD_TERR", e.kodTerr},
        {"DATE1", e.date},         {"Name", e.name},        {"Addr", e.addr},
        {"POST_INDEX", e.postIndex}, {"Mng", e.mng},        {"Tel", joined(e.tel)},
        {"Fax", joined(e.fax)},    {"SOBSTV", e.sobstv},    {"Ccm", e.ccm},
        {"HotMest", e.hotMest},    {"BadF", e.badF},        {"DateR", e.dateR}};
    // An empty value is delivered as no word at all, so it must not be expected. What remains is
    // compared as a whole map, which finds missing, changed and surplus tags alike.
    for (auto it = want.begin(); it != want.end();) it = it->second.empty() ? want.erase(it) : std::next(it);
    EXPECT_EQ(got.fields, want);
    // The sizes are asserted before indexing. A failed ASSERT leaves only this function, not the
    // calling test.
    ASSERT_EQ(got.licences.size(), e.licences.size());
    for (std::size_t i = 0; i < e.licences.size(); ++i) {
        EXPECT_EQ(got.licences[i].letter, e.licences[i].letter);
        EXPECT_EQ(got.licences[i].date, e.licences[i].date);
        EXPECT_EQ(got.licences[i].number, e.licences[i].number);
    }
    EXPECT_EQ(got.branches, e.branches);
    ASSERT_EQ(got.productLists.size(), e.productLists.size());
    for (std::size_t i = 0; i < e.productLists.size(); ++i) {
        EXPECT_EQ(got.productLists[i].group, e.productLists[i].group);
        EXPECT_EQ(got.productLists[i].branch, e.productLists[i].branch);
        EXPECT_EQ(got.productLists[i].text, e.productLists[i].text);
        EXPECT_EQ(got.productLists[i].items, e.productLists[i].items);
    }
    ASSERT_EQ(got.products.size(), e.products.size());
    for (std::size_t i = 0; i < e.products.size(); ++i) {
        const auto &g = got.products[i], &w = e.products[i];
        EXPECT_EQ(g.name, w.name);
        EXPECT_EQ(g.note, w.note);
        // A unit is expected only together with its amount: a product described with a unit but no
        // amount must read back as "|". Joining the two shows both in one failure message.
        EXPECT_EQ(g.amount + "|" + g.amountUnit, w.amount + "|" + (w.amount.empty() ? "" : w.amountUnit));
        EXPECT_EQ(g.volume + "|" + g.volumeUnit, w.volume + "|" + (w.volume.empty() ? "" : w.volumeUnit));
        EXPECT_EQ(g.price + "|" + g.currency, w.price + "|" + (w.price.empty() ? "" : w.currency));
    }
    EXPECT_EQ(got.commR, e.commR);
}

class GeneratedDelivery : public fyn_test::EngineTest {
protected:
    // Enterprises on consecutive records from 0, but for one gap of a record
    // at 100, an empty record inside the first block, and the last record of
    // a block empty as well.
    static delivery::Description described(uint32_t count, uint32_t seed) {
        auto d = delivery::scaleUp(sample(), count, seed);
        bool oldLicence = false;
        for (uint32_t i = 0; i < d.enterprises.size(); ++i) {
            // Enterprise 99 is on record 99 and enterprise 100 on record 101. With more than 100
            // enterprises the last one is therefore on the record numbered count, not count - 1.
            d.enterprises[i].record = i < 100 ? i : i + 1;
            d.enterprises[i].empty = (i == 7 || i == 63);
            // One licence of the last century, delivered with a two-digit year.
            if (!oldLicence && !d.enterprises[i].empty && !d.enterprises[i].licences.empty()) {
                d.enterprises[i].licences.front().date = "12.05.1997";
                oldLicence = true;
            }
        }
        return d;
    }
};

// The enterprises of the test; DBE_DELIVERY_ENTERPRISES asks for more.
uint32_t testSize() {
    const char *env = std::getenv("DBE_DELIVERY_ENTERPRISES");
    // A value that is not a number counts as 0. The test using this size raises small values to
    // its own minimum.
    return env ? static_cast<uint32_t>(std::strtoul(env, nullptr, 10)) : 8400u;
}

TEST_F(GeneratedDelivery, EveryRecordReadsBackAsDescribed) {
    // A segment covers 8192 records, so at least 8200 enterprises are needed to reach into a
    // second segment, whatever size was asked for.
    const uint32_t count = std::max(testSize(), 8200u);
    auto d = described(count, 4);
    // The description exercises every form of the profile.
    std::size_t products = 0, lists = 0, licences = 0, longComments = 0, branches = 0;
    // These sums count enterprises that have such data, not the single products or licences.
    // Without the minimums below, the comparison could pass on descriptions that hardly use a
    // form.
    for (const auto &e : d.enterprises) {
        products += !e.products.empty();
        lists += !e.productLists.empty();
        licences += !e.licences.empty();
        branches += !e.branches.empty();
        longComments += e.commR.size() > 90;
    }
    EXPECT_GT(products, 100u);
    EXPECT_GT(lists, 100u);
    EXPECT_GT(licences, 100u);
    EXPECT_GT(branches, 100u);
    EXPECT_GT(longComments, 10u);
    std::string error;
    auto plan = delivery::planDelivery(d, error);
    ASSERT_TRUE(plan) << error;
    ASSERT_TRUE(delivery::writeDelivery(*plan, base(), error)) << error;

    // The engine's base folder is back as it was.
    char *folder = nullptr;
    EXPECT_EQ(std::string(_GET_PRNT(&folder)), base());

    DeliveryReader reader(base());
    ASSERT_TRUE(reader.ok());
    // There are count + 1 records because of the gap, and the division rounds up: 8400 enterprises
    // give (8401 + 8191) / 8192 = 2 segments.
    const uint32_t segments = (count + 1 + 8191) / 8192;
    ASSERT_EQ(reader.header().segmentCount(), static_cast<int32_t>(segments));
    // The first area follows the 2000-byte head; its base names the block
    // offsets behind the 1024-byte bitmap.
    EXPECT_EQ(reader.header().segmentBase[0], 2000u + 1024u);
    auto head = dir.readBytes("fyn_data/_fynt.nar");
    // The four bytes at 3024 are read next, so the file must reach beyond 3028 bytes.
    ASSERT_GT(head.size(), 3024u + 4u);
    EXPECT_EQ(dbe::get32(head.data() + 3024), 3024u + 1028u);  // block 0 right after the table
    for (uint32_t i = 0; i < d.enterprises.size(); ++i) {
        // The plan tells on which record each enterprise was put; the index in the description is
        // not the record number after the gap.
        uint32_t r = plan->recordOfEnterprise[i];
        auto got = reader.read(r);
        ASSERT_TRUE(got) << "record " << r;
        SCOPED_TRACE("record " + std::to_string(r));
        expectEnterprise(*got, d.enterprises[i]);
        // One wrong record is enough to report. A common cause would otherwise repeat the same
        // failures for thousands of records.
        if (HasFailure()) break;
    }
    // The record skipped by the delivery is an empty record.
    auto gap = reader.read(100);
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->status, fyn::kStatusEmpty);
    // Past the last record there is none.
    EXPECT_FALSE(reader.read(count + 1));
    // The dictionary has one segment per record segment, and none beyond.
    fyn::selectSegment(segments);
    EXPECT_TRUE(reader.words().range("").empty());
    fyn::selectSegment(0);

    auto highest = dir.readBytes("fyn_data/_fynj.txt");
    EXPECT_EQ(std::string(highest.begin(), highest.end()), std::to_string(count) + "\r\n");
}

TEST_F(GeneratedDelivery, TextFilesListsAndConfiguration) {
    auto d = described(300, 2);
    std::string error;
    auto plan = delivery::planDelivery(d, error);
    ASSERT_TRUE(plan) << error;
    ASSERT_TRUE(delivery::writeDelivery(*plan, base(), error)) << error;

    auto highest = dir.readBytes("fyn_data/_fynj.txt");
    EXPECT_EQ(std::string(highest.begin(), highest.end()), "300\r\n");
    auto constants = dir.readBytes("_fyndat.txt");
    std::string text(constants.begin(), constants.end());
    // A constant line is "0", the tag, a blank, the attributes, a blank and the title; here the
    // tag is Tel and the attributes are 080.
    EXPECT_NE(text.find("0Tel 080 "), std::string::npos);
    EXPECT_NE(text.find("pName=0001\r\n"), std::string::npos);
    auto config = dir.readBytes("zul_arx.ini");
    EXPECT_EQ(std::string(config.begin(), config.end()), ".\r\nHRDT\r\n.\\\r\n0,0\r\n0\r\n0\r\n");

    // The lists hold exactly the plan's words, in the dictionary's order.
    struct List {
        const char *name;
        // Refers to the plan's own vector, so the plan must outlive this table.
        const std::vector<std::string> &words;
    } lists[] = {{fyn::kDeliveredTerritories, plan->territoryWords},
                 {fyn::kDeliveredProducts, plan->productWords},
                 {fyn::kDeliveredDigitTexts, plan->digitTextWords}};
    for (const auto &list : lists) {
        SCOPED_TRACE(list.name);
        ASSERT_FALSE(list.words.empty());
        fyn::Dict dict(list.name, fyn::kOpenReadOnly);
        ASSERT_TRUE(dict.isOpen());
        fyn::WordRange all = dict.range("");
        // Both sides are sets, so a word the plan lists twice counts once. The range includes its
        // last number, and a number without a word would add an empty text and spoil the equality.
        std::set<std::string> got, want(list.words.begin(), list.words.end());
        for (int32_t n = all.first; n <= all.last; ++n) got.insert(dict.restore(n).value_or(""));
        EXPECT_EQ(got, want);
        // Looks each word up by its text, a different way into the dictionary than the numbers
        // used above.
        for (const auto &w : list.words) EXPECT_TRUE(dict.find(w)) << w;
    }
}

TEST_F(GeneratedDelivery, FullBlockAndEmptySegment) {
    // A block of exactly 32 records, then nothing until segment 2: segment 1
    // has no record and holds only its placeholder word.
    auto d = delivery::scaleUp(sample(), 33, 3);
    for (uint32_t i = 0; i < 32; ++i) d.enterprises[i].record = i;
    // Record 16389 lies in segment 2, so the header must count three segments although only two of
    // them hold records.
    d.enterprises[32].record = 2 * 8192 + 5;
    std::string error;
    // Written over an older, larger delivery, which it replaces whole.
    auto older = described(300, 5);
    auto olderPlan = delivery::planDelivery(older, error);
    ASSERT_TRUE(olderPlan && delivery::writeDelivery(*olderPlan, base(), error)) << error;
    auto plan = delivery::planDelivery(d, error);
    ASSERT_TRUE(plan) << error;
    ASSERT_TRUE(delivery::writeDelivery(*plan, base(), error)) << error;
    DeliveryReader reader(base());
    ASSERT_TRUE(reader.ok());
    ASSERT_EQ(reader.header().segmentCount(), 3);
    for (uint32_t i = 0; i < 33; ++i) {
        auto got = reader.read(plan->recordOfEnterprise[i]);
        ASSERT_TRUE(got) << i;
        SCOPED_TRACE(i);
        expectEnterprise(*got, d.enterprises[i]);
    }
    // Record 32 would open a block in which nothing was delivered, and 8192 is the first record of
    // the segment without records. Both are refused, unlike a gap inside a block that has records,
    // which reads as an empty record.
    EXPECT_FALSE(reader.read(32));
    EXPECT_FALSE(reader.read(8192));
    // Segment 0 holds the words of these 32 records only: all their plain
    // words, and at most one word per product word.
    std::set<std::string> plain;
    // Plain words are counted once however many records hold them, but product words are counted
    // at each use. Two records may point to the same shared text with equal words, so the exact
    // size is not known here and only bounds are checked.
    std::size_t productWords = 0;
    for (uint32_t i = 0; i < 32; ++i)
        for (const auto &w : delivery::deliveredWords(d.enterprises[i], d)) {
            if (w.shared) ++productWords;
            else plain.insert(w.head);
        }
    const int32_t segmentZero = reader.words().range(fyn::leadingBytes(0, fyn::kClassEveryText)).size();
    EXPECT_GE(segmentZero, static_cast<int32_t>(plain.size()));
    EXPECT_LE(segmentZero, static_cast<int32_t>(plain.size() + productWords));
    fyn::selectSegment(1);
    fyn::WordRange one = reader.words().range("");
    ASSERT_EQ(one.size(), 1);
    // The placeholder is the three leading bytes and a blank, with no tag or value.
    EXPECT_EQ(reader.words().restore(one.first), bytes({128, 129, 0x80, ' '}));
    fyn::selectSegment(0);
}

TEST_F(GeneratedDelivery, RefusesAnOverlongBaseFolderBeforeWriting) {
    std::string longBase = base() + std::string(80, 'b') + "/";
    std::string error;
    auto d = delivery::scaleUp(sample(), 3, 1);
    auto plan = delivery::planDelivery(d, error);
    ASSERT_TRUE(plan);
    EXPECT_FALSE(delivery::writeDelivery(*plan, longBase, error));
    // The folder itself must not exist either, which shows that the length is checked before
    // anything is created.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / std::string(80, 'b')));
}

TEST_F(GeneratedDelivery, RefusesAWordTooLongForTheDictionary) {
    std::string error;
    auto older = described(300, 5);
    auto olderPlan = delivery::planDelivery(older, error);
    ASSERT_TRUE(olderPlan && delivery::writeDelivery(*olderPlan, base(), error)) << error;
    // Whole file contents are kept, so the comparison after the failed writing is byte for byte.
    const auto olderWords = dir.readBytes("fyn_data/_fyny.ADM");
    const auto olderRecords = dir.readBytes("fyn_data/_fynt.nar");

    auto d = delivery::scaleUp(sample(), 3, 1);
    // The plan accepts this name; the limit shows only when the word is added to the dictionary.
    // The failure therefore comes in the middle of writing, with an older delivery in place.
    d.enterprises[1].name = std::string(230, 'A');
    auto plan = delivery::planDelivery(d, error);
    ASSERT_TRUE(plan);
    EXPECT_FALSE(delivery::writeDelivery(*plan, base(), error));
    EXPECT_NE(error.find("cannot be added"), std::string::npos) << error;
    // The older delivery's record words and records are as they were, and
    // no work dictionary is left behind.
    EXPECT_EQ(dir.readBytes("fyn_data/_fyny.ADM"), olderWords);
    EXPECT_EQ(dir.readBytes("fyn_data/_fynt.nar"), olderRecords);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "fyn_data" / "_n7y_all.ADM"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "fyn_data" / "_n7y_tmp.ADM"));
}

// Years from 2000 on keep four digits, and 1910 and 1998 are cut to two. 1905 and 1899 have no
// delivered form; cut to "99", the latter would read back as 1999.
TEST(DeliveredWords, LicenceDatesInTheFormsTheLoadReads) {
    struct Case {
        const char *date;
        std::optional<std::string> delivered;
    } cases[] = {
        {"05.03.2001", "05.03.2001"}, {"05.03.2999", "05.03.2999"}, {"05.03.1998", "05.03.98"},
        {"05.03.1910", "05.03.10"},   {"05.03.1905", std::nullopt}, {"05.03.1899", std::nullopt},
    };
    for (const auto &c : cases) EXPECT_EQ(delivery::deliveredLicenceDate(c.date), c.delivered) << c.date;
}

TEST(Description, RefusesCountedNumbersTheLoadCannotRead) {
    std::ifstream in(DBE_SAMPLE_DELIVERY);
    const nlohmann::json sampleJson = nlohmann::json::parse(in);
    struct Case {
        const char *key, *value;
        bool accepted;
    } cases[] = {
        {"ccm", "12345678", true}, {"ccm", "123456789", false}, {"ccm", "12a", false},
        {"hotMest", "40", true},   {"hotMest", "40 мест", false}, {"badF", "100", true},
        {"badF", "1000", false},   {"badF", "5%", false},
    };
    // Each case changes one field of the first enterprise in a fresh copy of the sample, so a
    // refusal can come only from that field. The pairs sit on the limits: 8 digits pass for ccm
    // and 9 do not, 3 pass for badF and 4 do not.
    for (const auto &c : cases) {
        nlohmann::json j = sampleJson;
        j["enterprises"][0][c.key] = c.value;
        delivery::DescriptionError err;
        EXPECT_EQ(delivery::parseDescription(j.dump(), err).has_value(), c.accepted) << c.key << " " << c.value;
    }
}

TEST(Description, RefusesProductTextsWithTheLoadsSeparators) {
    std::ifstream in(DBE_SAMPLE_DELIVERY);
    const nlohmann::json sampleJson = nlohmann::json::parse(in);
    // Changes the first enterprise that has products, since not all have them. The loop must take
    // its elements by reference, or the change would be lost with the copy.
    auto withProduct = [&](const char *key, const char *value) {
        nlohmann::json j = sampleJson;
        for (auto &e : j["enterprises"])
            if (e.contains("products")) {
                e["products"][0][key] = value;
                break;
            }
        return j;
    };
    // Text and items are replaced together, so each case states the whole list and nothing of the
    // sample's list affects the result.
    auto withList = [&](const nlohmann::json &text, const nlohmann::json &items) {
        nlohmann::json j = sampleJson;
        for (auto &e : j["enterprises"])
            if (e.contains("productLists")) {
                e["productLists"][0]["text"] = text;
                e["productLists"][0]["items"] = items;
                break;
            }
        return j;
    };
    nlohmann::json tree = sampleJson;
    // The product tree of the description is held to the same rule as the enterprises' own texts.
    tree["products"][0]["text"] = "Станки: токарные";
    struct Case {
        const char *what;
        nlohmann::json json;
        bool accepted;
    } cases[] = {
        {"a plain product", withProduct("name", "Станки"), true},
        {"a product name with a colon", withProduct("name", "Станки: токарные"), false},
        {"a plain list", withList("Станки", {"токарные", "фрезерные"}), true},
        {"a list text with a colon", withList("Станки: все", {"токарные"}), false},
        {"a list item with a comma and a blank", withList("Станки", {"токарные, фрезерные"}), false},
        {"a tree entry with a colon", tree, false},
    };
    for (const auto &c : cases) {
        delivery::DescriptionError err;
        EXPECT_EQ(delivery::parseDescription(c.json.dump(), err).has_value(), c.accepted) << c.what << err.message;
    }
}

TEST(DeliveryPlan, RefusesAConstantLineLongerThanTheLoadReads) {
    auto d = delivery::scaleUp(sample(), 3, 1);
    ASSERT_FALSE(d.fields.empty());
    // "0" + tag + " " + attributes + " " + title: 197 characters fit.
    auto &f = d.fields.front();
    // The 6 stands for the leading "0", two blanks and three attribute characters. With a tag of 3
    // characters and the limit of 197 the title gets 188, which fills the line exactly; one more
    // character must be refused.
    f.title = std::string(delivery::kMaxConstantLineLength - 6 - f.tag.size(), 'T');
    std::string error;
    EXPECT_TRUE(delivery::planDelivery(d, error)) << error;
    f.title += "T";
    EXPECT_FALSE(delivery::planDelivery(d, error));
    EXPECT_NE(error.find("_fyndat.txt"), std::string::npos) << error;
}

TEST(DeliveryPlan, RefusesTwoEnterprisesOnOneRecord) {
    auto d = delivery::scaleUp(sample(), 3, 1);
    d.enterprises[0].record = 2;
    d.enterprises[2].record = 2;
    std::string error;
    EXPECT_FALSE(delivery::planDelivery(d, error));
    // The message must name the record both enterprises claim, so that the description can be
    // corrected.
    EXPECT_NE(error.find("record 2"), std::string::npos);
}

}  // namespace
