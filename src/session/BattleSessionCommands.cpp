// The commands of a command file carried out on the session's battle: the simulator's runs and
// the battle log's replays both go through here.
#include "battle/GameManager.h"
#include "session/BattleSession.h"
#include "units/GameConfigManager.h"
#include "units/WarActor.h"

namespace gw {

// Returns at once, without a frame, when the battle is already settled. A limit of zero only asks
// the question.
bool BattleSession::settle(double limitSeconds) {
    for (double t = 0; t < limitSeconds; t += kFrameSeconds) {
        if (settled()) return true;
        frame(kFrameSeconds);
    }
    return settled();
}

std::optional<std::string> BattleSession::applyCommand(const CommandMessage& c, bool asComputer,
                                                       const std::function<bool()>& until) {
    auto& gm = GameManager::Instance();
    if (gm._isOver) return std::string("the battle is already decided");
    // An empty until is never called, which leaves settled as the only end.
    auto over = [&] { return settled() || (until && until()); };
    // Frames until over(), for at most limitSeconds; false when the battle was still busy then.
    auto playOut = [&](double limitSeconds) {
        for (double t = 0; t < limitSeconds; t += kFrameSeconds) {
            if (over()) return true;
            frame(kFrameSeconds);
        }
        return over();
    };
    // Handled before the actor lookup because ending a turn names no unit.
    if (c.type == MessageType::RoundEnd) {
        gm.endCurrentRound();
        if (!playOut(kPlayOutSeconds)) return std::string("the turn did not change");
        return std::nullopt;
    }
    Actor* actor = gm.getActorByUUID(c.warActor);
    if (!actor) return "no actor \"" + c.warActor + "\" on the map";
    // Needs a successful open before it, as map_ is dereferenced without a test.
    LevelMap& map = *map_;
    if (c.type == MessageType::BuildActor) {
        // A purchase: the building produces the unit on the tile and its side pays.
        const WarActorModel* model = GameConfigManager::Instance().getModelById(c.target);
        if (!model) return "no unit type \"" + c.target + "\"";
        // The rules are asked before anything is built, and the side pays only after the unit has
        // been placed, so a refusal at either point costs no gold.
        if (auto why = map.purchaseRefusal(actor, *model, c.pos, !asComputer)) return why;
        if (!map.buildWarActorByPos(*model, c.pos, actor))
            return c.pos.toString() + " is not a free tile next to the building";
        actor->setOperatorCnt(0);
        actor->MyPlayer()->buildActor(*model);
        if (!playOut(kPlayOutSeconds)) return std::string("the purchase did not finish");
        return std::nullopt;
    }
    Player* current = gm.getCurrentPlayer();
    if (!current || actor->OOwnner() != current->OOwnner())
        return "\"" + c.warActor + "\" does not belong to the side whose turn it is";
    if (!actor->isWarActor()) return "\"" + c.warActor + "\" is not a unit";
    Actor* target = nullptr;
    if (!c.target.empty()) {
        target = gm.getActorByUUID(c.target);
        if (!target) return "no target \"" + c.target + "\" on the map";
    }
    auto* unit = static_cast<WarActor*>(actor);
    // Only a Skill command picks a skill: "Skill1" gives the first and any other text the second.
    // Other commands pass the map's present choice through unchanged.
    const LevelMap::SkillType skill = c.type != MessageType::Skill ? map._skillType
                                      : c.skill == "Skill1"        ? LevelMap::SkillType::Skill1
                                                                   : LevelMap::SkillType::Skill2;
    // An illegal command changes nothing.
    if (auto why = map.commandRefusal(c.type, unit, target, c.path, c.pos, skill)) return why;
    // Stored only once the command is accepted, so a refused one leaves the map's choice as it
    // was.
    map._skillType = skill;
    bool done = false;
    map.moveActorFromNet(c.type, unit, target, c.path, c.pos, [&done] { done = true; });
    // Both conditions must hold together: until the callback has set done, a battle that looks
    // settled or already matches until does not end the wait. The limit of 900 seconds comes to
    // about 54000 frames.
    for (double t = 0; t < kPlayOutSeconds && !(done && over()); t += kFrameSeconds) frame(kFrameSeconds);
    if (!done || !over()) return std::string("the command did not finish");
    return std::nullopt;
}

}  // namespace gw
