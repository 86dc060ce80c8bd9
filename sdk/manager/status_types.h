#pragma once
// The full-screen status popups of the SDK: which kinds exist and what one of them shows.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ZenkoSDK {

// The login raises NoConnection, UpdateGameVersion and Maintenance; None and UpdateSDKVersion are
// never raised by the game.
enum class StatusTypes : std::int32_t {
    None = 0,
    NoConnection = 1,
    UpdateGameVersion = 2,
    UpdateSDKVersion = 3,
    Maintenance = 4
};

std::string_view ToString(StatusTypes type);
std::optional<StatusTypes> ParseStatusType(std::string_view name);

// What one status popup shows; copied when passed.
struct StatusData {
    std::string statusSprite;  // picture (asset path)
    std::string statusTitle;
    std::string statusDescription;
    std::string statusButtonTitle;  // caption of the popup's one button
    std::function<void()> statusButtonAction;
};

// One entry of the settings' list of status popups.
struct StatusContainer {
    ZenkoSDK::StatusTypes StatusTypes = ZenkoSDK::StatusTypes::None;
    ZenkoSDK::StatusData StatusData;
};

}  // namespace ZenkoSDK
