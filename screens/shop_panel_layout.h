#pragma once
// The shop panel of the main screen: a full-screen panel with a title and a close control, and an empty
// "Offers" area that the shop's offers fill. Hidden until CanvasController::OpenShopPanel shows it.
namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class CanvasController;

// Builds the panel under `parent`, hidden; its close control calls `controller`'s CloseShopPanel.
engine::GameObject* BuildShopPanel(engine::Transform& parent, CanvasController& controller);
