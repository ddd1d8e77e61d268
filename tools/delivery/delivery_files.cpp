/*
 * Builds the record file in memory and writes it, like the text files, through
 * dbe::ReplacementFile, whose commit comes after the last byte. A failure returns false with a
 * message in error, and a failed write skips the commit. The text writers share one helper that
 * ends each line with CR LF, the last one included. writeDeliveredTextFiles stops at the first
 * file that fails, and the files committed before it stay.
 */
#include "tools/delivery/delivery_files.h"

#include <cstdio>

#include "common/system_files.h"
#include "common/little_endian.h"
#include "search/dataset/record_file_layout.h"
#include "search/load/delivered_files.h"

namespace delivery {

// Each element becomes one line of the file, so the order here is part of the format.
const std::vector<std::string> kEngineConfigurationLines = {".", "HRDT", ".\\", "0,0", "0", "0"};

namespace {

bool writeText(const std::string &name, const std::vector<std::string> &lines, std::string &error) {
    dbe::ReplacementFile out(name);
    bool ok = out.file() != nullptr;
    for (const auto &l : lines) {
        if (!ok) break;
        ok = std::fwrite(l.data(), 1, l.size(), out.file()) == l.size() &&
             std::fwrite("\r\n", 1, 2, out.file()) == 2;
    }
    if (ok) ok = out.commit();
    if (!ok) error = "cannot write " + out.targetPath();
    return ok;
}

}  // namespace

bool writeDeliveredRecordFile(const std::vector<fyn::SegmentRecords> &segments, const std::string &name,
                              std::string &error) {
    if (segments.size() > static_cast<std::size_t>(fyn::kMaxSegmentCount)) {
        error = "more segments than a record file holds";
        return false;
    }
    // The file begins as a zeroed header. The segment count goes in first, and each segment's base
    // is filled in as soon as the offset of its area is known.
    std::vector<unsigned char> file(fyn::kNewRecordFileSize, 0);
    dbe::put16(file.data(), static_cast<uint16_t>(segments.size()));
    for (std::size_t s = 0; s < segments.size(); ++s) {
        // Offsets are held in 32 bits, so the size is tested before the cast below could cut it.
        if (file.size() > UINT32_MAX) {
            error = "the record file would pass 4 GiB";
            return false;
        }
        auto areaStart = static_cast<uint32_t>(file.size());
        fyn::SegmentWriteStats stats;
        auto area = fyn::buildSegmentArea(areaStart, segments[s], stats);
        // One record that does not fit fails the whole file, so no record is left out silently.
        if (stats.droppedForBlockLimit || stats.unencodable) {
            error = "segment " + std::to_string(s) + " does not fit the record blocks";
            return false;
        }
        // file.data() is taken anew for each segment because the insert below may move the buffer.
        dbe::put32(file.data() + fyn::kRecordFileBasesOffset + fyn::kSegmentBaseSize * s,
                       fyn::deliveredSegmentBase(areaStart));
        file.insert(file.end(), area.begin(), area.end());
    }
    dbe::ReplacementFile out(name);
    bool ok = out.file() && std::fwrite(file.data(), 1, file.size(), out.file()) == file.size() && out.commit();
    if (!ok) error = "cannot write " + out.targetPath();
    return ok;
}

bool writeEngineConfiguration(const std::string &baseFolder, std::string &error) {
    return writeText(baseFolder + kEngineConfigurationName, kEngineConfigurationLines, error);
}

bool writeDeliveredTextFiles(const DeliveryPlan &plan, const std::string &baseFolder, std::string &error) {
    return writeText(baseFolder + fyn::kDeliveredHighestRecord, {std::to_string(plan.highestRecord)}, error) &&
           writeText(baseFolder + fyn::kDataSetConstants, plan.constantLines, error) &&
           writeEngineConfiguration(baseFolder, error);
}

}  // namespace delivery
