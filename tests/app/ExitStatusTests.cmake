# The real game binary, run once per case by tests/app/exit_status.sh: each run must end with
# status 0 or its documented error code, never by a signal.
if(GR_GAME_RUN)
  foreach(case automation-quit screenshot window bad-command-line damaged-store bad-content)
    add_test(NAME gridrig.exit.${case}
             COMMAND bash "${CMAKE_SOURCE_DIR}/tests/app/exit_status.sh" "${GR_GAME_RUN}" "${GR_CONTENT_DIR}" ${case})
    set_tests_properties(gridrig.exit.${case} PROPERTIES TIMEOUT 120)
  endforeach()
endif()
