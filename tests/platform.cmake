add_executable(platform_test platform_keys_test.cpp platform_files_test.cpp platform_process_test.cpp
                             platform_window_test.cpp)
target_link_libraries(platform_test PRIVATE tarnwick_platform tarnwick_test_support GTest::gtest_main)
gtest_discover_tests(platform_test DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)
