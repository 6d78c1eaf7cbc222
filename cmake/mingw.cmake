# Toolchain: MinGW-w64 with posix threads, for the processor that the preset names.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QARV_PROCESSOR)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${QARV_PROCESSOR})
set(CMAKE_CXX_COMPILER ${QARV_PROCESSOR}-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER ${QARV_PROCESSOR}-w64-mingw32-windres)
