#pragma once
// The login scene's loader of the player's game data: once the deep-link login has accepted a token,
// it loads the online document through the platform's "me" call and hands its JSON text to the login,
// which then joins the game with it. A load that fails is tried again after 1 s, 2 s, 4 s ... up to
// 30 s, so a short network loss does not leave the login waiting for good.
#include "engine/core/routine.h"
#include "sdk/login/login_data_source.h"

class FirstDataChecker : public ZenkoSDK::LoginDataSource {
public:
    // Starts the login-time load; its completion hands the document to the login.
    void FirstDataCheck();
    bool Delivered() const { return delivered; }

    void OnStart() override;

private:
    engine::Routine WaitForLogin();

    bool delivered = false;
};

// Adds a FirstDataChecker on its own object to the scene being built (the login scene).
void AddFirstDataChecker();
