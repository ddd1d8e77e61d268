// Fuzz target: the configuration file, read by the table layer's start.
#include "fuzz_targets.h"
#include "fuzz_workspace.h"
#include "zul1.h"

namespace dbe::fuzz {

namespace {
// Pools 0 to 9 are group one, 10 to 19 group two.
constexpr int32_t kPools = 20;
}  // namespace

int configurationFile(const uint8_t *data, std::size_t size) {
    const InWorkspace here;
    writeFile("fuzz_zul_arx.ini", data, size);
    uintptr_t header[ZUL_HEADER_WORDS] = {};
    _INITzul(header, (workspace() + "/fuzz_zul_arx.ini").c_str());
    for (int32_t pool = 0; pool < kPools; ++pool)
        if (_InitPull(header, pool) == 0) _FreePull(header, pool);
    _ENDzul(header);
    return 0;
}

}  // namespace dbe::fuzz
