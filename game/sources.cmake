# The game-event side: classification, hit direction, menus, sinks and monitors.
set(QUIVERNA_GAME_SOURCES
  game/weather_monitor.cpp)
