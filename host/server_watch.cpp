#include "host/server_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>

#include "host/x_display.h"

namespace host {
namespace {

// A signal handler reaches nothing but globals: the socket to shut, and whether it was;
// while connecting, the descriptors from which the connection's socket may be, and which
// of them were open before.
volatile sig_atomic_t watchedFd = -1;
volatile sig_atomic_t stalled = 0;
volatile sig_atomic_t connectFrom = -1;
constexpr int ConnectSlots = 64;
std::atomic<std::uint64_t> openBefore{0};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "read by a signal handler");
int depth = 0;
bool handling = false;  // the handler is ours, `before` what it replaced
struct sigaction before {};

void shutNewSockets() {
  const std::uint64_t open = openBefore.load();
  for (int i = 0; i < ConnectSlots; ++i) {
    struct stat s {};
    if (!(open >> i & 1) && fstat(connectFrom + i, &s) == 0 && S_ISSOCK(s.st_mode))
      shutdown(connectFrom + i, SHUT_RDWR);
  }
}

void onAlarm(int) {
  if (watchedFd >= 0) {
    stalled = 1;
    shutdown(watchedFd, SHUT_RDWR);
  } else if (connectFrom >= 0) {
    stalled = 1;
    shutNewSockets();
  }
}

// The handler stays between watches, which come several to an event: only the timer is
// set and cleared each time.
void arm() {
  if (!handling) {
    struct sigaction alarm {};
    alarm.sa_handler = onAlarm;
    sigemptyset(&alarm.sa_mask);
    alarm.sa_flags = SA_RESTART;
    sigaction(SIGALRM, &alarm, &before);
    handling = true;
  }
  itimerval bound{};
  bound.it_value.tv_sec = AnswerBoundSeconds;
  setitimer(ITIMER_REAL, &bound, nullptr);
}

void disarm() {
  const itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
}

// The lowest free descriptor, which a new socket takes, or -1 when there is none.
int lowestFree() {
  const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) close(fd);
  return fd;
}

// Which of the descriptors from `from` on are open: one poll, which marks each closed one
// POLLNVAL.
std::uint64_t openFrom(int from) {
  std::array<pollfd, ConnectSlots> fds{};
  for (int i = 0; i < ConnectSlots; ++i) fds[static_cast<std::size_t>(i)].fd = from + i;
  poll(fds.data(), fds.size(), 0);
  std::uint64_t open = 0;
  for (int i = 0; i < ConnectSlots; ++i)
    if (!(fds[static_cast<std::size_t>(i)].revents & POLLNVAL)) open |= std::uint64_t{1} << i;
  return open;
}

}  // namespace

ServerWatch::ServerWatch(const XDisplay& display) {
  if (depth++ > 0) return;
  watchedFd = xcb_get_file_descriptor(display.connection());
  arm();
}

ServerWatch::~ServerWatch() {
  if (--depth > 0) return;
  disarm();
  watchedFd = -1;
}

ConnectWatch::ConnectWatch() {
  const int from = lowestFree();
  if (from < 0) return;  // no socket can be opened either
  openBefore = openFrom(from);
  connectFrom = from;
  arm();
}

ConnectWatch::~ConnectWatch() {
  if (connectFrom < 0) return;
  disarm();
  connectFrom = -1;
}

void releaseAlarm() {
  if (!handling) return;
  sigaction(SIGALRM, &before, nullptr);
  handling = false;
}

void giveUpOnServer(int fd) {
  stalled = 1;
  shutdown(fd, SHUT_RDWR);
}

bool serverStalled() { return stalled != 0; }

}  // namespace host
