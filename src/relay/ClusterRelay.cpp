#include "relay/ClusterRelay.h"

#include <algorithm>

#include "online/MessageType.h"
#include "relay/RelayText.h"

namespace gw {

using namespace relay_text;
using Reply = RedisLink::Reply;

namespace {

// Rooms nobody sends anything in for so long leave Redis by themselves (a member's node may
// have died with nobody left to say the member is gone).
const std::string kRoomTtlSeconds = "3600";
constexpr auto kHeartbeat = std::chrono::seconds(1);
const std::string kNodeTtlMs = "3000";  // a node silent for so long is taken for dead
const std::string kOpenRooms = "gw:open";
const std::string kRoomCounter = "gw:rooms:next";

std::string roomKey(const std::string& id) { return "gw:room:" + id; }
std::string logKey(const std::string& id) { return roomKey(id) + ":log"; }

// Takes the oldest open room whose first player is another device and whose node is alive
// (rooms of dead nodes are dropped on the way): {room id, first device}, or nil.
const char* kMatch = R"(
local ids = redis.call('LRANGE', KEYS[1], 0, 99)
for _, id in ipairs(ids) do
  local h = 'gw:room:' .. id
  local r = redis.call('HMGET', h, 'dev0', 'node0', 'complete', 'state0')
  if not r[1] or r[3] ~= '0' or r[4] ~= 'c' or redis.call('EXISTS', 'gw:node:' .. r[2]) == 0 then
    redis.call('LREM', KEYS[1], 1, id)
    if r[1] and r[3] == '0' then redis.call('DEL', h, h .. ':log') end
  elseif r[1] ~= ARGV[1] then
    redis.call('LREM', KEYS[1], 1, id)
    redis.call('HSET', h, 'dev1', ARGV[1], 'key1', redis.sha1hex(ARGV[2]), 'state1', 'c', 'epoch1', '1',
               'node1', ARGV[3], 'sent1', '0', 'complete', '1')
    redis.call('EXPIRE', h, ARGV[4])
    redis.call('PUBLISH', h, 'j')
    return {id, r[1]}
  end
end
return false
)";

// Opens a room for one waiting player: its id (the count, and the node's random part, so that
// a Redis that restarted empty never hands out the id of a room a node still holds).
const char* kOpen = R"(
local id = tostring(redis.call('INCR', KEYS[1])) .. '-' .. ARGV[4]
local h = 'gw:room:' .. id
redis.call('HSET', h, 'dev0', ARGV[1], 'state0', 'c', 'epoch0', '1', 'node0', ARGV[2], 'sent0', '0',
           'complete', '0', 'bytes', '0')
redis.call('EXPIRE', h, ARGV[3])
redis.call('RPUSH', KEYS[2], id)
redis.call('SET', 'gw:waiting:' .. ARGV[1], id, 'EX', ARGV[3])
return id
)";

// A first player asks for a room again although it opened one: its node died while it waited,
// or between the match and the room's JoinRoom reaching it (had that reached it, it would come
// back with the room's key). It gets its seat back, in the open room or in the complete one
// while nothing has been played there: {room id, epoch, second device or "", complete}, or nil.
const char* kReclaim = R"(
local id = redis.call('GET', KEYS[1])
if not id then return false end
local h = 'gw:room:' .. id
local r = redis.call('HMGET', h, 'complete', 'dev0', 'state0')
if not r[1] or r[2] ~= ARGV[1] or r[3] ~= 'c' or redis.call('LLEN', h .. ':log') > 0 then return false end
local e = redis.call('HINCRBY', h, 'epoch0', 1)
redis.call('HSET', h, 'node0', ARGV[2])
if r[1] == '1' then redis.call('DEL', KEYS[1]) end
redis.call('PUBLISH', h, 'r0:' .. e)
return {id, e, redis.call('HGET', h, 'dev1') or '', r[1]}
)";

