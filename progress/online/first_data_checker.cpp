/*
 * Waits for the deep-link login to start, then has the DataManager load the player's data,
 * repeating with a delay between attempts until the load's callback sets `delivered` and passes
 * the document text to the login.
 */
#include "progress/online/first_data_checker.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "progress/online/data_manager.h"
#include "progress/online/save_tracker.h"
#include "sdk/login/process_deep_link_mngr.h"

void FirstDataChecker::OnStart() { StartRoutine(WaitForLogin()); }

engine::Routine FirstDataChecker::WaitForLogin() {
    co_await engine::WaitUntil{[] {
        // The login object may not exist yet; a null instance counts as not started.
        const ZenkoSDK::ProcessDeepLinkMngr* login = ZenkoSDK::ProcessDeepLinkMngr::Instance();
        return login && login->processStarted;
    }};
    for (int failures = 0; !delivered;) {
        FirstDataCheck();
        // The end of loading does not itself mean success: `delivered`, set only in the load's
        // callback, decides.
        co_await engine::WaitUntil{[] { return !DataManager::Instance()->isLoading(); }};
        if (delivered) break;
        const double delay = SaveTracker::RetryDelay(++failures);
        engine::Log::Warning("FirstDataChecker: the game data did not load; trying again in {} s", delay);
        co_await engine::WaitRealSeconds{static_cast<float>(delay)};
    }
}

void FirstDataChecker::FirstDataCheck() {
    // The callback may run after this component is gone; the handle then tests false and nothing
    // is touched.
    engine::Handle<FirstDataChecker> self(this);
    DataManager::Instance()->LoadData(
        [self] {
            if (!self) return;
            engine::Log::Warning("Data Loaded From First Data Checker!");
            self->delivered = true;
            self->DeliverLoginData(DataManager::Instance()->DocumentTextForJoin());
        },
        true);
}

void AddFirstDataChecker() { engine::GameObject::Create("FirstDataChecker")->AddComponent<FirstDataChecker>(); }
