set(QUIVERNA_HOST_SOURCES
  host/debug_log.cpp
  host/sleep.cpp
  host/detached_thread.cpp
  host/actor_value_owner.cpp
  host/host_services.cpp
  host/event_source.cpp
  host/item_event_sources.cpp)
