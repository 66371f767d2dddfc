# The tests that also run on Windows, under Wine in CI. One ctest test per
# program, as each start under Wine costs about half a second. The excluded
# cases pin what only Linux does: no display at all, case-sensitive names
# beside each other, POSIX programs as children. Programs left to Linux: the
# generators' and content's tests (xm_*, content*, gfx_inspect; their output is
# made on the build machine and embedded unchanged, which win.data_archive_bytes
# checks), capture (ffmpeg), and data_program, music_init, soak and
# platform_process (fork, waitpid, setrlimit; process_win has its own cases).
if(WIN32)
  target_compile_options(tarnwick_test_support PUBLIC -include ${PROJECT_SOURCE_DIR}/harness/posix_win.h)
  target_compile_options(tarnwick_harness PRIVATE -include ${PROJECT_SOURCE_DIR}/harness/posix_win.h)
  target_compile_definitions(tarnwick_test_support PUBLIC _USE_MATH_DEFINES)

  function(add_windows_test name)
    cmake_parse_arguments(arg "" "" "SOURCES;LIBRARIES;EXCLUDE" ${ARGN})
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} tarnwick_test_support GTest::gtest_main)
    set(filter "")
    if(arg_EXCLUDE)
      string(REPLACE ";" ":" excluded "${arg_EXCLUDE}")
      set(filter --gtest_filter=-${excluded})
    endif()
    add_test(NAME win.${name} COMMAND ${name} ${filter})
    set_tests_properties(win.${name} PROPERTIES TIMEOUT 300)
  endfunction()

  add_windows_test(platform_test
    SOURCES platform_keys_test.cpp platform_files_test.cpp platform_process_win_test.cpp platform_window_test.cpp
    LIBRARIES tarnwick_platform
    EXCLUDE DeleteFileA.EverySpellingOfTheNameGoes MessageBoxA.WithoutADisplayTheTextGoesToStandardError)
  add_executable(process_child support/process_child_win.cpp)
  add_dependencies(platform_test process_child)
  # Other programs for tests/wine_e2e.sh: one holding a data file open, one
  # whose window has the focus before the show's.
  add_executable(hold_file support/hold_file_win.cpp)
  target_link_options(hold_file PRIVATE -municode)
  add_executable(other_window WIN32 support/other_window_win.cpp)
  target_link_options(other_window PRIVATE -municode)
  # Symbolic links there need a privilege that a viewer's account lacks.
  add_windows_test(data_archive_test SOURCES data_archive_test.cpp LIBRARIES tarnwick_archive
    EXCLUDE Extract.SymbolicLinkOnTheWayIsRefused)
  # A fatal end's box is a window there that waits for its answer; the Wine
  # end-to-end rows answer it.
  add_windows_test(diag_test SOURCES diag_test.cpp LIBRARIES tarnwick_diag
    EXCLUDE FatalError.UndoesTheStartThenSaysWhatFailedAndEndsWithCodeOne)
  add_windows_test(app_test SOURCES app_test.cpp app_test_hooks.cpp LIBRARIES tarnwick_app
    EXCLUDE ShellRegistration.ASecondRegistrationOfTheClassFails)

  add_windows_test(music_test SOURCES music_test.cpp LIBRARIES tarnwick_music tarnwick_square_module PkgConfig::OPENMPT)

  add_library(tarnwick_gfx_test_files STATIC support/image_files.cpp)
  target_include_directories(tarnwick_gfx_test_files PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(tarnwick_gfx_test_files PUBLIC tarnwick_file_writers JPEG::JPEG)
  # These cases read the loaders' boxes from standard error, where they go
  # only on Linux without a display; on Windows a box is a window that waits.
  add_windows_test(gfx_bmp_reader_test SOURCES gfx_bmp_reader_test.cpp LIBRARIES tarnwick_gfx tarnwick_file_writers
    EXCLUDE BmpReader.ReadingFromDiskShowsTheBoxOnFailure)
  add_windows_test(gfx_texture_test SOURCES gfx_texture_test.cpp LIBRARIES tarnwick_gfx tarnwick_gfx_test_files
    EXCLUDE TextureTest.LoadLowercasesStripsQuotesAndTestsEachExtension
            TextureTest.MissingFilesEndTheProcessWithTheirNameAndCodeOne)
  add_windows_test(gfx_model3ds_test SOURCES gfx_model3ds_test.cpp
    LIBRARIES tarnwick_gfx tarnwick_gfx_test_files
    EXCLUDE ModelGlTest.LoadTakesTextureDirFromThePathAndGivesEveryMaterialATexture)

  add_library(tarnwick_demo_test_support STATIC demo_support.cpp demo_data_fixture.cpp)
  target_link_libraries(tarnwick_demo_test_support PUBLIC tarnwick_demo tarnwick_test_support tarnwick_file_writers
                        tarnwick_square_module)
  add_windows_test(demo_timeline_test SOURCES demo_timeline_test.cpp demo_acts_double.cpp
    LIBRARIES tarnwick_demo_test_support)
  foreach(name overlay text_writer bezier)
    add_windows_test(demo_${name}_test SOURCES demo_${name}_test.cpp LIBRARIES tarnwick_demo_test_support)
  endforeach()
  foreach(name effects opening capture closing)
    add_windows_test(acts_${name}_test SOURCES acts_${name}_test.cpp LIBRARIES tarnwick_demo)
  endforeach()

  # The data program carries the native build's archive byte for byte.
  add_test(NAME win.data_archive_bytes
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:tarnwick_dat> -DARCHIVE=${TARNWICK_NATIVE_ARCHIVE}
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/support/archive_bytes.cmake)
endif()
