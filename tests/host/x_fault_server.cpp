// An X server that misbehaves on cue, for the tests of a client under a failing server.
// It listens as display :N (the first free one from 90; N goes to standard output, a
// line) and for each client:
//
//   x_fault_server silent                 accepts and says nothing
//   x_fault_server garbage                accepts and answers the set-up with noise
//   x_fault_server cut K :REAL            passes the client to :REAL, and closes both ends
//                                         instead of passing its K-th request
//   x_fault_server stall K :REAL          the same, but stops passing anything instead
//   x_fault_server count :REAL            passes all; at the client's end prints, on
//                                         standard error, how many requests it made
//
// Requests are counted after the connection set-up, one for each request header, so a
// cut falls at the same point of the client's conversation on every run.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

enum class Mode { Silent, Garbage, Cut, Stall, Count };

// The socket's path, for the signal that ends the server to remove it.
char listening[108] = {};
char lockFile[64] = {};

void removeSocket(int) {
  unlink(listening);
  unlink(lockFile);
  _exit(0);
}

// The display's lock file, as X servers keep them, so that none takes the number too.
bool lockDisplay(int display) {
  const std::string path = "/tmp/.X" + std::to_string(display) + "-lock";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0444);
  if (fd < 0) return false;
  const std::string pid = std::string(10 - std::to_string(getpid()).size(), ' ') + std::to_string(getpid()) + "\n";
  const ssize_t written = write(fd, pid.data(), pid.size());
  (void)written;
  close(fd);
  std::strncpy(lockFile, path.c_str(), sizeof lockFile - 1);
  return true;
}

std::string socketPath(int display) { return "/tmp/.X11-unix/X" + std::to_string(display); }

