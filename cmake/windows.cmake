# The cross build for 64-bit Windows (cmake/x86_64-w64-mingw32.cmake): where things go, the
# header-only packages and GoogleTest taken from Debian's sources, and Wine to run what is built.

# GCC 12's -Wrestrict takes std::string's own inlined copies in optimised code for overlaps that
# cannot happen (GCC bug 105651); the native builds, unoptimised, never see it.
add_compile_options(-Wno-restrict)

# zlib linked in, so that no zlib1.dll has to go along.
set(ZLIB_USE_STATIC_LIBS ON)

# Resources: veltron-cli's manifest.
enable_language(RC)

# Programs and DLLs side by side, as Windows looks for DLLs beside the program; the installed
# folder is flat in the same way (the import library, headers, CMake package and documents keep
# their folders: lib/, include/, doc/).
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_INSTALL_BINDIR .)
set(CMAKE_INSTALL_DATADIR .)

# nlohmann-json and CLI11 are headers only, so Debian's copies serve any target. Their own CMake
# packages name /usr/include, which must stay out of a Windows compile, so they are found from a
# folder that holds just their headers beside copies of those packages.
set(header_only_prefix ${PROJECT_BINARY_DIR}/header-only)
foreach(package nlohmann_json:nlohmann CLI11:CLI)
    string(REPLACE ":" ";" package "${package}")
    list(GET package 0 name)
    list(GET package 1 header_dir)
    file(MAKE_DIRECTORY ${header_only_prefix}/include ${header_only_prefix}/share/cmake)
    file(CREATE_LINK /usr/include/${header_dir} ${header_only_prefix}/include/${header_dir} SYMBOLIC)
    file(COPY /usr/share/cmake/${name} DESTINATION ${header_only_prefix}/share/cmake)
    set(${name}_DIR ${header_only_prefix}/share/cmake/${name} CACHE PATH "" FORCE)
endforeach()

# Every program of the build runs under Wine in a prefix of its own (scripts/run-under-wine), with
# the Qt and MinGW runtime DLLs on its path.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE VELTRON_MINGW_LIBSTDCXX OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
                OUTPUT_VARIABLE VELTRON_MINGW_WINPTHREAD OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(VELTRON_MINGW_LIBSTDCXX "${VELTRON_MINGW_LIBSTDCXX}" REALPATH)
get_filename_component(VELTRON_MINGW_WINPTHREAD "${VELTRON_MINGW_WINPTHREAD}" REALPATH)
get_filename_component(compiler_dll_dir "${VELTRON_MINGW_LIBSTDCXX}" DIRECTORY)
get_filename_component(pthread_dll_dir "${VELTRON_MINGW_WINPTHREAD}" DIRECTORY)
set(VELTRON_MINGW_RUNTIME ${VELTRON_MINGW_LIBSTDCXX} ${compiler_dll_dir}/libgcc_s_seh-1.dll
                          ${VELTRON_MINGW_WINPTHREAD})
set(VELTRON_WINE_RUN ${PROJECT_SOURCE_DIR}/scripts/run-under-wine ${PROJECT_BINARY_DIR}/wineprefix
    "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}:${VELTRON_WINDOWS_QT}/bin:${compiler_dll_dir}:${pthread_dll_dir}")
set(CMAKE_CROSSCOMPILING_EMULATOR ${VELTRON_WINE_RUN})

if(VELTRON_TESTS)
    # Debian's googletest package holds the sources, built here for Windows; the targets are the
    # ones find_package(GTest) gives natively (GTest::gtest, GTest::gmock, ...).
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    # Not our code, so not our warnings as errors.
    foreach(target gtest gtest_main gmock gmock_main)
        set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "")
    endforeach()
endif()
