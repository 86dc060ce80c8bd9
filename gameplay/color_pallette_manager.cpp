#include "gameplay/color_pallette_manager.h"

#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"

namespace {
engine::Handle<ColorPalletteManager>& LiveInstance() {
    static engine::Handle<ColorPalletteManager> instance;
    return instance;
}
}  // namespace

ColorPalletteManager* ColorPalletteManager::Instance() { return LiveInstance().Get(); }

void ColorPalletteManager::OnCreate() {
    LiveInstance() = this;
    ChangeColor(ogPalette);
}

void ColorPalletteManager::OnDestroy() {
    if (LiveInstance().Get() == this) LiveInstance().Reset();
}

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
