# The capture program, run as the user runs it.
if(TARGET tarnwick-capture AND DEFINED TARNWICK_XM)
  add_executable(capture_test capture_test.cpp)
  target_link_libraries(capture_test PRIVATE tarnwick_test_support PkgConfig::OPENMPT GTest::gtest_main)
  target_compile_definitions(capture_test PRIVATE
    TARNWICK_CAPTURE="$<TARGET_FILE:tarnwick-capture>" TARNWICK_XM="${TARNWICK_XM}")
  add_dependencies(capture_test tarnwick-capture)
  gtest_discover_tests(capture_test DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "LIBGL_ALWAYS_SOFTWARE=1" TIMEOUT 300)
endif()
