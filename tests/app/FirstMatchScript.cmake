# Plays scripts/first-match.darts headless on a fresh data folder: the first start
# with its consent, the tutorial, nine rounds thrown by the player's flicks with an
# undo, "GAME FINISHED", the result and the start screen again. The script checks
# the way (texts on screen); any step that fails stops it with its line and exit 1.
# The match's analytics events must have reached the game's event log.
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DARTS_DATA_DIR=${DATA} --unset=DARTS_BACKEND_URL
          ${DARTS} --headless --script ${SCRIPT}
  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out TIMEOUT 400)
set(events "")
if(EXISTS "${DATA}/state/events.jsonl")
  file(READ "${DATA}/state/events.jsonl" events)
endif()
file(REMOVE_RECURSE "${DATA}")
if(NOT rc EQUAL 0)
  string(LENGTH "${err}" length)
  if(length GREATER 6000)
    math(EXPR from "${length} - 6000")
    string(SUBSTRING "${err}" ${from} 6000 err)
  endif()
  message(FATAL_ERROR "the first match stopped (exit ${rc}):\n...${err}${out}")
endif()
# The match's own analytics reach the game's event log like the screens' do.
foreach(name tutorial_async_completed undo first_async_ended)
  string(FIND "${events}" "\"name\":\"${name}\"" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no analytics event \"${name}\" in state/events.jsonl:\n${events}")
  endif()
endforeach()
