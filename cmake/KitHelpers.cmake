# Helpers every component uses to add its targets, tests and fixtures.

set(KIT_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
set(KIT_REPO_DIR "${CMAKE_SOURCE_DIR}")

# Warnings, language level and include roots for one of our own targets.
function(kit_target_defaults target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${KIT_REPO_DIR}" "${KIT_GENERATED_DIR}")
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  target_include_directories(${target} PRIVATE "${KIT_REPO_DIR}" "${KIT_GENERATED_DIR}")
  target_compile_features(${target} PRIVATE cxx_std_17)
endfunction()

function(_kit_test_environment out)
  set(env
    "KIT_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    "KIT_BINARY_DIR=${CMAKE_BINARY_DIR}"
    "KIT_STAGE_DIR=${KIT_STAGE_DIR}")
  if(KIT_SANITIZE)
    list(APPEND env "KIT_SANITIZE=1")
  endif()
  set(${out} "${env}" PARENT_SCOPE)
endfunction()

# kit_add_gtest(<name> SOURCES ... [LIBS ...] [ENV ...] [LABELS ...])
function(kit_add_gtest name)
  if(NOT KIT_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  kit_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KIT_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KIT_BINARY_DIR="${CMAKE_BINARY_DIR}"
    KIT_STAGE_DIR="${KIT_STAGE_DIR}")
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  _kit_test_environment(env)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env};${ARG_ENV}")
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# kit_add_script_test(<name> SCRIPT <path> [ARGS ...] [ENV ...]
#                     [DEPENDS_TARGETS ...] [LABELS ...])
# Each target of DEPENDS_TARGETS reaches the script as KIT_TARGET_<target>.
function(kit_add_script_test name)
  if(NOT KIT_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SCRIPT" "ARGS;ENV;DEPENDS_TARGETS;LABELS" ${ARGN})
  get_filename_component(script "${ARG_SCRIPT}" ABSOLUTE)
  if(script MATCHES "\\.py$")
    set(runner /usr/bin/python3)
  else()
    set(runner /bin/bash)
  endif()
  _kit_test_environment(env)
  foreach(target IN LISTS ARG_DEPENDS_TARGETS)
    string(MAKE_C_IDENTIFIER "${target}" var)
    list(APPEND env "KIT_TARGET_${var}=$<TARGET_FILE:${target}>")
  endforeach()
  add_test(NAME ${name} COMMAND ${runner} "${script}" ${ARG_ARGS}
           WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env};${ARG_ENV}")
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# kit_add_benchmark(<name> SOURCES ... [LIBS ...])
function(kit_add_benchmark name)
  if(NOT KIT_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  kit_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE
    KIT_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KIT_STAGE_DIR="${KIT_STAGE_DIR}")
endfunction()

# kit_stage(<target> <dest-dir-in-stage> <files...>): copy fixtures into the
# staging tree at build time (dest-dir is the absolute system path, e.g. /usr/lib/mrv).
function(kit_stage target dest)
  set(outputs)
  foreach(file IN LISTS ARGN)
    get_filename_component(src "${file}" ABSOLUTE)
    get_filename_component(base "${file}" NAME)
    set(out "${KIT_STAGE_DIR}${dest}/${base}")
    add_custom_command(OUTPUT "${out}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${KIT_STAGE_DIR}${dest}"
      COMMAND ${CMAKE_COMMAND} -E copy "${src}" "${out}"
      DEPENDS "${src}" VERBATIM)
    list(APPEND outputs "${out}")
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()

# kit_jni_headers(<target>): the JDK's jni.h for a library of JNI natives.
# Only the headers: the virtual machine that loads the library brings the
# rest, so nothing is linked.
function(kit_jni_headers target)
  if(NOT KIT_JDK_INCLUDE_DIR)
    find_package(Java 11 REQUIRED COMPONENTS Development)
    get_filename_component(javac "${Java_JAVAC_EXECUTABLE}" REALPATH)
    get_filename_component(jdk_bin "${javac}" DIRECTORY)
    get_filename_component(jdk_home "${jdk_bin}" DIRECTORY)
    if(NOT EXISTS "${jdk_home}/include/jni.h")
      message(FATAL_ERROR "jni.h not found under ${jdk_home}/include")
    endif()
    set(KIT_JDK_INCLUDE_DIR "${jdk_home}/include" CACHE INTERNAL "")
    set(KIT_JAVA "${jdk_bin}/java" CACHE INTERNAL "")
  endif()
  target_include_directories(${target} PRIVATE "${KIT_JDK_INCLUDE_DIR}" "${KIT_JDK_INCLUDE_DIR}/linux")
endfunction()

# kit_add_subfolders(): adds every subfolder that has a CMakeLists.txt, in
# name order (for platform/, tools/, bench/ and java/, one piece a folder).
function(kit_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# kit_exports(<target> <name>...): the dynamic symbol table of a deliverable
# holds exactly these names (a name may be a glob, as `Java_*`): symbols are
# hidden at compile time and a version script makes every other one local,
# the linker's own and those of the static libraries linked in included.
function(kit_exports target)
  set(map "${CMAKE_CURRENT_BINARY_DIR}/${target}.exports.map")
  list(JOIN ARGN ";\n    " globals)
  file(CONFIGURE OUTPUT "${map}" CONTENT "{\n  global:\n    ${globals};\n  local:\n    *;\n};\n")
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${target} PRIVATE "-Wl,--version-script=${map}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${map}")
endfunction()
