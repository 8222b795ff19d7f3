# Tests that run the real game binary as a separate process: kills (label "kill") and the soak
# (label "soak"). Included from the top-level CMakeLists.
if(GR_GAME_RUN)
  file(GLOB GR_PROCESS_TEST_SRCS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/process/*.cpp")
  add_executable(test_process ${GR_PROCESS_TEST_SRCS} "${CMAKE_SOURCE_DIR}/tests/support/TempDir.cpp")
  target_include_directories(test_process PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  target_compile_options(test_process PRIVATE ${GR_WARNINGS})
  target_compile_definitions(test_process PRIVATE GR_GAME_BINARY="${GR_GAME_RUN}")
  target_link_libraries(test_process PRIVATE gr_store GTest::gtest GTest::gtest_main Threads::Threads)
  add_dependencies(test_process gridrig)
  gr_batch_build(test_process)
  add_test(NAME process.KillNine COMMAND test_process --gtest_filter=KillNine.*)
  # "native-only" (left out by the arm64 test preset): each kill is aimed by the wall clock at a
  # moment inside a command, and what survives it is the host kernel's and SQLite's doing, which
  # an emulator passes through unchanged. Under qemu 24 kills cost 4.5 CPU-minutes, so the 200
  # outlast the test's limit.
  set_tests_properties(process.KillNine PROPERTIES LABELS "kill;native-only" TIMEOUT 600)
endif()
if(GR_GAME_RUN)
  add_test(NAME process.Soak COMMAND test_process --gtest_filter=Soak.*)
  set_tests_properties(process.Soak PROPERTIES LABELS "soak" TIMEOUT 600)
  if(GR_GAME_LAUNCHER)
    # Under the emulator every level is still loaded twice and driven to its end three times, so
    # each level's content runs on the target's code; the long run is the native build's job
    # (150 loads take 200 s under qemu).
    set_tests_properties(process.Soak PROPERTIES ENVIRONMENT "GR_SOAK_LOADS=50")
  endif()
endif()
