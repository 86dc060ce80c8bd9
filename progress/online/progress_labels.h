#pragma once
// The energy count, its countdown and the daily clock for a screen: a HealthManager with its two labels
// and a TimeManager, placed under `canvas`. Stands in until the main canvas lays them out itself.
namespace engine {
class Transform;
}
class HealthManager;

// Returns the energy component; the labels are the children "EnergyLabel" ("3/3") and "EnergyTimer".
HealthManager* AddProgressLabels(engine::Transform& canvas);
