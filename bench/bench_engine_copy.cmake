# The engine copy benchmark needs the import engine (and with it the user-interface platform)
# and the sample data writers for its source table.
kelvor_bench(bench_engine_copy ${src} LIBS kelvor_benchsupport kelvor_import kelvor_sampledata)
