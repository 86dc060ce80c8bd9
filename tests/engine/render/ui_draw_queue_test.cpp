#include "engine/render/ui_draw_queue.h"

#include "engine/core/game_object.h"
#include "engine/testing/test_harness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// Stands in for the UI module: asks for one rectangle every frame.
struct FillsUi : Component {
    void OnLateUpdate() override {
        UIDrawCommand cmd;
        cmd.min = {10, 10};
        cmd.max = {50, 30};
        UIDrawQueue::Get().commands.push_back(cmd);
    }
};
}  // namespace

TEST(UIDrawQueue, HeadlessFramesDoNotAccumulateCommands) {
    engine::testing::Harness h;
    GameObject::Create("Ui")->AddComponent<FillsUi>();
    h.Frames(5);
    // After a frame the list still shows what that frame asked for.
    EXPECT_EQ(UIDrawQueue::Get().commands.size(), 1u);
    h.Frame();
    EXPECT_EQ(UIDrawQueue::Get().commands.size(), 1u);
}

TEST(UIDrawQueue, ANewFrameStartsEmpty) {
    engine::testing::Harness h;
    h.Frame();
    UIDrawQueue::Get().commands.push_back({});
    h.Frame();
    EXPECT_TRUE(UIDrawQueue::Get().commands.empty());
}
