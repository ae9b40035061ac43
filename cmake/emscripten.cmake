# Cross build for WebAssembly (wasm32) with Debian's emscripten, its tests
# run under node:
#
#   cmake -S . -B build/web -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake -DBUILD_WINDOW=OFF
#
# There `long double` is a 128-bit quad, so the number core picks the software
# extended arithmetic by itself. The window layer's toolkit is the page
# (FORMS_TOOLKIT web, cmake/toolkit.cmake).
set(EMSCRIPTEN_PLATFORM_FILE /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
  CACHE FILEPATH "emscripten's own description of its platform for CMake")
if(NOT EXISTS ${EMSCRIPTEN_PLATFORM_FILE})
  message(FATAL_ERROR "no ${EMSCRIPTEN_PLATFORM_FILE} (Debian package emscripten)")
endif()

# node runs the tests. emscripten's own choice passes it a flag that node 20
# refuses (--experimental-wasm-threads), so the emulator is set before the
# platform file looks; node's fetch stands in the way of emscripten's output
# reading its .wasm from disk, hence --no-experimental-fetch.
find_program(NODE_EXECUTABLE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${NODE_EXECUTABLE} --no-experimental-fetch)

include(${EMSCRIPTEN_PLATFORM_FILE})

# emcc runs node itself while linking (its JavaScript optimiser), and the
# modules it loads (acorn) are Debian's, which a node not from Debian finds
# only through NODE_PATH: set for the configure step's test builds here, and
# for every link of the build through the launcher.
set(EMSCRIPTEN_NODE_PATH /usr/share/nodejs CACHE PATH "Where emcc's node finds Debian's JavaScript modules")
set(ENV{NODE_PATH} ${EMSCRIPTEN_NODE_PATH})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${EMSCRIPTEN_NODE_PATH})

# C++ exceptions as the language has them (without them a refused field's
# exception reaches JavaScript as a bare number instead of being caught):
# set per target, in the top CMakeLists.txt, as the optimisation is.

# A page is downloaded before it runs: without a build type asked for, the
# build is for size, without debug information (which would multiply the
# .wasm several times).
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE MinSizeRel CACHE STRING "Build type")
endif()
