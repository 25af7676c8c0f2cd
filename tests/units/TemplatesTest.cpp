// Unit and building object templates, and their agreement with the unit configuration.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/Resources.h"
#include "tests/ProcessState.h"
#include "units/ActorTemplates.h"
#include "units/GameConfigManager.h"

namespace gw {
namespace {

namespace fs = std::filesystem;

// This tree is only read; edits go to the copy under dir_, so one case cannot spoil the data of
// another.
const fs::path kTemplates = fs::path(GRIDWAR_FIXTURES_DIR) / "config" / "templates";

// A scratch copy of the small template fixture that one case edits.
class TemplatesTest : public ::testing::Test {
protected:
    // Besides the framework's own call, two tests call this by hand to get back to unedited files
    // and a fresh process state, so it has to work when dir_ already exists.
    void SetUp() override {
        // The test name is part of the path, so different tests of this fixture running in
        // parallel processes do not delete each other's copy.
        dir_ = fs::temp_directory_path() /
               ("gridwar-templates-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A plain recursive copy fails on files that already exist, and a file added by an earlier
        // step would survive it, so the old tree goes first. Removing a path that does not exist
        // is no error.
        fs::remove_all(dir_);
        fs::copy(kTemplates, dir_, fs::copy_options::recursive);
        test::resetProcessState();
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& rel) const { return (dir_ / rel).string(); }
    // Replaces the first occurrence of `from`, which must match the fixture text exactly. A failed
    // ASSERT_NE marks the test as failed but returns from this helper alone, so the caller carries
    // on with the unedited file.
    void edit(const std::string& rel, const std::string& from, const std::string& to) {
        std::string text = *Resources::readFile(path(rel));
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        // The temporary stream closes at the end of the statement, so the text is written out
        // before a load reads it. Binary mode keeps the line ends from being translated.
        std::ofstream(path(rel), std::ios::binary) << text;
    }
    // Templates are checked against the configuration, so that is loaded first and its error ends
    // the load. A LoadStatus that tests true holds an error.
    LoadStatus loadAll() {
        if (LoadStatus e = GameConfigManager::Instance().load(dir_.string())) return e;
        return ActorTemplates::Instance().load(dir_.string());
    }
    fs::path dir_;
};

TEST_F(TemplatesTest, LoadsAndKeepsTemplateOnlyValues) {
    LoadStatus err = loadAll();
    ASSERT_FALSE(err) << err->message();
    const UnitTemplate* hero = ActorTemplates::Instance().unit("400001");
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(hero->model.isHero);
    EXPECT_EQ(hero->model._heroType, WarActorModel::HeroType::Hero0);
    EXPECT_EQ(hero->model.coType, WarActorModel::COType::Medium);
    EXPECT_EQ(hero->model._skillMp2, 2);
    EXPECT_EQ(hero->model._cast2, 3);
    EXPECT_FLOAT_EQ(hero->moveSpeed, 3.0f);
    EXPECT_EQ(ActorTemplates::Instance().units().size(), 2u);
    EXPECT_EQ(ActorTemplates::Instance().buildings().size(), 1u);
}

// Calls the template loader directly instead of loadAll(), right after SetUp() has reset the
// process state, so no configuration is there to compare with.
TEST_F(TemplatesTest, TemplatesNeedTheConfigurationFirst) {
    LoadStatus err = ActorTemplates::Instance().load(dir_.string());
    ASSERT_TRUE(err);
    EXPECT_EQ(err->what, "the unit configuration must be loaded before the templates");
}

TEST_F(TemplatesTest, FaultsNameFileLineAndField) {
    const std::string unit = "WarActor/WarActor_100004.json";
    const std::string hero = "WarActor/WarActor_400001.json";
    const std::string village = "BuildingActor/BuildingActor_110005.json";
    struct Case {
        std::string file;  // edited, and named by the message
        std::string from, to;
        std::string message;  // after the path
    };
    const Case cases[] = {
        {unit, "\"mp\": 3", "\"mp\": 4", ":6: \"mp\": the template has 4, the configuration has 3"},
        {unit, "\"start\": 1, \"end\": 1", "\"start\": 1, \"end\": 2",
         ":11: \"range\": the template has 1-2, the configuration has 1-1"},
        {unit, "\"name\": \"Infantry\"", "\"name\": \"Rifles\"",
         ":3: \"name\": the template has \"Rifles\", the configuration has \"Infantry\""},
        {unit, "\"movement\": \"Shoes\"", "\"movement\": \"Tire\"",
         ":13: \"movement\": the template has \"Tire\", the configuration has \"Shoes\""},
        {unit, "\"capture\": true", "\"capture\": false",
         ":15: \"capture\": the template has false, the configuration has true"},
        {unit, "\"Crit\": 1.3", "\"Crit\": 1.5", ":24: \"Crit\": the template has 1.5, the configuration has 1.3"},
        {unit, "\"mp\": 3", "\"mp\": \"3\"", ":6: \"mp\": expected an integer, found \"3\""},
        {unit, "\"heroType\": \"None\"", "\"heroType\": \"Hero9\"",
         ":22: \"heroType\": \"Hero9\" is not one of Hero0 ... Hero5, None"},
        {unit, "  \"moveSpeed6\": 6.0\n", "  \"moveSpeed6x\": 6.0\n", ": \"moveSpeed6\": is missing"},
        {unit, "\"id\": \"100004\"", "\"id\": \"100005\"",
         ":2: \"id\": \"100005\" does not match the file name (100004)"},
        {unit, "\"aimo\": 9,", "\"aimo\": 9",
         ":8: invalid JSON: syntax error while parsing object - unexpected string "
         "literal; expected '}'"},
        {hero, "\"isHero\": true", "\"isHero\": 1", ":21: \"isHero\": expected true or false, found 1"},
        {village, "\"type\": \"village\"", "\"type\": \"town\"",
         ":3: \"type\": \"town\" is not one of arsenal, dock, airport, castle, village, baoshi, tengMan"},
        {village, "\"price\": 1000", "\"price\": 1000.5", ":6: \"price\": expected an integer, found 1000.5"},
    };
    for (const Case& c : cases) {
        // Each row starts from a fresh copy; otherwise the edit of the row before would still be
        // there and could be reported in place of the new one.
        SetUp();
        edit(c.file, c.from, c.to);
        LoadStatus err = loadAll();
        ASSERT_TRUE(err) << c.to;
        EXPECT_EQ(err->message(), path(c.file) + c.message);
        // A failed load must not leave the templates marked as loaded.
        EXPECT_FALSE(ActorTemplates::Instance().loaded());
    }
}

TEST_F(TemplatesTest, EveryTemplateHasAnElementAndEveryTypeATemplate) {
    fs::copy_file(path("BuildingActor/BuildingActor_110005.json"), path("BuildingActor/BuildingActor_110009.json"));
    // The copied file needs its own id, or the load would stop at the mismatch between id and file
    // name before it looks for an element of type 110009.
    edit("BuildingActor/BuildingActor_110009.json", "\"110005\"", "\"110009\"");
    LoadStatus err = loadAll();
    ASSERT_TRUE(err);
    EXPECT_EQ(err->message(),
              path("BuildingActor/BuildingActor_110009.json") + ":2: \"id\": type 110009 has no element in config.xml");

    // Brings back the original tree without the extra 110009 file, whose error could otherwise
    // hide the one expected next.
    SetUp();
    fs::remove(path("WarActor/WarActor_400001.json"));
    err = loadAll();
    ASSERT_TRUE(err);
    EXPECT_EQ(err->message(),
              path("WarActor/WarActor_400001.json") + ": cannot read the file (type 400001 is in config.xml)");
}

}  // namespace
}  // namespace gw
