# Rigid-body physics on Bullet. Bullet's headers stay private to these sources.
twofold_engine_library(physics
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/box_collider.cpp
    ${CMAKE_CURRENT_LIST_DIR}/collider.cpp
    ${CMAKE_CURRENT_LIST_DIR}/physics.cpp
    ${CMAKE_CURRENT_LIST_DIR}/physics_material.cpp
    ${CMAKE_CURRENT_LIST_DIR}/physics_module.cpp
    ${CMAKE_CURRENT_LIST_DIR}/detail/contact_tracker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/detail/physics_bodies.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rigidbody.cpp
  PUBLIC twofold_engine_core
  PRIVATE ${BULLET_LIBRARIES}
  SYSTEM_INCLUDES ${BULLET_INCLUDE_DIRS}
)
