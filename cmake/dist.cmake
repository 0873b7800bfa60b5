# Makes the release files in OUT_DIR from the built program, run by the
# 32-bit build's `dist` target:
#   cpcorrector-VERSION-win32.zip   the program, cpfix.exe, README.txt, LICENSE.txt
#   cpcorrector-VERSION-setup.exe   the installer (NSIS)
#   SHA256SUMS                      for `sha256sum -c`
# cmake -DVERSION=... -DPROGRAM=... -DCONSOLE_PROGRAM=... -DSOURCE_DIR=... -DSTAGE=... -DOUT_DIR=... -DMAKENSIS=... -P dist.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var VERSION PROGRAM CONSOLE_PROGRAM SOURCE_DIR STAGE OUT_DIR MAKENSIS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "dist.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${STAGE} ${OUT_DIR})
file(MAKE_DIRECTORY ${STAGE} ${OUT_DIR})
file(COPY_FILE ${PROGRAM} ${STAGE}/cpcorrector.exe)
file(COPY_FILE ${CONSOLE_PROGRAM} ${STAGE}/cpfix.exe)

# Text files in Windows' line ends, the read-me with a byte-order mark so that
# every Notepad reads it as UTF-8.
function(stage_text source target)
  file(READ ${source} text)
  string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  if(ARGN)
    string(ASCII 239 187 191 bom)
    set(text "${bom}${text}")
  endif()
  file(WRITE ${STAGE}/${target} "${text}")
endfunction()
stage_text(${SOURCE_DIR}/installer/README.txt README.txt WITH_BOM)
stage_text(${SOURCE_DIR}/LICENSE LICENSE.txt)

set(base cpcorrector-${VERSION})
set(files cpcorrector.exe cpfix.exe README.txt LICENSE.txt)
# One fixed time for every entry, so that the same program makes the same zip.
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT_DIR}/${base}-win32.zip --format=zip
                        "--mtime=2000-01-01 00:00:00 UTC" ${files}
                WORKING_DIRECTORY ${STAGE} COMMAND_ERROR_IS_FATAL ANY)

execute_process(COMMAND ${MAKENSIS} -V2 -NOCD -DVERSION=${VERSION} -DSTAGE=${STAGE}
                        -DICON=${SOURCE_DIR}/src/shell/cpcorrector.ico -DOUTFILE=${OUT_DIR}/${base}-setup.exe
                        ${SOURCE_DIR}/installer/cpcorrector.nsi
                COMMAND_ERROR_IS_FATAL ANY)

set(sums "")
foreach(name ${base}-win32.zip ${base}-setup.exe)
  file(SHA256 ${OUT_DIR}/${name} hash)
  string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE ${OUT_DIR}/SHA256SUMS "${sums}")
message(STATUS "release files in ${OUT_DIR}: ${base}-win32.zip ${base}-setup.exe SHA256SUMS")
