# The desktop window (or offscreen surface) with its GL context, input events and app lifecycle.
list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/sdl_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_module.cpp
)
list(APPEND ENGINE_LIBS SDL2::SDL2 OpenGL::OpenGL)
