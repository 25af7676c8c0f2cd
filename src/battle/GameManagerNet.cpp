// Online play in the battle manager: the messages of the peer applied on this device (room
// membership, the start of the battle, the remote side's commands and purchases, its end of
// turn) and what this device sends of its own turn. A remote command passes the same legality
// check and the same executor as a local one; it is applied only when it is the turn of the
// side the sender plays, and the round change that ends the remote turn compares both
// devices' battle states.
#include <charconv>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "battle/GameManager.h"
#include "battle/StateDump.h"
#include "common/InputLimits.h"
#include "map/LevelMap.h"
#include "online/CommandMessage.h"
#include "online/WSNetworkManager.h"
#include "platform/JsonFile.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "units/GameConfigManager.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw {

namespace {

using json = nlohmann::json;

// Returning void lets the handlers below write "return dropped(...)" at any failed check. The
// message has already left the inbox by then, so a dropped one is not tried again.
void dropped(const std::string& why) { Log::error("WS message dropped: " + why); }

// The kind one device sends the other when their states have parted: its hash, the other's,
// and its state dump for the other's desync report.
constexpr const char* kOutOfSync = "OutOfSync";

// An integer member, as a JSON number or an integer text.
std::optional<int> intMember(const json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end()) return std::nullopt;
    // The value is read as long long first, so that the range is checked before narrowing:
    // 3000000000 counts as missing instead of wrapping. A fraction form such as 3.0 is not an
    // integer here and also gives nullopt.
    if (it->is_number_integer()) {
        const auto v = it->get<long long>();
        if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
        return static_cast<int>(v);
    }
    if (it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        int v = 0;
        auto res = std::from_chars(s.data(), s.data() + s.size(), v);
        // The whole text must be the number: "12" gives 12, while "", "12a", " 12" and "+12" give
        // nullopt.
        if (res.ec == std::errc() && res.ptr == s.data() + s.size() && !s.empty()) return v;
    }
    return std::nullopt;
}

std::optional<std::string> textMember(const json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

// ---------------------------------------------------------------- receiving

void GameManager::onReceived(const std::string& e) {
    // Even a message that could be applied at once goes through the queue, so it cannot overtake
    // earlier ones that are still waiting. The pump may apply it before this call returns.
    _netInbox.push_back({e, false});
    pumpNet();
}

void GameManager::onReceivedOwn(const std::string& e) {
    _netInbox.push_back({e, true});
    pumpNet();
}

void GameManager::pumpNet() {
    // An end of turn held back on this device is tried again here, ahead of the inbox, once no
    // turn change is running. Without a netReadyForCommand hook the battle counts as being at
    // rest.
    if (_roundEndWaiting && !_turnChanging && (!netReadyForCommand || netReadyForCommand())) endCurrentRound();
    while (!_netInbox.empty()) {
        // Nothing is applied without a battle, during a turn change or while a remote command
        // is still being played out.
        if (_playersOrder.empty() || _turnChanging || _netCommandRunning) return;
        // Asked again before each message, since the one just applied may have set units moving.
        // It holds back every kind of message, not only unit commands, which keeps the arrival
        // order.
        if (netReadyForCommand && !netReadyForCommand()) return;
        // Taken out of the queue before it is applied, so that a hook which leads back into
        // pumpNet during the call does not meet the same message again.
        NetIn in = std::move(_netInbox.front());
        _netInbox.pop_front();
        applyNetMessage(in.text, in.own);
    }
}

void GameManager::setMyPlayer(int idx) {
    // A side already set is kept, so a repeated JoinRoom cannot move this device to another one.
    // An index outside the turn order is ignored.
    if (_myPlayer || idx < 0 || static_cast<size_t>(idx) >= _playersOrder.size()) return;
    _myPlayer = getPlayer(idx);
}

void GameManager::updatePlayerInfo(int idx, const std::string& roomId, const std::string& playerId, int gold) {
    (void)gold;
    if (Player* side = getPlayer(idx)) side->setNetPlayer(roomId, playerId);
}

// Each pass parses the text up to the next comma, the last one up to the end. "3,-1,0" has commas
// at 1 and 4 and gives (3, -1, 0). "1,2" lacks a comma and "1,2,3,4" leaves "3,4" as its last
// part, so both give (0, 0, 0), never a partly filled tile. A caller cannot tell that result from
// a real tile (0, 0, 0).
Vector3Int GameManager::sToP(const std::string& str) {
    int xyz[3] = {0, 0, 0};
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t comma = i < 2 ? str.find(',', start) : str.size();
        if (comma == std::string::npos) return {0, 0, 0};
        auto res = std::from_chars(str.data() + start, str.data() + comma, xyz[i]);
        if (res.ec != std::errc() || res.ptr != str.data() + comma) return {0, 0, 0};
        start = comma + 1;
    }
    return {xyz[0], xyz[1], xyz[2]};
}

