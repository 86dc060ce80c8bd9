#pragma once
// Shared set-up of the services tests: a fresh harness (the engine clears the managers' static instances
// when it goes away, so each test starts without any).
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/testing/test_harness.h"
#include "services/game_manager.h"
#include "services/level_manager.h"
#include "services/save_manager.h"
#include "services/update_service.h"

#include <gtest/gtest.h>

class ServicesTest : public ::testing::Test {
protected:
    // An update service on an object that survives scene loads, as the game places it.
    UpdateService* AddUpdateService() {
        auto* object = engine::GameObject::Create("UpdateService");
        engine::DontDestroyOnLoad(object);
        return object->AddComponent<UpdateService>();
    }

    engine::testing::Harness h;
};

// A plain object whose methods serve as handlers and actions; it records what ran.
struct Recorder {
    std::vector<std::string>* journal = nullptr;
    int runs = 0;
    void Tick() {
        ++runs;
        if (journal) journal->push_back("tick");
    }
    void Tock() {
        ++runs;
        if (journal) journal->push_back("tock");
    }
    engine::Callback<> TickCallback() { return engine::Callback<>::Bind(this, &Recorder::Tick); }
    engine::Callback<> TockCallback() { return engine::Callback<>::Bind(this, &Recorder::Tock); }
};
