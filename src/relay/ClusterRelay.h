// A relay node of a cluster: several relay processes share their rooms through one Redis server,
// so the two members of a room may be connected to different nodes, and a member whose node dies
// comes back on any other. A client sees the same relay as when one process runs alone (see
// Relay.h): the same JoinRoom, RoundBegin, "uuid" and "seq", rejoining with the room's key, the
// Resumed message and PeerLeft.
//
// What Redis holds (every key under "gw:"):
//   gw:rooms:next       the last room id handed out
//   gw:open             the rooms waiting for a second player, oldest first
//   gw:room:ID          the room: per seat s (0, 1) "dev<s>" its device id, "key<s>" the
//                       SHA-1 digest of its rejoin key (the key itself is never stored),
//                       "state<s>" (c connected, a away, g gone), "epoch<s>" (counts the
//                       connections that took the seat), "node<s>" the node of the latest one,
//                       "sent<s>" its messages in the log; "complete" (0 or 1), "bytes" (the
//                       log's length)
//   gw:room:ID:log      the room's log: the relayed messages in order, entry i has "seq" i + 1
//   gw:node:NAME        present while the node is alive (refreshed every second)
//   gw:waiting:DEVICE   the room a first player opened (so that it gets its seat back when its
//                       node dies before the room's JoinRoom reached it)
// A message is logged, counted and published on the room's channel (named like its key) by one
// script, so that "seq" and the order are the same for every node. The room's channel carries
//   m<s>:<seq>:<text>   seat s sent the message with that seq
//   j                   the room is complete
//   r<s>:<epoch>        seat s was taken by a new connection (an older one is closed)
//   l<s>                seat s is gone
// Each node hands a member the messages of its room in seq order; when one is missing (Redis
// restarted, or a message was published before the node listened) it reads them from the log.
// Rooms whose members all stay away expire from Redis after an hour without a message.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/net/WebSocketServer.h"
#include "relay/Relay.h"
#include "relay/RedisLink.h"

namespace gw {

class ClusterRelay {
public:
    using Options = Relay::Options;

    // Installs itself as the server's handlers; node names this process in Redis and the logs.
    ClusterRelay(WebSocketServer& server, RedisLink& redis, Options options, std::string node);

    // The rooms with a member on this node.
    std::size_t roomCount() const { return rooms_.size(); }
    const std::string& node() const { return node_; }

private:
    using ConnectionId = WebSocketServer::ConnectionId;
    using Json = nlohmann::ordered_json;

    struct Seat {
        ConnectionId connection = 0;  // 0: the seat's member is not on this node
        uint64_t epoch = 0;
        uint64_t delivered = 0;  // the last seq this member was given (or sent itself)
    };
    struct Room {
        std::string id;
        std::array<std::string, 2> devices;
        std::array<Seat, 2> seats;
        bool complete = false;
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

    void join(ConnectionId id, Client& client, const Json& message);
    void match(ConnectionId id, Client& client);
    void rejoin(ConnectionId id, Client& client, const std::string& roomId, const std::string& key, uint64_t lastSeq);
    void relayMessage(ConnectionId id, Client& client, Json& message);
    void sendRoomStart(const Room& room, int seat, const std::string& rejoinKey);
    // A new rejoin key for the seat's member here: its digest goes to Redis, the key to the member.
    void handOutKey(Room& room, int seat);
    void seatAway(Room& room, int seat, uint64_t epoch, const std::string& name, const std::string& why);
    void seatGone(const std::string& roomId, int seat, uint64_t epoch, bool onlyIfAway);
    void leaveLocally(Room& room, int seat);

    void published(const std::string& channel, const std::string& text);
    // Brings the room's members on this node up to date with Redis: the room's start, if it was
    // completed meanwhile, and every message of the log they have not been given.
    void catchUp(Room& room);
    void heartbeat();

    void refuse(ConnectionId id, uint16_t code, const std::string& why);
    void busy(ConnectionId id, const std::string& what);
    std::string who(ConnectionId id) const;

    WebSocketServer& server_;
    RedisLink& redis_;
    Options options_;
    std::string node_;
    std::unordered_map<ConnectionId, Client> clients_;
    std::map<std::string, Room> rooms_;  // by id: the rooms with a member here
};

}  // namespace gw
