// What the battle shows on top of the units when something happens to them: floating damage
// and healing numbers, the spark of a hit, the flash and trail of a strike, an explosion with
// smoke and a scorch mark when a unit dies, the white flash of a critical blow, a "!" over a
// unit whose walk stopped on sighting an enemy, units refreshed by a skill flashing, and a burst
// where a defence gem rises. The effects are read off the actors frame by frame (their hit
// points, states, gauges and counters) and live on the game clock of their own: they linger
// past the moments the rules hang off and never change them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "common/Math.h"
#include "platform/Camera.h"
#include "platform/Particles.h"
#include "platform/Renderer.h"

namespace gw {

class Actor;
class LevelMap;
class SceneObject;

// One thing worth showing, found by comparing the actors with the last frame.
struct EffectEvent {
    enum class Kind { Damage, Heal, Death, Strike, Sighted, Refreshed, SkillUsed, Gem, Critical };
    Kind kind = Kind::Damage;
    Vector3 at;             // world point of the actor (on the ground)
    float value = 0;        // hit points lost (Damage) or gained (Heal)
    Vector2 direction;      // of a strike, along the map
    bool critical = false;  // a damage dealt by a critical blow
    const Actor* actor = nullptr;
    float delay = 0;  // seconds before it shows (the answer of an exchange comes after the blow)
    Vector3 from;     // where an answer comes from (the target of the blow)
};

// Compares the actors of a battle with what they were at the last look.
class EffectsWatch {
public:
    // The events since the last call; the first look at an actor gives none for it.
    // critCount: the critical flashes asked for so far (a rise marks this frame's damage critical).
    std::vector<EffectEvent> observe(const std::vector<Actor*>& actors, int critCount);
    void reset() { seen_.clear(); }

private:
    struct Seen {
        std::string uid;
        float hp = 0;
        std::string state;
        int operatorCnt = 0;
        int sighted = 0;
        int co = 0;
        int ownner = 0;
        bool alive = true;
    };
    std::map<const Actor*, Seen> seen_;
    int critCount_ = -1;
    int refreshWindow_ = 0;  // looks left in which a unit given back its action counts as refreshed
};

// The number text a hit-point change shows: "-23" for a loss, "+50" for a gain (truncated, a
// change below 1 shows as 1), as the forecast counts them.
std::string effectNumber(float change);

class Effects {
public:
    Effects(Renderer& renderer, Camera& camera);
    ~Effects();
    Effects(const Effects&) = delete;
    Effects& operator=(const Effects&) = delete;

    // The effects of one view (made on first use).
    static Effects& of(const void* owner, Renderer& renderer, Camera& camera);
    static void release(const void* owner);

    // Reads the actors under root, advances the effects to the game clock and draws them.
    void update(SceneObject& root);
    void draw();
    // The line that tells the player what to pick now ("Choose a target", the skill's prompt),
    // on a dark band at the top of the view; nothing when no choice is open.
    void drawPrompt(LevelMap& map);
    // That line's text for the map's state now ("" when there is none).
    static std::string promptOf(LevelMap& map);
    // Starts the effects of events (update does this with what it sees).
    void start(const std::vector<EffectEvent>& events);

    // The floating numbers showing now (text, world point), oldest first.
    struct Floater {
        std::string text;
        Vector3 at;
        float age = 0, life = 1.3f;
        Color color;
        bool critical = false;
    };
    const std::vector<Floater>& floaters() const { return floaters_; }
    const Particles& particles() const { return particles_; }

private:
    struct Mark {  // a picture-less mark: ring, scorch, "!" or flash
        enum class Kind { Scorch, Sighted, Ring, Shock } kind;
        Vector3 at;
        float age = 0, life = 1;
        Color color;
        float size = 1;  // of a shock ring
    };
    TextureId textTexture(const std::string& s, int size, Color color);
    void advance(float dt);
    Renderer* renderer_;
    Camera* camera_;
    EffectsWatch watch_;
    Particles particles_;
    std::vector<Floater> floaters_;
    std::vector<EffectEvent> pending_;  // events waiting for their delay
    std::vector<Mark> marks_;
    float critFlash_ = 0;  // seconds left of the critical screen flash
    double lastClock_ = -1;
    TextureId disc_ = 0, ring_ = 0, white_ = 0;
    std::map<std::tuple<std::string, int, std::uint32_t>, TextureId> texts_;
};

}  // namespace gw
