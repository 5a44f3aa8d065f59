# The measurement of a whole run from inside, shared by the benchmarks that
# run the real program or the saver.
add_library(bench_measured_run STATIC ${CMAKE_CURRENT_LIST_DIR}/measured_run.cpp)
target_link_libraries(bench_measured_run PUBLIC shell)

add_executable(bench_tick_fidelity ${CMAKE_CURRENT_LIST_DIR}/tick_fidelity.cpp)
target_link_libraries(bench_tick_fidelity PRIVATE bench_measured_run)
