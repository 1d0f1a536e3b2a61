/*
 * Opens SDL_image on first use, binds its three functions once into a shared table and returns
 * that table, or null with the reason while the library is not open.
 */
#include "gui/SdlImage.h"

#include <utility>

#include "engine/LazyLibrary.h"
#include "engine/Log.h"

namespace gui {

const SdlImageApi* SdlImage(std::string* error) {
  static engine::LazyLibrary library{"libSDL2_image-2.0.so.0", "libSDL2_image.so"};
  static SdlImageApi api;
  static bool bound = false;
  if (!bound && library.Open()) {
    bound = true;
    library.Bind(api.IMG_Load_RW, "IMG_Load_RW");
    library.Bind(api.IMG_Load, "IMG_Load");
    library.Bind(api.IMG_SavePNG, "IMG_SavePNG");
  }
  if (!library.IsOpen()) {
    // Logged once however often callers ask; `error` is filled each time.
    static bool told = false;
    if (!std::exchange(told, true))
      engine::Log::Error("UI: " + library.error() + ": PNG files cannot be read or written");
    if (error) *error = library.error();
    return nullptr;
  }
  return &api;
}

}  // namespace gui
