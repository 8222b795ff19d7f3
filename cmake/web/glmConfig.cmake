# Header-only: the system package's headers, seen through the browser prefix (scripts/web-deps).
if(NOT TARGET glm::glm)
  add_library(glm::glm INTERFACE IMPORTED)
  set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${GR_WEB_PREFIX}/include")
endif()
