/*
 * Turns the JSON text of an input script into a checked list of events in frame order.
 * loadInputScript reads the file under a size limit and passes the text to parseInputScript, which
 * checks the array one object at a time, with readPoint and readFrames testing the shapes that
 * several events share. The first fault ends the parse with an error that names the event's index,
 * so a caller gets either the whole script or none of it. lastFrame then works on the finished
 * list.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/JsonFile.h"
#include "platform/Resources.h"

namespace gw {
namespace {
using json = nlohmann::json;

// Writes out only once both numbers have passed, so a refused point leaves it as it was. The
// caller words the error.
bool readPoint(const json& v, Vector2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
}

// Takes the gesture's own object, not the event around it. A missing "frames" is fine and means 1;
// one that is present but wrong is an error, not replaced by the default.
bool readFrames(const json& o, int& out) {
    if (!o.contains("frames")) {
        out = 1;
        return true;
    }
    // The range is tested as long long because get<int> would silently narrow a huge number into
    // one that might pass. A value written 2.0 is refused too, since it is stored as a float.
    if (!o["frames"].is_number_integer() || o["frames"].get<long long>() < 1 || o["frames"].get<long long>() > 100000)
        return false;
    out = o["frames"].get<int>();
    return true;
}
}  // namespace

// A gesture counts to its end: a drag at frame 10 with frames 5 yields 15. The list is sorted by
// starting frame, so a long early drag can outlast the final entry, which is why every event is
// looked at.
int InputScript::lastFrame() const {
    int last = -1;
    for (const auto& e : events) {
        int end = e.frame;
        if (e.kind == InputEvent::Kind::Drag || e.kind == InputEvent::Kind::Pinch) end += e.frames;
        last = std::max(last, end);
    }
    return last;
}

// fileName only labels the errors; nothing is opened here. An empty array is a valid script
// without events, for which lastFrame gives -1.
Loaded<InputScript> parseInputScript(const std::string& text, const std::string& fileName) {
    auto parsed = parseJsonText(text, fileName);
    if (!parsed) return parsed.error();
    const json& doc = parsed->doc;
    auto err = [&](const std::string& where, const std::string& what) { return LoadError{fileName, 0, where, what}; };
    if (!doc.is_array()) return err("", "expected an array of events");
    InputScript script;
    for (size_t i = 0; i < doc.size(); ++i) {
        const json& o = doc[i];
        const std::string where = "event " + std::to_string(i);
        if (!o.is_object()) return err(where, "expected an object");
        // The contains test must come first, as [] on a const object needs the key to exist. The
        // upper bound also keeps lastFrame's sum within int: 100000000 plus at most 100000 frames.
        if (!o.contains("frame") || !o["frame"].is_number_integer() || o["frame"].get<long long>() < 0 ||
            o["frame"].get<long long>() > 100000000)
            return err(where, "\"frame\" must be a whole number from 0");
        InputEvent e;
        e.frame = o["frame"].get<int>();
        // Counts the keys besides "frame". An event {"frame": 3} ends with 0 and one holding both
        // "tapTile" and "clock" ends with 2; both are refused after the loop.
        int kinds = 0;
        for (auto it = o.begin(); it != o.end(); ++it) {
            const std::string& k = it.key();
            const json& v = it.value();
            if (k == "frame") continue;
            ++kinds;
            if (k == "tapTile") {
                e.kind = InputEvent::Kind::TapTile;
                if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer())
                    return err(where, "\"tapTile\" must be [x, y] in whole tiles");
                e.tileX = v[0].get<int>();
                e.tileY = v[1].get<int>();
            } else if (k == "tapLevel") {
                e.kind = InputEvent::Kind::TapLevel;
                if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > 100000)
                    return err(where, "\"tapLevel\" must be a level number from 1");
                e.level = v.get<int>();
            } else if (k == "clock") {
                e.kind = InputEvent::Kind::Clock;
                // The limit comes to 315360000 seconds, counting years of 365 days.
                if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 10LL * 365 * 86400)
                    return err(where, "\"clock\" must be whole seconds from 0 to ten years");
                e.seconds = v.get<long long>();
            } else if (k == "resize") {
                e.kind = InputEvent::Kind::Resize;
                if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer() ||
                    v[0].get<long long>() < 1 || v[1].get<long long>() < 1 || v[0].get<long long>() > 16384 ||
                    v[1].get<long long>() > 16384)
                    return err(where, "\"resize\" must be [width, height] in pixels, from 1 to 16384");
                e.tileX = v[0].get<int>();
                e.tileY = v[1].get<int>();
            } else if (k == "tapScreen") {
                e.kind = InputEvent::Kind::TapScreen;
                if (!readPoint(v, e.point)) return err(where, "\"tapScreen\" must be [x, y] in pixels");
            } else if (k == "drag") {
                e.kind = InputEvent::Kind::Drag;
                // from may already be filled when "to" fails; that does no harm, as the error
                // return drops the event.
                if (!v.is_object() || !v.contains("from") || !v.contains("to") || !readPoint(v["from"], e.from) ||
                    !readPoint(v["to"], e.to))
                    return err(where, "\"drag\" needs \"from\" and \"to\" as [x, y]");
                if (!readFrames(v, e.frames)) return err(where, "\"frames\" must be a whole number from 1");
            } else if (k == "pinch") {
                e.kind = InputEvent::Kind::Pinch;
                if (!v.is_object() || !v.contains("center") || !readPoint(v["center"], e.point) ||
                    !v.contains("from") || !v["from"].is_number() || !v.contains("to") || !v["to"].is_number())
                    return err(where, "\"pinch\" needs \"center\" [x, y] and the distances \"from\" and \"to\"");
                e.fromDistance = v["from"].get<float>();
                e.toDistance = v["to"].get<float>();
                if (!readFrames(v, e.frames)) return err(where, "\"frames\" must be a whole number from 1");
            } else if (k == "tapButton" || k == "screenshot" || k == "dump") {
                e.kind = k == "tapButton"    ? InputEvent::Kind::TapButton
                         : k == "screenshot" ? InputEvent::Kind::Screenshot
                                             : InputEvent::Kind::Dump;
                if (!v.is_string() || v.get<std::string>().empty())
                    return err(where, quotedValue(k) + " must be a non-empty text");
                e.text = v.get<std::string>();
            } else {
                // A misspelt key stops the load instead of being skipped. That includes a "frames"
                // put beside "drag" rather than inside it.
                return err(where, "unknown event " + quotedValue(k));
            }
        }
        if (kinds != 1) return err(where, "expected exactly one event besides \"frame\"");
        script.events.push_back(std::move(e));
    }
    // Events may stand in the file in any order. Equal frames keep their written order, so a
    // button press listed before a dump at frame 40 still comes first. Sorting waits until the
    // checks are done, so that the index in an error is the position in the file.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return script;
}

Loaded<InputScript> loadInputScript(const std::string& path) {
    auto text = Resources::readLimited(path, limits::kDataFileBytes);
    if (!text) return text.error();
    return parseInputScript(*text, path);
}

}  // namespace gw
