# qvn_test_properties(<test name>)
# Every test runs offscreen with its own HOME and XDG directories, so no test
# can read or write the user's settings or working directory. A test function
# may take as long as the whole program may (ctest's --timeout): on a loaded
# machine a long one passed Qt Test's own 300 s and was killed as hung.
function(qvn_test_properties name)
  set(home ${CMAKE_BINARY_DIR}/testhome/${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;XDG_RUNTIME_DIR=${home}/runtime;QVN_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data;QTEST_FUNCTION_TIMEOUT=900000"
    FIXTURES_REQUIRED qvn_testhome)
endfunction()

# qvn_add_test(<name> <sources>...)
# Builds one Qt Test program against the library (its shared form, see
# tests/CMakeLists.txt) and registers it with CTest.
function(qvn_add_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE qvncore_shared qvntestkit Qt5::Test)
  # Compiled for one run, a test program is not optimized in a debug build
  # (a third of its compile time); the library and the kit it runs keep theirs.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:-O0>)
  add_test(NAME ${name} COMMAND ${name})
  qvn_test_properties(${name})
endfunction()

