# The debugger doubles (the performance section objects) come from the test
# support library, which the fuzz build has as well.
zelt_fuzz_target(fxmirravorn_inputs_fuzz SOURCES fxmirravorn_inputs_fuzz.cpp LIBS fxmirravorn_core fxhistmq_core
                 LINK debuggerfakes)
