# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX
# threads flavour of g++-mingw-w64-x86-64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TESSAVINE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TESSAVINE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSAVINE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSAVINE_MINGW_PREFIX}-windres)

# Headers and import libraries come from MinGW-w64's tree only; programs
# (the host's own tools) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TESSAVINE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest and gtest_discover_tests run the cross-compiled programs under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
