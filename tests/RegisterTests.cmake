# Run after a test program is built: lists its cases and writes the CTest file that registers them.
#
# A suite of quick cases is one CTest test (`--gtest_filter=Suite.*`), so that hundreds of cases of a
# few milliseconds each do not each pay for a process and a Qt start-up; GoogleTest still reports
# every failed case by name in that test's output, and any case runs alone with the program's
# --gtest_filter. Cases whose full name matches SIM start zolt-sim: each of those is a CTest test of
# its own, labelled "sim" with a 60 s timeout, so that `ctest -LE sim` runs the fast part alone.
#
# Input variables: TEST_EXECUTABLE, CTEST_FILE, WORKING_DIR, SIM (a regular expression, empty for
# none), LABEL and TIMEOUT of those cases (sim, 60 s), ENVIRONMENT (a list of NAME=VALUE).

execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${listing}${errors}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  # "Suite." or "Instance/Suite.  # TypeParam = ...": a suite; "  Case  # GetParam() = ...": a case.
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set("cases_${suite}" "")
  elseif(line MATCHES "^  ([A-Za-z0-9_/]+)$" AND NOT suite STREQUAL "")
    list(APPEND "cases_${suite}" "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(env "")
foreach(e IN LISTS ENVIRONMENT)
  string(APPEND env " [==[${e}]==]")
endforeach()

set(out "")
macro(register name filter labels timeout)
  string(APPEND out "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n")
  string(APPEND out "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]")
  # A skipped case is a skipped test only where the test is that one case: CTest lets a skip win
  # over a failure, so a whole suite must not be marked skipped for one of its cases.
  if(NOT "${filter}" MATCHES "\\*$")
    string(APPEND out " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
  endif()
  if(NOT env STREQUAL "")
    string(APPEND out " ENVIRONMENT${env}")
  endif()
  if(NOT "${labels}" STREQUAL "")
    string(APPEND out " LABELS ${labels} TIMEOUT ${timeout}")
  endif()
  string(APPEND out ")\n")
endmacro()

foreach(suite IN LISTS suites)
  set(quick "")
  foreach(case IN LISTS "cases_${suite}")
    if(NOT SIM STREQUAL "" AND "${suite}.${case}" MATCHES "${SIM}")
      register("${suite}.${case}" "${suite}.${case}" "${LABEL}" "${TIMEOUT}")
    else()
      list(APPEND quick "${case}")
    endif()
  endforeach()
  list(LENGTH quick quickCount)
  list(LENGTH "cases_${suite}" allCount)
  if(quickCount EQUAL allCount AND allCount GREATER 0)
    register("${suite}" "${suite}.*" "" "")
  else()
    foreach(case IN LISTS quick)
      register("${suite}.${case}" "${suite}.${case}" "" "")
    endforeach()
  endif()
endforeach()

file(WRITE "${CTEST_FILE}" "${out}")
