// Constant values shared across the game's rules and screens. Tables that belong to one
// subsystem (terrain keys, movement costs) live with the code that reads them.
#pragma once

#include "common/Vector3Int.h"
#include "common/Math.h"

namespace gw::AppConst {

inline constexpr int FullHp = 100;
inline constexpr float PosClosBound = 150;
inline constexpr float Epsilon = 0.001f;
inline constexpr float ANISPEED = 0.8f;
inline constexpr float ActorDefaultRoX = -13;
inline constexpr float HpDelayTime = 0.08f;
inline constexpr float HpTime = 0.02f;
inline constexpr float AIDelayNext = 0.4f;
inline constexpr bool AiMoveDebugMoveTile = true;
inline constexpr float ActorRotate = 20;
inline constexpr float WorldActorRotate = 50;
inline constexpr Vector3Int V3INTDefault{-9999, -9999, -9999};
inline constexpr Vector3 V3Default{-9999, -9999, -9999};
inline constexpr float WorldCameraRotation = -45;
inline constexpr float WorldCameraFOV = 20;
inline constexpr Vector2 WorldCameraSensorSize{26.1f, 9.35f};
inline constexpr float GameCameraRotation = -13;
inline constexpr float GameCameraFOV = 40;
inline constexpr Vector2 GameCameraSensorSize{36, 24};
inline constexpr float WorldCameraScaleMin = 20, WorldCameraScaleMax = 30;
inline constexpr float GameCameraScaleMin = 40, GameCameraScaleMax = 50;
inline constexpr int TiLiRestoreTime = 300;
inline constexpr int BuildingAlertMP = 5;

}  // namespace gw::AppConst
