// The routes of routes.txt, read the same way by the picture test and the frame benchmark, and
// the small local web site a route can ask for (the about panel's version check answered with a
// newer version). Header-only: the benchmark has no test library to link.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

struct PanelRoute {
  std::string name;
  std::string commands;
  // "! web PATH BODY" lines: the files of a web site the run's settings point at ("" = none).
  std::map<std::string, std::string> site;
};

// "== NAME" begins a route; "#" lines are comments; "! web PATH BODY" adds a file to the route's
// web site; every other line is a scenario command of the route.
inline std::vector<PanelRoute> ReadPanelRoutes(const std::string& file) {
  std::vector<PanelRoute> routes;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("== ", 0) == 0) {
      routes.push_back({line.substr(3), "", {}});
    } else if (routes.empty()) {
      continue;
    } else if (line.rfind("! web ", 0) == 0) {
      const std::string rest = line.substr(6);
      const auto space = rest.find(' ');
      routes.back().site[rest.substr(0, space)] =
          space == std::string::npos ? "" : rest.substr(space + 1);
    } else {
      routes.back().commands += line + "\n";
    }
  }
  return routes;
}

// Serves a few files over HTTP on 127.0.0.1 (a free port) from a thread of its own, until it
// ends: GET of a listed path answers 200 and its body, anything else 404.
class LocalWebSite {
 public:
  explicit LocalWebSite(std::map<std::string, std::string> files) : files_(std::move(files)) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_, 8) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      return;
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LocalWebSite() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listen_ >= 0) ::close(listen_);
  }
  LocalWebSite(const LocalWebSite&) = delete;
  LocalWebSite& operator=(const LocalWebSite&) = delete;

  // 0 when the site could not be opened.
  int port() const { return port_; }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int client = ::accept(listen_, nullptr, nullptr);
      if (client < 0) continue;
      std::string request;
      char buffer[2048];
      while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd c{client, POLLIN, 0};
        if (::poll(&c, 1, 2000) <= 0) break;
        const ssize_t got = ::read(client, buffer, sizeof buffer);
        if (got <= 0) break;
        request.append(buffer, static_cast<size_t>(got));
      }
      // "GET /path HTTP/1.1"
      std::string path;
      if (request.rfind("GET ", 0) == 0) path = request.substr(4, request.find(' ', 4) - 4);
      const auto file = files_.find(path.empty() ? path : path.substr(1));
      const bool found = file != files_.end();
      const std::string body = found ? file->second : "not found\n";
      const std::string reply =
          std::string(found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
          "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
          "\r\nConnection: close\r\n\r\n" + body;
      for (size_t sent = 0; sent < reply.size();) {
        const ssize_t n = ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      ::close(client);
    }
  }

  std::map<std::string, std::string> files_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The settings file of a run whose route has a web site: the site is the one to ask.
inline std::string SettingsForSite(const LocalWebSite& site) {
  return "[web]\nsite = \"" + site.address() + "\"\n";
}

}  // namespace e2e
