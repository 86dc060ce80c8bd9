# Storage: reading and writing the engine's value types as JSON.
twofold_engine_library(storage
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/json_utility.cpp
  PUBLIC twofold_engine_core
)
