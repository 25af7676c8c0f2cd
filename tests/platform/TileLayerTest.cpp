#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/TileLayer.h"

namespace gw {
namespace {

TEST(TileLayerChanges, NamesTheCellsChangedSinceARevision) {
    TileLayer layer("Base");
    auto grass = std::make_shared<TileAsset>(TileAsset{"grass0", "", 1});
    EXPECT_EQ(layer.revision(), 0u);
    ASSERT_TRUE(layer.changedSince(0));
    EXPECT_TRUE(layer.changedSince(0)->empty());
    layer.setTile({1, 2, 5}, grass);  // z is not part of a cell
    layer.setTile({3, 4, 0}, nullptr);
    const auto since = layer.revision();
    EXPECT_EQ(since, 2u);
    layer.setTile({-1, -1, 0}, grass);
    auto changed = layer.changedSince(0);
    ASSERT_TRUE(changed);
    EXPECT_EQ(*changed, (std::vector<Vector3Int>{{1, 2, 0}, {3, 4, 0}, {-1, -1, 0}}));
    EXPECT_EQ(*layer.changedSince(since), (std::vector<Vector3Int>{{-1, -1, 0}}));
    EXPECT_TRUE(layer.changedSince(layer.revision())->empty());
    // Long ago: no list (any cell may have changed), the latest changes still listed.
    for (int i = 0; i < 10000; ++i) layer.setTile({i % 7, 0, 0}, grass);
    EXPECT_FALSE(layer.changedSince(since));
    auto latest = layer.changedSince(layer.revision() - 3);
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->size(), 3u);
    EXPECT_EQ(latest->back(), (Vector3Int{9999 % 7, 0, 0}));
}

}  // namespace
}  // namespace gw
