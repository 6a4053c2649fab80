// While one of these lives, the calling thread blocks every signal, so the
// threads that SDL and the sound server's client start meanwhile inherit a
// mask that blocks them all. The signals the programs handle (Ctrl+Z, the
// resume, a resize, the ending signals) then always run on the main thread,
// where the terminal session keeps its state, and never on an audio thread
// racing with the main thread's drawing.
#pragma once

#include <pthread.h>
#include <signal.h>

namespace platform {

class NoSignalsInNewThreads {
 public:
  NoSignalsInNewThreads() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before_);
  }
  ~NoSignalsInNewThreads() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  NoSignalsInNewThreads(const NoSignalsInNewThreads&) = delete;
  NoSignalsInNewThreads& operator=(const NoSignalsInNewThreads&) = delete;

 private:
  sigset_t before_;
};

}  // namespace platform
