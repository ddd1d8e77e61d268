// The delivery generator: collation, the profile's words, and a generated
// delivery read back with the record readers.
#include <gtest/gtest.h>

#include <map>

#include "common/system_files.h"
#include "search/dataset/cp866_literal.h"
#include "search/dataset/record_code.h"
#include "search/dataset/record_reader.h"
#include "search/dataset/record_walk.h"
#include "search/load/delivered_files.h"
#include "search/load/record_word.h"
#include "search/temp_folder.h"
#include "tools/delivery/collation.h"
#include "tools/delivery/delivery_files.h"
#include "tools/delivery/delivery_plan.h"
#include "tools/delivery/scale_up.h"
#include "tools/delivery/text_cp866.h"

using fyn::operator""_cp866;
using fyn_test::bytes;

namespace {

TEST(Collation, CodesOfTheWordCoding) {
    EXPECT_EQ(*delivery::collationCodes("АБ"_cp866), bytes({0x80, 0x81}));
    EXPECT_EQ(*delivery::collationCodes("Аб"_cp866), bytes({0x80, 0x9A, 0x81}));
    EXPECT_EQ(*delivery::collationCodes("А Б"_cp866), bytes({0x80, 0x9E, 0x81}));
    EXPECT_EQ(*delivery::collationCodes("Ёж"_cp866), bytes({0x98, 0x8F, 0x80, 0x9A, 0x86}));
    EXPECT_EQ(*delivery::collationCodes("юя"_cp866), bytes({0x98, 0x9F, 0x9A, 0x9F}));
    EXPECT_EQ(*delivery::collationCodes("0Name"), bytes({0x9D, 0x89, 0x9B, 0x8D, 0x9C, 0x80, 0x8C, 0x84}));
    // A Latin capital costs a shift byte: 218 of them code to 219 bytes, the
    // most a word may have; 219 reach 220 and are refused.
    ASSERT_TRUE(delivery::collationCodes(std::string(218, 'A')));
    EXPECT_EQ(delivery::collationCodes(std::string(218, 'A'))->size(), 219u);
    EXPECT_FALSE(delivery::collationCodes(std::string(219, 'A')));
}

TEST(Collation, DictionaryOrderIsNotByteOrder) {
    // Ш (0x98) is escaped and sorts after Ч (0x97) but before Я (0x9F), as
    // in byte order; after a digit Ш sorts before А.
    EXPECT_TRUE(delivery::collatesBefore("Ч"_cp866, "Ш"_cp866));
    EXPECT_TRUE(delivery::collatesBefore("Ш"_cp866, "Я"_cp866));
    EXPECT_TRUE(delivery::collatesBefore("0Ш"_cp866, "0А"_cp866));
    EXPECT_FALSE(std::string("0Ш"_cp866) < std::string("0А"_cp866));
    // A word beginning with "9" sorts after Latin and after the digits 0-8.
    EXPECT_TRUE(delivery::collatesBefore("Name", "9t "));
    EXPECT_TRUE(delivery::collatesBefore("8x", "9t "));
    // Small letters 0xA0.. are not in byte order with 0xB0..0xDF.
    EXPECT_TRUE(delivery::collatesBefore("\xB0", "\xA0"));
}

TEST(TextCp866, StrictConversion) {
    EXPECT_EQ(*delivery::utf8ToCp866Strict("Жук № 5"), std::string("Жук № 5"_cp866));
    EXPECT_FALSE(delivery::utf8ToCp866Strict("€"));
    EXPECT_FALSE(delivery::utf8ToCp866Strict("\xD0"));  // cut UTF-8
}

delivery::Description sample() {
    delivery::DescriptionError err;
    auto d = delivery::readDescriptionFile(DBE_SAMPLE_DELIVERY, err);
    EXPECT_TRUE(d) << err.message;
    return d ? *d : delivery::Description{};
}

TEST(Sample, DescribesEnoughEnterprises) {
    auto d = sample();
    EXPECT_GE(d.enterprises.size(), 200u);
    std::set<std::string> regions;
    for (const auto &e : d.enterprises)
        if (!e.empty) regions.insert(e.kodTerr.substr(0, 6));
    EXPECT_GE(regions.size(), 5u);
    auto a = delivery::scaleUp(d, 1000, 9), b = delivery::scaleUp(d, 1000, 9);
    ASSERT_EQ(a.enterprises.size(), 1000u);
    for (std::size_t i = 0; i < a.enterprises.size(); ++i) {
        EXPECT_EQ(a.enterprises[i].name, b.enterprises[i].name);
        EXPECT_EQ(a.enterprises[i].record, b.enterprises[i].record);
    }
}

// The value of each tag of a record, restored from the record file through
// the segment's words (and their shared texts), in the profile's forms.
struct Restored {
    std::map<std::string, std::string> fields;  // first word of each tag
    std::vector<std::string> branches, productNames, amounts, comments;
    unsigned char status = 0;
};

Restored restore(fyn::RecordReader &reader, const fyn::RecordFileHeader &header,
                 const delivery::DeliveryPlan &plan, uint32_t record) {
    Restored out;
    unsigned char code[6];
    fyn::packRecCode(record, code);
    uint32_t s = fyn::segmentOfRecord(record);
    auto table = fyn::deliveredBlockTableOffset(header.baseOf(s).value_or(0));
    EXPECT_TRUE(table);
    EXPECT_EQ(reader.readRecordAt(table.value_or(0), code + 2), 1) << record;
    const auto &words = plan.segments[s].words;
    auto firstOfClass = [&](unsigned char cls) {
        for (uint32_t i = 0; i < words.size(); ++i)
            if (static_cast<unsigned char>(words[i][2]) == cls) return i + 1;
        return 0u;
    };
    fyn::RecordWalk walk(reader.currentRecord());
    out.status = walk.status();
    for (int32_t n; (n = walk.next()) >= 0;) {
        EXPECT_GE(n, 1);
        EXPECT_LE(static_cast<uint32_t>(n), words.size());
        const std::string &w = words[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(w.substr(0, 3), fyn::leadingBytes(s, fyn::kClassEveryText));
        auto parts = fyn::splitWordText(std::string_view(w).substr(3));
        EXPECT_TRUE(parts);
        if (!parts) continue;
        std::string tag(parts->tag), value(parts->value);
        unsigned char cls = fyn::sharedClassOfProductTag(tag);
        if (tag == "Branch") out.branches.push_back(value.substr(0, 12));
        else if (tag == "CommR") out.comments.push_back(value);
        else if (cls) {
            uint32_t pos = static_cast<uint32_t>(std::stoul(value));
            const std::string &shared = words[firstOfClass(cls) - 1 + pos];
            EXPECT_EQ(static_cast<unsigned char>(shared[2]), cls);
            if (tag == "Prd1") {
                std::string text = shared.substr(3 + 4);  // after "g bb "
                out.productNames.push_back(text.substr(0, text.find(" :")));
            } else if (tag == "Prd2") {
                out.amounts.push_back(value.substr(value.find(". ") + 2) + " " + shared.substr(3, shared.size() - 4));
            }
        } else if (!out.fields.count(tag)) out.fields[tag] = value;
    }
    return out;
}

std::string joinedComment(const std::vector<std::string> &pieces) {
    std::string all;
    for (std::string p : pieces) {
        if (!p.empty() && p.front() == 0x02) p.erase(0, 1);
        bool continued = !p.empty() && p.back() == 0x01;
        if (continued) p.pop_back();
        all += p;
        if (continued) all += ' ';
    }
    return all;
}

TEST(GeneratedDelivery, ReadsBackAcrossBlocksAndSegments) {
    auto d = delivery::scaleUp(sample(), 8300, 4);
    for (uint32_t i = 0; i < d.enterprises.size(); ++i) d.enterprises[i].record = i;
    d.enterprises[40].empty = true;  // an empty record inside a block
    std::string error;
    auto plan = delivery::planDelivery(d, error);
    ASSERT_TRUE(plan) << error;
    ASSERT_EQ(plan->segments.size(), 2u);
    fyn_test::TempFolder dir;
    ASSERT_TRUE(delivery::writeDeliveryFiles(*plan, dir.prefix(), error)) << error;

    EXPECT_EQ(dir.readBytes("fyn_data/_fynj.txt"), (std::vector<unsigned char>{'8', '2', '9', '9', '\r', '\n'}));
    auto constants = dir.readBytes("_fyndat.txt");
    std::string text(constants.begin(), constants.end());
    EXPECT_NE(text.find("0Tel 080 "), std::string::npos);
    EXPECT_NE(text.find("pName=0001\r\n"), std::string::npos);

    auto file = dir.readBytes("fyn_data/_fynt.nar");
    fyn::MemoryRecordSource src(file);
    auto header = fyn::readRecordFileHeader(src);
    ASSERT_TRUE(header);
    ASSERT_EQ(header->segmentCount(), 2);
    EXPECT_EQ(header->segmentBase[0], 2000u);
    fyn::RecordReader reader(src);

    for (uint32_t r : {0u, 31u, 32u, 33u, 40u, 63u, 64u, 4000u, 8191u, 8192u, 8223u, 8224u, 8299u}) {
        SCOPED_TRACE(r);
        const auto &e = d.enterprises[r];
        Restored got = restore(reader, *header, *plan, r);
        if (e.empty) {
            EXPECT_EQ(got.status, 128);
            EXPECT_TRUE(got.fields.empty());
            continue;
        }
        EXPECT_EQ(got.status, 1);
        EXPECT_EQ(got.fields["NOMER_ANK"], e.nomerAnk);
        EXPECT_EQ(got.fields["KOD_OTR"], e.kodOtr);
        EXPECT_EQ(got.fields["KOD_TERR"], e.kodTerr);
        EXPECT_EQ(got.fields["DATE1"], e.date);
        EXPECT_EQ(got.fields["Name"], e.name);
        EXPECT_EQ(got.fields["Addr"], e.addr);
        EXPECT_EQ(got.fields["POST_INDEX"], e.postIndex);
        EXPECT_EQ(got.fields["Mng"], e.mng);
        std::string tel;
        for (const auto &t : e.tel) tel += (tel.empty() ? "" : "; ") + t;
        EXPECT_EQ(got.fields["Tel"], tel);
        EXPECT_EQ(got.branches, e.branches);
        std::vector<std::string> names, amounts;
        for (const auto &p : e.products) {
            names.push_back(p.name);
            if (!p.amount.empty()) amounts.push_back(p.amount + " " + p.amountUnit);
        }
        EXPECT_EQ(got.productNames, names);
        EXPECT_EQ(got.amounts, amounts);
        EXPECT_EQ(joinedComment(got.comments), e.commR);
    }
    // Past the last record of the last segment.
    unsigned char code[6];
    fyn::packRecCode(8300, code);
    EXPECT_EQ(reader.readRecordAt(*fyn::deliveredBlockTableOffset(header->segmentBase[1]), code + 2), 0);
}

TEST(GeneratedDelivery, EveryRecordOfAFullBlockAndNumbersFollowCollation) {
    auto d = delivery::scaleUp(sample(), 64, 2);
    std::string error;
    auto plan = delivery::planDelivery(d, error);
    ASSERT_TRUE(plan) << error;
    const auto &words = plan->segments[0].words;
    for (std::size_t i = 1; i < words.size(); ++i)
        ASSERT_TRUE(delivery::collatesBefore(words[i - 1], words[i])) << i;
    fyn_test::TempFolder dir;
    ASSERT_TRUE(delivery::writeDeliveryFiles(*plan, dir.prefix(), error));
    auto file = dir.readBytes("fyn_data/_fynt.nar");
    fyn::MemoryRecordSource src(file);
    auto header = fyn::readRecordFileHeader(src);
    ASSERT_TRUE(header);
    fyn::RecordReader reader(src);
    ASSERT_TRUE(reader.loadBlockTable(*fyn::deliveredBlockTableOffset(header->segmentBase[0])));
    for (uint32_t i = 0; i < 32; ++i) {
        ASSERT_EQ(reader.readRecordInSegment(i), 1) << i;
        auto numbers = fyn::recordWordNumbers(reader.currentRecord());
        ASSERT_EQ(numbers, plan->segments[0].records[i]->wordNumbers) << i;
    }
}

TEST(GeneratedDelivery, RefusesAnOverlongBaseFolderBeforeWriting) {
    fyn_test::TempFolder dir;
    std::string base = dir.prefix() + std::string(80, 'b') + "/";
    std::string error;
    auto plan = delivery::planDelivery(delivery::scaleUp(sample(), 3, 1), error);
    ASSERT_TRUE(plan);
    EXPECT_FALSE(delivery::writeDeliveryFiles(*plan, base, error));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / std::string(80, 'b')));
}

TEST(GeneratedDelivery, RefusesTwoEnterprisesOnOneRecord) {
    auto d = delivery::scaleUp(sample(), 3, 1);
    d.enterprises[0].record = 2;
    d.enterprises[2].record = 2;
    std::string error;
    EXPECT_FALSE(delivery::planDelivery(d, error));
    EXPECT_NE(error.find("record 2"), std::string::npos);
}

}  // namespace
