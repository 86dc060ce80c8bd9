list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/pointer_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_harness.cpp
)
