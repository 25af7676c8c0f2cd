// Picture atlases: pictures found by a manifest line or by their own file name, bad manifest
// lines skipped with a warning naming the line, a missing folder read as an empty atlas.
#include <gtest/gtest.h>

#include "platform/Atlas.h"
#include "platform/Log.h"
#include "tests/platform/TempArt.h"

namespace gw::test {
namespace {

TEST(Atlas, FindsPicturesByManifestAndByFileNameAndSkipsBadLines) {
    TempArt art;
    art.atlas("Animation",
              "# picture name, file\n"
              "Color1_BuBing_loop_0\tColor1_BuBing.png\n"
              "Color1_BuBing_go_3\tColor1_BuBing.png\r\n"
              "no tab here\n"
              "Sneaky\t../outside.png\n",
              {"Color1_BuBing.png", "Flash_infantry.png"});
    Log::startCapture();
    Atlas a = Atlas::load((art.dir / "Animation").string());
    auto lines = Log::stopCapture();
    EXPECT_EQ(a.size(), 4u);  // two files by name, two frame names
    EXPECT_TRUE(a.has("Color1_BuBing_go_3"));
    EXPECT_TRUE(a.has("Flash_infantry"));
    EXPECT_FALSE(a.has("Sneaky"));
    EXPECT_EQ(a.path("Color1_BuBing_loop_0"), (art.dir / "Animation" / "Color1_BuBing.png").string());
    EXPECT_EQ(a.path("missing"), "");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].text.find("manifest.txt:4: expected \"name<TAB>file\""), std::string::npos);
    EXPECT_NE(lines[1].text.find("manifest.txt:5:"), std::string::npos);
    // A missing folder is an empty atlas.
    EXPECT_TRUE(Atlas::load((art.dir / "nothing").string()).empty());
}

}  // namespace
}  // namespace gw::test
