# The build scripts' own rules (scripts/).
add_test(NAME scripts.cache-lock COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts_cache_lock.sh)
