// The folder the fuzz targets work in (see fuzz_targets.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dbe::fuzz {

// The folder, made at the first call (with "data" and "sys" folders in
// it); the engine's messages are silenced from then on.
const std::string &workspace();

// Makes the workspace the current folder for the scope of one input (the
// engine names its files relative to it; libFuzzer reads its corpus
// relative to the folder it was started in).
class InWorkspace {
public:
    InWorkspace();
    ~InWorkspace();
    InWorkspace(const InWorkspace &) = delete;
    InWorkspace &operator=(const InWorkspace &) = delete;

private:
    std::string previous_;
};

// Writes bytes to a file of the workspace (a relative name).
void writeFile(const std::string &name, const uint8_t *data, std::size_t size);
void writeFile(const std::string &name, const std::string &text);

}  // namespace dbe::fuzz
