# User interface: canvases and rectangle layout, widgets, the canvas traversal that feeds the UI draw
# list, and the event system that turns pointer input into UI events. Pure math: everything works headless.
twofold_engine_library(ui
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/button.cpp
    ${CMAKE_CURRENT_LIST_DIR}/canvas.cpp
    ${CMAKE_CURRENT_LIST_DIR}/canvas_group.cpp
    ${CMAKE_CURRENT_LIST_DIR}/event_system.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphic.cpp
    ${CMAKE_CURRENT_LIST_DIR}/grid_layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/input_surface.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rect_mask.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rect_transform.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scroll_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/slider.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui_drawing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui_element.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui_factory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui_image.cpp
  PUBLIC twofold_engine_core twofold_engine_render
  PRIVATE twofold_engine_input
)
