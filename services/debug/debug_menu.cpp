/*
 * Edits the camera offsets that debug cameras read, and runs the pages, labels and clipboard
 * around them. Offsets live in members and are loaded from the store at creation and on each
 * opening. Held buttons change them every frame and save on release, while the single-call
 * controls save at once. Each change also raises an event with the new value, and digit keys set
 * the launcher's cube number.
 */
#include "services/debug/debug_menu.h"

#include "engine/anim/animator.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_instance.h"
#include "engine/core/time.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "services/debug/debug_data.h"
#include "services/debug/i_launcher_cube.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

using Instance = engine::SceneInstance<DebugMenu, engine::InstancePolicy::NewestWins>;

void Show(const engine::Handle<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// The flush follows all three components, so one save costs one file write and not three.
void StoreVector(const char* x, const char* y, const char* z, engine::Vec3 v) {
    engine::Store::SetFloat(x, v.x);
    engine::Store::SetFloat(y, v.y);
    engine::Store::SetFloat(z, v.z);
    engine::Store::Flush();
}

engine::Vec3 ReadVector(const char* x, const char* y, const char* z) {
    // Missing components read as 0, so a first run starts without an offset.
    return {engine::Store::GetFloat(x, 0), engine::Store::GetFloat(y, 0), engine::Store::GetFloat(z, 0)};
}

// The top-row digit keys and the numbers they give the launcher's cube.
constexpr std::array<std::pair<engine::KeyCode, int32_t>, 7> CUBE_KEYS{{
    {engine::KeyCode::Alpha1, 64},
    {engine::KeyCode::Alpha2, 128},
    {engine::KeyCode::Alpha3, 256},
    {engine::KeyCode::Alpha4, 512},
    {engine::KeyCode::Alpha5, 1024},
    {engine::KeyCode::Alpha6, 2048},
    {engine::KeyCode::Alpha7, 4096},
}};

}  // namespace

// A name before :: is looked up only among types and namespaces, so this means the alias above and
// not this function.
DebugMenu* DebugMenu::Instance() { return Instance::Get(); }

void DebugMenu::OnCreate() {
    Instance::Claim(this);
    // Loaded before the labels are refreshed, so they show the stored offsets from the start.
    LoadOffsets();
    RefreshLabels();
}

void DebugMenu::OnDestroy() { Instance::Release(this); }

void DebugMenu::OnUpdate() {
    for (const auto& [key, number] : CUBE_KEYS)
        if (engine::Keyboard::GetKeyDown(key)) SetCurrentCube(number);
    // Each control remembers whether it was pressed in the last frame. Pressed now means another
    // step; pressed before but not now means the hold has ended and its offset is saved. A button
    // that is gone counts as released, so its last change is still stored.
    for (HeldControl& control : heldControls) {
        const bool pressed = control.button && control.button->IsPressed();
        if (pressed) Step(control.action, control.movement);
        // The store is written once the hold ends: a flush every frame would cost a file sync per frame.
        if (control.wasPressed && !pressed) SaveOffsetOf(control.action);
        control.wasPressed = pressed;
    }
}

void DebugMenu::OnDisable() {
    // A disabled menu gets no further updates to notice the release, so a hold in progress is
    // saved here. Clearing the flag keeps the same hold from being saved again later.
    for (HeldControl& control : heldControls) {
        if (control.wasPressed) SaveOffsetOf(control.action);
        control.wasPressed = false;
    }
}

// Changes the offset and tells the listeners, but leaves saving to the end of the hold. This is
// the difference from Move, Rotate and DoZoom, which save on each call.
void DebugMenu::Step(HeldAction action, int movement) {
    switch (action) {
        case HeldAction::Move:
            MoveBy(movement);
            OnPositionChange.Raise(offsetPosition);
            break;
        case HeldAction::Rotate:
            RotateBy(movement);
            OnRotationChange.Raise(offsetRotation);
            break;
        case HeldAction::ZoomIn:
        case HeldAction::ZoomOut:
            // The zoom direction comes from the action itself; movement is not used for zooming.
            ZoomBy(action == HeldAction::ZoomIn);
            OnFOVChange.Raise(offsetFov);
            break;
    }
}

void DebugMenu::SaveOffsetOf(HeldAction action) {
    switch (action) {
        case HeldAction::Move:
            SaveCameraPosition();
            break;
        case HeldAction::Rotate:
            SaveCameraRotation();
            break;
        case HeldAction::ZoomIn:
        case HeldAction::ZoomOut:
            SaveCameraFOV();
            break;
    }
}

void DebugMenu::AddHeldControl(engine::Button* button, HeldAction action, int movement) {
    heldControls.push_back({button, action, movement});
}

