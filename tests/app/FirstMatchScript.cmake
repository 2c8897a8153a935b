# Plays scripts/first-match.darts headless on a fresh data folder: the first start
# with its consent, the tutorial, nine rounds thrown by the player's flicks with an
# undo, "GAME FINISHED", the result and the start screen again. The script checks
# the way (texts on screen); any step that fails stops it with its line and exit 1.
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DARTS_DATA_DIR=${DATA} --unset=DARTS_BACKEND_URL
          ${DARTS} --headless --script ${SCRIPT}
  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out TIMEOUT 400)
file(REMOVE_RECURSE "${DATA}")
if(NOT rc EQUAL 0)
  string(LENGTH "${err}" length)
  if(length GREATER 6000)
    math(EXPR from "${length} - 6000")
    string(SUBSTRING "${err}" ${from} 6000 err)
  endif()
  message(FATAL_ERROR "the first match stopped (exit ${rc}):\n...${err}${out}")
endif()
