// The qrexpand program itself: the "-z@" block, exit statuses and the
// console interrupt.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "fixture.h"

namespace {

using qrexpand_test::Lf;

class QrexpandProgram : public qrexpand_test::QrexpandTest {
 protected:
  struct Child {
    pid_t pid = -1;
    int in = -1;   // its standard input
    int out = -1;  // its standard output
  };

  Child start(const std::vector<std::string>& args, const std::vector<std::string>& environment) {
    int inPipe[2], outPipe[2];
    EXPECT_EQ(pipe(inPipe), 0);
    EXPECT_EQ(pipe(outPipe), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, inPipe[1]);
    posix_spawn_file_actions_addclose(&fa, outPipe[0]);
    std::vector<char*> argv = {const_cast<char*>(QREXPAND_EXE)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    Child c;
    EXPECT_EQ(posix_spawn(&c.pid, QREXPAND_EXE, &fa, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&fa);
    close(inPipe[0]);
    close(outPipe[1]);
    c.in = inPipe[1];
    c.out = outPipe[0];
    return c;
  }

  // Reads the child's output up to and with `until` (or to its end).
  static std::string readUntil(const Child& c, const std::string& until) {
    std::string text;
    char ch;
    while (read(c.out, &ch, 1) == 1) {
      text += ch;
      if (!until.empty() && text.size() >= until.size() &&
          text.compare(text.size() - until.size(), until.size(), until) == 0)
        break;
    }
    return text;
  }

  static int finish(Child& c) {
    close(c.in);
    readUntil(c, "");
    close(c.out);
    int status = 0;
    waitpid(c.pid, &status, 0);
    if (WIFSIGNALED(status)) return 1000 + WTERMSIG(status);
    return WEXITSTATUS(status);
  }

  std::vector<std::string> block(const std::vector<std::string>& args) {
    std::vector<std::string> b = {" ", " ", " ", " ", " ", " ", sandbox().tempDir()};
    b.insert(b.end(), args.begin(), args.end());
    return b;
  }
};

TEST_F(QrexpandProgram, RunsFromTheEnvironmentBlock) {
  sandbox().writeFile("prog.mac", "?set(N, 2)\n db ?eval(?N * 10H)\n");
  Child c = start({"-z@"}, block({"-H", "-$", "-o", "out.app", "prog.mac"}));
  EXPECT_EQ(finish(c), 0);
  EXPECT_EQ(Lf(sandbox().readFile("out.app")), " db 020h\n");
  EXPECT_TRUE(tempFiles().empty());
}

TEST_F(QrexpandProgram, ErrorsGiveANonZeroStatus) {
  std::string src;
  for (int i = 0; i < 256; ++i) src += " db ?x\n";
  sandbox().writeFile("prog.mac", src);
  Child c = start({"-z@"}, block({"-$", "prog.mac"}));
  EXPECT_EQ(finish(c), 255);
  EXPECT_FALSE(sandbox().exists("prog.app"));
  c = start({}, {"TMP=" + sandbox().tempDir()});
  EXPECT_EQ(readUntil(c, ""), "usage: qrexpand [ options ] file.\n");
  EXPECT_EQ(finish(c), 0);
}

TEST_F(QrexpandProgram, InterruptRemovesTheWorkFiles) {
  sandbox().writeFile("prog.mac", " db 1\n db ?in\n");
  Child c = start({"-$", "-lx", "prog.mac"}, {"TMP=" + sandbox().tempDir()});
  EXPECT_EQ(readUntil(c, ">"), ">");  // waiting for the console
  EXPECT_EQ(tempFiles().size(), 2u) << "both work files exist while it runs";
  kill(c.pid, SIGINT);
  EXPECT_EQ(finish(c), 255);
  EXPECT_EQ(rootFiles(), (std::vector<std::string>{"prog.mac"}));
  EXPECT_TRUE(tempFiles().empty());

  // With -zr the output is kept as far as it got.
  c = start({"-$", "-zr", "prog.mac"}, {"TMP=" + sandbox().tempDir()});
  EXPECT_EQ(readUntil(c, ">"), ">");
  kill(c.pid, SIGINT);
  EXPECT_EQ(finish(c), 255);
  EXPECT_EQ(Lf(sandbox().readFile("prog.app")), " db 1\n");
  EXPECT_TRUE(tempFiles().empty());
}

}  // namespace
