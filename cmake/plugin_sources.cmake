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

include(${PROJECT_SOURCE_DIR}/cmake/floors.cmake)
list(APPEND QUIVERNA_HOST_SOURCES ${QUIVERNA_PLATFORM_SOURCES})

# A static library for each floor, linking only the floor below it, so that no floor links
# anything of those above it and the link line has every floor before the floors it stands
# on. Which headers a floor includes is the suite's to check (tests/floors). The entry
# points are not in the plugin's floor: they go straight into the module and into
# quiverna_plugin.
set(QUIVERNA_FLOOR_LIBRARIES)
set(floor_below)
foreach(floor IN LISTS QUIVERNA_FLOORS)
  string(TOUPPER ${floor} upper_floor)
  set(library quiverna_${floor}_floor)
  add_library(${library} STATIC ${QUIVERNA_${upper_floor}_SOURCES})
  target_link_libraries(${library} PUBLIC ${floor_below} PRIVATE quiverna_warnings)
  target_compile_options(${library} PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
  list(PREPEND QUIVERNA_FLOOR_LIBRARIES ${library})
  set(floor_below ${library})
endforeach()
list(GET QUIVERNA_FLOOR_LIBRARIES 0 QUIVERNA_TOP_FLOOR)

# What every floor builds with, given to the ground floor and so to each above it.
target_include_directories(quiverna_host_floor PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(quiverna_host_floor
  PUBLIC nlohmann_json::nlohmann_json Boost::headers Threads::Threads)
target_compile_definitions(quiverna_host_floor PUBLIC BOOST_ASIO_NO_DEPRECATED)
if(WIN32)
  target_compile_definitions(quiverna_host_floor PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
  target_link_libraries(quiverna_host_floor PUBLIC ws2_32 mswsock shell32)
else()
  target_link_libraries(quiverna_host_floor PUBLIC ${CMAKE_DL_LIBS})
endif()

# The two exported entry points, once as the module the host loads and once as a
# static library that tests and the simulated host link directly.
add_library(F4VR_Quiverna SHARED ${QUIVERNA_ENTRY_SOURCES})
target_link_libraries(F4VR_Quiverna PRIVATE ${QUIVERNA_TOP_FLOOR} quiverna_warnings)
set_target_properties(F4VR_Quiverna PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
if(WIN32)
  target_link_options(F4VR_Quiverna PRIVATE -static -static-libgcc -static-libstdc++)
  # Line information for the debug file beside the shipped DLL; the DLL itself goes out
  # without it.
  foreach(library IN LISTS QUIVERNA_FLOOR_LIBRARIES)
    target_compile_options(${library} PRIVATE -g)
  endforeach()
  target_compile_options(F4VR_Quiverna PRIVATE -g)
  include(${PROJECT_SOURCE_DIR}/cmake/split_debug_info.cmake)
  quiverna_split_debug_info(F4VR_Quiverna)
endif()

add_library(quiverna_plugin STATIC ${QUIVERNA_ENTRY_SOURCES})
target_link_libraries(quiverna_plugin PUBLIC ${QUIVERNA_TOP_FLOOR} PRIVATE quiverna_warnings)
