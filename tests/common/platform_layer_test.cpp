// The platform layer: message literals, the message sink, file names.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/code_page_display.h"
#include "common/code_page_literal.h"
#include "common/host_hooks.h"
#include "common/system_files.h"
#include "zul1.h"

using namespace dbe;
namespace fs = std::filesystem;

namespace {

// Checks the code page literals and conversions, the replaceable message and pump hooks, and file
// access by names whose slashes and letter case differ from the disk. The hooks outlive a single
// call, so the tests that install one pass nullptr afterwards to bring the default back. The file
// tests run in a fixture that makes a fresh temporary folder the current one, because most names
// they pass are relative, and they check the outcome on the disk itself.
TEST(Cp1251Literal, EncodesCyrillicAndKeepsAscii) {
    const std::string s = "ZUL не активен Ёё№"_cp1251;
    // Ё, ё and № become A8, B8 and B9, outside the run from C0 to FF that holds the other letters.
    const std::string expected = "ZUL \xED\xE5 \xE0\xEA\xF2\xE8\xE2\xE5\xED \xA8\xB8\xB9";
    EXPECT_EQ(s, expected);
}

TEST(CodePageDisplay, RoundTripsThroughUtf8) {
    EXPECT_EQ(cp1251ToUtf8("\xCA\xCE\xD2"), "КОТ");
    EXPECT_EQ(cp866ToUtf8("\x8A\x8E\x92"), "КОТ");
    // Small letters lie in two separate runs in code page 866: к and о give AA and AE, but т gives
    // E2.
    EXPECT_EQ(utf8ToCp866("кот"), "\xAA\xAE\xE2");
    EXPECT_EQ(utf8ToCp1251("€x"), "\x88x");
}

struct Recorded {
    std::string text, caption;
    int style;
};

TEST(MessageSink, InstalledSinkReceivesBytesAndDefaultComesBack) {
    std::vector<Recorded> seen;
    zul_set_report_handler(
        [](void *ctx, const char *t, const char *c, int style) {
            static_cast<std::vector<Recorded> *>(ctx)->push_back({t, c, style});
        },
        &seen);
    showMessage("\xCE\xF8\xE8\xE1\xEA\xE0", "Cap", kStyleError);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "\xCE\xF8\xE8\xE1\xEA\xE0");
    EXPECT_EQ(seen[0].caption, "Cap");
    EXPECT_EQ(seen[0].style, 16);
    zul_set_report_handler(nullptr, nullptr);
    testing::internal::CaptureStderr();
    showMessage("\xCE\xF8\xE8\xE1\xEA\xE0", "Cap", kStyleError);
    // The installed sink got the code page 1251 bytes unchanged; the default one writes them to
    // stderr as UTF-8.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cap: Ошибка\n");
    EXPECT_EQ(seen.size(), 1u);
}

TEST(HostHooks, PumpDefaultsToNoStop) {
    EXPECT_FALSE(pumpMessages());
    zul_set_pump([](void *) { return 1; }, nullptr);
    EXPECT_TRUE(pumpMessages());
    zul_set_pump(nullptr, nullptr);
    EXPECT_FALSE(pumpMessages());
}

class FilesInTempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests running at the same time out of each other's
        // folders.
        root_ = fs::temp_directory_path() /
                ("dbe_files_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "Data");
        old_ = fs::current_path();
        fs::current_path(root_);
    }
    void TearDown() override {
        // Leave the folder before deleting it, or the process would be left in a current folder
        // that is gone.
        fs::current_path(old_);
        fs::remove_all(root_);
    }
    static void write(const fs::path &p, const std::string &content) {
        // The temporary stream closes at the end of the statement, so the content is written out
        // before the caller goes on.
        std::ofstream(p, std::ios::binary) << content;
    }
    static std::string read(const fs::path &p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path root_, old_;
};

