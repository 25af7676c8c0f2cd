// The room an online battle is played in, kept in a small file while the battle lasts so that a
// game closed in the middle of it (or ended by a fault) can go back to its seat: the relay, the
// room id, the rejoin key the relay gave this device, the device id, the level and its seed.
// The file is readable by this user only (the rejoin key proves the seat) and is removed when
// the battle ends.
#pragma once

#include <optional>
#include <string>

namespace gw {

struct RoomRecord {
    std::string server, roomId, rejoinKey, deviceId;
    int level = -1;
    unsigned long long seed = 0;

    // nullopt with why empty when there is no file; with why set when it is not a room file.
    static std::optional<RoomRecord> read(const std::string& path, std::string& why);
    bool write(const std::string& path) const;
    static void remove(const std::string& path);
};

}  // namespace gw
