// A window's frames at 1920x1080 on a test's play screen, whose clock counts down over a
// full-screen picture: a frame in which nothing changed, one in which the clock ticks (its
// drawing and showing alone, as the window's frames also wait for their time), and a whole
// redraw, each a median in milliseconds, on every way of showing a window this machine has:
// the offscreen video driver drawing in software, the offscreen driver with EGL, and a virtual
// display (Xvfb, started by xvfb-run on the cores this benchmark runs on) with the renderer SDL
// chooses, with the software renderer asked for and with OpenGL asked for (kept even when its
// driver rasterises on the processor). Each row names the renderer SDL chose and
// where the picture is kept. The program measured is the build's, or the one given as the first
// argument (to measure another build side by side).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Output {
  const char* name;
  bool xvfb;
  std::string environment;  // assignments put before the command
};

struct Row {
  std::string output, renderer, picture, error;
  double idle = 0, tick = 0, full = 0, cold = 0;
  double drawnShare = 0;
  long long partial = 0, whole = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : OVISEL_PROGRAM;
  fs::path dir = fs::temp_directory_path() / ("ovisel-window-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // 90 running frames take three seconds of a window's time: the clock ticks in two or three.
  std::ofstream(dir / "s.txt") << "size 1920x1080\nwait 1\nopen GaborTest\nwait 1\n"
                                  "tap GaborTest/panel/Btn_Start\nwait 1\nframe-cost 90\nquit\n";
  const std::string quiet = "SDL_AUDIODRIVER=dummy WAYLAND_DISPLAY= ";
  const Output outputs[] = {
      {"offscreen, software", false, "SDL_VIDEODRIVER=offscreen SDL_VIDEO_EGL_DRIVER=none"},
      {"offscreen, EGL", false, "SDL_VIDEODRIVER=offscreen"},
      {"Xvfb", true, "SDL_VIDEODRIVER=x11"},
      {"Xvfb, software asked for", true, "SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software"},
      {"Xvfb, OpenGL asked for", true, "SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=opengl"},
  };
  const bool haveXvfb = fs::exists("/usr/bin/xvfb-run");
  std::vector<Row> rows;
  for (const Output& o : outputs) {
    Row row;
    row.output = o.name;
    if (o.xvfb && !haveXvfb) {
      row.error = "no xvfb-run";
      rows.push_back(row);
      continue;
    }
    fs::remove_all(dir / "data");
    std::string command = quiet + o.environment + " " +
                          (o.xvfb ? "/usr/bin/xvfb-run -a -s '-screen 0 1920x1080x24' " : "") +
                          program + " --data " + (dir / "data").string() + " --script - < " +
                          (dir / "s.txt").string() + " > " + (dir / "out.txt").string() +
                          " 2>/dev/null";
    (void)std::system(command.c_str());
    std::ifstream in(dir / "out.txt");
    for (std::string line; std::getline(in, line);) {
      nlohmann::json reply;
      try {
        reply = nlohmann::json::parse(line);
      } catch (const std::exception&) {
        continue;
      }
      if (reply.value("ok", true) == false && row.error.empty())
        row.error = reply.value("error", "failed");
      if (reply.value("command", "") != "frame-cost" || !reply["result"].is_object()) continue;
      const auto& cost = reply["result"];
      row.renderer = cost.value("renderer", "");
      row.picture = cost.value("picture", "");
      row.idle = cost["idle"]["median_ms"];
      row.full = cost["full"]["median_ms"];
      row.cold = cost["full_cold"]["median_ms"];
      row.tick = cost["running"].value("drawing_render_median_ms", 0.0);
      row.drawnShare = cost["running"]["drawn_share"];
      row.partial = cost["running"]["partial"];
      row.whole = cost["running"]["whole"];
    }
    if (row.renderer.empty() && row.error.empty()) row.error = "no frame-cost answer";
    rows.push_back(row);
  }
  std::printf("%-26s %-10s %-30s %9s %9s %9s %9s %14s\n", "window", "renderer", "picture kept in",
              "idle ms", "tick ms", "full ms", "cold ms", "tick frames");
  int failed = 0;
  for (const Row& r : rows) {
    if (!r.error.empty()) {
      std::printf("%-26s not measured: %s\n", r.output.c_str(), r.error.c_str());
      failed += r.error != "no xvfb-run";
      continue;
    }
    // Tick frames: drawn again in part / whole, and the share of the pixels they drew.
    std::printf("%-26s %-10s %-30s %9.3f %9.3f %9.3f %9.3f %4lld/%lld %5.2f%%\n", r.output.c_str(),
                r.renderer.c_str(), r.picture.c_str(), r.idle, r.tick, r.full, r.cold, r.partial,
                r.whole, 100 * r.drawnShare);
  }
  fs::remove_all(dir);
  return failed == 0 ? 0 : 1;
}
