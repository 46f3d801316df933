set(QUIVERNA_ENTRY_SOURCES plugin/entry_points.cpp)
set(QUIVERNA_PLUGIN_SOURCES
  plugin/startup.cpp)
