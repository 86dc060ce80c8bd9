# The desktop window (or offscreen surface) with its GL context, input events and app lifecycle.
twofold_engine_library(window
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/frame_presenter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_input.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_module.cpp
  PUBLIC twofold_engine_core
  PRIVATE twofold_engine_render twofold_engine_input SDL2::SDL2 OpenGL::OpenGL OpenGL::EGL
)
