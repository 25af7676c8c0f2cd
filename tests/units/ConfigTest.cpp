// The unit configuration, the CO table and the building picture names.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/ProcessState.h"
#include "units/ActorTemplates.h"
#include "units/GameConfigManager.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw {
namespace {

// Tests the configuration loader, the CO table, the picture names and the templates, first on
// small fixture files and then on the game's own data. A load returns a LoadStatus that is true
// when it holds an error, so ASSERT_FALSE around a load means it succeeded. The managers are
// process-wide, so whatever one test loads is visible to the next until it is reset. ConfigTest
// therefore resets before each test, while GameDataTest loads once for its whole suite and resets
// at the end. Tests that touch just local objects or free functions use plain TEST.
const std::string kFixtures = std::string(GRIDWAR_FIXTURES_DIR) + "/config/";
const std::string kData = GRIDWAR_DATA_DIR;

using Strings = std::vector<std::string>;

// There is no matching TearDown: what a test loads stays in the managers until something resets
// them. Tests that change the managers belong in this fixture, not in GameDataTest, whose tests
// share one load.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override { test::resetProcessState(); }
    // Fetches the instance anew on each call, so a test can call GameConfigManager::reset()
    // halfway through without holding on to an earlier reference.
    GameConfigManager& cfg() { return GameConfigManager::Instance(); }
};

TEST(ConfigRange, ParsesOneOrTwoNumbers) {
    struct Case {
        const char* text;
        bool ok;
        int start, end;
    };
    // A single number fills both ends, so "1" gives 1 to 1. Refused are empty text, a missing end,
    // a leading sign or space, letters, a third number and a descending pair such as "3-2". "0"
    // passes here, yet the configuration loader still refuses it as a unit's range
    // (zero_range.xml), because the 1 to 99 limit is a separate check.
    const Case cases[] = {
        {"2-3", true, 2, 3},    {"1", true, 1, 1},   {"3-5", true, 3, 5},  {"0", true, 0, 0},
        {"", false, 0, 0},      {"3-", false, 0, 0}, {"-1", false, 0, 0},  {"3-2", false, 0, 0},
        {"1-2-3", false, 0, 0}, {" 1", false, 0, 0}, {"a-b", false, 0, 0}, {"+1", false, 0, 0},
    };
    for (const Case& c : cases) {
        // The value -7 appears in no expected result. If parsing "3-" stored the 3 before noticing
        // the missing end, the comparison in the else branch would show it: a refused text must
        // leave the output untouched.
        MyRangeInt r{-7, -7};
        EXPECT_EQ(parseRange(c.text, r), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(r.start, c.start) << c.text;
            EXPECT_EQ(r.end, c.end) << c.text;
        } else {
            EXPECT_EQ(r, (MyRangeInt{-7, -7})) << c.text;
        }
    }
}

TEST(ConfigModel, SearchRadiusAndEnumNames) {
    WarActorModel m;
    m._mp = 4;
    // Worked example: with 4 movement points and a range of 3 to 5 the search radius is 4 + 5 = 9.
    // Once _onlyMove is set the movement drops out and the far end of the range, 5, is left.
    m._range = {3, 5};
    EXPECT_EQ(m.getSearchMp(), 9);  // moves, then strikes
    EXPECT_TRUE(m.isRemote());
    m._onlyMove = true;
    EXPECT_EQ(m.getSearchMp(), 5);  // strikes from where it stands
    // With _onlyMove set and a range of 3 to 5, the accepted distances are 4 and 5. The near end
    // is left out and the far end counts, so changing either comparison by one fails here.
    EXPECT_FALSE(m.inSearchMpRange(3));
    EXPECT_TRUE(m.inSearchMpRange(4));
    EXPECT_TRUE(m.inSearchMpRange(5));
    EXPECT_FALSE(m.inSearchMpRange(6));

    WarActorModel::Movement mv;
    EXPECT_TRUE(parseMovement("track", mv));
    EXPECT_EQ(mv, WarActorModel::Movement::track);
    // Matching is case-sensitive. The XML has to use the spelling of the enumerator, including
    // those that start with a small letter, such as track and tengMan.
    EXPECT_FALSE(parseMovement("Track", mv));
    BuildingModel::Base b;
    EXPECT_TRUE(parseBase("tengMan", b));
    EXPECT_STREQ(toString(b), "tengMan");
    EXPECT_STREQ(toString(WarActorModel::COType::VerySlow), "VerySlow");
    EXPECT_STREQ(toString(WarActorModel::HeroType::Hero3), "Hero3");
    EXPECT_STREQ(toString(ActionType::CounterattackDie), "CounterattackDie");
}

