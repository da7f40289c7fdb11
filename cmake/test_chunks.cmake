# Run by CTest as it reads the tests of one test program (the include file
# quinda_test_chunks writes): lists the program's tests and declares one
# CTest test for each run of at most chunk_size tests of one test suite,
# which run in one process. Starting a test program costs far more than most
# of its tests (under the sanitizers a quarter of a second, and the leak
# check at its end as much again), so a process a test was most of the run.
# The list is kept beside the program and made again when the program, this
# file or the settings are newer.
#
# Set by the include file (chunk_settings): chunk_program, chunk_area,
# chunk_size, chunk_dir, chunk_list (the file of declarations kept),
# chunk_fixtures, chunk_runner, chunk_limit (the runner's limit of a run, in
# seconds), chunk_timeout (CTest's, a little above it), chunk_slow_suites,
# chunk_slow_size and chunk_single_suites.

# Each run goes through the runner (tests/support/test_run.sh), which fails
# a run the process left early, reports a run holding a skipped test as
# skipped, and stops a run that hangs before CTest's own limit, naming the
# test in each case. Its record lies in a folder of that run alone beside
# runs/<name> (two runs of one test at once each judge their own process).
macro(chunk_declare name filter)
  string(APPEND declared "add_test([==[${name}]==] bash [==[${chunk_runner}]==] ${chunk_limit} "
         "[==[${chunk_dir}/runs/${name}]==] [==[${chunk_program}]==] [==[--gtest_filter=${filter}]==])\n")
  string(APPEND declared "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${chunk_dir}]==] "
         "ENVIRONMENT QT_QPA_PLATFORM=offscreen LABELS ${chunk_area} SKIP_RETURN_CODE 77 "
         "TIMEOUT ${chunk_timeout} ${chunk_fixtures})\n")
endmacro()

# The suite's tests, in the program's order, in as few runs as the size
# allows, of sizes that differ by one at most.
macro(chunk_suite)
  list(LENGTH tests n)
  set(size ${chunk_size})
  # The suites whose tests take a minute or more each on a loaded machine
  # (they run the program or a build many times) run fewer a process, so
  # that no run comes near its limit.
  # (CTest reads this file under the old policies: no IN_LIST.)
  list(FIND chunk_slow_suites "${suite}" slow)
  if(NOT slow EQUAL -1)
    set(size ${chunk_slow_size})
  endif()
  # A suite whose every test takes minutes on a loaded machine (each builds
  # a tree three times) runs one test a process: two took most of a run's
  # limit.
  list(FIND chunk_single_suites "${suite}" single)
  if(NOT single EQUAL -1)
    set(size 1)
  endif()
  if(n GREATER 0)
    math(EXPR runs "(${n} + ${size} - 1) / ${size}")
    set(at 0)
    foreach(run RANGE 1 ${runs})
      math(EXPR take "(${n} * ${run}) / ${runs} - ${at}")
      list(SUBLIST tests ${at} ${take} part)
      math(EXPR at "${at} + ${take}")
      list(JOIN part ":" filter)
      if(runs EQUAL 1)
        chunk_declare("${chunk_area}:${suite}" "${filter}")
      else()
        chunk_declare("${chunk_area}:${suite}:${run}" "${filter}")
      endif()
    endforeach()
  endif()
  set(tests "")
endmacro()

if(NOT EXISTS "${chunk_program}")
  # Reported as a failing test, as a test program that is missing should be.
  add_test("${chunk_area}:NOT_BUILT" "${chunk_program}")
  set_tests_properties("${chunk_area}:NOT_BUILT" PROPERTIES TIMEOUT ${chunk_timeout})
  return()
endif()

if(NOT EXISTS "${chunk_list}" OR "${chunk_program}" IS_NEWER_THAN "${chunk_list}"
   OR "${chunk_settings}" IS_NEWER_THAN "${chunk_list}" OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${chunk_list}")
  execute_process(COMMAND "${chunk_program}" --gtest_list_tests
                  WORKING_DIRECTORY "${chunk_dir}"
                  OUTPUT_VARIABLE listed ERROR_QUIET RESULT_VARIABLE listed_rc TIMEOUT 300)
  if(NOT listed_rc EQUAL 0)
    # A program that cannot list its tests fails as one test, whose output
    # shows why.
    add_test("${chunk_area}:LIST" "${chunk_program}" --gtest_list_tests)
    set_tests_properties("${chunk_area}:LIST" PROPERTIES WORKING_DIRECTORY "${chunk_dir}" LABELS ${chunk_area}
                         TIMEOUT ${chunk_timeout})
    return()
  endif()
  set(declared "")
  set(suite "")
  set(tests "")
  string(REPLACE ";" "\\;" listed "${listed}")
  string(REPLACE "\n" ";" lines "${listed}")
  foreach(line IN LISTS lines)
    # "Suite." (a typed suite adds "  # TypeParam = ...") opens a suite;
    # "  Name" (a value-parameterised test adds "  # GetParam() = ...") is
    # one of its tests.
    if(line MATCHES "^([^ ]+)\\.( .*)?$")
      chunk_suite()
      set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ ]+)")
      set(name "${CMAKE_MATCH_1}")
      if(NOT suite MATCHES "(^|/)DISABLED_" AND NOT name MATCHES "^DISABLED_")
        list(APPEND tests "${suite}.${name}")
      endif()
    endif()
  endforeach()
  chunk_suite()
  file(WRITE "${chunk_list}" "${declared}")
endif()
include("${chunk_list}")
