# Headless programs (the test suites, the server) must run where no display,
# SDL or GL exists: none of them may load those libraries.
foreach(program ${PROGRAMS})
  execute_process(COMMAND ldd ${program} OUTPUT_VARIABLE libs RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ldd failed on ${program}")
  endif()
  string(REGEX MATCHALL "lib(SDL2[^ ]*|GL[^ ]*|EGL[^ ]*|epoxy[^ ]*)\\.so" found "${libs}")
  if(found)
    message(FATAL_ERROR "${program} links ${found}")
  endif()
endforeach()
