# The Debian package: `cpack -G DEB` in a configured build folder (see
# scripts/package.sh). Every install rule of the project goes into the one
# package, under /usr.
set(CPACK_PACKAGE_NAME tessavine)
set(CPACK_PACKAGE_VENDOR "The Tessavine developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3-D night landscape whose four elements switch on and off")
set(CPACK_PACKAGE_DESCRIPTION
    "Tessavine draws a small night landscape in real time with OpenGL: a sky
with stars, the moon and two clouds, hills with a lake, six fir trees, and a
flag on a pole with a flame burning on top of it. The four classical elements
can each be switched on and off from the keyboard: F1 earth (the trees), F2
water (the lake), F3 air (leaves and the waving flag) and F4 fire (the flame
and its rising fire and smoke). The package also holds tessavine-saver, the
same scene as an XScreenSaver display mode that switches the elements off and
on by itself, one every 20 seconds.")
set(CPACK_PACKAGE_CONTACT ${TESSAVINE_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TESSAVINE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TESSAVINE_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL opens the OpenGL library only at run time, where dpkg-shlibdeps cannot
# see it; the computed dependencies are added to this one.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libgl1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
