#pragma once
// What a platform-coin payment is about, as the confirmation popups show it, and how it ended.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ZenkoSDK {

enum class ProcessType : std::int32_t { GamePurchase = 0, Reward = 1 };
enum class CurrencyType : std::int32_t { Coin = 0, XP = 1 };
enum class TransactionStatus : std::int32_t { Ready = 0, Waiting = 1, Successful = 2, Failure = 3, Destroy = 4 };

// "GamePurchase", "Reward"; "Coin", "XP" (what the older popup shows, and the settings asset's spelling).
std::string_view ToString(ProcessType type);
std::string_view ToString(CurrencyType type);
std::optional<CurrencyType> ParseCurrencyType(std::string_view name);

// One payment to confirm; copied when passed.
struct Confirmation {
    // ApplicationName and To are filled from the SDK settings (GameTitle, PublisherTitle).
    Confirmation(ProcessType type, std::string description, CurrencyType currency, double amount);

    std::string ApplicationName;  // the game's title
    std::string To;               // who receives the payment
    ProcessType Type;
    std::string Description;  // what is bought
    CurrencyType Currency;
    double Amount;  // the price
};

struct TransactionResult {
    TransactionResult(bool isSuccess, std::string message) : IsSuccess(isSuccess), Message(std::move(message)) {}

    bool IsSuccess;
    std::string Message;
};

// An amount in the short general number form: 50 shows as "50", 12.5 as "12.5".
std::string FormatAmount(double amount);

}  // namespace ZenkoSDK
