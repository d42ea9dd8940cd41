# nlohmann-json for the Emscripten build (cmake/web.cmake): Debian's headers, through a folder of
# their own.
if(NOT TARGET nlohmann_json::nlohmann_json)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES ${VELTRON_WEB_INCLUDE}
        INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${VELTRON_WEB_INCLUDE})
endif()
set(nlohmann_json_VERSION 3.11.2)
