// The parts of the WebSocket client that both of its builds share (the desktop's on Beast, the
// browser's on the page's WebSocket): the state names and the reading of a ws:// address.
#include <algorithm>
#include <string>

#include "platform/net/WebSocketClient.h"

namespace gw {

// The switch has no default, so the last return is reached only by a value outside the four
// states, which then reads as "Closed".
const char* toString(WebSocketClient::State s) {
    switch (s) {
        case WebSocketClient::State::Connecting: return "Connecting";
        case WebSocketClient::State::Open: return "Open";
        case WebSocketClient::State::Closing: return "Closing";
        case WebSocketClient::State::Closed: return "Closed";
    }
    return "Closed";
}

bool WebSocketClient::parseUrl(const std::string& url, Endpoint& out, std::string& why) {
    const std::string scheme = "ws://";
    if (url.compare(0, scheme.size(), scheme) != 0) {
        why = "\"" + url + "\" is not a ws:// address";
        return false;
    }
    std::string rest = url.substr(scheme.size());
    const size_t slash = rest.find('/');
    out.target = slash == std::string::npos ? "/" : rest.substr(slash);
    std::string hostPort = rest.substr(0, slash);
    const size_t colon = hostPort.rfind(':');
    if (colon == std::string::npos) {
        out.host = hostPort;
        out.port = "80";
    } else {
        out.host = hostPort.substr(0, colon);
        out.port = hostPort.substr(colon + 1);
    }
    if (out.host.empty()) {
        why = "\"" + url + "\" names no host";
        return false;
    }
    // At most five digits keeps std::stoi within int: "99999" converts and is then refused as
    // above 65535, while a longer run of digits never reaches it.
    const bool digits = !out.port.empty() && out.port.size() <= 5 &&
                        std::all_of(out.port.begin(), out.port.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || std::stoi(out.port) == 0 || std::stoi(out.port) > 65535) {
        why = "\"" + url + "\" has no usable port";
        return false;
    }
    return true;
}

// Reads a comma-separated list in order and stops at the first bad entry, leaving the earlier ones
// in out. An empty entry, as after a trailing comma, fails the scheme check.
bool WebSocketClient::parseUrls(const std::string& urls, std::vector<Endpoint>& out, std::string& why) {
    out.clear();
    size_t start = 0;
    for (;;) {
        const size_t comma = urls.find(',', start);
        Endpoint e;
        if (!parseUrl(urls.substr(start, comma == std::string::npos ? std::string::npos : comma - start), e, why))
            return false;
        out.push_back(std::move(e));
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

}  // namespace gw
