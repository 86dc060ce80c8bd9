#pragma once
// The online game data: the player's keyed document (GameData), loaded from the platform at login and
// sent back with the coin balance by the signed join call whenever it has changed.
//
// Once enabled, a periodic load and a periodic save run every second of real time (the first a second
// after enabling); a pause (time scale 0) and level loads do not stop them. The save raises
// OnLoadedData every time and sends the document when something changed since the last confirmed save.
// The app gaining or losing focus saves at once as well.
//
// What keeps the player's progress safe:
//  - Nothing is sent before the login-time load has filled the document, and not while the login's own
//    join is still on its way (it carries the document as the login captured it).
//  - One send at a time; an answer marks as saved only the changes it carried. A change made while a
//    send is on its way goes out with the next save.
//  - A failed send keeps the document dirty and is tried again after 1 s, 2 s, 4 s ... up to 30 s, or
//    on the next frame once any other request has been answered since (the server is back).
//  - A configuration on the server that cannot be read as a document is never overwritten: the game
//    plays on an empty local document, and joins carry the server's own copy back unchanged (so coin
//    changes still reach the balance).
//  - A load answer never replaces local changes that have not been sent yet.
//
// Store key read: "access_token" (ZenkoSDK::ProcessDeepLinkMngr::ACCESS_TOKEN_KEY). Survives scene loads (Singleton).
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "progress/online/game_data.h"
#include "progress/online/i_data.h"
#include "progress/online/save_tracker.h"
#include "services/singleton.h"

#include "engine/storage/json_utility.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct UserResponse;
struct UserGameResponse;
struct UserLogin;
template <typename T>
struct Response;

class DataManager : public Singleton<DataManager> {
public:
    static constexpr float PERIOD = 1;  // seconds of real time between periodic loads and saves

    // The live data manager, or null; never creates one (Instance does).
    static DataManager* Existing() { return engine::SceneInstance<DataManager>::Get(); }

    // Periodic load: a join-path load, unless the document is dirty, a load is on its way or has
    // completed through the join, or nothing may be sent yet.
    void LoadData();
    // Starts a load: through the platform's "me" call (the login-time load, loadDataFromGetMe true) or
    // through the join call (which also stores the current document). `action` runs when it completes.
    void LoadData(std::function<void()> action, bool loadDataFromGetMe);
    // Periodic save: raises OnLoadedData, then sends the document when it is dirty and may be sent.
    void SaveData();
    // Stores `Value` under `Key` and marks the document dirty when that changed it; nothing is sent here.
    template <typename T>
    void SaveData(const std::string& Key, const T& Value) {
        StoreValue(Key, engine::Json(Value));
    }
    // The periodic load first, then a fresh copy of the value under `Key` (see IData::GetData).
    template <typename T>
    std::optional<T> GetData(const std::string& Key) {
        LoadData();
        return document->GetData<T>(Key);
    }
    // Replaces the document; the saved state stays as it was and nothing is sent.
    void SetData(std::unique_ptr<IData> idata);
    const IData& data() const { return *document; }

    // The coin balance changed: it goes out with the next join (at once when nothing else is on its
    // way). `onAnswered` runs when the answer to a join carrying it arrives, whatever it says, or at
    // once when there is no login to send it with.
    void SendCoinBalance(std::function<void()> onAnswered);
    // The configuration a join should carry: the document's JSON text, or the server's own copy when
    // that could not be read.
    std::string DocumentTextForJoin() const;
    // Stops sending the local document: joins carry the configuration last loaded from the server
    // instead. For a stored value that cannot be read (logged by the caller).
    void KeepServerCopy();

    bool isLoaded() const { return loaded; }    // a load has delivered a document
    bool isLoading() const { return loading; }  // see the load operations
    bool isDirty() const { return tracker.IsDirty(); }
    // True once the login-time load has filled the document; before, nothing is ever sent.
    bool IsFilled() const { return filled; }
    // True while joins carry the server's unreadable configuration instead of the document.
    bool IsKeepingServerCopy() const { return serverCopy.has_value(); }
    const SaveTracker& Tracker() const { return tracker; }

    // Raised after each completed load and at the start of every periodic save.
    engine::Event<> OnLoadedData;
    std::function<void()> loadDataAction;  // the action of the load in progress

    void OnEnable() override;
    void OnDisable() override;
    void OnAppFocus(bool focused) override;

private:
    enum class JoinPurpose { Save, Load };
    struct CoinWaiter {
        uint64_t serial;
        std::function<void()> onAnswered;
    };

    void StoreValue(const std::string& key, engine::Json value);
    bool MaySend() const;
    void TrySend(bool ignoreBackOff);
    void SendJoin(JoinPurpose purpose);
    void OnGetMe(const UserResponse& response);
    void OnSaved(SaveTracker::Ticket ticket, const std::string& sentText, const Response<UserLogin>& response);
    void OnDataGet(SaveTracker::Ticket ticket, const Response<UserGameResponse>& response);
    void FinishLoad();
    void RunCoinWaiters(uint64_t answeredSerial);
    engine::Routine Schedule();

    std::unique_ptr<IData> document = std::make_unique<GameData>();
    SaveTracker tracker;
    bool loaded = false;
    bool loading = false;
    bool filled = false;
    std::optional<engine::Json> serverCopy;  // the unreadable configuration, sent back as it is
    std::vector<CoinWaiter> coinWaiters;
    uint64_t answersAtFailure = 0;  // ApiConnection::SuccessfulAnswers when the last save failed
    engine::RoutineHandle schedule;
};
