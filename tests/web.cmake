# The browser's sync case (tests/web/sync.test.mjs) hands what the page played
# to this program, which places the rows in it as the sync benchmark does.
if(TARGET tarnwick_audio_harness AND TARGET PkgConfig::PULSE)
  add_executable(web_heard_rows web_heard_rows.cpp)
  target_link_libraries(web_heard_rows PRIVATE tarnwick_audio_harness tarnwick_music)
endif()
