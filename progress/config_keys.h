#pragma once
// Names of the game-config values that the game reaches through ConfigKeys, and the other value names of
// the game config, in one place so every reader and writer spells them alike.
class ConfigKeys {
public:
    static constexpr const char* CurrentEnergy = "currentEnergy";
    static constexpr const char* NextEnergyClaimTime = "nextEnergyClaimTime";
    static constexpr const char* LastEnergyClaimTime = "lastEnergyClaimTime";
    static constexpr const char* RoundsPlayed = "roundsPlayed";
    static constexpr const char* MaxScore = "maxScore";
    static constexpr const char* TotalScore = "totalScore";
    // Not the run score: that one is GameConfigNames::Score ("Score").
    static constexpr const char* Score = "score";
    static constexpr const char* CurrentRound = "currentRound";
    static constexpr const char* LastCourtId = "lastCourtId";
    static constexpr const char* DailyCollectableCoinLimit = "dailyCollectableCoinLimit";
    static constexpr const char* CollectedCoinAmount = "collectedCoinAmount";
    static constexpr const char* IsReviveUsed = "isReviveUsed";
};

// The game-config values that are spelled out where they are used rather than read through ConfigKeys.
namespace GameConfigNames {
inline constexpr const char* Score = "Score";                                    // int32, the current run's score
inline constexpr const char* HighScore = "HighScore";                            // int32, the best score
inline constexpr const char* StartingScore = "StartingScore";                    // int32, the score when the stage began
inline constexpr const char* PreviousDay = "PreviousDay";                        // int32, day of the month of the last reset
inline constexpr const char* FirstBoosterRewards128 = "FirstBoosterRewards128";  // bool, today's 128 reward given
inline constexpr const char* FirstBoosterRewards256 = "FirstBoosterRewards256";  // bool, today's 256 reward given
inline constexpr const char* Stage = "stage";                                    // int32, read for a log line only
}  // namespace GameConfigNames
