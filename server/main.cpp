// ovisel-server: the account server, the storage gateway and the web pages of Ovisel.
#include <sys/stat.h>
#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "engine/Log.h"
#include "server/AccountService.h"
#include "server/Crypto.h"
#include "server/DevCert.h"
#include "server/HttpServer.h"
#include "server/PasswordHasher.h"
#include "server/Settings.h"

#ifndef OVISEL_SERVER_WEB_DIR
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
  if (in && std::getline(in, secret) && secret.size() >= 32) return secret;
  secret = crypto::Hex(crypto::RandomBytes(32));
  mode_t old = umask(077);
  std::ofstream out(file, std::ios::trunc);
  umask(old);
  out << secret << '\n';
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return secret;
}

engine::LogLevel Level(const std::string& name) {
  if (name == "error") return engine::LogLevel::Error;
  if (name == "warning") return engine::LogLevel::Warning;
  return engine::LogLevel::Info;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"ovisel-server: Ovisel's account server, storage gateway and web pages"};
  std::string dataDir, configFile, dbUrl, logLevel;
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
  CLI11_PARSE(app, argc, argv);

  ServerSettings s;
  try {
    if (!dataDir.empty()) s.dataDir = dataDir;
    fs::create_directories(s.dataDir);
    if (configFile.empty() && fs::exists(fs::path(s.dataDir) / "ovisel-server.toml")) {
      configFile = (fs::path(s.dataDir) / "ovisel-server.toml").string();
    }
    if (!configFile.empty()) LoadSettingsFile(configFile, s);
    if (port != -2) s.port = port;
    if (app.count("--db")) s.dbUrl = dbUrl;
    if (!logLevel.empty()) s.logLevel = logLevel;
    if (threads >= 0) s.threads = threads;
    s.dev = dev;
    CheckSettings(s);
  } catch (const std::exception& e) {
    std::cerr << "ovisel-server: " << e.what() << '\n';
    return 2;
  }

  // Lines below the chosen level are dropped; the rest go to standard error.
  const engine::LogLevel minimum = Level(s.logLevel);
  engine::Log::SetQuiet(true);
  engine::Log::AddSink([minimum](const engine::LogLine& line) {
    if (line.level < minimum) return;
    static const char* names[] = {"info", "warning", "error"};
    std::cerr << names[static_cast<int>(line.level)] << ": " << line.text << '\n';
  });

  try {
    crypto::Init();
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int hashThreads = s.hashThreads > 0 ? s.hashThreads : static_cast<int>(cores);
    // Forked first, while this process has a single thread.
    std::unique_ptr<HashProcess> hasher = HashProcess::Start(hashThreads);
    NetConfig net;
    net.address = s.address;
    net.port = s.port;
    net.storagePort = s.storagePort;
    net.webPort = s.webPort;
    net.certFile = s.certFile;
    net.keyFile = s.keyFile;
    if (s.dev) {
      DevCertFiles files = EnsureDevCertificates(s.dataDir);
      if (net.certFile.empty()) net.certFile = files.certFile;
      if (net.keyFile.empty()) net.keyFile = files.keyFile;
      std::cout << "CA file: " << fs::absolute(files.caFile).string() << std::endl;
    }
    if (net.certFile.empty()) net.certFile = (fs::path(s.dataDir) / "server.pem").string();
    if (net.keyFile.empty()) net.keyFile = (fs::path(s.dataDir) / "server.key").string();
    net.mask = static_cast<std::uint8_t>(s.mask);
    net.ioThreads = s.threads > 0 ? s.threads : static_cast<int>(cores);
    net.workThreads = hashThreads;
    net.storageKeys = {
        s.accessKey, s.secretKey,
        s.publicBase.empty() ? "https://127.0.0.1:" + std::to_string(s.storagePort) : s.publicBase};
    net.storageFolder =
        s.storageFolder.empty() ? (fs::path(s.dataDir) / "videos").string() : s.storageFolder;
    fs::create_directories(net.storageFolder);
    net.webFolder = s.webFolder.empty() ? OVISEL_SERVER_WEB_DIR : s.webFolder;
    net.trustedProxies = s.trustedProxies;
    net.reusePort = true;

    std::unique_ptr<Database> db = s.dbUrl.empty()
                                       ? OpenSqlite((fs::path(s.dataDir) / "accounts.db").string())
                                       : OpenPostgres(s.dbUrl, "", net.ioThreads + net.workThreads);
    db->Migrate();

    std::unique_ptr<SmsSender> sms;
    if (s.smsSender == "webhook") {
      sms = MakeWebhookSender(s.webhookUrl, s.webhookToken, s.webhookCaFile);
    } else {
      sms = std::make_unique<OutboxSender>((fs::path(s.dataDir) / "sms-outbox.log").string());
    }
    SystemClock clock;
    AccountService accounts(
        *db, clock, *sms,
        AccountOptions{CodeSecret(s), crypto::HashLimits::Interactive(), hasher.get()});
    HttpServer httpServer(net, accounts, clock);
    httpServer.Start();
    engine::Log::Info("listening: accounts " + std::to_string(httpServer.AccountPort()) +
                      ", storage " + std::to_string(httpServer.StoragePort()) + ", web " +
                      std::to_string(httpServer.WebPort()) + " (" + db->Kind() + ", " +
                      std::to_string(net.ioThreads) + " threads)");
    httpServer.RunUntilSignal();
    engine::Log::Info("stopped");
  } catch (const std::exception& e) {
    std::cerr << "ovisel-server: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
