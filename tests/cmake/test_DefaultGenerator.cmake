# The build under CMake's default generator (make on Linux), as IDEs and most users start it: a configure into
# a scratch folder and the build of the data library, its include check first. The folder stays when it fails.
#   cmake -DSOURCE=<project root> -DWORK=<scratch folder> [-DLAUNCHER=<compiler launcher>] -P test_DefaultGenerator.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
set(launcher)
if(LAUNCHER)
  set(launcher "-DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=CMAKE_GENERATOR ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} ${launcher}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the configure with the default generator failed:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --target tam_data --parallel 2
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the build of the data library with the default generator failed:\n${out}")
endif()
file(REMOVE_RECURSE "${WORK}")
