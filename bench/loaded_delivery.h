// The data set of the search engine's benchmarks: a delivery scaled up from
// the shipped sample to a number of enterprises, written into a temporary
// base folder and loaded there by _FYN28, once for the whole run.
//
// While it lives, the folder is the current folder and the storage engine
// is started on it; the data set is left closed. `error` is empty when the
// load succeeded, else it says what failed (the benchmarks then skip).
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fyn1.h"
#include "tools/delivery/delivery_plan.h"
#include "tools/delivery/delivery_writer.h"
#include "tools/delivery/scale_up.h"
#include "zul1.h"

namespace bench {

// The number of enterprises the environment variable names, else fallback.
inline uint32_t enterprisesFromEnvironment(const char *variable, uint32_t fallback) {
    const char *env = std::getenv(variable);
    return env ? static_cast<uint32_t>(std::strtoul(env, nullptr, 10)) : fallback;
}

struct LoadedDelivery {
    std::filesystem::path folder;
    std::filesystem::path previous;
    std::string error;

    // folderStem names the temporary folder ("<stem>_XXXXXX"); the load
    // takes the records delivered after cutOff.
    LoadedDelivery(const char *folderStem, uint32_t enterprises, const char *cutOff = "01.01.1990") {
        namespace fs = std::filesystem;
        delivery::DescriptionError derr;
        auto sample = delivery::readDescriptionFile(DBE_SAMPLE_DELIVERY, derr);
        if (!sample) {
            error = derr.message;
            return;
        }
        std::string pattern = (fs::temp_directory_path() / (std::string(folderStem) + "_XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) {
            error = "no temporary folder";
            return;
        }
        folder = pattern;
        previous = fs::current_path();
        fs::current_path(folder);
        // The engine's configuration: system and base folder are this one.
        std::ofstream(folder / "zul_arx.ini") << ".\r\nHRDT\r\n.\\\r\n0,0\r\n0\r\n0\r\n";
        if (INIT_SYST(".\\") == 0) {
            error = "the storage engine does not start";
            return;
        }
        // The plan refers to the description, which must outlive it.
        const auto description = delivery::scaleUp(*sample, enterprises, 1);
        auto plan = delivery::planDelivery(description, error);
        if (!plan || !delivery::writeDelivery(*plan, ".\\", error)) return;
        if (_FYN28(cutOff, nullptr) != 1) {
            error = "the load failed";
            return;
        }
        _FYN43();
        error.clear();
    }
    ~LoadedDelivery() {
        if (folder.empty()) return;
        _FYN03r();
        STOP_SYST();
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }
    LoadedDelivery(const LoadedDelivery &) = delete;
    LoadedDelivery &operator=(const LoadedDelivery &) = delete;
};

}  // namespace bench
