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

# The whole show on the real data files; skipped when the data program is not built.
if(TARGET tarnwick_gfx AND TARGET tarnwick_music)
  add_executable(acts_show_test acts_show_test.cpp whole_show.cpp)
  target_link_libraries(acts_show_test PRIVATE tarnwick_demo_test_support tarnwick_run_folder GTest::gtest_main)
  if(TARGET tarnwick_dat)
    add_dependencies(acts_show_test tarnwick_dat)
  endif()
  add_test(NAME acts_show COMMAND acts_show_test)
  set_tests_properties(acts_show PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" TIMEOUT 1200
                       ENVIRONMENT "LIBGL_ALWAYS_SOFTWARE=1;SDL_AUDIODRIVER=dummy;LSAN_OPTIONS=suppressions='${CMAKE_CURRENT_SOURCE_DIR}/acts_lsan.supp'")
endif()
