# Cross-builds for 64-bit Windows with Debian's mingw-w64 and runs what it
# builds (tests, test discovery) under wine.
#
# The -posix compilers: GCC 12's -win32 thread model has no std::thread or
# std::mutex. Everything links statically, so an .exe needs no DLL of the
# compiler's runtime beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KV350_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KV350_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KV350_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KV350_MINGW_TRIPLE}-windres)

# Libraries cross-built by scripts/windows.sh (GoogleTest, yaml-cpp) are
# installed into this prefix; it is searched like the mingw-w64 sysroot.
set(KV350_WINDOWS_DEPS "" CACHE PATH "Prefix of libraries cross-built for Windows")
set(CMAKE_FIND_ROOT_PATH /usr/${KV350_MINGW_TRIPLE} ${KV350_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# GCC 12 reports overlaps that cannot happen in std::string's operator+ at
# -O2 (GCC bug 105329); nothing else is silenced.
set(CMAKE_CXX_FLAGS_INIT -Wno-restrict)

# The wine prefix the tests run in; scripts/windows.sh makes it.
set(KV350_WINEPREFIX "${CMAKE_BINARY_DIR}/wine" CACHE PATH "Wine prefix for running Windows programs")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${KV350_WINEPREFIX})
