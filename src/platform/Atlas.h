// A picture atlas: the pictures of one folder of the game's art ("player0" path arrows,
// "Animation" unit frames, "build" buildings, "UI" markers and icons), found by name. The build
// draws the art into folders of PNG files; each folder lists its pictures in manifest.txt, one
// "name<TAB>file" a line, so that the many frame names of one clip can share one picture. A PNG
// in the folder is also found by its own file name.
//
// The atlases are read once, at their first lookup, from the art folder: the one set at
// start-up, else an art/ folder beside the executable (or beside a folder above it), else the
// build's own. Without art every atlas is empty and the game draws its own plates; one warning
// says so.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

namespace gw {

class Atlas {
public:
    // The art folder; setArtDir also forgets the atlases read so far.
    static void setArtDir(const std::string& dir);
    static const std::string& artDir();
    // Finds the art folder: explicit > art/ beside the executable or a folder above it > the build's.
    static std::string locateArtDir(const std::string& explicitDir, const std::string& argv0);

    // The atlas of that name, read at the first call (empty when the folder is missing).
    static const Atlas& get(const std::string& name);
    // Reads one atlas folder; bad manifest lines are skipped with a warning naming the line.
    static Atlas load(const std::string& folder);
    // The credit lines of the art's sources, "" when the art has none.
    static std::string credits();

    bool has(const std::string& picture) const { return files_.count(picture) != 0; }
    // File path of a picture, or "" when the atlas has none of that name.
    std::string path(const std::string& picture) const;
    size_t size() const { return files_.size(); }
    bool empty() const { return files_.empty(); }

private:
    std::string folder_;
    std::unordered_map<std::string, std::string> files_;  // picture name -> file in folder_
};

}  // namespace gw
