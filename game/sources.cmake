# The game-event side: classification, hit direction, menus, sinks and monitors.
set(QUIVERNA_GAME_SOURCES
  game/active_effects.cpp
  game/actor_values.cpp
  game/creature_classification.cpp
  game/damage_classification.cpp
  game/effect_line.cpp
  game/health_monitor.cpp
  game/hit_direction.cpp
  game/keywords.cpp
  game/menu_state.cpp
  game/power_armor.cpp
  game/menu_sink.cpp
  game/vats_heartbeat.cpp
  game/random.cpp
  game/survival_monitor.cpp
  game/weapon_classification.cpp
  game/weather_monitor.cpp)
