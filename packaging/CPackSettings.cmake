# `make package`: a Debian package of the installed tree. The runtime dependencies (Qt, the C++
# library, libc) are found by dpkg-shlibdeps from the programs and the library themselves.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltron)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Вельтрон")
set(CPACK_PACKAGE_CONTACT "Вельтрон developers <veltron@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "builds and tries a recogniser of typed Russian command phrases")
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Вельтрон keeps verb forms, templates and a dictionary of objects and checks typed command"
    "phrases against them, step by step. The package holds the window program veltron, the"
    "command-line tool veltron-cli and the library libveltron with its headers, CMake package"
    "and pkg-config file, for recognising phrases in programs of one's own.")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own Russian texts (standard buttons, file dialogs); without them those stay English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
# A shlibs file for libveltron.so.0, and the ldconfig trigger that comes with it.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
