# The layers that the web package's module is made of, built by Emscripten: the same core, storage
# and morphology code as the library, on the platform layer's single-thread implementation for the
# web (platform/web: no threads, no file system; vocabularies come in as bytes).
#
# nlohmann-json is header-only and its headers are Debian's; they are reached through a folder that
# holds only them, so that the system's C library headers never shadow Emscripten's own.
set(VELTRON_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${VELTRON_WEB_INCLUDE})
if(NOT EXISTS ${VELTRON_WEB_INCLUDE}/nlohmann)
    file(CREATE_LINK /usr/include/nlohmann ${VELTRON_WEB_INCLUDE}/nlohmann SYMBOLIC)
endif()
set(nlohmann_json_DIR ${PROJECT_SOURCE_DIR}/cmake/web CACHE PATH "nlohmann-json for the web build" FORCE)

# The C++20 library parts that Emscripten's libc++ lacks, before every source (see the header).
# WebAssembly's own exceptions (every browser since 2021, Node 17 on) and link-time optimisation
# each make a phrase's recognition about a tenth faster than without; its bulk memory copies (as
# old) a little more. -O3 is the release build's; -O2 makes a phrase a fifth to a half slower, and
# neither SIMD (-msimd128) nor emmalloc makes it faster (measured with web/bench/speed.js).
add_compile_options(-fwasm-exceptions -flto -mbulk-memory "SHELL:-include ${PROJECT_SOURCE_DIR}/platform/web/std_compat.h")
add_link_options(-fwasm-exceptions -flto -mbulk-memory)

add_subdirectory(platform)
add_subdirectory(core)
add_subdirectory(result)
add_subdirectory(storage)
add_subdirectory(jsonio)
add_subdirectory(lib)
add_subdirectory(morphology)
add_subdirectory(web)
