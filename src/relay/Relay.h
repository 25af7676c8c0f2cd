// The relay's rooms: it pairs the game's clients two by two and passes each one's messages to
// the other. A client's first message is its JoinRoom; it waits in the oldest open room or opens
// a new one, and when the second player comes both get the room's JoinRoom (the players in
// arrival order, turn-order index 0 and 1) and RoundBegin. From then on every message goes to
// the other member with "uuid" set to its sender's device id and "seq", its place in the room's
// log. A member whose connection drops keeps its seat for a while: it comes back with a JoinRoom
// naming the room, the rejoin key it was given and the last "seq" it saw, and gets the room's
// JoinRoom, RoundBegin, every message after that seq again and last a Resumed message telling
// how many of its own messages the log holds (so that it sends again what never arrived and a
// restarted game knows when it has caught up). A member that leaves (or is
// refused) is gone, and the other is told with PeerLeft. One line is logged per room event.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/WebSocketServer.h"

namespace gw {

// Close codes of the relay's own refusals.
namespace relay_close {
constexpr uint16_t BadMessage = 4000;  // not one JSON object with a string "type"
constexpr uint16_t JoinFirst = 4001;   // a message before the JoinRoom
constexpr uint16_t RoomFull = 4002;    // a third client for a full room
constexpr uint16_t NoSuchRoom = 4004;  // a rejoin to a room that is not (or no longer) kept
constexpr uint16_t Replaced = 4005;    // the member came back on another connection
constexpr uint16_t LogFull = 4009;     // the room's log reached its size limit
}  // namespace relay_close

class Relay {
public:
    struct Options {
        std::size_t maxRooms = 1000;
        std::chrono::milliseconds roomKeep{std::chrono::minutes(2)};  // a dropped member's seat
        std::size_t maxLogBytes = 8u << 20;                           // one room's log
    };

    // Installs itself as the server's handlers.
    Relay(WebSocketServer& server, Options options);

    std::size_t roomCount() const { return rooms_.size(); }

private:
    using ConnectionId = WebSocketServer::ConnectionId;

    struct Seat {
        enum class State { Empty, Connected, Away, Gone };
        State state = State::Empty;
        std::string deviceId;
        std::string rejoinKey;
        ConnectionId connection = 0;
        uint64_t awayCount = 0;  // tells a seat-keep timer whether it is still the latest one
        uint64_t relayed = 0;    // messages of this seat in the room's log
    };
    struct Room {
        std::string id;
        std::array<Seat, 2> seats;
        bool complete = false;
        std::vector<std::string> log;  // the relayed messages; log[i] has "seq" i + 1
        std::size_t logBytes = 0;
    };
    struct Client {
        std::string peer;
        std::string deviceId;
        std::string roomId;  // empty until it joined
        int seat = -1;
    };

    void opened(ConnectionId id, const std::string& peer);
    void message(ConnectionId id, std::string&& text);
    void closed(ConnectionId id, const WebSocketServer::CloseInfo& info);

    void join(ConnectionId id, Client& client, const nlohmann::ordered_json& message);
    void match(ConnectionId id, Client& client);
    void rejoin(ConnectionId id, Client& client, Room& room, int seat, uint64_t lastSeq);
    void relayMessage(ConnectionId id, Client& client, nlohmann::ordered_json& message);
    void sendRoomStart(const Room& room, int seat);
    void seatGone(Room& room, int seat, const std::string& why);
    void removeIfEmpty(Room& room);
    void refuse(ConnectionId id, uint16_t code, const std::string& why);
    std::string who(ConnectionId id) const;

    WebSocketServer& server_;
    Options options_;
    std::unordered_map<ConnectionId, Client> clients_;
    std::map<std::string, Room> rooms_;
    std::deque<std::string> openRooms_;  // rooms waiting for a second player, oldest first
    uint64_t nextRoom_ = 1;
};

}  // namespace gw
