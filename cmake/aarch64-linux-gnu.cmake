# Cross-build for 64-bit Arm Linux with Debian's cross toolchain and multiarch libraries
# (scripts/setup-arm64). Programs run under qemu-user, so CTest and test discovery work as on
# the build machine; libc6:arm64 provides the loader qemu needs.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64 libraries")

find_program(GR_QEMU_AARCH64 qemu-aarch64 REQUIRED)
# Mesa's llvmpipe crashes in its generated code under qemu on depth-tested draws into a
# multisampled target (not in our code: a bare GL program does the same), so tests that force
# multisampling are told to leave it off here.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env GRIDRIG_TEST_MAX_MSAA=0 "${GR_QEMU_AARCH64}")
# Tests that start the game binary themselves start it through qemu: the kernel cannot run it.
set(GR_GAME_LAUNCHER "${GR_QEMU_AARCH64}")

# Headers are shared between architectures in /usr/include; libraries and their CMake and
# pkg-config files must never be taken from the build machine's own folders.
set(CMAKE_IGNORE_PATH
    /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu
    /usr/lib/x86_64-linux-gnu/cmake /usr/lib/x86_64-linux-gnu/pkgconfig)
