#pragma once
// Opens and closes the tournament ranking window. The first manager created is Instance(); later ones
// stay on their scene but are not found. It remembers only the last window it opened: opening a second
// one without closing leaves the first on screen, and a close then removes only the second.
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <string>

class TournamentRanking;

class TournamentRankingManager : public engine::Component {
public:
    static TournamentRankingManager* Instance();

    // A new window from `rankingTemplate` at the scene root, or null (logged) when the template is missing.
    TournamentRanking* OpenTournamentRankingManager();
    // Destroys the last window opened (at the end of the frame); nothing when it is already gone.
    void CloseTournamentRankingManager();

    // Settings, set on the scene.
    std::string rankingTemplate = "Ranking/Window";
    engine::Handle<TournamentRanking> tournamentRanking;  // the window now open

    void OnCreate() override;
    void OnDestroy() override;
};
