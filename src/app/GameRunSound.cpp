// The run's sound: which backend plays it (the device in a window; headless, a recording that
// opens no device and is written by --sound-log), the volumes from the stored settings, and
// the music of each scene: the world map's track, each battle's by its level (the table in
// data/sound/cues.json), cross-faded as the scenes change. A sound fault is one warning line;
// the game goes on silent.
#include <fstream>

#include "app/GameRun.h"
#include "platform/Audio.h"
#include "platform/JsonFile.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/WebAudio.h"
#else
#include "platform/sdl/SdlAudio.h"
#endif

namespace gw {

namespace {

constexpr int kSceneFadeMs = 1500;  // the cross-fade between the world map's and a battle's music

struct MusicTable {
    std::string world = "title";
    std::vector<std::pair<int, std::string>> battles{{0, "battle1"}};
};

MusicTable readMusicTable() {
    MusicTable table;
    const std::string path = Resources::dataDir() + "/sound/cues.json";
    auto file = readJsonFile(path);
    if (!file) return table;
    const nlohmann::json& music = file->doc.is_object() ? file->doc.value("music", nlohmann::json()) : nlohmann::json();
    if (!music.is_object()) return table;
    if (music.contains("world") && music["world"].is_string()) table.world = music["world"].get<std::string>();
    if (music.contains("battles") && music["battles"].is_array()) {
        std::vector<std::pair<int, std::string>> battles;
        for (const auto& b : music["battles"]) {
            if (!b.is_object() || !b.contains("from") || !b["from"].is_number_integer() || !b.contains("track") ||
                !b["track"].is_string()) {
                Log::warning("sound: " + path + ": music.battles: each is {\"from\": level, \"track\": name}");
                return table;
            }
            battles.emplace_back(b["from"].get<int>(), b["track"].get<std::string>());
        }
        if (!battles.empty()) table.battles = std::move(battles);
    }
    return table;
}

const MusicTable& musicTable() {
    static const MusicTable table = readMusicTable();
    return table;
}

}  // namespace

void GameRun::openSound(const char* programPath) {
    if (o_.headless) {
        // Headless runs open no audio device: what would sound is only written down.
        Audio::install(std::make_unique<RecordingAudio>());
    } else {
#ifdef __EMSCRIPTEN__
        // In a browser the sound is fetched beside the page when first played.
        Audio::install(createWebAudio("sound"));
#else
        std::string error;
        auto audio = createSdlAudio(Audio::locateSoundDir(o_.soundDir, programPath ? programPath : ""), &error);
        if (!audio) Log::warning("sound: " + error + "; the game plays silent");
        Audio::install(std::move(audio));
#endif
    }
    // The settings panel's volumes reach the audio service through this hook; the stored
    // volumes are put into effect with the other settings once they are read.
    GameSettings::setVolumes = [](float music, float effects) { Audio::Instance().setVolumes(music, effects); };
}

void GameRun::playWorldMusic() { Audio::Instance().playMusic(musicTable().world, kSceneFadeMs); }

void GameRun::playBattleMusic(int level) {
    std::string track;
    for (const auto& [from, name] : musicTable().battles)
        if (level >= from) track = name;
    Audio::Instance().playMusic(track, kSceneFadeMs);
}

bool GameRun::writeSoundLog() {
    if (o_.soundLogFile.empty()) return true;
    auto* recording = dynamic_cast<RecordingAudio*>(&Audio::Instance());
    std::ofstream out(o_.soundLogFile, std::ios::binary);
    out << (recording ? recording->text() : std::string());
    return static_cast<bool>(out);
}

}  // namespace gw
