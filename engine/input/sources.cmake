# Input: the queue through which the window (or a test) hands raw pointer input to the UI event system,
# and the screen size that cameras and canvases read.
twofold_engine_library(input
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pointer_input.cpp
  PUBLIC twofold_engine_core
)
