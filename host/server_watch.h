#pragma once
// A bound on the time the host spends blocked on the X server: a server that is stopped
// or hangs must not hang the program with it. Waits of the host's own poll the
// connection with a deadline (XDisplay::sync); a watch bounds the calls it cannot (the
// keyboard library's and the cursor theme's round trips, a flush to a server that stops
// reading), and the connection's own start (ConnectWatch). Past the bound the connection
// is shut down, so that the call returns at once and the session ends as when the server
// has gone.

namespace host {

class XDisplay;

inline constexpr int AnswerBoundSeconds = 5;

class ServerWatch {
 public:
  // Arms the bound on `display`'s connection while it lives; a watch inside another
  // shares the outer one's bound.
  explicit ServerWatch(const XDisplay& display);
  ~ServerWatch();
  ServerWatch(const ServerWatch&) = delete;
  ServerWatch& operator=(const ServerWatch&) = delete;
};

// A bound on xcb_connect, which waits for the server's answer without one and keeps its
// socket to itself until it returns. Past the bound, every socket opened since the watch
// began is shut: the connection's, in a program that opens no other meanwhile. No
// thread: a program that never starts one keeps the C library's single-threaded paths.
class ConnectWatch {
 public:
  ConnectWatch();
  ~ConnectWatch();
  ConnectWatch(const ConnectWatch&) = delete;
  ConnectWatch& operator=(const ConnectWatch&) = delete;
};

// Gives SIGALRM back the handler it had before the first watch; for a display's end.
void releaseAlarm();

// Shuts the connection on `fd` because the server did not answer within the bound.
void giveUpOnServer(int fd);
// True once the bound has passed and the connection was shut.
bool serverStalled();

}  // namespace host
