add_executable(bench_saver_cpu ${CMAKE_CURRENT_LIST_DIR}/saver_cpu.cpp)
# The display modes' frames are counted from the damage they do to their window.
if(NOT TARGET X11::Xdamage)
  message(FATAL_ERROR "libXdamage not found (Debian: libxdamage-dev), needed by bench_saver_cpu")
endif()
target_link_libraries(bench_saver_cpu PRIVATE bench_measured_run saver_shell X11::X11 X11::Xdamage)
