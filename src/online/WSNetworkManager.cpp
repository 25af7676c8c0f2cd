#include "online/WSNetworkManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "common/InputLimits.h"
#include "common/MainThreadCall.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/net/WebSocketClient.h"

namespace gw {

namespace {
// A message as the log may show it: the key that lets this device take its seat back after a
// drop is a secret between it and the relay, so its value is left out.
std::string withoutSecrets(std::string text) {
    static const std::string kKey = "\"rejoinKey\":\"";
    for (size_t at = text.find(kKey); at != std::string::npos; at = text.find(kKey, at + 1)) {
        const size_t from = at + kKey.size();
        const size_t end = text.find('"', from);
        if (end == std::string::npos) break;
        text.replace(from, end - from, "(hidden)");
    }
    return text;
}
}  // namespace

bool WSNetworkManager::TestNetwork = false;

const char* toString(WSNetworkManager::ConnState s) {
    switch (s) {
        case WSNetworkManager::ConnState::None: return "None";
        case WSNetworkManager::ConnState::Opening: return "Opening";
        case WSNetworkManager::ConnState::Open: return "Open";
        case WSNetworkManager::ConnState::Closing: return "Closing";
        case WSNetworkManager::ConnState::Closed: return "Closed";
    }
    return "None";
}

WSNetworkManager& WSNetworkManager::instance() {
    static WSNetworkManager manager;
    return manager;
}

void WSNetworkManager::resetInstance() {
    WSNetworkManager& m = instance();
    m._webSocket.reset();  // joins the I/O thread: no event of it comes after this
    m._sendList.clear();
    m._state = ConnState::None;
    m._endpointOverride.clear();
    m._deviceId.clear();
    m._roomId.clear();
    m._rejoinKey.clear();
    m._lastSeq = -1;
    m._sent.clear();
    m._joinText.clear();
    m._awaitingResume = false;
    m._rebuilding = false;
    m._wasOpen = false;
    m._closedByUs = false;
    m.onReceived = nullptr;
    m.onReceivedOwn = nullptr;
    m.onOpened = nullptr;
    m.onClosed = nullptr;
    ++m._generation;
}

WSNetworkManager::~WSNetworkManager() { _webSocket.reset(); }

std::string WSNetworkManager::endpoint() const {
    if (!_endpointOverride.empty()) return _endpointOverride;
    return Settings::Instance().getString(TestNetwork ? "online_test_server" : "online_server", kDefaultEndpoint);
}

// ---------------------------------------------------------------- the encoder

std::string WSNetworkManager::tileText(Vector3Int t) {
    return std::to_string(t.x) + "," + std::to_string(t.y) + "," + std::to_string(t.z);
}

void WSNetworkManager::doJsonWriter(std::string& out, const NetValue& value) {
    struct Writer {
        std::string& out;
        void text(const std::string& s) { out += nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }
        void operator()(int i) { out += std::to_string(i); }
        void operator()(float f) { (*this)(static_cast<double>(f)); }
        void operator()(double d) { out += nlohmann::json(d).dump(); }
        void operator()(bool b) { out += b ? "true" : "false"; }
        void operator()(const Vector3Int& t) { text(tileText(t)); }
        void operator()(const std::string& s) { text(s); }
        void operator()(const NetList& l) {
            out += '[';
            for (size_t i = 0; i < l.size(); ++i) {
                if (i) out += ',';
                doJsonWriter(out, l[i]);
            }
            out += ']';
        }
        void operator()(const NetMap& m) {
            out += '{';
            for (size_t i = 0; i < m.size(); ++i) {
                if (i) out += ',';
                text(m[i].first);
                out += ':';
                doJsonWriter(out, m[i].second);
            }
            out += '}';
        }
    };
    std::visit(Writer{out}, value.v);
}

std::string WSNetworkManager::getJsonStr(Type type, NetMap dict) const {
    // "uuid" and "type" replace any entries of the same name and always come last.
    std::erase_if(dict, [](const auto& kv) { return kv.first == "uuid" || kv.first == "type"; });
    dict.emplace_back("uuid", _deviceId);
    dict.emplace_back("type", toString(type));
    std::string out;
    doJsonWriter(out, NetValue(std::move(dict)));
    return out;
}

// ---------------------------------------------------------------- the connection

void WSNetworkManager::connect() {
    _webSocket.reset();
    ++_generation;
    _sendList.clear();
    _wasOpen = false;
    _closedByUs = false;
    _closedCleanly = false;
    const int gen = _generation;
    auto toMain = [this, gen](std::function<void()> call) {
        MainThreadCall::Instance().post([this, gen, call = std::move(call)] {
            if (gen == _generation) call();
        });
    };
    WebSocketClient::Events events;
    events.opened = [this, toMain] { toMain([this] { opened(); }); };
    events.error = [toMain](const std::string& what) { toMain([what] { Log::error("WS Error!!" + what); }); };
    events.closed = [this, toMain](const std::string& why, bool retrying) {
        toMain([this, why, retrying] { closed(why, retrying); });
    };
    events.message = [this, toMain](const std::string& text) { toMain([this, text] { received(text); }); };
    WebSocketClient::Backoff backoff;
    backoff.reconnect = true;
    backoff.maxPerSecond = kMaxMessagesPerSecond;
    _state = ConnState::Opening;
    _webSocket = std::make_unique<WebSocketClient>(endpoint(), std::move(events), backoff);
    _webSocket->open();
}

void WSNetworkManager::send(Type type, NetMap params) { send(getJsonStr(type, std::move(params))); }

void WSNetworkManager::resumeRoom(std::string roomId, std::string rejoinKey) {
    _roomId = std::move(roomId);
    _rejoinKey = std::move(rejoinKey);
    _lastSeq = -1;  // the whole log, from its first message
    _sent.clear();
    _rebuilding = true;
}

void WSNetworkManager::send(const std::string& message) {
    if (!_webSocket) return;
    Log::info("WS Send:" + withoutSecrets(message));
    if (!_roomId.empty()) {
        // In a room every message is kept: one the relay turns out not to have (lost with a
        // dropped connection, or built while away) is sent again when the room is back.
        if (_state == ConnState::Closing || _state == ConnState::None) {
            Log::warning("WS Send dropped: the connection is " + std::string(toString(_state)));
            return;
        }
        _sent.push_back(message);
        if (_state == ConnState::Open && !_awaitingResume) _webSocket->send(message);
        if (_state == ConnState::Closed) {
            _closedByUs = false;
            _state = ConnState::Opening;
            _webSocket->open();
        }
        return;
    }
    if (_joinText.empty() && message.find("\"type\":\"JoinRoom\"") != std::string::npos) _joinText = message;
    switch (_state) {
        case ConnState::Open: _webSocket->send(message); break;
        case ConnState::Opening:
            // Sent in order once the connection has opened (the room request right after the
            // battle starts must not be lost).
            _sendList.push_back(message);
            break;
        case ConnState::Closed:
            _sendList.push_back(message);
            _closedByUs = false;
            _state = ConnState::Opening;
            _webSocket->open();
            break;
        case ConnState::Closing:
        case ConnState::None: Log::warning("WS Send dropped: the connection is " + std::string(toString(_state))); break;
    }
}

void WSNetworkManager::close() {
    if (!_webSocket || _state == ConnState::Closed || _state == ConnState::Closing) return;
    _closedByUs = true;
    _state = ConnState::Closing;
    _webSocket->close();
}

void WSNetworkManager::clearSendList() { _sendList.clear(); }

void WSNetworkManager::dropForTest() {
    if (_webSocket) _webSocket->dropForTest();
}

void WSNetworkManager::opened() {
    Log::info("WS Opened!!");
    _state = ConnState::Open;
    if (!_roomId.empty()) {
        // Back after a drop (or a restart): ask for the same room and everything after the last
        // message seen; what this device sent meanwhile waits for the relay's "Resumed".
        NetMap params{{"roomId", _roomId}};
        if (!_rejoinKey.empty()) params.emplace_back("rejoinKey", _rejoinKey);
        params.emplace_back("seq", static_cast<int>(_lastSeq < 0 ? 0 : _lastSeq));
        std::string rejoin = getJsonStr(Type::JoinRoom, std::move(params));
        Log::info("WS Send:" + withoutSecrets(rejoin));
        _webSocket->send(rejoin);
        _awaitingResume = true;
    } else if (_wasOpen && !_joinText.empty() && std::find(_sendList.begin(), _sendList.end(), _joinText) == _sendList.end()) {
        // Dropped while waiting for a second player: the relay closed that room; ask again.
        Log::info("WS Send:" + _joinText);
        _webSocket->send(_joinText);
    }
    _wasOpen = true;
    for (const std::string& text : _sendList) _webSocket->send(text);
    _sendList.clear();
    if (onOpened) onOpened();
}

void WSNetworkManager::closed(const std::string& why, bool retrying) {
    Log::info("WS Closed!!" + why);
    _closedCleanly = _closedByUs && why == WebSocketClient::kAnsweredClose;
    // A dropped connection comes back by itself: what waits to be sent goes out then.
    if (retrying && !_closedByUs) {
        _state = ConnState::Opening;
    } else {
        _state = ConnState::Closed;
        _sendList.clear();
    }
    if (onClosed) onClosed(why);
}

void WSNetworkManager::received(const std::string& text) {
    Log::info("WS Received:" + withoutSecrets(text));
    if (text.size() <= limits::kMessageBytes) {
        // The relay numbers the messages of a room: one already seen (replayed after a
        // reconnection) is not applied twice. The room id is kept for rejoining.
        auto j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_object()) {
            if (auto seq = j.find("seq"); seq != j.end() && seq->is_number_integer()) {
                const long long n = seq->get<long long>();
                if (n <= _lastSeq) {
                    Log::info("WS message " + std::to_string(n) + " already applied: dropped");
                    return;
                }
                _lastSeq = n;
            }
            auto type = j.find("type");
            if (type != j.end() && type->is_string() && *type == "Resumed") return resumed(j);
            if (auto from = j.find("uuid"); from != j.end() && from->is_string() && *from == _deviceId &&
                                            j.contains("seq")) {
                // One of this device's own messages from the room's log.
                if (!_rebuilding) {
                    Log::info("WS own message " + std::to_string(_lastSeq) + " handed back: already applied");
                    return;
                }
                _sent.push_back(text);
                if (onReceivedOwn) onReceivedOwn(text);
                return;
            }
            auto room = j.find("roomId");
            if (type != j.end() && type->is_string() && *type == "JoinRoom" && room != j.end() && room->is_string()) {
                _roomId = room->get<std::string>();
                auto key = j.find("rejoinKey");
                if (key != j.end() && key->is_string()) _rejoinKey = key->get<std::string>();
            }
        }
    }
    if (onReceived) onReceived(text);
}

void WSNetworkManager::resumed(const nlohmann::json& j) {
    auto sent = j.find("sent");
    const long long had = sent != j.end() && sent->is_number_unsigned() ? sent->get<long long>() : -1;
    if (_rebuilding) {
        _rebuilding = false;
        Log::info("WS the room's log is replayed: " + std::to_string(_sent.size()) + " of this device's message(s)");
    }
    _awaitingResume = false;
    if (had < 0 || static_cast<size_t>(had) > _sent.size()) {
        Log::error("WS Resumed names " + std::to_string(had) + " of this device's messages; it sent " +
                   std::to_string(_sent.size()));
        return;
    }
    if (static_cast<size_t>(had) < _sent.size())
        Log::info("WS sending again " + std::to_string(_sent.size() - had) + " message(s) the relay did not get");
    for (size_t i = static_cast<size_t>(had); i < _sent.size(); ++i) _webSocket->send(_sent[i]);
}

}  // namespace gw
