/*
 * Leaves the whole menu to BuildMainCanvas; the scene argument is ignored.
 */
#include "app/scenes/menu_scene.h"

#include "screens/main_canvas.h"

void BuildMenuScene(engine::Scene&) { BuildMainCanvas(); }
