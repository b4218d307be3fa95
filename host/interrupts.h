#pragma once
// Ctrl+C (SIGINT) and SIGTERM, which end a session in a window as closing it does, as a
// file descriptor that the event loop waits on beside the server's. A signal also shuts
// the connection to the server, so that a wait inside the X libraries for a server that
// has stopped ends at once. While it lives a broken connection to the server is an error
// to report, not a SIGPIPE that kills the process; the earlier dispositions come back
// when it goes.

#include <csignal>

namespace host {

class Interrupts {
 public:
  // `serverFd`: the connection to shut when a signal comes.
  explicit Interrupts(int serverFd);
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
