// Writing the files of a delivery that are no dictionaries: the record file
// "fyn_data\_fynt.nar", the highest record number "fyn_data\_fynj.txt", the
// data set constants "_fyndat.txt" and the engine configuration
// "zul_arx.ini" (text files with CR LF line ends). Each file replaces an
// older one only when complete.
#pragma once

#include <string>
#include <vector>

#include "search/load/record_segment_writer.h"
#include "tools/delivery/delivery_plan.h"

namespace delivery {

// The engine configuration of a delivery: no fields, the date field "HRDT",
// the data folder ".\" (the folder the host starts in, which holds this
// file), no pools, limits 0.
inline constexpr const char *kEngineConfigurationName = "zul_arx.ini";
extern const std::vector<std::string> kEngineConfigurationLines;

// The record file of the segments' records (segment s at index s).
bool writeDeliveredRecordFile(const std::vector<fyn::SegmentRecords> &segments, const std::string &name,
                              std::string &error);

// "zul_arx.ini" in the base folder.
bool writeEngineConfiguration(const std::string &baseFolder, std::string &error);

// "_fynj.txt", "_fyndat.txt" and "zul_arx.ini" under the base folder.
bool writeDeliveredTextFiles(const DeliveryPlan &plan, const std::string &baseFolder, std::string &error);

}  // namespace delivery
