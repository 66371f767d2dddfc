add_executable(music_test music_test.cpp)
target_link_libraries(music_test PRIVATE tarnwick_music tarnwick_audio_harness tarnwick_square_module tarnwick_test_support
                      PkgConfig::OPENMPT GTest::gtest_main)
gtest_discover_tests(music_test TEST_PREFIX "music." PROPERTIES LABELS music)

# Plays a few seconds in real time on SDL's disk driver, once for all its
# checks, and alone: the driver keeps time by sleeping.
add_executable(music_live_test music_live_test.cpp)
target_link_libraries(music_live_test PRIVATE tarnwick_music tarnwick_audio_harness tarnwick_square_module tarnwick_test_support GTest::gtest_main)
add_test(NAME music_live COMMAND music_live_test)
set_tests_properties(music_live PROPERTIES LABELS music RUN_SERIAL TRUE)

# The same player through the tests' sound server; skipped where there is none.
if(TARGET PkgConfig::PULSE)
  add_executable(music_server_test music_server_test.cpp)
  target_link_libraries(music_server_test PRIVATE tarnwick_music tarnwick_audio_harness tarnwick_square_module tarnwick_test_support GTest::gtest_main)
  add_test(NAME music_server COMMAND music_server_test)
  set_tests_properties(music_server PROPERTIES LABELS music RUN_SERIAL TRUE
                       SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endif()

# The start of the music as a process of its own, so that its exits can be checked.
add_executable(music_init_main music_init_main.cpp)
target_link_libraries(music_init_main PRIVATE tarnwick_music)
add_executable(music_init_test music_init_test.cpp)
target_link_libraries(music_init_test PRIVATE tarnwick_audio_harness tarnwick_square_module tarnwick_test_support GTest::gtest_main)
target_compile_definitions(music_init_test PRIVATE MUSIC_INIT_MAIN="$<TARGET_FILE:music_init_main>")
add_dependencies(music_init_test music_init_main)
gtest_discover_tests(music_init_test TEST_PREFIX "music_init."
                     PROPERTIES LABELS music SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
