# The plugin's own code, shared by the Linux build (tests, simulated game, demo)
# and the Windows DLL. Only the platform file differs between the two.
include(${PROJECT_SOURCE_DIR}/haptics/sources.cmake)
include(${PROJECT_SOURCE_DIR}/host/sources.cmake)
include(${PROJECT_SOURCE_DIR}/game/sources.cmake)
include(${PROJECT_SOURCE_DIR}/plugin/sources.cmake)

if(WIN32)
  set(QUIVERNA_PLATFORM_SOURCES host/platform_windows.cpp)
else()
  set(QUIVERNA_PLATFORM_SOURCES host/platform_posix.cpp)
endif()

add_library(quiverna_core STATIC
  ${QUIVERNA_HAPTICS_SOURCES}
  ${QUIVERNA_HOST_SOURCES}
  ${QUIVERNA_GAME_SOURCES}
  ${QUIVERNA_PLUGIN_SOURCES}
  ${QUIVERNA_PLATFORM_SOURCES})
target_include_directories(quiverna_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(quiverna_core
  PUBLIC nlohmann_json::nlohmann_json Boost::headers Threads::Threads
  PRIVATE quiverna_warnings)
target_compile_definitions(quiverna_core PUBLIC BOOST_ASIO_NO_DEPRECATED)
if(WIN32)
  target_compile_definitions(quiverna_core PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
  target_link_libraries(quiverna_core PUBLIC ws2_32 mswsock shell32)
else()
  target_link_libraries(quiverna_core PUBLIC ${CMAKE_DL_LIBS})
endif()

# The two exported entry points, once as the module the host loads and once as a
# static library that tests and the simulated host link directly.
target_compile_options(quiverna_core PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)

add_library(F4VR_Quiverna SHARED ${QUIVERNA_ENTRY_SOURCES})
target_link_libraries(F4VR_Quiverna PRIVATE quiverna_core quiverna_warnings)
set_target_properties(F4VR_Quiverna PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
if(WIN32)
  target_link_options(F4VR_Quiverna PRIVATE -static -static-libgcc -static-libstdc++)
  # Line information for the debug file beside the shipped DLL; the DLL itself goes out
  # without it.
  target_compile_options(quiverna_core PRIVATE -g)
  target_compile_options(F4VR_Quiverna PRIVATE -g)
  include(${PROJECT_SOURCE_DIR}/cmake/split_debug_info.cmake)
  quiverna_split_debug_info(F4VR_Quiverna)
endif()

add_library(quiverna_plugin STATIC ${QUIVERNA_ENTRY_SOURCES})
target_link_libraries(quiverna_plugin PUBLIC quiverna_core PRIVATE quiverna_warnings)
