// uishot PACKAGE COMPONENT OUT.png [--size WxH] [--assets DIR] [--page CONTROLLER=INDEX]...
//        [--time SECONDS] [--background RRGGBB]
// Renders one package component headless on the software renderer, as the program would draw it
// centred on a 1080-unit-high root, and writes the picture. Every package of the UI asset folder
// is loaded, so components that use Basics (or any other package) draw complete.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "gui/Gui.h"
#include "gui/Renderer.h"

namespace fs = std::filesystem;

namespace {

// Draws one component into a memory surface and saves that as a PNG, with no window involved. The
// command line is parsed first, then the packages are loaded, because the component can only be
// created by name once its package is known. Controller pages are set and time is advanced before
// the single draw. A bad command line exits with 2, a failure reported later with 1.
int Usage() {
  std::fprintf(stderr,
               "usage: uishot PACKAGE COMPONENT OUT.png [--size WxH] [--assets DIR]\n"
               "              [--page CONTROLLER=INDEX]... [--time SECONDS] "
               "[--background RRGGBB]\n");
  return 2;
}

// The built asset folder beside the program: <build>/bin/uishot -> <build>/assets.
fs::path DefaultAssets() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  // Without the link the path falls back to one relative to the working directory.
  if (ec) return "assets";
  return self.parent_path().parent_path() / "assets";
}

bool LoadPackages(const fs::path& uiDir) {
  std::ifstream in(uiDir / "files.txt");
  if (!in) {
    std::fprintf(stderr, "uishot: cannot read %s\n", (uiDir / "files.txt").c_str());
    return false;
  }
  std::string line;
  std::getline(in, line);
  std::stringstream names(line);
  std::string name;
  bool ok = true;
  while (std::getline(names, name, ',')) {
    // Skips entries that end in _res, such as Basics_res; the size test keeps the compare offset
    // from wrapping below zero on short names.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, "_res") == 0) continue;
    // A failed package does not stop the loop, so the rest are still tried, but the caller then
    // gives up.
    if (!gui::UIPackage::AddPackageFromFile((uiDir / name).string())) ok = false;
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  const std::string packageName = argv[1], componentName = argv[2], outFile = argv[3];
  int width = 1920, height = 1080;
  double seconds = 0;
  unsigned background = 0xE9EEF2;
  fs::path assets = DefaultAssets();
  std::vector<std::pair<std::string, int>> pages;
  for (int i = 4; i < argc; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    std::string value = argv[++i];
    if (arg == "--size") {
      // Both numbers must be read: 640x360 passes, while 640 alone yields one match and shows the
      // usage.
      if (std::sscanf(value.c_str(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
        return Usage();
    } else if (arg == "--assets") {
      assets = value;
    } else if (arg == "--time") {
      seconds = std::stod(value);
    } else if (arg == "--background") {
      background = static_cast<unsigned>(std::stoul(value, nullptr, 16));
    } else if (arg == "--page") {
      auto eq = value.find('=');
      if (eq == std::string::npos) return Usage();
      // Splits at the first equals sign, so tab=2 selects index 2 of controller tab.
      pages.emplace_back(value.substr(0, eq), std::stoi(value.substr(eq + 1)));
    } else {
      return Usage();
    }
  }

  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_Init(0) != 0) {
    std::fprintf(stderr, "uishot: %s\n", SDL_GetError());
    return 1;
  }
  auto root = gui::GRoot::Create();
  root->FitWindow(width, height);
  if (!LoadPackages(assets / "UI")) return 1;
  auto object = gui::UIPackage::CreateObject(packageName, componentName);
  // The cast gives null both for a missing object and for one that is not a component, so one
  // check covers both.
  auto* component = dynamic_cast<gui::GComponent*>(object.get());
  if (!component) {
    std::fprintf(stderr, "uishot: package %s has no component %s\n", packageName.c_str(),
                 componentName.c_str());
    return 1;
  }
  for (const auto& [controllerName, page] : pages) {
    gui::Controller* c = component->GetController(controllerName);
    if (!c) {
      std::fprintf(stderr, "uishot: %s has no controller %s\n", componentName.c_str(),
                   controllerName.c_str());
      return 1;
    }
    c->SetSelectedIndex(page);
  }
  root->AddChild(object);
  // Centres in root units: a 400-wide component in a 1920-wide root lands at x 760.
  component->SetXY((root->width() - component->width()) / 2,
                   (root->height() - component->height()) / 2);
  root->Advance(0);
  // Steps at most a thirtieth of a second, with the last step cut to fit: 0.05 seconds becomes
  // about 0.033 and 0.017.
  for (double t = 0; t < seconds; t += 1.0 / 30) root->Advance(std::min(1.0 / 30, seconds - t));

  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  // A failed surface also leaves this null, so the check below catches either failure.
  SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!sdl) {
    std::fprintf(stderr, "uishot: %s\n", SDL_GetError());
    return 1;
  }
  // Unpacks RRGGBB from the top byte down: E9EEF2 gives 233, 238, 242.
  SDL_SetRenderDrawColor(sdl, (background >> 16) & 0xFF, (background >> 8) & 0xFF,
                         background & 0xFF, 255);
  SDL_RenderClear(sdl);
  {
    gui::Renderer renderer;
    renderer.Draw(sdl, *root);
    // Flushes queued drawing into the surface, which is what gets saved.
    SDL_RenderPresent(sdl);
    // The cache is emptied while the SDL renderer still exists, since destroying that frees its
    // textures.
    renderer.ClearCache();
  }
  int rc = 0;
  if (IMG_SavePNG(surface, outFile.c_str()) != 0) {
    std::fprintf(stderr, "uishot: cannot write %s: %s\n", outFile.c_str(), SDL_GetError());
    // Only records the failure, so the teardown below still runs.
    rc = 1;
  }
  // The renderer goes before the surface it draws on.
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
  root.reset();
  gui::UIPackage::RemoveAllPackages();
  SDL_Quit();
  return rc;
}
