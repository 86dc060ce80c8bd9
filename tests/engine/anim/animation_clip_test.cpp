/*
 * Checks how an animation clip turns its keyed curves into transform, colour and opacity values on
 * a small tree of objects. The tests build a clip in code or parse it from JSON, call Sample with
 * a root and a time, then read the result straight from the objects, with no frame run in between.
 * Paths in a clip are relative to the root given to Sample. The log is part of the result too:
 * faulty curves and missing targets must be reported there while the remaining curves still apply.
 */
#include "engine/anim/animation_clip.h"

#include "engine/core/game_object.h"
#include "engine/testing/test_harness.h"
#include "test_color_targets.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using testing::FakeGraphic;
using testing::FakeGroup;

// Compares axis by axis with a tolerance of 1e-4, since eased values are rounded. `what` and `t`
// only label a failure, which matters when the call sits in a loop over cases.
void ExpectVec(const Vec3& actual, const Vec3& expected, const char* what, float t) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what << " x at " << t;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what << " y at " << t;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what << " z at " << t;
}

// Builds the chain Cube > Body > Face, so with `root` as the sampled object the paths are "",
// "Body" and "Body/Face". The harness is declared first because members are constructed in order
// and the objects are created after it.
class AnimationClipTest : public ::testing::Test {
protected:
    testing::Harness h;
    GameObject* root = GameObject::Create("Cube");
    GameObject* body = GameObject::Create("Body", &root->GetTransform());
    GameObject* face = GameObject::Create("Face", &body->GetTransform());
};

// Three curves with different targets, easings and lengths share one clip, so a mix-up between
// tracks shows as a wrong value.
TEST_F(AnimationClipTest, ScalePositionAndColourCurvesSampleAtTheirTimes) {
    AnimationClip clip("Grow");
    clip.SetCurves("", AnimatedProperty::LocalScale, {{0, {0, 0, 0, 0}}, {0.5f, {1, 2, 1, 0}}});
    clip.SetCurves("Body", AnimatedProperty::LocalPosition, {{0, {0, 0, 0, 0}, Ease::Smooth}, {1, {0, 4, -2, 0}}});
    clip.SetCurves("Body/Face", AnimatedProperty::Color, {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 0}}});
    auto* graphic = face->AddComponent<FakeGraphic>();

    struct Case {
        float time;
        Vec3 scale;
        Vec3 position;
        Color color;
    };
    // At 0.25 the scale is halfway through its 0.5 s span, while the smooth position has covered 3
    // * 0.25^2 - 2 * 0.25^3 = 0.15625 of its way and the linear colour a quarter. At 1.0 the scale
    // still holds the key it reached at 0.5.
    const Case cases[] = {
        {0.0f, {0, 0, 0}, {0, 0, 0}, {1, 0, 0, 1}},
        {0.25f, {0.5f, 1, 0.5f}, {0, 4 * 0.15625f, -2 * 0.15625f}, {0.75f, 0, 0.25f, 0.75f}},
        {0.5f, {1, 2, 1}, {0, 2, -1}, {0.5f, 0, 0.5f, 0.5f}},
        {1.0f, {1, 2, 1}, {0, 4, -2}, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        clip.Sample(root->GetTransform(), c.time);
        ExpectVec(root->GetTransform().LocalScale(), c.scale, "scale", c.time);
        ExpectVec(body->GetTransform().LocalPosition(), c.position, "position", c.time);
        EXPECT_NEAR(graphic->color.r, c.color.r, 1e-4f) << c.time;
        EXPECT_NEAR(graphic->color.b, c.color.b, 1e-4f) << c.time;
        EXPECT_NEAR(graphic->color.a, c.color.a, 1e-4f) << c.time;
    }
    // The length is that of the longest curve: the scale ends at 0.5 but the position and colour
    // run to 1.
    EXPECT_FLOAT_EQ(clip.Length(), 1.0f);
}

TEST_F(AnimationClipTest, OnlyAnimatedChannelsAreWritten) {
    AnimationClip clip;
    // The third argument picks the component, here 1 for y. Linear takes start time, start value,
    // end time, end value, so y is 5 at 0.5 while x and z must keep the 3 and 7 set below.
    clip.SetCurve("", AnimatedProperty::LocalPosition, 1, AnimationCurve::Linear(0, 0, 1, 10));
    root->GetTransform().SetLocalPosition({3, 0, 7});
    root->GetTransform().SetLocalScale({2, 2, 2});
    clip.Sample(root->GetTransform(), 0.5f);
    ExpectVec(root->GetTransform().LocalPosition(), {3, 5, 7}, "position", 0.5f);
    ExpectVec(root->GetTransform().LocalScale(), {2, 2, 2}, "scale", 0.5f);
}

