// A temporary folder for one test, unique per process and test, removed at
// the end of the test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fyn_test {

// Owns one folder on disk: the constructor makes it empty, the helpers take paths relative to it,
// and the destructor deletes it with its content.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The counter separates folders made within one process. Outside a running test info is
        // null. A slash, as in the parameterised name Opens/3, would make a subfolder, so it
        // becomes an underscore: fyn_Opens_3_41_0 for process 41.
        std::string name = std::string("fyn_") + (info ? info->name() : "test") + "_" +
                           std::to_string(::getpid()) + "_" + std::to_string(counter++);
        for (char &c : name)
            if (c == '/') c = '_';
        path_ = std::filesystem::temp_directory_path() / name;
        // Process numbers are reused, so an earlier run may have left a folder of this name.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // With an error code remove_all reports file system errors without throwing; an exception
        // leaving the destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the folder while the other object still uses it.
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::filesystem::path &path() const { return path_; }
    // The folder as the system spells a base folder: ending in a separator.
    std::string prefix() const { return path_.string() + "/"; }

    std::vector<unsigned char> readBytes(const std::string &relative) const {
        std::ifstream in(path_ / relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void writeBytes(const std::string &relative, const std::vector<unsigned char> &bytes) const {
        std::filesystem::create_directories((path_ / relative).parent_path());
        std::ofstream out(path_ / relative, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path path_;
};

// Zero bytes are kept, so bytes({0, 224}) has size 2; of a larger int only the low eight bits
// remain.
inline std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s.push_back(static_cast<char>(b));
    return s;
}

}  // namespace fyn_test
