#pragma once
// Colours the scenery (sky, board, lane lines) from a palette; the default palette is applied when the
// manager is created.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "gameplay/color_pallette.h"

#include <memory>
#include <vector>

namespace engine {
class Material;
class SpriteRenderer;
}  // namespace engine

class ColorPalletteManager : public engine::Component {
public:
    static ColorPalletteManager* Instance();

    void ChangeColor(const ColorPallette& palette);

    std::shared_ptr<engine::Material> skyMat;    // "_Color2" top, "_Color1" bottom
    std::shared_ptr<engine::Material> boardMat;  // "_ColorTop", "_ColorBorder"
    std::vector<engine::Handle<engine::SpriteRenderer>> linesMat;
    ColorPallette ogPalette;

    void OnCreate() override;
    void OnDestroy() override;
};
