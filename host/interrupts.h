#pragma once
// Ctrl+C (SIGINT) and SIGTERM, which end a session in a window as closing it does, as a
// file descriptor that the event loop waits on beside the server's. While it lives a
// broken connection to the server is an error to report, not a SIGPIPE that kills the
// process; the earlier dispositions come back when it goes.

#include <csignal>

namespace host {

class Interrupts {
 public:
  Interrupts();
  ~Interrupts();
  Interrupts(const Interrupts&) = delete;
  Interrupts& operator=(const Interrupts&) = delete;

  // Readable once a signal has come.
  int fd() const { return readEnd_; }
  bool came() const;

 private:
  int readEnd_ = -1;
  struct sigaction oldInt_ {
  }, oldTerm_{}, oldPipe_{};
};

}  // namespace host
