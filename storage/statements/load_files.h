// The small file services of the staged loader: names of the load files in
// the data folder, whole-file reads, checked writes of little-endian
// numbers, and the record readers of "STEP.ALL" and "STEP.1" with every
// length bounded (layouts in staged_loader.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zul {

struct EngineState;

inline constexpr const char *kRunFileName = "STEP.ALL";
inline constexpr const char *kStepFileName = "STEP.1";
inline constexpr const char *kNextStepFileName = "STEP.2";
// Bytes of the head of "STEP.1": pool, name, last step.
inline constexpr std::size_t kStepHeadSize = 10;
// The longest "<pool>@<name>" of the run file's head.
inline constexpr int32_t kMaxRunHead = 40;
// The longest value text of a load record.
inline constexpr std::size_t kMaxLoadValue = 255;
// The longest record of a load file.
inline constexpr int32_t kMaxLoadRecord = 32767;
// The fixed head of a "STEP.1" record: table index and record number.
inline constexpr std::size_t kStepRecordHead = 6;

// The system file name of a load file: the data folder and name.
std::string loadFile(const EngineState &state, const std::string &name);
std::string valuePartName(const std::string &pool);
std::string tablePartName(char kind, const char *table, const std::string &pool);

// True when the pool file name may name files: 1..8 characters, none of
// them a separator of folders or a control character, and not "." or "..".
bool safePoolFileName(const char *name);

// The whole file, or false when it cannot be read.
bool readWholeFile(const std::string &systemName, std::vector<uint8_t> &bytes);

// Appends little-endian numbers and bytes to a byte buffer.
void put16(std::vector<uint8_t> &out, uint32_t v);
void put32(std::vector<uint8_t> &out, uint32_t v);

// Reads the records of a load file: each an i16 length (minLength ..
// 32,767) and that many bytes.
class LoadRecordReader {
public:
    LoadRecordReader(std::FILE *file, int32_t minLength) : file_(file), minLength_(minLength) {}
    enum Result { kRecord, kEnd, kDamaged };
    Result next();
    const std::vector<uint8_t> &record() const { return record_; }

private:
    std::FILE *file_;
    int32_t minLength_;
    std::vector<uint8_t> record_;
};

// The head of "STEP.1" / "STEP.2".
struct StepHead {
    int32_t pool = -1;
    char name[9] = {};  // 8 bytes and a terminator
    int32_t lastStep = 0;
};
std::vector<uint8_t> stepHeadBytes(int32_t pool, const std::string &name, int32_t lastStep);
bool readStepHead(std::FILE *file, StepHead &head);

}  // namespace zul
