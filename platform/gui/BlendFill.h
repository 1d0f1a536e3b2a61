// Translucent rectangles blended straight into the surface a software renderer draws on, with
// the very pixels SDL's own blended fill gives (its rounding differs from its blits'), several
// times faster than SDL's per-pixel loop.
#pragma once

#include <SDL.h>

namespace gui {

// Whether the blends below may take eight pixels at a time where the processor can (on by
// default; the same pixels either way): true if they will.
bool UseAvx2Blends(bool allow);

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

// Copies `from` of `src` stretched to `to` of `surface` (both ARGB8888, the rectangles inside
// them, their sizes different), blended and modulated by `mod` as SDL's software renderer does
// for a stretched blended copy: the nearest pixel in 16.16 steps from half a step in, its colour
// and alpha modulated, then premultiplied and laid over, every division by 255 rounded down.
void BlendCopyScaled(const SDL_Surface* src, const SDL_Rect& from, SDL_Surface* surface,
                     const SDL_Rect& to, SDL_Color mod);

// BlendCopyScaled for a copy `renderer` would make of a texture whose pixels are `src` (same
// size), with the texture's colour and alpha modulation `mod`, blended: false, with nothing
// drawn, where the result might differ (another render target, a viewport or scale, a clip or
// the surface's edge cutting `to`, a copy one to one).
bool BlendCopyScaledInto(SDL_Renderer* renderer, SDL_Surface* surface, const SDL_Surface* src,
                         const SDL_Rect& from, const SDL_Rect& to, SDL_Color mod);

// Copies `from` of `src` one to one to `to` of `surface` (both ARGB8888, the rectangles inside
// them), blended as SDL's blit does it: unmodulated (`mod` white and opaque), a pixel without
// alpha leaves the destination, an opaque one replaces it, any other gives each channel
// (s * a >> 8) + (d * (255 - a) >> 8), the alpha channel counting s as 255; modulated, as
// BlendCopyScaled blends.
void BlendCopy(const SDL_Surface* src, const SDL_Rect& from, SDL_Surface* surface, SDL_Point to,
               SDL_Color mod);

// BlendCopy for a blended copy `renderer` would make of a texture whose pixels are `src` (same
// size) with the texture's colour and alpha modulation `mod`, cut by the renderer's clip and the
// surface's edges: false, with nothing drawn, where the result might differ (another render
// target, a viewport or scale, a stretched copy, `from` not inside `src`).
bool BlendCopyInto(SDL_Renderer* renderer, SDL_Surface* surface, const SDL_Surface* src,
                   const SDL_Rect& from, const SDL_Rect& to, SDL_Color mod);

// The copy `renderer` would make of `from` (all of it where null) of `texture` to `to` as the
// texture stands, one to one: blended as BlendCopyInto (with the texture's colour and alpha
// modulation), or unblended and unmodulated, its pixels as they are. The pixels are `pixels`
// (the texture's size) where given, otherwise those a streaming ARGB8888 texture of the
// software renderer holds. False, with nothing drawn, for any other copy or where the pixels are
// not at hand.
bool CopyTextureInto(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Texture* texture,
                     const SDL_Surface* pixels, const SDL_Rect* from, const SDL_Rect& to);

}  // namespace gui
