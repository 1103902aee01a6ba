// Bringing targets up to date: the dependency walk, the time comparisons,
// implicit sources through the suffix list and a target's commands.
#include <cctype>
#include <cstdio>

#include <algorithm>
#include <optional>

#include "engine.h"
#include "win/debugout.h"
#include "win/filesys.h"

namespace forge {

namespace {

bool g_timesKept = true;

std::int64_t fileTimeRaw(const std::string& name, std::int64_t* size) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (name.empty() || !GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &data)) return INT64_MIN;
  if (size) *size = (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return (static_cast<std::int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

FileTime diskTime(const std::string& name) {
  FileTime t;
  t.exists = !name.empty() && zw::GetFileWriteTime(name, &t.time);
  return t.exists ? t : kMissing;
}

std::string suffixOf(const std::string& name) {
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(dot);
}

std::string baseOf(const std::string& name) {
  std::size_t dot = name.rfind('.');
  std::size_t sep = name.find_last_of("\\/");
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return name;
  return name.substr(0, dot);
}

// 1 source newer or target missing, 0 not newer, -1 source missing.
int compareTimes(const std::string& target, FileTime t, const std::string& source, FileTime s) {
  if (zw::DebugOutputEnabled()) {
    auto seconds = [](const FileTime& f) { return f.exists ? static_cast<unsigned>(f.time.seconds) : 0u; };
    char buf[64];
    std::snprintf(buf, sizeof buf, "0x%08X", seconds(t));
    std::string line = "CompareTimeStamp (" + target + " " + buf + ",";
    std::snprintf(buf, sizeof buf, "0x%08X", seconds(s));
    DebugOut(line + source + " " + buf + ")\n");
  }
  if (!s.exists) return -1;
  if (!t.exists || Newer(s, t)) return 1;
  return 0;
}

int compareTimeStamp(Run& run, const std::string& target, const std::string& source) {
  FileTime s = TimeOf(run, source);
  return compareTimes(target, TimeOf(run, target), source, s);
}

struct Implicit {
  std::string source;     // for the dependency text
  bool decisive = false;  // found through the suffix list
};

// The implicit source of target through the suffix list.
Implicit checkSuffixes(Run& run, Level& level, const std::string& target, const std::string& dep) {
  Implicit out;
  if (level.suffixes.empty()) return out;
  std::string base = baseOf(target);
  if (!dep.empty() && EqualNoCase(base, baseOf(dep))) {
    out.source = dep;
    return out;
  }
  std::vector<std::string> list = Words(level.suffixes, true);
  if (list.empty() || !EqualNoCase(list[0], suffixOf(target))) return out;
  for (std::size_t i = 1; i < list.size(); ++i) {
    std::string candidate = base + list[i];
    if (TimeOf(run, candidate) != kMissing) {
      out.source = candidate;
      out.decisive = true;
      return out;
    }
  }
  return out;
}

std::string firstWordUnquoted(const std::string& text) {
  std::vector<std::string> w = Words(text, true);
  return w.empty() ? std::string() : w[0];
}

// A target's commands; 0 done, -1 failed.  A target whose file the failed
// commands changed is deleted, so a half-written file never counts as up
// to date.
int runTargetCommands(Run& run, Level& level, const TargetRule* rule) {
  struct Forget {
    Run& run;
    ~Forget() { ForgetTimes(run); }
  } forget{run};
  ForgetTimes(run);
  if (run.msg) {
    SetText(run.source, firstWordUnquoted(level.depText));
    SetText(run.target, firstWordUnquoted(level.target));
  }
  if (rule && !rule->commands.empty()) {
    if (Status(run, FORGE_TARGET_BEGIN) < 0) return -1;
    const std::string file = firstWordUnquoted(level.target);
    std::int64_t sizeBefore = -1;
    const std::int64_t before = fileTimeRaw(file, &sizeBefore);
    if (level.noExecute) run.remade = true;  // status 11 once for this target
    for (const CommandLine& c : rule->commands) {
      level.line = c.line;
      if (RunCommandLine(run, c.text) == -1) {
        std::int64_t sizeAfter = -1;
        std::int64_t after = fileTimeRaw(file, &sizeAfter);
        if (after != INT64_MIN && (before == INT64_MIN || after != before || sizeAfter != sizeBefore))
          DeleteFileA(file.c_str());
        return -1;
      }
    }
    return 0;
  }
  if (run.callback) return 0;
  const SuffixRule* found = nullptr;
  std::string depSuffix = suffixOf(firstWordUnquoted(level.depText));
  for (const SuffixRule& s : level.suffixRules)
    if (EqualNoCase(s.target, suffixOf(level.target)) && EqualNoCase(s.source, depSuffix)) found = &s;
  if (!found) {
    Message(run, 500, level.target);
    return 0;
  }
  Status(run, FORGE_TARGET_BEGIN);
  return RunCommandLine(run, found->command) == -1 ? -1 : 0;
}

// The dependency walk runs on a stack of its own, so that its depth is
// bounded by memory, not by the thread's stack: a TargetStep makes one
// target (make_exe), a RuleStep applies one rule to it (make_exe2).  A step
// runs until it needs a dependency made (it pushes a TargetStep and waits)
// or has its result.
struct Walk;

struct Step {
  virtual ~Step() = default;
  // Runs on with the result of the step it waited for (none at the start);
  // true when its own result is in `result`.
  virtual bool resume(Walk& walk, const int* child) = 0;
  bool done(int r) {
    result = r;
    return true;
  }
  int result = 0;
};

struct TargetStep;

struct Walk {
  Run& run;
  Level& level;
  std::vector<Step*> stack;
  // The target steps (each holds the rule step it waits for) come and go in
  // stack order: those on the stack are the first `depth` of `steps`, made
  // in blocks for the depth of the walk and taken again, not one per target.
  static constexpr std::size_t kBlock = 64;
  std::vector<std::unique_ptr<TargetStep[]>> steps;
  std::size_t depth = 0;
  TargetStep& slot(std::size_t i);
  // Makes T, whose state is `state`: pushes its step, or answers at once
  // (true, result set) for a target already considered.
  // rule: the first rule for its name, as StateOf found it.
  bool enter(const std::string& T, Level::TargetState& state, const TargetRule* rule, bool required, int& result);
  // The step just taken off the stack ended.
  void ended(Step& step);
};

struct RuleStep : Step {
  const TargetRule& rule;
  const std::string& T;  // its target step's
  std::size_t word = 0;
  bool matched = false;
  // the word being decided
  enum { kNextWord, kDependency, kAfterDependency } phase = kNextWord;
  // The target word being decided and the dependency being made: the rule's
  // own words, or a pattern rule's with the stem put in, held apart with the
  // implicit source where there is one (a step waits for each dependency of
  // a chain, so it is kept small).
  const std::string* W = nullptr;
  const std::string* dep = nullptr;
  struct Apart {
    std::string stem, W, dep, implicit;
  };
  std::unique_ptr<Apart> apart;
  bool stemmed = false, inUse = false, remake = false, targetTimeKnown = false;
  int known = 0;  // the result of a dependency considered before
  FileTime targetTime;
  std::size_t k = 0;

  RuleStep(const TargetRule& r, const std::string& target) : rule(r), T(target) {}

  Apart& held() {
    if (!apart) apart = std::make_unique<Apart>();
    return *apart;
  }
  const std::string& implicitSource() const {
    static const std::string none;
    return apart ? apart->implicit : none;
  }
  void setImplicit(std::string source) {
    if (!source.empty())
      held().implicit = std::move(source);
    else if (apart)
      apart->implicit.clear();
  }

  void leaveWord(Level& level) {
    if (inUse) level.patternsInUse.pop_back();
    inUse = false;
  }

  bool resume(Walk& walk, const int* child) override {
    Run& run = walk.run;
    Level& level = walk.level;
    while (true) {
      switch (phase) {
        case kNextWord: {
          if (word == rule.targetWords().size()) return done(matched ? 2 : 0);
          W = &rule.targetWords()[word++];
          stemmed = false;
          if (rule.pattern() && W->find('%') != std::string::npos) {
            // A pattern rule is applied once in a chain: its own dependency could
            // match it again with a longer stem, without end.
            if (std::find(level.patternsInUse.begin(), level.patternsInUse.end(), &rule) != level.patternsInUse.end())
              continue;
            if (!Stem(T, *W, held().stem)) continue;
            apart->W = ReplacePercent(*W, apart->stem);
            W = &apart->W;
            if (!T.empty() && !EqualNoCase(T, *W)) continue;
            stemmed = inUse = true;
            level.patternsInUse.push_back(&rule);
          } else if (!T.empty() && !EqualNoCase(T, *W)) {
            continue;
          }
          matched = true;
          remake = false;
          setImplicit(std::string());
          if (rule.deps.empty()) {
            setImplicit(checkSuffixes(run, level, *W, "").source);
            if (implicitSource().empty()) {
              remake = true;
            } else if (compareTimeStamp(run, *W, implicitSource()) == 1) {
              remake = true;
              run.remade = true;
            }
          }
          targetTimeKnown = false;
          targetTime = kMissing;
          k = 0;
          phase = kDependency;
          break;
        }
        case kDependency: {
          if (k == rule.depWords().size()) {
            leaveWord(level);
            level.target = *W;
            level.depText = stemmed       ? ReplacePercent(rule.deps, apart->stem)
                            : rule.depPct ? ReplacePercent(rule.deps, std::string())
                                          : rule.deps;
            if (const std::string& source = implicitSource();
                !source.empty() && !zw::StartsWithNoCase(level.depText, source))
              level.depText = source + " " + level.depText;
            if (remake || level.alwaysMake) return done(runTargetCommands(run, level, &rule) < 0 ? -1 : 1);
            phase = kNextWord;
            break;
          }
          if (stemmed) {
            apart->dep = ReplacePercent(rule.depWords()[k], apart->stem);
            dep = &apart->dep;
          } else {
            dep = &rule.depWords()[k];
          }
          if (k == 0) {
            Implicit found = checkSuffixes(run, level, *W, *dep);
            const bool decisive = found.decisive;
            setImplicit(std::move(found.source));
            if (decisive && compareTimeStamp(run, *W, implicitSource()) == 1) remake = true;
          }
          // An empty word (a quoted "" or a macro that expands to nothing) names
          // no file; made as a target it would become the default goal again.
          if (dep->empty() || EqualNoCase(*dep, *W)) {
            ++k;
            break;
          }
          // A dependency already being made further up closes a cycle: it is
          // dropped like a dependency on itself, and said so.
          const TargetRule* depRule = nullptr;
          Level::TargetState& state = StateOf(level, *dep, depRule);
          if (state.making) {
            level.line = rule.line;
            Message(run, 510, *W + " : " + *dep);
            ++k;
            break;
          }
          phase = kAfterDependency;
          if (!walk.enter(*dep, state, depRule, false, known)) return false;
          child = &known;
          [[fallthrough]];
        }
        case kAfterDependency: {
          const int b = *child;
          if (b == -1) {
            leaveWord(level);
            return done(-1);
          }
          if (level.noExecute && b == 1) {
            remake = true;
            run.remade = true;
          }
          // The target's time changes only when commands ran since it was taken.
          if (!targetTimeKnown || b == 1) {
            targetTime = TimeOf(run, *W);
            targetTimeKnown = true;
          }
          int cmp = compareTimes(*W, targetTime, *dep, TimeOf(run, *dep));
          if (cmp == -1) {
            if (b == 0) {
              leaveWord(level);
              level.line = rule.line;
              Message(run, 320, *dep);
              return done(-1);
            }
            remake = true;
            run.remade = true;
          } else if (cmp == 1) {
            remake = true;
            run.remade = true;
          }
          ++k;
          phase = kDependency;
          break;
        }
      }
    }
  }
};

struct TargetStep : Step {
  // The target's name: the waiting rule step's dependency, or the goal.
  const std::string* T = nullptr;
  Level::TargetState* state = nullptr;
  const TargetRule* indexed = nullptr;  // the rule of its name
  bool required = false;
  enum { kIndexed, kAfterIndexed, kPatterns, kAfterPattern } phase = kIndexed;
  int pass = 2;
  std::size_t next = 0;
  std::optional<RuleStep> ruleStep;  // the rule being applied, one at a time

  // Begins to make target (a step taken again starts afresh).
  void start(const std::string& target, Level::TargetState& s, const TargetRule* r, bool req) {
    T = &target;
    state = &s;
    indexed = r;
    required = req;
    phase = kIndexed;
    pass = 2;
    next = 0;
    result = 0;
    ruleStep.reset();
  }

  bool finish(Walk&, int r) {
    state->making = false;
    if (r == 0 || r == 1 || r == 2) state->answer = r;
    return done(r);
  }

  void apply(Walk& walk, const TargetRule& r) {
    ruleStep.emplace(r, *T);
    walk.stack.push_back(&*ruleStep);
  }

  bool resume(Walk& walk, const int* child) override {
    Level& level = walk.level;
    while (true) {
      switch (phase) {
        case kIndexed:
          phase = kPatterns;
          if (const TargetRule* rule = indexed) {
            phase = kAfterIndexed;
            apply(walk, *rule);
            return false;
          }
          break;
        case kAfterIndexed:
          if (*child) return finish(walk, *child);
          phase = kPatterns;
          break;
        case kPatterns: {
          const std::vector<const TargetRule*>& list = pass == 2 ? level.patternsLater : level.patternsFirst;
          if (next < list.size()) {
            phase = kAfterPattern;
            apply(walk, *list[next++]);
            return false;
          }
          if (pass == 2) {
            pass = 1;
            next = 0;
            break;
          }
          return finish(walk, bySuffix(walk.run, level));
        }
        case kAfterPattern:
          if (*child) return finish(walk, *child);
          phase = kPatterns;
          break;
      }
    }
  }

  int bySuffix(Run& run, Level& level) {
    std::string suffix = suffixOf(*T);
    bool any = false;
    for (const SuffixRule& s : level.suffixRules) any = any || EqualNoCase(s.target, suffix);
    if (!any) {
      if (required) {
        Message(run, 330, *T);
        return -2;
      }
      return 2;
    }
    Implicit implicit = checkSuffixes(run, level, *T, "");
    if (implicit.source.empty()) return 0;
    int cmp = compareTimeStamp(run, *T, implicit.source);
    if (cmp == -1 || (cmp == 0 && !level.alwaysMake)) return 0;
    level.target = *T;
    level.depText = implicit.source;
    return runTargetCommands(run, level, nullptr) < 0 ? -1 : 1;
  }
};

bool Walk::enter(const std::string& T, Level::TargetState& state, const TargetRule* rule, bool required, int& result) {
  // "No rule" is an answer for a dependency; a target asked for by name is looked at again.
  if (state.answer >= 0 && (!required || state.answer != 2)) {
    result = state.answer;
    return true;
  }
  state.making = true;
  if (depth == steps.size() * kBlock) steps.push_back(std::make_unique<TargetStep[]>(kBlock));
  TargetStep& step = slot(depth++);
  step.start(T, state, rule, required);
  stack.push_back(&step);
  return false;
}

TargetStep& Walk::slot(std::size_t i) { return steps[i / kBlock][i % kBlock]; }

void Walk::ended(Step& step) {
  if (depth > 0 && &step == &slot(depth - 1)) --depth;  // else a rule step, held by its target's
}

}  // namespace

void SetTimesKeptForTest(bool on) { g_timesKept = on; }

FileTime TimeOf(Run& run, const std::string& name) {
  Level& level = run.cur();
  if (!level.noExecute) {
    if (!g_timesKept) return diskTime(name);
    auto [kept, fresh] = run.times.try_emplace(name);
    if (fresh) kept->second = diskTime(name);
    return kept->second;
  }
  for (CacheEntry& e : level.cache) {
    if (EqualNoCase(e.name, name)) {
      ++e.refs;
      return e.time;
    }
  }
  FileTime t = diskTime(name);
  if (level.cache.size() < kCacheEntries) level.cache.push_back({name, t, 1});
  return t;
}

int MakeExe(Run& run, std::string& T, bool required) {
  Level& level = run.cur();
  if (T.empty()) {
    T = DefaultGoal(level);
    if (T.empty()) {
      Message(run, 310, "");
      return -1;
    }
  }
  if (!level.beforeTaken) {
    level.beforeTaken = true;
    level.beforeTime = diskTime(T);
  }

  // A table of the makefile's size at once, not grown a step at a time.
  if (level.targets.empty()) level.targets.reserve(level.rules.size() + 1);
  Walk walk{run, level, {}, {}, {}};
  int result = 0;
  const TargetRule* rule = nullptr;
  Level::TargetState& state = StateOf(level, T, rule);
  if (walk.enter(T, state, rule, required, result)) return result;
  const int* child = nullptr;
  while (!walk.stack.empty()) {
    Step& top = *walk.stack.back();
    if (!top.resume(walk, child)) {
      child = nullptr;
      continue;
    }
    // A step that ends has pushed nothing: it is still the top one.
    result = top.result;
    walk.stack.pop_back();
    walk.ended(top);
    child = &result;
  }
  return result;
}

}  // namespace forge
