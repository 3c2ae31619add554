find_package(GTest REQUIRED)
include(GoogleTest)

# The tests' environment (sanitizer options, the LeakSanitizer suppressions
# for third-party start-up allocations, SDL's offscreen video and dummy audio
# drivers) is set by the test presets in CMakePresets.json.

# ginrummy_gtest(<name> SOURCES ... LIBS ...)
function(ginrummy_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  ginrummy_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ginrummy_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
endfunction()
