/*
 * Reads an animation controller from JSON, checks it and keeps it for sharing.
 * loadAnimationController works in a fixed order: the name, the clips, the states that refer to
 * clips by name, and last the rules on which clip a state must play, which depend on the clip
 * count. ControllerReader supplies the field readers, each returning nothing on success or an
 * error with the key path. Callers get a pointer to const, so one controller can serve many users,
 * and getAnimationController adds the cache in front of the loader.
 */
#include "platform/AnimationController.h"

#include "platform/JsonFile.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/Resources.h"

namespace gw {

using nlohmann::json;

const AnimationClip* AnimationController::clip(int position) const {
    if (position < 0 || position >= clipCount()) return nullptr;
    return &clips[static_cast<size_t>(position)];
}

int AnimationController::stateClip(const std::string& state) const {
    auto it = states.find(state);
    return it == states.end() ? -1 : it->second;
}

int AnimationController::attackClip(int attackTypeValue) const {
    // With 11 clips the three water clips take positions 4 to 6 and push the strikes back: Right 4
    // becomes 7 and Left 7 becomes 10, the last clip. With 8 clips the strikes stay at 4 to 7.
    return clipCount() == kWaterClipCount ? attackTypeValue + 3 : attackTypeValue;
}

bool AnimationController::clipNamed(int position, const std::string& clipName) const {
    const AnimationClip* c = clip(position);
    return c && c->name == clipName;
}

namespace {

// Reads one controller document, naming the key path of the first fault.
class ControllerReader {
public:
    explicit ControllerReader(std::string file) : file_(std::move(file)) {}

    LoadError error(const std::string& where, const std::string& what) const {
        return LoadError{file_, 0, where, what};
    }

    // The prefix at is either empty or ends in a dot, so at + key forms the full path, such as
    // "clips[2].name". An empty text counts as a fault, like a missing one.
    LoadStatus text(const json& obj, const std::string& at, const char* key, std::string& out) const {
        auto it = obj.find(key);
        if (it == obj.end()) return error(at + key, "is missing");
        if (!it->is_string()) return error(at + key, "expected a text, found " + jsonExcerpt(*it));
        out = it->get<std::string>();
        if (out.empty()) return error(at + key, "is empty");
        return std::nullopt;
    }

    LoadStatus number(const json& obj, const std::string& at, const char* key, float& out) const {
        auto it = obj.find(key);
        if (it == obj.end()) return error(at + key, "is missing");
        if (!it->is_number()) return error(at + key, "expected a number, found " + jsonExcerpt(*it));
        double v = it->get<double>();
        if (!std::isfinite(v)) return error(at + key, "is not a finite number");
        out = static_cast<float>(v);
        return std::nullopt;
    }

    LoadStatus flag(const json& obj, const std::string& at, const char* key, bool& out) const {
        auto it = obj.find(key);
        if (it == obj.end()) return error(at + key, "is missing");
        if (!it->is_boolean()) return error(at + key, "expected true or false, found " + jsonExcerpt(*it));
        out = it->get<bool>();
        return std::nullopt;
    }

    // A list of timed marks: every entry an object with "time" in 0 ... length and a text member.
    template <typename Mark>
    LoadStatus marks(const json& clipObj, const std::string& at, const char* key, const char* textKey, bool required,
                     float length, std::vector<Mark>& out) const {
        auto it = clipObj.find(key);
        // An optional list that is absent leaves out empty and counts as success.
        if (it == clipObj.end()) {
            if (required) return error(at + key, "is missing");
            return std::nullopt;
        }
        if (!it->is_array()) return error(at + key, "expected a list, found " + jsonExcerpt(*it));
        for (size_t i = 0; i < it->size(); ++i) {
            const json& m = (*it)[i];
            std::string here = at + key + "[" + std::to_string(i) + "].";
            if (!m.is_object())
                return error(here.substr(0, here.size() - 1), "expected an object, found " + jsonExcerpt(m));
            Mark mark;
            if (auto e = number(m, here, "time", mark.time)) return e;
            // Both ends are allowed: in a clip of length 1.0 a mark at 1.0 is accepted and one at
            // 1.01 is refused.
            if (mark.time < 0 || mark.time > length)
                return error(here + "time",
                             "time " + jsonExcerpt(m["time"]) + " lies outside the clip (0 to its length)");
            std::string name;
            if (auto e = text(m, here, textKey, name)) return e;
            // The two mark types name their text member differently, so the choice must be made at
            // compile time; a plain if would not compile for either type.
            if constexpr (std::is_same_v<Mark, AnimationFrame>)
                mark.sprite = std::move(name);
            else
                mark.name = std::move(name);
            out.push_back(std::move(mark));
        }
        // The list may stand in any order in the file. The stable sort keeps file order among
        // marks of equal time, which the header promises and Animator builds on.
        std::stable_sort(out.begin(), out.end(), [](const Mark& a, const Mark& b) { return a.time < b.time; });
        return std::nullopt;
    }