// The waiting player left: 1 when the room was still open (and is gone now), 0 when a second
// player came meanwhile.
const char* kCancelOpen = R"(
if redis.call('HGET', KEYS[1], 'complete') == '0' then
  redis.call('LREM', KEYS[2], 1, ARGV[1])
  redis.call('DEL', KEYS[1], 'gw:waiting:' .. ARGV[2])
  return 1
end
return 0
)";

// Keeps the digest of a seat's rejoin key (the key itself is known only to the member and,
// while it hands it over, to the member's node).
const char* kSetKey = R"(
redis.call('HSET', KEYS[1], 'key' .. ARGV[1], redis.sha1hex(ARGV[2]))
return 1
)";

// A member comes back with its device id and rejoin key: {seat, epoch, its messages in the
// log, the log's length, the other seat's state, device 0, device 1}; 0 when there is no such
// complete room, -1 when no seat of it is this member's.
const char* kTakeSeat = R"(
if redis.call('HGET', KEYS[1], 'complete') ~= '1' then return 0 end
for s = 0, 1 do
  local r = redis.call('HMGET', KEYS[1], 'dev' .. s, 'key' .. s, 'state' .. s)
  if r[1] == ARGV[2] and r[2] == redis.sha1hex(ARGV[3]) and r[3] ~= 'g' then
    local e = redis.call('HINCRBY', KEYS[1], 'epoch' .. s, 1)
    redis.call('HSET', KEYS[1], 'state' .. s, 'c', 'node' .. s, ARGV[1])
    redis.call('EXPIRE', KEYS[1], ARGV[4])
    redis.call('PUBLISH', KEYS[1], 'r' .. s .. ':' .. e)
    local q = redis.call('HMGET', KEYS[1], 'sent' .. s, 'state' .. (1 - s), 'dev0', 'dev1')
    return {s, e, tonumber(q[1] or '0'), redis.call('LLEN', KEYS[2]), q[2] or '', q[3] or '', q[4] or ''}
  end
end
return -1
)";

// Logs one message of seat ARGV[1] (its text is ARGV[2] .. seq .. ARGV[3]) and publishes it:
// its seq; -1 when the log would grow past ARGV[4] bytes, -2 when the room is gone.
const char* kRelay = R"(
if redis.call('EXISTS', KEYS[1]) == 0 then return -2 end
local seq = redis.call('LLEN', KEYS[2]) + 1
local text = ARGV[2] .. seq .. ARGV[3]
local bytes = tonumber(redis.call('HGET', KEYS[1], 'bytes') or '0')
if bytes + #text > tonumber(ARGV[4]) then return -1 end
redis.call('RPUSH', KEYS[2], text)
redis.call('HINCRBY', KEYS[1], 'bytes', #text)
redis.call('HINCRBY', KEYS[1], 'sent' .. ARGV[1], 1)
redis.call('EXPIRE', KEYS[1], ARGV[5])
redis.call('EXPIRE', KEYS[2], ARGV[5])
redis.call('PUBLISH', KEYS[1], 'm' .. ARGV[1] .. ':' .. seq .. ':' .. text)
return seq
)";

// The seat's connection (of that epoch) dropped: 1 when the seat is now away.
const char* kAway = R"(
local r = redis.call('HMGET', KEYS[1], 'epoch' .. ARGV[1], 'state' .. ARGV[1])
if r[1] == ARGV[2] and r[2] == 'c' then
  redis.call('HSET', KEYS[1], 'state' .. ARGV[1], 'a')
  return 1
end
return 0
)";

