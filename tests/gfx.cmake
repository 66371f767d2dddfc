# Texture and model tests. They run without a display: GL comes from SDL's
# offscreen driver on Mesa, and message boxes fall back to standard error
# instead of waiting for a click.
set(gfx_test_environment "DISPLAY=;SDL_VIDEODRIVER=offscreen")

function(add_gfx_test name)
  add_executable(${name} ${name}.cpp)
  target_link_libraries(${name} PRIVATE tarnwick_gfx tarnwick_test_support ${ARGN} GTest::gtest_main)
  gtest_discover_tests(${name} TEST_PREFIX "${name}." PROPERTIES ENVIRONMENT "${gfx_test_environment}"
                       DISCOVERY_MODE PRE_TEST)
endfunction()

add_gfx_test(gfx_bmp_reader_test)
add_gfx_test(gfx_texture_test)
