# Audio: clips, audio sources and the SDL2_mixer sound device (silent when none opens), plus generated
# sounds. SDL stays inside audio_system.cpp.
twofold_engine_library(audio
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/audio_clip.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_format.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_source.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_system.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound_generator.cpp
  PUBLIC twofold_engine_core
  PRIVATE SDL2::SDL2 SDL2_mixer::SDL2_mixer
)