// Works in stages, each returning when it is done: notices about the peer, room messages, the
// check of whose turn it is, the round end, then purchases and unit commands. The checks of a
// stage come before its changes, so put a new check ahead of the first change.
void GameManager::applyNetMessage(const std::string& text, bool own) {
    auto parsed = parseJsonText(text, "peer message", limits::kMessageBytes);
    if (!parsed) return dropped(parsed.error().message());
    const json& j = parsed->doc;
    if (!j.is_object()) return dropped("not a JSON object");
    const auto typeName = textMember(j, "type");
    if (!typeName) return dropped("no \"type\" text");
    // PeerLeft and OutOfSync are matched as plain text before parseMessageType and the turn check,
    // so they are handled whichever side's turn it is.
    if (*typeName == "PeerLeft") {
        Log::info("WS the other player has left the room");
        if (onOpponentLeft) onOpponentLeft();
        return;
    }
    if (*typeName == kOutOfSync) {
        if (own) return;  // this device's own report, from the room's log
        return peerOutOfSync(j);
    }
    MessageType type;
    if (!parseMessageType(typeName->c_str(), type)) return dropped("unknown kind " + quotedValue(*typeName));
    // A missing sender becomes "", which the turn check below refuses for messages of the other
    // player.
    const std::string sender = textMember(j, "uuid").value_or("");
    const std::string& me = WSNetworkManager::instance().deviceId();

    switch (type) {
        case MessageType::JoinRoom: {
            const auto roomId = textMember(j, "roomId");
            if (!roomId) return dropped("JoinRoom without a \"roomId\" text");
            // The sides are collected first and assigned only after all the checks, so a JoinRoom
            // refused at its second player has not already changed the first.
            std::vector<std::pair<int, std::string>> entries;
            if (auto players = j.find("players"); players != j.end()) {
                if (!players->is_array()) return dropped("JoinRoom \"players\" is not a list");
                for (const json& p : *players) {
                    if (!p.is_object()) return dropped("JoinRoom player that is not an object");
                    const auto idx = intMember(p, "ownner");
                    const auto id = textMember(p, "uuid");
                    if (!idx || !id) return dropped("JoinRoom player without \"ownner\" and \"uuid\"");
                    entries.emplace_back(*idx, *id);
                }
            } else if (j.contains("me")) {
                // In this form the message names one player: the sender itself, with its side in
                // "ownner". Only the presence of "me" matters; its value is not read.
                const auto idx = intMember(j, "ownner");
                if (!idx || sender.empty()) return dropped("JoinRoom \"me\" without \"ownner\" and \"uuid\"");
                entries.emplace_back(*idx, sender);
            } else {
                return dropped("JoinRoom names no players");
            }
            // Every side once, every device once: two devices must never both take one side.
            int mine = -1;
            // Each entry is compared with those before it. With (0, A) and (1, A) the second is
            // refused for its device; with (0, A) and (0, B), for its side.
            for (size_t a = 0; a < entries.size(); ++a) {
                const auto& [idx, id] = entries[a];
                if (idx < 0 || static_cast<size_t>(idx) >= _playersOrder.size())
                    return dropped("JoinRoom side " + std::to_string(idx) + " is not a side of this battle");
                for (size_t b = 0; b < a; ++b) {
                    if (entries[b].first == idx) return dropped("JoinRoom gives side " + std::to_string(idx) + " twice");
                    if (entries[b].second == id)
                        return dropped("JoinRoom names device " + quotedValue(id) +
                                       " for two sides (every client needs its own device id)");
                }
                if (id == me) mine = idx;
            }
            // A repeated JoinRoom that gives this device the side it already plays passes, and
            // refreshes the stored room and player ids.
            if (_myPlayer && mine >= 0 && getPlayer(mine) != _myPlayer)
                return dropped("JoinRoom puts this device on another side than it plays");
            if (mine < 0) Log::warning("WS JoinRoom: this device is not among the room's players");
            for (const auto& [idx, id] : entries) {
                if (id == me) setMyPlayer(idx);
                updatePlayerInfo(idx, *roomId, id);
            }
            return;
        }
        case MessageType::RoundBegin: {
            std::string label = textMember(j, "roomId").value_or("");
            if (_myPlayer) label += std::string(" ") + gw::toString(_myPlayer->OOwnner());
            if (showNetWait) showNetWait(false, label);
            return;
        }
        case MessageType::GameOver:
            // Only logged: the peer's message does not end the battle or set a winner on this
            // device.
            Log::info("WS the other player's battle has ended");
            return;
        case MessageType::None: return dropped("\"None\" is not a message to apply");
        default: break;
    }

    // A round end, a unit command or a purchase: the sender must play the side whose turn it
    // is, and that side must not be this device's (unless the battle is being rebuilt from the
    // room's log, where this device's own messages come back too).
    Player* current = getCurrentPlayer();
    // Replayed messages need the opposite of live ones: the current side must be this device's and
    // the sender this device itself.
    if (own) {
        if (!current || current != _myPlayer || sender != me)
            return dropped(std::string(typeName->c_str()) + " of this device's in a turn that is not its own");
    } else {
        if (!current || current == _myPlayer || !current->isNetPlayer())
            return dropped(std::string(typeName->c_str()) + " in a turn that is not the other player's");
        // The sender is compared with the player id stored by JoinRoom. While the side has no
        // stored id, a named sender other than this device is accepted.
        if (sender.empty() || sender == me || (!current->_playerId.empty() && sender != current->_playerId))
            return dropped(std::string(typeName->c_str()) + " from " + quotedValue(sender) + ", who does not play " +
                           gw::toString(current->OOwnner()));
    }

    if (type == MessageType::RoundEnd) {
        const auto round = intMember(j, "round");
        const auto turn = intMember(j, "turn");
        if (!round || !turn) return dropped("RoundEnd without whole \"round\" and \"turn\"");
        const int n = static_cast<int>(_playersOrder.size());
        // The round number grows with every change of side, not once per full cycle. With two
        // sides at round 5, turn 0, only round 6, turn 1 is accepted; at round 6, turn 1, only
        // round 7, turn 0.
        if (*round != _round + 1 || *turn != (_currentTurnIdx + 1) % n)
            return dropped("RoundEnd to round " + std::to_string(*round) + " turn " + std::to_string(*turn) +
                           " does not follow round " + std::to_string(_round) + " turn " +
                           std::to_string(_currentTurnIdx));
        // Logged before it is applied, so that a desync report written a few lines below already
        // contains this message.
        _netLog.push_back(text);
        nextCurrentRoundFromNet(*round, *turn);
        if (const auto theirs = textMember(j, "hash")) {
            // Taken after the turn change, because the sender hashes its state when its own
            // counters already stand at the new round. A RoundEnd without a "hash" changes the
            // turn but compares nothing.
            const std::string ours = hashAndKeepDump();
            if (ours != *theirs) {
                Log::error("Out of sync after round " + std::to_string(*round) + ": this device " + ours +
                           ", the other " + quotedValue(*theirs));
                // Every mismatch is counted and reported on this device, but only the first is
                // sent to the peer, as later round changes would probably differ as well.
                const bool first = _outOfSyncCount == 0;
                ++_outOfSyncCount;
                _desyncOurs = ours;
                _desyncTheirs = *theirs;
                writeDesyncReport(ours, *theirs, nullptr);
                if (onOutOfSync) onOutOfSync(ours, *theirs);
                // The other device hears of it with this one's dump, and answers with its own.
                if (first && !own) sendOutOfSync(ours, *theirs, false);
            }
        }
        return;
    }

    if (!_levelMap) return dropped(std::string(typeName->c_str()) + " without a battle map");
    auto command = parseCommandMessage(text, "peer message");
    if (!command) return dropped(command.error().message());
    const CommandMessage& c = command.value();
    LevelMap& map = *_levelMap;
    Actor* actor = getActorByUUID(c.warActor);
    if (!actor) return dropped("no actor " + quotedValue(c.warActor) + " on the map");

    if (type == MessageType::BuildActor) {
        // In a purchase "warActor" names the producing building and "target" a unit type id; in a
        // unit command "target" is the UUID of an actor.
        const WarActorModel* model = GameConfigManager::Instance().getModelById(c.target);
        if (!model) return dropped("no unit type " + quotedValue(c.target));
        if (auto why = map.purchaseRefusal(actor, *model, c.pos)) return dropped(*why);
        map.cameraLookAt(actor->position(), actor, nullptr);
        _netLog.push_back(text);
        buildWarActorByPosFromNet(actor, *model, c.pos);
        return;
    }

    if (!actor->isWarActor()) return dropped(quotedValue(c.warActor) + " is not a unit");
    auto* unit = static_cast<WarActor*>(actor);
    // Steps turn off before commandRefusal and are checked by their own function. The flag must be
    // the JSON boolean true; any other value leaves the message an ordinary command.
    if (auto step = j.find("step"); step != j.end() && step->is_boolean() && step->get<bool>())
        return applyComputerStepFromNet(type, unit, c, text);
    // A target UUID that is not on the map becomes null, the same as no target, and commandRefusal
    // judges the command on that basis.
    Actor* target = c.target.empty() ? nullptr : getActorByUUID(c.target);
    // Only a Skill command brings its own choice, where anything but "Skill1" means Skill2. Other
    // commands keep the map's present skill type.
    const LevelMap::SkillType skill = type != MessageType::Skill ? map._skillType
                                      : c.skill == "Skill1"      ? LevelMap::SkillType::Skill1
                                                                 : LevelMap::SkillType::Skill2;
    if (auto why = map.commandRefusal(type, unit, target, c.path, c.pos, skill)) return dropped(*why);
    map.cameraLookAt(unit->position(), unit, nullptr);
    // The map as the commanding device had it when the unit set off: the route, the start
    // tile and the critical flag prepared from that route.
    map._movePaths = c.path;
    map._oldTilePos = unit->TilePos();
    map.updateCrit(type, unit, &map._movePaths);
    map._skillType = skill;
    _netLog.push_back(text);
    // Set before the call, because the completion callback might run before moveActorFromNet
    // returns. Setting it afterwards would then leave it true and block the inbox.
    _netCommandRunning = true;
    // The callback may come after another battle has begun. The serial no longer matches then, and
    // the flag that now belongs to the new battle is left alone.
    const int serial = _battleSerial;
    map.moveActorFromNet(type, unit, target, c.path, c.pos, [this, serial] {
        if (serial == _battleSerial) _netCommandRunning = false;
    });
}

