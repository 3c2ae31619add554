include_guard(GLOBAL)
# server_engine_tests(<name> SOURCES ... LIBS ...)
# Builds the same test cases twice: <name>_sqlite, whose tests CTest runs one
# by one, and <name>_postgres, registered as one CTest test so that a single
# private PostgreSQL server serves all of its cases.
function(server_engine_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name}_cases OBJECT ${ARG_SOURCES})
  target_link_libraries(${name}_cases PUBLIC ${ARG_LIBS} server_test_support GTest::gtest GTest::gmock)
  ginrummy_warnings(${name}_cases)

  ginrummy_gtest(${name}_sqlite
    SOURCES $<TARGET_OBJECTS:${name}_cases> $<TARGET_OBJECTS:server_test_sqlite>
    LIBS ${ARG_LIBS} server_test_support)

  add_executable(${name}_postgres $<TARGET_OBJECTS:${name}_cases> $<TARGET_OBJECTS:server_test_postgres>)
  ginrummy_warnings(${name}_postgres)
  target_link_libraries(${name}_postgres PRIVATE ${ARG_LIBS} server_test_support
    GTest::gtest GTest::gtest_main GTest::gmock)
  add_test(NAME ${name}_postgres COMMAND ${name}_postgres)
  set_tests_properties(${name}_postgres PROPERTIES ENVIRONMENT "${GINRUMMY_TEST_ENV}" TIMEOUT 600)
endfunction()
