set(QUIVERNA_HAPTICS_SOURCES
  haptics/websocket_client.cpp
  haptics/connection.cpp
  haptics/base64.cpp
  haptics/haptic_effect.cpp
  haptics/protocol.cpp)
