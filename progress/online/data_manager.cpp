#include "progress/online/data_manager.h"

#include "engine/core/key_value_store.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "progress/online/coin_balance.h"
#include "sdk/api/api_connection.h"
#include "sdk/login/process_deep_link_mngr.h"
#include "sdk/manager/zenko_sdk_settings.h"
#include "sdk/records/envelope_records.h"
#include "sdk/records/request_records.h"
#include "sdk/records/user_records.h"

#include <algorithm>

namespace {

double Now() { return engine::Time::RealNow(); }
std::string AccessToken() { return engine::Store::GetString(ZenkoSDK::ProcessDeepLinkMngr::ACCESS_TOKEN_KEY); }
const std::string& GameSlug() { return ZenkoSDK::ZenkoSDKSettings::Get().GameSlug; }

// The login joins the game with the document it was handed; until that join has answered (the login
// then moves on to the main scene), a save of ours could land first and be overwritten by it.
bool LoginStillJoining() {
    const ZenkoSDK::ProcessDeepLinkMngr* login = ZenkoSDK::ProcessDeepLinkMngr::Instance();
    return login && login->isDataLoaded && !login->LoadedOnce();
}

// Equal values, whatever the order of object members: the server hands documents back with their
// members sorted, the game writes records in field order.
bool SameValue(const engine::Json& a, const engine::Json& b) {
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            const auto other = b.find(it.key());
            if (other == b.end() || !SameValue(*it, *other)) return false;
        }
        return true;
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!SameValue(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

const Game* FindGame(const UserResponse& response, const std::string& slug) {
    if (!response.user || !response.user->games) return nullptr;
    for (const Game& game : *response.user->games)
        if (game.game_slug && *game.game_slug == slug) return &game;
    return nullptr;
}

}  // namespace

void DataManager::OnEnable() {
    // The document is kept across a disable: emptying a filled document would let the next save
    // overwrite the player's progress with nothing.
    schedule = StartRoutine(Schedule());
}

void DataManager::OnDisable() {
    StopRoutine(schedule);
    schedule = {};
}

void DataManager::OnAppFocus(bool focused) {
    OnLoadedData.Raise();
    // Leaving the app is the last chance to send: the back-off of earlier failures does not hold it back.
    TrySend(!focused);
}

engine::Routine DataManager::Schedule() {
    double nextTick = Now() + PERIOD;
    for (;;) {
        co_await engine::WaitFrame{};
        const double now = Now();
        if (now >= nextTick) {
            nextTick = std::max(nextTick + PERIOD, now);
            LoadData();
            SaveData();
        } else if (tracker.Failures() > 0) {
            // A request answered since the last failure shows the server is back: the save need not
            // wait out the rest of its back-off.
            if (!tracker.InFlight() && ZenkoSDK::ApiConnection::SuccessfulAnswers() != answersAtFailure)
                tracker.ServerReachable(Now());
            TrySend(false);  // a retry whose back-off has run out
        }
    }
}

void DataManager::LoadData() {
    if (tracker.IsDirty() || loading) return;
    if (!MaySend() || tracker.InFlight()) return;
    LoadData([] {}, false);
}

void DataManager::LoadData(std::function<void()> action, bool loadDataFromGetMe) {
    if (!loadDataFromGetMe && (!MaySend() || tracker.InFlight())) {
        engine::Log::Warning("DataManager: the join-path load waits until the document may be sent");
        return;
    }
    loading = true;
    loadDataAction = std::move(action);
    if (!loadDataFromGetMe) {
        SendJoin(JoinPurpose::Load);
        return;
    }
    engine::Handle<DataManager> self(this);
    ZenkoSDK::ApiConnection::GetMe<UserResponse>(AccessToken(), [self](UserResponse response) {
        if (self) self->OnGetMe(response);
    });
}

void DataManager::OnGetMe(const UserResponse& response) {
    if (!response.success) {
        loaded = false;
        loading = false;
        return;
    }
    if (filled && tracker.IsDirty()) {
        // A later login-time load while changes are still unsent: the local document is the newer one.
        engine::Log::Info("DataManager: kept the local document, it has changes the server has not seen");
    } else {
        const Game* game = FindGame(response, GameSlug());
        if (!game) {
            document = std::make_unique<GameData>();
            engine::Log::Info("SaveData");
            tracker.MarkChanged();  // the first save creates the player's configuration
        } else {
            try {
                std::optional<GameData> stored = GameData::FromConfig(game->config);
                if (stored) {
                    document = std::make_unique<GameData>(std::move(*stored));
                    serverCopy.reset();
                    tracker.MarkAllSaved();
                } else {
                    document = std::make_unique<GameData>();
                    engine::Log::Info("aga neden aga SaveData");
                    tracker.MarkChanged();
                }
            } catch (const engine::JsonShapeError& e) {
                document = std::make_unique<GameData>();
                engine::Log::Error("catch SaveData");
                engine::Log::Error(
                    "DataManager: the stored game data cannot be read ({}); playing on an empty document, "
                    "the server copy is kept as it is",
                    e.what());
                serverCopy = game->config;
                tracker.MarkAllSaved();
            }
        }
    }
    filled = true;
    loaded = true;
    FinishLoad();
    loading = false;  // last, after the listeners: a listener's GetData must not start another load
}

void DataManager::OnDataGet(SaveTracker::Ticket ticket, const Response<UserGameResponse>& response) {
    if (!response.success) {
        tracker.Cancelled(ticket);
        loaded = false;
        loading = false;
        return;
    }
    tracker.Succeeded(ticket);  // the server stored what was sent
    RunCoinWaiters(ticket.serial);
    if (tracker.Serial() != ticket.serial) {
        engine::Log::Info("DataManager: kept the local document, it changed while the load was on its way");
    } else {
        const engine::Json config = response.result ? response.result->config : engine::Json();
        try {
            std::optional<GameData> stored = GameData::FromConfig(config);
            if (stored) {
                document = std::make_unique<GameData>(std::move(*stored));
            } else {
                document = std::make_unique<GameData>();
                engine::Log::Info("aga neden aga SaveData");
                tracker.MarkChanged();
            }
        } catch (const engine::JsonShapeError& e) {
            // The server answers with what it was just sent, so this is the local document's own copy:
            // keep it rather than replacing it with nothing.
            engine::Log::Error("catch SaveData");
            engine::Log::Error("DataManager: the join answer's game data cannot be read ({}); kept the local document", e.what());
        }
    }
    loaded = true;
    FinishLoad();
    // A load through the join leaves `loading` set: the periodic load fetches the document once per run.
}

void DataManager::FinishLoad() {
    if (loadDataAction) loadDataAction();
    OnLoadedData.Raise();
    engine::Log::Info("LoadDataOnline");
}

void DataManager::SaveData() {
    OnLoadedData.Raise();
    TrySend(false);
}

void DataManager::StoreValue(const std::string& key, engine::Json value) {
    // A write that changes nothing needs no save (several components rewrite unchanged values often).
    if (document->Contains(key) && SameValue(document->GetValue(key), value)) return;
    document->SetValue(key, std::move(value));
    tracker.MarkChanged();
}

void DataManager::SetData(std::unique_ptr<IData> idata) {
    if (!idata) return;
    document = std::move(idata);
    tracker.MarkChangedAndSaved();
}

void DataManager::SendCoinBalance(std::function<void()> onAnswered) {
    const uint64_t serial = tracker.MarkChanged();
    if (!filled) {
        engine::Log::Info("DataManager: coin balance {} goes to the platform after the login", CoinBalance::Get());
        if (onAnswered) onAnswered();
        return;
    }
    if (onAnswered) coinWaiters.push_back({serial, std::move(onAnswered)});
    TrySend(false);
}

void DataManager::RunCoinWaiters(uint64_t answeredSerial) {
    std::vector<CoinWaiter> due;
    auto split = std::stable_partition(coinWaiters.begin(), coinWaiters.end(),
                                       [answeredSerial](const CoinWaiter& w) { return w.serial > answeredSerial; });
    std::move(split, coinWaiters.end(), std::back_inserter(due));
    coinWaiters.erase(split, coinWaiters.end());
    for (auto& waiter : due) waiter.onAnswered();
}

std::string DataManager::DocumentTextForJoin() const { return serverCopy ? serverCopy->dump() : document->ToJson(); }

void DataManager::KeepServerCopy() {
    if (serverCopy) return;
    serverCopy = engine::Json::parse(document->ToJson(), nullptr, false);
    engine::Log::Error("DataManager: from now on joins carry the server's copy of the game data, not the local one");
}

bool DataManager::MaySend() const { return filled && !LoginStillJoining(); }

void DataManager::TrySend(bool ignoreBackOff) {
    if (!MaySend() || !tracker.IsDirty() || tracker.InFlight()) return;
    if (!ignoreBackOff && !tracker.ShouldSend(Now())) return;
    SendJoin(JoinPurpose::Save);
}

void DataManager::SendJoin(JoinPurpose purpose) {
    const SaveTracker::Ticket ticket = tracker.Begin();
    const std::string text = DocumentTextForJoin();
    const ::JoinGame joinGame(CoinBalance::Get(), text);
    engine::Handle<DataManager> self(this);
    if (purpose == JoinPurpose::Save) {
        ZenkoSDK::ApiConnection::JoinGame<Response<UserLogin>>(joinGame, GameSlug(), AccessToken(),
                                                               [self, ticket, text](Response<UserLogin> response) {
                                                                   if (self) self->OnSaved(ticket, text, response);
                                                               });
    } else {
        ZenkoSDK::ApiConnection::JoinGame<Response<UserGameResponse>>(joinGame, GameSlug(), AccessToken(),
                                                                      [self, ticket](Response<UserGameResponse> response) {
                                                                          if (self) self->OnDataGet(ticket, response);
                                                                      });
    }
}

void DataManager::OnSaved(SaveTracker::Ticket ticket, const std::string& sentText, const Response<UserLogin>& response) {
    if (response.success) {
        engine::Log::Info("done");
        tracker.Succeeded(ticket);
    } else {
        engine::Log::Warning("{}", sentText);
        engine::Log::Warning("Save Data Message: {}", response.message.value_or(""));
        engine::Log::Warning("wrong");
        tracker.Failed(ticket, Now());
        answersAtFailure = ZenkoSDK::ApiConnection::SuccessfulAnswers();
        engine::Log::Warning("DataManager: the game data stays unsaved; next try in {} s",
                             SaveTracker::RetryDelay(tracker.Failures()));
    }
    RunCoinWaiters(ticket.serial);
}
