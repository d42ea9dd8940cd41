# `make package`: one Debian package per component, so that a program that only needs the library
# installs neither Qt nor the tools:
#   libveltron1     the shared library libveltron.so.1 alone
#   libveltron-dev  its headers, CMake package and veltron.pc; depends on libveltron1 of its version
#   veltron-cli     the command-line tool with its man page and the case-form table's licence
#   veltron         the window program, its desktop entry and icon
#   lua-veltron     the Lua module veltron for Lua 5.1 (and LuaJIT) and 5.4; depends on libveltron1
#   python3-veltron the Python package veltron (ctypes, for every architecture); depends on libveltron1
# The runtime dependencies (Qt, the C++ library, libc) are found by dpkg-shlibdeps from the
# programs and the library themselves.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltron)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Вельтрон")
set(CPACK_PACKAGE_CONTACT "Вельтрон developers <veltron@example.org>")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${VELTRON_PACKAGES})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://veltron.example.org")
set(veltron_full_version ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})

# Summary and description of one package; the description's lines are indented by CPack.
macro(veltron_package component section summary)
    string(TOUPPER ${component} upper)
    set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${component})
    set(CPACK_DEBIAN_${upper}_PACKAGE_SECTION ${section})
    set(CPACK_COMPONENT_${upper}_DESCRIPTION "${summary}\n${ARGN}")
endmacro()

# Description lines stay within the 80 columns that package tools show.
set(veltron_about "Вельтрон keeps verb forms, templates and a dictionary of objects
and checks typed Russian command phrases against them, step by step.")
veltron_package(libveltron1 libs "recogniser of typed Russian command phrases (library)"
    "${veltron_about}\nThis package holds the shared library libveltron.so.1, which
recognises phrases against a vocabulary in programs of one's own.")
veltron_package(libveltron-dev libdevel "recogniser of typed Russian command phrases (development files)"
    "${veltron_about}\nThis package holds the C and C++ headers of libveltron, its CMake
package (find_package(Veltron)) and its pkg-config file (veltron.pc).")
veltron_package(veltron-cli utils "recogniser of typed Russian command phrases (command-line tool)"
    "${veltron_about}\nThis package holds veltron-cli, which checks phrases and
vocabularies, runs phrase suites, converts vocabulary files to and from
JSON and declines objects' names.")
veltron_package(veltron devel "recogniser of typed Russian command phrases (window program)"
    "${veltron_about}\nThis package holds the window program veltron, in which a
vocabulary is edited and phrases are tried.")

veltron_package(lua-veltron interpreters "recogniser of typed Russian command phrases (Lua module)"
    "${veltron_about}\nThis package holds the module veltron (require \"veltron\") for Lua 5.1,
LuaJIT and Lua 5.4, which recognises phrases in games written in Lua.")
veltron_package(python3-veltron python "recogniser of typed Russian command phrases (Python 3 package)"
    "${veltron_about}\nThis package holds the Python 3 package veltron, which recognises phrases
through the library, with nothing compiled of its own.")

set(CPACK_DEBIAN_LIBVELTRON-DEV_PACKAGE_DEPENDS "libveltron1 (= ${veltron_full_version})")
# The bindings call functions that came with this version of the library; the Python package is
# plain Python, which dpkg-shlibdeps cannot read, so it names the library itself.
set(CPACK_DEBIAN_LUA-VELTRON_PACKAGE_DEPENDS "libveltron1 (>= ${veltron_full_version})")
set(CPACK_DEBIAN_PYTHON3-VELTRON_PACKAGE_DEPENDS "python3:any, libveltron1 (>= ${veltron_full_version})")
set(CPACK_DEBIAN_PYTHON3-VELTRON_PACKAGE_ARCHITECTURE all)
# dpkg-shlibdeps finds the library that the Lua module links in this build (no package of the
# machine holds it); the dependency on it is the one above.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/lib)
# Qt's own Russian texts (standard buttons, file dialogs); without them those stay English.
set(CPACK_DEBIAN_VELTRON_PACKAGE_RECOMMENDS qt6-translations-l10n)
# The library's shlibs file and the ldconfig trigger: dpkg runs ldconfig once after all packages
# are unpacked, instead of a maintainer script per package.
set(veltron_control ${PROJECT_BINARY_DIR}/packaging/control/libveltron1)
file(WRITE ${veltron_control}/shlibs "libveltron ${VELTRON_SOVERSION} libveltron1 (>= ${veltron_full_version})\n")
file(WRITE ${veltron_control}/triggers "activate-noawait ldconfig\n")
# CPack would otherwise write scripts that run ldconfig itself. It leaves them out when the control
# files name a postinst and a postrm, and copies only those that exist: the package has none.
# The symbols file tells a program's package the first release of each function it calls.
configure_file(${CMAKE_CURRENT_LIST_DIR}/libveltron1.symbols ${veltron_control}/symbols COPYONLY)
set(CPACK_DEBIAN_LIBVELTRON1_PACKAGE_CONTROL_EXTRA ${veltron_control}/shlibs ${veltron_control}/triggers
    ${veltron_control}/symbols
    ${veltron_control}/none/postinst ${veltron_control}/none/postrm)
set(CPACK_DEBIAN_LIBVELTRON1_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
