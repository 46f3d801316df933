set(QUIVERNA_GAME_SOURCES
  game/debug_log.cpp
  game/sleep.cpp
  game/host_services.cpp
  game/event_source.cpp)
