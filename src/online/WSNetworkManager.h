// The online connection: one WebSocket to the relay, the messages this device sends (commands,
// round ends, purchases, the end of the battle) and the ones it receives. Outgoing messages are
// compact JSON objects: the message's own members in order, then "uuid" (this device's id) and
// last "type" (the kind by name). What arrives is handed to the game on the main thread, one
// message at a time, through the main-thread call queue; the connection's events never touch
// game state themselves.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "common/Vector3Int.h"
#include "online/MessageType.h"

namespace gw {

class WebSocketClient;

// A value of a message member: number, float, bool, tile ("x,y,z"), text (an enumeration by
// its name), a list or a map (members in order).
struct NetValue;
using NetList = std::vector<NetValue>;
using NetMap = std::vector<std::pair<std::string, NetValue>>;
struct NetValue {
    std::variant<int, float, double, bool, Vector3Int, std::string, NetList, NetMap> v;
    NetValue(int i) : v(i) {}
    NetValue(float f) : v(f) {}
    NetValue(double d) : v(d) {}
    NetValue(bool b) : v(b) {}
    NetValue(Vector3Int t) : v(t) {}
    NetValue(std::string s) : v(std::move(s)) {}
    NetValue(const char* s) : v(std::string(s)) {}
    NetValue(NetList l) : v(std::move(l)) {}
    NetValue(NetMap m) : v(std::move(m)) {}
};

class WSNetworkManager {
public:
    using Type = MessageType;
    // How the connection stands, as the main thread has been told.
    enum class ConnState { None, Opening, Open, Closing, Closed };

    static WSNetworkManager& instance();
    // Closes any connection and forgets everything (tests; the end of a battle).
    static void resetInstance();
    ~WSNetworkManager();

    // Selects the test relay's address instead of the game's.
    static bool TestNetwork;
    // Where the relay is: the stored settings "online_server" / "online_test_server"
    // (ws://HOST:PORT), else the default below; setEndpoint (--server) overrides both.
    static constexpr const char* kDefaultEndpoint = "ws://127.0.0.1:1357";
    // Messages written a second at most (the relay refuses more than 50 from one client).
    static constexpr double kMaxMessagesPerSecond = 40;
    std::string endpoint() const;
    void setEndpoint(std::string url) { _endpointOverride = std::move(url); }
    // This device's id, written as "uuid" in every message.
    void setDeviceId(std::string id) { _deviceId = std::move(id); }
    const std::string& deviceId() const { return _deviceId; }

    // Runs on the main thread with every received message text (the battle manager applies it).
    std::function<void(const std::string& text)> onReceived;
    // Runs on the main thread with this device's own messages as the room's log hands them back
    // to a game restarted in the middle of a battle (see resumeRoom); they rebuild the battle.
    std::function<void(const std::string& text)> onReceivedOwn;
    // Runs on the main thread when the connection opens / closes (the front end's notices).
    std::function<void()> onOpened;
    std::function<void(const std::string& why)> onClosed;

    // Makes the client for the endpoint and opens it. A connection that drops is opened again
    // after a pause; on its return the room is asked for again (a JoinRoom with the room id,
    // the rejoin key the relay gave and the last "seq" seen). The relay answers with what came
    // meanwhile and last "Resumed" with how many of this device's messages it holds: those it
    // never got (lost with the connection, or built while it was away) go out again then, in
    // order, before anything newer.
    void connect();
    // The game was closed in the middle of an online battle and started again: the next
    // connect() asks for this room with its whole log, and until "Resumed" this device's own
    // messages of the log come back through onReceivedOwn (the battle is rebuilt from them and
    // the other player's).
    void resumeRoom(std::string roomId, std::string rejoinKey);
    // A restarted game is still being handed the room's log.
    bool rebuilding() const { return _rebuilding; }
    const std::string& rejoinKey() const { return _rejoinKey; }
    // This device's messages since it is in a room, as the relay has them or will get them.
    const std::vector<std::string>& sentInRoom() const { return _sent; }
    // Builds the message and sends it; members of params come first, then "uuid" and "type".
    void send(Type type, NetMap params = {});
    // Sends a message text: at once when open; kept in the send list while opening or closed
    // (a closed connection is opened again); dropped while closing and when there is no client.
    void send(const std::string& message);
    // Closes the connection (the player quit online play); it is not opened again by itself.
    void close();
    void clearSendList();

    // The message text of a kind with its members (compact JSON, "uuid" then "type" last).
    std::string getJsonStr(Type type, NetMap dict) const;
    // Writes one value as JSON, recursively over lists and maps.
    static void doJsonWriter(std::string& out, const NetValue& value);
    // "x,y,z".
    static std::string tileText(Vector3Int t);

    ConnState state() const { return _state; }
    const std::vector<std::string>& sendList() const { return _sendList; }
    bool hasClient() const { return _webSocket != nullptr; }
    // The room this device is in ("" before the relay has put it in one) and the last "seq" seen.
    const std::string& roomId() const { return _roomId; }
    long long lastSeq() const { return _lastSeq; }
    // Ends the connection as a network fault would (tests of reconnecting).
    void dropForTest();
    // The last close() was answered by the relay, so everything sent before it reached the relay.
    bool closedCleanly() const { return _closedCleanly; }
    // A rejoin is out and the relay's "Resumed" has not come yet.
    bool awaitingResume() const { return _awaitingResume; }

private:
    WSNetworkManager() = default;
    void opened();
    void closed(const std::string& why, bool retrying);
    void received(const std::string& text);
    void resumed(const nlohmann::json& message);

    std::unique_ptr<WebSocketClient> _webSocket;
    std::vector<std::string> _sendList;
    ConnState _state = ConnState::None;
    std::string _endpointOverride;
    std::string _deviceId;
    std::string _roomId;
    std::string _rejoinKey;  // what the relay asks a returning member to show
    long long _lastSeq = -1;
    std::vector<std::string> _sent;  // this device's messages since it is in the room
    std::string _joinText;           // the JoinRoom sent before the relay gave a room
    bool _awaitingResume = false;    // a rejoin is out: newer messages wait for "Resumed"
    bool _rebuilding = false;
    bool _wasOpen = false;  // the connection has been open before (a reopening rejoins the room)
    bool _closedByUs = false;
    bool _closedCleanly = false;
    // Bumped when the client is replaced: events of an older client are ignored.
    int _generation = 0;
};

const char* toString(WSNetworkManager::ConnState s);

}  // namespace gw
