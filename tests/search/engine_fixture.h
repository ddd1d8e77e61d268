// Tests that need the storage engine: each runs in a temporary folder of its
// own, which is the current folder, the engine's base folder (configuration
// data folder ".\") and its system folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "search/dataset/dictionary_handle.h"
#include "support/temp_folder.h"
#include "zul1.h"

namespace fyn_test {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousFolder_ = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        std::ofstream(dir.path() / "zul_arx.ini") << ".\r\nHRDT\r\n.\\\r\n0,0\r\n0\r\n0\r\n";
        // The engine keeps a base folder of at most 79 characters.
        ASSERT_LE(base().size(), 79u) << "set TMPDIR to a shorter folder";
        ASSERT_NE(INIT_SYST(".\\"), 0u);
        _SET_PRNT(base().c_str());
    }
    void TearDown() override {
        _ZULklslv(0);
        STOP_SYST();
        std::filesystem::current_path(previousFolder_);
    }

    // The base folder as the engine spells it.
    std::string base() const { return dir.prefix(); }

    // A dictionary of the base folder holding the words (added one by one).
    static void makeDictionary(const std::string &name, const std::vector<std::string> &words) {
        fyn::Dict d(name, fyn::kOpenWritable);
        ASSERT_TRUE(d.isOpen()) << name;
        for (const auto &w : words) ASSERT_EQ(d.add(w), 1) << w;
    }
    // A one-segment dictionary made with the bulk add.
    static void makeSegmentDictionary(const std::string &name, const std::vector<std::string> &words) {
        fyn::Dict d(name, fyn::kOpenWritable);
        ASSERT_TRUE(d.isOpen()) << name;
        _ZULklslv(0);
        for (const auto &w : words) ASSERT_EQ(d.addBulk(w), 1) << w;
    }

    TempFolder dir;

private:
    std::filesystem::path previousFolder_;
};

}  // namespace fyn_test