TEST_F(ConfigTest, ReadsModelsRowsAndLists) {
    // ASSERT rather than EXPECT, because the lookups below make no sense after a failed load. The
    // same goes for the null checks before a model pointer is used.
    ASSERT_FALSE(cfg().loadFile(kFixtures + "twice.xml"));
    const WarActorModel* art = cfg().getModelById("100006");
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->_range, (MyRangeInt{2, 3}));
    EXPECT_TRUE(art->_onlyMove);
    EXPECT_TRUE(art->_capture);
    EXPECT_FLOAT_EQ(art->_crit, 1.25f);
    EXPECT_EQ(art->_name, "Artillery Squad");
    EXPECT_EQ(art->_base, BuildingModel::Base::arsenal);

    const WarActorModel* ship = cfg().getModelById("300005");
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->_range, (MyRangeInt{1, 1}));
    EXPECT_FALSE(ship->_load);  // "yes" is not "true"
    EXPECT_EQ(ship->_movement, WarActorModel::Movement::Sea);
    EXPECT_FLOAT_EQ(ship->_crit, 1.0f);

    EXPECT_EQ(cfg().getModelById("110005"), nullptr);  // damage row only
    EXPECT_EQ(cfg().getDamage("110005", "100004"), 15);
    EXPECT_EQ(cfg().getDamage("110005", "100006"), 0);
    // An unknown attacker yields 0 just like a pair without damage, so a 0 from getDamage does not
    // prove that the id exists.
    EXPECT_EQ(cfg().getDamage("999999", "100004"), 0);

    // The comparison covers order as well as content. 100004 occurs in two elements of this file
    // but is listed once.
    EXPECT_EQ(cfg().getIdsByTag("arsenal"), (Strings{"100004", "100006"}));
    EXPECT_EQ(cfg().getIdsByTag("dock"), (Strings{"300005"}));
    EXPECT_EQ(cfg().getIdsByTag("airport"), Strings{});
    EXPECT_EQ(cfg().getIdsByTag("buildings"), Strings{});  // not a building kind
    // The tag is XPath syntax and must be matched as a plain name. If it were pasted into a query,
    // it would select actors instead of giving an empty list.
    EXPECT_EQ(cfg().getIdsByTag("arsenal/actor | //actor"), Strings{});
    // Counts elements, not models: both elements of 100004 are returned, although the later one
    // has replaced the model.
    EXPECT_EQ(cfg().getConfigById("100004").size(), 2u);
    // Pasted between quotes in a query, this id would turn the condition into one that holds for
    // each element. Zero results show that it is compared as literal text.
    EXPECT_EQ(cfg().getConfigById("100004' or '1'='1").size(), 0u);
}

