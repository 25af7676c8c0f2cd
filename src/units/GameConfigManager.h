// The game's static data, read once per process from the unit configuration ("config",
// data/config/config.xml): the model of every unit type (what the shop, production, the
// computer opponent and damage lookups use), the damage table, which types are strong and weak
// against which, and the lists the shop shows. The CO table ("co", data/config/co.json) that
// fills the heroes' gauges is read here too, for the battle manager to query.
//
// GameConfigManager::Instance() is the one instance. Start-up calls load(dataDir) and
// loadCo(dataDir) and stops with the returned error when one fails; until then every lookup
// answers none, 0 or an empty list. Tests start afresh with GameConfigManager::reset().
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "common/PlayerTypes.h"
#include "common/LoadError.h"
#include "units/ActionType.h"
#include "units/BuildingModel.h"
#include "units/WarActorModel.h"

namespace gw {

// The CO table: per CO row (WarActorModel::COType) the CO a hero gains at each moment of play
// (ActionType) and its per-turn limit.
class CoTable {
public:
    // Reads DATA/config/co.json.
    LoadStatus load(const std::string& dataDir);
    LoadStatus loadFile(const std::string& path);
    // Every fault of a CO table file, one error each (the data check).
    static std::vector<LoadError> checkFile(const std::string& path);
    // The entry of row co for the moment; 0 when the row or the member is missing.
    int getCo(WarActorModel::COType co, ActionType actionType) const;
    bool loaded() const { return loaded_; }
    // The file the table came from.
    const std::string& path() const { return path_; }

private:
    static std::vector<LoadError> read(const std::string& path, std::vector<std::map<std::string, int>>& rows);

    bool loaded_ = false;
    std::string path_;
    // One map per row, member name -> value; members that were not written are absent.
    std::vector<std::map<std::string, int>> rows_;
};

class GameConfigManager {
public:
    using IdLists = std::map<std::string, std::vector<std::string>>;

    static GameConfigManager& Instance();
    // Forgets everything loaded, the CO table included (for tests).
    static void reset();

    // Reads and checks the unit configuration of the data folder. On an error nothing that was
    // loaded before changes.
    LoadStatus load(const std::string& dataDir);
    // The same for one configuration file given by path.
    LoadStatus loadFile(const std::string& path);
    // Every fault of a configuration file, one error each (the data check); nothing is kept.
    static std::vector<LoadError> checkFile(const std::string& path);
    bool loaded() const { return loaded_; }
    // The configuration file the data came from.
    const std::string& configPath() const { return path_; }

    // Reads the CO table of the data folder.
    LoadStatus loadCo(const std::string& dataDir) { return co_.load(dataDir); }
    const CoTable& Co() const { return co_; }
    CoTable& Co() { return co_; }
    int getCo(WarActorModel::COType co, ActionType actionType) const { return co_.getCo(co, actionType); }

    // The unit model of a type, or none for a type without one (heroes, buildings, unknown ids).
    const WarActorModel* getModelById(const std::string& id) const;
    // Every configuration element with that id, in file order.
    std::vector<pugi::xml_node> getConfigById(const std::string& id) const;
    // The unit elements a building kind ("arsenal", "dock", "airport") produces, in file order;
    // empty for any other name.
    std::vector<pugi::xml_node> getConfigByTag(const std::string& tag) const;
    // The ids of getConfigByTag, in the same order.
    std::vector<std::string> getIdsByTag(const std::string& tag) const;
    // Every id that has an element, in id order.
    std::vector<std::string> allIds() const;

    // Damage of type src against type dst (percent of full hit points at full strength); 0 when
    // either is missing.
    int getDamage(const std::string& srcId, const std::string& dstId) const;
    // The whole damage row of a type, or none.
    const std::map<std::string, int>* getDamageRow(const std::string& srcId) const;
    // dst is in src's advantage list (src deals dst more than 70).
    bool isAdvantage(const std::string& src, const std::string& dst) const;
    // dst is in src's disadvantage list (dst deals src more than 70).
    bool isDisAdvantage(const std::string& src, const std::string& dst) const;
    const IdLists& AdvantageDict() const { return advantageDict_; }
    const IdLists& DisadvantageDict() const { return disadvantageDict_; }
    // The ids the shop shows as strong against / weak against for a type, or none.
    const std::vector<std::string>* getEffectives(const std::string& id) const;
    const std::vector<std::string>* getVulnerables(const std::string& id) const;

    // Prefix of the animation set path of an owner's units.
    static std::string getAniPrefix(Ownner ownner) { return "AnimationController/Race1_"; }

private:
    bool loaded_ = false;
    std::string path_;
    std::string text_;
    pugi::xml_document xmlDocument_;
    std::map<std::string, std::map<std::string, int>> damageDict_;
    IdLists advantageDict_;
    IdLists disadvantageDict_;
    std::map<std::string, WarActorModel> warActorModels_;
    IdLists effectiveDict_;
    IdLists vulnerableDict_;
    CoTable co_;

    // Reads the file into this (empty) manager; every fault found.
    std::vector<LoadError> read(const std::string& path);
    void parse(std::vector<LoadError>& errs);
    void clearConfig();
    void swapConfig(GameConfigManager& other);
};

// The picture name of a building: "Color{k}_{kind}" with k the colour index (2 for anything of
// Enemy), and the village variant appended ("Color1_village2").
std::string buildSpriteName(Ownner ownner, PlayerColor playerColor, BuildingModel::Base base, int idx);
// The building picture to show: the owner's picture when the atlas has it, else the neutral
// one (colour 0) of the same kind and variant, else none. hasPicture asks the atlas.
std::optional<std::string> chooseBuildSprite(Ownner ownner, PlayerColor playerColor, BuildingModel::Base base, int idx,
                                             const std::function<bool(const std::string&)>& hasPicture);

}  // namespace gw
