# Starts the game with no display and no driver asked for: it must say so,
# tell how to run offscreen, and exit 1 (not play on unseen).
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER
          ${DARTS} --match --match-seed 42
  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out TIMEOUT 30)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "exit code ${rc}, wanted 1\n${out}${err}")
endif()
if(NOT err MATCHES "no display found" OR NOT err MATCHES "SDL_VIDEODRIVER=offscreen")
  message(FATAL_ERROR "no word of the missing display or of offscreen:\n${err}")
endif()
