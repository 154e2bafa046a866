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

# Every test requires this fixture: a snapshot of /tmp, $HOME and the
# staging tree before the suite, compared with them after it (tests/leftovers).
set(KIT_LEFTOVERS_FIXTURE kit_leftovers)

function(_kit_test_environment out)
  set(env
    "KIT_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    "KIT_BINARY_DIR=${CMAKE_BINARY_DIR}"
    "KIT_STAGE_DIR=${KIT_STAGE_DIR}"
    # The scripts' imports leave no byte code in the source tree.
    "PYTHONDONTWRITEBYTECODE=1")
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
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env};${ARG_ENV}"
    FIXTURES_REQUIRED ${KIT_LEFTOVERS_FIXTURE})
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
    set(runner "${KIT_PYTHON3}")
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
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env};${ARG_ENV}"
    FIXTURES_REQUIRED ${KIT_LEFTOVERS_FIXTURE})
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

# libFuzzer targets, in the sanitizer build only: clang compiles the
# readers' sources again with coverage and both sanitizers (the rest of the
# build is gcc's), one archive a component, and each target links the
# archives it reads through. CI runs every target briefly from its seeds.
#
# kit_fuzz_library(<name> SOURCES ... [DEPENDS targets...] [FLAGS ...])
#   An archive of the sources; DEPENDS are built first (for generated
#   sources and headers).
# kit_add_fuzz(<name> SOURCE <target.cpp> SEEDS <files or dirs...> RUNS <n>
#              [LIBRARIES fuzz-libraries...] [LINK ...] [FLAGS ...]
#              [MAX_LEN bytes] [OPTIONS libFuzzer flags...])
#   The fuzzer <name> and its test, run for at most RUNS inputs and
#   KIT_FUZZ_SECONDS seconds from a fixed seed.
if(KIT_SANITIZE AND KIT_TESTS)
  find_program(KIT_FUZZ_CLANGXX NAMES clang++)
  find_program(KIT_FUZZ_CLANG NAMES clang)
  find_program(KIT_FUZZ_AR NAMES llvm-ar ar)
endif()
set(KIT_FUZZ_SECONDS 15 CACHE STRING "Longest run of one fuzz target in the test suite, in seconds")
set(KIT_FUZZ_DIR "${CMAKE_BINARY_DIR}/fuzz")
set(KIT_FUZZ_CFLAGS -g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined
  -fno-sanitize-recover=undefined -Wall -Wextra -Werror
  "-I${CMAKE_SOURCE_DIR}" "-I${CMAKE_BINARY_DIR}/generated")

# Leaves the calling function when this build makes no fuzz targets.
macro(_kit_fuzz_only)
  if(NOT (KIT_SANITIZE AND KIT_TESTS AND KIT_FUZZ_CLANGXX AND KIT_FUZZ_CLANG AND KIT_FUZZ_AR))
    return()
  endif()
endmacro()

# kit_add_fuzz_folder(<dir>): adds a component's folder of fuzz targets
# when the build makes them.
function(kit_add_fuzz_folder dir)
  _kit_fuzz_only()
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
    add_subdirectory(${dir})
  endif()
endfunction()

# One object of a fuzz library or target, with its header dependencies.
function(_kit_fuzz_object source object_dir extra_flags out)
  get_filename_component(abs "${source}" ABSOLUTE)
  file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${abs}")
  if(rel MATCHES "^\\.\\./")
    file(RELATIVE_PATH rel "${CMAKE_BINARY_DIR}" "${abs}")
  endif()
  string(REPLACE "/" "_" flat "${rel}")
  set(object "${object_dir}/${flat}.o")
  if(abs MATCHES "\\.c$")
    set(compiler "${KIT_FUZZ_CLANG}")
    set(std -std=c11)
  else()
    set(compiler "${KIT_FUZZ_CLANGXX}")
    set(std -std=c++17)
  endif()
  add_custom_command(OUTPUT "${object}"
    COMMAND "${compiler}" ${std} ${KIT_FUZZ_CFLAGS} -fsanitize=fuzzer-no-link ${extra_flags}
            -MD -MF "${object}.d" -c "${abs}" -o "${object}"
    DEPENDS "${abs}" DEPFILE "${object}.d"
    COMMENT "Fuzz build: ${rel}" VERBATIM COMMAND_EXPAND_LISTS)
  set(${out} "${object}" PARENT_SCOPE)
endfunction()

function(kit_fuzz_library name)
  _kit_fuzz_only()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;FLAGS" ${ARGN})
  set(object_dir "${KIT_FUZZ_DIR}/${name}")
  set(objects)
  foreach(source IN LISTS ARG_SOURCES)
    _kit_fuzz_object("${source}" "${object_dir}" "${ARG_FLAGS}" object)
    list(APPEND objects "${object}")
  endforeach()
  set(archive "${KIT_FUZZ_DIR}/lib${name}.a")
  add_custom_command(OUTPUT "${archive}"
    COMMAND ${CMAKE_COMMAND} -E rm -f "${archive}"
    COMMAND "${KIT_FUZZ_AR}" qc "${archive}" ${objects}
    DEPENDS ${objects} VERBATIM)
  add_custom_target(${name} DEPENDS "${archive}")
  if(ARG_DEPENDS)
    add_dependencies(${name} ${ARG_DEPENDS})
  endif()
  set_property(GLOBAL PROPERTY KIT_FUZZ_ARCHIVE_${name} "${archive}")
endfunction()

function(kit_add_fuzz name)
  _kit_fuzz_only()
  cmake_parse_arguments(ARG "" "SOURCE;RUNS;MAX_LEN" "SEEDS;LIBRARIES;LINK;FLAGS;OPTIONS" ${ARGN})
  if(NOT ARG_MAX_LEN)
    set(ARG_MAX_LEN 4096)
  endif()
  set(work "${KIT_FUZZ_DIR}/${name}")
  _kit_fuzz_object("${ARG_SOURCE}" "${work}" "${ARG_FLAGS}" object)
  set(archives)
  foreach(library IN LISTS ARG_LIBRARIES)
    get_property(archive GLOBAL PROPERTY KIT_FUZZ_ARCHIVE_${library})
    list(APPEND archives "${archive}")
  endforeach()
  set(fuzzer "${work}/${name}")
  # Libraries twice over, so their order does not matter.
  add_custom_command(OUTPUT "${fuzzer}"
    COMMAND "${KIT_FUZZ_CLANGXX}" -fsanitize=fuzzer,address,undefined "${object}"
            -Wl,--start-group ${archives} -Wl,--end-group ${ARG_LINK} -o "${fuzzer}"
    DEPENDS "${object}" ${archives}
    COMMENT "Fuzz build: linking ${name}" VERBATIM COMMAND_EXPAND_LISTS)
  add_custom_target(${name} ALL DEPENDS "${fuzzer}")
  if(ARG_LIBRARIES)
    add_dependencies(${name} ${ARG_LIBRARIES})
  endif()
  # The libFuzzer flags as one word of the runner's arguments.
  string(JOIN " " options -print_final_stats=1 ${ARG_OPTIONS})
  kit_add_script_test(${name}
    SCRIPT "${KIT_REPO_DIR}/cmake/run_fuzzer.sh"
    ARGS "${fuzzer}" "${work}/corpus" ${ARG_RUNS} ${KIT_FUZZ_SECONDS} ${ARG_MAX_LEN}
         "${options}" ${ARG_SEEDS}
    LABELS fuzz)
endfunction()
