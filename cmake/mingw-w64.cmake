# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the POSIX thread model, so
# std::thread works), with the C and C++ runtimes linked in: the programs need no DLL beside them.
# The tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Under Wine, in a prefix of the build's own that goes with the build folder (made here once, so
# that the test programs run side by side never race to make it), with its chatter off.
find_program(PLOVIK_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(PLOVIK_WINE)
  find_program(PLOVIK_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
  set(PLOVIK_WINEPREFIX ${CMAKE_BINARY_DIR}/wine)
  if(NOT EXISTS ${PLOVIK_WINEPREFIX}/system.reg)
    execute_process(COMMAND env WINEPREFIX=${PLOVIK_WINEPREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
                            ${PLOVIK_WINE} wineboot --init
                    OUTPUT_QUIET ERROR_QUIET TIMEOUT 300)
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${PLOVIK_WINEPREFIX} WINEDEBUG=-all
                                        ${PLOVIK_WINE})
endif()
