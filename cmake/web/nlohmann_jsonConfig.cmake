# Header-only: the system package's headers, seen through the browser prefix (scripts/web-deps).
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${GR_WEB_PREFIX}/include")
endif()
