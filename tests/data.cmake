add_executable(data_archive_test data_archive_test.cpp)
target_link_libraries(data_archive_test PRIVATE tarnwick_archive tarnwick_test_support GTest::gtest_main)
gtest_discover_tests(data_archive_test)

add_executable(data_program_test data_program_test.cpp)
target_link_libraries(data_program_test PRIVATE tarnwick_archive tarnwick_test_support GTest::gtest_main)
if(TARGET tarnwick_xm)
  set(module_packed 1)
else()
  set(module_packed 0)
endif()
target_compile_definitions(data_program_test PRIVATE
  TARNWICK_DAT="$<TARGET_FILE:tarnwick_dat>"
  TARNWICK_ARCHIVE_FILE="${TARNWICK_ARCHIVE}"
  TARNWICK_CONTENT_DIR="${TARNWICK_CONTENT_DIR}"
  TARNWICK_MODULE_PACKED=${module_packed}
  TARNWICK_RUN_AS_NOBODY="${PROJECT_SOURCE_DIR}/harness/run_as_nobody.sh"
  TARNWICK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  TARNWICK_BINARY_DIR="${PROJECT_BINARY_DIR}")
add_dependencies(data_program_test tarnwick_dat)
gtest_discover_tests(data_program_test)