// The seat (still of that epoch; only if away when ARGV[3] is 1) is gone: 0 when it was not
// so, 1 when it is gone, 2 + the log's length when the room was closed with it.
const char* kGone = R"(
local s = ARGV[1]
local r = redis.call('HMGET', KEYS[1], 'epoch' .. s, 'state' .. s, 'state' .. (1 - tonumber(s)))
if r[1] ~= ARGV[2] or not r[2] or r[2] == 'g' then return 0 end
if ARGV[3] == '1' and r[2] ~= 'a' then return 0 end
redis.call('HSET', KEYS[1], 'state' .. s, 'g')
redis.call('PUBLISH', KEYS[1], 'l' .. s)
if r[3] == 'g' then
  local n = redis.call('LLEN', KEYS[2])
  redis.call('DEL', KEYS[1], KEYS[2])
  return 2 + n
end
return 1
)";

bool isInteger(const std::optional<Reply>& r) { return r && r->kind == Reply::Kind::Integer; }

// The "uuid" member of a logged message (who sent it).
std::string senderOf(const std::string& text) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return {};
    auto uuid = j.find("uuid");
    return uuid != j.end() && uuid->is_string() ? uuid->get<std::string>() : std::string();
}

}  // namespace

ClusterRelay::ClusterRelay(WebSocketServer& server, RedisLink& redis, Options options, std::string node)
    : server_(server), redis_(redis), options_(options), node_(std::move(node)) {
    server_.setHandlers({
        [this](ConnectionId id, const std::string& peer) { opened(id, peer); },
        [this](ConnectionId id, std::string&& text) { message(id, std::move(text)); },
        [this](ConnectionId id, const WebSocketServer::CloseInfo& info) { closed(id, info); },
    });
    redis_.onMessage = [this](const std::string& channel, const std::string& text) { published(channel, text); };
    redis_.onSubscribed = [this](const std::string& channel) {
        auto it = rooms_.find(channel.substr(roomKey("").size()));
        if (it != rooms_.end()) catchUp(it->second);
    };
    // A Redis that restarted empty learns at once that this node is alive.
    redis_.onBack = [this] { redis_.command({"SET", "gw:node:" + node_, "1", "PX", kNodeTtlMs}); };
    heartbeat();
}

void ClusterRelay::heartbeat() {
    redis_.command({"SET", "gw:node:" + node_, "1", "PX", kNodeTtlMs});
    server_.after(std::chrono::duration_cast<std::chrono::milliseconds>(kHeartbeat), [this] { heartbeat(); });
}

std::string ClusterRelay::who(ConnectionId id) const {
    std::string text = "client " + std::to_string(id);
    auto it = clients_.find(id);
    if (it == clients_.end()) return text;
    text += " (" + it->second.peer;
    if (!it->second.deviceId.empty()) text += ", device " + it->second.deviceId;
    return text + ")";
}

void ClusterRelay::refuse(ConnectionId id, uint16_t code, const std::string& why) {
    warn(who(id) + " refused: " + why + " (close " + std::to_string(code) + ")");
    server_.close(id, code, why);
}

void ClusterRelay::busy(ConnectionId id, const std::string& what) {
    // The client tries again (with its pause), and finds the room once Redis answers.
    refuse(id, close_code::TryAgainLater, "the relay cannot reach its room store for " + what + "; try again");
}

void ClusterRelay::opened(ConnectionId id, const std::string& peer) { clients_[id].peer = peer; }

void ClusterRelay::message(ConnectionId id, std::string&& text) {
    auto it = clients_.find(id);
    if (it == clients_.end()) return;
    Client& client = it->second;
    std::string why;
    Json message = parseClientMessage(text, why);
    if (!why.empty()) return refuse(id, relay_close::BadMessage, why);
    const bool isJoin = message["type"] == toString(MessageType::JoinRoom);
    if (client.roomId.empty()) {
        if (!isJoin) return refuse(id, relay_close::JoinFirst, "a message before JoinRoom");
        return join(id, client, message);
    }
    if (isJoin) {
        note(who(id) + " sent JoinRoom again in room " + client.roomId + "; not relayed");
        return;
    }
    relayMessage(id, client, message);
}