// The keys are in degrees: halfway from 0 to 90 about y reads back as 45.
TEST_F(AnimationClipTest, EulerCurvesTurnTheLocalRotation) {
    AnimationClip clip;
    clip.SetCurves("", AnimatedProperty::LocalEulerAngles, {{0, {0, 0, 0, 0}}, {1, {0, 90, 0, 0}}});
    clip.Sample(root->GetTransform(), 0.5f);
    ExpectVec(root->GetTransform().LocalEulerAngles(), {0, 45, 0}, "euler", 0.5f);
}

// With both targets on one object, only the group is written: at 0.75 the fade from 1 to 0 leaves
// the group at 0.25 and the graphic's own alpha at 1. Writing both would fade the graphic twice.
TEST_F(AnimationClipTest, OpacityPrefersAGroupFaderOverTheGraphic) {
    AnimationClip clip;
    clip.SetCurve("", AnimatedProperty::Opacity, 0, AnimationCurve::Linear(0, 1, 1, 0));
    auto* graphic = root->AddComponent<FakeGraphic>();
    auto* group = root->AddComponent<FakeGroup>();
    clip.Sample(root->GetTransform(), 0.75f);
    EXPECT_NEAR(group->alpha, 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(graphic->color.a, 1.0f);

    // Without a group, the graphic's alpha is the opacity and its colour stays.
    graphic->color = {0.2f, 0.4f, 0.6f, 1};
    AnimationClip onBody;
    onBody.SetCurve("", AnimatedProperty::Opacity, 0, AnimationCurve::Linear(0, 1, 1, 0));
    auto* bodyGraphic = body->AddComponent<FakeGraphic>();
    bodyGraphic->color = {0.2f, 0.4f, 0.6f, 1};
    // Body is the sampled root this time, so the empty path means Body itself, which has no group.
    onBody.Sample(body->GetTransform(), 0.5f);
    EXPECT_NEAR(bodyGraphic->color.a, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(bodyGraphic->color.g, 0.4f);
}

// Two different faults: "Lid" does not exist, whereas "Body" exists but carries nothing that takes
// a colour. The valid scale curve is added last, so it also shows that the faulty ones do not end
// the sampling.
TEST_F(AnimationClipTest, MissingChildOrColourTargetIsLoggedOnceAndSkipped) {
    AnimationClip clip("Blink");
    clip.SetCurve("Lid", AnimatedProperty::LocalScale, 0, AnimationCurve::Constant(3));
    clip.SetCurve("Body", AnimatedProperty::Color, 0, AnimationCurve::Constant(0));
    clip.SetCurve("", AnimatedProperty::LocalScale, 0, AnimationCurve::Constant(2));
    // Sampling three times shows that the warnings are not repeated, which would flood the log
    // when a clip plays frame after frame.
    for (int i = 0; i < 3; ++i) clip.Sample(root->GetTransform(), 0);
    EXPECT_FLOAT_EQ(root->GetTransform().LocalScale().x, 2.0f) << "the remaining tracks still apply";
    EXPECT_EQ(h.Log().Count("Animation clip 'Blink': no child at path 'Lid'; its curves are skipped"), 1);
    EXPECT_EQ(h.Log().Count("Animation clip 'Blink': no colour target at path 'Body'; its curves are skipped"), 1);
}

TEST_F(AnimationClipTest, LoopingClipsWrapAndOthersHoldTheirEnd) {
    AnimationClip clip;
    clip.SetCurve("", AnimatedProperty::LocalScale, 0, AnimationCurve::Linear(0, 0, 2, 2));
    // The clip is 2 s long, so without looping 5 is cut back to 2. With looping it becomes 5 - 2 *
    // 2 = 1.
    EXPECT_FLOAT_EQ(clip.WrapTime(5), 2.0f);
    clip.SetLooping(true);
    EXPECT_FLOAT_EQ(clip.WrapTime(5), 1.0f);
    // An exact multiple of the length wraps to the start, not to the end.
    EXPECT_FLOAT_EQ(clip.WrapTime(4), 0.0f);
}

TEST_F(AnimationClipTest, ClipFromJsonSamplesLikeOneBuiltInCode) {
    // The JSON uses the forms a clip file may mix: a whole vector, a single named component, and
    // colours as hex text or as a list of numbers.
    const auto data = nlohmann::json::parse(R"({
        "length": 0.4, "loop": false,
        "curves": [
          {"path": "", "property": "localScale",
           "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.4, "value": [1, 1, 1]}]},
          {"path": "Body", "property": "localPosition", "component": "y",
           "keys": [{"time": 0, "value": 0, "ease": "smooth"}, {"time": 0.4, "value": 2}]},
          {"path": "Body/Face", "property": "color", "keys": [{"time": 0, "value": "#FF000080"}, {"time": 0.4, "value": [0, 0, 1]}]}
        ],
        "events": [{"time": 0.4, "name": "Grown"}, {"time": 0.1, "name": "Half"}]
    })");
    auto clip = AnimationClip::FromJson(data, "Grow");
    ASSERT_TRUE(clip);
    auto* graphic = face->AddComponent<FakeGraphic>();
    // The starting alpha of 0.25 differs from the keyed one, so the alpha check below proves that
    // the curve wrote it.
    graphic->color = {1, 1, 1, 0.25f};
    // 0.1 is a quarter of the 0.4 s clip: linear values are at 0.25 and the smooth one at 0.15625
    // of its way.
    clip->Sample(root->GetTransform(), 0.1f);
    ExpectVec(root->GetTransform().LocalScale(), {0.25f, 0.25f, 0.25f}, "scale", 0.1f);
    EXPECT_NEAR(body->GetTransform().LocalPosition().y, 2 * 0.15625f, 1e-4f);
    EXPECT_NEAR(graphic->color.r, 0.75f, 1e-4f);
    EXPECT_NEAR(graphic->color.b, 0.25f, 1e-4f);
    EXPECT_NEAR(graphic->color.a, 128.0f / 255.0f, 1e-4f) << "only the first key gives the alpha: it holds";
    EXPECT_FLOAT_EQ(clip->Length(), 0.4f);
    ASSERT_EQ(clip->Events().size(), 2u);
    EXPECT_EQ(clip->Events()[0].name, "Half") << "events are kept in time order";
}

// A bad curve or key costs only itself, and each message gives the curve's index so that the
// author of the data can find it.
TEST_F(AnimationClipTest, MalformedCurvesAndKeysAreLoggedAndSkipped) {
    const auto data = nlohmann::json::parse(R"({
        "curves": [
          {"path": "", "property": "wobble", "keys": [{"time": 0, "value": 1}]},
          {"path": "", "property": "localScale", "component": "w", "keys": [{"time": 0, "value": 1}]},
          {"path": "", "property": "localScale", "keys": [{"time": 0, "value": [1, 2]}, {"time": 1, "value": [3, 3, 3]}]},
          {"path": "", "property": "opacity", "keys": []}
        ]
    })");
    auto clip = AnimationClip::FromJson(data, "Bad");
    ASSERT_TRUE(clip);
    EXPECT_TRUE(h.Log().ContainsSubstring("curve 0 has an unknown property 'wobble'"));
    EXPECT_TRUE(h.Log().ContainsSubstring("curve 1 ('localScale') has an unknown component"));
    EXPECT_TRUE(h.Log().ContainsSubstring("curve 2 ('localScale') key 0 needs a \"time\" and a \"value\""));
    EXPECT_TRUE(h.Log().ContainsSubstring("curve 3 ('opacity') has no \"keys\""));
    // The good key of curve 2 survives.
    clip->Sample(root->GetTransform(), 0);
    // Key 0 has two numbers for a three-part property and is dropped. The key at time 1 is then
    // the only one, and its value holds at time 0 as well.
    ExpectVec(root->GetTransform().LocalScale(), {3, 3, 3}, "scale", 0);
    // A document that is not an object gives no clip at all.
    EXPECT_EQ(AnimationClip::FromJson(nlohmann::json::array(), "NotAnObject"), nullptr);
    // A path of the wrong JSON type is treated more severely than the faults above: the whole clip
    // is refused with a null result instead of one curve being skipped.
    const auto mistyped =
        nlohmann::json::parse(R"({"curves": [{"path": 5, "property": "opacity", "keys": [{"time": 0, "value": 1}]}]})");
    EXPECT_EQ(AnimationClip::FromJson(mistyped, "Mistyped"), nullptr);
    EXPECT_TRUE(h.Log().ContainsSubstring("the clip is dropped"));
}

}  // namespace
}  // namespace engine
