// A larger description made from a sample: the sample's catalogue, lists and
// enterprises, then enterprises recombined from the sample's own (names,
// managers, phones, addresses of the same territory, products), with fresh
// questionnaire numbers, dates and house numbers, occasional gaps in the
// record numbering and occasional empty records. The same seed gives the
// same description.
#pragma once

#include <cstdint>

#include "tools/delivery/description.h"

namespace delivery {

Description scaleUp(const Description &sample, uint32_t enterprises, uint32_t seed);

}  // namespace delivery
