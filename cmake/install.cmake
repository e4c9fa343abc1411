# Installation and the Debian package. `cmake --install` (CMAKE_INSTALL_PREFIX and DESTDIR as
# usual) puts both programs, their manual pages, the bash completion, the documentation for
# the user of the installed programs and its examples in place; CPack's DEB generator packs the
# same files, with the dependencies that dpkg-shlibdeps finds in the binaries. scripts/package
# builds and checks the package. Installing from a build that lacks one of the files copies
# none of them.
include(GNUInstallDirs)
find_program(TELVYRA_GZIP gzip REQUIRED)

option(TELVYRA_DEBIAN_PACKAGE "Also install the files a Debian package carries (copyright, changelog)" OFF)

# Manual pages and changelogs are installed compressed, without name or time stamp in the
# gzip header, so that the same source gives the same bytes. They are made when the build is
# configured, so that a build of only the programs installs whole, and again by the build when
# their source changes.
set(TELVYRA_COMPRESSED)
function(telvyra_compress source name)
  set(output ${CMAKE_BINARY_DIR}/compressed/${name})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/compressed)
  if(NOT EXISTS ${output}.gz OR ${source} IS_NEWER_THAN ${output}.gz)
    file(COPY_FILE ${source} ${output})
    execute_process(COMMAND ${TELVYRA_GZIP} -9nf ${output} COMMAND_ERROR_IS_FATAL ANY)
  endif()
  add_custom_command(OUTPUT ${output}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}
    COMMAND ${TELVYRA_GZIP} -9nf ${output}
    DEPENDS ${source} VERBATIM)
  set(TELVYRA_COMPRESSED ${TELVYRA_COMPRESSED} ${output}.gz PARENT_SCOPE)
endfunction()

telvyra_compress(${CMAKE_SOURCE_DIR}/man/telvyra.1 telvyra.1)
telvyra_compress(${CMAKE_SOURCE_DIR}/man/telvyra-sim.1 telvyra-sim.1)
set(TELVYRA_MANUAL_PAGES ${TELVYRA_COMPRESSED})
telvyra_compress(${CMAKE_SOURCE_DIR}/man/telvyra-events.5 telvyra-events.5)
set(TELVYRA_FORMAT_PAGES ${CMAKE_BINARY_DIR}/compressed/telvyra-events.5.gz)
if(TELVYRA_DEBIAN_PACKAGE)
  telvyra_compress(${CMAKE_SOURCE_DIR}/packaging/changelog changelog.Debian)
endif()
add_custom_target(telvyra_compressed ALL DEPENDS ${TELVYRA_COMPRESSED})

# All or nothing: before anything is copied, every built file must be there.
set(TELVYRA_INSTALLED_BUILT $<TARGET_FILE:telvyra> $<TARGET_FILE:telvyra-sim> ${TELVYRA_COMPRESSED})
install(CODE "
  set(missing)
  set(built \"${TELVYRA_INSTALLED_BUILT}\")
  foreach(file IN LISTS built)
    if(NOT EXISTS \"\${file}\")
      list(APPEND missing \"\${file}\")
    endif()
  endforeach()
  if(missing)
    list(JOIN missing \", \" missing)
    message(FATAL_ERROR \"Nothing installed: not built yet: \${missing}. Build first: cmake --build ${CMAKE_BINARY_DIR}\")
  endif()
")
install(TARGETS telvyra telvyra-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TELVYRA_MANUAL_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${TELVYRA_FORMAT_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
# bash-completion looks a completion up by the command's name: one file serves both.
set(TELVYRA_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
foreach(program telvyra telvyra-sim)
  install(FILES completion/telvyra.bash DESTINATION ${TELVYRA_COMPLETION_DIR} RENAME ${program})
endforeach()
# The installed programs' user reads the README of the package, not the one of this tree.
install(FILES packaging/README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/examples/telvyra.service packaging/examples/telvyra.conf
              packaging/examples/telvyra.logrotate
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
if(TELVYRA_DEBIAN_PACKAGE)
  install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/compressed/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME telvyra)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME telvyra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Telvyra Control Software developers")
set(CPACK_PACKAGE_CONTACT "Telvyra Control Software developers <developers@telvyra.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control a Telvyra radio receiver from a text terminal")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_SOURCE_DIR}/packaging/description)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

# The manual pages as their readers see them, and the installation as a user gets it.
if(BUILD_TESTING)
  add_test(NAME manual_pages
    COMMAND ${CMAKE_SOURCE_DIR}/tests/install/manual_pages_test.sh
            ${CMAKE_SOURCE_DIR}/man/telvyra.1 ${CMAKE_SOURCE_DIR}/man/telvyra-sim.1
            ${CMAKE_SOURCE_DIR}/man/telvyra-events.5)
  add_test(NAME install COMMAND ${CMAKE_SOURCE_DIR}/tests/install/install_test.sh ${CMAKE_BINARY_DIR})
endif()
