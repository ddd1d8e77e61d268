#include "storage/statements/load_files.h"

#include <cstring>

#include "common/system_files.h"
#include "storage/engine/engine_state.h"

namespace zul {

std::string loadFile(const EngineState &state, const std::string &name) {
    return std::string(state.dataFolder, ::strnlen(state.dataFolder, sizeof state.dataFolder)) + name;
}

std::string valuePartName(const std::string &pool) { return "@" + pool; }

std::string tablePartName(char kind, const char *table, const std::string &pool) {
    return std::string(1, kind) + table + pool;
}

bool safePoolFileName(const char *name) {
    if (!name) return false;
    const std::size_t n = ::strnlen(name, 9);
    if (n == 0 || n > 8 || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == '\\' || c == '/' || c == ':') return false;
    }
    return true;
}

bool readWholeFile(const std::string &systemName, std::vector<uint8_t> &bytes) {
    bytes.clear();
    std::FILE *file = dbe::openFile(systemName, "rb");
    if (!file) return false;
    uint8_t chunk[1 << 15];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

void put16(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t> &out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

LoadRecordReader::Result LoadRecordReader::next() {
    uint8_t length[2];
    const std::size_t got = std::fread(length, 1, 2, file_);
    if (got == 0 && std::feof(file_)) return kEnd;
    if (got != 2) return kDamaged;
    const auto n = static_cast<int16_t>(static_cast<uint16_t>(length[0] | (length[1] << 8)));
    if (n < minLength_ || n > kMaxLoadRecord) return kDamaged;
    record_.resize(static_cast<std::size_t>(n));
    return std::fread(record_.data(), 1, record_.size(), file_) == record_.size() ? kRecord : kDamaged;
}

std::vector<uint8_t> stepHeadBytes(int32_t pool, const std::string &name, int32_t lastStep) {
    std::vector<uint8_t> head(kStepHeadSize, 0);
    head[0] = static_cast<uint8_t>(pool);
    std::memcpy(head.data() + 1, name.data(), name.size() < 8 ? name.size() : 8);
    head[9] = static_cast<uint8_t>(lastStep);
    return head;
}

bool readStepHead(std::FILE *file, StepHead &head) {
    uint8_t bytes[kStepHeadSize];
    if (std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes) return false;
    head.pool = bytes[0];
    // The name fills at most 8 bytes; it is read into 9, so it always ends.
    std::memcpy(head.name, bytes + 1, 8);
    head.name[8] = '\0';
    head.lastStep = bytes[9];
    return true;
}

}  // namespace zul
