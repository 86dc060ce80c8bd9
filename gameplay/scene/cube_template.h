#pragma once
// The cube template, registered as the resource "Cubes/Cube": a rounded box with a rigid body, a
// slippery launch surface, six face labels, the coin badge with its timer rings, a trail, the merge and
// presentation effects, and the grow ("Spawn") and hop ("Start") animations.
#include <string>

class SceneJson;

class CubeTemplate {
public:
    static constexpr const char* PATH = "Cubes/Cube";
    // Registers the template with the values of the "cube" settings (and `explodeForce`).
    static void Register(const SceneJson& cubeSettings, float explodeForce);
};
