// A battle played through the screen for the interaction tests: a level file opened in a
// battle session, the battle interface without a renderer, the camera framed for a 1280 x 720
// screen as the game frames it, and the touch harness driving it frame by frame. The world
// starts from a fresh process state and leaves one behind.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "battle/GameManager.h"
#include "frontend/panels/BattleUi.h"
#include "frontend/panels/PanelMsg.h"
#include "frontend/panels/PanelOperator.h"
#include "interaction/TouchDriver.h"
#include "platform/Camera.h"
#include "session/BattleSession.h"
#include "tests/ProcessState.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw::test {

inline std::string fixtureMap(const std::string& name) { return std::string(GRIDWAR_FIXTURES_DIR) + "/maps/" + name; }

struct TouchWorld {
    std::unique_ptr<BattleSession> session;
    std::unique_ptr<BattleUi> ui;
    std::unique_ptr<TouchDriver> driver;
    LevelMap* map = nullptr;

    explicit TouchWorld(const std::string& path, int width = 1280, int height = 720, int level = -1) {
        resetProcessState();
        if (auto err = BattleSession::loadConfiguration()) ADD_FAILURE() << err->message();
        session = std::make_unique<BattleSession>();
        BattleSession::Options options;
        options.level = level;
        if (auto err = session->open(path, options)) ADD_FAILURE() << err->message();
        map = session->map();
        ui = std::make_unique<BattleUi>(nullptr, width, height);
        ui->install(GameManager::Instance());
        if (map) TouchDriver::setUpCamera(*map, Camera::main(), width, height);
        driver = std::make_unique<TouchDriver>(*session, *ui);
        // What a person is offered is always legal.
        LevelMap::onCommandRefused = [](const std::string& why) { ADD_FAILURE() << "a person's " << why; };
        GameManager::Instance().gameStartTrigger();
        driver->settle(5);
    }
    ~TouchWorld() {
        LevelMap::onCommandRefused = nullptr;
        driver.reset();
        if (GameManager::Instance()._levelMap == map) GameManager::Instance().endGame();
        ui.reset();
        session.reset();
        resetProcessState();
    }
    TouchWorld(const TouchWorld&) = delete;
    TouchWorld& operator=(const TouchWorld&) = delete;

    GameManager& gm() { return GameManager::Instance(); }
    Actor* at(Vector3Int t) { return gm().getActorByTile(t); }
    WarActor* unitAt(Vector3Int t) {
        Actor* a = at(t);
        return a && a->isWarActor() ? static_cast<WarActor*>(a) : nullptr;
    }
    // The open popup of a kind (the newest), or none.
    template <typename T>
    T* popup() {
        auto& layer = ui->canvas().popupLayer().children();
        for (auto it = layer.rbegin(); it != layer.rend(); ++it)
            for (auto& c : (*it)->children())
                if (auto* p = dynamic_cast<T*>(c.get()); p && (*it)->visible) return p;
        return nullptr;
    }
    PanelOperator* menu() { return popup<PanelOperator>(); }
    PanelMsg* forecast() { return popup<PanelMsg>(); }
    void tap(Vector3Int t) { driver->tapTile(t); }
    bool press(const std::string& button) { return driver->pressButton(button); }
    bool settle(double s = 30) { return driver->settle(s); }
};

}  // namespace gw::test
