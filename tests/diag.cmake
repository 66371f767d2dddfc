add_executable(diag_test diag_test.cpp)
target_link_libraries(diag_test PRIVATE tarnwick_diag tarnwick_test_support GTest::gtest_main)
gtest_discover_tests(diag_test DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)
