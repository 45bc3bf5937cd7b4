# Library entries: shared libraries that export one C function for another application to
# call: DEPORDER (deporderlib), FLEETPLAN (fleetplanlib), BATTPLAN (battplanlib) and
# LPSolveProbl (linsolver, the solver that BATTPLAN calls). Every entry is built, versioned,
# checked and installed the same way:
#   - everything but the entry is hidden (hidden visibility, plus the entry's version script),
#     and the library is linked with --no-undefined;
#   - a test <target>.ExportsOnly<ENTRY> (cmake/exports_only.sh) checks that the built library
#     defines the entry and no other dynamic symbol;
#   - VERSION is the project version, SOVERSION its major number;
#   - its public header lies in <folder>/include/ and is installed into include/ebusplan/;
#   - the library goes into the export set "ebusplanTargets" (imported as ebusplan::<target>)
#     and gets a pkg-config file <pkg>.pc.
# The static libraries an entry links PRIVATE are linked into it, so an installed entry needs
# nothing of this tree but its header; libbattplanlib.so also needs liblinsolver.so, which it
# finds beside itself.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(EBUS_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/ebusplan)
set(EBUS_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/ebusplan)

# ebus_library_entry(<target> ENTRY <function> HEADER <file> VERSION_SCRIPT <file>
#                    PKG_CONFIG <name> DESCRIPTION <text>)
# ENTRY is the one function that the version script leaves global.
function(ebus_library_entry target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "ENTRY;HEADER;VERSION_SCRIPT;PKG_CONFIG;DESCRIPTION" "")
  foreach(required ENTRY HEADER VERSION_SCRIPT PKG_CONFIG DESCRIPTION)
    if(NOT arg_${required})
      message(FATAL_ERROR "ebus_library_entry(${target}): ${required} is missing")
    endif()
  endforeach()
  get_filename_component(header ${arg_HEADER} ABSOLUTE)
  get_filename_component(versionScript ${arg_VERSION_SCRIPT} ABSOLUTE)
  get_filename_component(headerDir ${header} DIRECTORY)

  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${headerDir}> $<INSTALL_INTERFACE:${EBUS_INSTALL_INCLUDEDIR}>)
  # Once loaded, never unloaded (dlclose leaves it in place): what a call uses is never destroyed,
  # so that a call while the program exits finds it whole, and a library loaded and closed again
  # and again keeps one copy of its state (the solver's helper process among it).
  target_link_options(${target} PRIVATE -Wl,--version-script=${versionScript} -Wl,--no-undefined -Wl,-z,nodelete)
  set_target_properties(${target} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    PUBLIC_HEADER ${header}
    LINK_DEPENDS ${versionScript})
  # The tree links against the same name that another project imports.
  add_library(ebusplan::${target} ALIAS ${target})
  # The built library defines the entry and nothing else.
  add_test(NAME ${target}.ExportsOnly${arg_ENTRY}
    COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/exports_only.sh $<TARGET_FILE:${target}> ${arg_ENTRY})

  install(TARGETS ${target} EXPORT ebusplanTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    PUBLIC_HEADER DESTINATION ${EBUS_INSTALL_INCLUDEDIR})

  # The pkg-config file names absolute directories, so it is written when the install runs:
  # `cmake --install --prefix` may choose another prefix than the configuration did.
  set(pcFile ${CMAKE_CURRENT_BINARY_DIR}/${arg_PKG_CONFIG}.pc)
  install(CODE "
    set(PC_NAME \"${arg_PKG_CONFIG}\")
    set(PC_DESCRIPTION \"${arg_DESCRIPTION}\")
    set(PC_VERSION \"${PROJECT_VERSION}\")
    set(PC_LIBRARY \"$<TARGET_LINKER_FILE_BASE_NAME:${target}>\")
    set(PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    cmake_path(ABSOLUTE_PATH PC_PREFIX)
    cmake_path(APPEND PC_PREFIX \"${CMAKE_INSTALL_LIBDIR}\" OUTPUT_VARIABLE PC_LIBDIR)
    cmake_path(APPEND PC_PREFIX \"${EBUS_INSTALL_INCLUDEDIR}\" OUTPUT_VARIABLE PC_INCLUDEDIR)
    configure_file(\"${PROJECT_SOURCE_DIR}/cmake/entry.pc.in\" \"${pcFile}\" @ONLY)
  ")
  install(FILES ${pcFile} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

# Installs the CMake package "ebusplan" (config, version and exported targets). Called once,
# after every entry has been declared.
function(ebus_install_package)
  install(EXPORT ebusplanTargets NAMESPACE ebusplan:: DESTINATION ${EBUS_INSTALL_CMAKEDIR})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ebusplanConfig.cmake.in
    ${PROJECT_BINARY_DIR}/ebusplanConfig.cmake INSTALL_DESTINATION ${EBUS_INSTALL_CMAKEDIR})
  # The SOVERSION is the major version: a package of the same major version is compatible.
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/ebusplanConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/ebusplanConfig.cmake
    ${PROJECT_BINARY_DIR}/ebusplanConfigVersion.cmake DESTINATION ${EBUS_INSTALL_CMAKEDIR})
endfunction()
