// A data set loaded by _FYN28 from a generated delivery, once for a whole
// suite of tests, and opened afresh for each test in a copy of its own.
//
// The suite's load runs in a folder of its own; it is opened once there
// (which builds the forward index), closed, and its files are copied into
// each test's base folder, where the test opens it with _FYN02r. Records
// are told apart by their questionnaire number, read back with _PQ14, so a
// test can say of each record which enterprise of the description it is.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fyn1.h"
#include "search/engine_fixture.h"
#include "tools/delivery/delivery_plan.h"
#include "tools/delivery/delivery_writer.h"
#include "tools/delivery/description.h"
#include "tools/delivery/scale_up.h"
#include "zul1.h"

namespace fyn_test {

struct LoadedDelivery {
    TempFolder folder;
    delivery::Description description;
    // The enterprise of each record of the data set.
    std::vector<const delivery::Enterprise *> recordOf;
};

inline delivery::Description sampleDescription() {
    delivery::DescriptionError err;
    auto d = delivery::readDescriptionFile(DBE_SAMPLE_DELIVERY, err);
    EXPECT_TRUE(d) << err.message;
    return d ? *d : delivery::Description{};
}

// The key fields of a record as _PQ14 lists them.
inline std::map<std::string, std::string> recordKeyFields(uint32_t record) {
    std::map<std::string, std::string> fields;
    char *list = nullptr;
    if (_PQ14(&list, std::to_string(record).c_str()) != 1) return fields;
    for (const char *p = list; *p;) {
        std::string tag = p;
        p += tag.size() + 1;
        std::string value = p;
        p += value.size() + 1;
        fields.emplace(tag, value);
    }
    return fields;
}

// The deliveries of the suites: the sample, and one scaled from it to
// several segments (fewer enterprises under the sanitizers, whose load is
// slow; DBE_GROUPS_ENTERPRISES sets the number).
struct SampleDelivery {
    static delivery::Description description() { return sampleDescription(); }
};
#ifdef __SANITIZE_ADDRESS__
inline constexpr uint32_t kScaledEnterprises = 12000;
#else
inline constexpr uint32_t kScaledEnterprises = 20000;
#endif
struct ScaledDelivery {
    static delivery::Description description() {
        const char *env = std::getenv("DBE_GROUPS_ENTERPRISES");
        const uint32_t enterprises = env ? static_cast<uint32_t>(std::strtoul(env, nullptr, 10)) : kScaledEnterprises;
        return delivery::scaleUp(sampleDescription(), enterprises, 31);
    }
};

// Loads the description into a folder of its own; null (with a failure
// reported) when the load does not go through.
inline std::unique_ptr<LoadedDelivery> loadDelivery(const delivery::Description &description) {
    auto loaded = std::make_unique<LoadedDelivery>();
    loaded->description = description;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(loaded->folder.path());
    std::ofstream(loaded->folder.path() / "zul_arx.ini") << ".\r\nHRDT\r\n.\\\r\n0,0\r\n0\r\n0\r\n";
    bool ok = INIT_SYST(".\\") != 0;
    _SET_PRNT(loaded->folder.prefix().c_str());
    std::string error;
    auto plan = delivery::planDelivery(loaded->description, error);
    ok = ok && plan && delivery::writeDelivery(*plan, loaded->folder.prefix(), error);
    EXPECT_TRUE(ok) << error;
    ok = ok && _FYN28("01.01.1990", nullptr) == 1;
    _FYN43();
    ok = ok && _FYN02r("") == 1;
    std::map<std::string, const delivery::Enterprise *> byNumber;
    for (const auto &e : loaded->description.enterprises) byNumber[e.nomerAnk] = &e;
    const auto records = ok ? static_cast<uint32_t>(_FYN55()) : 0;
    for (uint32_t r = 0; ok && r < records; ++r) {
        auto it = byNumber.find(recordKeyFields(r)["NOMER_ANK"]);
        ok = it != byNumber.end();
        EXPECT_TRUE(ok) << "record " << r;
        if (ok) loaded->recordOf.push_back(it->second);
    }
    _FYN03r();
    _ZULklslv(0);
    STOP_SYST();
    std::filesystem::current_path(previous);
    EXPECT_TRUE(ok);
    return ok ? std::move(loaded) : nullptr;
}

// The tests of suites on one loaded delivery; Loaded names the delivery (a
// struct with a static description()). It is loaded by the first suite
// that needs it and kept for the others of the program.
template <class Loaded>
class OnLoadedDelivery : public EngineTest {
protected:
    static void SetUpTestSuite() {
        if (!loaded()) loaded() = loadDelivery(Loaded::description());
    }

    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(loaded());
        for (const auto &entry : std::filesystem::directory_iterator(loaded()->folder.path()))
            if (entry.is_regular_file() && entry.path().filename() != "zul_arx.ini")
                std::filesystem::copy_file(entry.path(), dir.path() / entry.path().filename());
        ASSERT_EQ(_FYN02r(""), 1);
    }
    void TearDown() override {
        _FYN03r();
        EngineTest::TearDown();
    }

    static std::unique_ptr<LoadedDelivery> &loaded() {
        static std::unique_ptr<LoadedDelivery> l;
        return l;
    }
    uint32_t records() const { return static_cast<uint32_t>(loaded()->recordOf.size()); }
    const delivery::Enterprise &enterprise(uint32_t record) const { return *loaded()->recordOf.at(record); }
};

}  // namespace fyn_test
