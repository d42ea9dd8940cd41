# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which std::thread
# needs). VELTRON_WINDOWS_QT names the Qt for Windows that scripts/build-windows-qt made; it joins
# the find root so that find_package(Qt6) finds that Qt and nothing of the build machine's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
if(DEFINED ENV{VELTRON_WINDOWS_QT})
    set(VELTRON_WINDOWS_QT "$ENV{VELTRON_WINDOWS_QT}")
endif()
if(VELTRON_WINDOWS_QT)
    list(APPEND CMAKE_FIND_ROOT_PATH "${VELTRON_WINDOWS_QT}")
    list(APPEND CMAKE_PREFIX_PATH "${VELTRON_WINDOWS_QT}")
endif()
# try_compile projects read this file again; they get the same Qt.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELTRON_WINDOWS_QT)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
