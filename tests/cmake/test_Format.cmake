# Every C++ file of the tree as .clang-format lays it out: a line laid out otherwise fails the test, named
# with its place. Skipped, saying why, without clang-format 14: other versions lay some lines out otherwise.
#   cmake -DSOURCE=<the tree> -P test_Format.cmake
cmake_minimum_required(VERSION 3.25)

find_program(CLANG_FORMAT clang-format)
if(NOT CLANG_FORMAT)
  message("clang-format is missing: the layout is not checked")
  return()
endif()
execute_process(COMMAND ${CLANG_FORMAT} --version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT version MATCHES "version 14\\.")
  message("${version}: the layout is not checked, it is checked with clang-format 14")
  return()
endif()

# The build folders (/build*/, as .gitignore has them) hold generated files.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SOURCE}" "${SOURCE}/*.cpp" "${SOURCE}/*.h")
list(FILTER files EXCLUDE REGEX "^(build[^/]*|\\.[^/]*)/")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files} WORKING_DIRECTORY "${SOURCE}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "The lines above are not laid out as .clang-format says: git clang-format formats them.")
endif()
