# Tests that run the real game binary as a separate process: kills (label "kill") and the soak
# (label "soak"). Included from the top-level CMakeLists.
if(TARGET gridrig)
  file(GLOB GR_PROCESS_TEST_SRCS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/process/*.cpp")
  add_executable(test_process ${GR_PROCESS_TEST_SRCS} "${CMAKE_SOURCE_DIR}/tests/support/TempDir.cpp")
  target_include_directories(test_process PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  target_compile_options(test_process PRIVATE ${GR_WARNINGS})
  target_compile_definitions(test_process PRIVATE GR_GAME_BINARY="$<TARGET_FILE:gridrig>")
  target_link_libraries(test_process PRIVATE gr_store GTest::gtest GTest::gtest_main Threads::Threads)
  add_dependencies(test_process gridrig)
  add_test(NAME process.KillNine COMMAND test_process --gtest_filter=KillNine.*)
  set_tests_properties(process.KillNine PROPERTIES LABELS "kill" TIMEOUT 600)
endif()
