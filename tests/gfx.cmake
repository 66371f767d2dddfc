# Texture and model tests, each with the environment of
# support/gfx_test_environment.cpp (no display, offscreen GL).
add_library(tarnwick_gfx_test_environment OBJECT support/gfx_test_environment.cpp)

function(add_gfx_test name)
  add_executable(${name} ${name}.cpp)
  target_link_libraries(${name} PRIVATE tarnwick_gfx tarnwick_gfx_test_environment tarnwick_test_support ${ARGN}
                        GTest::gtest_main)
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_MODE PRE_TEST)
endfunction()

add_gfx_test(gfx_bmp_reader_test tarnwick_file_writers)
add_gfx_test(gfx_texture_test)

add_library(tarnwick_gfx_test_files STATIC support/image_files.cpp)
target_include_directories(tarnwick_gfx_test_files PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tarnwick_gfx_test_files PUBLIC tarnwick_file_writers JPEG::JPEG)
target_link_libraries(gfx_texture_test PRIVATE tarnwick_gfx_test_files)

add_gfx_test(gfx_inspect_test tarnwick_gfx_test_files)
target_sources(gfx_inspect_test PRIVATE ${PROJECT_SOURCE_DIR}/tools/inspect/sha256.cpp)
target_include_directories(gfx_inspect_test PRIVATE ${PROJECT_SOURCE_DIR}/tools/inspect)
target_compile_definitions(gfx_inspect_test PRIVATE TARNWICK_INSPECT="$<TARGET_FILE:tarnwick-inspect>")
add_dependencies(gfx_inspect_test tarnwick-inspect)

add_gfx_test(gfx_model3ds_test tarnwick_gfx_test_files)
add_gfx_test(gfx_jpeg_reader_test tarnwick_gfx_test_files)
