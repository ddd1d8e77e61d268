/*
 * Checks the base folder name, creates the data folder and then writes all parts of a delivery in
 * sequence. The engine's base folder is switched for the duration of the writing and restored on
 * every return after that. The steps are chained, so the first failure ends the call with its
 * message in error, and what was written before it is not removed.
 */
#include "tools/delivery/delivery_writer.h"

#include <filesystem>

#include "common/system_files.h"
#include "search/dataset/data_set_prefix.h"
#include "search/load/delivered_files.h"
#include "tools/delivery/delivered_record_words.h"
#include "tools/delivery/delivered_word_lists.h"
#include "tools/delivery/delivery_files.h"
#include "zul1.h"

namespace delivery {

namespace {

// The engine's base folder for the time of a scope.
class BaseFolderSwitch {
public:
    // The old folder is copied into previous_ before the switch, as the destructor needs it
    // afterwards.
    explicit BaseFolderSwitch(const std::string &folder) : previous_(fyn::engineBaseFolder()) {
        _SET_PRNT(folder.c_str());
    }
    ~BaseFolderSwitch() { _SET_PRNT(previous_.c_str()); }
    // A copy would restore the old folder a second time, perhaps in the middle of a delivery.
    BaseFolderSwitch(const BaseFolderSwitch &) = delete;
    BaseFolderSwitch &operator=(const BaseFolderSwitch &) = delete;

private:
    std::string previous_;
};

}  // namespace

bool writeDelivery(const DeliveryPlan &plan, const std::string &baseFolder, std::string &error) {
    if (baseFolder.size() > kMaxBaseFolderLength) {
        error = "the base folder name is longer than 79 characters";
        return false;
    }
    // The name reaches the engine through c_str(), where a zero byte would end it early and point
    // to another folder.
    if (baseFolder.find('\0') != std::string::npos) {
        error = "the base folder name holds a zero byte";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(dbe::nativePath(baseFolder + "fyn_data"), ec);
    if (ec) {
        error = "cannot create the folder fyn_data: " + ec.message();
        return false;
    }
    BaseFolderSwitch folder(baseFolder);
    // This step comes first because the record file is built from the segment records it returns.
    auto records = writeDeliveredRecordWords(plan, baseFolder, error);
    return records && writeDeliveredRecordFile(*records, baseFolder + fyn::kDeliveredRecordFile, error) &&
           writeDeliveredWordLists(plan, error) && writeDeliveredTextFiles(plan, baseFolder, error);
}

}  // namespace delivery
