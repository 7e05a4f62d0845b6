# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix thread model, which has
# std::thread and std::mutex). Programs without Qt are linked statically, so they run under Wine or
# on Windows without MinGW's DLLs beside them; with Qt (ORVIX_MINGW_SHARED_RUNTIME) they share
# MinGW's runtime DLLs with Qt's libraries, one C++ runtime in the process.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORVIX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORVIX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVIX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVIX_MINGW_TRIPLE}-windres)

# Libraries built for Windows elsewhere (Qt from scripts/build-qt-mingw.sh) are found through the
# prefixes given, as roots of their own.
set(CMAKE_FIND_ROOT_PATH /usr/${ORVIX_MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT ORVIX_MINGW_SHARED_RUNTIME)
  set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
endif()
