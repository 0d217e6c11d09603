# The targets `tidy` and `cppcheck` run scripts/analyse over the sources of src/, tests/ and
# bench/ as this build compiles them (compile_commands.json, which the root CMakeLists.txt has
# CMake write); a finding fails the target. The presets of the same names are the default build
# itself, in its folder: the analysis reads what the tests ran, and costs no second build.
#
# clang-tidy reads each source as the compiler does, so the moc output that the sources include
# must exist first: `tidy` waits for every target's moc step (which, as CMake makes it, waits in
# turn for the libraries that its target links). cppcheck reads no moc output (scripts/analyse
# says why) and waits for nothing.

function(tesmira_moc_steps out directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      list(APPEND steps ${target}_autogen)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    tesmira_moc_steps(more ${subdirectory})
    list(APPEND steps ${more})
  endforeach()
  set(${out} ${steps} PARENT_SCOPE)
endfunction()

tesmira_moc_steps(moc_steps ${PROJECT_SOURCE_DIR})
add_custom_target(tidy
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/analyse clang-tidy ${PROJECT_BINARY_DIR}
  USES_TERMINAL VERBATIM)
add_dependencies(tidy ${moc_steps})
# cppcheck does not read Qt's headers; the code that depends on Qt's version is read as built.
math(EXPR qt_version
     "(${Qt6_VERSION_MAJOR} << 16) | (${Qt6_VERSION_MINOR} << 8) | ${Qt6_VERSION_PATCH}"
     OUTPUT_FORMAT HEXADECIMAL)
add_custom_target(cppcheck
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/analyse cppcheck ${PROJECT_BINARY_DIR}
          -DQT_VERSION=${qt_version}
  USES_TERMINAL VERBATIM)