void ClusterRelay::join(ConnectionId id, Client& client, const Json& message) {
    std::string why;
    const auto request = readJoin(message, why);
    if (!request) return refuse(id, relay_close::BadMessage, why);
    client.deviceId = request->deviceId;
    if (!request->roomId) return match(id, client);
    rejoin(id, client, *request->roomId, request->rejoinKey, request->lastSeq);
}

void ClusterRelay::match(ConnectionId id, Client& client) {
    auto reclaimed = redis_.eval(kReclaim, {"gw:waiting:" + client.deviceId}, {client.deviceId, node_});
    if (!reclaimed || reclaimed->kind == Reply::Kind::Error) return busy(id, "a JoinRoom");
    if (reclaimed->kind == Reply::Kind::Array && reclaimed->items.size() == 4) {
        const std::string roomId = reclaimed->items[0].text;
        Room& room = rooms_[roomId];
        room.id = roomId;
        room.devices = {client.deviceId, reclaimed->items[2].text};
        room.complete = reclaimed->items[3].text == "1";
        room.seats[0] = {id, static_cast<uint64_t>(reclaimed->items[1].integer), 0};
        client.roomId = roomId;
        client.seat = 0;
        redis_.subscribe(roomKey(roomId));
        if (!room.complete) {
            note("room " + roomId + " opened by " + who(id) + " again (its node died while it waited)");
            return;
        }
        note("room " + roomId + ": " + who(id) + " plays 0 in the room it was put in before its node died");
        return handOutKey(room, 0);
    }
    const std::string key1 = newRejoinKey();
    auto found = redis_.eval(kMatch, {kOpenRooms}, {client.deviceId, key1, node_, kRoomTtlSeconds});
    if (!found || found->kind == Reply::Kind::Error) return busy(id, "a JoinRoom");
    if (found->kind == Reply::Kind::Array && found->items.size() == 2) {
        const std::string roomId = found->items[0].text;
        Room& room = rooms_[roomId];
        room.id = roomId;
        room.devices = {found->items[1].text, client.deviceId};
        room.seats[1] = {id, 1, 0};
        client.roomId = roomId;
        client.seat = 1;
        redis_.subscribe(roomKey(roomId));
        const bool firstHere = room.seats[0].connection != 0;
        note("room " + roomId +
             " complete: " + (firstHere ? who(room.seats[0].connection) : "device " + room.devices[0]) + " plays 0, " +
             who(id) + " plays 1");
        if (firstHere && !room.complete) {
            room.complete = true;
            handOutKey(room, 0);
        }
        room.complete = true;
        sendRoomStart(room, 1, key1);
        return;
    }
    if (rooms_.size() >= options_.maxRooms) {
        warn(who(id) + " refused: every one of the " + std::to_string(options_.maxRooms) + " rooms is taken (close " +
             std::to_string(close_code::TryAgainLater) + ")");
        server_.close(id, close_code::TryAgainLater, "the relay is full");
        return;
    }
    auto opened = redis_.eval(kOpen, {kRoomCounter, kOpenRooms},
                              {client.deviceId, node_, kRoomTtlSeconds, newRejoinKey().substr(0, 6)});
    if (!opened || opened->kind != Reply::Kind::Text) return busy(id, "a JoinRoom");
    Room& room = rooms_[opened->text];
    room.id = opened->text;
    room.devices[0] = client.deviceId;
    room.seats[0] = {id, 1, 0};
    client.roomId = room.id;
    client.seat = 0;
    redis_.subscribe(roomKey(room.id));
    note("room " + room.id + " opened by " + who(id));
}

void ClusterRelay::sendRoomStart(const Room& room, int seat, const std::string& rejoinKey) {
    Json players = Json::array();
    for (int s = 0; s < 2; ++s) players.push_back({{"ownner", s}, {"uuid", room.devices[s]}});
    Json join = {{"roomId", room.id},
                 {"players", std::move(players)},
                 {"rejoinKey", rejoinKey},
                 {"type", toString(MessageType::JoinRoom)}};
    Json begin = {{"roomId", room.id}, {"type", toString(MessageType::RoundBegin)}};
    const ConnectionId to = room.seats[seat].connection;
    server_.send(to, join.dump());
    server_.send(to, begin.dump());
}

