#pragma once
// The in-game debug overlay's camera page and its frame: the camera offsets (position, rotation, field
// of view) that the static camera adds to its pose every frame, edited with buttons that act every
// frame while held, stored in the key-value store and copied to and from the clipboard as JSON
// (DebugData). On a keyboard, the top-row digits 1 to 7 turn the launcher's waiting cube into 64 ...
// 4096.
//
// The newest debug menu is the instance (a freshly loaded scene's menu replaces the old scene's). It
// loads the stored offsets when it is created; missing keys read as 0.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
class Button;
class GameObject;
class Text;
}  // namespace engine

class DebugMenu : public engine::Component {
public:
    // The newest live debug menu, or null.
    static DebugMenu* Instance();

    static constexpr const char* CAM_POSITION_X_KEY = "CamPositionX";
    static constexpr const char* CAM_POSITION_Y_KEY = "CamPositionY";
    static constexpr const char* CAM_POSITION_Z_KEY = "CamPositionZ";
    static constexpr const char* CAM_ROTATION_X_KEY = "CamRotationX";
    static constexpr const char* CAM_ROTATION_Y_KEY = "CamRotationY";
    static constexpr const char* CAM_ROTATION_Z_KEY = "CamRotationZ";
    static constexpr const char* CAM_FOV_KEY = "CamFOV";
    static constexpr int minFov = -30;         // degrees: lowest field-of-view offset when zooming
    static constexpr int maxFov = 30;          // degrees: highest
    static constexpr float movementSpeed = 5;  // units (or 5 x degrees) per second of the held controls
    static constexpr float ZOOM_STEP = 0.1f;   // degrees per zoom call

    // Offsets the camera adds to its start pose: world units, degrees (Euler), degrees of field of view.
    engine::Vec3 CameraOffsetPosition() const { return offsetPosition; }
    engine::Vec3 CameraOffsetRotation() const { return offsetRotation; }
    float CameraOffsetFOV() const { return offsetFov; }

    // The overlay's pages. Open shows the main page (and reloads the stored offsets); Close leaves only
    // the debug button; Back returns from a page to the main one.
    void OpenDebug();
    void CloseDebug();
    void CloseCameraDebugHandler();
    void CloseGenericDebugHandler();
    void BackDebug();
    void OpenCameraDebugHandler();
    void OpenGenericDebugHandler();

    // One frame's worth (scaled frame time) of moving or turning; `movement` 1 up, 2 right, 3 down,
    // 4 left, 5 forward, 6 back (Move only). Every call, whatever the movement, refreshes the label,
    // stores the offset with a flush and raises its event.
    void Move(int movement);
    void Rotate(int movement);
    // `In` lowers the field-of-view offset by 0.1 down to minFov; otherwise raises it up to maxFov.
    void DoZoom(bool In);
    void ResetPosition();
    void ResetRotation();
    void ResetFov();
    // Store the offset under its keys and flush the store.
    void SaveCameraPosition();
    void SaveCameraRotation();
    void SaveCameraFOV();
    // The three offsets as DebugData JSON on the system clipboard.
    void CopyData();
    // Takes the offsets from the clipboard's DebugData JSON and stores them; any other text logs
    // "Couldn't parse the clipboard" and changes nothing.
    void PasteData();

    static std::string Clipboard();
    static void SetClipboard(const std::string& text);

    // Label texts: the field of view with two integer digits and two decimals ("05.00", "-30.00"), the
    // vectors as "(x, y, z)" with two decimals.
    static std::string FovLabelText(float fov);
    static std::string VectorText(engine::Vec3 v);

    // Controls that act every frame while pressed (the pointer down on them and still over them), as
    // Move, Rotate and DoZoom do, except that the offset is stored once, when the hold ends (or the
    // menu goes away), rather than with a flush every frame.
    enum class HeldAction { Move, Rotate, ZoomIn, ZoomOut };
    void AddHeldControl(engine::Button* button, HeldAction action, int movement = 0);

    engine::Event<engine::Vec3> OnPositionChange;
    engine::Event<engine::Vec3> OnRotationChange;
    engine::Event<float> OnFOVChange;

    engine::Handle<engine::Text> Fov;
    engine::Handle<engine::Text> Rotation;
    engine::Handle<engine::Text> Position;
    engine::Handle<engine::GameObject> debugButton;
    engine::Handle<engine::GameObject> backButton;
    engine::Handle<engine::GameObject> closeButton;
    engine::Handle<engine::GameObject> cameraDebug;
    engine::Handle<engine::GameObject> genericDebug;
    engine::Handle<engine::GameObject> debugContainers;
    engine::Handle<engine::GameObject> debugOptionsContainer;
    // Bool parameters "mainMenu", "cameraMenu", "genericMenu" follow the open page.
    engine::Handle<engine::Animator> anim;
    // The launcher whose waiting cube the digit keys renumber; it implements ILauncherCube.
    engine::Handle<engine::Component> player;

    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    // One frame's change of an offset with its label and event, without storing it.
    void MoveBy(int movement);
    void RotateBy(int movement);
    void ZoomBy(bool In);
    void Step(HeldAction action, int movement);
    void SaveOffsetOf(HeldAction action);
    void LoadOffsets();
    void RefreshLabels();
    void SetPages(bool mainMenu, bool cameraMenu, bool genericMenu);
    void SetCurrentCube(int32_t number);

    struct HeldControl {
        engine::Handle<engine::Button> button;
        HeldAction action;
        int movement;
        bool wasPressed = false;
    };
    std::vector<HeldControl> heldControls;

    engine::Vec3 offsetPosition{0, 0, 0};
    engine::Vec3 offsetRotation{0, 0, 0};
    float offsetFov = 0;
};
