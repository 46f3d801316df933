# Cross-builds the Windows DLL on Debian with mingw-w64 (the posix-threads flavour, so
# that std::thread and std::mutex exist) for 64-bit Windows.
#
# Debian packages: g++-mingw-w64-x86-64-posix, mingw-w64-x86-64-dev, libboost1.81-dev,
# nlohmann-json3-dev, cmake, ninja-build.
#
# Boost and nlohmann json are header-only and installed for Linux under /usr/include.
# Putting /usr/include itself on the cross compiler's path would let glibc's headers
# shadow mingw's, so only the two library folders are linked into a folder of their own
# inside the build tree, and that folder is the only one searched besides mingw's root.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUIVERNA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUIVERNA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUIVERNA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUIVERNA_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${QUIVERNA_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${QUIVERNA_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

set(QUIVERNA_HOST_INCLUDE_DIR /usr/include CACHE PATH "Where the Linux packages put the Boost and nlohmann json headers")

# try_compile projects read this file again in a scratch folder; they need neither
# library, and must not scatter links there.
get_property(_quiverna_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT _quiverna_in_try_compile)
  set(_quiverna_deps ${CMAKE_BINARY_DIR}/cross-deps)
  file(MAKE_DIRECTORY ${_quiverna_deps}/include ${_quiverna_deps}/share/cmake)
  foreach(_link IN ITEMS include/boost include/nlohmann share/cmake/nlohmann_json)
    if(_link MATCHES "^include/")
      string(REPLACE "include/" "${QUIVERNA_HOST_INCLUDE_DIR}/" _target ${_link})
    else()
      set(_target /usr/${_link})
    endif()
    if(NOT EXISTS ${_target})
      message(FATAL_ERROR "${_target} is missing: install libboost1.81-dev and nlohmann-json3-dev")
    endif()
    if(NOT EXISTS ${_quiverna_deps}/${_link})
      file(CREATE_LINK ${_target} ${_quiverna_deps}/${_link} SYMBOLIC)
    endif()
  endforeach()

  # nlohmann json's package files locate its headers relative to themselves, so through
  # the link they point into the folder above. Boost's resolve links, so Boost is found
  # by its headers instead.
  set(nlohmann_json_DIR ${_quiverna_deps}/share/cmake/nlohmann_json CACHE PATH "")
  set(Boost_NO_BOOST_CMAKE ON CACHE BOOL "")
  set(Boost_INCLUDE_DIR ${_quiverna_deps}/include CACHE PATH "")
  list(APPEND CMAKE_FIND_ROOT_PATH ${_quiverna_deps})
endif()

list(APPEND CMAKE_FIND_ROOT_PATH /usr/${QUIVERNA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
