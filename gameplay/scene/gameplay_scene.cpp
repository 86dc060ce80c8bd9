/*
 * Builds the gameplay scene in code from JSON settings, with a default beside each value that is
 * read. BuildGameplayScene sets the order: services, templates and data first, then camera, board
 * and launcher, then the managers and the HUD, and the gameplay manager last. Each builder creates
 * its objects, fills the public fields of their components and returns the pointers that later
 * builders need. Several roots stay inactive until their fields are set, so their components start
 * complete. The materials are shared objects: the palette manager holds the same ones the board is
 * drawn with. Services outlive a scene and are made only when absent.
 */
#include "gameplay/scene/gameplay_scene.h"

// Sections: services, materials and palettes, camera and light, board, doors, launcher, managers, HUD,
// debug overlay.

#include "engine/anim/animator.h"
#include "engine/anim/state_behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label_3d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_surface.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "gameplay/board.h"
#include "gameplay/board_autosave.h"
#include "gameplay/board_state.h"
#include "gameplay/booster.h"
#include "gameplay/boosters_manager.h"
#include "gameplay/color_pallette_manager.h"
#include "gameplay/cube.h"
#include "gameplay/debug/debug_overlay.h"
#include "gameplay/door.h"
#include "gameplay/drag_hint.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/gameplay_rules.h"
#include "gameplay/lose_trigger.h"
#include "gameplay/particle_manager.h"
#include "gameplay/player.h"
#include "gameplay/plus_score.h"
#include "gameplay/pool_object_manager.h"
#include "gameplay/scene/booster_template.h"
#include "gameplay/scene/cube_template.h"
#include "gameplay/scene/scene_json.h"
#include "gameplay/score.h"
#include "gameplay/score_booster.h"
#include "gameplay/sequence_spawn_manager.h"
#include "screens/indicator_controller.h"
#include "screens/main_canvas.h"
#include "screens/popup_templates.h"
#include "services/audio_haptics/audio_services.h"
#include "services/cameras/adaptable_camera.h"
#include "services/cameras/camera_system.h"
#include "services/cameras/static_camera.h"
#include "services/game_manager.h"
#include "services/input_manager.h"
#include "services/save_manager.h"
#include "services/ui_service.h"
#include "services/update_service.h"

#include <fmt/format.h>