TEST_F(ConfigTest, SameIdTwiceLaterReplacesButAdvantagesAccumulate) {
    ASSERT_FALSE(cfg().loadFile(kFixtures + "twice.xml"));
    // The second element of 100004 replaces the model, the row and the lists.
    const WarActorModel* inf = cfg().getModelById("100004");
    ASSERT_NE(inf, nullptr);
    EXPECT_EQ(inf->_mp, 4);
    EXPECT_EQ(inf->_movement, WarActorModel::Movement::Tire);
    EXPECT_EQ(inf->_name, "Infantry Mk2");
    // The damage row is replaced as a whole, not merged: a target that the later element does not
    // name falls back to 0.
    EXPECT_EQ(cfg().getDamage("100004", "100004"), 0);
    EXPECT_EQ(cfg().getDamage("100004", "100006"), 80);
    EXPECT_EQ(*cfg().getEffectives("100004"), (Strings{"100011", "100013"}));
    // A known unit with nothing to list gives a pointer to an empty list, while an unknown id
    // gives a null pointer (last line of this test). Callers have to check for null before
    // dereferencing.
    EXPECT_EQ(*cfg().getVulnerables("100004"), Strings{});
    // A later element without "movement" keeps the earlier model but replaces the row.
    ASSERT_NE(cfg().getModelById("100006"), nullptr);
    EXPECT_EQ(cfg().getModelById("100006")->_mp, 2);
    EXPECT_EQ(cfg().getDamage("100006", "100004"), 0);
    EXPECT_EQ(cfg().getDamage("100006", "100011"), 90);

    // 71 is strong, 70 is not; entries from both elements remain.
    EXPECT_EQ(cfg().AdvantageDict().at("100004"), (Strings{"100002", "100006"}));
    // The accumulation is visible here. 100011 comes from the later row, where its damage is 90
    // and so above 70. 100004 is left from the earlier element, although the current damage
    // against it is now 0.
    EXPECT_EQ(cfg().AdvantageDict().at("100006"), (Strings{"100004", "100011"}));
    // The disadvantage lists mirror the advantage lists: 100004 is strong against 100002 and
    // 100006, so both name 100004 here. 100006 is strong against 100004, which gives the reverse
    // entry below.
    EXPECT_EQ(cfg().DisadvantageDict().at("100002"), (Strings{"100004"}));
    EXPECT_EQ(cfg().DisadvantageDict().at("100006"), (Strings{"100004"}));
    EXPECT_EQ(cfg().DisadvantageDict().at("100004"), (Strings{"100006"}));
    // The first argument is the attacker. isDisAdvantage takes the same order but asks the reverse
    // question: whether the second unit hits the first one hard.
    EXPECT_TRUE(cfg().isAdvantage("100004", "100002"));
    EXPECT_FALSE(cfg().isAdvantage("100002", "100004"));
    EXPECT_TRUE(cfg().isDisAdvantage("100002", "100004"));
    EXPECT_EQ(cfg().getEffectives("123456"), nullptr);
}

TEST_F(ConfigTest, DamageSeventyIsNotAnAdvantageSeventyOneIs) {
    ASSERT_FALSE(cfg().loadFile(kFixtures + "twice.xml"));
    // The reset has to empty the advantage and disadvantage lists as well as the models and rows;
    // the last two checks of this test cover both.
    GameConfigManager::reset();
    ASSERT_FALSE(cfg().loadFile(kFixtures + "templates/config/config.xml"));
    EXPECT_EQ(cfg().getDamage("400001", "100004"), 70);
    EXPECT_FALSE(cfg().isAdvantage("400001", "100004"));
    // A unit with no strong target has no key at all rather than an empty list, so at() would
    // throw for it. That is why this line uses count().
    EXPECT_EQ(cfg().AdvantageDict().count("400001"), 0u);
    // After the first load of twice.xml and a reset nothing of it remains.
    EXPECT_EQ(cfg().getModelById("100006"), nullptr);
    EXPECT_FALSE(cfg().isAdvantage("100004", "100002"));
}

