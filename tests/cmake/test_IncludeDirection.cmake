# The include check on a small tree written here: each include against the direction fails it, named with
# its file, line and forbidden link; the others pass.
#   cmake -DCHECK=<cmake/IncludeDirection.cmake> -DWORK=<scratch folder> -P test_IncludeDirection.cmake
cmake_minimum_required(VERSION 3.25)

# file | the include on its second line, quoted unless in angle brackets [| what the check says of it, where it
# fails]
set(cases
  "data/UpToComm.cpp|comm/Tcp.h|goes against the direction: data/ may not include comm/"
  "comm/ShortName.cpp|Func.h|names no file from the project root: an include names its folder (\"data/Func.h\")"
  "comm/NoSuchFile.cpp|comm/Nowhere.h|names no file from the project root"
  "ui/common/BackToDialogs.cpp|ui/dialogs/UFMessage.h|goes against the direction: ui/common/ may not include ui/dialogs/"
  "ui/dialogs/UpToMainWindow.cpp|ui/app/UFMain.h|goes against the direction: ui/dialogs/ may not include ui/app/"
  "ui/skins/UpToArchive.cpp|archive/UFArchive.h|goes against the direction: ui/skins/ may not include archive/"
  "report/IntoStand.cpp|ui/stand/RefLogic.h|goes against the direction: report/ may not include ui/stand/"
  "archive/Sideways.cpp|report/UFReport.h|goes against the direction: archive/ may not include report/"
  "report/IntoTests.cpp|tests/support/TempDataFolder.h|goes against the direction: report/ may not include tests/"
  "ui/dialogs/AngleUp.cpp|<ui/app/UFMain.h>|goes against the direction: ui/dialogs/ may not include ui/app/"
  "comm/AngleShort.cpp|<data/Nowhere.h>|names no file from the project root"
  "ui/stand/ToChart.cpp|ui/chart/ChartPlot.h"
  "ui/stand/AngleToChart.cpp|<ui/chart/ChartPlot.h>"
  "data/ToSystem.cpp|<sys/socket.h>"
  "ui/stand/ToOwnFolder.cpp|ui/stand/RefLogic.h"
  "ui/dialogs/ToCommon.cpp|ui/common/Colors.h"
  "ui/app/ToComm.cpp|comm/Tcp.h"
  "archive/ToDialogs.cpp|ui/dialogs/UFMessage.h"
  "tests/ui/ToAnything.cpp|ui/app/UFMain.h"
  "main.cpp|report/UFReport.h")

file(REMOVE_RECURSE "${WORK}")
foreach(header data/Func.h comm/Tcp.h ui/dialogs/UFMessage.h ui/app/UFMain.h archive/UFArchive.h ui/stand/RefLogic.h
               report/UFReport.h tests/support/TempDataFolder.h ui/chart/ChartPlot.h ui/common/Colors.h)
  file(WRITE "${WORK}/${header}" "#pragma once\n")
endforeach()
set(bad)
set(good)
foreach(case ${cases})
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 file)
  list(GET case 1 include)
  if(NOT include MATCHES "^<")
    set(include "\"${include}\"")
  endif()
  file(WRITE "${WORK}/${file}" "// ${file}\n#include ${include}\n#include <QString>\n")
  list(LENGTH case n)
  if(n EQUAL 3)
    list(APPEND bad ${file})
  else()
    list(APPEND good ${file})
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} "-DFOLDERS=${good}" -P ${CHECK}
                RESULT_VARIABLE result ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the check refused includes along the direction:\n${out}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} "-DFOLDERS=data;comm;ui;archive;report;tests;main.cpp"
                -P ${CHECK} RESULT_VARIABLE result ERROR_VARIABLE out)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed includes against the direction:\n${out}")
endif()
set(failures)
foreach(case ${cases})
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 file)
  list(GET case 1 include)
  string(REGEX REPLACE "^<(.*)>$" "\\1" include "${include}")
  list(LENGTH case n)
  set(said "${WORK}/${file}:2: error: include \"${include}\"")
  string(FIND "${out}" "${said}" at)
  if(n EQUAL 3)
    list(GET case 2 expected)
    string(FIND "${out}" "${said} ${expected}" at)
    if(at EQUAL -1)
      string(APPEND failures "not said: ${said} ${expected}\n")
    endif()
  elseif(NOT at EQUAL -1)
    string(APPEND failures "refused along the direction: ${said}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}the check said:\n${out}")
endif()
