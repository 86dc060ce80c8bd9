# Rigid-body physics on Bullet. Bullet's headers stay private to these sources.
list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/box_collider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/physics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/physics_material.cpp
  ${CMAKE_CURRENT_LIST_DIR}/physics_module.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rigidbody.cpp
)
list(APPEND ENGINE_LIBS ${BULLET_LIBRARIES})
list(APPEND ENGINE_PRIVATE_INCLUDES ${BULLET_INCLUDE_DIRS})
