# The card import through the program's window (offscreen) against the job alone.
kelvor_bench(bench_card_import_window ${src} LIBS kelvor_benchsupport kelvor_zintor_window kelvor_sampledata)
target_compile_definitions(bench_card_import_window PRIVATE KELVOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