    LoadStatus clip(const json& c, size_t index, AnimationClip& out) const {
        std::string at = "clips[" + std::to_string(index) + "]";
        if (!c.is_object()) return error(at, "expected an object, found " + jsonExcerpt(c));
        at += ".";
        if (auto e = text(c, at, "name", out.name)) return e;
        if (auto e = number(c, at, "length", out.length)) return e;
        // Must be settled before the marks, whose times are measured against the length. Animator
        // also divides by it for looping clips, so zero cannot be let through.
        if (out.length <= 0) return error(at + "length", "must be above 0, found " + jsonExcerpt(c["length"]));
        if (auto e = flag(c, at, "loop", out.loop)) return e;
        if (auto e = marks(c, at, "frames", "sprite", true, out.length, out.frames)) return e;
        if (auto e = marks(c, at, "events", "name", false, out.length, out.events)) return e;
        return std::nullopt;
    }

private:
    std::string file_;
};

// States the game plays, with the position their clip must have (-1: any position).
struct StateRule {
    // One rule per required state. The meaning is used only to word the error message.
    std::string state;
    int position;
    const char* meaning;
};

// Call this only once all clips are in the controller: the strike positions come from attackClip,
// which looks at the clip count. "attack0" must play clip 4 of 8 but clip 7 of 11. States marked
// -1 must exist but may play any clip, even the same one.
std::vector<StateRule> stateRules(const AnimationController& c) {
    std::vector<StateRule> rules{
        {"loop", -1, "the idle"},
        {"go", -1, "the walk"},
        {"up", -1, "the walk upwards"},
        {"injured", AnimationController::kInjuredClip, "the hit reaction"},
        {"die", AnimationController::kDieClip, "the death"},
        {"attack0", c.attackClip(4), "the strike to the right"},
        {"attack1", c.attackClip(5), "the strike upwards"},
        {"attack2", c.attackClip(6), "the strike downwards"},
        {"attack3", c.attackClip(7), "the strike to the left"},
    };
    // Water states are demanded only of the larger set; in a set of 8 the same positions hold
    // strikes.
    if (c.clipCount() == AnimationController::kWaterClipCount) {
        rules.push_back({"water", AnimationController::kWaterClip, "the idle on water"});
        rules.push_back({"waterdie", AnimationController::kWaterDieClip, "the death on water"});
        rules.push_back({"waterinjured", AnimationController::kWaterInjuredClip, "the hit reaction on water"});
    }
    return rules;
}

}  // namespace

Loaded<std::shared_ptr<const AnimationController>> loadAnimationController(const std::string& filePath) {
    auto file = readJsonFile(filePath);
    if (!file) return file.error();
    const json& doc = file->doc;
    ControllerReader r(filePath);
    if (!doc.is_object()) return r.error("", std::string("expected an object, found ") + doc.type_name());

    auto c = std::make_shared<AnimationController>();
    c->sourceFile = filePath;
    if (auto e = r.text(doc, "", "name", c->name)) return *e;

    auto clipsIt = doc.find("clips");
    if (clipsIt == doc.end()) return r.error("clips", "is missing");
    if (!clipsIt->is_array()) return r.error("clips", "expected a list, found " + std::string(clipsIt->type_name()));
    if (clipsIt->size() != AnimationController::kLandClipCount &&
        clipsIt->size() != AnimationController::kWaterClipCount)
        return r.error("clips",
                       "has " + std::to_string(clipsIt->size()) + " clips; expected 8 (land) or 11 (with water)");
    for (size_t i = 0; i < clipsIt->size(); ++i) {
        AnimationClip clip;
        if (auto e = r.clip((*clipsIt)[i], i, clip)) return *e;
        // States refer to clips by name, so a repeated name would make the lookup below ambiguous.
        for (size_t j = 0; j < c->clips.size(); ++j)
            if (c->clips[j].name == clip.name)
                return r.error("clips[" + std::to_string(i) + "].name",
                               quotedValue(clip.name) + " is already the name of clip " + std::to_string(j));
        c->clips.push_back(std::move(clip));
    }

    auto statesIt = doc.find("states");
    if (statesIt == doc.end()) return r.error("states", "is missing");
    if (!statesIt->is_object())
        return r.error("states",
                       "expected an object of state -> clip name, found " + std::string(statesIt->type_name()));
    for (auto it = statesIt->begin(); it != statesIt->end(); ++it) {
        std::string at = "states." + excerpt(it.key());
        if (!it->is_string()) return r.error(at, "expected a clip name, found " + jsonExcerpt(*it));
        std::string clipName = it->get<std::string>();
        int pos = -1;
        // Names are unique by now, so at most one clip matches and the loop can run on without a
        // break.
        for (int i = 0; i < c->clipCount(); ++i)
            if (c->clips[static_cast<size_t>(i)].name == clipName) pos = i;
        if (pos < 0) return r.error(at, "names clip " + quotedValue(clipName) + ", which is not in the clip list");
        // Several states may share a clip, and states that no rule mentions are kept too.
        c->states[it.key()] = pos;
    }
    // A state can name an existing clip and still fail: if "die" plays clip 4, the error says the
    // death must be at position 3. Code that reads clips by position relies on this agreement.
    for (const StateRule& rule : stateRules(*c)) {
        int pos = c->stateClip(rule.state);
        if (pos < 0) return r.error("states", "has no state \"" + rule.state + "\" (" + rule.meaning + ")");
        if (rule.position >= 0 && pos != rule.position)
            return r.error("states." + rule.state, "plays the clip at position " + std::to_string(pos) + "; " +
                                                       rule.meaning + " must be the clip at position " +
                                                       std::to_string(rule.position));
    }
    return std::shared_ptr<const AnimationController>(std::move(c));
}

namespace {
std::map<std::string, std::shared_ptr<const AnimationController>>& cache() {
    static std::map<std::string, std::shared_ptr<const AnimationController>> kept;
    return kept;
}
}  // namespace

Loaded<std::shared_ptr<const AnimationController>> getAnimationController(const std::string& resourcePath) {
    // The cache key is the resolved file, so resource paths that lead to the same file share one
    // controller.
    std::string file = Resources::assetPath(resourcePath);
    auto it = cache().find(file);
    if (it != cache().end()) return it->second;
    auto loaded = loadAnimationController(file);
    if (loaded) cache()[file] = loaded.value();
    return loaded;
}

// Drops only the cache's own references; a controller still held elsewhere lives on, and the next
// request reads the file again.
void clearAnimationControllerCache() { cache().clear(); }

}  // namespace gw
