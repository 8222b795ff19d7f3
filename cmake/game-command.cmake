# GR_GAME_RUN: how tests start the game binary themselves (shell scripts, the kill and soak
# tests). Natively that is the binary; a cross-built binary cannot be started by the kernel, so
# tests get a small script that starts it under the target's emulator. `exec` keeps the process
# id, the exit status and the signal that ends it the game's own (qemu-user ends itself with the
# guest's fatal signal), so kill and exit-status tests see what they would see on the device.
# The browser build's game is a page, not a program: it has no GR_GAME_RUN, and the page test
# (tests/web) plays it in a browser instead.
if(TARGET gridrig AND NOT EMSCRIPTEN)
  if(GR_GAME_LAUNCHER)
    set(GR_GAME_RUN "${CMAKE_BINARY_DIR}/gridrig-emulated")
    file(GENERATE OUTPUT "${GR_GAME_RUN}"
         CONTENT "#!/bin/sh\nexec \"${GR_GAME_LAUNCHER}\" \"$<TARGET_FILE:gridrig>\" \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    set(GR_GAME_RUN "$<TARGET_FILE:gridrig>")
  endif()
endif()
