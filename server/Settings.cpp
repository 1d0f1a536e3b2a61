/*
 * Reads the TOML settings file into a ServerSettings and checks the result. LoadSettingsFile
 * builds a table of sections and keys, each key with a setter that checks the type and range and
 * then writes its field, and walks the parsed file against that table. A key absent from the file
 * keeps the value its field already had. The first problem throws SettingsError, and fields set
 * before it stay changed, so the settings should not be used after a failure.
 */
#include "server/Settings.h"

#include <toml++/toml.h>
#include <functional>
#include <map>

namespace server {
namespace {

// Gives, for example, "server.toml:12: listen.port", with the line where the value stands in the
// file.
std::string Where(const std::string& path, const toml::node& node, const std::string& key) {
  return path + ":" + std::to_string(node.source().begin.line) + ": " + key;
}

}  // namespace

void LoadSettingsFile(const std::string& path, ServerSettings& s) {
  toml::table root;
  try {
    // A file that cannot be opened also ends up in the handler below, as a parse_error.
    root = toml::parse_file(path);
  } catch (const toml::parse_error& e) {
    throw SettingsError(path + ":" + std::to_string(e.source().begin.line) + ": " +
                        std::string(e.description()));
  }
  using Setter = std::function<bool(const toml::node&)>;
  // The setters made here and below keep references to fields of s, so they may not outlive this
  // call. They return false instead of throwing because only the loop at the end knows the section
  // and key to name.
  auto text = [](std::string& field) -> Setter {
    return [&field](const toml::node& n) {
      if (!n.is_string()) return false;
      field = *n.value<std::string>();
      return true;
    };
  };
  auto integer = [](int& field, std::int64_t low, std::int64_t high) -> Setter {
    return [&field, low, high](const toml::node& n) {
      if (!n.is_integer()) return false;
      std::int64_t v = *n.value<std::int64_t>();
      // The range is checked on the 64-bit value, before the cast: 4294967297 would otherwise be
      // cut to 1 and pass as a port.
      if (v < low || v > high) return false;
      field = static_cast<int>(v);
      return true;
    };
  };
  // Section name, then key name, then setter; a new setting needs an entry here to be accepted
  // from the file. The lower bound of hash_memory_mib is 64 because a single hash takes that many
  // MiB.
  const std::map<std::string, std::map<std::string, Setter>> keys = {
      {"listen",
       {{"address", text(s.address)},
        {"port", integer(s.port, 0, 65535)},
        {"storage_port", integer(s.storagePort, 0, 65535)},
        {"web_port", integer(s.webPort, 0, 65535)},
        {"threads", integer(s.threads, 0, 1024)},
        {"hash_threads", integer(s.hashThreads, 0, 1024)},
        {"hash_memory_mib", integer(s.hashMemoryMib, 64, 1 << 20)},
        {"hash_when_idle",
         [&s](const toml::node& n) {
           if (!n.is_boolean()) return false;
           s.hashWhenIdle = *n.value<bool>();
           return true;
         }},
        {"hash_slice_us", integer(s.hashSliceMicros, 0, 100'000)},
        {"pin_threads",
         [&s](const toml::node& n) {
           if (!n.is_boolean()) return false;
           s.pinThreads = *n.value<bool>();
           return true;
         }},
        {"processes", integer(s.processes, 1, 256)},
        {"max_connections", integer(s.maxConnections, 0, 10'000'000)},
        {"max_connections_per_address", integer(s.maxConnectionsPerAddress, 0, 10'000'000)},
        {"trusted_proxies",
         [&s](const toml::node& n) {
           if (!n.is_array()) return false;
           // The file's list replaces the earlier one instead of adding to it.
           s.trustedProxies.clear();
           for (const auto& item : *n.as_array()) {
             if (!item.is_string()) return false;
             s.trustedProxies.push_back(*item.value<std::string>());
           }
           return true;
         }}}},
      {"tls", {{"cert_file", text(s.certFile)}, {"key_file", text(s.keyFile)}}},
      {"wire", {{"mask", integer(s.mask, 0, 255)}}},
      {"storage",
       {{"access_key", text(s.accessKey)},
        {"secret_key", text(s.secretKey)},
        {"folder", text(s.storageFolder)},
        {"public_base", text(s.publicBase)}}},
      {"db", {{"url", text(s.dbUrl)}}},
      {"sms",
       {{"sender", text(s.smsSender)},
        {"webhook_url", text(s.webhookUrl)},
        {"webhook_token", text(s.webhookToken)},
        {"webhook_ca_file", text(s.webhookCaFile)},
        {"code_secret", text(s.codeSecret)}}},
      {"web", {{"folder", text(s.webFolder)}}},
      {"log", {{"level", text(s.logLevel)}}},
  };
  for (const auto& [sectionName, sectionNode] : root) {
    const std::string section(sectionName.str());
    auto known = keys.find(section);
    // Also catches a key written outside a section, such as a bare port = 1 at the top, and a
    // known section name given a plain value, such as listen = 5.
    if (known == keys.end() || !sectionNode.is_table()) {
      throw SettingsError(Where(path, sectionNode, section) + ": unknown section");
    }
    for (const auto& [keyName, node] : *sectionNode.as_table()) {
      const std::string key(keyName.str());
      auto setter = known->second.find(key);
      if (setter == known->second.end()) {
        throw SettingsError(Where(path, node, section + "." + key) + ": unknown key");
      }
      if (!setter->second(node)) {
        throw SettingsError(Where(path, node, section + "." + key) +
                            ": wrong type or value out of range");
      }
    }
  }
  // Runs after the whole file is read, since sms.sender and sms.webhook_url depend on each other
  // and may come in either order.
  CheckSettings(s);
}

void CheckSettings(const ServerSettings& s) {
  if (s.smsSender != "outbox" && s.smsSender != "webhook") {
    throw SettingsError("sms.sender must be \"outbox\" or \"webhook\"");
  }
  // With "outbox" the URL may stay empty.
  if (s.smsSender == "webhook" && s.webhookUrl.empty()) {
    throw SettingsError("sms.webhook_url is needed for the webhook sender");
  }
  if (s.logLevel != "info" && s.logLevel != "warning" && s.logLevel != "error") {
    throw SettingsError("log.level must be info, warning or error");
  }
  // rfind with position 0 matches only at the start, so this tests for a prefix; either spelling
  // of the scheme is accepted.
  if (!s.dbUrl.empty() && s.dbUrl.rfind("postgresql://", 0) != 0 &&
      s.dbUrl.rfind("postgres://", 0) != 0) {
    throw SettingsError("db.url must be \"\" (SQLite) or a postgresql:// URL");
  }
}

}  // namespace server
