add_executable(content_test content_test.cpp)
target_link_libraries(content_test PRIVATE tarnwick_test_support JPEG::JPEG GTest::gtest_main)
target_compile_definitions(content_test PRIVATE
  TARNWICK_CONTENT_DIR="${TARNWICK_CONTENT_DIR}"
  MAKE_CONTENT="$<TARGET_FILE:make_content>"
  TARNWICK_BOLD_FONT="${TARNWICK_BOLD_FONT}"
  TARNWICK_MONO_FONT="${TARNWICK_MONO_FONT}")
add_dependencies(content_test tarnwick_content_files)
gtest_discover_tests(content_test)

# The generated files through the show's own readers.
add_executable(content_gfx_test content_gfx_test.cpp)
target_link_libraries(content_gfx_test PRIVATE tarnwick_gfx tarnwick_gfx_test_environment tarnwick_test_support
                      GTest::gtest_main)
target_compile_definitions(content_gfx_test PRIVATE TARNWICK_CONTENT_DIR="${TARNWICK_CONTENT_DIR}")
add_dependencies(content_gfx_test tarnwick_content_files)
gtest_discover_tests(content_gfx_test)

# The show's sound as heard, rendered as the capture renders it, against a
# finished release's loudness.
if(TARGET tarnwick_offscreen_show AND TARGET tarnwick_loudness AND TARGET tarnwick_dat)
  add_executable(content_sound_test content_sound_test.cpp)
  target_link_libraries(content_sound_test PRIVATE tarnwick_offscreen_show tarnwick_run_folder tarnwick_loudness
                        GTest::gtest_main)
  add_dependencies(content_sound_test tarnwick_dat)
  gtest_discover_tests(content_sound_test DISCOVERY_TIMEOUT 60)
endif()

add_executable(content_icon_test content_icon_test.cpp)
target_link_libraries(content_icon_test PRIVATE tarnwick_content GTest::gtest_main)
gtest_discover_tests(content_icon_test)
