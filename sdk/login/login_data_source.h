#pragma once
// The point where the login waits for the game's own data. A component that loads the player's game
// document at login derives from this class and lives in the login scene (or survives into it):
//
//   class FirstDataChecker : public ZenkoSDK::LoginDataSource {
//       // once ProcessDeepLinkMngr::Instance()->processStarted, load the document, then:
//       DeliverLoginData(documentJsonText);
//   };
//
// While a live, active LoginDataSource exists, the login waits for its delivery before it joins the
// game with that document. With none, the login goes on at once and joins with the document the
// platform already holds for the player (so nothing stored is overwritten).
#include "engine/core/component.h"

#include <string>

namespace ZenkoSDK {

class LoginDataSource : public engine::Component {
protected:
    // Hands the document's JSON text to the login (ProcessDeepLinkMngr::data) and lets it go on
    // (isDataLoaded). Logged and ignored when no login manager exists.
    void DeliverLoginData(std::string documentJson);
};

}  // namespace ZenkoSDK
