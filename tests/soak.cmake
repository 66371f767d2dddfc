# The whole show through the capture path, to its own end (tests/soak_test.cpp).
if(TARGET tarnwick_demo AND TARGET tarnwick_dat)
  add_executable(soak_test soak_test.cpp whole_show.cpp)
  target_link_libraries(soak_test PRIVATE tarnwick_demo_test_support tarnwick_run_folder GTest::gtest_main)
  add_dependencies(soak_test tarnwick_dat)
  # Under AddressSanitizer the malloc family is its allocator's; only operator new is counted.
  if(NOT TARNWICK_SANITIZE)
    target_sources(soak_test PRIVATE ${PROJECT_SOURCE_DIR}/harness/malloc_family.cpp)
  endif()
  add_test(NAME soak COMMAND soak_test)
  set_tests_properties(soak PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" TIMEOUT 1500
                       ENVIRONMENT "LIBGL_ALWAYS_SOFTWARE=1;SDL_AUDIODRIVER=dummy")
endif()
