#pragma once
// The columns of a customizable ranking row. A tab is plain data (a name, a score, a flag...) that
// makes its view from the template at its resource path under the row and fills it; it keeps the view
// it made (a handle: the view goes with its row).
#include "engine/core/object.h"
#include "screens/ranking/flag_type.h"

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class PlayerCrownPositionTabMB;
class PlayerNameTabMB;
class PlayerScoreTabMB;
class FakeFlagTabMB;
class FakePingTabMB;

class RankingTab {
public:
    virtual ~RankingTab() = default;
    // Makes the view from ResourcesTabPath() as a child of `playerRank` and fills it. A missing
    // template or a template without the view is logged and leaves the row without this column.
    virtual void SetupTab(engine::Transform& playerRank) = 0;

protected:
    virtual std::string ResourcesTabPath() const = 0;
    // The new view object under `parent`, or null (logged).
    engine::GameObject* MakeView(engine::Transform& parent) const;
};

// Each tab: its data, the view it made, and SetupTab that fills it.
template <typename View>
class RankingTabOf : public RankingTab {
public:
    View* TabView() const { return view.Get(); }
    void SetupTab(engine::Transform& playerRank) override;

protected:
    virtual void Fill(View& tabView) const = 0;

private:
    engine::Handle<View> view;
};

class PlayerCrownPositionTab : public RankingTabOf<PlayerCrownPositionTabMB> {
public:
    explicit PlayerCrownPositionTab(int32_t indexPosition) : indexPosition(indexPosition) {}
    int32_t IndexPosition() const { return indexPosition; }

protected:
    std::string ResourcesTabPath() const override { return "Ranking/CrownTab"; }
    void Fill(PlayerCrownPositionTabMB& tabView) const override;

private:
    int32_t indexPosition;
};

class PlayerNameTab : public RankingTabOf<PlayerNameTabMB> {
public:
    explicit PlayerNameTab(std::string playerName) : playerName(std::move(playerName)) {}
    const std::string& PlayerName() const { return playerName; }

protected:
    std::string ResourcesTabPath() const override { return "Ranking/NameTab"; }
    void Fill(PlayerNameTabMB& tabView) const override;

private:
    std::string playerName;
};

class PlayerScoreTab : public RankingTabOf<PlayerScoreTabMB> {
public:
    explicit PlayerScoreTab(int32_t playerScore) : playerScore(playerScore) {}
    int32_t PlayerScore() const { return playerScore; }

protected:
    std::string ResourcesTabPath() const override { return "Ranking/ScoreTab"; }
    void Fill(PlayerScoreTabMB& tabView) const override;

private:
    int32_t playerScore;
};

class FakeFlagTab : public RankingTabOf<FakeFlagTabMB> {
public:
    explicit FakeFlagTab(FlagType flagType) : flagType(flagType) {}

protected:
    std::string ResourcesTabPath() const override { return "Ranking/FakeFlagTab"; }
    void Fill(FakeFlagTabMB& tabView) const override;

private:
    FlagType flagType;
};

class FakePingTab : public RankingTabOf<FakePingTabMB> {
public:
    FakePingTab(int32_t minPing, int32_t maxPing) : minPing(minPing), maxPing(maxPing) {}

protected:
    std::string ResourcesTabPath() const override { return "Ranking/FakePingTab"; }
    void Fill(FakePingTabMB& tabView) const override;

private:
    int32_t minPing;
    int32_t maxPing;
};
