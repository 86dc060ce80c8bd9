/*
 * Gives the payment enums their text spellings, parses currency names back, fills a confirmation
 * from the SDK settings when it is constructed, and formats prices.
 */
#include "sdk/pay/pay_types.h"

#include "sdk/manager/zenko_sdk_settings.h"

#include <fmt/format.h>

namespace ZenkoSDK {

std::string_view ToString(ProcessType type) {
    switch (type) {
        case ProcessType::GamePurchase:
            return "GamePurchase";
        case ProcessType::Reward:
            return "Reward";
    }
    // Reached by a value outside the enumerators, such as one cast from an integer.
    return "Unknown";
}

std::string_view ToString(CurrencyType type) {
    switch (type) {
        case CurrencyType::Coin:
            return "Coin";
        case CurrencyType::XP:
            return "XP";
    }
    return "Unknown";
}

std::optional<CurrencyType> ParseCurrencyType(std::string_view name) {
    // The match is exact, so "coin" gives nullopt.
    if (name == "Coin") return CurrencyType::Coin;
    if (name == "XP") return CurrencyType::XP;
    return std::nullopt;
}

Confirmation::Confirmation(ProcessType type, std::string description, CurrencyType currency, double amount)
    : ApplicationName(ZenkoSDKSettings::Get().GameTitle),
      To(ZenkoSDKSettings::Get().PublisherTitle),
      Type(type),
      Description(std::move(description)),
      Currency(currency),
      Amount(amount) {}

// Fifteen significant digits drop binary rounding noise: 0.1 + 0.2 shows as "0.3". From 1e15
// upwards the exponent form appears.
std::string FormatAmount(double amount) { return fmt::format("{:.15g}", amount); }

}  // namespace ZenkoSDK
