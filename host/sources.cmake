set(QUIVERNA_HOST_SOURCES
  host/debug_log.cpp
  host/sleep.cpp
  host/host_services.cpp
  host/event_source.cpp
  host/hit_event.cpp
  host/item_event_sources.cpp)
