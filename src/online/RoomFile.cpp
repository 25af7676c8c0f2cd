/*
 * Keeps a room record on disk as one line of JSON. Reading checks size, syntax and required fields
 * before it fills a record, so the caller gets a whole one or none. Writing builds a second file
 * and renames it over the old one; durablyWritten() follows once the change to the file has been
 * made.
 */
#include "online/RoomFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/DurableFile.h"

namespace gw {

std::optional<RoomRecord> RoomRecord::read(const std::string& path, std::string& why) {
    why.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    constexpr std::size_t kMostBytes = 4096;  // a room file is a few short texts
    // One byte more than the limit is asked for: a file of 4096 bytes passes, while a longer one
    // yields 4097 and is refused.
    text.resize(kMostBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    // With exceptions off, bad syntax gives a discarded value and an oversized text a null one;
    // neither is an object, so the test below refuses both.
    const auto j = text.size() > kMostBytes ? nlohmann::json() : nlohmann::json::parse(text, nullptr, false);
    auto isText = [&j](const char* key) { return j.contains(key) && j[key].is_string() && !j[key].empty(); };
    if (!j.is_object() || !isText("roomId") || !isText("rejoinKey") || !isText("deviceId") ||
        !j.contains("level") || !j["level"].is_number_integer() || !j.contains("seed") ||
        !j["seed"].is_number_unsigned()) {
        why = path + ": not a room file";
        return std::nullopt;
    }
    RoomRecord r;
    r.server = j.contains("server") && j["server"].is_string() ? j["server"].get<std::string>() : "";
    r.roomId = j["roomId"].get<std::string>();
    r.rejoinKey = j["rejoinKey"].get<std::string>();
    r.deviceId = j["deviceId"].get<std::string>();
    r.level = j["level"].get<int>();
    r.seed = j["seed"].get<unsigned long long>();
    return r;
}

bool RoomRecord::write(const std::string& path) const {
    const nlohmann::ordered_json j = {{"server", server},     {"roomId", roomId}, {"rejoinKey", rejoinKey},
                                      {"deviceId", deviceId}, {"level", level},   {"seed", seed}};
    // A failure before the rename leaves the earlier record under its own name.
    const std::string tmp = path + ".tmp";
    std::error_code ec;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        // The rights are narrowed while the file is still empty, before the rejoin key goes in.
        std::filesystem::permissions(tmp, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     ec);
        out << j.dump() << "\n";
        if (!out) return false;
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) return false;
    durablyWritten();
    return true;
}

void RoomRecord::remove(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    durablyWritten();
}

}  // namespace gw
