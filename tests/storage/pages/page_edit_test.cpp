// The edit primitives on a damaged region: a failed walk gives the damaged
// result and leaves the page as it was.
#include <gtest/gtest.h>

#include <vector>

#include "page_store_harness.h"
#include "storage/pages/page_edit.h"

namespace {
using namespace zul::pages;
using zul::pages::test::layRoot;
using zul::pages::test::MemoryDictionary;

TEST(PageEdit, DroppingSubBodiesOfARegionThatLinksAMissingOneIsDamaged) {
    MemoryDictionary d;
    // Root body: an internal link to sub-body 0 and one to tag 7, which the
    // region does not hold; sub-bodies 0 and 1.
    layRoot(d, {0x21, 1, 0, 0, 0, 0x22, 1, 0, 0, 7}, {{0x42}, {0x43}}, 2);
    uint8_t *root = d.page(0, 0);
    const std::vector<uint8_t> before(root, root + usedLength(root));
    BodyLoc region{root, 0, 0, 0, kOffRootBodyLength, 0};
    bool drop[256] = {};
    drop[1] = true;
    EXPECT_EQ(dropSubBodies(region, drop, false, d.engine().regionBuffer), kDamaged);
    EXPECT_EQ(std::vector<uint8_t>(root, root + usedLength(root)), before);

    // With the second link mended (to sub-body 0), sub-body 1 goes.
    root[kOffRootBody + 9] = 0;
    EXPECT_EQ(dropSubBodies(region, drop, false, d.engine().regionBuffer), kFound);
    EXPECT_EQ(tagCount(region), 1);
}

}  // namespace
