# The simulated game's records and sources, shared by the sim library and the fuzz targets
# that feed the game side. The image (sim_image.cpp) is linked on its own.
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
