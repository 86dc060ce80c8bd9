#pragma once
// Saves the board of a run in progress once it has settled after a launch, so that a run survives the
// app being killed (a crash, the system ending the process) and the next start restores it as it was a
// moment before. Pausing the app and quitting it keep their own handling in the gameplay manager.
//
// A launch marks the board for saving; the save happens on the first frame on which every board cube
// moves slower than SETTLED_SPEED (or MAX_WAIT after the launch, for a cube that never quite stops), at
// least MIN_INTERVAL after the previous save, while the launcher listens (not during a stage
// transition, a popup or after the run ended) and the run is not lost. The board of a lost run is
// never saved. Times are game seconds.
#include "engine/core/component.h"
#include "engine/core/object.h"

class GameplayManager;
class Player;

class BoardAutosave : public engine::Component {
public:
    static constexpr float MIN_INTERVAL = 1.0f;    // seconds between two saves
    static constexpr float SETTLED_SPEED = 0.05f;  // m/s below which a cube counts as at rest
    static constexpr float MAX_WAIT = 3.0f;        // seconds after a launch the save waits for the board to rest

    // A launch happened: the board is saved once it has settled.
    void OnLaunched();
    // A save is waiting for the board to settle.
    bool Pending() const { return pending; }
    // Saves made so far.
    int Saves() const { return saves; }

    // Set by the scene builder.
    engine::Handle<GameplayManager> manager;
    engine::Handle<Player> player;

    void OnStart() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    bool MaySave() const;
    bool Settled() const;

    bool pending = false;
    int saves = 0;
    double launchedAt = 0;
    double savedAt = -MIN_INTERVAL;
};
