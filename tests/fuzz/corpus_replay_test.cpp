// Every input kept in the fuzz corpora (fuzz/corpus/<target>/) runs through
// its fuzz target's body, here in every build: the inputs that once made a
// reader fail (named after the fault) stay regression inputs, and the seeds
// keep the bodies themselves working. A fault shows as a crash or, under
// the sanitizers, as their report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_targets.h"

namespace {

struct Target {
    const char *folder;
    int (*body)(const uint8_t *, std::size_t);
};

const Target kTargets[] = {
    {"dictionary_file", dbe::fuzz::dictionaryFile},
    {"configuration", dbe::fuzz::configurationFile},
    {"pool_file", dbe::fuzz::poolFile},
};

std::vector<std::filesystem::path> inputs(const char *folder) {
    std::vector<std::filesystem::path> files;
    for (const auto &entry :
         std::filesystem::directory_iterator(std::string(DBE_SOURCE_DIR) + "/fuzz/corpus/" + folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class CorpusReplay : public ::testing::TestWithParam<Target> {};

TEST_P(CorpusReplay, EveryKeptInputRunsClean) {
    const Target &target = GetParam();
    const auto files = inputs(target.folder);
    ASSERT_FALSE(files.empty());
    for (const auto &file : files) {
        SCOPED_TRACE(file.filename().string());
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(target.body(bytes.data(), bytes.size()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay, ::testing::ValuesIn(kTargets),
                         [](const auto &param_info) { return std::string(param_info.param.folder); });

}  // namespace
