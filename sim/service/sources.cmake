# The emulated haptics service: a loopback WebSocket server for tests, the service's
# protocol on top of it, its effect library and a program that runs it for the demo.
add_library(quiverna_sim_service STATIC
  service/test_service.cpp
  service/base64_text.cpp
  service/effect_forms.cpp
  service/effect_library.cpp
  service/haptics_emulator.cpp
  service/play_summary.cpp
  service/vest_view.cpp)
target_include_directories(quiverna_sim_service PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(quiverna_sim_service
  PUBLIC Boost::headers nlohmann_json::nlohmann_json Threads::Threads
  PRIVATE quiverna_warnings)
target_compile_definitions(quiverna_sim_service
  PUBLIC QUIVERNA_EFFECT_LIBRARY_DIR="${CMAKE_CURRENT_SOURCE_DIR}/service/effects"
  PRIVATE BOOST_ASIO_NO_DEPRECATED)

add_executable(haptics_emulator service/emulator_main.cpp)
target_link_libraries(haptics_emulator PRIVATE quiverna_sim_service quiverna_warnings)
