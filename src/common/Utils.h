// Small helpers used across the game: actor identities, the clock progression reads, the
// device id and its hash, and text reading.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gw::Utils {

// "prefix:N" with N the running actor counter; the counter wraps to 0 after 100000.
std::string genUUID(const std::string& prefix);
// Resets the actor counter (done when a level's map is built).
void resetUUID();
int uuidStartIdx();

// --- the clock ---
// The current UTC time in Unix seconds. Stamina refills and the last-seen time read this clock,
// so tests and input scripts can steer it with the calls below.
int64_t getTime();
// The same clock in Unix milliseconds.
int64_t getTimeMillis();
// Stops the clock at the given Unix time; it moves only by advanceClock from then on.
void setClock(int64_t unixSeconds);
// Moves the clock on by the given seconds (stopped or running).
void advanceClock(int64_t seconds);
// Back to the device's own clock.
void resetClock();

// The shortest text that reads back as exactly v ("42.25", "0.1").
std::string shortestText(float v);

// --- device identity ---
// MD5 of the text's bytes as 32 upper-case hexadecimal digits.
std::string GetMD5(const std::string& str);
// The device's own stable identifier: the system's machine id read from machineIdFile, in a
// form of this game's own; empty when the file is missing or blank.
std::string platformDeviceId(const std::string& machineIdFile = "/etc/machine-id");
// Where the device id is kept between launches (the stored settings, key "game_uuid").
struct DeviceIdStore {
    std::function<std::string()> load;
    std::function<void(const std::string&)> save;
};
// The stored device id; when none is stored yet, the MD5 of the device's identifier (or of a
// random one when the device has none), stored and returned.
std::string getDeviceUUID(const DeviceIdStore& store, const std::string& machineIdFile = "/etc/machine-id");

// The characters of a UTF-8 text, each as its byte sequence (a stray byte counts as one).
std::vector<std::string> utf8Characters(const std::string& text);

}  // namespace gw::Utils
