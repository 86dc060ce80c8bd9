/*
 * Tests the two managers that colour and decorate the board. The particle tests emit bursts from a
 * fixed list of objects, where an active object means a busy burst, and move time on to see when
 * one is free again. The palette tests read colours back from the materials after a change, and
 * parse palettes from JSON, where one bad or missing colour refuses the whole palette.
 */
#include "tests/gameplay/gameplay_test_support.h"

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "gameplay/color_pallette_manager.h"
#include "gameplay/particle_manager.h"

#include <gtest/gtest.h>

using gameplay_test::SceneHarness;

namespace {

// Returns the first active burst in list order, or null when none is playing, so it also serves as
// the check that all are free.
engine::GameObject* ActiveBurst(ParticleManager& p) {
    for (auto& e : p.cubeExplosionParticles)
        if (e && e->ActiveSelf()) return e.Get();
    return nullptr;
}

TEST(ParticleManager, BurstsAreReusedInListOrderOnceFree) {
    SceneHarness s;
    s.Load(3);
    ParticleManager& p = *ParticleManager::Instance();
    ASSERT_GE(p.cubeExplosionParticles.size(), 2u);
    const engine::Color red{1, 0, 0, 1};
    ASSERT_TRUE(p.EmitCubeExplosionParticle(red, {1, 2, 3}));
    engine::GameObject* first = ActiveBurst(p);
    ASSERT_EQ(first, p.cubeExplosionParticles[0].Get());
    EXPECT_NEAR(glm::distance(first->GetTransform().Position(), engine::Vec3(1, 2, 3)), 0, 1e-5);
    EXPECT_EQ(first->GetComponent<engine::ParticleSystem>()->startColor, red);
    // The first burst is still playing after 0.3 s, so the second emit has to take entry 1. After
    // another 0.6 s both have ended, the second one 0.6 s after its start, and the next emit
    // begins at entry 0 again.
    s.h.Seconds(0.3f);
    ASSERT_TRUE(p.EmitCubeExplosionParticle(red, {0, 0, 0}));
    EXPECT_TRUE(p.cubeExplosionParticles[1]->ActiveSelf());  // the first is still busy
    s.h.Seconds(0.6f);
    EXPECT_EQ(ActiveBurst(p), nullptr);
    ASSERT_TRUE(p.EmitCubeExplosionParticle(red, {0, 0, 0}));
    EXPECT_TRUE(p.cubeExplosionParticles[0]->ActiveSelf());
}

TEST(ParticleManager, WhenEveryBurstIsBusyTheEffectIsSkipped) {
    SceneHarness s;
    s.Load(3);
    ParticleManager& p = *ParticleManager::Instance();
    // No frame runs between these calls, so no burst can finish and the list is used up exactly.
    // The extra call then returns false and does not take over a playing burst.
    for (size_t i = 0; i < p.cubeExplosionParticles.size(); ++i)
        EXPECT_TRUE(p.EmitCubeExplosionParticle({1, 1, 1, 1}, {0, 0, 0}));
    EXPECT_FALSE(p.EmitCubeExplosionParticle({1, 1, 1, 1}, {0, 0, 0}));
}

TEST(ColorPalletteManager, APaletteRecoloursSkyBoardAndEveryLaneAtOnce) {
    SceneHarness s;
    s.Load(3);
    ColorPalletteManager& m = *ColorPalletteManager::Instance();
    // The default palette is on from the start.
    EXPECT_EQ(m.boardMat->GetColor("_ColorTop"), m.ogPalette.topColor);
    // Five different colours, so that a colour sent to the wrong material property is noticed.
    const ColorPallette dusk{"test",
                             engine::Color::FromHex(0x111111),
                             engine::Color::FromHex(0x222222),
                             engine::Color::FromHex(0x333333),
                             engine::Color::FromHex(0x444444),
                             engine::Color::FromHex(0x555555)};
    m.ChangeColor(dusk);
    // The sky material's numbering runs from the bottom up: _Color2 takes the top colour and
    // _Color1 the bottom one.
    EXPECT_EQ(m.skyMat->GetColor("_Color2"), dusk.SkyTopColor);
    EXPECT_EQ(m.skyMat->GetColor("_Color1"), dusk.SkyBottomColor);
    EXPECT_EQ(m.boardMat->GetColor("_ColorTop"), dusk.topColor);
    EXPECT_EQ(m.boardMat->GetColor("_ColorBorder"), dusk.borderColor);
    // Without this check an empty list would let the loop below pass with nothing compared.
    ASSERT_FALSE(m.linesMat.empty());
    for (auto& line : m.linesMat) EXPECT_EQ(line->color, dusk.linesColor);
}

TEST(ColorPallette, ReadsHexAndNumberColoursAndRefusesMissingOnes) {
    // Mixes the accepted forms. Six hex digits or three numbers give an alpha of 1; eight digits
    // carry the alpha last, so 80 is 128 of 255, about 0.502.
    const auto ok = ColorPallette::FromJson({{"name", "x"},
                                             {"topColor", "#FF0000"},
                                             {"borderColor", {0, 1, 0}},
                                             {"linesColor", "#0000FF80"},
                                             {"SkyTopColor", {0, 0, 0, 0.5}},
                                             {"SkyBottomColor", "#FFFFFF"}});
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->topColor, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(ok->borderColor, engine::Color(0, 1, 0, 1));
    EXPECT_NEAR(ok->linesColor.a, 128 / 255.0f, 1e-6);
    EXPECT_FALSE(ColorPallette::FromJson({{"topColor", "#FF0000"}}));
    // All five colours are present here, so the refusal comes from "red" alone: colour names are
    // not read.
    EXPECT_FALSE(ColorPallette::FromJson({{"topColor", "red"},
                                          {"borderColor", "#000000"},
                                          {"linesColor", "#000000"},
                                          {"SkyTopColor", "#000000"},
                                          {"SkyBottomColor", "#000000"}}));
}

}  // namespace
