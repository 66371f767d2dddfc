# The shell with stand-in hooks that a test scripts.
add_executable(app_test app_test.cpp app_test_hooks.cpp)
target_link_libraries(app_test PRIVATE tarnwick_app tarnwick_test_support GTest::gtest_main)
gtest_discover_tests(app_test DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)
