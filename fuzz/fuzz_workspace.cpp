/*
 * Creates one temporary folder per process, fills it with the files an input needs and switches
 * the current folder to it and back. The first call of workspace() does the setup, whichever
 * function makes it, and an exit handler deletes the folder. A failure to create the folder or
 * write a file aborts, so no input runs on missing data.
 */
#include "fuzz_workspace.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "zul1.h"

namespace dbe::fuzz {

namespace {

void quiet(void *, const char *, const char *, int) {}

std::string makeWorkspace() {
    std::error_code ec;
    const bool shm = std::filesystem::is_directory("/dev/shm", ec);
    std::string pattern = (shm ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path()).string() +
                          "/zul_fuzz_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    std::filesystem::create_directory(pattern + "/data");
    std::filesystem::create_directory(pattern + "/sys");
    zul_set_report_handler(quiet, nullptr);
    // An exit handler is a plain function and cannot capture, so the path sits in a static. Built
    // before the handler is registered, it is destroyed only after the handler has run.
    static const std::string removed = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(removed, ignored);
    });
    return pattern;
}

}  // namespace

const std::string &workspace() {
    static const std::string path = makeWorkspace();
    return path;
}

InWorkspace::InWorkspace() : previous_(std::filesystem::current_path().string()) {
    std::filesystem::current_path(workspace());
}

InWorkspace::~InWorkspace() { std::filesystem::current_path(previous_); }

void writeFile(const std::string &name, const uint8_t *data, std::size_t size) {
    std::FILE *file = std::fopen((workspace() + "/" + name).c_str(), "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

void writeFile(const std::string &name, const std::string &text) {
    writeFile(name, reinterpret_cast<const uint8_t *>(text.data()), text.size());
}

}  // namespace dbe::fuzz