namespace {
using engine::Color;
using engine::GameObject;
using engine::Vec3;

// ---------------------------------------------------------------------------------------------------
// Services

template <typename T>
T* MakeSurvivor(const char* name) {
    // Call this only after checking that the service has no instance: the object survives scene
    // loads, so a second call would leave two of them alive.
    GameObject* o = GameObject::Create(name);
    T* c = o->AddComponent<T>();
    engine::DontDestroyOnLoad(o);
    return c;
}

// ---------------------------------------------------------------------------------------------------
// Small builders

GameObject* Box(const std::string& name, engine::Transform* parent, Vec3 center, Vec3 size,
                std::shared_ptr<engine::Material> material, float bevel, bool solid) {
    // The centre is a world position even when a parent is given, so callers pass board
    // coordinates and not offsets from the parent. The material may be null, as for a door slab.
    GameObject* o = GameObject::Create(name, parent);
    o->GetTransform().SetPosition(center);
    o->AddComponent<engine::MeshRenderer>(engine::Mesh::Box(size, bevel, 2), std::move(material));
    // The collider has the full size and ignores the bevel.
    if (solid) o->AddComponent<engine::BoxCollider>(size);
    return o;
}

// A flat sprite lying on the board, its visible side up.
engine::SpriteRenderer* FlatSprite(const std::string& name, engine::Transform* parent, Vec3 center, engine::Vec2 size,
                                   Color color, const std::string& sprite = "sprites/white.png") {
    GameObject* o = GameObject::Create(name, parent);
    o->GetTransform().SetPosition(center);
    o->GetTransform().SetRotation(engine::LookRotation(engine::kUp, engine::kForward));
    auto* s = o->AddComponent<engine::SpriteRenderer>(sprite);
    s->size = size;
    s->color = color;
    return s;
}

engine::TextLabel3D* FacingLabel(const std::string& name, engine::Transform* parent, Vec3 localPosition, float fontSize,
                                 const std::string& text) {
    // Unlike Box and FlatSprite, this one takes a position relative to the parent.
    GameObject* o = GameObject::Create(name, parent);
    o->GetTransform().SetLocalPosition(localPosition);
    // Readable from the launcher's side: a label shows its front to a viewer looking along its +z.
    o->GetTransform().SetLocalRotation(engine::LookRotation(engine::kForward, engine::kUp));
    auto* label = o->AddComponent<engine::TextLabel3D>(text);
    label->fontSize = fontSize;
    return label;
}

// Makes a new material on each call. Parts that should be recoloured together must be given the
// same result, not the result of two calls.
std::shared_ptr<engine::Material> Lit(Color c, float gloss = 0.3f) {
    auto m = engine::Material::Create(engine::ShaderKind::Lit, c);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

// activeAtStart decides only whether the effect plays when its object is enabled. The object
// itself is left active either way; BuildParticleManager switches its own off afterwards.
engine::ParticleSystem* Effect(const std::string& name, engine::Transform* parent, Vec3 position, int burst, float speed,
                               bool activeAtStart) {
    GameObject* o = GameObject::Create(name, parent);
    o->GetTransform().SetPosition(position);
    auto* p = o->AddComponent<engine::ParticleSystem>();
    p->burstCount = burst;
    p->startSpeed = speed;
    p->playOnEnable = activeAtStart;
    return p;
}

// The position in the list is the meaning: entry i colours the cube with the number 2^(i+1). When
// the asset has no colour array the list comes back empty.
std::vector<std::shared_ptr<engine::Material>> CubeMaterials(const SceneJson& colors) {
    std::vector<std::shared_ptr<engine::Material>> out;
    const float gloss = colors.Float("glossiness", 0.45f);
    const auto& raw = colors.Raw();
    if (!raw.contains("colors") || !raw["colors"].is_array()) return out;
    int index = 0;
    for (const auto& entry : raw["colors"]) {
        const auto c = ParseColor(entry);
        if (!c) {
            engine::Log::Error("Cube colour {} is not a colour; the list ends before it", index);
            // Skipping the bad entry instead would move each later colour down to the number below
            // its own.
            break;
        }
        auto m = Lit(*c, gloss);
        // Index 0 gives 2 and index 10 gives 2048. The 64-bit one keeps the shift valid past index
        // 29, where an int would overflow.
        m->SetName(fmt::format("Cube {}", int64_t{1} << (index + 1)));
        out.push_back(m);
        ++index;
    }
    return out;
}

// The template for the floating score text. The "0+" is a placeholder that the label holds until
// PlusScore, which gets it as scoreTxt, is given a value.
void RegisterPlusScore() {
    engine::Resources::RegisterTemplate("Gameplay/PlusScore", [](engine::Transform* parent) {
        GameObject* o = GameObject::Create("PlusScore", parent);
        // Off until scoreTxt is set, so PlusScore is switched on with its label in place.
        o->SetActive(false);
        auto* label = o->AddComponent<engine::TextLabel3D>("0+");
        label->fontSize = 0.7f;
        label->color = Color::FromHex(0xFFFFFF);
        // Over everything and edged in dark: it reads on the cream wall, the pale board and inside cubes.
        label->outline = Color{0.1f, 0.1f, 0.16f, 0.9f};
        label->drawOnTop = true;
        auto* plus = o->AddComponent<PlusScore>();
        plus->scoreTxt = label;
        o->SetActive(true);
        return o;
    });
}

}  // namespace

// Can run before each scene build: every service sits behind its own check, so an existing one is
// kept with its state. It has to run before BuildCameraAndLight, which uses GameManager::Instance
// without testing it.
void EnsureGameplayServices() {
    // The shared pointer is a temporary that ends with the statement, so the manager lives on only
    // through a reference that Initialize stores. The same holds for SaveManager.
    if (!GameManager::Instance) std::make_shared<GameManager>()->Initialize();
    if (!SaveManager::Instance) std::make_shared<SaveManager>()->Initialize();
    if (!UpdateService::Instance()) MakeSurvivor<UpdateService>("UpdateService");
    if (!InputManager::Instance()) {
        // Layer 0 is the lowest canvas, below the booster buttons (4), the HUD (5) and the
        // UIService (10), so controls on those canvases lie over the input surface.
        GameObject* root = engine::UIFactory::Canvas("InputManager", 0, nullptr);
        GameObject* surface = GameObject::Create("InputSurface", &root->GetTransform());
        surface->AddComponent<engine::InputSurface>();
        root->AddComponent<InputManager>();  // marks its object to survive scene loads
    }
    if (!UIService::Instance()) {
        GameObject* root = engine::UIFactory::Canvas("UIService", 10, nullptr);
        root->AddComponent<UIService>();
    }
    EnsureAudioServices();
    // The registry outlasts the scene, hence the check before adding the behaviour again.
    if (!engine::StateBehaviours::IsRegistered("BoardState"))
        engine::StateBehaviours::Register("BoardState", [] { return std::make_unique<BoardState>(); });
}

namespace {
using engine::Color;
using engine::GameObject;
using engine::Vec3;

// The scene's data assets: the gameplay settings and the cube colours and palettes they name.
struct GameplayData {
    nlohmann::json gameplay;
    nlohmann::json colors;
    nlohmann::json palettes;
};

// The gameplay settings load first because they name the other two assets. A missing asset becomes
// an empty object, so the readers fall back to their defaults and the scene can still be built.
GameplayData LoadGameplayData() {
    GameplayData data;
    data.gameplay = engine::Resources::LoadJson("Datas/Gameplay").value_or(nlohmann::json::object());
    const SceneJson s(data.gameplay, "Datas/Gameplay");
    data.colors = engine::Resources::LoadJson(s.String("cubeColors", "Datas/CubeColors")).value_or(nlohmann::json::object());
    data.palettes = engine::Resources::LoadJson(s.String("palettes", "Datas/Palettes")).value_or(nlohmann::json::object());
    return data;
}

// The materials the managers recolour later, and the palette the scenery starts with.
struct SceneryMaterials {
    // Entry i belongs to the cube number 2^(i+1), as CubeMaterials builds it.
    std::vector<std::shared_ptr<engine::Material>> cubes;
    std::shared_ptr<engine::Material> sky;
    // One material for the surface and its borders, so a single recolour changes them together.
    std::shared_ptr<engine::Material> board;
    ColorPallette palette;
};

// The palette named "default" in the palettes asset (the first when that index is out of range), or a
// fallback when the asset has none.
ColorPallette ChoosePalette(const nlohmann::json& paletteData) {
    // Stays in force in two cases: when the asset has no palettes, which is reported, and when the
    // chosen entry can't be read as a palette.
    ColorPallette palette{"fallback",
                          Color::FromHex(0xF4F1EA),
                          Color::FromHex(0xC9B8A6),
                          Color::FromHex(0xDCD3C6),
                          Color::FromHex(0x7FB7E8),
                          Color::FromHex(0xF9E4C8)};
    if (paletteData.contains("palettes") && paletteData["palettes"].is_array() && !paletteData["palettes"].empty()) {
        const int index = paletteData.value("default", 0);
        const auto& list = paletteData["palettes"];
        // With three palettes, a default of 5 or -1 is out of range and takes entry 0. The list is
        // known not to be empty here, so that entry exists.
        const auto& chosen = index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : list[0];
        if (auto p = ColorPallette::FromJson(chosen)) palette = *p;
    } else {
        engine::Log::Error("No palettes found; the scenery takes its fallback colours");
    }
    return palette;
}

// Only makes the materials and picks the palette. The sky gets no colours here;
// BuildPaletteManager passes both materials on together with the palette.
SceneryMaterials MakeSceneryMaterials(const GameplayData& data) {
    SceneryMaterials m;
    m.cubes = CubeMaterials(SceneJson(data.colors, "Datas/CubeColors"));
    m.sky = engine::Material::Create(engine::ShaderKind::Gradient);
    m.board = Lit(Color::FromHex(0xF4F1EA), 0.15f);
    m.palette = ChoosePalette(data.palettes);
    return m;
}

void BuildCameraAndLight(const SceneJson& s, std::shared_ptr<engine::Material> skyMat) {
    const SceneJson cam = s.Child("camera");
    GameObject* cameraObject = GameObject::Create("Main Camera");
    // Off until the camera, its sky and the field of view limits are set.
    cameraObject->SetActive(false);
    cameraObject->SetTag("MainCamera");
    const Vec3 camPos = cam.Vec3("position", {0, 8.6f, -6.2f});
    cameraObject->GetTransform().SetPosition(camPos);
    // The direction is the target minus the position: by default (0, -8.6, 11.6), which looks
    // about 37 degrees down the board. lookAt must differ from position, or there is no direction.
    cameraObject->GetTransform().SetRotation(engine::LookRotation(cam.Vec3("lookAt", {0, 0, 5.4f}) - camPos));
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = cam.Float("fieldOfView", 58);
    camera->skyMaterial = std::move(skyMat);
    cameraObject->AddComponent<StaticCamera>();
    // The field of view follows the window's shape, so a resized window keeps the board in view.
    auto cameraSet = std::make_shared<CameraSystem>();
    cameraSet->cameras.emplace_back(camera);
    // Replaces the set of the previous scene. The game manager is not rebuilt with the scene, so
    // otherwise it would keep a set that refers to the old camera.
    GameManager::Instance->cameraSystem = cameraSet;
    auto* adaptable = cameraObject->AddComponent<AdaptableCamera>();
    adaptable->hFOV = cam.Float("hFOV", 18.35f);
    adaptable->minFOV = cam.Float("minFieldOfView", 58);
    cameraObject->SetActive(true);

    const SceneJson lightSettings = s.Child("light");
    GameObject* lightObject = GameObject::Create("Light");
    lightObject->GetTransform().SetEulerAngles(lightSettings.Vec3("eulerAngles", {55, -30, 0}));
    lightObject->AddComponent<engine::Light>()->intensity = lightSettings.Float("intensity", 1.0f);
}

// The board's measures in world units; z runs from the launcher (near) to the doors (far).
struct BoardSize {
    // With the defaults the board runs from z -1.3 to 12, so Length is 13.3 and MidZ is 5.35. farZ
    // must be greater than nearZ, or the boxes built from Length get a negative size.
    float halfWidth;
    float nearZ;
    float farZ;
    float thickness;
    float borderWidth;
    float borderHeight;
    float Length() const { return farZ - nearZ; }
    float MidZ() const { return (nearZ + farZ) * 0.5f; }
};

BoardSize ReadBoardSize(const SceneJson& b) {
    return {b.Float("halfWidth", 2.5f), b.Float("nearZ", -1.3f),       b.Float("farZ", 12.0f),
            b.Float("thickness", 0.6f), b.Float("borderWidth", 0.35f), b.Float("borderHeight", 0.55f)};
}

// The surface with its friction, the borders on three sides, and the lane lines (returned: the palette
// manager recolours them).
std::vector<engine::Handle<engine::SpriteRenderer>> BuildBoardSurface(const SceneJson& b, const BoardSize& size,
                                                                      engine::Transform* boardT,
                                                                      const SceneryMaterials& materials) {
    const float length = size.Length();
    const float midZ = size.MidZ();
    const float thickness = size.thickness;
    // Lowered by half its thickness so that the top lies at y 0. The strips, doors and walls all
    // measure their heights from that plane.
    GameObject* surface = Box("Surface", boardT, {0, -thickness * 0.5f, midZ}, {2 * size.halfWidth, thickness, length},
                              materials.board, 0.05f, true);
    auto surfaceMaterial = std::make_shared<engine::PhysicsMaterial>();
    surfaceMaterial->friction = b.Float("friction", 0.6f);
    surface->GetComponent<engine::BoxCollider>()->SetSharedMaterial(surfaceMaterial);
    // Nothing lies under the board to be shadowed by it: leaving it out of the shadow map saves filling
    // most of the map each frame.
    surface->GetComponent<engine::MeshRenderer>()->castShadows = false;
    // The inner face of each side border lies exactly at halfWidth: the centre is at 2.5 + 0.175
    // and the border is 0.35 wide. In height it spans -0.6 to 0.55 with the defaults, so it
    // reaches down to the underside of the board.
    for (int side : {-1, 1}) {
        Box(side < 0 ? "Border Left" : "Border Right", boardT,
            {side * (size.halfWidth + size.borderWidth * 0.5f), size.borderHeight * 0.5f - thickness * 0.5f, midZ},
            {size.borderWidth, size.borderHeight + thickness, length}, materials.board, 0.08f, true);
    }
    // Half as high above the board as the side borders, 0.275 by default, and wide enough to close
    // both corners. The far end gets no border because the door wall stands there.
    Box("Border Near", boardT, {0, size.borderHeight * 0.25f - thickness * 0.5f, size.nearZ - size.borderWidth * 0.5f},
        {2 * size.halfWidth + 2 * size.borderWidth, size.borderHeight * 0.5f + thickness, size.borderWidth}, materials.board,
        0.08f, true);

    std::vector<engine::Handle<engine::SpriteRenderer>> lines;
    // One line for each x in the list, 0.2 short of either end of the board. It floats 0.004 above
    // the surface so the two don't flicker.
    for (float x : b.Floats("lanes"))
        lines.emplace_back(FlatSprite(fmt::format("Lane {}", x), boardT, {x, 0.004f, midZ},
                                      {b.Float("laneWidth", 0.05f), length - 0.4f}, materials.palette.linesColor));
    return lines;
}

// The lose zone's box on the board.
struct LoseZoneBox {
    // The default box is centred at z 1.15 and 0.7 deep, so NearZ is 0.8.
    Vec3 center;
    Vec3 size;
    float NearZ() const { return center.z - size.z * 0.5f; }
};

// Both the trigger and the size of the cube pool read the zone through here, which keeps their
// defaults the same.
LoseZoneBox ReadLoseZone(const SceneJson& lz) { return {lz.Vec3("center", {0, 0.75f, 1.15f}), lz.Vec3("size", {5, 1.5f, 0.7f})}; }

// The lose zone: the trigger and the red strip that shows it.
LoseTrigger* BuildLoseZone(const SceneJson& lz, engine::Transform* boardT) {
    const LoseZoneBox zone = ReadLoseZone(lz);
    const Vec3 loseCenter = zone.center;
    const Vec3 loseSize = zone.size;
    // Strip at 0.006 and line at 0.008 lie above the lane lines at 0.004, so they are drawn over
    // them without flicker.
    FlatSprite("Lose Strip", boardT, {0, 0.006f, loseCenter.z}, {loseSize.x, loseSize.z},
               lz.Color("color", {0.93f, 0.27f, 0.27f, 0.55f}));
    // Marks the far edge of the zone, z 1.5 by default, which is the side the cubes on the board
    // are on.
    FlatSprite("Lose Line", boardT, {0, 0.008f, loseCenter.z + loseSize.z * 0.5f}, {loseSize.x, 0.06f}, Color::FromHex(0xE63946));
    GameObject* loseObject = GameObject::Create("LoseTrigger", boardT);
    loseObject->GetTransform().SetPosition(loseCenter);
    auto* loseCollider = loseObject->AddComponent<engine::BoxCollider>(loseSize);
    // A trigger notices cubes without stopping them. A solid box here would block each launch,
    // since the zone lies between the launcher and the rest of the board.
    loseCollider->SetTrigger(true);
    return loseObject->AddComponent<LoseTrigger>();
}

// The row of doors at the far end of the board.
struct DoorRow {
    // Three doors at a spacing of 1.7 stand at x -1.7, 0 and 1.7; two doors stand at -0.85 and
    // 0.85.
    int count;
    float spacing;
    Vec3 size;
    float z;
    float lockHeight;
    // Door i's centre on x; the row is centred on the board.
    float X(int i) const { return (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * spacing; }
};

DoorRow ReadDoorRow(const SceneJson& d) {
    // At least one door is built even when the settings ask for none or for a negative count.
    return {std::max(d.Int("count", 3), 1), d.Float("spacing", 1.7f), d.Vec3("size", {1.5f, 2.3f, 0.3f}), d.Float("z", 11.95f),
            d.Float("lockHeight", 1.25f)};
}

// The wall around the doors: pillars between and beside them and a lintel above, so an open door shows a
// way through; behind it a floor leads on.
void BuildDoorWall(const DoorRow& row, const BoardSize& size, engine::Transform* boardT,
                   const std::shared_ptr<engine::Material>& wallMat) {
    // Places the front of the 0.4 deep wall flush with the back of the doors. With the defaults
    // the doors end at z 12.1 and the wall, centred at 12.3, begins there.
    const float wallZ = row.z + row.size.z * 0.5f + 0.2f;
    const float wallHeight = row.size.y + 0.6f;
    const float outer = size.halfWidth + size.borderWidth;
    std::vector<std::pair<float, float>> openings;
    // The openings come out in order from left to right as long as the spacing is positive, and
    // the sweep below depends on that order.
    for (int i = 0; i < row.count; ++i) openings.push_back({row.X(i) - row.size.x * 0.5f, row.X(i) + row.size.x * 0.5f});
    float left = -outer;
    // One pass more than there are doors: the last one fills the gap between the last opening and
    // the outer edge. With the defaults the outer edges are at 2.85 on either side, and the
    // pillars come out 0.4, 0.2, 0.2 and 0.4 wide.
    for (size_t i = 0; i <= openings.size(); ++i) {
        const float right = i < openings.size() ? openings[i].first : outer;
        // Doors that touch or overlap leave no gap, so no pillar is made; a box of zero or
        // negative width would result otherwise.
        if (right - left > 0.01f)
            Box(fmt::format("Pillar {}", i), boardT, {(left + right) * 0.5f, wallHeight * 0.5f - 0.3f, wallZ},
                {right - left, wallHeight + 0.6f, 0.4f}, wallMat, 0.04f, true);
        if (i < openings.size()) left = openings[i].second;
    }
    // Begins at the top of the doors and ends level with the pillars: 2.3 to 2.9 with the default
    // door height.
    Box("Lintel", boardT, {0, row.size.y + 0.3f, wallZ}, {2 * outer, 0.6f, 0.4f}, wallMat, 0.04f, true);
    // The floor starts at the back of the wall, z 12.5 by default, and its top is level with the
    // board, so a cube can pass through at the same height.
    Box("Beyond", boardT, {0, -size.thickness * 0.5f, wallZ + 2.2f}, {2 * outer, size.thickness, 4.0f}, wallMat, 0.04f, true);
}

// One door: its slab with the number to reach, the lock with its keyhole and break effect, the path a
// presented cube flies along, and the door animator when the controller asset loaded.
Door* BuildDoor(int i, const DoorRow& row, const std::vector<Vec3>& pathPoints, engine::Transform* boardT,
                const std::shared_ptr<engine::Material>& lockMat,
                const std::shared_ptr<const engine::AnimatorController>& doorController) {
    const float x = row.X(i);
    const Vec3 doorSize = row.size;
    const float doorZ = row.z;
    const float lockHeight = row.lockHeight;
    GameObject* doorObject = GameObject::Create(fmt::format("Door {}", i), boardT);
    // Each door is filled while switched off and turned on after its lock, path and animator are
    // in place.
    doorObject->SetActive(false);
    doorObject->GetTransform().SetPosition({x, 0, doorZ});
    engine::Transform* dt = &doorObject->GetTransform();
    // Slab, number and lock all hang under the panel, so moving it moves the three together. The
    // path and the break effect belong to the door object and stay where they are.
    GameObject* panel = GameObject::Create("Panel", dt);
    panel->GetTransform().SetLocalPosition({0, 0, 0});
    // No material yet: door->mr gives the door access to the renderer so that one can be set
    // later. This is the only solid part of the door.
    GameObject* slab = Box("Slab", &panel->GetTransform(), {x, doorSize.y * 0.5f, doorZ}, doorSize, nullptr, 0.1f, true);
    auto* door = doorObject->AddComponent<Door>();
    door->mr = slab->GetComponent<engine::MeshRenderer>();
    // The label sits 0.01 in front of the slab on the launcher's side. "128" is a placeholder
    // text, and the width limit below keeps longer numbers on the slab.
    door->numbersText.emplace_back(
        FacingLabel("Number", &panel->GetTransform(), {0, doorSize.y * 0.74f, -doorSize.z * 0.5f - 0.01f}, 0.62f, "128"));
    door->numbersText.back()->maxWidth = doorSize.x * 0.86f;
    // The lock is 0.22 deep and centred 0.12 before the slab, so its front lies 0.23 out. The
    // keyhole at 0.235 is just ahead of that and stays visible.
    GameObject* lock = Box("Lock", &panel->GetTransform(), {x, lockHeight, doorZ - doorSize.z * 0.5f - 0.12f},
                           {0.55f, 0.5f, 0.22f}, lockMat, 0.08f, false);
    // FlatSprite lays a sprite on the board, so the rotation has to be replaced to stand it
    // upright towards the launcher.
    FlatSprite("Keyhole", &lock->GetTransform(), {x, lockHeight, doorZ - doorSize.z * 0.5f - 0.235f}, {0.18f, 0.18f},
               Color::FromHex(0xF2CC8F), "sprites/circle.png")
        ->GetTransform()
        .SetRotation(engine::LookRotation(engine::kForward, engine::kUp));
    door->Lock = lock;
    GameObject* pathParent = GameObject::Create("Path", dt);
    for (size_t p = 0; p < pathPoints.size(); ++p) {
        GameObject* point = GameObject::Create(fmt::format("Point {}", p), &pathParent->GetTransform());
        // Only x is relative to the door; y and z are world values. A point (0.2, 1, 13) for the
        // door at x -1.7 ends up at (-1.5, 1, 13), so one list of points serves all doors.
        point->GetTransform().SetPosition({x + pathPoints[p].x, pathPoints[p].y, pathPoints[p].z});
    }
    door->PathParent = pathParent;
    door->lockBreakParticle = Effect("LockBreak", dt, {x, lockHeight, doorZ - 0.4f}, 30, 5, false);
    // A missing controller leaves the door without an animator and without door->anim, but still
    // built.
    if (doorController) {
        auto* anim = doorObject->AddComponent<engine::Animator>();
        anim->SetController(doorController);
        door->anim = anim;
    }
    doorObject->SetActive(true);
    return door;
}

// The lock material and the controller are made once and shared by all doors, so recolouring the
// lock of one door would recolour the others. The doors are returned from left to right for a
// positive spacing.
std::vector<engine::Handle<Door>> BuildDoors(const SceneJson& d, const DoorRow& row, const BoardSize& size,
                                             engine::Transform* boardT) {
    const std::vector<Vec3> pathPoints = d.Vec3s("pathPoints");
    auto wallMat = Lit(d.Color("wallColor", Color::FromHex(0xE9E4DA)), 0.1f);
    auto lockMat = Lit(Color::FromHex(0x3D405B), 0.8f);
    auto doorController = engine::AnimatorController::Load("Animations/Door");
    BuildDoorWall(row, size, boardT, wallMat);
    std::vector<engine::Handle<Door>> doors;
    for (int i = 0; i < row.count; ++i) doors.emplace_back(BuildDoor(i, row, pathPoints, boardT, lockMat, doorController));
    return doors;
}

// The reward shown above the doors at a stage's end: a bomb or a heart icon, hidden until then.
ScoreBooster* BuildScoreBooster(engine::Transform* boardT, float doorZ) {
    GameObject* rewardObject = GameObject::Create("ScoreBooster", boardT);
    rewardObject->GetTransform().SetPosition({0, 2.5f, doorZ - 1.5f});
    auto* scoreBooster = rewardObject->AddComponent<ScoreBooster>();
    // The name is turned into a std::string for the comparison because comparing two character
    // pointers would compare addresses, not text.
    for (const auto& [name, sprite] : {std::pair{"Bomb", "sprites/bomb.png"}, std::pair{"Heart", "sprites/heart.png"}}) {
        GameObject* icon = GameObject::Create(name, &rewardObject->GetTransform());
        icon->GetTransform().SetLocalRotation(engine::LookRotation(engine::kForward, engine::kUp));
        auto* sr = icon->AddComponent<engine::SpriteRenderer>(sprite);
        sr->size = {1.2f, 1.2f};
        sr->sortingOrder = 5;
        (std::string(name) == "Bomb" ? scoreBooster->bomb : scoreBooster->heart) = icon;
    }
    // Hides both icons through their parent; the icons themselves stay active, so whoever shows
    // the parent has to choose between them.
    rewardObject->SetActive(false);
    return scoreBooster;
}

// The board's own component, which runs the stage-end sequence: where the last cube is presented, where
// the camera moves to, the doors and the reward.
Board* AttachBoard(const SceneJson& s, GameObject* boardRoot, std::vector<engine::Handle<Door>> doors, float doorZ) {
    engine::Transform* boardT = &boardRoot->GetTransform();
    GameObject* presentPoint = GameObject::Create("CubePresentPosition", boardT);
    presentPoint->GetTransform().SetPosition(s.Vec3("cubePresentPosition", {0, 5.6f, -2.2f}));
    const SceneJson endCam = s.Child("stageEndCamera");
    // Just a position and a rotation for the camera to move to, not a second camera.
    GameObject* endCamPoint = GameObject::Create("StageEndCamera", boardT);
    const Vec3 endCamPos = endCam.Vec3("position", {-0.9f, 4.2f, 4.8f});
    endCamPoint->GetTransform().SetPosition(endCamPos);
    endCamPoint->GetTransform().SetRotation(engine::LookRotation(endCam.Vec3("lookAt", {-1.7f, 1, 12.5f}) - endCamPos));
    ScoreBooster* scoreBooster = BuildScoreBooster(boardT, doorZ);

    auto* board = boardRoot->AddComponent<Board>();
    board->allDoors = std::move(doors);
    board->cubePosition = presentPoint;
    board->CameraPosition = endCamPoint;
    board->ScoreBooster = scoreBooster;
    // Without the controller the board has no animator, and board->anim keeps its initial value.
    if (auto boardController = engine::AnimatorController::Load("Animations/Board")) {
        auto* anim = boardRoot->AddComponent<engine::Animator>();
        anim->SetController(boardController);
        board->anim = anim;
    }
    return board;
}

// The pointers own nothing; the objects belong to the scene. The lines are moved out later by
// BuildGameplayScene, so the list must not be read after that.
struct BuiltBoard {
    Board* board;
    LoseTrigger* loseTrigger;
    std::vector<engine::Handle<engine::SpriteRenderer>> lines;
};

// The board with everything on it, built inactive and switched on once complete.
BuiltBoard BuildBoard(const SceneJson& s, const SceneryMaterials& materials) {
    const SceneJson b = s.Child("board");
    const BoardSize size = ReadBoardSize(b);
    GameObject* boardRoot = GameObject::Create("Board");
    // Everything on the board is made beneath this inactive root, so the Board component, the lose
    // trigger and the doors start together at the end.
    boardRoot->SetActive(false);
    engine::Transform* boardT = &boardRoot->GetTransform();
    BuiltBoard built{};
    built.lines = BuildBoardSurface(b, size, boardT, materials);
    built.loseTrigger = BuildLoseZone(s.Child("loseZone"), boardT);
    const SceneJson d = s.Child("doors");
    const DoorRow row = ReadDoorRow(d);
    // The doors are built as an argument, so they exist before AttachBoard adds the component that
    // takes them. The row's z also places the reward in front of them.
    built.board = AttachBoard(s, boardRoot, BuildDoors(d, row, size, boardT), row.z);
    boardRoot->SetActive(true);
    return built;
}

// The aim strip on the board, starting in front of the cube, so the player sees the launch line.
GameObject* BuildAim(const SceneJson& aimSettings, engine::Transform* playerT, float spawnZ) {
    GameObject* aimObject = GameObject::Create("Aim", playerT);
    // Both ends are turned into distances from the spawn point. With the defaults, spawn z -0.35
    // gives 0.65 and 11.95, so the strip covers z 0.3 to 11.6 on the board.
    const float startZ = aimSettings.Float("startZ", 0.3f) - spawnZ;
    const float endZ = aimSettings.Float("endZ", 11.6f) - spawnZ;
    auto mesh = engine::Mesh::Plane({aimSettings.Float("width", 0.9f), endZ - startZ});
    // The plane is built around its centre, so the vertices are moved by the middle of both ends,
    // 6.3 by default. Moving them and not the object keeps the origin at the launcher. The mesh
    // was made for this strip alone, so no other object is affected.
    for (auto& v : mesh->vertices) v.position.z += (startZ + endZ) * 0.5f;  // starts in front of the cube
    // Has to follow the edit, as it tells the mesh that its vertices are no longer the ones it was
    // built with.
    mesh->MarkChanged();
    auto aimMat = engine::Material::Create(engine::ShaderKind::Unlit, aimSettings.Color("color", {1, 1, 1, 0.35f}));
    auto* aimRenderer = aimObject->AddComponent<engine::MeshRenderer>(mesh, aimMat);
    aimRenderer->castShadows = false;
    // A world position, since the parent stands at the height of the cube. At 0.012 the strip lies
    // above the lane lines and the lose strip.
    aimObject->GetTransform().SetPosition({0, 0.012f, spawnZ});
    return aimObject;
}

// The launcher: the spawn point, the player that slides and launches the cube, and its aim strip.
Player* BuildLauncher(const SceneJson& s) {
    // Not a child of the player, so it keeps its place while the player slides the cube sideways.
    GameObject* spawnPoint = GameObject::Create("SpawnPoint");
    spawnPoint->GetTransform().SetPosition(s.Vec3("spawnPoint", {0, 0.5f, -0.35f}));
    GameObject* playerObject = GameObject::Create("Player");
    playerObject->SetTag(Player::PLAYER_TAG);
    // Set before the aim is attached: the strip gets a world position, and moving the parent
    // afterwards would carry it off the board.
    playerObject->GetTransform().SetPosition(s.Vec3("spawnPoint", {0, 0.5f, -0.35f}));
    GameObject* aimObject = BuildAim(s.Child("aim"), &playerObject->GetTransform(), spawnPoint->GetTransform().Position().z);
    auto* player = playerObject->AddComponent<Player>();
    player->spawnPoint = spawnPoint;
    player->aim = aimObject->GetComponent<engine::MeshRenderer>();
    player->lauchForce = s.Float("lauchForce", 10);
    return player;
}

// Runs after CubeTemplate::Register, because the pool refers to the template by its path. The pool
// is switched on once its template and size are set.
void BuildCubePool(const SceneJson& s) {
    GameObject* poolObject = GameObject::Create("CubePool");
    poolObject->SetActive(false);
    auto* pool = poolObject->AddComponent<PoolObjectManager>();
    pool->objTemplate = CubeTemplate::PATH;
    // Every cube a run can need is made before the first frame: play never creates one.
    const BoardSize board = ReadBoardSize(s.Child("board"));
    // The room counted runs from the near edge of the lose zone to the far end, z 0.8 to 12 by
    // default, with an allowance for cubes in flight. Board and zone come from the same readers as
    // the scenery, so a larger board also changes the pool.
    pool->poolSize = GameRules::PoolSizeForBoard(board.halfWidth, ReadLoseZone(s.Child("loseZone")).NearZ(), board.farZ,
                                                 s.Child("cube").Float("size", 1.0f), s.Int("poolCubesInFlight", 6));
    poolObject->SetActive(true);
}

// The merge bursts, made once and reused.
void BuildParticleManager(const SceneJson& s) {
    GameObject* particlesObject = GameObject::Create("Particles");
    auto* particles = particlesObject->AddComponent<ParticleManager>();
    // A count of zero or less makes no bursts and leaves the list empty.
    for (int i = 0; i < s.Int("burstEffects", 8); ++i) {
        engine::ParticleSystem* burst =
            Effect(fmt::format("Burst {}", i), &particlesObject->GetTransform(), {0, 0, 0}, 26, 6, true);
        burst->startSize = 0.2f;
        // The effect plays when enabled, so switching the object on starts a burst, and it must be
        // switched off again before it can be reused.
        burst->Owner().SetActive(false);
        particles->cubeExplosionParticles.emplace_back(&burst->Owner());
    }
}

// Takes the very material objects the board is drawn with, so a change of palette shows at once
// without touching the renderers. The lane lines are separate sprites with their own colours and
// are handed over one by one.
void BuildPaletteManager(const SceneryMaterials& materials, std::vector<engine::Handle<engine::SpriteRenderer>> lines) {
    GameObject* paletteObject = GameObject::Create("Palette");
    paletteObject->SetActive(false);
    auto* palettes = paletteObject->AddComponent<ColorPalletteManager>();
    palettes->skyMat = materials.sky;
    palettes->boardMat = materials.board;
    palettes->linesMat = std::move(lines);
    palettes->ogPalette = materials.palette;
    paletteObject->SetActive(true);
}

// The spawner of the cube sequences, with the bounds a sequence must fit into and its boom effect.
SequenceSpawnManager* BuildSequenceSpawner(const SceneJson& s, Player* player) {
    // Needs the finished launcher, because it copies the spawn point from the player.
    GameObject* spawnerObject = GameObject::Create("SequenceSpawner");
    auto* spawner = spawnerObject->AddComponent<SequenceSpawnManager>();
    spawner->spawnPoint = player->spawnPoint;
    spawner->player = player;
    // A pattern that can't be loaded is left out, so the position in sequences may differ from the
    // position in the settings.
    for (const std::string& path : s.Strings("sequences"))
        if (auto pattern = SequenceSpawner::Load(path, &spawnerObject->GetTransform())) spawner->sequences.push_back(*pattern);
    const SceneJson sb = s.Child("spawnBounds");
    GameObject* bounds = GameObject::Create("SpawnBounds", &spawnerObject->GetTransform());
    bounds->GetTransform().SetPosition(sb.Vec3("center", {0, 4.5f, 0.5f}));
    auto* boundsCollider = bounds->AddComponent<engine::BoxCollider>(sb.Vec3("size", {4, 3, 3}));
    // The box only marks a volume, by default x -2 to 2, y 3 to 6 and z -1 to 2. As a trigger it
    // doesn't get in the way of cubes passing through it.
    boundsCollider->SetTrigger(true);
    spawner->colliderBounds = boundsCollider;
    spawner->boomParticle = Effect("Boom", &spawnerObject->GetTransform(), {0, 1.0f, 7.5f}, 60, 8, false);
    return spawner;
}

BoostersManager* BuildBoostersManager(Player* player) {
    GameObject* boostersObject = GameObject::Create("Boosters");
    auto* boosters = boostersObject->AddComponent<BoostersManager>();
    boosters->player = player;
    // These are resource names, not objects, so BoosterTemplate::Register must have run before a
    // booster is made from them.
    boosters->boosterTemplates = {Booster::BOMB_TEMPLATE, Booster::HEART_TEMPLATE};
    return boosters;
}

// The two booster buttons in the lower corners, each with its icon, its count and the "score" bump
// that greets a stage reward; the reward icon flies to them.
void BuildBoosterButtons(const SceneJson& s, BoostersManager* boosters, Board* board) {
    using engine::UIFactory;
    using engine::UIPlacement;
    // Runs after BuildBoard and BuildBoostersManager, since each button is stored in the manager
    // and in the board's reward.
    const SceneJson b = s.Child("boosterButtons");
    // Under the HUD (5): the pause screen and its dimming cover the buttons and take their presses.
    GameObject* canvas = UIFactory::Canvas("BoosterButtons", 4, nullptr);
    auto controller = engine::AnimatorController::Load("Animations/BoosterButton");
    const float size = b.Float("size", 112);
    const float margin = b.Float("margin", 78);
    const float height = b.Float("height", 150);
    struct Slot {
        const char* name;
        const char* sprite;
        float anchorX;
        float x;
        BoostersManager::BoosterTypesMM type;
    };
    // The second slot mirrors the first: anchored to the other side, with the margin negated.
    const Slot slots[] = {{"BombButton", "sprites/bomb.png", 0, margin, BoostersManager::BoosterTypesMM::Bomb},
                          {"HeartButton", "sprites/heart.png", 1, -margin, BoostersManager::BoosterTypesMM::Heart}};
    for (const Slot& slot : slots) {
        GameObject* button = UIFactory::Button(slot.name, &canvas->GetTransform(),
                                               UIPlacement::At({slot.anchorX, 0}, {size, size}, {slot.x, height}), "",
                                               b.Color("buttonColor", Color(1, 1, 1, 0.92f)), 20);
        engine::Transform* bt = &button->GetTransform();
        GameObject* icon =
            UIFactory::Panel("Icon", bt, UIPlacement::At({0.5f, 0.5f}, {size * 0.66f, size * 0.66f}), Color(1, 1, 1));
        icon->GetComponent<engine::UIImage>()->sprite = slot.sprite;
        GameObject* badge = UIFactory::Panel("Count", bt, UIPlacement::At({1, 1}, {44, 44}, {-8, -8}),
                                             b.Color("badgeColor", Color::FromHex(0xFF7A3D)), 22);
        // The count text and the animator go to the place given by the booster type, so they don't
        // depend on the order of the slots. The buttons list does: it is filled bomb first, then
        // heart.
        const size_t index = static_cast<size_t>(slot.type);
        boosters->boosterAmountTexts[index] =
            UIFactory::Label("Value", &badge->GetTransform(), UIPlacement::Stretch(), "0", 24)->GetComponent<engine::Text>();
        auto* pressed = button->GetComponent<engine::Button>();
        // The click holds a handle and tests it, so a press after the manager is gone does
        // nothing. The type is copied because the slots end with this function while the callback
        // stays.
        engine::Handle<BoostersManager> target(boosters);
        const BoostersManager::BoosterTypesMM type = slot.type;
        pressed->onClick.Add(engine::Callback<>::Make(boosters, slot.name, [target, type] {
            if (target) target->OnBoosterPressed(type);
        }));
        boosters->buttons.emplace_back(pressed);
        if (controller) {
            auto* anim = button->AddComponent<engine::Animator>();
            anim->SetController(controller);
            boosters->anims[index] = anim;
        }
        // Tells the reward which button each icon flies to; without a board or its reward the
        // buttons still work.
        if (board && board->ScoreBooster)
            (slot.type == BoostersManager::BoosterTypesMM::Bomb ? board->ScoreBooster->bombUI : board->ScoreBooster->heartUI) =
                button;
    }
}

// The score at the top: the value, the best score and the "New best!" badge.
Score* BuildScoreView(engine::Transform* h) {
    using engine::UIFactory;
    using engine::UIPlacement;
    GameObject* scoreObject = UIFactory::Element("Score", h, UIPlacement::Stretch());
    // Off until the two texts and the badge are assigned; the texts given here are placeholders
    // for the first values.
    scoreObject->SetActive(false);
    auto* scoreComponent = scoreObject->AddComponent<Score>();
    engine::Transform* st = &scoreObject->GetTransform();
    scoreComponent->scoreText =
        UIFactory::Label("Value", st, UIPlacement::At({0.5f, 1}, {400, 90}, {0, -85}), "0", 76, Color::FromHex(0xFFFFFF))
            ->GetComponent<engine::Text>();
    scoreComponent->highscoreText =
        UIFactory::Label("Best", st, UIPlacement::At({0.5f, 1}, {400, 40}, {0, -145}), "Best: 0", 28, Color(1, 1, 1, 0.85f))
            ->GetComponent<engine::Text>();
    // Lies on almost the same spot as the best score, -148 against -145, and is added after it, so
    // it covers that line while shown. It starts hidden.
    GameObject* badge =
        UIFactory::Panel("NewBest", st, UIPlacement::At({0.5f, 1}, {200, 44}, {0, -148}), Color::FromHex(0xFFB703), 22);
    UIFactory::Label("Text", &badge->GetTransform(), UIPlacement::Stretch(), "New best!", 26, Color::FromHex(0x3D2C00));
    badge->SetActive(false);
    scoreComponent->highscoreView = badge;
    scoreObject->SetActive(true);
    return scoreComponent;
}

// The XP pill in the top-left corner.
void BuildIndicators(engine::Transform* h) {
    using engine::UIFactory;
    using engine::UIPlacement;
    GameObject* indicatorObject = UIFactory::Element("Indicators", h, UIPlacement::Stretch());
    // Off until XPText is set, for the same reason as the score view.
    indicatorObject->SetActive(false);
    auto* indicators = indicatorObject->AddComponent<IndicatorController>();
    GameObject* xpPill = UIFactory::Panel("XP", &indicatorObject->GetTransform(), UIPlacement::At({0, 1}, {136, 46}, {88, -40}),
                                          Color(0, 0, 0, 0.25f), 23);
    GameObject* star = UIFactory::Panel("Star", &xpPill->GetTransform(), UIPlacement::At({0, 0.5f}, {34, 34}, {26, 0}),
                                        Color::FromHex(0xFFD23F));
    star->GetComponent<engine::UIImage>()->sprite = "sprites/star.png";
    // Aligned left so that a growing number extends away from the star and not over it.
    indicators->XPText = UIFactory::Label("Value", &xpPill->GetTransform(), UIPlacement::At({0, 0.5f}, {84, 40}, {88, 0}), "0",
                                          26, Color::FromHex(0xFFFFFF), engine::TextAlign::Left)
                             ->GetComponent<engine::Text>();
    indicatorObject->SetActive(true);
}

// Carries the two HUD parts that BuildGameplayManager wires in; the rest of the HUD needs no link
// from there.
struct Hud {
    Score* score;              // the score the gameplay manager drives
    engine::Text* pauseCoins;  // the pause screen's coin label, written by the pause screen
};

// The HUD canvas with the score view, the indicators, the pause control and screen, and the first-run
// drag hint over the launcher.
Hud BuildHud(Player& player) {
    GameObject* hud = engine::UIFactory::Canvas("HUD", 5, nullptr);
    engine::Transform* h = &hud->GetTransform();
    // The children are added from back to front: score, indicators, hint, pause screen. pauseCoins
    // stays null until AddPauseScreen fills it in.
    Hud built{BuildScoreView(h), nullptr};
    BuildIndicators(h);
    DragHint::AddTo(*h, player);  // under the pause screen
    AddPauseScreen(*h, built.pauseCoins);
    return built;
}

// Everything the gameplay manager is wired to, built before it.
struct GameplayParts {
    // BuildGameplayScene fills this by position, so the order of the fields must match the list
    // there.
    std::vector<std::shared_ptr<engine::Material>> colorMaterials;
    LoseTrigger* loseTrigger;
    Score* score;
    Board* board;
    BoostersManager* boosters;
    SequenceSpawnManager* spawner;
    Player* player;
    engine::Text* pauseCoins;
};

// The gameplay manager, last: everything it reaches before its first frame exists by then.
void BuildGameplayManager(const SceneJson& s, const GameplayParts& parts) {
    GameObject* managerObject = GameObject::Create("GameplayManager");
    // Neither the manager nor the autosave beside it may start before the links below are made, so
    // the object is switched on last.
    managerObject->SetActive(false);
    auto* manager = managerObject->AddComponent<GameplayManager>();
    manager->colorMaterials = parts.colorMaterials;
    manager->loseTrigger = parts.loseTrigger;
    manager->score = parts.score;
    manager->board = parts.board;
    manager->boostersManager = parts.boosters;
    manager->spawnManager = parts.spawner;
    manager->numbersWeights = s.Ints("numbersWeights");
    // The weights are cumulative, so with six equal values the first one already reaches the total
    // and the others add nothing. That leaves only the smallest number, 2.
    if (manager->numbersWeights.size() < 6) {
        engine::Log::Error("numbersWeights needs 6 cumulative weights; the launcher offers only 2s");
        manager->numbersWeights = {1, 1, 1, 1, 1, 1};
    }
    manager->numberMaxCubeCollapsed = s.Int("numberMaxCubeCollapsed", 1);
    // Ready but not playing: it doesn't start with the scene and waits for the manager to play it.
    manager->confetti = Effect("Confetti", &managerObject->GetTransform(), {0, 3, 3}, 120, 9, false);
    manager->confetti->renderMode = engine::ParticleRenderMode::Cube;
    manager->player = parts.player;
    // Sits on the manager's own object, so it is enabled and disabled together with it, and gets
    // both links before that object is switched on.
    auto* autosave = managerObject->AddComponent<BoardAutosave>();
    autosave->manager = manager;
    autosave->player = parts.player;
    manager->collectedCoinAmount = parts.pauseCoins;
    managerObject->SetActive(true);
}

}  // namespace

// The order of the calls is fixed by what they hand on: services before anything that uses their
// instances, templates before the pool that names them, and the board and the launcher before the
// managers that point to them.
void BuildGameplayScene(engine::Scene&) {
    EnsureGameplayServices();
    PopupTemplates::Register();
    const GameplayData data = LoadGameplayData();
    const SceneJson s(data.gameplay, "Datas/Gameplay");
    CubeTemplate::Register(s.Child("cube"), s.Float("explodeForce", 5));
    RegisterPlusScore();

    // Renderers and managers keep their own shares of these materials, so they outlive this local
    // struct.
    SceneryMaterials materials = MakeSceneryMaterials(data);
    BuildCameraAndLight(s, materials.sky);
    BuiltBoard built = BuildBoard(s, materials);
    Player* player = BuildLauncher(s);

    BuildCubePool(s);
    BuildParticleManager(s);
    // Moves the lane lines out of built; its board and lose trigger pointers remain valid for the
    // calls below.
    BuildPaletteManager(materials, std::move(built.lines));
    SequenceSpawnManager* spawner = BuildSequenceSpawner(s, player);
    BoosterTemplate::Register(s.Child("boosters"));
    BoostersManager* boosters = BuildBoostersManager(player);
    // Comes after the board and the boosters manager because it writes into both.
    BuildBoosterButtons(s, boosters, built.board);
    const Hud hud = BuildHud(*player);

    // The cube colours are moved out here, which is possible because no later step reads them. The
    // values follow the field order of GameplayParts.
    BuildGameplayManager(
        s, {std::move(materials.cubes), built.loseTrigger, hud.score, built.board, boosters, spawner, player, hud.pauseCoins});
    // Development builds: the debug overlay with the camera offsets and the testers' shortcuts.
    if (DebugOverlayEnabled()) BuildDebugOverlay({player, boosters});
}