void DebugMenu::SetCurrentCube(int32_t number) {
    // The player is held as a general type, so the cast finds out whether it is a launcher. With
    // no player, or one of another kind, the key does nothing.
    if (auto* launcher = dynamic_cast<ILauncherCube*>(player.Get())) launcher->SetCurrentCubeNumber(number);
}

// Pages ----------------------------------------------------------------------------------------------

void DebugMenu::SetPages(bool mainMenu, bool cameraMenu, bool genericMenu) {
    // Callers pass exactly one true flag, so the animator has a single page selected.
    if (!anim) return;
    anim->SetBool("mainMenu", mainMenu);
    anim->SetBool("cameraMenu", cameraMenu);
    anim->SetBool("genericMenu", genericMenu);
}

void DebugMenu::OpenDebug() {
    Show(debugButton, false);
    Show(closeButton, true);
    Show(debugOptionsContainer, true);
    Show(debugContainers, true);
    SetPages(true, false, false);
    // Reading the store again drops any value that was not saved and picks up one written
    // elsewhere.
    LoadOffsets();
    RefreshLabels();
}

void DebugMenu::CloseDebug() {
    Show(backButton, false);
    Show(debugButton, true);
    Show(closeButton, false);
    Show(debugContainers, false);
    // Both handlers show the options container again, so it has to be hidden after them; hiding it
    // earlier would leave it visible on a closed menu.
    CloseCameraDebugHandler();
    CloseGenericDebugHandler();
    Show(debugOptionsContainer, false);
}

void DebugMenu::CloseCameraDebugHandler() {
    Show(cameraDebug, false);
    Show(debugOptionsContainer, true);
}

void DebugMenu::CloseGenericDebugHandler() {
    Show(genericDebug, false);
    Show(debugOptionsContainer, true);
}

// Closing first hides whichever page is open, so there is no need to know which one it was.
// Opening then brings back the main page and the close button, which the pages hide.
void DebugMenu::BackDebug() {
    CloseDebug();
    Show(backButton, false);
    OpenDebug();
}

void DebugMenu::OpenCameraDebugHandler() {
    Show(backButton, true);
    // On a page the back button takes the place of the close button, so the way out leads through
    // the main page.
    Show(closeButton, false);
    Show(genericDebug, false);
    Show(cameraDebug, true);
    Show(debugOptionsContainer, false);
    SetPages(false, true, false);
}

void DebugMenu::OpenGenericDebugHandler() {
    Show(backButton, true);
    Show(closeButton, false);
    Show(cameraDebug, false);
    Show(genericDebug, true);
    Show(debugOptionsContainer, false);
    SetPages(false, false, true);
}

// Offsets --------------------------------------------------------------------------------------------

void DebugMenu::Move(int movement) {
    MoveBy(movement);
    SaveCameraPosition();
    OnPositionChange.Raise(offsetPosition);
}

// Directions 1 to 4 are up, right, down and left at movementSpeed; 5 and 6 are forwards and
// backwards at fixed speeds. Scaling by the frame time makes them units per second: a 0.02 s frame
// moves 0.1 units forwards. Any other number leaves the offset as it is.
void DebugMenu::MoveBy(int movement) {
    const float dt = engine::Time::DeltaTime();
    switch (movement) {
        case 1:
            offsetPosition += engine::kUp * movementSpeed * dt;
            break;
        case 2:
            offsetPosition += engine::kRight * movementSpeed * dt;
            break;
        case 3:
            offsetPosition -= engine::kUp * movementSpeed * dt;
            break;
        case 4:
            offsetPosition -= engine::kRight * movementSpeed * dt;
            break;
        case 5:
            offsetPosition += engine::kForward * 5.0f * dt;
            break;
        case 6:
            // Backwards is a little faster than forwards (6 against 5 units per second).
            offsetPosition += engine::kForward * -6.0f * dt;
            break;
        default:
            break;
    }
    RefreshLabels();
}

void DebugMenu::Rotate(int movement) {
    RotateBy(movement);
    SaveCameraRotation();
    OnRotationChange.Raise(offsetRotation);
}

// Directions 1 and 3 turn about the up axis, 2 and 4 about the right axis, each pair in opposite
// senses. The offset holds Euler degrees, so the components simply add up, at 5 x movementSpeed
// degrees per second, with no wrap at 360.
void DebugMenu::RotateBy(int movement) {
    const float dt = engine::Time::DeltaTime();
    switch (movement) {
        case 1:
            offsetRotation += engine::kUp * movementSpeed * -5.0f * dt;
            break;
        case 2:
            offsetRotation += engine::kRight * movementSpeed * 5.0f * dt;
            break;
        case 3:
            offsetRotation += engine::kUp * movementSpeed * 5.0f * dt;
            break;
        case 4:
            offsetRotation += engine::kRight * movementSpeed * -5.0f * dt;
            break;
        default:
            break;
    }
    RefreshLabels();
}

