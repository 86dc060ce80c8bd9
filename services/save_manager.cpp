/*
 * Passes each call straight to the engine's key-value store and keeps no copy of a value, so code
 * that uses the store directly shares the same keys and sees the same data.
 */
#include "services/save_manager.h"

#include "engine/core/key_value_store.h"
#include "engine/core/log.h"
#include "engine/core/scene_instance.h"

std::shared_ptr<SaveManager> SaveManager::Instance;
namespace {
// The initializer exists for its side effect, registering the reset at program start. The reset
// drops only Instance's own share of the manager.
[[maybe_unused]] const bool kInstanceReset = engine::ResetWithEngine([] { SaveManager::Instance.reset(); });
}  // namespace

// shared_from_this needs an owning shared_ptr; on an object without one it throws
// std::bad_weak_ptr.
void SaveManager::Initialize() { Instance = shared_from_this(); }

void SaveManager::Save(const std::string& key, const std::string& value) { engine::Store::SetString(key, value); }
void SaveManager::Save(const std::string& key, int32_t value) { engine::Store::SetInt(key, value); }
void SaveManager::Save(const std::string& key, float value) { engine::Store::SetFloat(key, value); }

std::string SaveManager::LoadString(const std::string& key, const std::string& defaultValue) const {
    return engine::Store::GetString(key, defaultValue);
}
int32_t SaveManager::LoadInt(const std::string& key, int32_t defaultValue) const {
    return engine::Store::GetInt(key, defaultValue);
}
float SaveManager::LoadFloat(const std::string& key, float defaultValue) const {
    return engine::Store::GetFloat(key, defaultValue);
}

void SaveManager::CleanKey(const std::string& key) { engine::Store::DeleteKey(key); }
void SaveManager::ClearAllData() { engine::Store::DeleteAll(); }

void SaveManager::StoreText(const std::string& key, const std::string& text) { engine::Store::SetString(key, text); }

// Only logs. The unreadable text stays in the store, so each later LoadCollection of that key
// reports it again until the key is overwritten or deleted.
void SaveManager::ReportUnreadable(const std::string& key, const char* what) {
    engine::Log::Error("The stored collection under '{}' is unreadable and is ignored: {}", key, what);
}
