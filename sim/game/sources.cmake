# The simulated game's records and sources, shared by the sim library, the fuzz targets
# that feed the game side and the Windows test host. The image is linked on its own: on
# Linux a mapping of its own, on Windows at the executable's own module base.
set(QUIVERNA_SIM_GAME_SOURCES
  ${PROJECT_SOURCE_DIR}/sim/game/sim_actor_values.cpp
  ${PROJECT_SOURCE_DIR}/sim/game/sim_actors.cpp
  ${PROJECT_SOURCE_DIR}/sim/game/sim_event_storage.cpp
  ${PROJECT_SOURCE_DIR}/sim/game/sim_forms.cpp
  ${PROJECT_SOURCE_DIR}/sim/game/sim_game.cpp
  ${PROJECT_SOURCE_DIR}/sim/game/sim_hit_scene.cpp
  ${PROJECT_SOURCE_DIR}/sim/game/sim_hits.cpp
  ${PROJECT_SOURCE_DIR}/sim/game/sim_item_events.cpp
  ${PROJECT_SOURCE_DIR}/sim/game/sim_magic.cpp
  ${PROJECT_SOURCE_DIR}/sim/game/sim_menus.cpp
  ${PROJECT_SOURCE_DIR}/sim/game/sim_outdoors.cpp
  ${PROJECT_SOURCE_DIR}/sim/game/sim_placement.cpp
  ${PROJECT_SOURCE_DIR}/sim/game/sim_player.cpp)

if(WIN32)
  set(QUIVERNA_SIM_IMAGE_SOURCES
    ${PROJECT_SOURCE_DIR}/sim/game/sim_image.cpp
    ${PROJECT_SOURCE_DIR}/sim/game/sim_image_windows.cpp)
else()
  set(QUIVERNA_SIM_IMAGE_SOURCES
    ${PROJECT_SOURCE_DIR}/sim/game/sim_image.cpp
    ${PROJECT_SOURCE_DIR}/sim/game/sim_image_posix.cpp)
endif()
