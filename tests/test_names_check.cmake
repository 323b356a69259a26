# Checks that every CTest name of this build is stable and readable: a
# parameterised case without a name generator gets a number (or, printed by
# CTest, its bytes and heap addresses), which changes as cases come and go.
#   cmake -DCTEST=<ctest> -DBUILD=<build dir> -P test_names_check.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CTEST} --test-dir ${BUILD} -N
  OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "ctest -N failed in ${BUILD}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(bad 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^ *Test +#[0-9]+: (.*)$")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  # A numbered case (".../3"), printed bytes, or anything outside plain ASCII.
  if(name MATCHES "/[0-9]+$" OR name MATCHES "byte object|GetParam|[^ -~]")
    message(SEND_ERROR "unstable test name (give its INSTANTIATE_TEST_SUITE_P a name generator, "
                       "e.g. widgets::testing::CaseName() from tests/test_support.h): ${name}")
    math(EXPR bad "${bad} + 1")
  endif()
endforeach()
if(bad EQUAL 0)
  message(STATUS "every test name is stable")
endif()
