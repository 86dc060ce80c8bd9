# Core: objects, components, scenes, the world, time, resources, routines, and the engine that owns the
# clock, the modules and the key-value store (SQLite, private here).
twofold_engine_library(core
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/application.cpp
    ${CMAKE_CURRENT_LIST_DIR}/component.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_clock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_time_log.cpp
    ${CMAKE_CURRENT_LIST_DIR}/game_object.cpp
    ${CMAKE_CURRENT_LIST_DIR}/key_value_store.cpp
    ${CMAKE_CURRENT_LIST_DIR}/log.cpp
    ${CMAKE_CURRENT_LIST_DIR}/math.cpp
    ${CMAKE_CURRENT_LIST_DIR}/object.cpp
    ${CMAKE_CURRENT_LIST_DIR}/random.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resources.cpp
    ${CMAKE_CURRENT_LIST_DIR}/routine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scene.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scene_instance.cpp
    ${CMAKE_CURRENT_LIST_DIR}/time.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transform.cpp
    ${CMAKE_CURRENT_LIST_DIR}/world.cpp
  PUBLIC glm::glm nlohmann_json::nlohmann_json fmt::fmt
  PRIVATE spdlog::spdlog SQLite::SQLite3 Threads::Threads
)
