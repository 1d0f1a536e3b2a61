// ovisel-server's settings: the TOML file's keys, defaults for a local run, and the flags that
// override them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace server {

struct ServerSettings {
  std::string dataDir = "data";
  // [listen]
  std::string address = "0.0.0.0";
  int port = 9494;
  int storagePort = 9495;
  int webPort = 9480;
  int threads = 0;          // 0 = one per core
  int processes = 1;        // serving processes sharing the ports (SO_REUSEPORT)
  int hashThreads = 0;      // password hashing threads, 0 = one per core
  int hashMemoryMib = 256;  // memory all hashes of one process may use at once (64 MiB each)
  // Hashes run only on processor time the network threads leave (SCHED_IDLE): the lowest
  // heartbeat latency during many logins, for a machine that runs nothing else busy (other work
  // that keeps the cores busy would starve the logins).
  bool hashWhenIdle = false;
  // While hashing, a thread gives up its core this often to anything else that wants it, so a
  // network thread waits at most about this long behind a hash; 0 = only at the kernel's tick.
  int hashSliceMicros = 500;
  // Each network thread stays on a core of its own when the network threads of all processes
  // are as many as the cores the server may use (as they are by default).
  bool pinThreads = true;
  int maxConnections = 0;              // per process; 0 = what the descriptor limit allows
  int maxConnectionsPerAddress = 256;  // per process and peer address; 0 = no cap
  // Load balancers whose X-Forwarded-For names the client (rate limits count the client).
  std::vector<std::string> trustedProxies;
  // [tls]
  std::string certFile;  // "" = server.pem in the data folder
  std::string keyFile;   // "" = server.key in the data folder
  // [wire]
  int mask = 90;
  // [storage]
  std::string accessKey;
  std::string secretKey;
  std::string storageFolder;  // "" = videos/ in the data folder
  std::string publicBase;     // "" = https://127.0.0.1:<storage_port>
  // [db]
  std::string dbUrl;  // "" = SQLite file in the data folder
  // [sms]
  std::string smsSender = "outbox";
  std::string webhookUrl;
  std::string webhookToken;
  std::string webhookCaFile;
  std::string codeSecret;  // "" = a random secret kept in the data folder
  // [web]
  std::string webFolder;  // "" = the pages installed with the server
  // [log]
  std::string logLevel = "info";
  bool dev = false;
};

class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a settings file over `settings`; unknown keys, wrong types and values out of range stop
// with the file, line and key named.
void LoadSettingsFile(const std::string& path, ServerSettings& settings);
// Checks values that flags may have set as well.
void CheckSettings(const ServerSettings& settings);

}  // namespace server
