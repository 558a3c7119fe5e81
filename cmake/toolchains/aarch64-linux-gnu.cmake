# Linux on 64-bit ARM from an x86-64 host (Debian: g++-aarch64-linux-gnu).
# Programs link statically, so that qemu-aarch64 runs them without the
# target's shared libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(VantreoArmPrefix aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${VantreoArmPrefix}-gcc)
set(CMAKE_CXX_COMPILER ${VantreoArmPrefix}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${VantreoArmPrefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests and build steps run the programs under qemu (Debian: qemu-user).
find_program(VantreoQemu NAMES qemu-aarch64 qemu-aarch64-static NO_CMAKE_FIND_ROOT_PATH)
if(VantreoQemu)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VantreoQemu})
endif()
