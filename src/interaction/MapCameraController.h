// The battle map's camera controller, made with each battle screen: it holds the main camera
// and, as it comes, shows an interstitial when one is ready. It never waits for one: when none
// is ready the battle opens as it is.
#pragma once

namespace gw {

class Camera;

class MapCameraController {
public:
    explicit MapCameraController(Camera& camera);
    Camera* _camera;
    // An interstitial was shown as the controller came.
    bool showedInterstitial = false;
};

}  // namespace gw
