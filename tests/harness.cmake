# What the capture tool and the frame tests take from the harness: the
# positions they are given.
add_executable(harness_show_position_test harness_show_position_test.cpp)
target_include_directories(harness_show_position_test PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(harness_show_position_test PRIVATE GTest::gtest_main)
gtest_discover_tests(harness_show_position_test DISCOVERY_TIMEOUT 60)
