# Header-only: the system package's headers, seen through the browser prefix (scripts/web-deps).
if(NOT TARGET CLI11::CLI11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${GR_WEB_PREFIX}/include")
endif()
