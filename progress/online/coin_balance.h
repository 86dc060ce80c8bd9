#pragma once
// The player's platform coin balance as last known, the one figure every join call sends beside the
// document. It lives with the SDK manager; progress code reaches it only through here.
#include "sdk/manager/zenko_sdk_manager.h"

#include <cstdint>

namespace CoinBalance {
inline int32_t Get() { return ZenkoSDK::ZenkoSDKManager::userCoin; }
inline void Set(int32_t coins) { ZenkoSDK::ZenkoSDKManager::userCoin = coins; }
}  // namespace CoinBalance
