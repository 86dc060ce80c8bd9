# Animation: curves, clips, animator state machines and tweens. Pure engine code, no platform libraries.
twofold_engine_library(anim
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/animation_clip.cpp
    ${CMAKE_CURRENT_LIST_DIR}/animation_curve.cpp
    ${CMAKE_CURRENT_LIST_DIR}/animator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/animator_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ease.cpp
    ${CMAKE_CURRENT_LIST_DIR}/state_behaviour.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tween.cpp
  PUBLIC twofold_engine_core
)
