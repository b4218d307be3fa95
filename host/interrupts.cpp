#include "host/interrupts.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace host {
namespace {

// A signal handler can reach nothing but globals: the pipe's write end, the connection.
volatile sig_atomic_t writeEnd = -1;
volatile sig_atomic_t serverEnd = -1;

void noteSignal(int) {
  const char byte = 1;
  if (writeEnd < 0) return;
  const ssize_t written = write(writeEnd, &byte, 1);
  (void)written;  // a full pipe has a byte in it already
  if (serverEnd >= 0) shutdown(serverEnd, SHUT_RDWR);
}

}  // namespace

Interrupts::Interrupts(int serverFd) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  readEnd_ = fds[0];
  writeEnd = fds[1];
  serverEnd = serverFd;
  struct sigaction note {};
  note.sa_handler = noteSignal;
  sigemptyset(&note.sa_mask);
  note.sa_flags = SA_RESTART;
  sigaction(SIGINT, &note, &oldInt_);
  sigaction(SIGTERM, &note, &oldTerm_);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &oldPipe_);
}

Interrupts::~Interrupts() {
  if (readEnd_ < 0) return;
  // After an interrupt the process is on its way out; the same signal again (sent to the
  // whole process group as well as to us, as timeout does) must not cut that exit short.
  if (!came()) {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
  }
  sigaction(SIGPIPE, &oldPipe_, nullptr);
  serverEnd = -1;
  close(writeEnd);
  writeEnd = -1;
  close(readEnd_);
}

bool Interrupts::came() const {
  pollfd p{readEnd_, POLLIN, 0};
  return readEnd_ >= 0 && poll(&p, 1, 0) == 1;
}

}  // namespace host
