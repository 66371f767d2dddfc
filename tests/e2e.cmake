# The shell with hooks that leave a trace, for the end-to-end tests.
add_executable(tarnwick_probe ${PROJECT_SOURCE_DIR}/app/main.cpp e2e_probe_hooks.cpp)
target_link_libraries(tarnwick_probe PRIVATE tarnwick_app)

pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
add_executable(e2e_xclose e2e_xclose.cpp)
target_link_libraries(e2e_xclose PRIVATE PkgConfig::X11)
# The Windows pass's end-to-end cases wait on it: built natively.
add_executable(e2e_frames e2e_frames.cpp)
target_link_libraries(e2e_frames PRIVATE tarnwick_server_frames)

foreach(scenario no-then-escape yes-without-800x600 yes-fullscreen toggle-show toggle-cycles escape close minimise
                 ends-itself no-data-program held-escape held-f1 focus-held-escape
                 focus-held-f1 sound)
  add_test(NAME e2e.shell.${scenario}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e_shell.sh ${scenario} $<TARGET_FILE_DIR:tarnwick>
                   $<TARGET_FILE:e2e_xclose>)
  set_tests_properties(e2e.shell.${scenario} PROPERTIES TIMEOUT 240 SKIP_RETURN_CODE 77)
endforeach()

# The show on displays and in windows of other sizes, against the capture's
# frames of those sizes.
if(TARGET tarnwick_offscreen_show AND TARGET tarnwick-capture)
  add_executable(tarnwick_still ${PROJECT_SOURCE_DIR}/app/main.cpp e2e_still.cpp)
  target_link_libraries(tarnwick_still PRIVATE tarnwick_app tarnwick_offscreen_show)
  target_link_options(tarnwick_still PRIVATE -Wl,--wrap=_Z8InitDemov -Wl,--wrap=_Z9DrawFramev)
  foreach(scenario fullscreen-1920x1080 bands-1024x768 bands-2560x1080 no-window-manager resized-window)
    add_test(NAME e2e.screens.${scenario}
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e_screens.sh ${scenario} $<TARGET_FILE_DIR:tarnwick>)
    set_tests_properties(e2e.screens.${scenario} PROPERTIES TIMEOUT 240)
  endforeach()
endif()
