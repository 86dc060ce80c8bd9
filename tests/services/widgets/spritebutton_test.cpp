// The pointer-event probe and the self-disabling object.
#include "services/widgets/spritebutton.h"

#include "engine/core/game_object.h"
#include "engine/testing/test_harness.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "services/widgets/self_disable_behaviour.h"

#include <gtest/gtest.h>

namespace {

// Checks two small widgets through what they leave behind: lines in the harness log and an
// object's active flag. The first two tests put the probe on a panel that can be tapped and on a
// bare object that cannot. The third calls its method directly and needs no frame.
TEST(SPRITEBUTTON, WritesEveryPointerEventOfATapToTheLog) {
    engine::testing::Harness h;
    engine::GameObject* canvas = engine::UIFactory::Canvas("Canvas");
    engine::GameObject* sprite = engine::UIFactory::Panel("Sprite", &canvas->GetTransform(),
                                                          engine::UIPlacement::At({0.5f, 0.5f}, {120, 120}), {1, 1, 1, 1});
    sprite->AddComponent<SPRITEBUTTON>();
    h.Frame();
    h.Tap(sprite->GetComponent<engine::RectTransform>()->ScreenRect().Center());
    h.Frames(2);
    // Looks for the presence of each line, not for their order.
    for (const char* line : {"Mouse Down!", "Mouse Enter!", "Mouse Up!", "Mouse Clicked!", "Mouse Exit!"})
        EXPECT_TRUE(h.Log().Contains(line)) << line;
    // The panel can be hit, so the warning that the bare object gets must be absent.
    EXPECT_FALSE(h.Log().ContainsSubstring("no raycast target"));
}

TEST(SPRITEBUTTON, WarnsWhenItsObjectCannotBeHit) {
    engine::testing::Harness h;
    engine::GameObject::Create("Bare")->AddComponent<SPRITEBUTTON>();
    // The warning is looked for after one frame, not straight after the component is added.
    h.Frame();
    EXPECT_TRUE(h.Log().ContainsSubstring("'Bare': the object has no raycast target"));
}

TEST(SelfDisableBehaviour, SwitchesItsOwnObjectOff) {
    engine::testing::Harness h;
    auto* toast = engine::GameObject::Create("Toast")->AddComponent<SelfDisableBehaviour>();
    toast->SelfDisable();
    // The object is switched off, not destroyed, so its component can still be asked.
    EXPECT_FALSE(toast->Owner().ActiveSelf());
}

}  // namespace
