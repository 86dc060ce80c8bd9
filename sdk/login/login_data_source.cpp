/*
 * Passes the game's document to the waiting login manager.
 */
#include "sdk/login/login_data_source.h"

#include "engine/core/log.h"
#include "sdk/login/process_deep_link_mngr.h"

namespace ZenkoSDK {

void LoginDataSource::DeliverLoginData(std::string documentJson) {
    auto* manager = ProcessDeepLinkMngr::Instance();
    if (!manager) {
        engine::Log::Warning("LoginDataSource: no login manager is waiting for the game data");
        return;
    }
    // Text first, flag second: the login's wait ends on the flag and then reads the text.
    ProcessDeepLinkMngr::data = std::move(documentJson);
    manager->isDataLoaded = true;
}

}  // namespace ZenkoSDK
