# What the capture tool, the frame tests and the benchmarks take from the
# harness: the positions and frame sizes they are given and the run-up to them.
foreach(test harness_show_position_test harness_frame_size_test)
  add_executable(${test} ${test}.cpp)
  target_include_directories(${test} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${test} PRIVATE GTest::gtest_main)
  gtest_discover_tests(${test} DISCOVERY_TIMEOUT 60)
endforeach()

if(TARGET tarnwick_offscreen_show AND TARGET tarnwick_dat)
  add_executable(harness_show_stepper_test harness_show_stepper_test.cpp)
  target_link_libraries(harness_show_stepper_test PRIVATE tarnwick_offscreen_show tarnwick_run_folder
                        GTest::gtest_main)
  add_dependencies(harness_show_stepper_test tarnwick_dat)
  gtest_discover_tests(harness_show_stepper_test DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600
    ENVIRONMENT "LIBGL_ALWAYS_SOFTWARE=1;SDL_AUDIODRIVER=dummy;LSAN_OPTIONS=suppressions='${CMAKE_CURRENT_SOURCE_DIR}/acts_lsan.supp'")
endif()

if(TARGET tarnwick_loudness)
  add_executable(harness_loudness_test harness_loudness_test.cpp)
  target_link_libraries(harness_loudness_test PRIVATE tarnwick_loudness GTest::gtest_main)
  gtest_discover_tests(harness_loudness_test DISCOVERY_TIMEOUT 60)
endif()
