# The acts draw through the textures, the model and the music position, so
# their tests need those libraries.
if(TARGET tarnwick_gfx AND TARGET tarnwick_music)
  foreach(name effects opening capture closing)
    add_executable(acts_${name}_test acts_${name}_test.cpp)
    target_link_libraries(acts_${name}_test PRIVATE tarnwick_demo tarnwick_test_support GTest::gtest_main)
    gtest_discover_tests(acts_${name}_test DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "LIBGL_ALWAYS_SOFTWARE=1")
  endforeach()
endif()
