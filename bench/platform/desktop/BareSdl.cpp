// The floor the program's start-up is measured against: a bare SDL program that makes the same
// headless 1920x1080 surface and software renderer, opens the same CJK font and draws one title
// once, then presents, says so on standard output and ends.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>

int main() {
  if (SDL_Init(0) != 0 || TTF_Init() != 0) return 1;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) return 1;
  TTF_Font* font =
      TTF_OpenFontIndex("/usr/share/fonts/opentype/noto/NotoSansCJK-Medium.ttc", 60, 2);
  if (!font)
    font = TTF_OpenFontIndex("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 60, 2);
  if (!font) return 1;
  SDL_SetRenderDrawColor(renderer, 196, 229, 248, 255);
  SDL_RenderClear(renderer);
  SDL_Surface* text = TTF_RenderUTF8_Blended(font, "用户登录", SDL_Color{255, 255, 255, 255});
  SDL_Texture* tex = text ? SDL_CreateTextureFromSurface(renderer, text) : nullptr;
  if (!tex) return 1;
  SDL_Rect dst{(1920 - text->w) / 2, 40, text->w, text->h};
  SDL_RenderCopy(renderer, tex, nullptr, &dst);
  SDL_RenderPresent(renderer);
  // The benchmark times the run to this line.
  std::puts("presented");
  std::fflush(stdout);
  SDL_DestroyTexture(tex);
  SDL_FreeSurface(text);
  TTF_CloseFont(font);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  TTF_Quit();
  SDL_Quit();
  return 0;
}
