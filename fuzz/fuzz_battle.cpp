// Network messages applied to a running battle: the input is read as the commands a peer
// sends (an array of messages, or one message) and each is applied through the map's command
// executor on a small loaded map, the clock stepped until the command has played out. A
// mutator of its own (at the end) changes the commands as a peer could.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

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
constexpr double kSecondsPerCommand = 15;  // a walk across this map and a strike take a few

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

// Most byte-level changes to a command leave JSON that no longer parses or an actor that is
// not there; so, most of the time, the command list is changed as a peer could change it: a
// command added, dropped or moved, its kind, actor, target or skill swapped for another, a
// tile of its path or its target tile moved near the map or a tile added to or taken from the
// path. The rest of the time the bytes are changed as usual.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    using nlohmann::json;
    std::mt19937 rng(seed);
    auto pick = [&rng](size_t n) { return static_cast<size_t>(rng() % n); };
    json doc = json::parse(data, data + size, nullptr, false);
    if (doc.is_object()) doc = json::array({doc});
    if (doc.is_discarded() || !doc.is_array() || doc.empty() || pick(4) == 0)
        return LLVMFuzzerMutate(data, size, maxSize);

    static const char* kTypes[] = {"Attack", "BuildActor", "Capture", "Load", "RestoreHp", "RoundEnd",
                                   "Skill",  "UnLoad",     "Wait",    "None", "JoinRoom"};
    static const char* kActors[] = {"100004:0",  "100002:1",  "100013:2",  "100013:3",  "100013:4",
                                    "110005:5",  "110002:6",  "400001:7",  "400002:8",  "400003:9",
                                    "400004:10", "100004:11", "100004:12", "110001:13", "110001:14",
                                    "100004",    "100002",    "200001",    "300001",    ""};
    auto tile = [&]() -> json {
        int x = static_cast<int>(pick(13)) - 6, y = static_cast<int>(pick(11)) - 5;
        if (pick(2)) return json::array({x, y});
        return std::to_string(x) + "," + std::to_string(y) + ",0";
    };
    auto nudge = [&](json& t) {
        int xy[2] = {0, 0};
        if (t.is_array() && t.size() >= 2 && t[0].is_number_integer() && t[1].is_number_integer()) {
            xy[0] = t[0].get<int>();
            xy[1] = t[1].get<int>();
        } else if (t.is_string() && std::sscanf(t.get<std::string>().c_str(), "%d,%d", &xy[0], &xy[1]) == 2) {
        } else {
            t = tile();
            return;
        }
        int& v = xy[pick(2)];
        if (v > -100 && v < 100) v += pick(2) ? 1 : -1;
        t = json::array({xy[0], xy[1]});
    };

    json& m = doc[pick(doc.size())];
    if (!m.is_object()) m = json::object();
    switch (pick(9)) {
        case 0:  // a copy of a command placed elsewhere
            if (doc.size() < kMaxCommands)
                doc.insert(doc.begin() + static_cast<std::ptrdiff_t>(pick(doc.size() + 1)), json(m));
            break;
        case 1:
            if (doc.size() > 1) doc.erase(doc.begin() + static_cast<std::ptrdiff_t>(pick(doc.size())));
            break;
        case 2: std::swap(doc[pick(doc.size())], doc[pick(doc.size())]); break;
        case 3: m["type"] = kTypes[pick(std::size(kTypes))]; break;
        case 4: m[pick(2) ? "warActor" : "target"] = kActors[pick(std::size(kActors))]; break;
        case 5: m["skill"] = pick(2) ? "Skill1" : "Skill2"; break;
        case 6:
            if (m.contains("pos") && pick(2))
                nudge(m["pos"]);
            else
                m["pos"] = tile();
            break;
        default: {  // the path
            json& path = m["path"];
            if (!path.is_array()) path = json::array({tile(), tile()});
            size_t at = pick(path.size() + 1);
            switch (pick(3)) {
                case 0:
                    if (at < path.size()) nudge(path[at]);
                    break;
                case 1:
                    path.insert(path.begin() + static_cast<std::ptrdiff_t>(at),
                                at < path.size() ? json(path[at]) : tile());
                    break;
                default:
                    if (path.size() > 2 && at < path.size()) path.erase(path.begin() + static_cast<std::ptrdiff_t>(at));
            }
        }
    }
    std::string text = doc.dump();
    if (text.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, text.data(), text.size());
    return text.size();
}
