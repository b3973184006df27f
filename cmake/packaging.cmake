# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installing and packaging: `cmake --install` lays out the programs, the desktop entry, the
# icons, the AppStream metadata and the man page in the usual Linux folders, and CPack turns
# the same layout into a .deb. Included last from the top-level CMakeLists, so the program
# targets are known here when they are built at all.
include(GNUInstallDirs)
# Two packages: vardello (the window, the runner and the report, on one machine's threads) and
# vardello-mpi (the runner over MPI, which `vardello-sim` becomes under an MPI launcher), so that
# a desktop installs no MPI library. What names no component is vardello's.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME main)

set(VARDELLO_APP_ID io.vardello.Vardello)
set(vardello_data ${PROJECT_SOURCE_DIR}/data)
find_program(GZIP_EXECUTABLE gzip)

# The window, with everything a desktop needs to list and show it.
if(TARGET vardello)
  install(TARGETS vardello RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${vardello_data}/${VARDELLO_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${vardello_data}/${VARDELLO_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # The PNGs are rendered from the SVG by scripts/render-icons and kept in the repository.
  foreach(size 16 32 48 64 128 256)
    install(FILES ${vardello_data}/icon/vardello-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${VARDELLO_APP_ID}.png)
  endforeach()
  install(FILES ${vardello_data}/icon/vardello.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${VARDELLO_APP_ID}.svg)
endif()

# Each program's man page is written from its own --help and --version, so the two cannot
# drift apart; data/PROGRAM.h2m adds the sections that --help does not hold. The window
# answers both without a display.
find_program(HELP2MAN_EXECUTABLE help2man)
find_program(AWK_EXECUTABLE awk)
function(vardello_man_page program name)
  if(NOT (HELP2MAN_EXECUTABLE AND GZIP_EXECUTABLE AND AWK_EXECUTABLE))
    message(WARNING "help2man or gzip not found: the ${program} man page is not built "
                    "(scripts/install-deps installs help2man)")
    return()
  endif()
  set(man_dir ${PROJECT_BINARY_DIR}/man)
  add_custom_command(
    OUTPUT ${man_dir}/${program}.1 ${man_dir}/${program}.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 --unset=DISPLAY --unset=WAYLAND_DISPLAY
            ${HELP2MAN_EXECUTABLE} --no-info --section=1 "--name=${name}"
            "--source=Vardello ${PROJECT_VERSION}" "--manual=Vardello Manual"
            --include=${vardello_data}/${program}.h2m --output=${man_dir}/${program}.help2man
            $<TARGET_FILE:${program}>
    # Sections and paragraphs as a man page has them (see man-page.awk).
    COMMAND ${AWK_EXECUTABLE} -f ${PROJECT_SOURCE_DIR}/cmake/man-page.awk
            ${man_dir}/${program}.help2man > ${man_dir}/${program}.1
    # -n keeps the build time out of the archive, so the package is the same on every build.
    COMMAND ${GZIP_EXECUTABLE} -9nf -k ${man_dir}/${program}.1
    DEPENDS ${program} ${vardello_data}/${program}.h2m ${PROJECT_SOURCE_DIR}/cmake/man-page.awk
    COMMENT "Writing the ${program} man page from its --help"
    VERBATIM)
  add_custom_target(${program}-man ALL DEPENDS ${man_dir}/${program}.1.gz)
  install(FILES ${man_dir}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

if(TARGET vardello)
  vardello_man_page(vardello "the Vardello dice test bench window")
endif()
if(TARGET vardello-report)
  install(TARGETS vardello-report RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  vardello_man_page(vardello-report "write the HTML report of a Vardello results file")
endif()
if(TARGET vardello-sim)
  install(TARGETS vardello-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  vardello_man_page(vardello-sim "run the Vardello dice test bench without a window")
endif()
if(TARGET vardello-sim-mpi)
  install(TARGETS vardello-sim-mpi RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/vardello
          COMPONENT mpi)
  set(mpi_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/vardello-mpi)
  install(FILES ${vardello_data}/debian/copyright DESTINATION ${mpi_doc_dir} COMPONENT mpi)
endif()

# The licence and the history, where Debian keeps them for every package: the
# machine-readable copyright file as it is, the changelog compressed without a time stamp so
# that the package is the same on every build.
install(FILES ${vardello_data}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(GZIP_EXECUTABLE)
  set(doc_dir ${PROJECT_BINARY_DIR}/doc)
  add_custom_command(
    OUTPUT ${doc_dir}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${doc_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${vardello_data}/debian/changelog ${doc_dir}/changelog
    COMMAND ${GZIP_EXECUTABLE} -9nf ${doc_dir}/changelog
    DEPENDS ${vardello_data}/debian/changelog
    COMMENT "Compressing the changelog"
    VERBATIM)
  add_custom_target(vardello-changelog ALL DEPENDS ${doc_dir}/changelog.gz)
  install(FILES ${doc_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  if(TARGET vardello-sim-mpi)
    install(FILES ${doc_dir}/changelog.gz DESTINATION ${mpi_doc_dir} COMPONENT mpi)
  endif()
else()
  message(WARNING "gzip not found: the package carries no changelog")
endif()

# The Debian package. Its dependencies are read off the programs by dpkg-shlibdeps, so they
# name exactly the libraries the binaries link. Qt finds its platform plugins only at run time,
# which no linker table shows, so the window's package for them is named by hand: without it
# the window cannot open on a machine that was set up without recommended packages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vardello)
set(CPACK_PACKAGE_VENDOR "The Vardello developers")
set(CPACK_PACKAGE_CONTACT "The Vardello developers <dev@vardello.invalid>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Test bench for a three-dice casino table game")
# Each line of the long description stays within 80 columns once dpkg indents it by one.
set(CPACK_PACKAGE_DESCRIPTION
    "Vardello throws three dice over and over, at random or through all 216
ordered combinations, sorts every throw into the table game's categories
and keeps a large scoreboard of counts, percentages, payoffs and runs
without an Out. A range mapping experiment turns every throw into a number
from 1 to 38 and shows how evenly they come out. The headless runner
vardello-sim drives the same program without a window.")
# A tool for studying dice, not a game to play.
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
if(TARGET vardello)
  set(CPACK_DEBIAN_MAIN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_MAIN_PACKAGE_NAME vardello)
set(CPACK_DEBIAN_MAIN_PACKAGE_SECTION science)
set(CPACK_COMPONENT_MAIN_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
if(TARGET vardello-sim-mpi)
  set(CPACK_COMPONENTS_ALL main mpi)
  set(CPACK_DEBIAN_MPI_PACKAGE_NAME vardello-mpi)
  set(CPACK_DEBIAN_MPI_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_MPI_PACKAGE_DEPENDS "vardello (= ${PROJECT_VERSION})")
  set(CPACK_COMPONENT_MPI_DESCRIPTION
      "Vardello's headless runner over MPI, for many machines
Under mpirun or a cluster's MPI launcher, vardello-sim hands the run to this
runner, which deals the replications out over the processes of the job and
gathers their results in order, so that every output is the same as on one
machine. Only this package needs the MPI libraries.")
else()
  set(CPACK_COMPONENTS_ALL main)
endif()
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/out/")
include(CPack)

# The man pages render without warnings and hold their sections.
if(VARDELLO_TESTS AND HELP2MAN_EXECUTABLE AND TARGET vardello-sim AND TARGET vardello-report)
  if(TARGET vardello)
    set(man_pages_window with-window)
  else()
    set(man_pages_window "")
  endif()
  add_test(NAME man_pages COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/man_pages_test.sh
                                  ${PROJECT_BINARY_DIR}/man ${man_pages_window})
  set_tests_properties(man_pages PROPERTIES LABELS package)
endif()

# Builds the package from this build tree, unpacks it and runs the programs out of it.
if(VARDELLO_TESTS AND TARGET vardello-sim)
  if(TARGET vardello)
    set(package_has_window 1)
  else()
    set(package_has_window 0)
  endif()
  add_test(NAME package.deb
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/deb_test.sh ${CMAKE_CPACK_COMMAND}
                   ${PROJECT_BINARY_DIR}/CPackConfig.cmake $<TARGET_FILE:vardello-sim>
                   ${package_has_window} $<IF:$<TARGET_EXISTS:vardello-sim-mpi>,1,0>)
  set_tests_properties(package.deb PROPERTIES LABELS package)
  add_test(NAME package.lintian
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/lintian_test.sh ${CMAKE_CPACK_COMMAND}
                   ${PROJECT_BINARY_DIR}/CPackConfig.cmake)
  set_tests_properties(package.lintian PROPERTIES LABELS package)
endif()