void ClusterRelay::rejoin(ConnectionId id, Client& client, const std::string& roomId, const std::string& key,
                          uint64_t lastSeq) {
    auto taken =
        redis_.eval(kTakeSeat, {roomKey(roomId), logKey(roomId)}, {node_, client.deviceId, key, kRoomTtlSeconds});
    if (!taken || taken->kind == Reply::Kind::Error) return busy(id, "a return to room " + roomId);
    if (taken->kind == Reply::Kind::Integer && taken->integer == 0)
        return refuse(id, relay_close::NoSuchRoom, "no room " + roomId);
    if (taken->kind != Reply::Kind::Array || taken->items.size() != 7)
        return refuse(id, relay_close::RoomFull, "room " + roomId + " is full");
    const auto& t = taken->items;
    const int s = static_cast<int>(t[0].integer);
    const uint64_t epoch = static_cast<uint64_t>(t[1].integer), sent = static_cast<uint64_t>(t[2].integer);
    const uint64_t logLength = static_cast<uint64_t>(t[3].integer);
    const bool otherGone = t[4].text == "g";

    Room& room = rooms_[roomId];
    room.id = roomId;
    room.devices = {t[5].text, t[6].text};
    room.complete = true;
    Seat& seat = room.seats[s];
    if (seat.connection != 0 && seat.connection != id) {
        // The old connection may not have noticed it is dead yet: the new one takes the seat.
        auto old = clients_.find(seat.connection);
        if (old != clients_.end()) old->second.roomId.clear();
        note("room " + roomId + ": " + who(seat.connection) + " replaced by a new connection");
        server_.close(seat.connection, relay_close::Replaced, "replaced by a new connection");
    }
    seat = {id, epoch, 0};
    client.roomId = roomId;
    client.seat = s;
    redis_.subscribe(roomKey(roomId));
    const uint64_t from = std::min(lastSeq, logLength);
    auto log = redis_.command({"LRANGE", logKey(roomId), std::to_string(from), "-1"});
    if (!log) {
        seat.connection = 0;
        client.roomId.clear();
        leaveLocally(room, s);
        return busy(id, "a return to room " + roomId);
    }
    note("room " + roomId + ": " + who(id) + " is back after seq " + std::to_string(lastSeq) + "; " +
         std::to_string(log->items.size()) + " message(s) sent again");
    sendRoomStart(room, s, key);
    for (const Reply& entry : log->items) server_.send(id, entry.text);
    seat.delivered = from + log->items.size();
    Json resumed = {{"roomId", roomId}, {"logSeq", seat.delivered}, {"sent", sent}, {"type", kResumed}};
    server_.send(id, resumed.dump());
    if (otherGone) {
        Json left = {{"roomId", roomId}, {"uuid", room.devices[1 - s]}, {"type", kPeerLeft}};
        server_.send(id, left.dump());
    }
}

void ClusterRelay::relayMessage(ConnectionId id, Client& client, Json& message) {
    auto found = rooms_.find(client.roomId);
    if (found == rooms_.end()) return;
    Room& room = found->second;
    if (!room.complete) {
        note(who(id) + " sent a message in room " + room.id + " before a second player came; not relayed");
        return;
    }
    // "seq" goes last, so that the script can put the room's next number in its place.
    message.erase("seq");
    message["uuid"] = client.deviceId;
    message["seq"] = 0;
    const std::string text = message.dump(-1, ' ', false, Json::error_handler_t::replace);
    const std::string tail = "\"seq\":0}";
    if (text.size() < tail.size() || text.compare(text.size() - tail.size(), tail.size(), tail) != 0) return;
    auto seq = redis_.eval(kRelay, {roomKey(room.id), logKey(room.id)},
                           {std::to_string(client.seat), text.substr(0, text.size() - 2), "}",
                            std::to_string(options_.maxLogBytes), kRoomTtlSeconds});
    if (!isInteger(seq)) return busy(id, "a message");
    if (seq->integer == -1) return refuse(id, relay_close::LogFull, "room " + room.id + " has too long a log");
    if (seq->integer == -2) return refuse(id, relay_close::NoSuchRoom, "no room " + room.id);
    // The message reaches the other member through the room's channel, on whichever node it is.
}

