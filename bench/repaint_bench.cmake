find_package(PkgConfig REQUIRED)
pkg_check_modules(REPAINT_BENCH_CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(repaint_bench PRIVATE zui zgdi PkgConfig::REPAINT_BENCH_CAIRO)
