# libFuzzer targets, built by the "fuzz" preset (clang, -fsanitize=fuzzer-no-link,address,undefined
# on every library): `make fuzz` runs each for a minute, CI for a few seconds. Each links only
# the libraries its input reaches.
set(GR_FUZZ_DIR "${CMAKE_SOURCE_DIR}/tests/fuzz")
function(gr_fuzz_target name source)
  add_executable(${name} "${GR_FUZZ_DIR}/${source}")
  target_link_libraries(${name} PRIVATE ${ARGN})
  # The targets that build templates read the content folder in place, as the tests do.
  target_compile_definitions(${name} PRIVATE GR_CONTENT_DIR="${GR_CONTENT_DIR}")
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
gr_fuzz_target(fuzz_layout FuzzLayout.cpp gr_game)
gr_fuzz_target(fuzz_template FuzzTemplate.cpp gr_game)
gr_fuzz_target(fuzz_automation FuzzAutomation.cpp gr_game)
gr_fuzz_target(fuzz_store FuzzStore.cpp gr_store)
