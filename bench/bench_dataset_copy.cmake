kelvor_bench(bench_dataset_copy ${CMAKE_CURRENT_SOURCE_DIR}/bench_dataset_copy.cpp
             LIBS kelvor_benchsupport kelvor_db kelvor_sampledata)
