# The online game data, energy and the daily clock: included by progress/CMakeLists.txt.
set(PROGRESS_ONLINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/coin_balance.h
  ${CMAKE_CURRENT_LIST_DIR}/date_time.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_value.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/save_tracker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/first_data_checker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/energy_clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/health_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/time_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/progress_labels.cpp
)
