# The supplier picker through the card import's window (offscreen) against plain SQL.
kelvor_bench(bench_lookup ${src} LIBS kelvor_benchsupport kelvor_zintor_window Qt6::Test)
target_compile_definitions(bench_lookup PRIVATE KELVOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
