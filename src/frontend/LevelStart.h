// Starting a level of the campaign from the main scene: which map template a level number
// loads (the level's own "map/level{N}", the level-14 template under the test switch or when
// the level has none), loading it with that level's triggers into the battle session, and
// resuming the battle already loaded when the same level is chosen again. It also keeps the
// scene's flags of the level start: the level loaded, whether the last start resumed, and
// whether a fresh level still waits for its opening game-start pass (which the black overlay
// runs when its fade ends).
#pragma once

#include <string>

#include "common/LoadError.h"
#include "session/BattleSession.h"
#include "platform/Camera.h"

namespace gw {

class LevelStart {
public:
    int _currentPlayIdx = -1;  // the level whose battle is loaded; -1 none, 0 after a battle ended
    bool isBack = false;       // the last startGame resumed the loaded battle
    bool isStarRound = false;  // a fresh level was loaded and its game-start pass has not run
    bool _testMap = false;     // test switch: every level loads the level-14 template

    // The battle camera saved when the battle is left and put back when it is resumed.
    Vector3 _oldCameraRotation, _oldCameraVec3;
    float _oldCameraFOV = 0;

    // The template file level idx loads: "map/level{idx}" ({14} with testMap), else the level-14
    // template; "" when neither exists.
    static std::string mapTemplate(int idx, bool testMap);

    // Starts level idx in session (or resumes it when it is the level loaded): the battle lens
    // on camera, the template with the triggers of idx (Options.level is set to idx), a fresh
    // actor-id count and battle, the battle zoom limits. Without any template nothing is built
    // and the session keeps what it had. The error of a template that cannot be loaded.
    LoadStatus startGame(int idx, BattleSession& session, BattleSession::Options options, Camera& camera);
    // Remembers the battle camera (the battle is left for another screen).
    void saveCamera(const Camera& camera);
};

}  // namespace gw
