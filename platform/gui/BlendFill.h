// Translucent rectangles blended straight into the surface a software renderer draws on, with
// the very pixels SDL's own blended fill gives (its rounding differs from its blits'), several
// times faster than SDL's per-pixel loop.
#pragma once

#include <SDL.h>

namespace gui {

// The pixels SDL's software renderer fills for a float rectangle of positive size.
SDL_Rect SoftwareFillPixels(const SDL_FRect& r);

// Blends `c` over `area` of `surface` (ARGB8888, the area inside it) as SDL's blended fill does:
// each colour channel becomes (255 - a) * dst / 255 + c * a / 255 and the alpha channel
// (255 - a) * dst / 255 + a, every division rounded down.
void BlendFill(SDL_Surface* surface, const SDL_Rect& area, SDL_Color c);

// Fills `rects` with `renderer`'s draw colour, blended, under its clip, straight into `surface`
// (the surface `renderer` is a software renderer for): the pixels SDL_RenderFillRectsF gives.
// False, with nothing drawn, where that is not sure (another render target, a viewport or
// scale, another blend mode or pixel format, a rectangle without area): then SDL is asked.
bool BlendFillRects(SDL_Renderer* renderer, SDL_Surface* surface, const SDL_FRect* rects, int n);

}  // namespace gui
