# Browser build with Debian's emscripten. The libraries come from scripts/web-deps, which builds
# them from Debian's source packages into GR_WEB_PREFIX; nothing is found on the build machine.
# Tests run under node; its experimental fetch makes the loader fetch local files, which fails.
find_program(GR_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${GR_NODE};--no-experimental-fetch")
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

if(NOT GR_WEB_PREFIX)
  set(GR_WEB_PREFIX "$ENV{GR_WEB_PREFIX}")
endif()
if(NOT EXISTS "${GR_WEB_PREFIX}/include")
  message(FATAL_ERROR "GR_WEB_PREFIX must name the prefix scripts/web-deps printed")
endif()
set(GR_WEB_PREFIX "${GR_WEB_PREFIX}" CACHE PATH "Libraries built for the browser by scripts/web-deps")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GR_WEB_PREFIX)
list(APPEND CMAKE_FIND_ROOT_PATH "${GR_WEB_PREFIX}")

set(ENV{PKG_CONFIG_LIBDIR} "${GR_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Without -sUSE_SDL=0 emcc puts its own SDL 1 headers and library in front of ours.
# emcc compiles every catch block away unless told -fexceptions: a damaged content file, a bad
# automation argument or a bad format would then end the page where the desktop game recovers.
set(CMAKE_C_FLAGS_INIT "-sUSE_SDL=0")
set(CMAKE_CXX_FLAGS_INIT "-sUSE_SDL=0 -fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-sUSE_SDL=0 -fexceptions")

# emcc's JavaScript optimiser (at link time) needs acorn from Debian's node packages.
set(ENV{NODE_PATH} "/usr/share/nodejs")
set(CMAKE_C_LINKER_LAUNCHER /usr/bin/env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER /usr/bin/env NODE_PATH=/usr/share/nodejs)

# Header-only packages: their system config files would put /usr/include on the include path.
set(nlohmann_json_DIR "${CMAKE_CURRENT_LIST_DIR}/web" CACHE PATH "")
set(glm_DIR "${CMAKE_CURRENT_LIST_DIR}/web" CACHE PATH "")
set(CLI11_DIR "${CMAKE_CURRENT_LIST_DIR}/web" CACHE PATH "")
