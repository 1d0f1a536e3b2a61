// The network side of ovisel-server: the account API (HTTPS), the storage gateway (HTTPS) and
// the web pages (plain HTTP), all on one multi-threaded I/O context. Password hashing and other
// slow account work run on a bounded pool of their own so the network threads stay free.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/AccountService.h"
#include "server/Clock.h"
#include "server/Gateway.h"

namespace server {

struct NetConfig {
  std::string address = "0.0.0.0";
  // 0 picks a free port (see the *Port() accessors), -1 leaves the listener out.
  int port = 9494;
  int storagePort = 9495;
  int webPort = 9480;
  std::string certFile;
  std::string keyFile;
  std::uint8_t mask = 90;
  int ioThreads = 1;
  int workThreads = 1;         // the pool that hashes passwords
  std::size_t hashQueue = 64;  // password checks waiting for the pool at most; more are busy
  GatewayKeys storageKeys;
  std::string storageFolder;
  std::string webFolder;
  int headerTimeoutSeconds = 15;
  int bodyTimeoutSeconds = 15;
  int shutdownGraceSeconds = 10;
  std::size_t accountBodyLimit = 4096;
  std::vector<std::string> trustedProxies;  // peers whose X-Forwarded-For is believed
  bool reusePort = false;                   // lets several processes share the ports (SO_REUSEPORT)
  int maxConnections = 0;  // open connections at most; 0 = what the descriptor limit allows
  int maxConnectionsPerAddress = 0;  // from one peer address (trusted proxies exempt); 0 = no cap
  // The core each network thread stays on (thread i takes entry i); empty = wherever the
  // kernel puts them.
  std::vector<int> threadCores;
};

// The cores the network threads of serving process `process` (of `processes`, each with
// `threads`) stay on: one each, in the order of `allowed` (the cores the server may use), when
// all processes' threads together are exactly as many as those cores; otherwise none (empty).
// Two network threads that the kernel put on one core wait out each other's slices at its clock
// tick (4 ms at 250 Hz) while the other core hashes; with fewer threads than cores, or more,
// another server on the same cores would be crowded onto the first ones.
std::vector<int> NetworkThreadCores(const std::vector<int>& allowed, int threads, int processes,
                                    int process);

class HttpServer {
 public:
  HttpServer(NetConfig config, AccountService& accounts, const Clock& clock);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds every listener (throws when one cannot be bound) and starts the threads.
  void Start();
  // Blocks until SIGTERM or SIGINT arrives, then shuts down gracefully.
  void RunUntilSignal();
  // Stops accepting, lets requests in flight finish (up to the grace time), closes idle
  // connections and joins the threads. Safe to call more than once.
  void Shutdown();

  int AccountPort() const;
  int StoragePort() const;
  int WebPort() const;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace server
