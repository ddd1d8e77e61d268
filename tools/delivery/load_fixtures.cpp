/*
 * Derives two test descriptions from a sample, keeping its catalogue and lists.
 * boundaryDescription discards the sample's enterprises and builds small ones by arithmetic on the
 * record number, while multiSegmentDescription lets scaleUp make them and then sets their records
 * and dates. Nothing is random in the code here: values follow from the index, so counts and
 * sharing can be worked out by hand.
 */
#include "tools/delivery/load_fixtures.h"

#include <cstdio>

#include "search/dataset/cp866_literal.h"
#include "tools/delivery/scale_up.h"

namespace delivery {

using fyn::operator""_cp866;

namespace {

// The width is a minimum: digits(7, 2) gives "07", and digits(123, 2) stays "123".
std::string digits(uint32_t v, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*u", width, static_cast<unsigned>(v));
    return buf;
}

// Telephone numbers of a record of the boundary description.
constexpr uint32_t kSharedPhones = 5;
// Records that share the product lists of the boundary description.
constexpr uint32_t kListOfOne = 1, kListOf128 = 128, kListOf129 = 129;

}  // namespace

Description boundaryDescription(const Description &sample, uint32_t records) {
    Description d = sample;
    d.enterprises.clear();
    d.highestRecord.reset();
    std::vector<const Enterprise *> full;
    for (const auto &e : sample.enterprises)
        if (!e.empty) full.push_back(&e);
    // Without a non-empty model no records are made; the test also keeps the modulo below from
    // dividing by zero.
    for (uint32_t r = 0; r < records && !full.empty(); ++r) {
        const Enterprise &model = *full[r % full.size()];
        Enterprise e;
        e.record = r;
        e.nomerAnk = digits(r + 1, 7);
        e.kodOtr = model.kodOtr;
        e.kodTerr = model.kodTerr;
        // Days stop at 28, so each date exists in every month. Record 30 gets "03.07.2001".
        e.date = digits(1 + r % 28, 2) + "." + digits(1 + r % 12, 2) + "." + std::to_string(2001 + r % 3);
        e.name = std::string("Предприятие "_cp866) + std::to_string(r);
        // Records 2m and 2m + 1 share their numbers.
        for (uint32_t k = 0; k < kSharedPhones; ++k)
            e.tel.push_back("(095) " + digits(r / 2, 5) + "-" + digits(k, 2));
        ProductList list;
        list.branch = model.kodOtr;
        // Record 0 has the first list, records 1 to 128 the second and 129 to 257 the third. Later
        // records have none, and fewer than 258 records leave the last lists short.
        if (r < kListOfOne) list.text = "Список одного"_cp866;
        else if (r < kListOfOne + kListOf128) list.text = "Список ста двадцати восьми"_cp866;
        else if (r < kListOfOne + kListOf128 + kListOf129) list.text = "Список ста двадцати девяти"_cp866;
        if (!list.text.empty()) e.productLists.push_back(list);
        d.enterprises.push_back(std::move(e));
    }
    return d;
}

Description multiSegmentDescription(const Description &sample, uint32_t delivered, uint32_t newRecords,
                                    uint32_t highest) {
    Description d = scaleUp(sample, delivered, 17);
    // With 100 delivered and 3 new, every is 33. With none new, the step passes the last index and
    // the division by zero is avoided.
    const uint32_t every = newRecords ? std::max<uint32_t>(1, delivered / newRecords) : delivered + 1;
    for (uint32_t i = 0; i < d.enterprises.size(); ++i) {
        Enterprise &e = d.enterprises[i];
        e.record = i;
        // The second condition stops the surplus: in that example records 0, 33 and 66 are new,
        // but 99 is not, as 99 / 33 is 3.
        const bool isNew = i % every == 0 && i / every < newRecords;
        e.date = digits(1 + i % 28, 2) + "." + digits(1 + i % 12, 2) + "." + (isNew ? "2002" : "1998");
    }
    // planDelivery takes this number over its own maximum, so it may lie far beyond the last
    // record.
    d.highestRecord = highest;
    return d;
}

}  // namespace delivery