TEST_F(ConfigTest, MalformedConfigurationGivesOneLine) {
    struct Case {
        const char* file;
        std::string message;  // after the path
    };
    // Each expected text is the whole message after the path, line number included, so adding or
    // removing a line in a fixture breaks its case. A damage item is split at the bar before its
    // number is read: "NaN" alone fails as not being TARGET|PERCENT, whereas "100006|ten" gets
    // past the split and fails on the integer. A file that cannot be read has no line number to
    // report.
    const Case cases[] = {
        {"unparsable.xml", ":4: malformed XML: Error parsing start element tag"},
        {"mp_not_integer.xml", ":6: actor id=100006: attribute \"mp\": \"x1\" is not an integer"},
        {"price_not_integer.xml", ":6: actor id=100006: attribute \"price\": \"3000.5\" is not an integer"},
        {"unknown_movement.xml",
         ":6: actor id=100006: attribute \"movement\": \"Legs\" is not a kind of movement (Shoes, Tire, "
         "track, Sea, Air, "
         "None)"},
        {"unknown_base.xml",
         ":6: actor id=100006: attribute \"base\": \"factory\" is not a building kind (arsenal, dock, "
         "airport, castle, "
         "village, baoshi, tengMan)"},
        {"bad_range.xml", ":6: actor id=100006: attribute \"range\": \"3-\" is not a range (\"a-b\" or \"a\", a <= b)"},
        {"bad_crit.xml",
         ":6: actor id=100006: attribute \"Crit\": \"high\" is not a decimal number above 0 and at most 10"},
        {"damage_nan.xml", ":7: actor id=100006: attribute \"damage\": item \"NaN\" is not TARGET|PERCENT"},
        {"damage_out_of_range.xml",
         ":7: actor id=100006: attribute \"damage\": item \"100006|-20\": -20 is not from 0 to 100"},
        {"negative_price.xml", ":6: actor id=100006: attribute \"price\": -3000 is not from 0 to 999999"},
        {"missing_movement.xml",
         ":5: actor id=100006: attribute \"movement\": is missing (every unit type listed under <arsenal> "
         "needs "
         "its model)"},
        {"zero_range.xml", ":6: actor id=100006: attribute \"range\": 0 is not within 1 to 99"},
        {"far_reach.xml", ":6: actor id=100006: attribute \"mp\": 1000 is not from 0 to 99"},
        {"missing_vision.xml", ":5: actor id=100006: attribute \"vision\": is missing"},
        {"bad_damage.xml", ":3: actor id=110005: attribute \"damage\": item \"100006|ten\": \"ten\" is not an integer"},
        {"missing_id.xml", ":3: actor: attribute \"id\": is missing"},
        {"wrong_root.xml", ":2: the root element is <units>, expected <actors>"},
        {"does_not_exist.xml", ": cannot read the file"},
    };
    // A good file is loaded first so that each failing load has something to damage. It stays in
    // place through the whole loop.
    ASSERT_FALSE(cfg().loadFile(kFixtures + "twice.xml"));
    for (const Case& c : cases) {
        std::string path = kFixtures + "bad/" + c.file;
        LoadStatus err = cfg().loadFile(path);
        ASSERT_TRUE(err) << c.file;
        EXPECT_EQ(err->message(), path + c.message);
        EXPECT_EQ(err->file, path);
        // A failed load leaves what was loaded before.
        EXPECT_EQ(cfg().getDamage("110005", "100004"), 15) << c.file;
        // The stored path must stay with the data it describes. ConfigSandbox reloads from
        // configPath(), so a path left by a failed load would make it restore the wrong file.
        EXPECT_EQ(cfg().configPath(), kFixtures + "twice.xml");
    }
}

TEST_F(ConfigTest, ConfigurationCheckListsEveryFault) {
    const std::string path = kFixtures + "bad/many_faults.xml";
    std::vector<std::string> lines;
    // checkFile goes on after a fault and returns the faults in file order, while loadFile returns
    // a single one. The check further down ties the two together: the load must report the first
    // line of this list.
    for (const LoadError& e : GameConfigManager::checkFile(path)) lines.push_back(e.message());
    EXPECT_EQ(lines,
              (Strings{
                  path + ":3: actor id=100004: attribute \"mp\": -1 is not from 0 to 99",
                  path + ":4: actor id=100004: attribute \"damage\": item \"100004|NaN\": \"NaN\" is not an integer",
                  path + ":5: actor id=100006: attribute \"movement\": is missing (every unit type listed "
                         "under <arsenal> needs its model)",
                  path + ":9: actor id=400001: attribute \"damage\": item \"100004|250\": 250 is not from 0 to 100",
                  path + ":9: actor id=400001: attribute \"damage\": item \"100006\" is not TARGET|PERCENT",
              }));
    EXPECT_EQ(cfg().getModelById("100004"), nullptr);  // checking keeps nothing
    ASSERT_EQ(cfg().loadFile(path)->message(), lines.front());
    EXPECT_TRUE(GameConfigManager::checkFile(kData + "/config/config.xml").empty());
}

