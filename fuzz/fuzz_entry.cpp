// The libFuzzer entry of one target; DBE_FUZZ_BODY names its body.
#include <cstddef>
#include <cstdint>

#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    return dbe::fuzz::DBE_FUZZ_BODY(data, size);
}
