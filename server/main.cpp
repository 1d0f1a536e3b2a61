// ovisel-server: the account server, the storage gateway and the web pages of Ovisel.
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "engine/Log.h"
#include "server/AccountService.h"
#include "server/Crypto.h"
#include "server/DataFolder.h"
#include "server/DevCert.h"
#include "server/HttpServer.h"
#include "server/PasswordHasher.h"
#include "server/Settings.h"

#ifndef OVISEL_SERVER_WEB_DIR
// Fallback for a build that defines no folder; being relative, it is looked up from the server's
// working directory.
#define OVISEL_SERVER_WEB_DIR "web"
#endif

namespace fs = std::filesystem;
using namespace server;

namespace {

// The code secret keys the HMAC of stored SMS codes. Without a configured one, a random secret is
// made once and kept (owner-readable only) in the data folder.
std::string CodeSecret(const ServerSettings& s) {
  if (!s.codeSecret.empty()) return s.codeSecret;
  const fs::path file = fs::path(s.dataDir) / "code-secret";
  std::ifstream in(file);
  std::string secret;
  // A missing file or a first line shorter than 32 characters leads to a new secret. One made
  // below has 64 hex characters (32 bytes, two each), so the next start accepts it.
  if (in && std::getline(in, secret) && secret.size() >= 32) return secret;
  secret = crypto::Hex(crypto::RandomBytes(32));
  // The file must be created with the narrow mask in force: 0666 less 077 leaves 0600. The mask
  // belongs to the whole process, so it is put back once the file is open.
  mode_t old = umask(077);
  std::ofstream out(file, std::ios::trunc);
  umask(old);
  out << secret << '\n';
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return secret;
}

// A name other than error and warning counts as info.
engine::LogLevel Level(const std::string& name) {
  if (name == "error") return engine::LogLevel::Error;
  if (name == "warning") return engine::LogLevel::Warning;
  return engine::LogLevel::Info;
}

// One serving process: its hashing child, its database connection and its listeners.
int RunProcess(const ServerSettings& s, const NetConfig& net, int hashThreads,
               const std::string& codeSecret) {
  try {
    // Forked first, while this process has a single thread.
    std::unique_ptr<HashProcess> hasher = HashProcess::Start(
        hashThreads, s.hashWhenIdle, std::chrono::microseconds(s.hashSliceMicros));
    // SQLite divides a 16 MiB page cache by the network threads, held between 1 and 8 MiB each: 4
    // threads give 4 MiB, 32 give 1 MiB. PostgreSQL is told the network and hashing threads
    // together.
    std::unique_ptr<Database> db =
        s.dbUrl.empty() ? OpenSqlite((fs::path(s.dataDir) / "accounts.db").string(), net.ioThreads)
                        : OpenPostgres(s.dbUrl, "", net.ioThreads + net.workThreads);
    db->Migrate();
    std::unique_ptr<SmsSender> sms;
    if (s.smsSender == "webhook") {
      sms = MakeWebhookSender(s.webhookUrl, s.webhookToken, s.webhookCaFile);
    } else {
      sms = std::make_unique<OutboxSender>((fs::path(s.dataDir) / "sms-outbox.log").string());
    }
    SystemClock clock;
    // The order of these locals matters: they are destroyed in reverse, so the HTTP server goes
    // first, then the account service, and only then the clock, sender, database and hasher they
    // were given.
    AccountService accounts(
        *db, clock, *sms,
        AccountOptions{codeSecret, crypto::HashLimits::Interactive(), hasher.get()});
    HttpServer httpServer(net, accounts, clock);
    httpServer.Start();
    engine::Log::Info("listening: accounts " + std::to_string(httpServer.AccountPort()) +
                      ", storage " + std::to_string(httpServer.StoragePort()) + ", web " +
                      std::to_string(httpServer.WebPort()) + " (" + db->Kind() + ", " +
                      std::to_string(net.ioThreads) + " threads)");
    httpServer.RunUntilSignal();
    engine::Log::Info("stopped");
    return 0;
  } catch (const std::exception& e) {
    // Reported here rather than thrown on, since a worker passes this function's result straight
    // to _exit as its exit status.
    std::cerr << "ovisel-server: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"ovisel-server: Ovisel's account server, storage gateway and web pages"};
  std::string dataDir, configFile, dbUrl, logLevel;
  // The starting values stand for "not given": the port option takes 0 and above, so -2 cannot
  // come from the command line, and 0 threads is a real choice, hence -1.
  int port = -2;
  int threads = -1;
  bool dev = false;
  app.add_option("--data", dataDir, "data folder (database, certificates, SMS outbox)");
  app.add_option("--config", configFile, "settings file (default: ovisel-server.toml in --data)");
  app.add_flag("--dev", dev, "make a development CA and certificate in the data folder");
  app.add_option("--port", port, "port of the account API")->check(CLI::Range(0, 65535));
  app.add_option("--db", dbUrl, "database URL (\"\" = SQLite in --data, or postgresql://...)");
  app.add_option("--log-level", logLevel, "info, warning or error");
  app.add_option("--threads", threads, "network threads (0 = one per core)")
      ->check(CLI::Range(0, 1024));
  int processes = -1;
  app.add_option("--processes", processes, "serving processes sharing the ports (default 1)")
      ->check(CLI::Range(1, 256));
  CLI11_PARSE(app, argc, argv);

  ServerSettings s;
  try {
    // The folder is set first because the default settings file is looked for in it. That file may
    // be absent; one named with --config is loaded without such a check.
    if (!dataDir.empty()) s.dataDir = dataDir;
    if (configFile.empty() && fs::exists(fs::path(s.dataDir) / "ovisel-server.toml")) {
      configFile = (fs::path(s.dataDir) / "ovisel-server.toml").string();
    }
    if (!configFile.empty()) LoadSettingsFile(configFile, s);
    // Options go in after the file, so they win over it, and the check then sees the final values.
    if (port != -2) s.port = port;
    // Counted rather than tested for empty, since an empty URL is a choice of its own: it selects
    // SQLite over a URL from the settings file.
    if (app.count("--db")) s.dbUrl = dbUrl;
    if (!logLevel.empty()) s.logLevel = logLevel;
    if (threads >= 0) s.threads = threads;
    if (processes > 0) s.processes = processes;
    s.dev = dev;
    CheckSettings(s);
  } catch (const std::exception& e) {
    std::cerr << "ovisel-server: " << e.what() << '\n';
    return 2;
  }

  // Lines below the chosen level are dropped; the rest go to standard error.
  const engine::LogLevel minimum = Level(s.logLevel);
  engine::Log::SetQuiet(true);
  // The comparison and the index into names both need the levels numbered info 0, warning 1, error
  // 2.
  engine::Log::AddSink([minimum](const engine::LogLine& line) {
    if (line.level < minimum) return;
    static const char* names[] = {"info", "warning", "error"};
    // One write per line, so the lines of several processes do not interleave.
    std::string text = std::string(names[static_cast<int>(line.level)]) + ": " + line.text + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
  });

  try {
    PrepareDataFolder(s.dataDir);
    crypto::Init();
    // The cores this process may run on (a server pinned with taskset gets as many threads).
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<int> allowedCores;
    {
      cpu_set_t allowed;
      CPU_ZERO(&allowed);
      // If the call fails, the count from hardware_concurrency stays and the core list is left
      // empty.
      if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
        cores = static_cast<unsigned>(CPU_COUNT(&allowed));
        for (int c = 0; c < CPU_SETSIZE; ++c) {
          if (CPU_ISSET(c, &allowed)) allowedCores.push_back(c);
        }
      }
    }
    const int processes = std::max(1, s.processes);
    NetConfig net;
    net.address = s.address;
    net.port = s.port;
    net.storagePort = s.storagePort;
    net.webPort = s.webPort;
    net.certFile = s.certFile;
    net.keyFile = s.keyFile;
    if (s.dev) {
      DevCertFiles files = EnsureDevCertificates(s.dataDir);
      // Configured paths win over the development ones, and the defaults below fill in only what
      // is still empty.
      if (net.certFile.empty()) net.certFile = files.certFile;
      if (net.keyFile.empty()) net.keyFile = files.keyFile;
      std::cout << "CA file: " << fs::absolute(files.caFile).string() << std::endl;
    }
    if (net.certFile.empty()) net.certFile = (fs::path(s.dataDir) / "server.pem").string();
    if (net.keyFile.empty()) net.keyFile = (fs::path(s.dataDir) / "server.key").string();
    net.mask = static_cast<std::uint8_t>(s.mask);
    // A configured count is per process; otherwise the cores are split: 8 cores and 3 processes
    // give 2 threads each, 2 cores and 4 processes give 0, raised to 1.
    net.ioThreads = s.threads > 0 ? s.threads : std::max(1, static_cast<int>(cores) / processes);
    // Each hash maps its own memory: the threads of one process together stay within
    // hash_memory_mib.
    const std::size_t perHash = crypto::HashLimits::Interactive().memLimit >> 20;
    // With, say, 64 MiB a hash, a 256 MiB budget allows 4 threads; a budget below one hash still
    // gives 1. The smaller of this and the configured or per-core count is used.
    const int byMemory =
        std::max(1, static_cast<int>(static_cast<std::size_t>(s.hashMemoryMib) / perHash));
    const int hashThreads =
        std::min(byMemory, s.hashThreads > 0 ? s.hashThreads
                                             : std::max(1, static_cast<int>(cores) / processes));
    net.workThreads = hashThreads;
    net.hashQueue = static_cast<std::size_t>(8 * hashThreads);
    net.storageKeys = {
        s.accessKey, s.secretKey,
        s.publicBase.empty() ? "https://127.0.0.1:" + std::to_string(s.storagePort) : s.publicBase};
    net.storageFolder =
        s.storageFolder.empty() ? (fs::path(s.dataDir) / "videos").string() : s.storageFolder;
    fs::create_directories(net.storageFolder);
    net.webFolder = s.webFolder.empty() ? OVISEL_SERVER_WEB_DIR : s.webFolder;
    net.trustedProxies = s.trustedProxies;
    net.maxConnections = s.maxConnections;
    net.maxConnectionsPerAddress = s.maxConnectionsPerAddress;
    net.reusePort = true;
    // Settled before the workers are forked, so they hold the same secret and a code stored by one
    // can be checked by another.
    const std::string codeSecret = CodeSecret(s);

    if (processes > 1) {
      // Several processes share the ports through SO_REUSEPORT; this one only supervises them.
      // Signals are blocked before forking so none is lost; each worker unblocks its own.
      sigset_t set;
      // sigwait below needs these signals blocked: one that arrives while the workers are being
      // started stays pending until then.
      sigemptyset(&set);
      sigaddset(&set, SIGTERM);
      sigaddset(&set, SIGINT);
      sigprocmask(SIG_BLOCK, &set, nullptr);
      std::vector<pid_t> workers;
      for (int i = 0; i < processes; ++i) {
        pid_t pid = fork();
        if (pid < 0) throw std::runtime_error("fork failed");
        if (pid == 0) {
          sigprocmask(SIG_UNBLOCK, &set, nullptr);
          if (s.pinThreads) {
            net.threadCores = NetworkThreadCores(allowedCores, net.ioThreads, processes, i);
          }
          // _exit ends the worker without running main's destructors or exit handlers, and without
          // flushing stdio buffers copied from the parent.
          _exit(RunProcess(s, net, hashThreads, codeSecret));
        }
        workers.push_back(pid);
      }
      int number = 0;
      sigwait(&set, &number);
      engine::Log::Info("signal " + std::to_string(number) + ": stopping the workers");
      // The workers are all signalled before the first is waited for, so they shut down side by
      // side.
      for (pid_t pid : workers) kill(pid, SIGTERM);
      int status = 0;
      for (pid_t pid : workers) waitpid(pid, &status, 0);
      engine::Log::Info("stopped");
      return 0;
    }
    if (s.pinThreads) net.threadCores = NetworkThreadCores(allowedCores, net.ioThreads, 1, 0);
    return RunProcess(s, net, hashThreads, codeSecret);
  } catch (const std::exception& e) {
    std::cerr << "ovisel-server: " << e.what() << '\n';
    return 1;
  }
}
