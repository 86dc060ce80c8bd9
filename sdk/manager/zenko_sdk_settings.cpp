/*
 * Turns a JSON asset into one settings object that its callers share, and tolerates bad input
 * piece by piece. The small readers give nothing for an entry they cannot use, and FromJson logs
 * and skips it. Get loads on first use into a holder that Replace also writes to. Because Get
 * hands out plain references, replaced objects are kept alive.
 */
#include "sdk/manager/zenko_sdk_settings.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_instance.h"

namespace ZenkoSDK {
namespace {

constexpr const char* kAssetPath = "Datas/ZenkoSDKSettings";

struct SettingsHolder {
    std::shared_ptr<const ZenkoSDKSettings> current;
    // Settings replaced while references to them may still be held; kept so those never dangle.
    std::vector<std::shared_ptr<const ZenkoSDKSettings>> retired;
};
// A function-local static is built at the first call, so it is ready even if a static initializer
// elsewhere asks for it.
SettingsHolder& Holder() {
    static SettingsHolder h;
    return h;
}

// A missing key is passed over silently and a value of another type is logged. Both leave `out`
// untouched, so whatever it held before the call is the default.
void ReadText(const nlohmann::json& data, const char* key, std::string& out) {
    auto it = data.find(key);
    if (it == data.end()) return;
    if (it->is_string())
        out = it->get<std::string>();
    else
        engine::Log::Warning("ZenkoSDKSettings: \"{}\" must be text; keeping \"{}\"", key, out);
}

// An enumeration given by name, or by its number.
template <typename E, typename Parse>
std::optional<E> ReadEnum(const nlohmann::json& value, Parse parse) {
    if (value.is_string()) return parse(value.template get<std::string>());
    if (value.is_number_integer()) {
        auto n = value.template get<std::int64_t>();
        // The test is made on the 64-bit value before the cast, so -1 or 17 gives nothing instead
        // of being converted.
        if (n >= 0 && n <= 16) return static_cast<E>(n);
    }
    return std::nullopt;
}

// Both keys are required and StatusData must be an object, but the texts inside it are optional:
// an empty object gives an entry with the default texts.
std::optional<StatusContainer> ReadStatusContainer(const nlohmann::json& entry) {
    if (!entry.is_object()) return std::nullopt;
    auto type = entry.find("StatusTypes");
    auto data = entry.find("StatusData");
    if (type == entry.end() || data == entry.end() || !data->is_object()) return std::nullopt;
    auto parsed = ReadEnum<StatusTypes>(*type, ParseStatusType);
    if (!parsed) return std::nullopt;
    StatusContainer c;
    c.StatusTypes = *parsed;
    ReadText(*data, "statusSprite", c.StatusData.statusSprite);
    ReadText(*data, "statusTitle", c.StatusData.statusTitle);
    ReadText(*data, "statusDescription", c.StatusData.statusDescription);
    ReadText(*data, "statusButtonTitle", c.StatusData.statusButtonTitle);
    return c;
}

// Only the type is required. An entry without an image is still kept, and a lookup then returns
// its default empty path, just as for a currency that is not listed.
std::optional<Currency> ReadCurrency(const nlohmann::json& entry) {
    if (!entry.is_object()) return std::nullopt;
    auto type = entry.find("currencyType");
    if (type == entry.end()) return std::nullopt;
    auto parsed = ReadEnum<CurrencyType>(*type, ParseCurrencyType);
    if (!parsed) return std::nullopt;
    Currency c;
    c.currencyType = *parsed;
    ReadText(entry, "image", c.image);
    return c;
}

}  // namespace

// The pointer leads into statusDatas, so it lives as long as this settings object. For settings
// obtained from Get that holds even after a Replace, which retires the object instead of freeing
// it.
const StatusContainer* ZenkoSDKSettings::FindStatus(StatusTypes type) const {
    for (const auto& c : statusDatas)
        if (c.StatusTypes == type) return &c;
    return nullptr;
}

std::string ZenkoSDKSettings::CurrencyImage(CurrencyType type) const {
    for (const auto& c : Currencies)
        if (c.currencyType == type) return c.image;
    return {};
}

ZenkoSDKSettings ZenkoSDKSettings::FromJson(const nlohmann::json& data) {
    ZenkoSDKSettings s;
    if (!data.is_object()) {
        engine::Log::Error("ZenkoSDKSettings: the asset must be a JSON object; using the defaults");
        return s;
    }
    ReadText(data, "MainSceneName", s.MainSceneName);
    ReadText(data, "ZenkoLauncherBundleID", s.ZenkoLauncherBundleID);
    ReadText(data, "ZenkoLauncherGameLink", s.ZenkoLauncherGameLink);
    ReadText(data, "ConfirmationPopup", s.ConfirmationPopup);
    ReadText(data, "TransactionResultPopup", s.TransactionResultPopup);
    ReadText(data, "GameTitle", s.GameTitle);
    ReadText(data, "GameSlug", s.GameSlug);
    ReadText(data, "GameImage", s.GameImage);
    ReadText(data, "PublisherTitle", s.PublisherTitle);
    // A list that is missing or not an array stays empty without a log. Inside an array each bad
    // entry is dropped on its own, and the others keep their order, which decides which duplicate
    // a lookup finds.
    if (auto it = data.find("Currencies"); it != data.end() && it->is_array()) {
        for (const auto& entry : *it) {
            if (auto c = ReadCurrency(entry))
                s.Currencies.push_back(*c);
            else
                engine::Log::Warning("ZenkoSDKSettings: skipped a currency entry that is not {{currencyType, image}}");
        }
    }
    if (auto it = data.find("statusDatas"); it != data.end() && it->is_array()) {
        for (const auto& entry : *it) {
            if (auto c = ReadStatusContainer(entry))
                s.statusDatas.push_back(std::move(*c));
            else
                engine::Log::Warning("ZenkoSDKSettings: skipped a status entry that is not {{StatusTypes, StatusData}}");
        }
    }
    return s;
}

const ZenkoSDKSettings& ZenkoSDKSettings::Get() {
    auto& h = Holder();
    if (!h.current) {
        auto data = engine::Resources::LoadJson(kAssetPath);
        if (!data) engine::Log::Error("ZenkoSDKSettings: \"{}\" could not be read; using the defaults", kAssetPath);
        // The defaults are stored as well, so a failed read is logged once and not tried again
        // until Replace clears the holder.
        h.current = std::make_shared<const ZenkoSDKSettings>(data ? FromJson(*data) : ZenkoSDKSettings{});
    }
    return *h.current;
}

void ZenkoSDKSettings::Replace(std::shared_ptr<const ZenkoSDKSettings> settings) {
    auto& h = Holder();
    // Retiring comes before the assignment, which could otherwise free an object that callers
    // still refer to. After a null, the next Get finds nothing current and reads the asset again.
    if (h.current) h.retired.push_back(std::move(h.current));
    h.current = std::move(settings);
}

namespace {
// Settings given by a run (a test, the app's deployment) go away with its engine.
[[maybe_unused]] const bool kSettingsReset = engine::ResetWithEngine([] { ZenkoSDKSettings::Replace(nullptr); });
}  // namespace

}  // namespace ZenkoSDK
