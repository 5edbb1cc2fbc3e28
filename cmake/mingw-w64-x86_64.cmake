# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix
# thread model, which std::thread and std::mutex need), running the results
# under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORBELIN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORBELIN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORBELIN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ORBELIN_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${ORBELIN_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${ORBELIN_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")
set(CMAKE_STRIP ${ORBELIN_MINGW_TRIPLET}-strip CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${ORBELIN_MINGW_TRIPLET}-objdump CACHE FILEPATH "")

# Libraries and headers come from the MinGW tree only, never from Linux's.
set(CMAKE_FIND_ROOT_PATH /usr/${ORBELIN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest (and GoogleTest's discovery) start Windows programs through Wine with
# the test run's own prefix and quiet settings.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env ORBELIN_WINE_DIR=${CMAKE_BINARY_DIR}/wine ${CMAKE_CURRENT_LIST_DIR}/../tests/wine/wine_run.sh)
