# The show's frame: needs the texture and model code and the music player.
if(TARGET tarnwick_gfx AND TARGET tarnwick_music)
  add_library(tarnwick_demo_test_support STATIC
    ${CMAKE_CURRENT_SOURCE_DIR}/demo_support.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/demo_data_fixture.cpp)
  target_link_libraries(tarnwick_demo_test_support PUBLIC tarnwick_demo tarnwick_test_support tarnwick_file_writers
                        tarnwick_square_module)

  # Until the acts are in the build, the end-of-show program runs empty ones.
  set(demo_acts_double ${CMAKE_CURRENT_SOURCE_DIR}/demo_acts_double.cpp)
  set(end_program_acts ${demo_acts_double})
  file(GLOB demo_sources ${PROJECT_SOURCE_DIR}/demo/*.cpp)
  foreach(source ${demo_sources})
    file(STRINGS ${source} defines_sweep REGEX "^void DrawLineSweep\\(\\)")
    if(defines_sweep)
      set(end_program_acts "")
    endif()
  endforeach()

  add_executable(demo_end_program ${CMAKE_CURRENT_SOURCE_DIR}/demo_end_program.cpp ${end_program_acts})
  target_link_libraries(demo_end_program PRIVATE tarnwick_demo_test_support)

  # The timeline's tests always run empty acts: the step hook tells which steps
  # ran, and the flashes and the letterbox are then all a frame shows.
  add_executable(demo_timeline_test ${CMAKE_CURRENT_SOURCE_DIR}/demo_timeline_test.cpp ${demo_acts_double})
  foreach(name overlay text_writer bezier init)
    add_executable(demo_${name}_test ${CMAKE_CURRENT_SOURCE_DIR}/demo_${name}_test.cpp)
  endforeach()
  foreach(name timeline overlay text_writer bezier init)
    target_link_libraries(demo_${name}_test PRIVATE tarnwick_demo_test_support GTest::gtest_main)
    gtest_discover_tests(demo_${name}_test DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT SDL_AUDIODRIVER=dummy)
  endforeach()
  target_compile_definitions(demo_init_test PRIVATE DEMO_END_PROGRAM="$<TARGET_FILE:demo_end_program>")
  add_dependencies(demo_init_test demo_end_program)
endif()
