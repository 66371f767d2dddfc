# The output of SDL's disk audio driver as it is written and, where the player
# speaks to PulseAudio, what the server plays; the modules played come from
# the square-wave module of support/.
add_library(tarnwick_music_test_support STATIC support/disk_audio_tap.cpp)
target_include_directories(tarnwick_music_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tarnwick_music_test_support PUBLIC tarnwick_square_module PkgConfig::SDL2 Threads::Threads)
if(TARGET PkgConfig::PULSE)
  target_sources(tarnwick_music_test_support PRIVATE support/monitor_recorder.cpp support/heard_rows.cpp)
  target_link_libraries(tarnwick_music_test_support PUBLIC tarnwick_music)
endif()

add_executable(music_test music_test.cpp)
target_link_libraries(music_test PRIVATE tarnwick_music tarnwick_music_test_support tarnwick_test_support GTest::gtest_main)
gtest_discover_tests(music_test TEST_PREFIX "music." PROPERTIES LABELS music)

# Plays a few seconds in real time on SDL's disk driver, once for all its
# checks, and alone: the driver keeps time by sleeping.
add_executable(music_live_test music_live_test.cpp)
target_link_libraries(music_live_test PRIVATE tarnwick_music tarnwick_music_test_support tarnwick_test_support GTest::gtest_main)
add_test(NAME music_live COMMAND music_live_test)
set_tests_properties(music_live PROPERTIES LABELS music RUN_SERIAL TRUE)

# The same player through the tests' sound server; skipped where there is none.
if(TARGET PkgConfig::PULSE)
  add_executable(music_server_test music_server_test.cpp)
  target_link_libraries(music_server_test PRIVATE tarnwick_music tarnwick_music_test_support tarnwick_test_support GTest::gtest_main)
  add_test(NAME music_server COMMAND music_server_test)
  set_tests_properties(music_server PROPERTIES LABELS music RUN_SERIAL TRUE
                       SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endif()

# The start of the music as a process of its own, so that its exits can be checked.
add_executable(music_init_main music_init_main.cpp)
target_link_libraries(music_init_main PRIVATE tarnwick_music)
add_executable(music_init_test music_init_test.cpp)
target_link_libraries(music_init_test PRIVATE tarnwick_music_test_support tarnwick_test_support GTest::gtest_main)
target_compile_definitions(music_init_test PRIVATE MUSIC_INIT_MAIN="$<TARGET_FILE:music_init_main>")
add_dependencies(music_init_test music_init_main)
gtest_discover_tests(music_init_test TEST_PREFIX "music_init."
                     PROPERTIES LABELS music SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