TEST_F(ConfigTest, AnAttributeOfAMegabyteIsQuotedShortOnOneLine) {
    const std::string path = testing::TempDir() + "long_attribute.xml";
    // The mp value is a 3, then 1,048,576 sevens, a line break and a last 7. The stream is a
    // temporary, so the file is flushed and closed at the end of this statement, before loadFile
    // opens it.
    std::ofstream(path) << "<actors><arsenal><actor id=\"100004\" name=\"Infantry\" mp=\"3" << std::string(1 << 20, '7')
                        << "\n7\" aimo=\"9\" gas=\"99\" vision=\"2\" price=\"1000\" range=\"1\" base=\"arsenal\" "
                           "movement=\"Shoes\"/></arsenal></actors>";
    LoadStatus err = cfg().loadFile(path);
    ASSERT_TRUE(err);
    // pugixml turns the line break of an attribute into a space.
    EXPECT_EQ(err->message(),
              path + ":1: actor id=100004: attribute \"mp\": \"3" + std::string(79, '7') + "...\" is not an integer");
}

TEST_F(ConfigTest, CoTableReadsEveryEntry) {
    // A local table, so the one inside the configuration manager is not involved.
    CoTable co;
    ASSERT_FALSE(co.loadFile(kFixtures + "co/co.json"));
    using C = WarActorModel::COType;
    EXPECT_EQ(co.getCo(C::VeryFast, ActionType::Round), 20);
    EXPECT_EQ(co.getCo(C::VeryFast, ActionType::UpperLimit), 40);
    EXPECT_EQ(co.getCo(C::VeryFast, ActionType::Counterattack), 1);
    EXPECT_EQ(co.getCo(C::Fast, ActionType::Round), 0);
    EXPECT_EQ(co.getCo(C::Fast, ActionType::AttackDie), 15);
    EXPECT_EQ(co.getCo(C::VerySlow, ActionType::CounterattackDie), 10);
    EXPECT_EQ(co.getCo(C::VerySlow, ActionType::UpperLimit), 100);
    // None has no column in the table and gives 0, as does a table that was never loaded.
    EXPECT_EQ(co.getCo(C::VeryFast, ActionType::None), 0);
    EXPECT_EQ(CoTable().getCo(C::Medium, ActionType::Attack), 0);  // nothing loaded
}

TEST_F(ConfigTest, MalformedCoTableGivesOneLine) {
    struct Case {
        std::string file;
        std::string message;
    };
    // The crash this guards against: a value nested 100,000 deep overflowed the stack while the
    // error line printed it.
    const std::string deep = testing::TempDir() + "co_deep.json";
    std::ofstream(deep) << "{\"data\": [\n" << std::string(100000, '[') << std::string(100000, ']') << "]}";
    const std::string huge = testing::TempDir() + "co_huge.json";
    // The padding alone is 5 MiB, above the 4 MiB limit. The message carries no line number
    // because the fault concerns the file as a whole.
    std::ofstream(huge) << "{\"data\": [], \"pad\": \"" << std::string(5 << 20, ' ') << "\"}";
    // Faults are located by row index in the order VeryFast, Fast, Medium, Slow, VerySlow, so
    // data[3] is the Slow row. A missing column is reported by its row, a wrong value by row and
    // column.
    const Case cases[] = {
        {kFixtures + "bad/co_invalid.json",
         ":3: invalid JSON: syntax error while parsing object key - unexpected '}'; expected string literal"},
        {kFixtures + "bad/co_not_integer.json", ":5: data[1].Attack: value 2.5 is not an integer"},
        {kFixtures + "bad/co_data_not_array.json", ":3: data: expected an array of CO rows, found object"},
        {kFixtures + "bad/co_missing_row.json",
         ":2: data: has 4 rows; the table needs 5 (VeryFast, Fast, Medium, Slow, VerySlow)"},
        {kFixtures + "bad/co_missing_column.json", ":5: data[2]: member \"UpperLimit\" is missing"},
        {kFixtures + "bad/co_out_of_range.json", ":6: data[3].Round: value -8 is not from 0 to 100"},
        {kFixtures + "bad/co_number_overflow.json", ":3: invalid JSON: a number is too large"},
        {deep, ":2: arrays and objects nested deeper than 64 levels"},
        {huge, ": the file is larger than 4 MiB"},
    };
    for (const Case& c : cases) {
        // A new table for each case, so loaded() tells about this file alone.
        CoTable co;
        LoadStatus err = co.loadFile(c.file);
        ASSERT_TRUE(err) << c.file;
        EXPECT_EQ(err->message(), c.file + c.message);
        EXPECT_FALSE(co.loaded());
    }
    std::vector<std::string> all;
    for (const LoadError& e : CoTable::checkFile(kFixtures + "bad/co_out_of_range.json")) all.push_back(e.message());
    EXPECT_EQ(all,
              (Strings{kFixtures + "bad/co_out_of_range.json:6: data[3].Round: value -8 is not from 0 to 100",
                       kFixtures + "bad/co_out_of_range.json:7: data[4].UpperLimit: value 200 is not from 0 to 100"}));
    EXPECT_TRUE(CoTable::checkFile(kData + "/config/co.json").empty());
}

