// Files replaced in one step: the new text or the old, never half; the save folder's hook hears
// of every file made durable, and of no failed one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "online/RoomFile.h"
#include "platform/DurableFile.h"
#include "tests/tools/SimRunner.h"

namespace fs = std::filesystem;

namespace gw {
namespace {

int g_told = 0;

TEST(DurableFileTest, AReplacedFileTellsTheHookAndAFailedOneDoesNot) {
    const fs::path dir = test::simTempPath("durable");
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct Case {
        const char* name;
        fs::path path;
        bool ok;
    };
    const Case cases[] = {
        {"a file in the folder", dir / "progress.json", true},
        {"the same file again", dir / "progress.json", true},
        {"a file in a folder that is not there", dir / "missing" / "progress.json", false},
    };
    g_told = 0;
    setDurableWriteHook([] { ++g_told; });
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto why = replaceFileDurably(c.path.string(), c.name);
        EXPECT_EQ(!why.has_value(), c.ok);
        expected += c.ok ? 1 : 0;
        EXPECT_EQ(g_told, expected);
        if (c.ok) {
            std::ifstream in(c.path);
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_EQ(text.str(), c.name);
        }
        EXPECT_FALSE(fs::exists(c.path.string() + ".tmp"));
    }
    setDurableWriteHook(nullptr);
    EXPECT_EQ(replaceFileDurably((dir / "progress.json").string(), "after"), std::nullopt);
    EXPECT_EQ(g_told, expected);
    fs::remove_all(dir);
}

// The online room's file (the seat's key to come back to a room) is part of the save folder too.
TEST(DurableFileTest, TheRoomFileWrittenAndRemovedTellsTheHook) {
    const fs::path dir = test::simTempPath("durable-room");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "room.json").string();
    g_told = 0;
    setDurableWriteHook([] { ++g_told; });
    RoomRecord room;
    room.roomId = "1";
    room.rejoinKey = "key";
    room.deviceId = "device";
    EXPECT_TRUE(room.write(path));
    EXPECT_EQ(g_told, 1);
    EXPECT_FALSE(room.write((dir / "missing" / "room.json").string()));
    EXPECT_EQ(g_told, 1);
    RoomRecord::remove(path);
    EXPECT_EQ(g_told, 2);
    EXPECT_FALSE(fs::exists(path));
    setDurableWriteHook(nullptr);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gw
