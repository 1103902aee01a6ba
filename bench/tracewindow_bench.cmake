# The trace window add-in in process over the trace double.
zelt_bench_with_test_support(tracewindow_bench histview_addin)