TEST(ConfigSprites, BuildingPictureNames) {
    using B = BuildingModel::Base;
    struct Case {
        Ownner ownner;
        PlayerColor color;
        B base;
        int idx;
        const char* name;
    };
    // The number after "Color" follows the colour: the row with Ownner::Friendly and
    // PlayerColor::Enemy still gives Color2. The index is added for villages and dropped for the
    // other kinds listed, so a dock with index 3 is plain "Color2_dock". The picture name is all
    // lower case after the prefix, so tengMan becomes "tengman" here although toString keeps the
    // capital.
    const Case cases[] = {
        {Ownner::Friendly, PlayerColor::HongSe, B::village, 2, "Color1_village2"},
        {Ownner::Enemy, PlayerColor::LanSe, B::arsenal, 1, "Color2_arsenal"},
        {Ownner::Friendly, PlayerColor::Enemy, B::dock, 3, "Color2_dock"},
        {Ownner::None, PlayerColor::None, B::village, 3, "Color0_village3"},
        {Ownner::Friendly, PlayerColor::ZiSe, B::castle, 1, "Color4_castle"},
        {Ownner::Friendly, PlayerColor::LvSe, B::tengMan, 1, "Color3_tengman"},
    };
    for (const Case& c : cases) EXPECT_EQ(buildSpriteName(c.ownner, c.color, c.base, c.idx), c.name);

    auto atlasOf = [](Strings names) {
        // Stands in for a picture atlas by answering whether a name exists. The names are captured
        // by copy because the parameter is gone once atlasOf returns.
        return [names](const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); };
    };
    // The three calls walk through the fallback. The coloured picture wins if it exists, then the
    // Color0 picture of the same index, and otherwise there is no result. A picture with another
    // index, such as Color0_village1 for index 2, is not accepted.
    EXPECT_EQ(chooseBuildSprite(Ownner::Enemy, PlayerColor::Enemy, B::village, 2,
                                atlasOf({"Color2_village2", "Color0_village2"})),
              "Color2_village2");
    EXPECT_EQ(chooseBuildSprite(Ownner::Enemy, PlayerColor::Enemy, B::village, 2, atlasOf({"Color0_village2"})),
              "Color0_village2");
    EXPECT_EQ(chooseBuildSprite(Ownner::Enemy, PlayerColor::Enemy, B::village, 2, atlasOf({"Color0_village1"})),
              std::nullopt);
}

// --- the game's own data ---

// The suite's tests read the game's configuration, loaded once for all of them.
class GameDataTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The order is the one ConfigSandbox uses when
    // it puts things back: configuration, CO table, templates.
    static void SetUpTestSuite() {
        test::resetProcessState();
        LoadStatus err = GameConfigManager::Instance().load(kData);
        ASSERT_FALSE(err) << err->message();
        err = GameConfigManager::Instance().loadCo(kData);
        ASSERT_FALSE(err) << err->message();
        err = ActorTemplates::Instance().load(kData);
        ASSERT_FALSE(err) << err->message();
    }
    // Keeps the game's data from leaking into suites that run later in the same process.
    static void TearDownTestSuite() { test::resetProcessState(); }
    // Returns a const reference, so a test cannot change through it the data that the other tests
    // of the suite share.
    const GameConfigManager& cfg() { return GameConfigManager::Instance(); }
};

