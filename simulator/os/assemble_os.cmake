# Assembles the OS with our own lc2as and puts its object file in place:
#   cmake -DLC2AS=... -DSOURCE=... -DWORK=... -DOUTPUT=... -P assemble_os.cmake
# The OS spans many pages by design, so the page warning is expected and left out; any other
# message is shown, and an error fails the build.
file(MAKE_DIRECTORY ${WORK})
configure_file(${SOURCE} ${WORK}/lc2os.asm COPYONLY)
execute_process(COMMAND ${LC2AS} --gnu ${WORK}/lc2os.asm
                OUTPUT_VARIABLE messages ERROR_VARIABLE messages RESULT_VARIABLE status)
string(REGEX REPLACE "[^\n]*: warning: Machine code spills over the memory page boundary\n" "" messages
       "${messages}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lc2as failed on the OS (status ${status}):\n${messages}")
endif()
if(NOT messages STREQUAL "")
  message(WARNING "lc2as on the OS:\n${messages}")
endif()
get_filename_component(output_dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${output_dir})
file(COPY_FILE ${WORK}/lc2os.obj ${OUTPUT})