void ClusterRelay::published(const std::string& channel, const std::string& text) {
    auto found = rooms_.find(channel.substr(roomKey("").size()));
    if (found == rooms_.end() || text.empty()) return;
    Room& room = found->second;
    const char kind = text[0];
    if (kind == 'j') return catchUp(room);
    const int s = text.size() > 1 && (text[1] == '0' || text[1] == '1') ? text[1] - '0' : -1;
    if (s < 0) return;
    if (kind == 'm') {
        const size_t colon = text.find(':', 3);
        if (text.size() < 4 || text[2] != ':' || colon == std::string::npos) return;
        const uint64_t seq = std::strtoull(text.c_str() + 3, nullptr, 10);
        const std::string message = text.substr(colon + 1);
        for (int t = 0; t < 2; ++t) {
            Seat& seat = room.seats[t];
            if (seat.connection == 0 || !room.complete) continue;
            if (seq > seat.delivered + 1) return catchUp(room);  // something was missed: read the log
            if (seq <= seat.delivered) continue;                 // seen already
            seat.delivered = seq;
            if (t != s) server_.send(seat.connection, message);
        }
    } else if (kind == 'r') {
        const uint64_t epoch = std::strtoull(text.c_str() + 3, nullptr, 10);
        Seat& seat = room.seats[s];
        if (seat.connection == 0 || seat.epoch >= epoch) return;
        auto old = clients_.find(seat.connection);
        if (old != clients_.end()) old->second.roomId.clear();
        note("room " + room.id + ": " + who(seat.connection) + " replaced by a connection on another node");
        server_.close(seat.connection, relay_close::Replaced, "replaced by a new connection");
        seat.connection = 0;
        leaveLocally(room, s);
    } else if (kind == 'l') {
        const Seat& other = room.seats[1 - s];
        if (other.connection == 0) return;
        Json left = {{"roomId", room.id}, {"uuid", room.devices[s]}, {"type", kPeerLeft}};
        server_.send(other.connection, left.dump());
    }
}

void ClusterRelay::handOutKey(Room& room, int seat) {
    // Redis keeps only the key's digest: whoever reads the registry cannot take the seat.
    const std::string key = newRejoinKey();
    auto kept = redis_.eval(kSetKey, {roomKey(room.id)}, {std::to_string(seat), key});
    if (!isInteger(kept))
        warn("room " + room.id + ": the rejoin key of seat " + std::to_string(seat) +
             " could not be kept; that member cannot come back");
    sendRoomStart(room, seat, key);
}

