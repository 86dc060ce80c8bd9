// The debug menu: camera offsets edited, stored, copied and pasted; its pages; the digit keys.
#include "services/debug/debug_menu.h"

#include "../service_test_support.h"

#include "engine/anim/animator.h"
#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "services/debug/i_launcher_cube.h"

#include <glm/gtc/epsilon.hpp>

namespace {

using engine::Vec3;

bool Near(Vec3 a, Vec3 b, float eps = 1e-4f) { return glm::all(glm::epsilonEqual(a, b, eps)); }

// Stands in for the launcher: records the numbers it is given.
class FakeLauncher : public engine::Component, public ILauncherCube {
public:
    // Keeps every call in order, repeats included, so a test can compare the whole sequence.
    void SetCurrentCubeNumber(int32_t number) override { numbers.push_back(number); }
    std::vector<int32_t> numbers;
};

class DebugMenuTest : public ServicesTest {
protected:
    // Gives the menu its three labels while the object is inactive, because activation loads the
    // stored offsets and writes the label texts. Whatever a test wants loaded must be in the store
    // before this call.
    DebugMenu* AddMenu() {
        engine::GameObject* object = engine::GameObject::Create("DebugMenu");
        object->SetActive(false);
        auto* menu = object->AddComponent<DebugMenu>();
        // Walks over the addresses of the label fields, so the assignment below fills the menu's
        // own pointers and not copies.
        for (auto* label : {&menu->Fov, &menu->Position, &menu->Rotation})
            *label = engine::GameObject::Create("Label", &object->GetTransform())->AddComponent<engine::Text>();
        object->SetActive(true);
        return menu;
    }
    // The keys are spelled out instead of taken from DebugMenu, so renaming a stored key fails
    // here. -99 is a value no test expects and marks an axis that was never written.
    Vec3 StoredPosition() const {
        return {engine::Store::GetFloat("CamPositionX", -99), engine::Store::GetFloat("CamPositionY", -99),
                engine::Store::GetFloat("CamPositionZ", -99)};
    }
    Vec3 StoredRotation() const {
        return {engine::Store::GetFloat("CamRotationX", -99), engine::Store::GetFloat("CamRotationY", -99),
                engine::Store::GetFloat("CamRotationZ", -99)};
    }
};

TEST_F(DebugMenuTest, WithNothingStoredTheLabelsReadZero) {
    // Nothing has run but the activation, so the texts are written then and do not wait for a
    // frame.
    DebugMenu* menu = AddMenu();
    EXPECT_EQ(menu->Fov->text, "00.00");
    EXPECT_EQ(menu->Position->text, "(0.00, 0.00, 0.00)");
    EXPECT_EQ(menu->Rotation->text, "(0.00, 0.00, 0.00)");
    EXPECT_EQ(DebugMenu::Instance(), menu);
}

TEST_F(DebugMenuTest, TheStoredOffsetsAreLoadedWhenTheMenuIsCreated) {
    engine::Store::SetFloat("CamPositionX", 1.5f);
    engine::Store::SetFloat("CamRotationZ", -4);
    engine::Store::SetFloat("CamFOV", 5);
    DebugMenu* menu = AddMenu();
    // The axes without a stored value stay at zero.
    EXPECT_TRUE(Near(menu->CameraOffsetPosition(), {1.5f, 0, 0}));
    EXPECT_TRUE(Near(menu->CameraOffsetRotation(), {0, 0, -4}));
    EXPECT_FLOAT_EQ(menu->CameraOffsetFOV(), 5);
    EXPECT_EQ(menu->Fov->text, "05.00");
    EXPECT_EQ(menu->Position->text, "(1.50, 0.00, 0.00)");
}

TEST(DebugMenuLabels, TheFieldOfViewShowsTwoIntegerDigitsAndTwoDecimals) {
    // The sign does not count as one of the two digits, so -5 becomes -05.00. 12.345f lies a
    // little above 12.345 and rounds up to 12.35. -0.001 rounds to zero and must drop its minus
    // sign.
    const std::pair<float, const char*> cases[] = {{0, "00.00"},       {5, "05.00"},    {-5, "-05.00"},
                                                   {12.345f, "12.35"}, {-30, "-30.00"}, {-0.001f, "00.00"}};
    for (const auto& [fov, text] : cases) EXPECT_EQ(DebugMenu::FovLabelText(fov), text) << fov;
}

TEST_F(DebugMenuTest, EachMoveAndTurnAdvancesOneFrameWorth) {
    struct Case {
        int movement;
        Vec3 move;    // units per second
        Vec3 rotate;  // degrees per second
    };
    // Move and Rotate read the same number differently: 1 moves up but turns by -25 about y. 5 and
    // 6 move along z, at 5 and -6 units per second, and do not turn. 0 and 7 are outside the known
    // movements and change nothing.
    const Case cases[] = {
        {1, {0, 5, 0}, {0, -25, 0}}, {2, {5, 0, 0}, {25, 0, 0}}, {3, {0, -5, 0}, {0, 25, 0}}, {4, {-5, 0, 0}, {-25, 0, 0}},
        {5, {0, 0, 5}, {0, 0, 0}},   {6, {0, 0, -6}, {0, 0, 0}}, {0, {0, 0, 0}, {0, 0, 0}},   {7, {0, 0, 0}, {0, 0, 0}},
    };
    DebugMenu* menu = AddMenu();
    h.Frame();
    // The length of the frame just run. No frame passes inside the loop, so each call scales by
    // this same value; at 1/60 s a speed of 5 gives about 0.083.
    const float dt = engine::Time::DeltaTime();
    for (const Case& c : cases) {
        // The offsets add up from call to call, so each case starts again from zero.
        menu->ResetPosition();
        menu->ResetRotation();
        menu->Move(c.movement);
        menu->Rotate(c.movement);
        EXPECT_TRUE(Near(menu->CameraOffsetPosition(), c.move * dt)) << "move " << c.movement;
        EXPECT_TRUE(Near(menu->CameraOffsetRotation(), c.rotate * dt, 1e-3f)) << "rotate " << c.movement;
        // A single call outside a hold is stored right away.
        EXPECT_TRUE(Near(StoredPosition(), c.move * dt)) << "stored move " << c.movement;
        EXPECT_TRUE(Near(StoredRotation(), c.rotate * dt, 1e-3f)) << "stored rotation " << c.movement;
    }
}

TEST_F(DebugMenuTest, EveryMoveRaisesItsEventEvenWithoutAMovement) {
    DebugMenu* menu = AddMenu();
    std::vector<Vec3> raised;
    menu->OnPositionChange.Add(engine::Callback<Vec3>::Make(menu, "record", [&](Vec3 v) { raised.push_back(v); }));
    // 9 is not a known movement. The offset stays as it is, but listeners are still told the
    // current value.
    menu->Move(9);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_TRUE(Near(raised[0], {0, 0, 0}));
}

TEST_F(DebugMenuTest, ZoomingInFourHundredTimesStopsAtMinusThirty) {
    DebugMenu* menu = AddMenu();
    // A step is about 0.1, as the cut-short zoom hold below also shows, so 300 steps reach the
    // limit and 400 go well past it. Back up to 30 takes about 600, and 700 passes that limit too.
    for (int i = 0; i < 400; ++i) menu->DoZoom(true);
    EXPECT_FLOAT_EQ(menu->CameraOffsetFOV(), -30);
    // At the limit the label reads plain -30, without the decimals that FovLabelText gives for the
    // same value.
    EXPECT_EQ(menu->Fov->text, "-30");
    EXPECT_FLOAT_EQ(engine::Store::GetFloat("CamFOV", 0), -30);
    for (int i = 0; i < 700; ++i) menu->DoZoom(false);
    EXPECT_FLOAT_EQ(menu->CameraOffsetFOV(), 30);
}

TEST_F(DebugMenuTest, CopyThenPasteKeepsTheOffsetsAndStoresThem) {
    engine::Store::SetFloat("CamPositionX", 1);
    engine::Store::SetFloat("CamPositionY", 2);
    engine::Store::SetFloat("CamPositionZ", 3);
    engine::Store::SetFloat("CamRotationY", -12.5f);
    engine::Store::SetFloat("CamFOV", 7.25f);
    DebugMenu* menu = AddMenu();
    menu->CopyData();
    // The exact text is compared, so names, their order and the form of whole numbers (1.0) are
    // all fixed. 7.25 and -12.5 have exact binary forms and come out without rounding digits.
    EXPECT_EQ(engine::Application::Clipboard(),
              R"({"cameraPos":{"x":1.0,"y":2.0,"z":3.0},"cameraRot":{"x":0.0,"y":-12.5,"z":0.0},"cameraFov":7.25})");
    // Emptying the store means the stored values checked below can only come from the paste.
    engine::Store::DeleteAll();
    menu->PasteData();
    EXPECT_TRUE(Near(menu->CameraOffsetPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(menu->CameraOffsetRotation(), {0, -12.5f, 0}));
    EXPECT_FLOAT_EQ(menu->CameraOffsetFOV(), 7.25f);
    EXPECT_TRUE(Near(StoredPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(StoredRotation(), {0, -12.5f, 0}));
    EXPECT_FLOAT_EQ(engine::Store::GetFloat("CamFOV", 0), 7.25f);
    EXPECT_EQ(menu->Rotation->text, "(0.00, -12.50, 0.00)");
}

TEST_F(DebugMenuTest, PastedOffsetsRaiseTheThreeEvents) {
    DebugMenu* menu = AddMenu();
    int raised = 0;
    menu->OnPositionChange.Add(engine::Callback<Vec3>::Make(menu, "p", [&](Vec3) { ++raised; }));
    menu->OnRotationChange.Add(engine::Callback<Vec3>::Make(menu, "r", [&](Vec3) { ++raised; }));
    menu->OnFOVChange.Add(engine::Callback<float>::Make(menu, "f", [&](float) { ++raised; }));
    engine::Application::SetClipboard(R"({"cameraPos":{"x":0,"y":1,"z":0},"cameraRot":{"x":0,"y":0,"z":0},"cameraFov":2})");
    menu->PasteData();
    // One call per event, although the pasted rotation equals the zero offset already held. The
    // whole numbers in this text are accepted for float fields.
    EXPECT_EQ(raised, 3);
}

TEST_F(DebugMenuTest, ClipboardTextThatIsNotTheOffsetsChangesNothing) {
    engine::Store::SetFloat("CamPositionY", 1);
    DebugMenu* menu = AddMenu();
    // In turn: empty text, no JSON, an array instead of an object, a number in place of a vector,
    // text in place of a coordinate, a number too large for a double, and an object whose last
    // brace is missing. The last one holds readable coordinates before it breaks off, and none of
    // them may be applied.
    const char* bad[] = {"",
                         "hello",
                         "[1, 2, 3]",
                         R"({"cameraPos":5})",
                         R"({"cameraPos":{"x":"up"}})",
                         R"({"cameraFov":1e999})",
                         R"({"cameraPos":{"x":1,"y":2,"z":3})"};
    for (const char* text : bad) {
        // Cleared for each text, so the error found below belongs to this one and not to an
        // earlier round.
        h.Log().Clear();
        engine::Application::SetClipboard(text);
        menu->PasteData();
        EXPECT_TRUE(h.Log().Contains(engine::LogLevel::Error, "Couldn't parse the clipboard")) << text;
        EXPECT_TRUE(Near(menu->CameraOffsetPosition(), {0, 1, 0})) << text;
        EXPECT_FLOAT_EQ(engine::Store::GetFloat("CamPositionY", 0), 1) << text;
    }
}

TEST_F(DebugMenuTest, ResetsZeroTheOffsetAndStoreIt) {
    engine::Store::SetFloat("CamPositionZ", 3);
    engine::Store::SetFloat("CamRotationX", 3);
    engine::Store::SetFloat("CamFOV", 3);
    DebugMenu* menu = AddMenu();
    menu->ResetPosition();
    menu->ResetRotation();
    menu->ResetFov();
    EXPECT_TRUE(Near(menu->CameraOffsetPosition(), {0, 0, 0}));
    // Only the x axis was stored before. The helper gives -99 for a missing key, so this also
    // shows that a reset writes all three axes.
    EXPECT_TRUE(Near(StoredRotation(), {0, 0, 0}));
    EXPECT_FLOAT_EQ(engine::Store::GetFloat("CamFOV", 9), 0);
    EXPECT_EQ(menu->Fov->text, "00.00");
}

TEST_F(DebugMenuTest, TheDigitKeysOneToSevenGiveTheLauncherSixtyFourToFourThousandNinetySix) {
    DebugMenu* menu = AddMenu();
    auto* launcher = engine::GameObject::Create("Player")->AddComponent<FakeLauncher>();
    menu->player = launcher;
    using K = engine::KeyCode;
    // Digit n gives 2^(n + 5): 1 gives 64 and 7 gives 4096. 8 and 0 are pressed as well and must
    // add nothing to the list.
    for (K key : {K::Alpha1, K::Alpha2, K::Alpha3, K::Alpha4, K::Alpha5, K::Alpha6, K::Alpha7, K::Alpha8, K::Alpha0}) {
        h.Key(key);
        // One frame per key, so each press is handled by itself and the numbers arrive in order.
        h.Frame();
    }
    EXPECT_EQ(launcher->numbers, (std::vector<int32_t>{64, 128, 256, 512, 1024, 2048, 4096}));
}

TEST_F(DebugMenuTest, AButtonHeldDownMovesTheCameraEveryFrameUntilReleased) {
    engine::GameObject* canvas = engine::UIFactory::Canvas("Overlay", 10);
    // This menu gets no labels, so moving has to work without them too.
    DebugMenu* menu = canvas->AddComponent<DebugMenu>();
    engine::GameObject* up = engine::UIFactory::Button("Up", &canvas->GetTransform(),
                                                       engine::UIPlacement::At({0.5f, 0.5f}, {100, 100}), "Up", {0, 0, 1, 1});
    // Holding this button does what Move(1) does, upwards at 5 units per second, once each frame.
    menu->AddHeldControl(up->GetComponent<engine::Button>(), DebugMenu::HeldAction::Move, 1);
    int raised = 0;
    menu->OnPositionChange.Add(engine::Callback<Vec3>::Make(menu, "count", [&](Vec3) { ++raised; }));
    h.PointerDown({270, 480});
    h.Frames(31);
    // 31 frames run, and the margin of two covers the frames in which the press is only being
    // picked up.
    EXPECT_GE(raised, 29) << "an event every frame of the hold";
    EXPECT_FALSE(engine::Store::HasKey("CamPositionY")) << "stored when the hold ends, not with a flush every frame";
    h.PointerUp({270, 480});
    h.Frames(5);
    // 30 frames of 1/60 s at 5 units per second give 2.5. The tolerance is one frame's step, 5/60.
    EXPECT_NEAR(menu->CameraOffsetPosition().y, 5.0f * 30 / 60, 5.0f / 60 + 1e-4f) << "about half a second of 5 units per second";
    EXPECT_NEAR(engine::Store::GetFloat("CamPositionY", 0), menu->CameraOffsetPosition().y, 1e-6f);
}

// Pages ----------------------------------------------------------------------------------------------

class DebugMenuPagesTest : public DebugMenuTest {
protected:
    // Adds the parts of the menu in the state of a closed one, with only the debug button shown,
    // and an animator that knows the three page parameters. Each test then opens pages from there.
    void SetUp() override {
        menu = AddMenu();
        engine::Transform* t = &menu->GetTransform();
        auto part = [&](const char* name, bool shown) {
            engine::GameObject* o = engine::GameObject::Create(name, t);
            o->SetActive(shown);
            return o;
        };
        menu->debugButton = part("DebugButton", true);
        menu->backButton = part("BackButton", false);
        menu->closeButton = part("CloseButton", false);
        menu->debugContainers = part("DebugContainers", false);
        menu->debugOptionsContainer = part("Options", false);
        menu->cameraDebug = part("Camera", false);
        menu->genericDebug = part("Generic", false);
        auto controller = std::make_shared<engine::AnimatorController>("DebugMenu");
        for (const char* p : {"mainMenu", "cameraMenu", "genericMenu"}) controller->AddParameter(p, engine::ParameterType::Bool);
        controller->AddState("Idle");
        menu->anim = menu->Owner().AddComponent<engine::Animator>();
        menu->anim->SetController(controller);
    }
    // Which parts are shown, in the order debug, back, close, containers, options, camera, generic.
    std::string Shown() const {
        std::string out;
        for (const auto* part : {&menu->debugButton, &menu->backButton, &menu->closeButton, &menu->debugContainers,
                                 &menu->debugOptionsContainer, &menu->cameraDebug, &menu->genericDebug})
            out += (*part)->ActiveSelf() ? '1' : '0';
        return out;
    }
    // The page parameters as digits, in the order main, camera, generic; one page is active at a
    // time, so one digit is 1.
    std::string Bools() const {
        std::string out;
        for (const char* p : {"mainMenu", "cameraMenu", "genericMenu"}) out += menu->anim->GetBool(p) ? '1' : '0';
        return out;
    }
    DebugMenu* menu = nullptr;
};

TEST_F(DebugMenuPagesTest, EachPageShowsItsPartsAndSetsTheAnimatorBools) {
    menu->OpenDebug();
    // Read with the order given at Shown(): the main page has the close button, the containers and
    // the options. The camera and generic pages below swap the close button for the back button
    // and the options for their own part.
    EXPECT_EQ(Shown(), "0011100");
    EXPECT_EQ(Bools(), "100");
    menu->OpenCameraDebugHandler();
    EXPECT_EQ(Shown(), "0101010");
    EXPECT_EQ(Bools(), "010");
    menu->BackDebug();
    EXPECT_EQ(Shown(), "0011100");
    EXPECT_EQ(Bools(), "100");
    menu->OpenGenericDebugHandler();
    EXPECT_EQ(Shown(), "0101001");
    EXPECT_EQ(Bools(), "001");
    menu->CloseDebug();
    EXPECT_EQ(Shown(), "1000000");
}

TEST_F(DebugMenuPagesTest, OpeningReloadsTheStoredOffsets) {
    // The menu was already created in SetUp and holds 0, so the 4 can only come from opening it.
    engine::Store::SetFloat("CamFOV", 4);
    menu->OpenDebug();
    EXPECT_FLOAT_EQ(menu->CameraOffsetFOV(), 4);
    EXPECT_EQ(menu->Fov->text, "04.00");
}

TEST_F(DebugMenuTest, AHoldCutShortByTheMenuGoingAwayIsStillStored) {
    engine::GameObject* canvas = engine::UIFactory::Canvas("Overlay", 10);
    DebugMenu* menu = canvas->AddComponent<DebugMenu>();
    engine::GameObject* zoom = engine::UIFactory::Button("ZoomIn", &canvas->GetTransform(),
                                                         engine::UIPlacement::At({0.5f, 0.5f}, {100, 100}), "In", {0, 0, 1, 1});
    menu->AddHeldControl(zoom->GetComponent<engine::Button>(), DebugMenu::HeldAction::ZoomIn);
    h.PointerDown({270, 480});
    h.Frames(11);
    // The pointer is never released, so the usual store at the end of a hold does not happen. The
    // menu has to write the offset itself as it goes away, or the zoom would be lost.
    engine::GameObject::Destroy(canvas);
    h.Frame();
    // About ten steps of 0.1, give or take one step for the frame in which the hold begins.
    EXPECT_NEAR(engine::Store::GetFloat("CamFOV", 0), -1.0f, 0.11f);
}

TEST_F(DebugMenuTest, TheNewestMenuIsTheInstance) {
    DebugMenu* first = AddMenu();
    DebugMenu* second = AddMenu();
    // The later menu takes the place of the first, and both objects go on existing.
    EXPECT_EQ(DebugMenu::Instance(), second);
    engine::GameObject::Destroy(&second->Owner());
    h.Frame();
    EXPECT_EQ(DebugMenu::Instance(), nullptr) << "the newest is gone; an older menu does not come back";
    (void)first;
}

}  // namespace
