# The show's GL 1.1 drawn through the GLES 2 layer, against the same show
# drawn on GL 1.1, both on Mesa's llvmpipe.
if(TARGET tarnwick_gl_es AND NOT WIN32)
  add_executable(gles_layer_test gles_layer_test.cpp)
  target_link_libraries(gles_layer_test PRIVATE tarnwick_gl_es GTest::gtest_main)
  gtest_discover_tests(gles_layer_test DISCOVERY_TIMEOUT 60)

  pkg_check_modules(GLES_EGL REQUIRED IMPORTED_TARGET egl)
  add_executable(gles_draw_test gles_draw_test.cpp ${PROJECT_SOURCE_DIR}/harness/es_context.cpp)
  target_include_directories(gles_draw_test PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(gles_draw_test PRIVATE tarnwick_gl_es PkgConfig::GLES_EGL GTest::gtest_main)
  gtest_discover_tests(gles_draw_test DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "LIBGL_ALWAYS_SOFTWARE=1")
endif()

if(TARGET tarnwick_gl_es AND TARGET tarnwick_offscreen_show AND TARGET tarnwick_dat)
  pkg_check_modules(GLES_X11 REQUIRED IMPORTED_TARGET x11)
  # The show's own files built a second time, with the layer in place of
  # libGL and libGLU, which are not linked.
  get_target_property(es_platform_sources tarnwick_platform SOURCES)
  list(FILTER es_platform_sources EXCLUDE REGEX "/gl_proc\\.cpp$")
  file(GLOB es_show_sources ${PROJECT_SOURCE_DIR}/demo/*.cpp ${PROJECT_SOURCE_DIR}/gfx/*.cpp
       ${PROJECT_SOURCE_DIR}/diag/*.cpp)
  add_library(tarnwick_show_es STATIC ${es_platform_sources} ${es_show_sources}
    ${PROJECT_SOURCE_DIR}/harness/show_stepper.cpp
    ${PROJECT_SOURCE_DIR}/harness/run_folder.cpp
    ${PROJECT_SOURCE_DIR}/harness/temp_dir.cpp
    ${PROJECT_SOURCE_DIR}/harness/es_context.cpp)
  target_include_directories(tarnwick_show_es PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(tarnwick_show_es PUBLIC tarnwick_gl_es tarnwick_file_io tarnwick_music PkgConfig::SDL2
                        PkgConfig::GLES_X11 PkgConfig::GLES_EGL JPEG::JPEG Threads::Threads)

  add_executable(gles_frames_gl gles_frames.cpp)
  target_link_libraries(gles_frames_gl PRIVATE tarnwick_offscreen_show tarnwick_run_folder)
  add_executable(gles_frames_es gles_frames.cpp)
  target_compile_definitions(gles_frames_es PRIVATE TARNWICK_GLES)
  target_link_libraries(gles_frames_es PRIVATE tarnwick_show_es)
  add_dependencies(gles_frames_gl tarnwick_dat)
  add_dependencies(gles_frames_es tarnwick_dat)

  set(gles_frames_dir ${CMAKE_CURRENT_BINARY_DIR}/gles_frames)
  set(gles_environment "LIBGL_ALWAYS_SOFTWARE=1;SDL_AUDIODRIVER=dummy;LSAN_OPTIONS=suppressions='${CMAKE_CURRENT_SOURCE_DIR}/acts_lsan.supp'")
  add_test(NAME gles_reference_frames COMMAND gles_frames_gl ${gles_frames_dir})
  set_tests_properties(gles_reference_frames PROPERTIES FIXTURES_SETUP gles_reference
                       ENVIRONMENT "${gles_environment}" TIMEOUT 1800)
  add_test(NAME gles_show_frames COMMAND gles_frames_es ${gles_frames_dir})
  set_tests_properties(gles_show_frames PROPERTIES FIXTURES_REQUIRED gles_reference
                       ENVIRONMENT "${gles_environment}" TIMEOUT 1800)
endif()
