// Signals that end the program by default, held off for the whole process: one sent meanwhile
// (from any thread) ends the program once the hold is over, as it would have; one that the
// program handles or ignores keeps its action; one pending stays pending.
#include "platform/ending_signals_held.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace {

// How a child process ended, and what it said on its report pipe meanwhile.
struct TChildEnd {
  int status = 0;
  std::string said;
  std::string How() const {
    if (WIFSIGNALED(status)) {
      return "ended by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    }
    return "exited with " + std::to_string(WEXITSTATUS(status));
  }
  bool EndedBy(int signal) const { return WIFSIGNALED(status) && WTERMSIG(status) == signal; }
};

// Runs `body` in a child process, which exits with what `body` returns; `body` writes what it
// has to say on the descriptor it gets.
TChildEnd RunChild(const std::function<int(int report)>& body) {
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);  // SIGQUIT would dump one
    ::_exit(body(report[1]));
  }
  ::close(report[1]);
  TChildEnd end;
  char buffer[256];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) end.said.append(buffer, static_cast<size_t>(n));
  ::close(report[0]);
  if (child < 0 || ::waitpid(child, &end.status, 0) != child) end.status = -1;
  return end;
}

void Say(int report, const char* text) {
  if (::write(report, text, std::strlen(text)) < 0) ::_exit(90);
}

// A signal sent to the process while the hold is on, from the thread that holds and from
// another, leaves the process running; when the hold ends (the last of two nested ones) the
// process ends by that signal, as it would have at once without the hold.
TEST(EndingSignalsHeld, ASignalSentMeanwhileEndsTheProgramWhenTheHoldEnds) {
  const struct {
    int signal;
    bool nested;
  } cases[] = {
      {SIGTERM, false}, {SIGINT, false},  {SIGHUP, false},       {SIGQUIT, false},
      {SIGUSR1, false}, {SIGALRM, false}, {SIGRTMIN + 2, false}, {SIGTERM, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.nested ? ", nested holds" : ""));
    const TChildEnd end = RunChild([&](int report) {
      std::optional<platform::EndingSignalsHeld> held(std::in_place);
      std::optional<platform::EndingSignalsHeld> inner;
      if (c.nested) inner.emplace();
      ::kill(::getpid(), c.signal);
      std::thread([&] { ::kill(::getpid(), c.signal); }).join();
      inner.reset();
      Say(report, "alive;");
      held.reset();
      Say(report, "after the hold;");
      return 0;
    });
    EXPECT_EQ(end.said, "alive;");
    EXPECT_TRUE(end.EndedBy(c.signal)) << end.How();
  }
}

int g_handled = 0;
void CountHandled(int) { ++g_handled; }

// A signal that the program handles itself is handled at once, during the hold too, and keeps
// its handler after it; one that the program ignores stays ignored.
TEST(EndingSignalsHeld, AHandledOrIgnoredSignalKeepsItsAction) {
  const TChildEnd end = RunChild([](int) {
    std::signal(SIGUSR2, CountHandled);
    std::signal(SIGHUP, SIG_IGN);
    {
      const platform::EndingSignalsHeld held;
      ::kill(::getpid(), SIGUSR2);
      if (g_handled != 1) return 1;
      ::kill(::getpid(), SIGHUP);
    }
    struct sigaction usr2 {};
    struct sigaction hup {};
    ::sigaction(SIGUSR2, nullptr, &usr2);
    ::sigaction(SIGHUP, nullptr, &hup);
    if (usr2.sa_handler != CountHandled) return 2;
    if (hup.sa_handler != SIG_IGN) return 3;
    ::kill(::getpid(), SIGUSR2);
    ::kill(::getpid(), SIGHUP);
    return g_handled == 2 ? 0 : 4;
  });
  EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0) << end.How();
}

// A signal that this thread blocks (and so the whole process, which has no other thread) stays
// pending through the hold and after it, whether it came before the hold or during it, and
// ends the program once it is let through.
TEST(EndingSignalsHeld, APendingSignalStaysPending) {
  for (const bool before : {true, false}) {
    SCOPED_TRACE(before ? "sent before the hold" : "sent during the hold");
    const TChildEnd end = RunChild([&](int report) {
      sigset_t term;
      sigemptyset(&term);
      sigaddset(&term, SIGTERM);
      ::pthread_sigmask(SIG_BLOCK, &term, nullptr);
      if (before) ::kill(::getpid(), SIGTERM);
      {
        const platform::EndingSignalsHeld held;
        if (!before) ::kill(::getpid(), SIGTERM);
      }
      sigset_t pending;
      sigemptyset(&pending);
      ::sigpending(&pending);
      if (sigismember(&pending, SIGTERM) != 1) return 1;
      Say(report, "alive;");
      ::pthread_sigmask(SIG_UNBLOCK, &term, nullptr);
      Say(report, "let through;");
      return 0;
    });
    EXPECT_EQ(end.said, "alive;");
    EXPECT_TRUE(end.EndedBy(SIGTERM)) << end.How();
  }
}

}  // namespace
