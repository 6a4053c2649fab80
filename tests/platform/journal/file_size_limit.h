// A piece of a test run in a child process whose files cannot grow beyond
// a few bytes (RLIMIT_FSIZE, with SIGXFSZ ignored, so a write past the
// limit fails with EFBIG as one on a full disk fails with ENOSPC): its exit
// status and what it wrote on standard error (a pipe, which the limit does
// not touch).
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace journal_test {

struct LimitedRun {
  int status = -1;  // the child's exit status; -1 when it did not exit
  std::string standard_error;
};

// body() is the child's: its return value is its exit status.
template <class Body>
LimitedRun with_file_size_limit(rlim_t bytes, Body body) {
  LimitedRun run;
  int err[2];
  if (::pipe(err) != 0) return run;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return run;
  if (child == 0) {
    ::close(err[0]);
    ::dup2(err[1], STDERR_FILENO);
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(100);
    const int status = body();
    std::fflush(nullptr);
    ::_exit(status);
  }
  ::close(err[1]);
  char buffer[512];
  for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) break;
    run.standard_error.append(buffer, static_cast<size_t>(n));
  }
  ::close(err[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

}  // namespace journal_test
