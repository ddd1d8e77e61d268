// Every export of the single-dictionary interface is in the library's export
// list (the exports test checks that the library exports exactly that list).
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace {

// The fifteen the search engine imports come first.
const char *const kDictionaryExports[] = {
    "_ZULklslv", "_SLV_INIT1", "_SLV_RESTNUMB1", "_SLV_RESTW1", "_SLV_END1", "_SLV_ADDR1", "_GET_PRNT",
    "_SET_PRNT", "_YES_WORD1", "_SLV_MIN1", "_SLV_GETZNPZNN1", "_DELSLV1", "_SLV_ADDM1", "_SLV_ADDM2",
    "_SLV_ADDM3",
    // The host's names of the same calls, and the other calls.
    "SLV_INIT", "SLV_END", "SLV_RESTNUMB", "SLV_RESTW", "YES_WORD", "SLV_MIN", "SLV_GETZNPZNN", "SLV_ADD1",
    "SLV_ADD2", "_SLV_ADDR2", "SLV_YES", "_SLV_YES1", "GET_NAME", "GET_NUMB", "GET_TYPSLV", "DELSLV", "RENSLV",
    "_GET_EG", "_GetAddrZUL", "_DWInitD", "_DWEndD",
    // On an explicit dictionary state.
    "_DWSLVinit", "_DWSLVend", "_DWSLVYes", "_DWGetTypSLV",
    // Word operations of dictionaries of kind 0.
    "_DWSLVadd", "_DWSLVaddM", "_DWSLVaddM2", "_DWSLVadd1", "_DWSLVadd2", "_DWSLVaddM1", "_DWSLVmin",
    "_DWAddSLVP", "_DWMinSLVP", "_DWYesWord", "_DWSLVrestNumb", "_DWSLVrestW", "_DWSLVrestWP",
    "_DWSLVGetZNpznN", "_DWSLVGetZNpzn",
    // Word operations of dictionaries of kind 1.
    "_CT_DWSLVadd", "_CT_DWSLVadd1", "_CT_DWSLVadd2", "_CT_DWSLVmin", "_CT_DWAddSLVP", "_CT_DWMinSLVP",
    "_CT_DWYesWord", "_CT_DWSLVrestNumb", "_CT_DWSLVrestW", "_CT_DWSLVrestWV", "_CT_DWSLVrestWP",
    "_CT_DWSLVGetZNpznN", "_CT_DWSLVGetZNpzn", "_CT_DWGetWrd", "_CT_DWGetWrdV",
    // Word recoding.
    "_prkdWord", "_backWord"};

TEST(DictionaryExports, EveryCallIsInTheExportList) {
    std::ifstream in(std::string(DBE_BINARY_DIR) + "/storage/Zul1.exports");
    ASSERT_TRUE(in) << "no export list";
    std::set<std::string> listed;
    for (std::string line; std::getline(in, line);) listed.insert(line);
    for (const char *name : kDictionaryExports) EXPECT_TRUE(listed.count(name)) << name;
}

}  // namespace
