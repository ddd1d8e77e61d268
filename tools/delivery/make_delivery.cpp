// make_delivery: writes a delivery from a JSON description of a directory.
//
//   make_delivery DESCRIPTION.json BASE_FOLDER [--enterprises N] [--seed S]
//
// BASE_FOLDER (created when missing) receives "_fyndat.txt", "zul_arx.ini"
// and the folder "fyn_data". With --enterprises the sample is scaled up (or
// cut down) to N enterprises. The storage engine is started in BASE_FOLDER
// with the delivery's own configuration, so the dictionaries are written
// relative to it whatever the length of its path.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/delivery/delivery_files.h"
#include "tools/delivery/delivery_plan.h"
#include "tools/delivery/delivery_writer.h"
#include "tools/delivery/scale_up.h"
#include "zul1.h"

namespace {
// The base folder and the system folder once the engine runs in BASE_FOLDER.
constexpr const char *kHereFolder = ".\\";
}  // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DESCRIPTION.json BASE_FOLDER [--enterprises N] [--seed S]\n", argv[0]);
        return 2;
    }
    long enterprises = -1;
    unsigned long seed = 1;
    for (int i = 3; i < argc; i += 2) {
        std::string opt = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "option %s needs a value\n", opt.c_str());
            return 2;
        }
        char *end = nullptr;
        if (opt == "--enterprises") enterprises = std::strtol(argv[i + 1], &end, 10);
        else if (opt == "--seed") seed = std::strtoul(argv[i + 1], &end, 10);
        else {
            std::fprintf(stderr, "unknown option %s\n", opt.c_str());
            return 2;
        }
        if (!end || *end != '\0' || (opt == "--enterprises" && enterprises < 0)) {
            std::fprintf(stderr, "bad value for %s: %s\n", opt.c_str(), argv[i + 1]);
            return 2;
        }
    }
    auto start = std::chrono::steady_clock::now();
    delivery::DescriptionError derr;
    auto description = delivery::readDescriptionFile(argv[1], derr);
    if (!description) {
        std::fprintf(stderr, "%s\n", derr.message.c_str());
        return 1;
    }
    if (enterprises >= 0)
        *description = delivery::scaleUp(*description, static_cast<uint32_t>(enterprises),
                                          static_cast<uint32_t>(seed));
    std::string error;
    auto plan = delivery::planDelivery(*description, error);
    if (!plan) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    std::error_code ec;
    std::filesystem::create_directories(argv[2], ec);
    std::filesystem::current_path(argv[2], ec);
    if (ec) {
        std::fprintf(stderr, "cannot enter %s: %s\n", argv[2], ec.message().c_str());
        return 1;
    }
    if (!delivery::writeEngineConfiguration(kHereFolder, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (INIT_SYST(kHereFolder) == 0) {
        std::fprintf(stderr, "the storage engine does not start\n");
        return 1;
    }
    bool written = delivery::writeDelivery(*plan, kHereFolder, error);
    STOP_SYST();
    if (!written) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "%zu enterprises, %zu segments, highest record %u, %.2f s\n",
                 description->enterprises.size(), plan->segments.size(), plan->highestRecord, seconds);
    return 0;
}
