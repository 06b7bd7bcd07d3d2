#include "platform/application/session_end_p.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QObject>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

constexpr int kWatchedSignals[] = {SIGTERM, SIGHUP, SIGINT};

int gPipe[2] = {-1, -1};
volatile sig_atomic_t gSignalled = 0;

// Only async-signal-safe calls: the first signal is handed to the event loop through the pipe; any later one finds
// the program still ending (or stuck) and ends it at once, by the signal's own default action.
void OnSignal(int sig) {
  if (gSignalled != 0) {
    signal(sig, SIG_DFL);
    raise(sig);
    return;
  }
  gSignalled = sig;
  const int saved = errno;
  const char byte = static_cast<char>(sig);
  (void)!write(gPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

struct SessionEndWatch::State {
  std::function<void(SessionEndCause)> onEnd;
  std::unique_ptr<QSocketNotifier> notifier;
  QMetaObject::Connection commit;
  struct sigaction previous[std::size(kWatchedSignals)]{};
  bool ended = false;

  void End(SessionEndCause cause) {
    // The session manager may ask more than once; the other causes end the program.
    if (ended) return;
    if (cause != SessionEndCause::SessionManager) ended = true;
    onEnd(cause);
  }
};

namespace {

SessionEndWatch::State* gActive = nullptr;

// Runs inside exit(). While the loop runs, nothing of ours calls exit(): an exit then is the display plugin's,
// which ends the program when the display connection is gone.
void OnExit() {
  if (SessionEndWatch::State* state = gActive) {
    gActive = nullptr;
    state->End(SessionEndCause::DisplayLost);
  }
}

}  // namespace

SessionEndWatch::SessionEndWatch(std::function<void(SessionEndCause)> onEnd) : state_(new State) {
  state_->onEnd = std::move(onEnd);
  gSignalled = 0;
  if (gPipe[0] < 0 && pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) gPipe[0] = gPipe[1] = -1;
  if (gPipe[0] >= 0) {
    // Drains what an earlier watch left, so that only this watch's signals count.
    char drained[16];
    while (read(gPipe[0], drained, sizeof drained) > 0) {
    }
    state_->notifier = std::make_unique<QSocketNotifier>(gPipe[0], QSocketNotifier::Read);
    State* state = state_;
    QObject::connect(state_->notifier.get(), &QSocketNotifier::activated, [state] {
      char byte = 0;
      while (read(gPipe[0], &byte, 1) > 0) {
      }
      state->End(SessionEndCause::Signal);
    });
    for (std::size_t i = 0; i < std::size(kWatchedSignals); ++i) {
      struct sigaction action {};
      action.sa_handler = OnSignal;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESTART;
      sigaction(kWatchedSignals[i], &action, &state_->previous[i]);
    }
  }
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    State* state = state_;
    state_->commit = QObject::connect(app, &QGuiApplication::commitDataRequest, app,
                                      [state](QSessionManager&) { state->End(SessionEndCause::SessionManager); });
  }
  static const bool registered = std::atexit(OnExit) == 0;
  (void)registered;
  gActive = state_;
}

SessionEndWatch::~SessionEndWatch() {
  if (gActive == state_) gActive = nullptr;
  if (gPipe[0] >= 0) {
    for (std::size_t i = 0; i < std::size(kWatchedSignals); ++i)
      sigaction(kWatchedSignals[i], &state_->previous[i], nullptr);
  }
  QObject::disconnect(state_->commit);
  delete state_;
}
