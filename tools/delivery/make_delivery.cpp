// make_delivery: writes a delivery from a JSON description of a directory.
//
//   make_delivery DESCRIPTION.json BASE_FOLDER [--enterprises N] [--seed S]
//
// BASE_FOLDER receives "_fyndat.txt" and the folder "fyn_data". With
// --enterprises the sample is scaled up (or cut down) to N enterprises.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/delivery/delivery_files.h"
#include "tools/delivery/delivery_plan.h"
#include "tools/delivery/scale_up.h"

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DESCRIPTION.json BASE_FOLDER [--enterprises N] [--seed S]\n", argv[0]);
        return 2;
    }
    std::string base = argv[2];
    if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
    long enterprises = -1;
    unsigned long seed = 1;
    for (int i = 3; i + 1 < argc; i += 2) {
        std::string opt = argv[i];
        if (opt == "--enterprises") enterprises = std::strtol(argv[i + 1], nullptr, 10);
        else if (opt == "--seed") seed = std::strtoul(argv[i + 1], nullptr, 10);
        else {
            std::fprintf(stderr, "unknown option %s\n", opt.c_str());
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
    if (!plan || !delivery::writeDeliveryFiles(*plan, base, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "%zu enterprises, %zu segments, highest record %u, %.2f s\n",
                 description->enterprises.size(), plan->segments.size(), plan->highestRecord, seconds);
    std::fprintf(stderr, "note: the dictionaries of the delivery are not written yet\n");
    return 0;
}
