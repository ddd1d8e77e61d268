/*
 * Keeps the single codec context that all callers share by reference.
 */
#include "storage/tables/codec_context.h"

namespace zul {

CodecContext &codecContext() {
    static CodecContext context;
    return context;
}

}  // namespace zul
