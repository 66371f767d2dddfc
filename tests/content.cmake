add_executable(content_test content_test.cpp)
target_link_libraries(content_test PRIVATE tarnwick_test_support JPEG::JPEG GTest::gtest_main)
target_compile_definitions(content_test PRIVATE
  TARNWICK_CONTENT_DIR="${TARNWICK_CONTENT_DIR}"
  MAKE_CONTENT="$<TARGET_FILE:make_content>"
  TARNWICK_BOLD_FONT="${TARNWICK_BOLD_FONT}"
  TARNWICK_MONO_FONT="${TARNWICK_MONO_FONT}")
add_dependencies(content_test tarnwick_content_files)
gtest_discover_tests(content_test)
