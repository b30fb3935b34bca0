# Helpers shared by the tests and benchmarks.

# lodestar_test(NAME SOURCES... [LIBS libs...]): one GoogleTest executable, its cases registered
# with CTest one by one. Tests run with the build's data/ tree as their asset root only when they
# ask for it; each gets a private writable directory under the build tree.
function(lodestar_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # A test run by hand, outside CTest, still finds its fixtures and the built tree.
  target_compile_definitions(${name} PRIVATE
    LODESTAR_DEFAULT_SOURCE_DIR="${CMAKE_SOURCE_DIR}" LODESTAR_DEFAULT_BUILD_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT "LODESTAR_SOURCE_DIR=${CMAKE_SOURCE_DIR};LODESTAR_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# lodestar_bench(NAME SOURCES... [LIBS libs...]): a Google Benchmark executable, never run by CTest.
function(lodestar_bench name)
  cmake_parse_arguments(B "" "" "LIBS" ${ARGN})
  add_executable(${name} ${B_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()
