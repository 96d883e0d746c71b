# Read by CTest as it starts (tests/CMakeLists.txt includes it through a file written for each
# suite that runs one test per process): lists the suite program's tests and adds each one as a
# test of its own, so that CTest runs them side by side, each with the suite's environment and
# time limit. The list is taken again only when the program is newer than it, so a test added to
# the suite is picked up by the first run after the build that compiled it.
#
# Set by the including file:
#   bw_suite                        the suite's name; each test is "<suite>.<Fixture>.<Test>"
#   bw_program                      the suite's test program
#   bw_arguments                    arguments given to each run after its filter
#   bw_environment                  ENVIRONMENT of each test
#   bw_environment_modification     ENVIRONMENT_MODIFICATION of each test (may be empty)
#   bw_timeout                      TIMEOUT of each test
#   bw_tests_file                   where the list, as CTest commands, is kept between runs
#   bw_cmake                        the cmake program (CTest names none of its own)
#   bw_by_fixture                   when true, one test per fixture ("<suite>.<Fixture>"), not per test;
#                                   a parameterised test's cases (a table of slow cases, each a few
#                                   seconds to minutes) still run one per process, as
#                                   "<suite>.<Prefix>/<Fixture>.<Test>/<case>"

function(bw_add_suite_test name)
    add_test("${name}" "${bw_program}" ${ARGN} ${bw_arguments})
    set_tests_properties("${name}" PROPERTIES ENVIRONMENT "${bw_environment}" TIMEOUT "${bw_timeout}" LABELS "${bw_suite}")
    if(bw_environment_modification)
        set_tests_properties("${name}" PROPERTIES ENVIRONMENT_MODIFICATION "${bw_environment_modification}")
    endif()
endfunction()

if(NOT EXISTS "${bw_program}")
    # As CTest reports a program that is missing: the suite's one test fails with "not built".
    add_test("${bw_suite}" "${bw_program}")
    return()
endif()

if(NOT EXISTS "${bw_tests_file}" OR NOT "${bw_tests_file}" IS_NEWER_THAN "${bw_program}"
   OR NOT "${bw_tests_file}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
    # The listing starts the program as its tests do (a suite that links the web engine fails
    # at exit under the sanitizers without its options), with the environment of a test.
    set(bw_list_command "${bw_cmake}" -E env ${bw_environment})
    foreach(modification IN LISTS bw_environment_modification)
        list(APPEND bw_list_command "--modify" "${modification}")
    endforeach()
    execute_process(COMMAND ${bw_list_command} -- "${bw_program}" --gtest_list_tests
                    OUTPUT_VARIABLE bw_listing ERROR_VARIABLE bw_list_errors RESULT_VARIABLE bw_list_status
                    TIMEOUT 300)
    set(bw_tests "")
    if(bw_list_status EQUAL 0)
        # "Fixture." (with "  # TypeParam = ..." for a typed one) starts each fixture's tests,
        # "  Test" (with "  # GetParam() = ..." for a parameterised one) names each test.
        string(REPLACE ";" "" bw_listing "${bw_listing}")
        string(REPLACE "\n" ";" bw_lines "${bw_listing}")
        set(bw_fixture "")
        foreach(line IN LISTS bw_lines)
            if(line MATCHES "^([A-Za-z0-9_/]+)\\.( +#.*)?$")
                set(bw_fixture "${CMAKE_MATCH_1}")
            elseif(line MATCHES "^  ([A-Za-z0-9_/]+)( +#.*)?$" AND bw_fixture)
                set(bw_test "${CMAKE_MATCH_1}")
                set(bw_parameterised FALSE)
                if(line MATCHES "# GetParam\\(\\) = ")
                    set(bw_parameterised TRUE)
                endif()
                # Disabled tests are run only on purpose, by the tests that need them.
                if(NOT bw_fixture MATCHES "(^|/)DISABLED_" AND NOT bw_test MATCHES "^DISABLED_")
                    if(bw_by_fixture AND NOT bw_parameterised)
                        list(APPEND bw_tests "${bw_fixture}.*")
                    else()
                        list(APPEND bw_tests "${bw_fixture}.${bw_test}")
                    endif()
                endif()
            endif()
        endforeach()
    endif()
    if(bw_tests)
        list(REMOVE_DUPLICATES bw_tests)
        set(bw_script "")
        foreach(bw_filter IN LISTS bw_tests)
            string(REGEX REPLACE "\\.\\*$" "" test "${bw_filter}")
            string(APPEND bw_script "bw_add_suite_test([==[${bw_suite}.${test}]==] [==[--gtest_filter=${bw_filter}]==])\n")
        endforeach()
        file(WRITE "${bw_tests_file}" "${bw_script}")
    else()
        # A program that cannot list its tests runs whole as one test, which then shows why.
        message(WARNING "${bw_program} did not list its tests (status ${bw_list_status}); "
                        "it runs as one test.\n${bw_list_errors}")
        file(REMOVE "${bw_tests_file}")
        bw_add_suite_test("${bw_suite}")
        return()
    endif()
endif()

include("${bw_tests_file}")