void ClusterRelay::catchUp(Room& room) {
    auto state = redis_.command({"HMGET", roomKey(room.id), "complete", "dev0", "dev1"});
    if (!state || state->kind != Reply::Kind::Array || state->items.size() != 3) return;
    const auto& f = state->items;
    if (f[0].isNil()) {
        // Redis lost the room (it restarted with nothing kept): its members here are told so.
        for (int t = 0; t < 2; ++t)
            if (room.seats[t].connection != 0) {
                auto member = clients_.find(room.seats[t].connection);
                if (member != clients_.end()) member->second.roomId.clear();
                refuse(room.seats[t].connection, relay_close::NoSuchRoom, "no room " + room.id);
                room.seats[t].connection = 0;
            }
        return leaveLocally(room, 0);
    }
    if (f[0].text == "1" && !room.complete) {
        room.complete = true;
        room.devices = {f[1].text, f[2].text};
        if (room.seats[0].connection != 0) {
            note("room " + room.id + " complete: " + who(room.seats[0].connection) + " plays 0, device " +
                 room.devices[1] + " plays 1");
            handOutKey(room, 0);
        }
    }
    if (!room.complete) return;
    auto length = redis_.command({"LLEN", logKey(room.id)});
    if (!isInteger(length)) return;
    const uint64_t n = static_cast<uint64_t>(length->integer);
    for (int t = 0; t < 2; ++t) {
        Seat& seat = room.seats[t];
        if (seat.connection == 0 || seat.delivered >= n) continue;
        auto log = redis_.command({"LRANGE", logKey(room.id), std::to_string(seat.delivered), std::to_string(n - 1)});
        if (!log) return;
        for (const Reply& entry : log->items)
            if (senderOf(entry.text) != room.devices[t]) server_.send(seat.connection, entry.text);
        seat.delivered += log->items.size();
    }
}

void ClusterRelay::closed(ConnectionId id, const WebSocketServer::CloseInfo& info) {
    const std::string name = who(id);
    auto it = clients_.find(id);
    if (it == clients_.end()) return;
    const Client client = std::move(it->second);
    clients_.erase(it);
    std::string why = WebSocketServer::toString(info.cause);
    if (info.code != 0) why += ", code " + std::to_string(info.code);
    if (client.roomId.empty()) return;
    auto found = rooms_.find(client.roomId);
    if (found == rooms_.end()) return;
    Room& room = found->second;
    const int s = client.seat;
    Seat& seat = room.seats[s];
    if (seat.connection != id) return;
    seat.connection = 0;
    const uint64_t epoch = seat.epoch;
    if (!room.complete) {
        auto cancelled = redis_.eval(kCancelOpen, {roomKey(room.id), kOpenRooms}, {room.id, client.deviceId});
        if (!isInteger(cancelled) || cancelled->integer == 1) {
            note("room " + room.id + " closed: " + name + " left before a second player came (" + why + ")");
            return leaveLocally(room, s);
        }
        // A second player came meanwhile, on another node: the seat is kept as in a full room.
    }
    if (mayComeBack(info.cause)) {
        seatAway(room, s, epoch, name, why);
    } else {
        note("room " + room.id + ": " + name + " left (" + why + ")");
        seatGone(room.id, s, epoch, false);
    }
    leaveLocally(room, s);
}

void ClusterRelay::seatAway(Room& room, int s, uint64_t epoch, const std::string& name, const std::string& why) {
    redis_.eval(kAway, {roomKey(room.id)}, {std::to_string(s), std::to_string(epoch)});
    note("room " + room.id + ": " + name + " dropped (" + why + "); its seat is kept for " +
         seconds(options_.roomKeep));
    server_.after(options_.roomKeep, [this, roomId = room.id, s, epoch] { seatGone(roomId, s, epoch, true); });
}

void ClusterRelay::seatGone(const std::string& roomId, int s, uint64_t epoch, bool onlyIfAway) {
    auto gone = redis_.eval(kGone, {roomKey(roomId), logKey(roomId)},
                            {std::to_string(s), std::to_string(epoch), onlyIfAway ? "1" : "0"});
    if (!isInteger(gone) || gone->integer == 0) return;
    if (onlyIfAway) note("room " + roomId + ": seat " + std::to_string(s) + " did not come back in time");
    if (gone->integer >= 2)
        note("room " + roomId + " closed: " + std::to_string(gone->integer - 2) + " message(s) relayed");
}

void ClusterRelay::leaveLocally(Room& room, int seat) {
    room.seats[seat].connection = 0;
    for (const Seat& s : room.seats)
        if (s.connection != 0) return;
    redis_.unsubscribe(roomKey(room.id));
    rooms_.erase(room.id);
}

}  // namespace gw
