include(GoogleTest)

# In the sanitized build a test or benchmark program's own code (assertions, fixtures, the
# benchmark loops that never run there) compiles at -O0 in about half the time of -O1; the
# libraries under test keep -O1, and both stay under the sanitizers.
function(mewbarrow_unoptimised_when_sanitized target)
  if(MEWBARROW_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# mewbarrow_add_tests(<name> LABEL <unit|sim|x11|gl|long> SOURCES <files...> [LIBRARIES <targets...>])
# One test program. A `unit` or `sim` program is one test that runs all its cases in one
# process: their cases take milliseconds, and a sanitized process's start and exit cost half a
# second each. The cases of `x11`, `gl` and `long` programs take seconds each (a private X
# server, the software rasteriser) and are tests of their own, listed when ctest runs
# (PRE_TEST), so that a sanitized binary never runs during the build and ctest spreads them over
# the cores. `long` marks runs of minutes that scripts/test leaves out; `ctest -L long` runs
# them. Every test runs with OpenAL's silent null driver, so none reaches the machine's sound
# server or card, and with AddressSanitizer's strict string checks, which only libxkbcommon
# (loaded by Qt's xcb plugin) is let off: it reads past a string's end through strndup.
function(mewbarrow_add_tests name)
  cmake_parse_arguments(arg "" "LABEL" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT arg_LABEL MATCHES "^(unit|sim|x11|gl|long)$")
    message(FATAL_ERROR "mewbarrow_add_tests(${name}): LABEL must be unit, sim, x11, gl or long")
  endif()
  add_executable(${name} ${arg_SOURCES})
  mewbarrow_unoptimised_when_sanitized(${name})
  # A program's test files share their heavy headers (GoogleTest, the world, Qt): compiled as one
  # unit in batches of 8 they take a quarter of the time they take one by one.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest_main GTest::gmock)
  set(properties
    LABELS ${arg_LABEL} ENVIRONMENT ALSOFT_DRIVERS=null
    ENVIRONMENT_MODIFICATION
      "ASAN_OPTIONS=path_list_append:strict_string_checks=1:suppressions=${CMAKE_SOURCE_DIR}/tests/asan.supp")
  if(arg_LABEL MATCHES "^(unit|sim)$")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
  endif()
endfunction()

# mewbarrow_add_bench(<name> SOURCES <files...> [LIBRARIES <targets...>])
# Built in every build so it cannot rot; measured only from a Release build.
function(mewbarrow_add_bench name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  mewbarrow_unoptimised_when_sanitized(${name})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
