# Rendering: scene components (camera, meshes, materials, light, labels, effects, sprites), the UI draw
# queue and the OpenGL renderer that the window module drives. Everything but the renderer works headless.
twofold_engine_library(render
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/adaptive_resolution.cpp
    ${CMAKE_CURRENT_LIST_DIR}/builtin_sprites.cpp
    ${CMAKE_CURRENT_LIST_DIR}/camera.cpp
    ${CMAKE_CURRENT_LIST_DIR}/facing_triangles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/image.cpp
    ${CMAKE_CURRENT_LIST_DIR}/light.cpp
    ${CMAKE_CURRENT_LIST_DIR}/material.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mesh.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mesh_renderer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/particle_system.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scene_changes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screenshot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sprite_renderer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_label_3d.cpp
    ${CMAKE_CURRENT_LIST_DIR}/trail_renderer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui_draw_queue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gl/font_cache.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gl/frame_fences.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gl/gl_context.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gl/library_code.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gl/redraw_region.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gl/renderer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gl/scene_pass.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gl/shaders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gl/ui_pass.cpp
  PUBLIC twofold_engine_core
  PRIVATE twofold_engine_input SDL2::SDL2 SDL2_ttf::SDL2_ttf OpenGL::OpenGL PkgConfig::STB
  SYSTEM_INCLUDES ${STB_INCLUDE_DIRS}
)
