#include "host/server_watch.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <csignal>

#include "host/x_display.h"

namespace host {
namespace {

// A signal handler reaches nothing but globals: the socket to shut, and whether it was.
volatile sig_atomic_t watchedFd = -1;
volatile sig_atomic_t stalled = 0;
int depth = 0;
struct sigaction before {};

void onAlarm(int) {
  if (watchedFd < 0) return;
  stalled = 1;
  shutdown(watchedFd, SHUT_RDWR);
}

}  // namespace

ServerWatch::ServerWatch(const XDisplay& display) {
  if (depth++ > 0) return;
  struct sigaction alarm {};
  alarm.sa_handler = onAlarm;
  sigemptyset(&alarm.sa_mask);
  alarm.sa_flags = SA_RESTART;
  sigaction(SIGALRM, &alarm, &before);
  watchedFd = xcb_get_file_descriptor(display.connection());
  itimerval bound{};
  bound.it_value.tv_sec = AnswerBoundSeconds;
  setitimer(ITIMER_REAL, &bound, nullptr);
}

ServerWatch::~ServerWatch() {
  if (--depth > 0) return;
  const itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  watchedFd = -1;
  sigaction(SIGALRM, &before, nullptr);
}

void giveUpOnServer(int fd) {
  stalled = 1;
  shutdown(fd, SHUT_RDWR);
}

bool serverStalled() { return stalled != 0; }

}  // namespace host