TEST_F(GameDataTest, ProductionListsInMenuOrder) {
    EXPECT_EQ(cfg().getIdsByTag("arsenal"),
              (Strings{"100004", "100006", "100011", "100002", "100003", "100013", "100001", "100008", "100012",
                       "100005", "100007", "100009", "100010"}));
    EXPECT_EQ(cfg().getIdsByTag("airport"), (Strings{"200006", "200001", "200004", "200003", "200002", "200005"}));
    EXPECT_EQ(cfg().getIdsByTag("dock"), (Strings{"300005", "300004", "300006", "300001", "300002", "300003"}));
    // Checks the link in the other direction: a unit listed under a tag must carry that same
    // building kind in _base, or it would be offered by one building and claim another.
    for (const char* tag : {"arsenal", "airport", "dock"}) {
        for (const std::string& id : cfg().getIdsByTag(tag)) {
            const WarActorModel* m = cfg().getModelById(id);
            ASSERT_NE(m, nullptr) << id;
            EXPECT_STREQ(toString(m->_base), tag) << id;
        }
    }
    EXPECT_EQ(cfg().getDamage("100004", "100004"), 55);
}

TEST_F(GameDataTest, EveryKindHitsHardAndIsHitHard) {
    const auto& templates = ActorTemplates::Instance().units();
    // The production lists above name 13 + 6 + 6 = 25 types, and the four heroes bring the total
    // to 29. Adding a unit type means changing this number.
    ASSERT_EQ(templates.size(), 29u);
    for (const auto& [id, t] : templates) {
        const WarActorModel& m = t.model;
        const auto* row = cfg().getDamageRow(id);
        ASSERT_NE(row, nullptr) << id;
        int best = 0;
        for (const auto& [dst, v] : *row) best = std::max(best, v);
        // Transports deal no damage, so they have no strong target and may lack a key in
        // AdvantageDict; at() is called just for the others. The limit of 70 is the one that makes
        // a target an advantage, so a unit that passes the first check should have a list.
        if (m._load) {
            EXPECT_EQ(best, 0) << id << " is a transport";
            EXPECT_FALSE(m._capture) << id;
        } else {
            EXPECT_GT(best, 70) << id << " strikes nothing hard";
            EXPECT_FALSE(cfg().AdvantageDict().at(id).empty()) << id;
        }
        // This applies to transports too: each unit type needs at least one attacker dealing it
        // more than 70. A missing key makes at() throw, which also fails the test.
        EXPECT_FALSE(cfg().DisadvantageDict().at(id).empty()) << id << " is struck hard by nothing";
        bool ranged = m._range.end > 1;
        // Outside the heroes, a range beyond 1 and _onlyMove must go together in both directions.
        // A hero may have one without the other.
        if (!m.isHero) {
            EXPECT_EQ(ranged, m._onlyMove) << id;
        }
        bool soldier = id == "100004" || id == "100006" || m.isHero;
        EXPECT_EQ(m._capture, soldier) << id;
        // Comparing two conditions for equality checks both directions: ids starting with 2 must
        // fly and no other id may. The next line does the same for 3 and the sea.
        EXPECT_EQ(m._movement == WarActorModel::Movement::Air, id[0] == '2') << id;
        EXPECT_EQ(m._movement == WarActorModel::Movement::Sea, id[0] == '3') << id;
        // Effective and vulnerable lists name unit types only.
        for (const auto* list : {cfg().getEffectives(id), cfg().getVulnerables(id)}) {
            // The lists are optional, and a null pointer means that the unit has none.
            if (!list) continue;
            EXPECT_LE(list->size(), 3u) << id;
            for (const std::string& other : *list) EXPECT_NE(templates.count(other), 0u) << id << " lists " << other;
        }
    }
    // Buildings strike back, modestly.
    for (const auto& [id, b] : ActorTemplates::Instance().buildings()) {
        const auto* row = cfg().getDamageRow(id);
        ASSERT_NE(row, nullptr) << id;
        // A ceiling of 40 also keeps buildings well under the 70 that counts as a strong hit.
        for (const auto& [dst, v] : *row) EXPECT_LE(v, 40) << id << " vs " << dst;
    }
}

