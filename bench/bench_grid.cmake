kelvor_bench(bench_grid ${CMAKE_CURRENT_SOURCE_DIR}/bench_grid.cpp
             LIBS kelvor_benchsupport kelvor_controls Qt6::Test)
