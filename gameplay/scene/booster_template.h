#pragma once
// The booster templates, registered as "Boosters/Bomb" and "Boosters/Heart" with their hit effects
// "Boosters/BombHit" and "Boosters/HeartHit": a round body with the booster's own colour and icon (not a
// numbered cube), a rigid body, a trail, and a small idle effect (the bomb's fuse sparks, the heart's
// glow). Values from the "boosters" settings of the gameplay data.
class SceneJson;

class BoosterTemplate {
public:
    static constexpr const char* BOMB_HIT = "Boosters/BombHit";
    static constexpr const char* HEART_HIT = "Boosters/HeartHit";
    static void Register(const SceneJson& boosterSettings);
};
