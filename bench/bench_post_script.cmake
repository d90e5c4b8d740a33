# The conversion and its post-conversion script at two scales: the job, the script, the sample
# generator and the schema script.
kelvor_bench(bench_post_script ${src} LIBS kelvor_benchsupport kelvor_brevan_job kelvor_brevan_script kelvor_sampledata)
target_compile_definitions(bench_post_script PRIVATE KELVOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
