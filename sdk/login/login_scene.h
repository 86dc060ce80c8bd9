#pragma once
// The "Login" scene, first in the build list: the SDK manager with its canvas, and the login manager
// with its three panels (signing in, continue through the launcher, download the launcher).
namespace engine {
class Scene;
}

void BuildLoginScene(engine::Scene& scene);
