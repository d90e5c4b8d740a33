# The card import benchmark: the job, the sample supplier table, and the schema's create
# command (found through the source folder).
kelvor_bench(bench_card_import ${src} LIBS kelvor_benchsupport kelvor_zintor_job kelvor_sampledata)
target_compile_definitions(bench_card_import PRIVATE KELVOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
