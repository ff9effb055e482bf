# The Debian package of the suite, built with `cpack -G DEB` in a build
# directory. Its dependencies are found from the programs' shared libraries;
# gnuplot, which only the pictures of ruvdat need, is recommended.
include(${CMAKE_CURRENT_LIST_DIR}/package-name.cmake)

# The package's copyright file and its changelog (compressed, as a native
# package's changelog.gz) beside the documents.
set(SUITE_MAINTAINERS
  "Sequential Planning Suite maintainers <maintainers@sequential-planning-suite.invalid>")
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION share/doc/${SUITE_PACKAGE_NAME})
find_program(SUITE_GZIP gzip)
if(SUITE_GZIP)
  set(suite_changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
  add_custom_command(OUTPUT ${suite_changelog}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
    COMMAND ${SUITE_GZIP} -9 -n -c ${CMAKE_CURRENT_LIST_DIR}/changelog > ${suite_changelog}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog
    COMMENT "Compressing the package's changelog"
    VERBATIM)
  add_custom_target(package_changelog ALL DEPENDS ${suite_changelog})
  install(FILES ${suite_changelog} DESTINATION share/doc/${SUITE_PACKAGE_NAME})
else()
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/changelog DESTINATION share/doc/${SUITE_PACKAGE_NAME})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${SUITE_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION 1.0)
set(CPACK_PACKAGE_VERSION_MAJOR 1)
set(CPACK_PACKAGE_VERSION_MINOR 0)
set(CPACK_PACKAGE_VERSION_PATCH "")
set(CPACK_PACKAGE_CONTACT ${SUITE_MAINTAINERS})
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

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SUITE_MAINTAINERS})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Only `ruvdat plot` draws with gnuplot, and says so where it is missing:
# recommended, so that the programs install without it. The libraries found
# from the programs are the dependencies.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnuplot-nox | gnuplot")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build.*/;/\\\\.git/")

include(CPack)
