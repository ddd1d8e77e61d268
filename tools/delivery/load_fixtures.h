// Descriptions made for the checks of a load, from a sample's catalogue and
// lists:
//
//   boundary      tiny records, all of them newer than any cut-off of the
//                 last century: enough to pass a batch of 8192 records, with
//                 five telephone numbers per record each shared with one
//                 neighbour (more than 16,384 texts used by two records in a
//                 batch, and word numbers of three bytes), and product lists
//                 used by 1, 128 and 129 records
//   multi-segment a delivery of several delivered segments of which only a
//                 few records are new (dated after `cutOff`), whose
//                 "_fynj.txt" names a record far past the data
#pragma once

#include <cstdint>
#include <string>

#include "tools/delivery/description.h"

namespace delivery {

Description boundaryDescription(const Description &sample, uint32_t records);

// `delivered` enterprises on consecutive records, of which every
// (delivered / newRecords)-th is dated after 2001 and the others before
// 2000; highest record `highest`.
Description multiSegmentDescription(const Description &sample, uint32_t delivered, uint32_t newRecords,
                                    uint32_t highest);

}  // namespace delivery
