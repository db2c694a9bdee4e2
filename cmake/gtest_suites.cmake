# Lists the test suites of a GoogleTest executable and writes one ctest entry
# per suite: <prefix><Suite> runs `<executable> --gtest_filter=<Suite>.*`.
# Run after each build of the executable (see korvan_add_gtest in the top
# CMakeLists.txt), in script mode:
#
#   cmake -D TEST_EXECUTABLE=... -D TEST_PREFIX=native. -D CTEST_FILE=...
#         [-D TEST_LAUNCHER=wine-run.sh] [-D TEST_RESOURCE_LOCK=name]
#         [-D TEST_ENVIRONMENT=NAME=VALUE;...] [-D DISCOVERY_TIMEOUT=60]
#         -P gtest_suites.cmake
#
# TEST_LAUNCHER runs the executable (the cross emulator of a Windows build),
# for the listing and for every entry. TEST_RESOURCE_LOCK makes the entries
# take turns. When a Windows executable cannot be listed here (no Wine prefix
# yet), the whole executable becomes one entry, so the build never fails on it.
#
# One process per suite instead of one per case: a sanitized start costs more
# than most cases, and a failing case is still named in the suite's output.
# Typed and value-parameterised suites list as `Prefix/Suite.` or `Suite/0.`
# (followed by a `# TypeParam = ...` note); the name up to the dot is the
# suite, '/' included, and the filter matches it as it is.

foreach(var TEST_EXECUTABLE TEST_PREFIX CTEST_FILE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "gtest_suites.cmake: ${var} is not set")
  endif()
endforeach()
if(NOT DEFINED DISCOVERY_TIMEOUT)
  set(DISCOVERY_TIMEOUT 60)
endif()

set(launch)
set(list_launch)
if(TEST_LAUNCHER)
  set(launch "${TEST_LAUNCHER}")
  # A listing that Wine never started is started again, as the entries are.
  set(list_launch ${CMAKE_COMMAND} -E env KORVAN_WINE_START_CHECK=1 ${TEST_LAUNCHER})
endif()
execute_process(
  COMMAND ${list_launch} "${TEST_EXECUTABLE}" --gtest_list_tests
  TIMEOUT ${DISCOVERY_TIMEOUT}
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE result)
set(launch_args "")
foreach(part IN LISTS launch)
  string(APPEND launch_args "[==[${part}]==] ")
endforeach()
if(NOT result EQUAL 0)
  if(NOT TEST_LAUNCHER)
    message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n"
                        "${listing}\n${listing_errors}")
  endif()
  message(WARNING "Listing the tests of ${TEST_EXECUTABLE} failed (${result}); "
                  "it runs as one test")
  get_filename_component(whole "${TEST_EXECUTABLE}" NAME_WE)
  file(WRITE "${CTEST_FILE}"
    "add_test([==[${TEST_PREFIX}${whole}]==] ${launch_args}[==[${TEST_EXECUTABLE}]==])\n"
    "set_tests_properties([==[${TEST_PREFIX}${whole}]==] PROPERTIES TIMEOUT 900)\n")
  if(TEST_ENVIRONMENT)
    file(APPEND "${CTEST_FILE}"
      "set_tests_properties([==[${TEST_PREFIX}${whole}]==] PROPERTIES ENVIRONMENT [==[${TEST_ENVIRONMENT}]==])\n")
  endif()
  return()
endif()

# A suite line starts in the first column and ends with a dot, perhaps
# followed by a note; case lines are indented. Other lines (gtest_main's
# greeting) end in no dot.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ \t#]+)\\.([ \t]+#.*)?$")
    list(APPEND suites "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES suites)
# Suites ending in "Pictures" only take pictures for a person to look at:
# they are the picture run (docs/developing.md), not tests.
list(FILTER suites EXCLUDE REGEX "Pictures$")
if(NOT suites)
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test suite:\n${listing}")
endif()

set(script "# Written by gtest_suites.cmake after the build of ${TEST_EXECUTABLE}.\n")
foreach(suite IN LISTS suites)
  set(name "${TEST_PREFIX}${suite}")
  string(APPEND script
    "add_test([==[${name}]==] ${launch_args}[==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n")
  if(TEST_ENVIRONMENT)
    string(APPEND script
      "set_tests_properties([==[${name}]==] PROPERTIES ENVIRONMENT [==[${TEST_ENVIRONMENT}]==])\n")
  endif()
  if(TEST_RESOURCE_LOCK)
    string(APPEND script
      "set_tests_properties([==[${name}]==] PROPERTIES RESOURCE_LOCK [==[${TEST_RESOURCE_LOCK}]==])\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
