# The module generator: its file writer, its instruments and the module it makes.
if(TARGET tarnwick_xm_composer)
  pkg_check_modules(XMP REQUIRED IMPORTED_TARGET libxmp)

  add_executable(xm_file_test xm_file_test.cpp)
  target_link_libraries(xm_file_test PRIVATE tarnwick_xm_composer PkgConfig::OPENMPT GTest::gtest_main)
  gtest_discover_tests(xm_file_test)

  add_executable(xm_instruments_test xm_instruments_test.cpp)
  target_link_libraries(xm_instruments_test PRIVATE tarnwick_xm_composer GTest::gtest_main)
  gtest_discover_tests(xm_instruments_test)

  add_executable(xm_module_test xm_module_test.cpp)
  target_link_libraries(xm_module_test PRIVATE tarnwick_test_support PkgConfig::OPENMPT PkgConfig::XMP GTest::gtest_main)
  target_compile_definitions(xm_module_test PRIVATE TARNWICK_XM_PATH="${TARNWICK_XM}"
                             MAKE_TARNWICK_XM="$<TARGET_FILE:make_tarnwick_xm>")
  add_dependencies(xm_module_test tarnwick_xm)
  # One process renders the module once for all its checks.
  add_test(NAME xm_module_test COMMAND xm_module_test)
endif()
