# The test harness: drives frames, physics steps and pointer input for tests and benchmarks. Only tests
# link it (twofold_add_test does); the game does not ship it.
twofold_engine_library(testing
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_harness.cpp
  PUBLIC twofold_engine_core
  PRIVATE twofold_engine_physics twofold_engine_ui twofold_engine_input
)
