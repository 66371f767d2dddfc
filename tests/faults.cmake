# The fault matrix: each row one run of the built programs on their own Xvfb,
# with its exit code, messages and the files left afterwards (tests/faults.sh).
if(TARGET tarnwick AND TARGET tarnwick_dat AND TARGET e2e_xclose)
  # The show with its position told by a clock, to reach the later acts and the end.
  add_executable(tarnwick_at ${PROJECT_SOURCE_DIR}/app/main.cpp faults_position.cpp)
  target_link_libraries(tarnwick_at PRIVATE tarnwick_app tarnwick_demo)
  target_link_options(tarnwick_at PRIVATE -Wl,--wrap=_Z8InitDemov -Wl,--wrap=_Z11CleanupDemov
                      -Wl,--wrap=_Z10FinishShowv)

  set(fault_rows data-program-missing data-archive-damaged data-folder-read-only no-audio-device no-display end
                 display-lost-alone display-lost-after-sigterm display-lost-after-escape display-lost-at-end)
  foreach(kind scene-texture picture font model model-map module)
    list(APPEND fault_rows missing-${kind})
    foreach(how truncated random lying)
      list(APPEND fault_rows damaged-${how}-${kind})
    endforeach()
  endforeach()
  # One moment in each act: the opening, the star capture, the lattice with
  # the greetings, the end credits.
  foreach(order 40 60 76 86)
    list(APPEND fault_rows escape-at-${order} close-at-${order} mash-at-${order})
  endforeach()

  foreach(row ${fault_rows})
    add_test(NAME faults.${row}
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/faults.sh ${row} $<TARGET_FILE_DIR:tarnwick>
                     $<TARGET_FILE:e2e_xclose>)
    set_tests_properties(faults.${row} PROPERTIES TIMEOUT 300)
  endforeach()
endif()
