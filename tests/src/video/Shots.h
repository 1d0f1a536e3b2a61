// A picture of the booted application's UI root, drawn by the toolkit's renderer on a software
// surface into the build tree, so that every screen of these tests can be looked at.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <string>

#include "gui/GRoot.h"
#include "gui/Renderer.h"

namespace testing_support {

inline bool Shot(gui::GRoot& root, int width, int height, const std::string& file) {
  std::filesystem::create_directories(OVISEL_SHOT_DIR);
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!sdl) {
    if (surface) SDL_FreeSurface(surface);
    return false;
  }
  SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
  SDL_RenderClear(sdl);
  {
    gui::Renderer renderer;
    renderer.Draw(sdl, root);
    SDL_RenderPresent(sdl);
    renderer.ClearCache();
  }
  const bool ok =
      IMG_SavePNG(surface, (std::filesystem::path(OVISEL_SHOT_DIR) / file).c_str()) == 0;
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace testing_support
