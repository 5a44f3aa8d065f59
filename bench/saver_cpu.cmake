add_executable(bench_saver_cpu ${CMAKE_CURRENT_LIST_DIR}/saver_cpu.cpp)
target_link_libraries(bench_saver_cpu PRIVATE bench_measured_run saver_shell X11::X11)
