/*
 * Pairs clients into rooms of two, numbers and logs what they send, and passes each message to the
 * other member. The server's handlers drive it: a connection's first message must be a join, which
 * opens a room, completes one or takes back a seat, and later messages are relayed. A client entry
 * names its room and seat while the seat names its connection, and the two have to be changed
 * together. A dropped member's seat is kept for a while, and the log lets it catch up on its
 * return.
 */
#include "relay/Relay.h"

#include <algorithm>

#include "online/MessageType.h"
#include "relay/RelayText.h"

namespace gw {

using Json = nlohmann::ordered_json;
using Cause = WebSocketServer::Cause;

using namespace relay_text;

Relay::Relay(WebSocketServer& server, Options options) : server_(server), options_(options) {
    server_.setHandlers({
        [this](ConnectionId id, const std::string& peer) { opened(id, peer); },
        [this](ConnectionId id, std::string&& text) { message(id, std::move(text)); },
        [this](ConnectionId id, const WebSocketServer::CloseInfo& info) { closed(id, info); },
    });
}

// Gives as much as is known so far, for example "client 7 (PEER, device D)", and only "client 7"
// once the entry is erased.
std::string Relay::who(ConnectionId id) const {
    std::string text = "client " + std::to_string(id);
    auto it = clients_.find(id);
    if (it == clients_.end()) return text;
    text += " (" + it->second.peer;
    if (!it->second.deviceId.empty()) text += ", device " + it->second.deviceId;
    return text + ")";
}

void Relay::refuse(ConnectionId id, uint16_t code, const std::string& why) {
    warn(who(id) + " refused: " + why + " (close " + std::to_string(code) + ")");
    server_.close(id, code, why);
}

void Relay::opened(ConnectionId id, const std::string& peer) { clients_[id].peer = peer; }

void Relay::message(ConnectionId id, std::string&& text) {
    auto it = clients_.find(id);
    // Text from a connection without an entry is ignored.
    if (it == clients_.end()) return;
    Client& client = it->second;
    std::string why;
    Json message = parseClientMessage(text, why);
    if (!why.empty()) return refuse(id, relay_close::BadMessage, why);
    auto type = message.find("type");
    // The type is read without a check, relying on parseClientMessage having set why when there is
    // none.
    const bool isJoin = *type == toString(MessageType::JoinRoom);
    if (client.roomId.empty()) {
        if (!isJoin) return refuse(id, relay_close::JoinFirst, "a message before JoinRoom");
        return join(id, client, message);
    }
    if (isJoin) {
        // A repeated join is ignored rather than refused, so the client keeps its seat.
        note(who(id) + " sent JoinRoom again in room " + client.roomId + "; not relayed");
        return;
    }
    relayMessage(id, client, message);
}

void Relay::join(ConnectionId id, Client& client, const Json& message) {
    std::string why;
    const auto request = readJoin(message, why);
    if (!request) return refuse(id, relay_close::BadMessage, why);
    // Set before anything else because match() compares and stores it, and the log lines name it.
    client.deviceId = request->deviceId;
    if (!request->roomId) return match(id, client);

    // A member coming back to its room.
    auto found = rooms_.find(*request->roomId);
    // A room still waiting for its second player has handed out no rejoin key, so it is answered
    // as if it did not exist.
    if (found == rooms_.end() || !found->second.complete)
        return refuse(id, relay_close::NoSuchRoom, "no room " + *request->roomId);
    Room& room = found->second;
    for (int s = 0; s < 2; ++s) {
        const Seat& seat = room.seats[s];
        // Device and key must both match, and a seat that is gone cannot be taken back. The test
        // for an empty key keeps a missing one from matching a seat without a key.
        if (seat.state != Seat::State::Gone && seat.deviceId == client.deviceId && !request->rejoinKey.empty() &&
            request->rejoinKey == seat.rejoinKey)
            return rejoin(id, client, room, s, request->lastSeq);
    }
    // A wrong key, another device and a seat given up all end here with the same answer.
    refuse(id, relay_close::RoomFull, "room " + room.id + " is full");
}

void Relay::match(ConnectionId id, Client& client) {
    // The oldest open room, unless its player is this same device.
    for (auto it = openRooms_.begin(); it != openRooms_.end(); ++it) {
        Room& room = rooms_.at(*it);
        Seat& first = room.seats[0];
        // A device is never paired with itself; its own waiting room is passed over and stays
        // open.
        if (first.deviceId == client.deviceId) continue;
        // This invalidates the iterator, which is fine only because the branch returns without
        // another step of the loop.
        openRooms_.erase(it);
        Seat& second = room.seats[1];
        second = {Seat::State::Connected, client.deviceId, newRejoinKey(), id, 0};
        // The first player's key is made only now, since a room cannot be rejoined before it is
        // complete.
        first.rejoinKey = newRejoinKey();
        client.roomId = room.id;
        client.seat = 1;
        room.complete = true;
        note("room " + room.id + " complete: " + who(first.connection) + " plays 0, " + who(id) + " plays 1");
        sendRoomStart(room, 0);
        sendRoomStart(room, 1);
        return;
    }
    // Checked only when a new room is needed, so a full relay still lets players complete the
    // rooms that are waiting.
    if (rooms_.size() >= options_.maxRooms) {
        warn(who(id) + " refused: every one of the " + std::to_string(options_.maxRooms) + " rooms is taken (close " +
             std::to_string(close_code::TryAgainLater) + ")");
        server_.close(id, close_code::TryAgainLater, "the relay is full");
        return;
    }
    Room room;
    room.id = std::to_string(nextRoom_++);
    room.seats[0] = {Seat::State::Connected, client.deviceId, {}, id, 0};
    client.roomId = room.id;
    client.seat = 0;
    openRooms_.push_back(room.id);
    note("room " + room.id + " opened by " + who(id));
    // The room is moved from here, so its id was copied to the client and the open list
    // beforehand.
    rooms_.emplace(room.id, std::move(room));
}

// Sends JoinRoom, then RoundBegin, to one seat. The key in it is that seat's own; the other
// member's key is not revealed. Also used on a rejoin, when the client gets the same key again.
void Relay::sendRoomStart(const Room& room, int seat) {
    Json players = Json::array();
    for (int s = 0; s < 2; ++s) players.push_back({{"ownner", s}, {"uuid", room.seats[s].deviceId}});
    Json join = {{"roomId", room.id},
                 {"players", std::move(players)},
                 {"rejoinKey", room.seats[seat].rejoinKey},
                 {"type", toString(MessageType::JoinRoom)}};
    Json begin = {{"roomId", room.id}, {"type", toString(MessageType::RoundBegin)}};
    const ConnectionId to = room.seats[seat].connection;
    server_.send(to, join.dump());
    server_.send(to, begin.dump());
}

void Relay::rejoin(ConnectionId id, Client& client, Room& room, int s, uint64_t lastSeq) {
    Seat& seat = room.seats[s];
    if (seat.state == Seat::State::Connected) {
        // The old connection may not have noticed it is dead yet: the new one takes the seat.
        auto old = clients_.find(seat.connection);
        // With its room cleared, the old connection's closing returns early in closed() and cannot
        // mark the retaken seat as away.
        if (old != clients_.end()) old->second.roomId.clear();
        note("room " + room.id + ": " + who(seat.connection) + " replaced by a new connection");
        server_.close(seat.connection, relay_close::Replaced, "replaced by a new connection");
    }
    seat.state = Seat::State::Connected;
    seat.connection = id;
    // Makes the timer started by the last drop outdated, see closed().
    ++seat.awayCount;
    client.roomId = room.id;
    client.seat = s;
    // Entry i holds seq i + 1, so lastSeq is also the index of the first missing entry. With 5
    // entries and lastSeq 3, entries 3 and 4 (seq 4 and 5) are sent; a lastSeq of 9 is cut to 5
    // and nothing is sent.
    const uint64_t from = std::min<uint64_t>(lastSeq, room.log.size());
    note("room " + room.id + ": " + who(id) + " is back after seq " + std::to_string(lastSeq) + "; " +
         std::to_string(room.log.size() - from) + " message(s) sent again");
    sendRoomStart(room, s);
    for (uint64_t i = from; i < room.log.size(); ++i) server_.send(id, room.log[i]);
    // Comes after the missed messages, so on receiving it the client has been sent the log up to
    // logSeq. "sent" tells it how many of its own messages were relayed.
    Json resumed = {{"roomId", room.id}, {"logSeq", room.log.size()}, {"sent", seat.relayed}, {"type", kResumed}};
    server_.send(id, resumed.dump());
    const Seat& other = room.seats[1 - s];
    // The member was away when the other left and got no PeerLeft then, or may have missed it, so
    // it is told now.
    if (other.state == Seat::State::Gone) {
        Json left = {{"roomId", room.id}, {"uuid", other.deviceId}, {"type", kPeerLeft}};
        server_.send(id, left.dump());
    }
}

void Relay::relayMessage(ConnectionId id, Client& client, Json& message) {
    Room& room = rooms_.at(client.roomId);
    if (!room.complete) {
        note(who(id) + " sent a message in room " + room.id + " before a second player came; not relayed");
        return;
    }
    // Both fields are set here, replacing whatever the client put in them.
    message["uuid"] = client.deviceId;
    message["seq"] = room.log.size() + 1;
    // Invalid UTF-8 is replaced instead of making dump throw.
    std::string text = message.dump(-1, ' ', false, Json::error_handler_t::replace);
    // Tested before anything is changed, so a refused message leaves no gap in seq. With a limit
    // of 1000 and 950 bytes logged, a text of 50 still fits and one of 51 is refused.
    if (room.logBytes + text.size() > options_.maxLogBytes)
        return refuse(id, relay_close::LogFull, "room " + room.id + " has too long a log");
    room.logBytes += text.size();
    ++room.seats[client.seat].relayed;
    const Seat& other = room.seats[1 - client.seat];
    // Sent before the text is moved into the log. A member that is away gets it from there when it
    // rejoins.
    if (other.state == Seat::State::Connected) server_.send(other.connection, text);
    room.log.push_back(std::move(text));
}

void Relay::closed(ConnectionId id, const WebSocketServer::CloseInfo& info) {
    // Taken first, because who() finds nothing more once the entry is erased.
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
    Seat& seat = room.seats[client.seat];
    // The seat may already belong to a newer connection, whose state must not be touched.
    if (seat.connection != id) return;
    seat.connection = 0;
    // Nobody else is in the room and no key exists to return with, so it is removed at once
    // instead of being kept.
    if (!room.complete) {
        note("room " + room.id + " closed: " + name + " left before a second player came (" + why + ")");
        std::erase(openRooms_, room.id);
        rooms_.erase(found);
        return;
    }
    if (!mayComeBack(info.cause)) {
        note("room " + room.id + ": " + name + " left (" + why + ")");
        seatGone(room, client.seat, "left");
        return;
    }
    seat.state = Seat::State::Away;
    // The count identifies this absence. Starting from 0, a drop makes it 1, a return 2 and a
    // second drop 3; the first timer then finds the seat away but 3 instead of 1, and leaves it to
    // the second timer.
    const uint64_t awayCount = ++seat.awayCount;
    note("room " + room.id + ": " + name + " dropped (" + why + "); its seat is kept for " +
         seconds(options_.roomKeep));
    // Captures the id and seat number rather than references, because the room may be erased
    // before the timer fires.
    server_.after(options_.roomKeep, [this, roomId = room.id, s = client.seat, awayCount] {
        auto kept = rooms_.find(roomId);
        if (kept == rooms_.end()) return;
        Seat& away = kept->second.seats[s];
        if (away.state != Seat::State::Away || away.awayCount != awayCount) return;
        note("room " + roomId + ": device " + away.deviceId + " did not come back in time");
        seatGone(kept->second, s, "did not come back");
    });
}

// May erase the room, so callers must not use their reference to it afterwards.
void Relay::seatGone(Room& room, int s, const std::string& why) {
    room.seats[s].state = Seat::State::Gone;
    room.seats[s].connection = 0;
    const Seat& other = room.seats[1 - s];
    // A member that is away is not told now; rejoin() sends it PeerLeft when it returns.
    if (other.state == Seat::State::Connected) {
        Json left = {{"roomId", room.id}, {"uuid", room.seats[s].deviceId}, {"type", kPeerLeft}};
        server_.send(other.connection, left.dump());
    }
    removeIfEmpty(room);
}

void Relay::removeIfEmpty(Room& room) {
    // A seat that is away still holds the room, so the log remains for its member until the
    // keeping time has passed.
    for (const Seat& seat : room.seats)
        if (seat.state == Seat::State::Connected || seat.state == Seat::State::Away) return;
    note("room " + room.id + " closed: " + std::to_string(room.log.size()) + " message(s) relayed");
    rooms_.erase(room.id);
}

}  // namespace gw
