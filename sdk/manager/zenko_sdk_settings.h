#pragma once
// The SDK's settings asset "Datas/ZenkoSDKSettings" (assets/Datas/ZenkoSDKSettings.json): the game's own
// values on the platform. Read once and kept; every Get() returns the same settings object.
//
// Keys, one per field below, with the same names. Enumerations are written by name ("Coin",
// "NoConnection"). Templates are resource paths of object templates; pictures are asset paths.
#include "sdk/manager/status_types.h"
#include "sdk/pay/pay_types.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace ZenkoSDK {

// The icon of one currency in the confirmation popup.
struct Currency {
    CurrencyType currencyType = CurrencyType::Coin;
    std::string image;  // asset path
};

struct ZenkoSDKSettings {
    std::string MainSceneName = "Init";  // the scene the login ends in
    std::string ZenkoLauncherBundleID;   // the launcher's Android package id
    std::string ZenkoLauncherGameLink;   // opens this game in the launcher; "{game_id}" stays as written
    std::string ConfirmationPopup = "ZenkoSDK/ConfirmationPopupV2";          // template of the payment confirmation
    std::string TransactionResultPopup = "ZenkoSDK/TransactionResultPopup";  // template of the payment result
    std::string GameTitle;                                                   // shown in confirmations
    std::string GameSlug;                                                    // the game's key on the platform
    std::vector<Currency> Currencies;                                        // icon per currency type
    std::string GameImage;                                                   // the game's picture in confirmations
    std::vector<StatusContainer> statusDatas;                                // texts and pictures per status popup
    std::string PublisherTitle;                                              // named as the recipient of payments

    // The launcher's store page: "market://details?id=" followed by the package id.
    std::string ZenkoLauncherURL() const { return "market://details?id=" + ZenkoLauncherBundleID; }

    // The first entry for `type`, or null.
    const StatusContainer* FindStatus(StatusTypes type) const;
    // The icon of the first entry for `type`; empty when there is none.
    std::string CurrencyImage(CurrencyType type) const;

    // The settings, read from the asset at the first call. A missing or malformed asset gives the
    // defaults above (logged), and a malformed entry is skipped (logged): the game keeps running.
    static const ZenkoSDKSettings& Get();
    // Uses `settings` instead of the asset from now on (tests and tools); null goes back to the asset.
    static void Replace(std::shared_ptr<const ZenkoSDKSettings> settings);

    static ZenkoSDKSettings FromJson(const nlohmann::json& data);
};

}  // namespace ZenkoSDK