TEST_F(GameDataTest, HeroesAreDistinct) {
    std::vector<const WarActorModel*> heroes;
    for (const char* id : {"400001", "400002", "400003", "400004"}) {
        const UnitTemplate* t = ActorTemplates::Instance().unit(id);
        ASSERT_NE(t, nullptr) << id;
        EXPECT_TRUE(t->model.isHero) << id;
        heroes.push_back(&t->model);
    }
    for (size_t i = 0; i < heroes.size(); ++i) {
        // The ids above must stay in the order of the enumerators, since the position in the
        // vector is cast to the hero type: 400001 at index 0 has to be the enumerator with value
        // 0.
        EXPECT_EQ(heroes[i]->_heroType, static_cast<WarActorModel::HeroType>(i));
        // Starting at i + 1 compares each pair once, 6 pairs for 4 heroes.
        for (size_t j = i + 1; j < heroes.size(); ++j) {
            EXPECT_NE(heroes[i]->_mp, heroes[j]->_mp);
            EXPECT_NE(heroes[i]->_vision, heroes[j]->_vision);
            EXPECT_NE(heroes[i]->coType, heroes[j]->coType);
            EXPECT_NE(heroes[i]->_crit, heroes[j]->_crit);
            // Movement, vision, CO type and critical factor must each differ within a pair. The
            // four skill values are compared as a group, so two heroes may share some of them but
            // not all four.
            bool sameReach = heroes[i]->_skillMp1 == heroes[j]->_skillMp1 &&
                             heroes[i]->_skillMp2 == heroes[j]->_skillMp2 && heroes[i]->_cast1 == heroes[j]->_cast1 &&
                             heroes[i]->_cast2 == heroes[j]->_cast2;
            EXPECT_FALSE(sameReach) << i << " " << j;
        }
    }
}

TEST_F(GameDataTest, CoTableHasEveryRow) {
    using C = WarActorModel::COType;
    EXPECT_EQ(cfg().getCo(C::VeryFast, ActionType::Round), 20);
    EXPECT_EQ(cfg().getCo(C::VerySlow, ActionType::UpperLimit), 20);
    // Casts 0 to 4 to the five CO types, so a new row needs a larger bound here. ActionType::None
    // is left out of the inner list because it has no column.
    for (int r = 0; r < 5; ++r) {
        for (ActionType t : {ActionType::Round, ActionType::Counterattack, ActionType::Attack,
                             ActionType::CounterattackDie, ActionType::AttackDie, ActionType::UpperLimit})
            EXPECT_GT(cfg().getCo(static_cast<C>(r), t), 0) << r << " " << toString(t);
    }
}

TEST_F(GameDataTest, CreatesObjectsFromTemplates) {
    const ActorTemplates& t = ActorTemplates::Instance();
    auto tank = t.createWarActor("100013");
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->name, "WarActor_100013");
    EXPECT_EQ(tank->getId(), "100013");
    EXPECT_EQ(tank->ActorModel()._mp, 6);
    EXPECT_FLOAT_EQ(tank->_moveSpeed, 4.0f);
    EXPECT_FLOAT_EQ(tank->_moveSpeed6, 8.0f);
    // The damage can also be read from the actor's own model, without going through the
    // configuration manager.
    EXPECT_EQ(tank->ActorModel().getDamage("100004"), 75);

    auto village = t.createWarBuilding("110005");
    ASSERT_NE(village, nullptr);
    EXPECT_EQ(village->name, "BuildingActor_110005");
    EXPECT_EQ(village->Model()._type, BuildingModel::Base::village);
    EXPECT_EQ(village->getGold(), 1000);
    EXPECT_EQ(t.building("110005")->picture, "village");

    // Units and buildings are looked up separately, so an id of the other kind gives null just as
    // an unknown one does. The first digit does not tell them apart: 110005 is a building and
    // 100004 a unit.
    EXPECT_EQ(t.createWarActor("110005"), nullptr);
    EXPECT_EQ(t.createWarActor("999999"), nullptr);
    EXPECT_EQ(t.createWarBuilding("100004"), nullptr);
}

}  // namespace
}  // namespace gw
