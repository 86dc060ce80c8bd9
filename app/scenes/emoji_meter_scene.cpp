/*
 * Builds a scene that shows a mood meter and three buttons to trigger its reactions. The look and
 * the text lists are read first, because the sizes and colours shape the objects created next. The
 * manager object stays inactive while its lists and references are filled in and is activated once
 * they are complete. The test component and its buttons come last.
 */
#include "app/scenes/emoji_meter_scene.h"

#include "app/scenes/test_buttons.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "screens/emoji/emoji_meter_manager.h"
#include "screens/emoji/emoji_meter_test.h"
#include "screens/emoji/emoji_sprites.h"
#include "services/widgets/color_gradient.h"

using engine::Color;
using engine::UIFactory;
using engine::UIPlacement;
using engine::Vec2;

namespace {

// The values here are the fallbacks: each one is replaced on its own, so a data file may give just
// some of them.
struct EmojiMeterLook {
    Vec2 meterPosition{0, 120}, meterSize{500, 260}, emojiSize{190, 190}, centerPos{0, 0}, rightPos{140, 0};
    Color messageColor{1, 1, 1, 1}, panelColor{0.1f, 0.12f, 0.24f, 0.55f}, particleColor = Color::FromHex(0xFFD54A);
    float messageFontSize = 32;
    std::string idleMessage = "Pick a mood";  // shown until the first reaction, so the meter is not empty
};

// The lists and the look from "Datas/EmojiMeter"; wrong values are logged and keep their defaults.
EmojiMeterLook LoadInto(EmojiMeterManager& meter) {
    // Without a usable JSON object this returns early: the look keeps its defaults and the meter's
    // lists are left untouched, not cleared.
    EmojiMeterLook look;
    auto json = engine::Resources::LoadJson("Datas/EmojiMeter");
    if (!json || !json->is_object()) return look;
    const nlohmann::json& data = *json;
    // Each key is paired with the list it fills, so one loop handles all six; a new list needs
    // just another row.
    const std::pair<const char*, std::vector<std::string>*> lists[] = {
        {"successLabels", &meter.successLabels},   {"neutralLabels", &meter.neutralLabels},
        {"failureLabels", &meter.failureLabels},   {"successEmojies", &meter.successEmojies},
        {"neutralEmojies", &meter.neutralEmojies}, {"failureEmojies", &meter.failureEmojies}};
    for (const auto& [key, list] : lists) {
        // A missing key reads as an empty array. The reference is to a temporary returned by
        // value(), which it keeps alive until the end of this pass.
        const nlohmann::json& v = data.value(key, nlohmann::json::array());
        // The file replaces a list, it does not add to it. Entries that are not strings are
        // skipped, so ["Great", 5] leaves one text, and a list with no strings at all ends up
        // empty and is logged.
        list->clear();
        for (const nlohmann::json& entry : v.is_array() ? v : nlohmann::json::array())
            if (entry.is_string()) list->push_back(entry.get<std::string>());
        if (list->empty()) engine::Log::Error("Datas/EmojiMeter: \"{}\" has no texts", key);
    }
    const std::pair<const char*, Vec2*> places[] = {{"meterPosition", &look.meterPosition},
                                                    {"meterSize", &look.meterSize},
                                                    {"emojiSize", &look.emojiSize},
                                                    {"centerPos", &look.centerPos},
                                                    {"rightPos", &look.rightPos}};
    // A place must be an array of exactly two numbers: [600, 300] is taken as x 600, y 300, while
    // [600] or [600, "a"] leaves the default without a log line.
    for (const auto& [key, field] : places) {
        const nlohmann::json& v = data.value(key, nlohmann::json());
        if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
            *field = {v[0].get<float>(), v[1].get<float>()};
    }
    const std::pair<const char*, Color*> colours[] = {
        {"messageColor", &look.messageColor}, {"panelColor", &look.panelColor}, {"particleColor", &look.particleColor}};
    // A colour that yields no result from the conversion, such as a key that is absent and so
    // passed as null, keeps its default.
    for (const auto& [key, field] : colours)
        if (auto c = ColorGradient::ColorFromJson(data.value(key, nlohmann::json()))) *field = *c;
    // The contains() test has to come first: data is const, and operator[] on a const JSON object
    // requires the key to exist.
    if (data.contains("idleMessage") && data["idleMessage"].is_string())
        look.idleMessage = data["idleMessage"].get<std::string>();
    if (data.contains("messageFontSize") && data["messageFontSize"].is_number())
        look.messageFontSize = data["messageFontSize"].get<float>();
    return look;
}

}  // namespace

