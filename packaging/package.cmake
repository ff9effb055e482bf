# The Debian package of the suite, built with `cpack -G DEB` in a build
# directory. Its dependencies are found from the programs' shared libraries,
# and gnuplot for the pictures of ruvdat.
include(${CMAKE_CURRENT_LIST_DIR}/package-name.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${SUITE_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION 1.0)
set(CPACK_PACKAGE_VERSION_MAJOR 1)
set(CPACK_PACKAGE_VERSION_MINOR 0)
set(CPACK_PACKAGE_VERSION_PATCH "")
set(CPACK_PACKAGE_CONTACT "Maintainer <maintainer@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "planning tools for sequential and fixed-size medical studies")
set(CPACK_PACKAGE_DESCRIPTION
  "Six small console programs for medical researchers who plan a study.
ruvm and ruvb simulate sets of group-sequential experiments (repeated
significance tests on accumulating data) on measurement and on 0/1 data
and report, per test step, the realised level of significance or the
power. dimvo computes the study size that reaches a chosen power at a
chosen level of significance for nine two-group and paired designs. zolt
turns a size planned for two equal groups into two unequal groups, and
avsd gives the average and standard deviation of typed measurements.
ruvdat gives the simulators' results file RUV.DAT as CSV, with the power
that normal theory gives beside each simulated set, and draws it.
The guides DIMVO.DOC, DOKRUV1.DOC and DOKRUV2.DOC explain the methods.")

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Maintainer <maintainer@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# ruvdat draws its pictures with gnuplot; the libraries found from the
# programs are added to this.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "gnuplot-nox | gnuplot")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build.*/;/\\\\.git/")

include(CPack)
