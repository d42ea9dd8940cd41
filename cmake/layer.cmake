# The settings every product target shares, in one place: the warnings beyond -Wall -Wextra that
# the product's code is held to (tests, benchmarks and fuzz targets are not), and for the layers
# that libveltron links in, position-independent code with hidden symbols, so that the compiler may
# inline and call directly within the library as in a program (a default-visibility function in
# position-independent code could be interposed, which forbids both).
#
#   veltron_layer(TARGET [IN_LIBRARY])
function(veltron_layer target)
    cmake_parse_arguments(PARSE_ARGV 1 layer "IN_LIBRARY" "" "")
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wconversion -Wsign-conversion -Wshadow>)
    if(EMSCRIPTEN)
        # WebAssembly's size_t and long are 32 bits wide: the 64-bit offsets and the unsigned
        # 32-bit counts that the native builds convert unwarned are warned about there, although
        # its 4 GiB of memory holds no vocabulary that needs more.
        target_compile_options(${target} PRIVATE -Wno-shorten-64-to-32 -Wno-sign-conversion)
    endif()
    if(layer_IN_LIBRARY)
        set_target_properties(${target} PROPERTIES
            POSITION_INDEPENDENT_CODE ON
            CXX_VISIBILITY_PRESET hidden
            VISIBILITY_INLINES_HIDDEN ON)
    endif()
endfunction()
