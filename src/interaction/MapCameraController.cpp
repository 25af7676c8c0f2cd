/*
 * Stores the camera's address and asks for an interstitial once, during construction.
 */
#include "interaction/MapCameraController.h"

#include "services/ISAdsManager.h"

namespace gw {

MapCameraController::MapCameraController(Camera& camera) : _camera(&camera) {
    showedInterstitial = ISAdsManager::instance().showInterstitial(false);
}

}  // namespace gw
