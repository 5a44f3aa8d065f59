# Runs the real program where no display of any kind can be reached and checks
# that it gives up at once: the failing call on stderr (the box that would say
# it cannot be shown) and exit code -1, seen by the shell as 255.
#
#   cmake -DPROGRAM=<tessavine> -DX11=unset|dead -DWAYLAND=unset|dead -DSCRATCH=<dir> -P no_display.cmake
#
# X11 unset: no DISPLAY. X11 dead: DISPLAY names a server that is not running.
# WAYLAND unset: no WAYLAND_DISPLAY and an XDG_RUNTIME_DIR that does not exist.
# WAYLAND dead: a runtime folder that exists but holds no compositor's socket.
cmake_minimum_required(VERSION 3.25)

foreach(required PROGRAM X11 WAYLAND SCRATCH)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "no_display.cmake needs -D${required}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}/runtime")
file(CHMOD "${SCRATCH}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# A user's own choice of video driver would decide the case for us.
set(environment --unset=SDL_VIDEODRIVER)

if(X11 STREQUAL "unset")
  list(APPEND environment --unset=DISPLAY)
elseif(X11 STREQUAL "dead")
  # A display number that no server holds, well away from the ones xvfb-run
  # hands out from 99 upwards.
  set(number 1999)
  while(EXISTS "/tmp/.X11-unix/X${number}" OR EXISTS "/tmp/.X${number}-lock")
    math(EXPR number "${number} - 1")
  endwhile()
  list(APPEND environment DISPLAY=:${number})
else()
  message(FATAL_ERROR "X11 must be unset or dead, not '${X11}'")
endif()

if(WAYLAND STREQUAL "unset")
  list(APPEND environment --unset=WAYLAND_DISPLAY XDG_RUNTIME_DIR=${SCRATCH}/no-such-folder)
elseif(WAYLAND STREQUAL "dead")
  list(APPEND environment WAYLAND_DISPLAY=wayland-tessavine-none XDG_RUNTIME_DIR=${SCRATCH}/runtime)
else()
  message(FATAL_ERROR "WAYLAND must be unset or dead, not '${WAYLAND}'")
endif()

# Far above the moment it takes; a program that runs on (invisibly, or waiting
# for something that never comes) is stopped here and fails the test.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${environment} "${PROGRAM}"
  WORKING_DIRECTORY "${SCRATCH}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  TIMEOUT 20)
file(REMOVE_RECURSE "${SCRATCH}")

set(context "environment: ${environment}\nexit: ${result}\nstdout:\n${output}\nstderr:\n${errors}")
if(NOT result STREQUAL "255")
  message(FATAL_ERROR "expected exit code 255 (-1)\n${context}")
endif()
if(NOT errors MATCHES "(^|\n)bah\\.: ChoosePixelFormat\\(\\)\n")
  message(FATAL_ERROR "expected \"bah.: ChoosePixelFormat()\" on stderr\n${context}")
endif()
message(STATUS "ended as it should\n${context}")
