# The game-event side: classification, hit direction, menus, sinks and monitors.
set(QUIVERNA_GAME_SOURCES
  game/effect_line.cpp
  game/keywords.cpp)
