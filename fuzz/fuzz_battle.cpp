// Network messages applied to a running battle: the input is read as the commands a peer
// sends (an array of messages, or one message) and each is applied through the map's command
// executor on a small loaded map, the clock stepped until the command has played out.
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "battle/GameManager.h"
#include "frontend/panels/BattleUi.h"
#include "map/LevelMap.h"
#include "online/CommandMessage.h"
#include "session/BattleSession.h"
#include "units/GameConfigManager.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

using namespace gw;

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr size_t kMaxCommands = 16;
constexpr double kSecondsPerCommand = 60;

std::string g_map;

void settle(BattleSession& session) {
    for (double t = 0; t < kSecondsPerCommand && !session.settled(); t += kStep) session.frame(kStep);
}

// What a peer's command does on arrival: the acting actor must exist and belong to the side
// whose turn it is; then the executor plays it out.
void apply(BattleSession& session, const CommandMessage& c) {
    auto& gm = GameManager::Instance();
    if (gm._isOver) return;
    if (c.type == MessageType::RoundEnd) {
        gm.endCurrentRound();
        settle(session);
        return;
    }
    Actor* actor = gm.getActorByUUID(c.warActor);
    Player* current = gm.getCurrentPlayer();
    if (!actor || !current || actor->OOwnner() != current->OOwnner()) return;
    if (c.type == MessageType::BuildActor) {
        const WarActorModel* model = GameConfigManager::Instance().getModelById(c.target);
        Player* side = actor->MyPlayer();
        if (!actor->isWarBuilding() || !model || !side || actor->OperatorCnt() == 0) return;
        if (side->Gold() < side->priceFor(*model) || actor->getDistance(c.pos) != 1) return;
        if (!session.map()->buildWarActorByPos(*model, c.pos, actor)) return;
        actor->setOperatorCnt(0);
        side->buildActor(*model);
        settle(session);
        return;
    }
    if (!actor->isWarActor()) return;
    Actor* target = c.target.empty() ? nullptr : gm.getActorByUUID(c.target);
    if (!c.target.empty() && !target) return;
    if (c.type == MessageType::Skill)
        session.map()->_skillType = c.skill == "Skill1" ? LevelMap::SkillType::Skill1 : LevelMap::SkillType::Skill2;
    // A command still going when the time is up may end during a later one.
    auto done = std::make_shared<bool>(false);
    session.map()->moveActorFromNet(c.type, static_cast<WarActor*>(actor), target, c.path, c.pos,
                                    [done] { *done = true; });
    for (double t = 0; t < kSecondsPerCommand && !(*done && session.settled()); t += kStep) session.frame(kStep);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    Resources::setDataDir(fuzz::sourceDataDir());
    if (auto err = BattleSession::loadConfiguration()) {
        std::fprintf(stderr, "%s\n", err->message().c_str());
        std::abort();
    }
    g_map = fuzz::fixturesDir() + "/maps/actions.tmx";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // One message is a command file of one.
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && text[first] == '{') text = "[" + text + "]";
    auto parsed = parseCommandFile(text, "peer");
    if (!parsed || parsed->empty()) return 0;

    BattleSession session;
    BattleSession::Options options;
    if (auto err = session.open(g_map, options)) {
        std::fprintf(stderr, "%s\n", err->message().c_str());
        std::abort();
    }
    BattleUi ui(nullptr, 1280, 720);
    ui.install(GameManager::Instance());
    auto& gm = GameManager::Instance();
    gm._computerPlays = false;  // the commands drive both sides
    gm.gameStartTrigger();
    settle(session);
    for (size_t i = 0; i < parsed->size() && i < kMaxCommands; ++i) apply(session, (*parsed)[i]);
    return 0;
}
