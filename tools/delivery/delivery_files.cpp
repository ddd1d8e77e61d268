#include "tools/delivery/delivery_files.h"

#include <cstdio>
#include <filesystem>

#include "common/system_files.h"
#include "search/dataset/little_endian.h"
#include "search/dataset/record_file_layout.h"
#include "search/load/delivered_files.h"

namespace delivery {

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

// The record file in memory: header, then one area per segment.
bool writeRecordFile(const DeliveryPlan &plan, const std::string &name, std::string &error) {
    std::vector<unsigned char> file(fyn::kNewRecordFileSize, 0);
    fyn::storeLe16(file.data(), static_cast<uint16_t>(plan.segments.size()));
    for (const auto &seg : plan.segments) {
        if (file.size() > UINT32_MAX) {
            error = "the record file would pass 4 GiB";
            return false;
        }
        auto base = static_cast<uint32_t>(file.size());
        fyn::SegmentWriteStats stats;
        auto area = fyn::buildSegmentArea(base, seg.records, stats);
        if (stats.droppedForBlockLimit || stats.unencodable) {
            error = "segment " + std::to_string(seg.segment) + " does not fit the record blocks";
            return false;
        }
        fyn::storeLe32(file.data() + fyn::kRecordFileBasesOffset + fyn::kSegmentBaseSize * seg.segment, base);
        file.insert(file.end(), area.begin(), area.end());
    }
    dbe::ReplacementFile out(name);
    bool ok = out.file() && std::fwrite(file.data(), 1, file.size(), out.file()) == file.size() && out.commit();
    if (!ok) error = "cannot write " + out.targetPath();
    return ok;
}

}  // namespace

bool writeDeliveryFiles(const DeliveryPlan &plan, const std::string &baseFolder, std::string &error) {
    if (baseFolder.size() > kMaxBaseFolderLength) {
        error = "the base folder name is longer than 79 characters";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(dbe::nativePath(baseFolder + "fyn_data"), ec);
    if (ec) {
        error = "cannot create the folder fyn_data: " + ec.message();
        return false;
    }
    return writeRecordFile(plan, baseFolder + fyn::kDeliveredRecordFile, error) &&
           writeText(baseFolder + fyn::kDeliveredHighestRecord, {std::to_string(plan.highestRecord)}, error) &&
           writeText(baseFolder + fyn::kDataSetConstants, plan.constantLines, error);
}

}  // namespace delivery