int listenOn(int display) {
  if (!lockDisplay(display)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un at{};
  at.sun_family = AF_UNIX;
  const std::string path = socketPath(display);
  std::strncpy(at.sun_path, path.c_str(), sizeof at.sun_path - 1);
  if (bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || listen(fd, 8) != 0) {
    close(fd);
    unlink(lockFile);
    return -1;
  }
  return fd;
}

int connectTo(const std::string& display) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un at{};
  at.sun_family = AF_UNIX;
  const std::string path = socketPath(std::atoi(display.c_str() + 1));
  std::strncpy(at.sun_path, path.c_str(), sizeof at.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool sendAll(int fd, const std::uint8_t* data, std::size_t n) {
  while (n > 0) {
    const ssize_t sent = send(fd, data, n, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    n -= static_cast<std::size_t>(sent);
  }
  return true;
}

std::uint32_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }

// One client and its connection to the real server.
struct Client {
  int fd = -1, server = -1;
  std::vector<std::uint8_t> pending;  // from the client, not yet a whole message
  bool setUp = false;
  long requests = 0;
  bool stalled = false;

  // The length of the next whole message in `pending`, or 0 when it is not all there.
  std::size_t nextMessage() const {
    if (!setUp) {
      if (pending.size() < 12) return 0;
      const std::size_t n = 12 + (u16(pending, 6) + 3) / 4 * 4 + (u16(pending, 8) + 3) / 4 * 4;
      return pending.size() >= n ? n : 0;
    }
    if (pending.size() < 4) return 0;
    std::size_t n = std::size_t{u16(pending, 2)} * 4;
    if (n == 0) {  // a big request: the length follows
      if (pending.size() < 8) return 0;
      n = std::size_t{u32(pending, 4)} * 4;
    }
    return pending.size() >= n ? n : 0;
  }
};

void closeClient(Client& c, Mode mode) {
  if (mode == Mode::Count) std::cerr << c.requests << std::endl;
  close(c.fd);
  if (c.server >= 0) close(c.server);
  c.fd = c.server = -1;
}

struct Options {
  Mode mode = Mode::Silent;
  long at = 0;       // the request to cut or stall at
  std::string real;  // the server to pass clients to
};

bool parse(int argc, char** argv, Options& o) {
  const std::string word = argc > 1 ? argv[1] : "";
  if (word == "silent" && argc == 2) return true;
  if (word == "garbage" && argc == 2) {
    o.mode = Mode::Garbage;
    return true;
  }
  if ((word == "cut" || word == "stall") && argc == 4) {
    o.mode = word == "cut" ? Mode::Cut : Mode::Stall;
    o.at = std::atol(argv[2]);
    o.real = argv[3];
    return true;
  }
  if (word == "count" && argc == 3) {
    o.mode = Mode::Count;
    o.real = argv[2];
    return true;
  }
  return false;
}

Client accepted(int listener, const Options& o) {
  Client c;
  c.fd = accept(listener, nullptr, nullptr);
  if (o.mode == Mode::Garbage) {
    // A reply header that claims more than follows, in no byte order a server uses.
    const std::uint8_t noise[] = {'G', 'A', 'R', 'B', 'A', 'G', 0x20, 0x00, 'E', '!', 0, 1, 2, 3};
    sendAll(c.fd, noise, sizeof noise);
  }
  if (!o.real.empty()) c.server = connectTo(o.real);
  return c;
}

// Passes what the client sent on, whole requests at a time, up to the one to act at.
void fromClient(Client& c, const Options& o) {
  std::uint8_t buf[65536];
  const ssize_t n = recv(c.fd, buf, sizeof buf, 0);
  if (n <= 0) {
    closeClient(c, o.mode);
    return;
  }
  c.pending.insert(c.pending.end(), buf, buf + n);
  while (std::size_t len = c.nextMessage()) {
    if (c.setUp && ++c.requests == o.at) {
      if (o.mode == Mode::Cut) closeClient(c, o.mode);
      else c.stalled = true;
      return;
    }
    c.setUp = true;
    if (!sendAll(c.server, c.pending.data(), len)) {
      closeClient(c, o.mode);
      return;
    }
    c.pending.erase(c.pending.begin(), c.pending.begin() + static_cast<std::ptrdiff_t>(len));
  }
}

void fromServer(Client& c, const Options& o) {
  std::uint8_t buf[65536];
  const ssize_t n = recv(c.server, buf, sizeof buf, 0);
  if (n <= 0 || !sendAll(c.fd, buf, static_cast<std::size_t>(n))) closeClient(c, o.mode);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::cerr << "usage: x_fault_server silent|garbage|cut K :REAL|stall K :REAL|count :REAL\n";
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  mkdir("/tmp/.X11-unix", 01777);
  int display = 90, listener = -1;
  for (; display < 200 && listener < 0; ++display) listener = listenOn(display);
  if (listener < 0) {
    std::cerr << "x_fault_server: no free display number\n";
    return 1;
  }
  --display;
  std::strncpy(listening, socketPath(display).c_str(), sizeof listening - 1);
  signal(SIGTERM, removeSocket);
  signal(SIGINT, removeSocket);
  std::cout << display << std::endl;

  const bool readsClients = o.mode != Mode::Silent && o.mode != Mode::Garbage;
  std::vector<Client> clients;
  for (;;) {
    std::vector<pollfd> fds{{listener, POLLIN, 0}};
    for (const Client& c : clients) {
      fds.push_back({c.stalled || !readsClients ? -1 : c.fd, POLLIN, 0});
      fds.push_back({c.stalled ? -1 : c.server, POLLIN, 0});
    }
    if (poll(fds.data(), fds.size(), -1) < 0) continue;
    if (fds[0].revents & POLLIN)
      if (Client c = accepted(listener, o); c.fd >= 0) clients.push_back(std::move(c));
    for (std::size_t i = 0; i < clients.size() && 2 + 2 * i < fds.size(); ++i) {
      Client& c = clients[i];
      if (fds[2 + 2 * i].fd >= 0 && fds[2 + 2 * i].revents) fromServer(c, o);
      if (c.fd >= 0 && fds[1 + 2 * i].fd >= 0 && fds[1 + 2 * i].revents) fromClient(c, o);
    }
    std::erase_if(clients, [](const Client& c) { return c.fd < 0; });
  }
}
