/*
 * Writes a palette's colours into the sky and board materials and the lane line sprites. OnCreate
 * claims the scene instance and applies ogPalette, and later ChangeColor calls overwrite the same
 * targets.
 */
#include "gameplay/color_pallette_manager.h"

#include "engine/core/scene_instance.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"

namespace {
// Scene-bound: the latest created takes over.
using TheInstance = engine::SceneInstance<ColorPalletteManager, engine::InstancePolicy::NewestWins>;
}  // namespace

ColorPalletteManager* ColorPalletteManager::Instance() { return TheInstance::Get(); }

void ColorPalletteManager::OnCreate() {
    TheInstance::Claim(this);
    ChangeColor(ogPalette);
}

void ColorPalletteManager::OnDestroy() { TheInstance::Release(this); }

// Targets that are not set are skipped, so a scene without a sky or board material still gets its
// remaining colours.
void ColorPalletteManager::ChangeColor(const ColorPallette& palette) {
    if (skyMat) {
        skyMat->SetColor("_Color2", palette.SkyTopColor);
        skyMat->SetColor("_Color1", palette.SkyBottomColor);
    }
    if (boardMat) {
        boardMat->SetColor("_ColorTop", palette.topColor);
        boardMat->SetColor("_ColorBorder", palette.borderColor);
    }
    for (auto& line : linesMat)
        if (line) line->color = palette.linesColor;
}