// Call it only after applyNetMessage's turn check, which guarantees a current player; it is used
// here without a null test.
void GameManager::applyComputerStepFromNet(MessageType type, WarActor* unit, const CommandMessage& c,
                                           const std::string& text) {
    if (unit->OOwnner() != getCurrentPlayer()->OOwnner())
        return dropped(unit->UUID() + " does not belong to the side whose turn it is");
    if (type == MessageType::Wait) {
        _netLog.push_back(text);
        // Ends the unit's actions directly. Nothing is played out, so _netCommandRunning stays
        // false and the next message can follow at once.
        unit->setOperatorCnt(0);
        return;
    }
    if (type != MessageType::Skill || !_levelMap) return dropped("a computer's step is a Wait or a Skill");
    const auto skill = c.skill == "Skill1" ? LevelMap::SkillType::Skill1 : LevelMap::SkillType::Skill2;
    if (!unit->ActorModel().isHero) return dropped(unit->UUID() + " is not a hero");
    // This path does not pass commandRefusal, so the hero and gauge conditions are checked here
    // before the skill is used.
    if (unit->CO() < LevelMap::skillCost(skill)) return dropped(unit->UUID() + " lacks the gauge for " + c.skill);
    _netLog.push_back(text);
    _levelMap->useSkill(skill, c.pos, unit);
}

