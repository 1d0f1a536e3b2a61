// SDL_image, opened when a PNG is first decoded or written rather than when the program starts:
// the package pictures come decoded by the build, so a start-up normally never needs it.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <string>

namespace gui {

struct SdlImageApi {
  SDL_Surface* (*IMG_Load_RW)(SDL_RWops* src, int freesrc) = nullptr;
  SDL_Surface* (*IMG_Load)(const char* file) = nullptr;
  int (*IMG_SavePNG)(SDL_Surface* surface, const char* file) = nullptr;
};

// The library's functions; null, with the reason in `error`, when it cannot be opened.
const SdlImageApi* SdlImage(std::string* error = nullptr);

}  // namespace gui
