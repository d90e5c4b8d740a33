# The whole conversion needs the job, the sample generator and the schema script.
kelvor_bench(bench_conversion ${src} LIBS kelvor_benchsupport kelvor_brevan_job kelvor_sampledata)
target_compile_definitions(bench_conversion PRIVATE KELVOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
