// A temporary folder of one test, removed with everything in it afterwards;
// optionally the current folder while the test runs.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace zul::test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zul_engine_XXXXXX").string();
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

    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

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

    // Makes the folder the current one until the end of the test.
    void enter() {
        oldCwd_ = std::filesystem::current_path().string();
        std::filesystem::current_path(path_);
    }

private:
    std::string path_;
    std::string oldCwd_;
};

}  // namespace zul::test
