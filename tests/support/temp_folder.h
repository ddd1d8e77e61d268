// A temporary folder of one test, unique in the machine, removed with
// everything in it afterwards; optionally the current folder while the test
// runs. The one temporary folder of every test program.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace dbe::test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dbe_test_XXXXXX").string();
        char *made = ::mkdtemp(pattern.data());
        path_ = made ? made : "";
    }
    ~TempFolder() {
        if (!oldCwd_.empty()) std::filesystem::current_path(oldCwd_);
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::filesystem::path &path() const { return path_; }
    std::string file(const std::string &name) const { return (path_ / name).string(); }
    // The folder as the system spells a base folder: ending in a separator.
    std::string prefix() const { return path_.string() + "/"; }

    // Writes bytes to a file of the folder and returns its path.
    std::string write(const std::string &name, const std::string &bytes) const {
        std::string p = file(name);
        std::ofstream out(p, std::ios::binary);
        out << bytes;
        return p;
    }
    std::string read(const std::string &name) const {
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The same on byte vectors; writeBytes makes the folders on the way.
    std::vector<unsigned char> readBytes(const std::string &relative) const {
        std::ifstream in(path_ / relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void writeBytes(const std::string &relative, const std::vector<unsigned char> &bytes) const {
        std::filesystem::create_directories((path_ / relative).parent_path());
        std::ofstream out(path_ / relative, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Makes the folder the current one until the end of the test.
    void enter() {
        oldCwd_ = std::filesystem::current_path().string();
        std::filesystem::current_path(path_);
    }

private:
    std::filesystem::path path_;
    std::string oldCwd_;
};

// A byte string of the listed values.
inline std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s.push_back(static_cast<char>(b));
    return s;
}

}  // namespace dbe::test

namespace zul::test {
using dbe::test::TempFolder;
}  // namespace zul::test

namespace fyn_test {
using dbe::test::bytes;
using dbe::test::TempFolder;
}  // namespace fyn_test
