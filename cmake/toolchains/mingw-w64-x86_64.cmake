# Windows x64 from Linux with MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix).
# Programs link statically, so that they need no compiler runtime DLLs and run
# from any folder, also under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(VantreoMingwPrefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VantreoMingwPrefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VantreoMingwPrefix}-g++-posix)
set(CMAKE_RC_COMPILER ${VantreoMingwPrefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VantreoMingwPrefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests and build steps run the programs under Wine (Debian: wine64).
find_program(VantreoWine NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(VantreoWine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VantreoWine})
endif()
