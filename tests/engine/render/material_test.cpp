/*
 * Checks who sees a change to a material, what its named properties give back, and when it counts
 * as transparent or lets a renderer draw. Renderers hold a material by shared pointer, so a change
 * reaches each holder until one of them asks for its own copy; a clone is separate from the start.
 * Tests that create game objects set up a harness first, while those on a material alone do
 * without one.
 */
#include "engine/render/material.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/testing/test_harness.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Material, RecolouringASharedMaterialReachesEveryRendererHoldingIt) {
    engine::testing::Harness h;
    auto mesh = Mesh::Box();
    auto material = Material::Create(ShaderKind::Lit, Color::FromHex(0xFF0000));
    auto* a = GameObject::Create("A")->AddComponent<MeshRenderer>(mesh, material);
    auto* b = GameObject::Create("B")->AddComponent<MeshRenderer>(mesh, material);
    // Set only after both renderers hold the material: one that had copied it when added would
    // still be red.
    material->SetColor("_Color", Color::FromHex(0x00FF00));
    EXPECT_EQ(a->SharedMaterial()->GetColor("_Color"), Color::FromHex(0x00FF00));
    // Compares addresses, since two separate copies could have equal colours.
    EXPECT_EQ(b->SharedMaterial().get(), a->SharedMaterial().get());
}

TEST(Material, OwnMaterialDetachesOneRendererFromTheShared) {
    engine::testing::Harness h;
    auto material = Material::Create(ShaderKind::Lit, Color::FromHex(0x112233));
    auto* a = GameObject::Create("A")->AddComponent<MeshRenderer>(Mesh::Box(), material);
    auto* b = GameObject::Create("B")->AddComponent<MeshRenderer>(Mesh::Box(), material);
    // Asking for the own material puts the copy in this renderer's slot, so `SharedMaterial()` on
    // `a` gives the copy from here on, while `b` and the local pointer keep the first one.
    a->OwnMaterial().SetColor("_Color", Color::FromHex(0xFFFFFF));
    EXPECT_EQ(a->SharedMaterial()->GetColor("_Color"), Color::FromHex(0xFFFFFF));
    EXPECT_EQ(b->SharedMaterial()->GetColor("_Color"), Color::FromHex(0x112233));
    EXPECT_EQ(material->GetColor("_Color"), Color::FromHex(0x112233));
    // A second call keeps the same copy.
    Material* own = &a->OwnMaterial();
    // A fresh copy on each call would leave `own` pointing at a material the renderer no longer
    // draws with.
    EXPECT_EQ(&a->OwnMaterial(), own);
}

TEST(Material, NamedColourPropertiesAreIndependent) {
    auto board = Material::Create(ShaderKind::Lit);
    board->SetColor("_ColorTop", Color::FromHex(0xAABBCC));
    board->SetColor("_ColorBorder", Color::FromHex(0x334455));
    EXPECT_TRUE(board->HasProperty("_ColorTop"));
    EXPECT_TRUE(board->HasProperty("_ColorBorder"));
    // A name that was not set does not count as present, even beside others with the same prefix.
    EXPECT_FALSE(board->HasProperty("_Color1"));
    EXPECT_EQ(board->GetColor("_ColorTop"), Color::FromHex(0xAABBCC));
    EXPECT_EQ(board->GetColor("_ColorBorder"), Color::FromHex(0x334455));
    board->SetColor("_ColorTop", Color::FromHex(0x010203));
    EXPECT_EQ(board->GetColor("_ColorTop"), Color::FromHex(0x010203));
    EXPECT_EQ(board->GetColor("_ColorBorder"), Color::FromHex(0x334455));
}

TEST(Material, ReadingAMissingColourWarnsAndGivesClearBlack) {
    // Must exist before the read below, whose warning it catches.
    LogCapture log;
    auto m = Material::Create();
    m->SetName("Sky");
    // Alpha is 0 too, so the fallback is fully clear, not opaque black.
    EXPECT_EQ(m->GetColor("_Color2"), Color(0, 0, 0, 0));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Material 'Sky' has no colour property '_Color2'"));
}

TEST(Material, CloneCopiesPropertiesWithoutSharingThem) {
    auto m = Material::Create(ShaderKind::Gradient, Color::FromHex(0x808080));
    m->SetColor("_Color2", Color::FromHex(0xFFFFFF));
    m->SetFloat("_Glossiness", 0.7f);
    m->SetTexture("sprites/coin.png");
    auto copy = m->Clone();
    // Changed after the cloning, so the last check would find black in `m` if the two shared their
    // properties.
    copy->SetColor("_Color2", Color::FromHex(0x000000));
    EXPECT_EQ(copy->Kind(), ShaderKind::Gradient);
    EXPECT_FLOAT_EQ(copy->GetFloat("_Glossiness"), 0.7f);
    EXPECT_EQ(copy->Texture(), "sprites/coin.png");
    EXPECT_EQ(m->GetColor("_Color2"), Color::FromHex(0xFFFFFF));
}

TEST(Material, TransparencyFollowsKindAndAlpha) {
    struct Case {
        ShaderKind kind;
        float alpha;
        bool transparent;
    };
    // Lit turns transparent once its alpha falls to 0.5, while a sprite is transparent even at
    // full alpha.
    const Case cases[] = {{ShaderKind::Lit, 1.0f, false},
                          {ShaderKind::Lit, 0.5f, true},
                          {ShaderKind::Unlit, 1.0f, false},
                          {ShaderKind::Sprite, 1.0f, true}};
    for (const Case& c : cases) {
        Material m(c.kind, {1, 1, 1, c.alpha});
        EXPECT_EQ(m.IsTransparent(), c.transparent) << static_cast<int>(c.kind) << " alpha " << c.alpha;
    }
}

// Each condition is broken alone and restored before the next, so every false result has a single
// cause. The missing material comes last, as nothing after it needs the renderer to draw.
TEST(MeshRenderer, DrawsOnlyWhenVisibleActiveAndComplete) {
    engine::testing::Harness h;
    auto* go = GameObject::Create("Cube");
    auto* r = go->AddComponent<MeshRenderer>(Mesh::Box(), Material::Create());
    EXPECT_TRUE(r->WillDraw());
    r->visible = false;
    EXPECT_FALSE(r->WillDraw());
    r->visible = true;
    go->SetActive(false);
    EXPECT_FALSE(r->WillDraw());
    go->SetActive(true);
    r->SetSharedMaterial(nullptr);
    EXPECT_FALSE(r->WillDraw());
}
