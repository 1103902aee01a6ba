// qrparse, the C compiler front end, as a library so that tests and an
// in-process caller can run it like the program.
#pragma once

#include <cstdio>

// Runs qrparse.  argv[0] is the program name; when argv[1] begins "-z@" the
// arguments come from envp (the pass protocol).  envp is also where QRHOME,
// QRHOMEVorn and TMP are looked up; null means this process's environment.
// A source named "-" (or none) is read from in; the intermediate text or
// the preprocessed source goes to out when no output file is named;
// messages and the banner go to err.  Answers the exit status: the number
// of errors (at most 255), 1 after a fatal message, 2 after an interrupt
// (tc::InterruptScope with kSetFlag makes Ctrl+C one: its files are closed
// and its temporary files removed instead of killing the process).
int qrparse_main(int argc, const char* const* argv, const char* const* envp, std::FILE* in, std::FILE* out,
                 std::FILE* err);