TEST_F(FilesInTempFolder, BackslashesAndLetterCaseResolve) {
    write(root_ / "Data" / "WORDS.ADM", "x");
    EXPECT_EQ(nativePath("data\\words.adm"), "Data/WORDS.ADM");
    EXPECT_TRUE(fileExists("DATA\\Words.Adm"));
    // A name that exists in no case keeps its spelling (new files).
    EXPECT_EQ(nativePath("data\\New.usr"), "Data/New.usr");
    EXPECT_EQ(nativePath("nowhere\\x\\Y"), "nowhere/x/Y");
}

TEST_F(FilesInTempFolder, RenameReplacesAndRemoveDeletes) {
    write(root_ / "Data" / "a", "new");
    write(root_ / "Data" / "B", "old");
    EXPECT_TRUE(renameFile("data\\a", "data\\b"));
    EXPECT_EQ(read(root_ / "Data" / "B"), "new");
    EXPECT_FALSE(fs::exists(root_ / "Data" / "a"));
    EXPECT_TRUE(removeFile("DATA\\b"));
    EXPECT_FALSE(removeFile("data\\b"));
}

TEST_F(FilesInTempFolder, ReplacementFileLeavesOldFileUntilCommit) {
    write(root_ / "Data" / "t.adm", "old");
    {
        ReplacementFile r("data\\T.ADM");
        ASSERT_NE(r.file(), nullptr);
        std::fputs("new", r.file());
        EXPECT_EQ(read(root_ / "Data" / "t.adm"), "old");
        // No commit: the work file goes, the old file stays.
    }
    EXPECT_EQ(read(root_ / "Data" / "t.adm"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "Data"), fs::directory_iterator{}), 1);
    ReplacementFile r("data\\T.ADM");
    std::fputs("new", r.file());
    EXPECT_TRUE(r.commit());
    EXPECT_EQ(read(root_ / "Data" / "t.adm"), "new");
    // Still one entry: the committed work file took the place of t.adm under its old spelling and
    // left no T.ADM beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "Data"), fs::directory_iterator{}), 1);
}

TEST_F(FilesInTempFolder, ConfigSearchUsesCurrentFolderThenPath) {
    fs::create_directories(root_ / "bin");
    write(root_ / "bin" / "ZUL_ARX.INI", "cfg");
    // Copied into a string because the setenv below may invalidate the pointer that getenv
    // returned.
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (root_ / "bin").c_str(), 1);
    EXPECT_EQ(findConfigFile("*zul_arx.ini"), (root_ / "bin" / "ZUL_ARX.INI").string());
    write(root_ / "zul_arx.ini", "here");
    EXPECT_EQ(findConfigFile("*zul_arx.ini"), "./zul_arx.ini");
    EXPECT_EQ(findConfigFile("*missing.ini"), "");
    // Without the leading star there is no search: the name comes back with its slash turned,
    // though no such file exists.
    EXPECT_EQ(findConfigFile("sub\\given.ini"), "sub/given.ini");
    ::setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(FilesInTempFolder, ConfigSearchTakesTheFileBesideAFolderOfTheSameName) {
    // The exact name and other spellings are folders; one file differs
    // only in letter case. Whatever the order of the folder's entries, the
    // file is found.
    write(root_ / "Zul_Arx.Ini", "cfg");
    for (unsigned mask = 0; mask < 32; ++mask) {
        std::string folder = "zul_arx.ini";
        // Positions of z, u, l, a and r. Mask 5 sets bits 0 and 2 and gives "ZuL_arx.ini". The
        // ending stays in small letters, so no folder can collide with the file "Zul_Arx.Ini".
        const std::size_t letters[] = {0, 1, 2, 4, 5};
        for (unsigned bit = 0; bit < 5; ++bit)
            if (mask & (1u << bit)) folder[letters[bit]] = static_cast<char>(std::toupper(folder[letters[bit]]));
        fs::create_directories(root_ / folder);
    }
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", "/nonexistent", 1);
    EXPECT_EQ(findConfigFile("*zul_arx.ini"), "./Zul_Arx.Ini");
    ::setenv("PATH", oldPath.c_str(), 1);
}

}  // namespace