void GameManager::sendComputerStepToNet(const CommandMessage& c) {
    Actor* actor = getActorByUUID(c.warActor);
    // Steps of units on other sides are not sent, nor those of a unit that is no longer
    // registered.
    if (!actor || !_myPlayer || actor->OOwnner() != _myPlayer->OOwnner()) return;
    // The path is the same tile twice: a route that starts and ends where the unit stands.
    NetMap params{{"warActor", c.warActor}, {"target", c.target}, {"path", NetList{c.pos, c.pos}}, {"pos", c.pos}};
    if (c.type == MessageType::Skill) params.emplace_back("skill", c.skill);
    params.emplace_back("step", true);
    auto& net = WSNetworkManager::instance();
    std::string message = net.getJsonStr(c.type, std::move(params));
    _netLog.push_back(message);
    net.send(message);
}

void GameManager::nextCurrentRoundFromNet(int round, int turn) {
    // Once the battle is over the turn no longer changes, though the caller still goes on to
    // compare the hashes.
    if (_isOver) return;
    changeRound(round, turn, false);
}

bool GameManager::buildWarActorByPosFromNet(Actor* warActor, const WarActorModel& warActorModel, Vector3Int tilePos) {
    // The unit is produced first. If that fails, the building keeps its action and its side is not
    // charged.
    if (!_levelMap || !warActor || !_levelMap->buildWarActorByPos(warActorModel, tilePos, warActor)) return false;
    warActor->setOperatorCnt(0);
    if (Player* side = warActor->MyPlayer()) side->buildActor(warActorModel);
    return true;
}

