# Helpers that turn the folder layout into targets. Every path is taken from PROJECT_SOURCE_DIR and
# PROJECT_BINARY_DIR, never from CMAKE_SOURCE_DIR, so that the project also builds when an outside
# project adds it with add_subdirectory.

# gloam_library(<target> <folder> [RECURSE] [DEPS ...] [EXCLUDE files...])
# Builds a static library from every .cpp of the folder (and its sub-folders with RECURSE). DEPS are
# what the library's own sources use; they are passed on to its users, whose headers may need them.
function(gloam_library target dir)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS;EXCLUDE" ${ARGN})
  set(root ${PROJECT_SOURCE_DIR}/${dir})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${root}/*.cpp ${root}/*.c)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${root}/*.cpp ${root}/*.c)
  endif()
  foreach(ex ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${root}/${ex})
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    gloam_unity(${target})
    gloam_fuzz_coverage(${target})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# gloam_fuzz_coverage(<target>): with GLOAM_FUZZ, the target's sources carry libFuzzer's coverage.
# Only what a fuzz target links needs it (the libraries and the targets themselves): the tests' and
# tools' own sources go without, which spares about a quarter of their compile time.
function(gloam_fuzz_coverage target)
  if(GLOAM_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# gloam_unity(<target>): compiles the target's sources in batches, a few .cpp files included into one
# unit, so that the headers they share are parsed once per batch instead of once per file: parsing
# was over a third of a compile under the sanitizers. GLOAM_UNITY=OFF compiles file by file (to check
# that each file includes what it uses). The batch stays small so that an edit recompiles little and
# the units do not grow too big for the compiler's memory.
function(gloam_unity target)
  if(GLOAM_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${GLOAM_UNITY_BATCH})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # GCC takes a batched source for a header and warns where a class of the file holds a type of
      # the file's anonymous namespace (an implementation's private state): right in a source file.
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# gloam_test_paths: where tests, benchmarks and fuzz targets find the checkout's files (tests/support/test_paths.h).
# The checkout's absolute folder reaches them through this one source only: as a -D on every test
# source it would differ between clones and defeat the compiler cache for all of them.
function(gloam_test_paths)
  if(TARGET gloam_test_paths)
    return()
  endif()
  set(source ${PROJECT_SOURCE_DIR}/tests/support/test_paths.cpp)
  add_library(gloam_test_paths STATIC ${source})
  target_compile_definitions(gloam_test_paths PRIVATE GLOAM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             GLOAM_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_include_directories(gloam_test_paths PUBLIC ${PROJECT_SOURCE_DIR}/tests)
endfunction()

# One test program per folder under tests/ that holds .cpp files: tests/framework/graphics -> framework_graphics_tests.
# tests/support is a library every program links. The test framework's headers are precompiled once and
# every program reuses the result; the programs are built without -fPIE (the compiler's default applies) so
# that their flags match those of the precompiling target, which is not a program.
function(gloam_tests)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  set(tests_root ${PROJECT_SOURCE_DIR}/tests)
  gloam_test_paths()
  file(GLOB support CONFIGURE_DEPENDS ${tests_root}/support/*.cpp)
  list(REMOVE_ITEM support ${tests_root}/support/test_paths.cpp ${tests_root}/support/test_log_folder.cpp)
  add_library(gloam_test_support STATIC ${support})
  gloam_unity(gloam_test_support)
  target_link_libraries(gloam_test_support PUBLIC gloam_all gloam_test_paths GTest::gtest GTest::gmock)
  target_include_directories(gloam_test_support PUBLIC ${tests_root})
  # Each test program's log beside it: an object every program links, which nothing refers to.
  add_library(gloam_test_log_folder OBJECT ${tests_root}/support/test_log_folder.cpp)
  target_link_libraries(gloam_test_log_folder PRIVATE gloam_all)
  set_target_properties(gloam_test_log_folder PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/gloam_test_pch.cpp CONTENT "// Precompiles the test framework's headers.\n")
  add_library(gloam_test_pch OBJECT ${PROJECT_BINARY_DIR}/gloam_test_pch.cpp)
  target_link_libraries(gloam_test_pch PRIVATE gloam_test_support)
  target_precompile_headers(gloam_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  set_target_properties(gloam_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Without a timestamp inside, the same headers give the same file: the compiler cache can keep
    # the precompiled header and every source that uses it.
    target_compile_options(gloam_test_pch PRIVATE -Xclang -fno-pch-timestamp)
  endif()

  file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${tests_root}/*.cpp)
  set(dirs "")
  foreach(src ${test_sources})
    get_filename_component(d ${src} DIRECTORY)
    list(APPEND dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(d ${dirs})
    file(RELATIVE_PATH rel ${tests_root} ${d})
    if(rel MATCHES "^data" OR rel MATCHES "^support")
      continue()
    endif()
    string(REPLACE "/" "_" name "${rel}")
    file(GLOB srcs CONFIGURE_DEPENDS ${d}/*.cpp)
    add_executable(${name}_tests ${srcs} $<TARGET_OBJECTS:gloam_test_log_folder>)
    target_link_libraries(${name}_tests PRIVATE gloam_test_support GTest::gtest_main)
    target_precompile_headers(${name}_tests REUSE_FROM gloam_test_pch)
    set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests
                          POSITION_INDEPENDENT_CODE OFF)
    gloam_unity(${name}_tests)
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/tests
                         PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy" ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy")
  endforeach()

  # A library the crash tests preload into their child: a thread of its own overflows its stack. It
  # is built without the sanitizers' options (it runs none of their code, and a program of another
  # build may load it).
  add_library(gloam_preload_overflow MODULE ${tests_root}/data/preload/own_thread_overflow.c)
  set_target_properties(gloam_preload_overflow PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests
                        COMPILE_OPTIONS "-O1;-g" LINK_OPTIONS "")
  if(TARGET framework_debug_tests)
    add_dependencies(framework_debug_tests gloam_preload_overflow)
  endif()

  # The scan of tools/check_unit_names.py on planted sources: a clash a unit's compile cannot see must
  # be named, and sources with names of their own must pass.
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(check ${PROJECT_SOURCE_DIR}/tools/check_unit_names.py)
  set(planted ${tests_root}/data/unit_names)
  add_test(NAME UnitNames.AHelperNamedAfterAnotherSourcesFunctionIsFound
           COMMAND Python3::Interpreter ${check} --scan ${planted}/helper_internal.cpp ${planted}/helper_external.cpp)
  set_tests_properties(UnitNames.AHelperNamedAfterAnotherSourcesFunctionIsFound PROPERTIES
                       PASS_REGULAR_EXPRESSION "`probe::planted_scale` of [^ ]*helper_internal.cpp has the name of a function that [^ ]*helper_external.cpp declares")
  add_test(NAME UnitNames.HelpersWithAttributesInFrontAreFound
           COMMAND Python3::Interpreter ${check} --scan ${planted}/attribute_first.cpp ${planted}/attribute_second.cpp)
  set_tests_properties(UnitNames.HelpersWithAttributesInFrontAreFound PROPERTIES
                       PASS_REGULAR_EXPRESSION "`probe::planted_twice` is defined by 2 sources")
  add_test(NAME UnitNames.AFunctionDefinedByItsQualifiedNameIsFound
           COMMAND Python3::Interpreter ${check} --scan ${planted}/qualified_internal.cpp ${planted}/qualified_external.cpp)
  set_tests_properties(UnitNames.AFunctionDefinedByItsQualifiedNameIsFound PROPERTIES
                       PASS_REGULAR_EXPRESSION "`probe::planted_offset` of [^ ]*qualified_internal.cpp has the name of a function that [^ ]*qualified_external.cpp declares")
  add_test(NAME UnitNames.NamesOfTheirOwnPass
           COMMAND Python3::Interpreter ${check} --scan ${planted}/distinct_names.cpp ${planted}/helper_external.cpp)

  # The framework's 256-bit code (the AVX2 blend rows) clears the upper halves of the vector
  # registers on every way out, checked in this build's own machine code; the planted listings show
  # that the check finds a tail jump, a branch and a call that leave them dirty, that it tells apart
  # functions of one name (in different objects or sections), sees an unlinked tail jump, and reads
  # llvm-objdump's listing (which a clang build's CMAKE_OBJDUMP is) as well as GNU objdump's.
  set(upper_check ${PROJECT_SOURCE_DIR}/tools/check_upper_state.py)
  add_test(NAME UpperState.PlantedDirtyExitsAreFound
           COMMAND Python3::Interpreter ${upper_check} --listing ${tests_root}/data/upper_state/dirty_exits.txt)
  set_tests_properties(UpperState.PlantedDirtyExitsAreFound PROPERTIES
                       PASS_REGULAR_EXPRESSION "TailJumpAfterWideLoop[^\n]* at 1c: jmp[^\n]*\n[^\n]*OneBranchSkipsTheClear[^\n]* at 30: ret\n[^\n]*CallWithDirtyUppers[^\n]* at 64: call[^\n]*\n4 functions with wide registers checked, 3 dirty exits")
  add_test(NAME UpperState.RepeatedNamesUnlinkedJumpsAndLlvmListingsAreRead
           COMMAND Python3::Interpreter ${upper_check} --listing ${tests_root}/data/upper_state/repeated_names.txt
                   ${tests_root}/data/upper_state/llvm_listing.txt)
  set_tests_properties(UpperState.RepeatedNamesUnlinkedJumpsAndLlvmListingsAreRead PROPERTIES
                       PASS_REGULAR_EXPRESSION "\\(first\\.o \\.text\\): planted::Row[^\n]* at 4: ret\n[^\n]*\\(second\\.o \\.text\\.tail\\): planted::TailJump[^\n]* at 8: jmp[^\n]*\n[^\n]*\\(planted\\.o \\.text\\): planted::BranchSkipsTheClear[^\n]* at 10: retq\n4 functions with wide registers checked, 3 dirty exits")
  if(CMAKE_OBJDUMP AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
    add_test(NAME UpperState.FrameworkWideCodeClearsTheUpperHalvesOnEveryExit
             COMMAND Python3::Interpreter ${upper_check} --expect-wide --objdump ${CMAKE_OBJDUMP}
                     $<TARGET_FILE:gloam_framework>)
    # The compiler adds the clears a source leaves out when it optimises (clang always, GCC from
    # -O2), so the library above shows only what the compiler made of the source. The framework's
    # sources with 256-bit code are compiled again without those additions (-mno-vzeroupper), at this
    # build's optimisation and unoptimised, and without the sanitizers, whose calls are no part of
    # the source; a planted source that leaves out one clear shows that such an object is read.
    get_target_property(framework_sources gloam_framework SOURCES)
    set(wide_sources "")
    foreach(src ${framework_sources})
      file(STRINGS ${src} wide_lines REGEX "__m256|target\\(\"avx")
      if(wide_lines)
        list(APPEND wide_sources ${src})
      endif()
    endforeach()
    set(planted ${tests_root}/data/upper_state/missing_clear.cpp)
    get_directory_property(options COMPILE_OPTIONS)
    list(FILTER options EXCLUDE REGEX "sanitize")
    foreach(level optimised unoptimised)
      set(level_options ${options} -mno-vzeroupper)
      if(level STREQUAL "unoptimised")
        list(APPEND level_options -O0)
      endif()
      add_library(gloam_upper_state_${level} OBJECT ${wide_sources})
      add_library(gloam_upper_state_planted_${level} OBJECT ${planted})
      foreach(target gloam_upper_state_${level} gloam_upper_state_planted_${level})
        target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
        set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "${level_options}")
      endforeach()
      add_test(NAME UpperState.FrameworkWideSourcesClearTheUpperHalvesThemselves.${level}
               COMMAND Python3::Interpreter ${upper_check} --expect-wide --objdump ${CMAKE_OBJDUMP}
                       $<TARGET_OBJECTS:gloam_upper_state_${level}>
               COMMAND_EXPAND_LISTS)
      add_test(NAME UpperState.PlantedMissingClearIsFound.${level}
               COMMAND Python3::Interpreter ${upper_check} --expect-wide --objdump ${CMAKE_OBJDUMP}
                       $<TARGET_OBJECTS:gloam_upper_state_planted_${level}>
               COMMAND_EXPAND_LISTS)
      set_tests_properties(UpperState.PlantedMissingClearIsFound.${level} PROPERTIES
                           PASS_REGULAR_EXPRESSION "upper_planted::RowWithoutClear[^\n]* leaves 256-bit code with dirty upper halves at [0-9a-f]+: retq?\n2 functions with wide registers checked, 1 dirty exits")
    endforeach()
  endif()
endfunction()

# Every bench/*.cpp is one Google Benchmark program. Under the sanitizers a timing means nothing, so
# there the benchmarks are only compiled, without the sanitizers and optimised, which keeps them from
# rotting at little cost; build them for real in a plain optimised configuration.
function(gloam_benchmarks)
  find_package(benchmark REQUIRED)
  # Peer libraries that benchmarks measure themselves against; never linked into the program.
  find_package(EXPAT REQUIRED)
  find_package(Boost 1.74 REQUIRED COMPONENTS serialization)
  pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
  pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
  gloam_test_paths()
  set(uses gloam_all gloam_test_paths benchmark::benchmark EXPAT::EXPAT Boost::serialization PkgConfig::PIXMAN
      PkgConfig::TURBOJPEG PNG::PNG PkgConfig::TREMOR)
  if(GLOAM_SANITIZE)
    add_library(gloam_bench_compile_check OBJECT ${srcs})
    target_link_libraries(gloam_bench_compile_check PRIVATE ${uses})
    get_target_property(options gloam_bench_compile_check COMPILE_OPTIONS)
    list(FILTER options EXCLUDE REGEX "sanitize")
    set_target_properties(gloam_bench_compile_check PROPERTIES COMPILE_OPTIONS "${options};-O2")
    return()
  endif()
  foreach(src ${srcs})
    get_filename_component(name ${src} NAME_WE)
    add_executable(bench_${name} ${src})
    target_link_libraries(bench_${name} PRIVATE ${uses})
    set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
  endforeach()
endfunction()

# Every fuzz/*.cpp is one libFuzzer target; its seeds live in fuzz/seeds/<name>/. Targets may use
# the fixtures of tests/data and the headers of tests/support that need no test framework.
function(gloam_fuzzers)
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/*.cpp)
  add_custom_target(fuzzers)
  gloam_test_paths()
  foreach(src ${srcs})
    get_filename_component(name ${src} NAME_WE)
    # A target names the library it needs in a line "// fuzz-link: <library>" (default: the
    # framework), so that a fuzz build compiles only what its targets use.
    file(STRINGS ${src} link_line REGEX "^// fuzz-link: " LIMIT_COUNT 1)
    set(link_lib gloam_framework)
    if(link_line)
      string(REGEX REPLACE "^// fuzz-link: *([A-Za-z0-9_]+).*" "\\1" link_lib "${link_line}")
    endif()
    add_executable(fuzz_${name} ${src})
    gloam_fuzz_coverage(fuzz_${name})
    target_link_libraries(fuzz_${name} PRIVATE ${link_lib} gloam_test_paths)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
    add_dependencies(fuzzers fuzz_${name})
  endforeach()
endfunction()
