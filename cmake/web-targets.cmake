# Browser build: link settings of the page and of the test programs, which run under node.

# Test programs see the real file system (content folder, temporary folders) through node, and
# report their result as the process's exit code.
get_property(gr_targets DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTY BUILDSYSTEM_TARGETS)
foreach(t ${gr_targets})
  if(t MATCHES "^test_")
    target_link_options(${t} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)
  endif()
endforeach()

if(TARGET gridrig)
  set(web "${CMAKE_SOURCE_DIR}/src/app/web")
  set_target_properties(gridrig PROPERTIES SUFFIX ".html")
  # The content folder is packed into gridrig.data and mounted at /content. SDL built from
  # source needs the JS helpers its emscripten code calls, which emcc adds only for its own port.
  target_link_options(gridrig PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFORCE_FILESYSTEM=1 -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS
    -lidbfs.js -sMINIFY_HTML=0
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/sdl-js-helpers.json"
    "SHELL:--shell-file ${web}/shell.html"
    "SHELL:--pre-js ${web}/saves.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@${GR_APP_CONTENT_DIR}")
  set_property(TARGET gridrig APPEND PROPERTY LINK_DEPENDS
    "${web}/shell.html" "${web}/saves.js" "${web}/sdl-js-helpers.json")
  # The packed content must follow edits to the content folder.
  file(GLOB_RECURSE gr_content CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
  set_property(TARGET gridrig APPEND PROPERTY LINK_DEPENDS ${gr_content})
endif()
