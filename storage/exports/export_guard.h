// The one guard of the exports: nothing thrown below an export crosses the C
// boundary. An arena that runs out has shown the low-memory message before
// it threw OutOfMemory; a failed allocation of the standard library shows it
// here. Either way the export gives its failure value.
#pragma once

#include <new>
#include <type_traits>

#include "storage/base/arena.h"

namespace zul {

// body's result, or failure when it threw.
template <class R, class Body>
R guarded(R failure, Body &&body) noexcept {
    try {
        return static_cast<R>(body());
    } catch (const OutOfMemory &) {
    } catch (const std::bad_alloc &) {
        showLowMemory();
    } catch (...) {
    }
    return failure;
}

// The same for an export without a result.
template <class Body>
void guarded(Body &&body) noexcept {
    try {
        body();
    } catch (const OutOfMemory &) {
    } catch (const std::bad_alloc &) {
        showLowMemory();
    } catch (...) {
    }
}

}  // namespace zul
