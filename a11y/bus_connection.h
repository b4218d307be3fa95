#pragma once
// A client's connection to the session bus on its local socket, driven by the event loop and
// never waiting on the bus: the login goes on as the socket is readable, calls are queued
// until it is done, and what comes is read a turn at a time into whole messages. Every
// buffer has a bound; a bus past one is given up on, as is one that breaks the protocol.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "a11y/bus_message.h"

namespace a11y::bus {

class Connection {
 public:
  // A login answer longer than this without its line's end is no bus's.
  static constexpr std::size_t MaxLoginLine = std::size_t{16} * 1024;
  // Bytes written and not yet taken by the bus: the few calls a client makes take far less.
  static constexpr std::size_t MaxQueued = std::size_t{64} * 1024;
  // Bytes read in one turn, so that a flood waits while the window gets its turn.
  static constexpr std::size_t ReadTurn = std::size_t{64} * 1024;

  // Connects to the first local socket in `addresses` ("unix:path=..." or
  // "unix:abstract=...", several split by ';') and sends the login, without waiting for
  // its answer; nullptr with the reason in `whyNot`.
  static std::unique_ptr<Connection> open(std::string_view addresses, std::string& whyNot);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The socket, to watch for reading.
  int descriptor() const { return fd_; }
  // Queues a method call, sent once the login is done; `call.serial` is set and returned.
  std::uint32_t call(Call call);
  // Reads what has come, at most ReadTurn bytes, and hands each whole message to `take`,
  // which may call(). False once the connection has ended, for the reason whyEnded() says.
  bool read(const std::function<void(const Message&)>& take);
  const std::string& whyEnded() const { return whyEnded_; }

 private:
  explicit Connection(int fd) : fd_(fd) {}
  bool end(std::string why);
  bool flush();
  bool logIn();

  int fd_;
  bool loggedIn_ = false;
  std::string in_;            // read; whole messages are taken from inAt_ on
  std::size_t inAt_ = 0;      // what in_ holds before it is taken
  std::string out_;           // to write
  std::string afterLogin_;    // calls made before the login is done
  std::uint32_t serial_ = 0;  // the last call's
  std::string whyEnded_;      // "" while the connection lasts
};

}  // namespace a11y::bus
