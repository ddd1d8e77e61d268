// Branch and product keys of the index build: terms, group terms, branch
// and product links, the product tree and the group postings.
#include <gtest/gtest.h>

#include <set>

#include "search/dataset/cp866_literal.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"
#include "search/engine_fixture.h"
#include "search/load/delivered_files.h"
#include "search/load/dollar_key.h"
#include "search/load/index_build.h"

using fyn::operator""_cp866;
using fyn_test::bytes;

namespace {

// Traces: in "12 (ab) 5" the parenthesis and the blank after it go, leaving "12 5", and a value
// that doesn't end in "0" gets one, giving "12 50". 120 already ends in "0" and stays. A
// parenthesis that is never closed drops the text to the end, so "7 (open" leaves "7 " plus the
// "0".
TEST(KptRule, ParenthesesAndTrailingZero) {
    const std::pair<const char *, const char *> cases[] = {
        {"0Kpt 12 (ab) 5", "0Kpt 12 50"},
        {"0Kpt 15", "0Kpt 150"},
        {"0Kpt 120", "0Kpt 120"},
        {"0Kpt 1(x)  (y)", "0Kpt 1(y)0"},  // the character after ")" and its blanks is copied
        {"0Kpt 7 (open", "0Kpt 7 0"},
    };
    for (const auto &[in, out] : cases) EXPECT_EQ(fyn::applyKptRule(in), out) << in;
}

// The tag with its kind digit survives although "0" is a digit: filtering starts after the first
// blank. A tag without a value comes back unchanged.
TEST(DigitsOnly, PhoneValues) {
    EXPECT_EQ(fyn::digitsOnlyWord("0Tel (095) 580-41-58"), "0Tel 0955804158");
    EXPECT_EQ(fyn::digitsOnlyWord("0Tel "), "0Tel ");
}

// The three lookups read different digits for the same groups and can't be swapped: Servis is '6'
// as a branch digit but '8' as a branch key, and '6' is no kind and no branch key. An unknown
// character gives an empty optional, so callers must test before they dereference.
TEST(ProductGroups, KindsAndNames) {
    EXPECT_EQ(fyn::productGroupName(*fyn::productGroupOfKind('1')), "Add");
    EXPECT_EQ(fyn::productGroupName(*fyn::productGroupOfKind('5')), "Use");
    EXPECT_EQ(fyn::productGroupName(*fyn::productGroupOfBranchDigit('6')), "Servis");
    EXPECT_FALSE(fyn::productGroupOfBranchDigit('7'));
    EXPECT_FALSE(fyn::productGroupOfKind('6'));
    EXPECT_EQ(fyn::productGroupName(*fyn::productGroupOfBranchKey('8')), "Servis");
    EXPECT_FALSE(fyn::productGroupOfBranchKey('6'));
    EXPECT_FALSE(fyn::productGroupOfBranchKey('x'));
}

class ProductKeys : public fyn_test::EngineTest {
protected:
    // The empty prefix ranges over the whole dictionary, and both ends of the range are inclusive.
    // A set drops order and repeats, so comparisons show which words exist, not how they are
    // numbered. A dictionary still open for writing has to be closed first.
    static std::set<std::string> wordSet(const std::string &name) {
        fyn::Dict d(name, fyn::kOpenReadOnly);
        std::set<std::string> out;
        fyn::WordRange r = d.range("");
        for (int32_t n = r.first; n <= r.last; ++n) out.insert(*d.restore(n));
        return out;
    }
    // The bytes that stand before the kind digit in the words handed to the branch and product
    // functions. addBranchKeys returns its term with them still in front.
    const std::string lead = bytes({128, 128, 0x82});
    const std::string tools = "Станки металлорежущие"_cp866;
    // The text as it stands inside a link: capitals, closed by "$".
    const std::string toolsKeyText = "СТАНКИ МЕТАЛЛОРЕЖУЩИЕ$"_cp866;
};

// A word with text leaves a key of code and text in "_ii_tmp" and comes back cut after the code. A
// word that is only a code comes back as it is and adds no key, which is why the dictionary ends
// with one word.
TEST_F(ProductKeys, BranchWordsGiveTheCodeTermAndTheLongKey) {
    fyn::IndexBuild build;
    ASSERT_TRUE(build.keys.open("_ii_tmp", fyn::kOpenWritable));
    std::string longWord = lead + "0Branch 034010000000 " + tools;
    EXPECT_EQ(fyn::addBranchKeys(build, longWord), lead + "0Branch 034010000000");
    std::string shortWord = lead + "0Branch 034010000000";
    EXPECT_EQ(fyn::addBranchKeys(build, shortWord), shortWord);
    build.keys.close();
    EXPECT_EQ(wordSet("_ii_tmp"), (std::set<std::string>{*fyn::makeDollarKey("Branch 034010000000 " + tools)}));
}

TEST_F(ProductKeys, GroupTermsLinksAndPostings) {
    const std::string branchTerm = *fyn::makeDollarKey("Branch 034010000000");
    // Words before the group shift its numbers; the links stay relative.
    makeDictionary("_fyni", {branchTerm, "0Add " + bytes({0x80, 0x80}) + "A$", "0Add " + bytes({0x80, 0x80}) + "B$"});
    // The first character picks the group and the two digits after it the branch; the code follows
    // the "$2". Just the first entry has both a known group and a branch term in "_fyni", so it
    // alone can yield a group term.
    makeDictionary("_fynvv", {"403 "_cp866 + tools + "$2034010000000", "203 Насосы$2034020000000"_cp866,
                              "603 Прочее$2034030000000"_cp866});
    // The two sources of links: the long branch key becomes the "8Servis" link and the "P" key the
    // "2Servis" link checked below.
    makeDictionary("_ii_tmp", {*fyn::makeDollarKey("Branch 034010000000 " + tools),
                               "P034010000000 " + std::string("Т$"_cp866) + "2"});
    fyn::IndexBuild build;
    ASSERT_TRUE(build.index.open("_fyni", fyn::kOpenWritable));
    ASSERT_TRUE(build.keys.open("_ii_tmp", fyn::kOpenWritable));
    ASSERT_TRUE(build.work.open("_fynvv", fyn::kOpenReadOnly));
    // Terms come before links, because a link holds the place of its group term and that term must
    // already be in the index.
    fyn::buildProductGroupTerms(build);
    fyn::buildProductGroupLinks(build);
    build.work.close();

    const std::string groupTerm = *fyn::makeDollarKey("0Servis " + tools);
    // The offset of the group term inside its own group. Servis has one term, so it is 0 even
    // though two "0Add" words sort ahead of it.
    const std::string zero = fyn::num5Text(0);
    std::set<std::string> index;
    {
        fyn::WordRange r = build.index.range("");
        for (int32_t n = r.first; n <= r.last; ++n) index.insert(*build.index.restore(n));
    }
    EXPECT_TRUE(index.count(groupTerm));
    // Насосы: its branch is not in the data; Прочее: a key group without a tag.
    EXPECT_EQ(build.index.range("0Exp ").size(), 0);
    EXPECT_EQ(build.index.range("0Servis ").size(), 1);
    const std::string branchLink = "8Servis " + zero + " " + toolsKeyText;
    const std::string productLink = "2Servis " + zero + " " + std::string("Т$"_cp866);
    EXPECT_TRUE(index.count(branchLink));
    EXPECT_TRUE(index.count(productLink));
    // The build also leaves the branch code joined to its group term among the keys. The short
    // branch word posted below carries just the code.
    EXPECT_TRUE(build.keys.find("034010000000 " + groupTerm));

    // Postings: a short branch word under its group term, a long one under
    // its branch link, a product word under its product link.
    build.index.close();
    // The index is reopened read-only once complete: group starts and postings use word numbers,
    // and a word inserted later would shift them.
    ASSERT_TRUE(build.index.open("_fyni", fyn::kOpenReadOnly));
    ASSERT_TRUE(build.work.open("_fyns", fyn::kOpenWritable));
    fyn::noteProductGroupStarts(build);
    unsigned char code[6];
    fyn::packRecCode(40, code);
    fyn::addBranchGroupPosting(build, lead + "0Branch 034010000000", code);
    fyn::addBranchGroupPosting(build, lead + "0Branch 034010000000 " + tools, code);
    // The lower-case unit of the word has to match the capital one in the link.
    auto productWord = fyn::productGroupWord(build, lead + "5Prd2 034010000000 " + std::string("т"_cp866));
    ASSERT_TRUE(productWord);
    EXPECT_EQ(*productWord, productLink);
    // Record 40 in digits of 32, each with 128 added: 129 and 136 stand for 1 * 32 + 8.
    const std::string rc = bytes({128, 128, 129, 136});
    for (const auto &term : {groupTerm, branchLink})
        EXPECT_TRUE(build.work.find(fyn::num5Text(static_cast<uint32_t>(*build.index.find(term))) + rc)) << term;
    // One posting for each of the two branch words. productGroupWord just returns its term and
    // posts nothing.
    EXPECT_EQ(build.work.range("").size(), 2);
}

// Word numbers start at 1, so the first of the 30 terms has number 1 and not 0. An empty group
// also gets a start, so a start of 1 doesn't prove that the group has terms.
TEST_F(ProductKeys, GroupStartIsTheFirstTermOfTheGroup) {
    std::vector<std::string> words;
    for (int i = 0; i < 30; ++i) words.push_back("0Exp " + bytes({0x80, 0x80 + i}) + "$");
    makeDictionary("_fyni", words);
    fyn::IndexBuild build;
    ASSERT_TRUE(build.index.open("_fyni", fyn::kOpenReadOnly));
    fyn::noteProductGroupStarts(build);
    EXPECT_EQ(build.productGroupStart[1], 1);
    EXPECT_EQ(build.productGroupStart[0], 1);  // empty group
}

TEST_F(ProductKeys, ProductListOfTheDataBranches) {
    std::filesystem::create_directories(dir.path() / "fyn_data");
    // Kept entries of level 2 and 3 move up one level and lose the text from ":" on:
    // "2034010000000 Станки:токарные" becomes "1034010000000 Станки". Heading 009 goes because no
    // entry lies under it, and the delivered level 1 entry goes too.
    makeDictionary(fyn::kDeliveredProducts, {
        "003 Машиностроение"_cp866, "009 Строительство"_cp866,
        "1034000000000 Раздел"_cp866,
        "2034010000000 Станки:токарные"_cp866, "2035010000000 Прочее"_cp866,
        "2076401000000 Оптовая торговля"_cp866, "2074401000000 Склады"_cp866,
        "3034011000000 Токарные"_cp866,
    });
    // Branches 035010000000 and 074401000000 have terms here and are still left out of the result,
    // so a term alone doesn't bring an entry into the list.
    makeDictionary("_fyni", {*fyn::makeDollarKey("Branch 034010000000"), *fyn::makeDollarKey("Branch 035010000000"),
                             *fyn::makeDollarKey("Branch 076401000000"), *fyn::makeDollarKey("Branch 074401000000"),
                             *fyn::makeDollarKey("Branch 034011000000")});
    fyn::buildProductList("");
    EXPECT_EQ(wordSet("_fynpp"), (std::set<std::string>{
        "003 Машиностроение"_cp866, "1034010000000 Станки"_cp866, "1076401000000 Оптовая торговля"_cp866,
        "2034011000000 Токарные"_cp866,
    }));
}

}  // namespace
