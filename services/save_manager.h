#pragma once
// Typed access to the engine's key-value store: saves and loads with defaults, deletion, and whole
// arrays stored as JSON in the wrapper form (see JsonHelper). Never flushes: values reach permanent
// storage when the store flushes (at the latest when the app is paused or quits).
#include "services/i_manager.h"
#include "services/json_helper.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SaveManager : public IManager, public std::enable_shared_from_this<SaveManager> {
public:
    // Set by the start-up sequence (or by Initialize), cleared by the engine when it goes away. Create
    // managers with std::make_shared.
    static std::shared_ptr<SaveManager> Instance;

    void Initialize() override;

    void Save(const std::string& key, const std::string& value);
    void Save(const std::string& key, const char* value) { Save(key, std::string(value)); }
    void Save(const std::string& key, int32_t value);
    void Save(const std::string& key, float value);
    // Stores the array's wrapper text, replacing whatever the key held. A null array stores {"Items":[]}.
    template <typename T>
    void Save(const std::string& key, const std::vector<T>& values) {
        StoreText(key, JsonHelper::ToJson(values));
    }
    template <typename T>
    void Save(const std::string& key, const std::optional<std::vector<T>>& values) {
        StoreText(key, JsonHelper::ToJson(values));
    }

    std::string LoadString(const std::string& key, const std::string& defaultValue) const;
    int32_t LoadInt(const std::string& key, int32_t defaultValue) const;
    float LoadFloat(const std::string& key, float defaultValue) const;
    // The stored array; nothing when the key is missing. Text that is not a wrapper of T (a corrupt
    // save) is logged as an error and reads as nothing, like a missing key.
    template <typename T>
    std::optional<std::vector<T>> LoadCollection(const std::string& key) const {
        const std::string text = LoadString(key, "");
        try {
            return JsonHelper::FromJson<T>(text);
        } catch (const engine::JsonShapeError& e) {
            ReportUnreadable(key, e.what());
            return std::nullopt;
        }
    }

    void CleanKey(const std::string& key);
    // Deletes every key of the store, including the keys other parts of the game write directly.
    void ClearAllData();

private:
    static void StoreText(const std::string& key, const std::string& text);
    static void ReportUnreadable(const std::string& key, const char* what);
};
