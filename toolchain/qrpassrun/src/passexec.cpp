// Starting a pass: "-z@" passes take their arguments from the environment
// block, qrgen from an ordinary argument vector.  The pass's standard
// streams go to temporary files whose contents are copied into the
// message file afterwards, output first.

#include <cstdio>
#include <cstring>
#include <random>

#include "run.h"
#include "toolchain/crashcleanup.h"
#include "toolchain/interrupt.h"
#include "toolchain/names.h"
#include "toolchain/passargs.h"
#include "win/atomicfile.h"
#include "win/env.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/pathmap.h"
#include "win/process.h"

namespace qrpassrun {

namespace {

void (*g_filesClosedHook)() = nullptr;

// Settings of the platform that every program honours: the block is a
// pass's whole environment, so they travel in its placeholder entries
// 0-3, which the passes do not read as arguments.
constexpr const char* kCarriedVariables[4] = {"SOURCE_DATE_EPOCH", "TZ", "ZELT_DRIVES", "ZELT_ACP"};

void carrySettings(std::vector<std::string>& block) {
  std::size_t slot = 0;
  for (const char* name : kCarriedVariables) {
    auto value = zw::GetEnv(name);
    if (value && !value->empty()) block[slot++] = std::string(name) + "=" + *value;
  }
}

// The signal that ended a child, 0 when it ended by itself: the platform
// answers 0xC0000000 | signal for it, and an exit status fits in a byte.
int signalOf(DWORD code) {
  if ((code & 0xC0000000u) != 0xC0000000u) return 0;
  DWORD signal = code & 0x3FFFFFFFu;
  return signal > 0 && signal < 128 ? static_cast<int>(signal) : 0;
}

std::string signalText(int signal) {
  std::string text = std::to_string(signal);
  if (const char* name = sigabbrev_np(signal)) text += std::string(" (SIG") + name + ")";
  return text;
}

std::string quoted(const std::string& word) { return word.find(' ') == std::string::npos ? word : "\"" + word + "\""; }

std::string lastComponent(const std::string& path) {
  std::size_t sep = path.find_last_of("/\\");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

// A new empty file in folder; the name keeps the folder as given.  With a
// handle it is a work file, marked as in use while the handle (or a pass's
// copy of it) is open, so that the next run removes one a killed run left.
bool createTemp(const std::string& folder, const std::string& prefix, std::string& name, HANDLE* handle) {
  std::string full;
  if (!(handle ? zw::CreateWorkFile(folder, prefix, "", &full, handle)
               : zw::CreatePrivateUniqueFile(folder, prefix, "", &full)))
    return false;
  name = JoinFolder(folder, lastComponent(full));
  return true;
}

// A pass's output file read whole; false when it cannot be read.
bool readOutput(const std::string& name, std::string& bytes) {
  const std::string native = zw::ToNative(name);
  return !native.empty() && zw::ReadWholeFile(native, bytes);
}

// What a pass wrote to the file name (read or not), into the message file
// or, for standard output under E, to standard output.
void copyOutput(Run& run, const std::string& name, bool read, const std::string& bytes, bool isError) {
  if (!read) {
    Report(run, kCannotOpen, name);
    return;
  }
  if (bytes.empty()) return;
  if (!isError && run.has(E)) {
    std::string text = zw::FromCrLf(bytes);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return;
  }
  WriteRaw(run, zw::ToCrLf(bytes));
  if (!isError) return;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    if (std::string_view(bytes).substr(start, end - start).find("-Warning-") != std::string_view::npos)
      ++run.warningLines;
    start = end + 1;
  }
}

// A pass that failed without a word (its error file read and empty) may
// have lost its messages to a full temporary folder: a byte that cannot be
// written there says so.
void reportLostMessages(Run& run, const std::string& errorFile) {
  std::string probe;
  HANDLE h = INVALID_HANDLE_VALUE;
  bool writable = false;
  if (createTemp(run.tmpFolder, "STDP", probe, &h)) {
    DWORD written = 0;
    writable = WriteFile(h, "x", 1, &written, nullptr) && written == 1 && FlushFileBuffers(h);
    CloseHandle(h);
    DeleteFileA(probe.c_str());
  }
  if (!writable) Report(run, kCannotWrite, errorFile);
}

// Starts program with its standard streams in three new temporary files,
// waits for its end and copies what it wrote.  A start that fails reports
// 524; a wait that fails or a child ended by a signal is a failed pass.
PassResult startPass(Run& run, const std::string& program, const std::vector<std::string>& argv,
                     const std::vector<std::string>* environment) {
  static const char* const kPrefixes[3] = {"STDI", "STDO", "STDE"};
  PassResult result;
  std::string names[3];
  HANDLE files[3] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};
  int slots[3] = {-1, -1, -1};
  auto discard = [&] {
    for (int i = 0; i < 3; ++i) {
      if (files[i] != INVALID_HANDLE_VALUE) CloseHandle(files[i]);
      files[i] = INVALID_HANDLE_VALUE;
      if (!names[i].empty()) DeleteFileA(names[i].c_str());
      tc::DropCrashFile(slots[i]);
      slots[i] = -1;
    }
  };
  for (int i = 0; i < 3; ++i) {
    tc::InterruptHold hold;  // made and registered without a gap between
    if (!createTemp(run.tmpFolder, kPrefixes[i], names[i], &files[i])) {
      discard();
      Report(run, kCannotExecute, ProgramText(program));
      return result;
    }
    slots[i] = tc::AddCrashFile(zw::ToNative(names[i]).c_str());
  }
  zw::ChildStdio stdio{files[0], files[1], files[2]};
  PROCESS_INFORMATION info{};
  // A pass never outlives the driver: one left running could write its output after a new run began.
  // An ending signal ends it before the run's files go; it is known to the handler from its start.
  int watch = -1;
  {
    tc::InterruptHold hold;
    if (!zw::CreateProcessArgv(program, argv, environment, "", stdio, &info, false, true)) {
      discard();
      Report(run, kCannotExecute, ProgramText(program));
      return result;
    }
    watch = tc::WatchInterruptChild(static_cast<int>(info.dwProcessId));
  }
  result.started = true;
  run.passStarted = true;

  DWORD code = 0;
  bool ended = WaitForSingleObject(info.hProcess, INFINITE) == WAIT_OBJECT_0 &&
               GetExitCodeProcess(info.hProcess, &code) && code != STILL_ACTIVE;
  if (!ended) {
    // Never leave a child writing into files that are about to go.
    TerminateProcess(info.hProcess, 1);
    WaitForSingleObject(info.hProcess, INFINITE);
  }
  // A child killed by a signal answers 0xC0000000 | signal: nonzero, so a
  // failed pass like any other nonzero code, and reported after what it wrote.
  result.ok = ended;
  result.code = code;
  tc::ForgetInterruptChild(watch);
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);

  // Read while the work files are held: once closed, another run's sweep of stale work files may take them.
  std::string output, errors;
  const bool outputRead = readOutput(names[1], output), errorsRead = readOutput(names[2], errors);
  bool closed = true;
  for (HANDLE& h : files) {
    if (!CloseHandle(h)) closed = false;
    h = INVALID_HANDLE_VALUE;
  }
  if (g_filesClosedHook) g_filesClosedHook();
  if (!closed) {
    Report(run, kCannotExecute, ProgramText(program));
  } else {
    copyOutput(run, names[1], outputRead, output, false);
    copyOutput(run, names[2], errorsRead, errors, true);
    if ((!ended || code != 0) && errorsRead && errors.empty()) reportLostMessages(run, names[2]);
  }
  discard();
  if (int signal = ended ? signalOf(code) : 0) Report(run, kPassSignal, ProgramText(program), signalText(signal));
  return result;
}

}  // namespace

void SetPassFilesClosedHookForTests(void (*hook)()) { g_filesClosedHook = hook; }

std::string ProgramText(const std::string& program) { return quoted(program); }

std::string JoinFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (isSep(folder.back())) return folder + name;
  bool native = folder.find('/') != std::string::npos && folder.find('\\') == std::string::npos;
  return folder + (native ? '/' : '\\') + name;
}

std::string MakeCompanionName(const Run& run, const std::string& prefix) {
  // Beside the message file when the caller made it as a work file in the temporary folder: it goes with the
  // message file of a killed run.
  std::string made;
  const std::string base = lastComponent(run.messageName);
  if (base.size() == 8 && base.rfind("TC", 0) == 0 &&
      zw::ToNative(run.messageName) == zw::ToNative(JoinFolder(run.tmpFolder, base)) &&
      zw::CreateCompanionFile(run.messageName, "TC", prefix, &made))
    return JoinFolder(run.tmpFolder, lastComponent(made));
  return MakeTempName(run.tmpFolder, prefix);
}

std::string MakeTempName(const std::string& folder, const std::string& prefix) {
  std::string name;
  if (createTemp(folder, prefix, name, nullptr)) return name;
  // An unusable folder: the passes that write there will report it.
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string tail;
  for (int i = 0; i < 6; ++i) tail += kChars[random() % 36];
  return JoinFolder(folder, prefix + tail);
}

PassResult RunZPass(Run& run, Pass pass, const std::vector<std::string>& stepWords) {
  std::vector<std::string> args;
  if (run.has(H) && (pass == kExpand || pass == kTrans || pass == kBind)) args.push_back("-H");
  if (pass == kBind) args.insert(args.end(), run.lists[kLinkFiles].begin(), run.lists[kLinkFiles].end());
  args.insert(args.end(), run.lists[pass].begin(), run.lists[pass].end());
  args.insert(args.end(), stepWords.begin(), stepWords.end());
  std::vector<std::string> block = tc::MakePassBlock(run.familyHome, run.home, run.tmp.value_or(""), args);
  carrySettings(block);

  PassResult done{true, true, 0};
  if (run.check) return done;
  const std::string& program = run.passText[pass];
  if (run.has(Hash)) {
    std::string line = ProgramText(program);
    for (std::size_t i = 7; i < block.size(); ++i) line += " " + block[i];
    WriteLine(run, line);
    return done;
  }
  return startPass(run, program, {program, "-z@"}, &block);
}

PassResult RunGen(Run& run, const std::vector<std::string>& words) {
  PassResult done{true, true, 0};
  if (run.check) return done;
  const std::string& program = run.passText[kGen];
  if (run.has(Hash)) {
    std::string line = ProgramText(program);
    for (const auto& w : words) line += " " + quoted(w);
    WriteLine(run, line);
    return done;
  }
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), words.begin(), words.end());
  return startPass(run, program, argv, nullptr);
}

void WriteVerFile(Run& run, const std::string& source) {
  RemoveVerFile(run);
  std::string stem(source.size() + 1, '\0');
  tc::base_name(source.c_str(), stem.data());
  stem.resize(std::char_traits<char>::length(stem.c_str()));
  std::string name = run.tmp ? JoinFolder(*run.tmp, stem + ".ver") : stem + ".ver";
  std::string text = std::string("; Vorn C Compiler - Driver(32) Version ") + kDriverVersion + " \r\n; Option :";
  for (std::size_t i = 1; i < run.argv.size(); ++i) text += " " + run.argv[i];
  text += "\r\n";
  std::string native = zw::ToNative(name);
  if (native.empty()) return;
  // A work file held for the run: an ending signal removes it, and after a kill the next run that writes
  // one removes it (a live run's stays, and so does a user's file of the name).
  tc::InterruptHold hold;
  HANDLE held = INVALID_HANDLE_VALUE;
  if (!zw::WriteNamedWorkFile(native, text, &held)) return;
  run.verFile = name;
  run.verHeld = held;
  run.verSlot = tc::AddCrashFile(native.c_str());
}

void RemoveVerFile(Run& run) {
  if (run.verFile.empty()) return;
  DeleteFileA(run.verFile.c_str());
  run.verFile.clear();
  if (run.verHeld) CloseHandle(run.verHeld);
  run.verHeld = nullptr;
  tc::DropCrashFile(run.verSlot);
  run.verSlot = -1;
}

}  // namespace qrpassrun