std::string GameManager::hashAndKeepDump() {
    auto dump = stateDump();
    // The text is stored before the dump is moved into stateHash, so the hash and the kept text
    // describe the same moment. Reports and OutOfSync messages use this text even when the battle
    // has moved on.
    _hashDump = dump.dump();
    return stateHash(std::move(dump));
}

void GameManager::sendOutOfSync(const std::string& ours, const std::string& theirs, bool reply) {
    auto& net = WSNetworkManager::instance();
    nlohmann::ordered_json m;
    m["round"] = _round;
    m["hash"] = ours;
    m["peerHash"] = theirs;
    if (reply) m["reply"] = true;
    // The state the compared hash was taken of (this device's at that round change).
    m["dump"] = _hashDump.empty() ? stateDump() : nlohmann::ordered_json::parse(_hashDump);
    m["uuid"] = net.deviceId();
    m["type"] = kOutOfSync;
    // Invalid UTF-8 is replaced, where the default handler would throw.
    std::string text = m.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // Keeps 64 bytes of room below the limit: a text of exactly kMessageBytes - 64 still goes out
    // with its dump, one byte more does not.
    if (text.size() + 64 > limits::kMessageBytes) {
        // The relay takes no frame over its limit: the dump stays in this device's report.
        m["dump"] = "too big to send";
        m.erase("uuid");
        m.erase("type");
        m["uuid"] = net.deviceId();
        m["type"] = kOutOfSync;
        text = m.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
    net.send(text);
}

void GameManager::peerOutOfSync(const nlohmann::json& j) {
    const std::string sender = textMember(j, "uuid").value_or("");
    const std::string& me = WSNetworkManager::instance().deviceId();
    bool fromPeer = false;
    // The sender must be the stored player of a side other than this device's, whoever's turn it
    // is.
    for (int i = 0; i < static_cast<int>(_playersOrder.size()); ++i)
        if (Player* side = getPlayer(i); side && side != _myPlayer && !sender.empty() && side->_playerId == sender)
            fromPeer = true;
    if (sender.empty() || sender == me || !fromPeer)
        return dropped(std::string(kOutOfSync) + " from " + quotedValue(sender) + ", who does not play here");
    const auto theirs = textMember(j, "hash");
    if (!theirs) return dropped(std::string(kOutOfSync) + " without a \"hash\" text");
    const bool reply = j.value("reply", false) == true;
    const auto dump = j.find("dump");
    // A dump that is not an object, such as the text "too big to send", counts as no dump.
    const nlohmann::json* peerDump = dump != j.end() && dump->is_object() ? &*dump : nullptr;
    Log::error("Out of sync: the other device found its state " + quotedValue(*theirs) + " apart from this one's");
    // With A finding the mismatch first, A has count 1 and sends without "reply". B, at 0, reports
    // it and answers with "reply". A is no longer at 0, so it only adds B's dump to its report,
    // and the exchange ends there.
    if (_outOfSyncCount == 0) {
        // Found by the other device: shown here too, reported with both dumps, and this
        // device's dump goes back for the other's report.
        ++_outOfSyncCount;
        // The hashes swap places: the sender's "peerHash" is this device's own. Without it the
        // present state is hashed instead.
        _desyncOurs = textMember(j, "peerHash").value_or(stateHash());
        _desyncTheirs = *theirs;
        writeDesyncReport(_desyncOurs, _desyncTheirs, peerDump);
        if (onOutOfSync) onOutOfSync(_desyncOurs, _desyncTheirs);
        if (!reply) sendOutOfSync(_desyncOurs, _desyncTheirs, true);
        return;
    }
    // The answer to this device's own finding: its report gets the other's dump.
    if (peerDump) writeDesyncReport(_desyncOurs, _desyncTheirs, peerDump);
}

void GameManager::writeDesyncReport(const std::string& ours, const std::string& theirs,
                                    const nlohmann::json* peerDump) {
    nlohmann::ordered_json report;
    report["level"] = _currentPlayIdx;
    report["seed"] = Random::Instance().seed();
    report["round"] = _round;
    report["room"] = WSNetworkManager::instance().roomId();
    report["device"] = WSNetworkManager::instance().deviceId();
    report["hash"] = ours;
    report["peerHash"] = theirs;
    nlohmann::ordered_json commands = nlohmann::ordered_json::array();
    for (const std::string& m : _netLog) {
        // Parsed without exceptions; a logged text that is not valid JSON goes into the report as
        // a plain string.
        auto parsed = nlohmann::ordered_json::parse(m, nullptr, false);
        commands.push_back(parsed.is_discarded() ? nlohmann::ordered_json(m) : parsed);
    }
    report["commands"] = std::move(commands);
    // Both dumps are of the moment the two hashes were taken: the round change.
    report["dump"] = _hashDump.empty() ? stateDump() : nlohmann::ordered_json::parse(_hashDump);
    // The two JSON types differ in how they order keys, so the peer's dump is converted by way of
    // its text.
    if (peerDump) report["peerDump"] = nlohmann::ordered_json::parse(peerDump->dump());
    std::string dir = Settings::Instance().directory();
    if (dir.empty()) dir = ".";
    // Level 7, round 12 and hash "abc" give desync-7-round12-abc.json.
    const std::string name = "desync-" + std::to_string(_currentPlayIdx) + "-round" + std::to_string(_round) + "-" +
                             ours + ".json";
    // The other device's dump, when it comes, completes the report already written.
    const std::string path =
        peerDump && !_lastDesyncReport.empty() ? _lastDesyncReport : (std::filesystem::path(dir) / name).string();
    // Opening truncates the file, so a report completed with the peer's dump replaces the earlier
    // one whole.
    std::ofstream out(path, std::ios::binary);
    out << report.dump(2) << "\n";
    // One test covers both a file that could not be opened and a write that failed. The remembered
    // path is then left as it was.
    if (!out) {
        Log::error("the desync report cannot be written to " + path);
        return;
    }
    _lastDesyncReport = path;
    _desyncReportHasPeerDump = peerDump != nullptr;
    Log::warning("desync report written to " + path + (peerDump ? " (with the other device's dump)" : ""));
}

// ---------------------------------------------------------------- sending

void GameManager::sendCommandToNet(MessageType type, WarActor* warActor, Actor* targetActor,
                                   const std::vector<Vector3Int>& movePaths, Vector3Int targetPos) {
    if (!warActor) return;
    NetList path;
    for (const Vector3Int& t : movePaths) path.emplace_back(t);
    // No target is sent as an empty text, which the receiver reads back as null. For a Skill the
    // choice is read from the map now, so _skillType must be set before this call.
    NetMap params{{"warActor", warActor->UUID()},
                  {"target", targetActor ? targetActor->UUID() : std::string()},
                  {"path", std::move(path)},
                  {"pos", targetPos}};
    // The skill travels with the command: the peer cannot know which of the two was chosen.
    if (type == MessageType::Skill && _levelMap)
        params.emplace_back("skill", _levelMap->_skillType == LevelMap::SkillType::Skill1 ? "Skill1" : "Skill2");
    auto& net = WSNetworkManager::instance();
    std::string message = net.getJsonStr(type, std::move(params));
    // The log keeps the exact text that is sent, in order with the applied messages.
    _netLog.push_back(message);
    net.send(message);
}

void GameManager::sendBuildActorToNet(Actor* building, const std::string& unitId, Vector3Int pos) {
    if (!building) return;
    auto& net = WSNetworkManager::instance();
    std::string message =
        net.getJsonStr(MessageType::BuildActor, {{"warActor", building->UUID()}, {"target", unitId}, {"pos", pos}});
    _netLog.push_back(message);
    net.send(message);
}

void GameManager::sendRoundEndToNet() {
    auto& net = WSNetworkManager::instance();
    // Call it only after this device's round and turn have advanced: the receiver accepts nothing
    // but its own round plus one. The hash must likewise be that of the new round.
    std::string message = net.getJsonStr(MessageType::RoundEnd,
                                         {{"round", _round}, {"turn", _currentTurnIdx}, {"hash", hashAndKeepDump()}});
    _netLog.push_back(message);
    net.send(message);
}

}  // namespace gw