void DebugMenu::DoZoom(bool In) {
    ZoomBy(In);
    SaveCameraFOV();
    OnFOVChange.Raise(offsetFov);
}

// Zooming in lowers the field of view, so it is the minus side. Each direction checks only the
// limit it moves towards; an offset pasted from beyond maxFov is therefore pulled back to it by
// the first step outwards.
void DebugMenu::ZoomBy(bool In) {
    if (In)
        offsetFov = std::max(offsetFov - ZOOM_STEP, static_cast<float>(minFov));
    else
        offsetFov = std::min(offsetFov + ZOOM_STEP, static_cast<float>(maxFov));
    if (Fov) Fov->text = fmt::format("{}", offsetFov);
}

void DebugMenu::ResetPosition() {
    offsetPosition = engine::Vec3(0);
    OnPositionChange.RaiseIfSubscribed(offsetPosition);
    SaveCameraPosition();
    RefreshLabels();
}

void DebugMenu::ResetRotation() {
    offsetRotation = engine::Vec3(0);
    OnRotationChange.RaiseIfSubscribed(offsetRotation);
    SaveCameraRotation();
    RefreshLabels();
}

void DebugMenu::ResetFov() {
    offsetFov = 0;
    OnFOVChange.RaiseIfSubscribed(offsetFov);
    SaveCameraFOV();
    RefreshLabels();
}

void DebugMenu::SaveCameraPosition() { StoreVector(CAM_POSITION_X_KEY, CAM_POSITION_Y_KEY, CAM_POSITION_Z_KEY, offsetPosition); }

void DebugMenu::SaveCameraRotation() { StoreVector(CAM_ROTATION_X_KEY, CAM_ROTATION_Y_KEY, CAM_ROTATION_Z_KEY, offsetRotation); }

void DebugMenu::SaveCameraFOV() {
    // Flushed at once, like the vectors, so the value does not wait for a later save.
    engine::Store::SetFloat(CAM_FOV_KEY, offsetFov);
    engine::Store::Flush();
}

// Replaces all three offsets without raising the change events; callers refresh the labels
// themselves.
void DebugMenu::LoadOffsets() {
    offsetPosition = ReadVector(CAM_POSITION_X_KEY, CAM_POSITION_Y_KEY, CAM_POSITION_Z_KEY);
    offsetRotation = ReadVector(CAM_ROTATION_X_KEY, CAM_ROTATION_Y_KEY, CAM_ROTATION_Z_KEY);
    offsetFov = engine::Store::GetFloat(CAM_FOV_KEY, 0);
}

// Each label is optional, so a menu built without some of them still works.
void DebugMenu::RefreshLabels() {
    if (Fov) Fov->text = FovLabelText(offsetFov);
    if (Position) Position->text = VectorText(offsetPosition);
    if (Rotation) Rotation->text = VectorText(offsetRotation);
}

// Clipboard ------------------------------------------------------------------------------------------

std::string DebugMenu::Clipboard() { return engine::Application::Clipboard(); }

void DebugMenu::SetClipboard(const std::string& text) { engine::Application::SetClipboard(text); }

void DebugMenu::CopyData() { SetClipboard(DebugData{offsetPosition, offsetRotation, offsetFov}.ToJson()); }

void DebugMenu::PasteData() {
    // Parsed in full before any offset changes, so a clipboard that cannot be read leaves the
    // offsets and the store as they were.
    const std::optional<DebugData> data = DebugData::Parse(Clipboard());
    if (!data) {
        engine::Log::Error("Couldn't parse the clipboard");
        return;
    }
    offsetPosition = data->cameraPos;
    offsetRotation = data->cameraRot;
    offsetFov = data->cameraFov;
    // All three are stored before the events go out, so a listener that reads the store finds the
    // pasted values. The field of view is taken as it is, without the limits that ZoomBy applies.
    SaveCameraPosition();
    SaveCameraRotation();
    SaveCameraFOV();
    OnPositionChange.RaiseIfSubscribed(offsetPosition);
    OnRotationChange.RaiseIfSubscribed(offsetRotation);
    OnFOVChange.RaiseIfSubscribed(offsetFov);
    RefreshLabels();
}

// Texts ----------------------------------------------------------------------------------------------

std::string DebugMenu::FovLabelText(float fov) {
    // Two integer digits at least, after the sign: 5 reads 05.00 and -5 reads -05.00.
    const std::string digits = fmt::format("{:05.2f}", std::abs(fov));
    // The sign is added by hand because zero padding counts it in the width: -5 would come out as
    // -5.00. Comparing the digits drops the sign from values that round to zero, so -0.004 reads
    // 00.00.
    return (fov < 0 && digits != "00.00" ? "-" : "") + digits;
}

std::string DebugMenu::VectorText(engine::Vec3 v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }
