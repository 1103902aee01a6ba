// One driver run: reset, option parsing, pass selection, the passes over
// the source files, the link and the clean-up.
#include <initializer_list>
#include <new>

#include "run.h"
#include "toolchain/crashcleanup.h"
#include "toolchain/interrupt.h"
#include "toolchain/names.h"
#include "win/env.h"
#include "win/filesys.h"
#include "win/pathmap.h"
#include "win/process.h"

namespace qrpassrun {

namespace {

const char* const kPassNames[kPassCount] = {"qrparse", "qrgen", "cVorn1", "qrexpand", "qrprep", "qrtrans", "qrbind"};

std::string baseOf(const std::string& path) {
  std::string out(path.size() + 1, '\0');
  tc::base_name(path.c_str(), out.data());
  out.resize(std::char_traits<char>::length(out.c_str()));
  return out;
}

std::optional<std::string> envValue(const char* name) {
  auto v = zw::GetEnv(name);
  if (!v || v->empty()) return std::nullopt;
  return v;
}

void append(std::vector<std::string>& to, std::initializer_list<std::string> words) {
  to.insert(to.end(), words.begin(), words.end());
}

void append(std::vector<std::string>& to, const std::vector<std::string>& words) {
  to.insert(to.end(), words.begin(), words.end());
}

bool passed(const PassResult& r) { return r.ok && r.code == 0; }

class Sequence {
 public:
  explicit Sequence(Run& run) : run_(run) {}

  int run() {
    int result = 0;
    run_.append(kPrep, "-I");
    run_.append(kPrep, ".");
    const std::vector<std::string> sources = run_.lists[kSources];
    for (const std::string& file : sources) {
      if (run_.outName && zw::PathEqualNoCase(file, *run_.outName))
        return result | Report(run_, kSameFiles, *run_.outName);
      if (run_.lfName && zw::PathEqualNoCase(file, *run_.lfName))
        return result | Report(run_, kSameFiles, *run_.lfName);
      result |= oneFile(file);
    }
    if (!(result & 2) && run_.linkInputs > 0 && run_.selLink) result |= link();
    return result;
  }

 private:
  Run& run_;
  std::string base_;
  bool passHasRun_ = false;

  std::string vOrDollar() const { return run_.has(V) ? "-V" : "-$"; }
  bool single() const { return run_.outName && run_.lists[kSources].size() == 1; }

  std::vector<std::string> gnWords() const {
    if (run_.has(GN) || !passHasRun_) return {};
    return {"-GN", base_};
  }

  int oneFile(const std::string& file) {
    int cls = AdjustedClass(SuffixClass(file));
    base_ = baseOf(file);
    passHasRun_ = false;
    std::string input = file;
    const std::size_t transMark = run_.lists[kTrans].size();
    bool addedXE = false;

    if (cls == kMac && !run_.has(Mi)) {
      std::string out = run_.has(Mk) && anySet(run_, {g, ga, gm, XF}) ? base_ + ".asm" : run_.tempA;
      std::vector<std::string> words;
      if (run_.wantMacroList) append(words, {"-lf", base_ + ".med"});
      words.push_back(vOrDollar());
      append(words, gnWords());
      append(words, {"-o", out, input});
      PassResult r = RunZPass(run_, kExpand, words);
      passHasRun_ = true;
      if (!passed(r)) return 2;
      input = out;
    }
    if ((cls == kMac || cls == kApp) && !run_.has(Mk)) {
      std::string out = anySet(run_, {g, ga, gm, XF, S}) ? base_ + ".asm" : run_.tempB;
      std::vector<std::string> words{vOrDollar()};
      append(words, gnWords());
      append(words, {"-o", out, input});
      PassResult r = RunZPass(run_, kPrep, words);
      passHasRun_ = true;
      if (!passed(r)) return 2;
      input = out;
    }
    if (cls == kC || cls == kI) {
      int res = compile(file, input);
      if (res) {
        run_.lists[kTrans].resize(transMark);
        return res;
      }
      if (!run_.has(XE)) {
        run_.append(kTrans, "-XE");
        addedXE = true;
      }
    }
    int result = 0;
    if (run_.selAsm) result = assemble(cls, input, addedXE);
    run_.lists[kTrans].resize(transMark);
    return result;
  }

  // qrparse, qrgen and, with -Xi, qrexpand on a C source; input becomes
  // the assembler source.  Answers 2 when the file is abandoned.
  int compile(const std::string& file, std::string& input) {
    WriteVerFile(run_, file);
    std::string out;
    std::vector<std::string> words;
    if (run_.has(E)) {
      words = {file};
    } else if (run_.has(P)) {
      out = single() ? *run_.outName : base_ + ".i";
      words = {file, out};
    } else if (run_.has(Xb)) {
      out = single() ? *run_.outName : base_ + ".blt";
      words = {"-Xb", file, out, "-D", "__BUILTIN__"};
    } else if (run_.has(Xuc)) {
      out = run_.tempB;
      words = {"-Xuc", "-D", "__CHAR_UNSIGNED__", file, out};
    } else {
      out = run_.tempB;
      words = {file, out};
    }
    if (!passed(RunZPass(run_, kParse, words))) return 2;
    input = out;
    if (!run_.selGen) return 0;

    std::string genOut;
    if (run_.has(S) && !run_.has(Xi))
      genOut = single() ? *run_.outName : base_ + ".asm";
    else
      genOut = run_.has(XF) ? base_ + ".asm" : run_.tempA;
    std::vector<std::string> genWords = run_.lists[kGen];
    append(genWords, {input, genOut});
    PassResult r = RunGen(run_, genWords);
    if (r.ok && r.code == 3 && !run_.has(XP)) {
      genWords = run_.lists[kGen];
      append(genWords, {"-XP", input, genOut});
      r = RunGen(run_, genWords);
    }
    passHasRun_ = true;
    RemoveVerFile(run_);
    if (!passed(r)) return 2;
    input = genOut;

    if (run_.has(Xi)) {
      std::string out2 = run_.has(S) ? (single() ? *run_.outName : base_ + ".asm") : run_.tempB;
      std::vector<std::string> xw;
      if (run_.has(S) && run_.lfName)
        append(xw, {"-lf", *run_.lfName});
      else if (run_.wantMacroList)
        append(xw, {"-lf", base_ + ".med"});
      xw.push_back(vOrDollar());
      append(xw, gnWords());
      append(xw, {"-o", out2, input});
      PassResult x = RunZPass(run_, kExpand, xw);
      passHasRun_ = true;
      if (!passed(x)) return 2;
      input = out2;
    }
    return 0;
  }

  int assemble(int cls, const std::string& input, bool addedXE) {
    bool named = anySet(run_, {c, Xt});
    std::string object = named && run_.outName ? *run_.outName : base_ + ".rel";
    if (!(named && run_.outName) && run_.selLink) {
      run_.append(kBind, object);
      ++run_.linkInputs;
    }
    auto& list = run_.lists[kTrans];
    if (named && run_.lfName)
      append(list, {"-lf", *run_.lfName});
    else if (run_.wantAsmList)
      append(list, {"-lf", base_ + ".lst"});
    append(list, gnWords());
    if ((cls == kC || cls == kI) && !run_.has(zc) && !run_.has(t)) list.push_back("-zc");
    if (run_.has(J) && !run_.has(XE) && !addedXE) list.push_back("-XE");
    list.push_back("-O1");
    if (!run_.has(Xt)) append(list, {"-o", object});
    PassResult r = RunZPass(run_, kTrans, {vOrDollar(), input});
    passHasRun_ = true;
    return passed(r) ? 0 : 2;
  }

  int link() {
    std::string out;
    std::string firstBase = baseOf(run_.firstInput.value_or(""));
    if (run_.outName) {
      for (const auto& word : run_.lists[kBind])
        if (zw::PathEqualNoCase(word, *run_.outName)) return Report(run_, kSameFiles, *run_.outName);
      out = *run_.outName;
    } else {
      out = firstBase + (run_.has(GF) ? ".abf" : ".abs");
    }
    if (run_.lfName)
      append(run_.lists[kBind], {"-lf", *run_.lfName});
    else if (run_.wantMap)
      append(run_.lists[kBind], {"-lf", firstBase + ".map"});
    append(run_.lists[kBind], {"-o", out});
    return passed(RunZPass(run_, kBind, {vOrDollar()})) ? 0 : 2;
  }
};

// The class of the -o name: 0 when it has no known suffix.
int outputClass(const std::string& name) {
  Suffix s = SuffixClass(name);
  return s == kNone ? 0 : AdjustedClass(s);
}

}  // namespace

void ResetRun(Run& run) {
  run.tmp = envValue("TMP");
  if (run.tmp) {
    std::string folder = *run.tmp;
    while (folder.size() > 1 && isSep(folder.back())) folder.pop_back();
    run.tmpFolder = folder;
  } else {
    run.tmpFolder.assign(1, '.');
  }
  if (auto q = envValue("QRDRIVE")) {
    std::string name = *q;
    if (name.size() > 1 && name.back() == '\\') name.pop_back();
    run.qrdriveFile = name;
  }
  for (int pass = 0; pass < kPassCount; ++pass) {
    run.passText[pass] = JoinFolder(".", kPassNames[pass]);
    for (const std::string* dir : {&run.familyHome, &run.home}) {
      if (dir->empty()) continue;
      std::string candidate = JoinFolder(JoinFolder(*dir, "bin"), kPassNames[pass]);
      if (!zw::FindProgram(candidate).empty()) {
        run.passText[pass] = candidate;
        break;
      }
    }
  }
  // Each made and registered with the ending signals held back.
  for (int i = 0; i < 2; ++i) {
    tc::InterruptHold hold;
    std::string& name = i == 0 ? run.tempA : run.tempB;
    name = MakeCompanionName(run, i == 0 ? "TA" : "TB");
    run.tempSlots[i] = tc::AddCrashFile(zw::ToNative(name).c_str());
  }
}

int SelectPasses(Run& run) {
  int res = 0;
  const std::size_t sources = run.lists[kSources].size();
  const bool single = run.outName && sources == 1;
  if (run.outName && !single && anySet(run, {c, S, Xt})) res |= Report(run, kNotWithRest, "-o");
  if (run.lfName && sources != 1 && anySet(run, {c, S, Xt})) res |= Report(run, kNotWithRest, "-l");
  if (!run.has(A)) {
    if (!run.has(Ao)) run.append(kParse, "-XO"), run.append(kGen, "-XO");
    if (!run.has(Am) && !run.has(z)) run.append(kParse, "-XM"), run.append(kGen, "-XM");
  }
  if (!run.dirI.empty())
    for (int list : {kParse, kExpand, kPrep, kTrans}) run.append(list, "-I"), run.append(list, run.dirI);
  if (run.cSources) {
    if (run.has(ml))
      run.append(kParse, "-ml"), run.append(kGen, "-ml");
    else if (run.has(ms))
      run.append(kParse, "-ms"), run.append(kGen, "-ms");
  }
  if (run.has(zHash)) return res;
  const int k = run.outName ? outputClass(*run.outName) : 0;
  auto unfit = [&](bool bad) {
    if (bad) res |= Report(run, kSuffixNotFit, *run.outName);
  };
  if (run.has(P)) return unfit(single && k != 0 && k != kI), res;
  if (run.has(E)) return res;
  if (run.has(Xb)) return unfit(single && k != kBlt), res;
  run.selGen = true;
  if (run.has(S)) return unfit(single && k != 0 && k != kAsm), res;
  run.selAsm = true;
  if (run.has(c)) return unfit(single && k != 0 && k != kRel), res;
  if (run.has(Xt)) return res;
  run.selLink = true;
  if (!run.dirL.empty()) run.append(kBind, "-L"), run.append(kBind, run.dirL);
  if (!run.dirU.empty()) run.append(kBind, "-L"), run.append(kBind, run.dirU);
  if (!run.has(r)) {
    unfit(run.outName && k != 0 && k != kAbs);
    if (run.cSources) run.append(kBind, run.has(ml) ? "cVornml.lib" : run.has(ms) ? "cVornms.lib" : "cVornml.lib");
    return res;
  }
  if (!run.outName) return res | Report(run, kNeedsO, std::nullopt);
  unfit(k != 0 && k != kRel);
  return res;
}

int RunSequence(Run& run) { return Sequence(run).run(); }

void CleanUp(Run& run) {
  // The intermediates are kept with -z$ once a pass may have written them.
  if (!run.has(zDollar) || !run.passStarted) {
    for (const std::string* name : {&run.tempA, &run.tempB})
      if (!name->empty()) DeleteFileA(name->c_str());
  }
  for (int& slot : run.tempSlots) {
    tc::DropCrashFile(slot);
    slot = -1;
  }
  RemoveVerFile(run);
}

int DoRun(Run& run) {
  int result = 0;
  try {
    ResetRun(run);
    if (run.argv.size() <= 1) {
      WriteUsage(run);
      CleanUp(run);
      return 0;
    }
    // "--help" or "-h" alone: the usage text and the options.
    if (run.argv.size() == 2 && (run.argv[1] == "--help" || run.argv[1] == "-h")) {
      WriteUsage(run);
      WriteOptionList(run);
      CleanUp(run);
      return 0;
    }
    result = ParseWords(run);
    if (!(result & 2)) result |= SelectPasses(run);
    if (!(result & 2)) result |= RunSequence(run);
  } catch (const std::bad_alloc&) {
    result |= Report(run, kNoMemory, std::nullopt);
  } catch (...) {
    result |= 2;
  }
  CleanUp(run);
  if (run.has(Be) && run.warningLines > 0) result |= 2;
  return result;
}

}  // namespace qrpassrun