void BuildEmojiMeterScene(engine::Scene&) {
    RegisterEmojiSprites();
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->skyTopColor = Color::FromHex(0x2B3A67);
    camera->skyBottomColor = Color::FromHex(0x8E7CC3);

    engine::GameObject* canvas = UIFactory::Canvas("EmojiMeterCanvas");
    engine::Transform* root = &canvas->GetTransform();
    engine::GameObject* managerObject = engine::GameObject::Create("EmojiMeterManager");
    // Kept inactive until every field below is set, so that the component does not become active
    // with empty references.
    managerObject->SetActive(false);
    auto* meter = managerObject->AddComponent<EmojiMeterManager>();
    // Needs the meter to exist, since it fills the meter's lists directly, and must run before the
    // panel, whose size, place and colour come from the look.
    const EmojiMeterLook look = LoadInto(*meter);

    engine::GameObject* panel =
        UIFactory::Panel("Meter", root, UIPlacement::At({0.5f, 0.5f}, look.meterSize, look.meterPosition), look.panelColor, 36);
    engine::Transform* meterRoot = &panel->GetTransform();
    // The width is what the emoji leaves free: by default 500 - 190 - 40 = 270. Measured about
    // their centres, the label then covers x -235 to 35 and an emoji at rightPos covers 45 to 235,
    // so the two do not overlap. Changing meterSize or emojiSize alters the width, but the -100
    // offset stays fixed.
    engine::GameObject* message = UIFactory::Label(
        "Message", meterRoot, UIPlacement::At({0.5f, 0.5f}, {look.meterSize.x - look.emojiSize.x - 40, 120}, {-100, 0}),
        look.idleMessage, look.messageFontSize, look.messageColor);
    engine::GameObject* emoji =
        UIFactory::Element("Emoji", meterRoot, UIPlacement::At({0.5f, 0.5f}, look.emojiSize, look.centerPos));
    auto* emojiImage = emoji->AddComponent<engine::UIImage>();
    emojiImage->raycastTarget = false;
    emojiImage->color = {1, 1, 1, 0};  // nothing shown until the first reaction
    // This marker and the next draw nothing; they carry the two emoji places as RectTransforms for
    // the manager. They share the emoji's parent and anchor, so their positions can be compared
    // with its own directly.
    engine::GameObject* center =
        UIFactory::Element("CenterPos", meterRoot, UIPlacement::At({0.5f, 0.5f}, {10, 10}, look.centerPos));
    engine::GameObject* right = UIFactory::Element("RightPos", meterRoot, UIPlacement::At({0.5f, 0.5f}, {10, 10}, look.rightPos));
    auto* animator = panel->AddComponent<engine::Animator>();
    animator->LoadController("Animations/EmojiMeter");

    // Gold sparks rising behind the meter (the sky is behind the canvas, so world particles show).
    engine::GameObject* sparks = engine::GameObject::Create("SuccessParticles");
    sparks->GetTransform().SetLocalPosition({0, 0.2f, 8});
    auto* particles = sparks->AddComponent<engine::ParticleSystem>();
    particles->looping = true;
    particles->duration = 1.2f;
    particles->burstCount = 24;
    // With a lifetime of 1.4 s, the steady rate keeps about 30 * 1.4 = 42 sparks alive, on top of
    // those from the burst of 24.
    particles->rateOverTime = 30;
    particles->startColor = look.particleColor;
    particles->startSize = 0.35f;
    particles->startSpeed = 4.5f;
    particles->startLifetime = 1.4f;
    particles->gravity = 2.5f;
    particles->shape = engine::ParticleShape::Cone;
    particles->coneAngle = 55;
    particles->radius = 1.2f;
    particles->renderMode = engine::ParticleRenderMode::Billboard;
    // Set up completely, then switched off, so no sparks show at the start. The manager receives
    // the whole object, not just its particle system.
    sparks->SetActive(false);

    meter->successParticle = sparks;
    meter->animator = animator;
    meter->labelPlaceholder = message->GetComponent<engine::Text>();
    meter->emojiPlaceholder = emojiImage;
    meter->centerPos = center->GetComponent<engine::RectTransform>();
    meter->rightPos = right->GetComponent<engine::RectTransform>();
    // Must stay after the assignments above: from here on the manager is active and can use them.
    managerObject->SetActive(true);

    auto* test = engine::GameObject::Create("EmojiMeterTest")->AddComponent<EmojiMeterTest>();
    // Each row gives the object name, caption, colour and the test method for one mood; the
    // handlers are members of the test object created just above.
    AddTestButtons<EmojiMeterTest>(root, test, {{160, 80}, 10, 90, 28},
                                   {{"SuccessButton", "SUCCESS", 0x3CC47C, &EmojiMeterTest::TestSuccessEmojiHandler},
                                    {"NeutralButton", "NEUTRAL", 0x3C8DDE, &EmojiMeterTest::TestNeutralEmojiHandler},
                                    {"FailedButton", "FAILED", 0xE8334F, &EmojiMeterTest::TestFailedEmojiHandler}});
}
