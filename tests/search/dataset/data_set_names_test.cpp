// Folder prefix, full prefix and the file test of a dictionary.
#include <gtest/gtest.h>

#include "search/dataset/data_set_names.h"
#include "support/temp_folder.h"

namespace {

// An empty folder name is accepted and gives an empty prefix, which differs from a refusal: the
// result is present and can be dereferenced, so the stem stands alone as "_fynk".
TEST(FolderPrefix, EmptyAndNamedFolders) {
    EXPECT_EQ(fyn::makeFolderPrefix(""), "");
    EXPECT_EQ(fyn::prefixedName(*fyn::makeFolderPrefix(""), fyn::kStemFields), "_fynk");
    EXPECT_EQ(fyn::makeFolderPrefix("arch"), "arch\\");
    EXPECT_EQ(fyn::prefixedName(*fyn::makeFolderPrefix("arch"), fyn::kStemFields), "arch\\_fynk");
    EXPECT_EQ(fyn::makeFullPrefix("C:\\base\\", "arch\\"), "C:\\base\\arch\\");
}

TEST(FolderPrefix, RefusesSystemFolderNamesAndOverlongNames) {
    EXPECT_FALSE(fyn::makeFolderPrefix("5data"));
    // Leaves room for the backslash (the 1) and for the longest stem, so the prefix plus
    // "_n7n_tmp" comes to exactly kMaxBaseNameLength. One more 'd' has to be refused.
    std::string longest(fyn::kMaxBaseNameLength - 1 - fyn::kLongestStemLength, 'd');
    ASSERT_TRUE(fyn::makeFolderPrefix(longest));
    EXPECT_EQ(fyn::prefixedName(*fyn::makeFolderPrefix(longest), "_n7n_tmp").size(), fyn::kMaxBaseNameLength);
    EXPECT_FALSE(fyn::makeFolderPrefix(longest + "d"));
}

TEST(DictionaryFile, ExistsWhenItsFirstTwoBytesAreNotBothZero) {
    fyn_test::TempFolder dir;
    EXPECT_FALSE(fyn::dictionaryFileHasWords(dir.prefix(), "sub\\_fynq"));
    // Bytes after the first two must not count: 7, 7 follow two zeros and the answer stays false.
    dir.writeBytes("sub/_fynq.ADM", {0, 0, 7, 7});
    EXPECT_FALSE(fyn::dictionaryFileHasWords(dir.prefix(), "sub\\_fynq"));
    dir.writeBytes("sub/_fynq.ADM", {0, 1});
    EXPECT_TRUE(fyn::dictionaryFileHasWords(dir.prefix(), "sub\\_fynq"));
    dir.writeBytes("sub/_fynm.adm", {1, 0, 0});  // another letter case of the extension
    EXPECT_TRUE(fyn::dictionaryFileHasWords(dir.prefix(), "sub\\_fynm"));
}

}  // namespace
