#include "gui/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>

#include "engine/VideoPlayer.h"
#include "gui/BlendFill.h"
#include "gui/Fonts.h"
#include "gui/GButton.h"
#include "gui/GGraph.h"
#include "gui/GGroup.h"
#include "gui/GImage.h"
#include "gui/GLoader.h"
#include "gui/GMovieClip.h"
#include "gui/GRoot.h"
#include "gui/GTextField.h"
#include "gui/PixelPages.h"
#include "gui/SdlImage.h"
#include "gui/UIPackage.h"

namespace gui {

namespace {

// Units of making (see Renderer::spreadMaking): a pixel of a texture made, and a text's
// pixels: a glyph's square per character composed, twenty per glyph rasterised for the first
// time.
constexpr long long kTextureUnits = 2;
long long TextUnits(const GTextField& text, const std::string& shown, int pixelSize) {
  long long chars = 0;
  for (unsigned char c : shown) chars += (c & 0xC0) != 0x80;
  const long long fresh = Fonts::NewGlyphs(shown, text.font(), pixelSize, text.bold());
  return (chars + 20LL * fresh) * pixelSize * pixelSize;
}

Vec2 Perspective(const Renderer::Level& l, Vec2 p) {
  double rad = l.angle * M_PI / 180.0;
  double dx = p.x - l.pivotX;
  double z = dx * std::sin(rad);
  double s = l.focal / std::max(1.0, l.focal + z);
  return {l.pivotX + dx * std::cos(rad) * s, l.pivotY + (p.y - l.pivotY) * s};
}

// Set by Map when a point fell at or behind a camera; the primitive is then not drawn.
bool gBehind = false;

Vec2 Map(const Renderer::Chain& chain, Vec2 p) {
  for (int i = static_cast<int>(chain.size()) - 1; i >= 0; --i) {
    const Renderer::Level& l = chain[i];
    if (l.perspective) p = Perspective(l, p);
    p = l.affine.Apply(p);
    if (l.projective && !l.projection.Apply(p, p)) gBehind = true;
  }
  return p;
}

bool HasPerspective(const Renderer::Chain& chain) {
  return std::any_of(chain.begin(), chain.end(),
                     [](const auto& l) { return l.perspective || l.projective; });
}

// Adds a level, folding plain affine steps together so a tree without perspective keeps a
// chain of one level.
Renderer::Chain Push(const Renderer::Chain& chain, const Renderer::Level& level) {
  Renderer::Chain out = chain;
  if (!out.empty() && !out.back().perspective) {
    Renderer::Level merged = level;
    merged.affine = out.back().affine * level.affine;
    merged.projective = out.back().projective;
    merged.projection = out.back().projection;
    out.back() = merged;
  } else {
    out.push_back(level);
  }
  return out;
}

Renderer::Level LevelOf(const GObject& obj) {
  Renderer::Level l;
  Affine offset;
  if (GComponent* p = obj.parent()) {
    offset.tx = -p->contentOffset().x;
    offset.ty = -p->contentOffset().y;
  }
  l.affine = offset * obj.LocalToParent();
  if (obj.rotationY() != 0) {
    l.perspective = true;
    l.pivotX = obj.pivotX() * obj.width();
    l.pivotY = obj.pivotY() * obj.height();
    l.angle = obj.rotationY();
    l.focal = obj.focalLength();
  }
  return l;
}

double ChainScale(const Renderer::Chain& chain) {
  Vec2 o = Map(chain, {0, 0}), x = Map(chain, {100, 0}), y = Map(chain, {0, 100});
  double sx = std::hypot(x.x - o.x, x.y - o.y) / 100, sy = std::hypot(y.x - o.x, y.y - o.y) / 100;
  return std::max(1e-3, std::sqrt(sx * sy));
}

// A chain that only scales and moves (no rotation, no perspective) can use the renderer's
// rectangle calls, which are much faster than general triangles on the software renderer.
bool AxisAligned(const Renderer::Chain& chain) {
  if (chain.size() != 1 || chain[0].perspective || chain[0].projective) return false;
  const Affine& m = chain[0].affine;
  return std::fabs(m.b) < 1e-9 && std::fabs(m.c) < 1e-9 && m.a > 0 && m.d > 0;
}

// A chain whose levels only scale (upright) and move, with turns in perspective about the
// vertical axis: vertical lines stay vertical.
bool VerticalTurn(const Renderer::Chain& chain) {
  return std::all_of(chain.begin(), chain.end(), [](const Renderer::Level& l) {
    return std::fabs(l.affine.b) < 1e-9 && std::fabs(l.affine.c) < 1e-9 && l.affine.d > 0;
  });
}

SDL_Color ToSdl(Color c, double alpha) {
  return {static_cast<Uint8>(c >> 24), static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8),
          static_cast<Uint8>(std::clamp((c & 0xFF) * alpha, 0.0, 255.0))};
}

void BoxBlur(std::vector<Uint8>& px, int w, int h, int r) {
  if (r <= 0 || w <= 0 || h <= 0) return;
  std::vector<Uint8> tmp(px.size());
  auto pass = [&](const std::vector<Uint8>& src, std::vector<Uint8>& dst, bool horizontal) {
    int lines = horizontal ? h : w, len = horizontal ? w : h;
    for (int line = 0; line < lines; ++line) {
      auto at = [&](int i) -> size_t {
        i = std::clamp(i, 0, len - 1);
        return horizontal ? (static_cast<size_t>(line) * w + i) * 4
                          : (static_cast<size_t>(i) * w + line) * 4;
      };
      int sum[4] = {0, 0, 0, 0};
      for (int i = -r; i <= r; ++i)
        for (int c = 0; c < 4; ++c) sum[c] += src[at(i) + c];
      int n = 2 * r + 1;
      for (int i = 0; i < len; ++i) {
        size_t o = at(i);
        for (int c = 0; c < 4; ++c) dst[o + c] = static_cast<Uint8>(sum[c] / n);
        size_t add = at(i + r + 1), sub = at(i - r);
        for (int c = 0; c < 4; ++c) sum[c] += src[add + c] - src[sub + c];
      }
    }
  };
  for (int iter = 0; iter < 2; ++iter) {
    pass(px, tmp, true);
    pass(tmp, px, false);
  }
}

}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() {
  ClearCache();
}

void Renderer::ClearCache() {
  for (auto& [k, t] : images_)
    if (t) SDL_DestroyTexture(t);
  for (auto& [k, t] : files_)
    if (t) SDL_DestroyTexture(t);
  for (auto& [k, e] : texts_) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.pixels) SDL_FreeSurface(e.pixels);
    ReleaseCanvas(e.canvas);
  }
  for (auto& [k, e] : sprites_) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    ReleaseCanvas(e.canvas);
  }
  for (Canvas& c : spare_) SDL_DestroyTexture(c.texture);
  spare_.clear();
  sparePixels_ = 0;
  for (auto& [k, surf] : surfaces_)
    if (surf) SDL_FreeSurface(surf);
  for (auto& [k, v] : videos_)
    if (v.texture) SDL_DestroyTexture(v.texture);
  videos_.clear();
  sprites_.clear();
  surfaces_.clear();
  opaque_.clear();
  if (target_) SDL_DestroyTexture(target_);
  if (flat_) SDL_DestroyTexture(flat_);
  flat_ = nullptr;
  if (backdrop_) SDL_DestroyTexture(backdrop_);
  backdrop_ = nullptr;
  backdropValid_ = false;
  backdropList_.Clear();
  stablePrefix_ = 0;
  stableFrames_ = 0;
  list_.Clear();
  prev_.Clear();
  textureVersions_.clear();
  pixelsOf_.clear();
  valid_ = false;
  flatValid_ = false;
  images_.clear();
  files_.clear();
  texts_.clear();
  target_ = nullptr;
}

void Renderer::Record(SDL_Renderer* renderer, GRoot& root) {
  if (renderer != sdl_) {
    ClearCache();
    sdl_ = renderer;
  }
  ++frame_;
  list_.Clear();
  wasScaling_ = scaling_;
  scaling_ = false;
  // The host's draw colour and blend mode are put back afterwards.
  Uint8 savedR, savedG, savedB, savedA;
  SDL_BlendMode savedBlend;
  SDL_GetRenderDrawColor(renderer, &savedR, &savedG, &savedB, &savedA);
  SDL_GetRenderDrawBlendMode(renderer, &savedBlend);
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer, &outW, &outH);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  std::vector<Affine> eyes;
  if (root.stereo) {
    // Each eye gets half the width; the whole interface is fitted into it without distortion.
    double k = 0.5;
    for (int eye = 0; eye < 2; ++eye) {
      Affine e;
      e.a = e.d = k;
      e.tx = eye * outW / 2.0 + (outW / 2.0 - root.width() * root.scaleX() * k) / 2 - root.x() * k +
             root.x() * 0;
      e.ty = (outH - root.height() * root.scaleY() * k) / 2;
      eyes.push_back(e);
    }
  } else {
    eyes.push_back(Affine{});
  }
  std::vector<EyeView> views;
  if (root.world) {
    views = ComputeEyeViews(*root.world, root, outW, outH);
    if (SceneIsFlat(*root.world, views, root, outW, outH)) views.clear();
  }
  if (!views.empty()) {
    for (std::size_t i = 0; i < views.size(); ++i) {
      pass_ = i;
      DrawEye(views[i], root, *root.world);
    }
    pass_ = 0;
    eyes.clear();
  }
  for (const Affine& eye : eyes) {
    Level top;
    top.affine = eye * root.LocalToParent();
    Chain chain{top};
    SDL_Rect clip{0, 0, outW, outH};
    if (root.stereo) clip = {eye.tx >= outW / 2.0 ? outW / 2 : 0, 0, outW / 2, outH};
    SDL_RenderSetClipRect(renderer, &clip);
    for (auto& child : root.children()) DrawTree(*child, chain, 1.0, &clip);
  }
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_SetRenderDrawColor(renderer, savedR, savedG, savedB, savedA);
  SDL_SetRenderDrawBlendMode(renderer, savedBlend);
  outW_ = outW;
  outH_ = outH;
  Sweep();
  std::size_t same = 0;
  while (same < list_.cmds.size() && same < prev_.cmds.size() &&
         SameCmd(list_, list_.cmds[same], prev_, prev_.cmds[same]))
    ++same;
  stableFrames_ = same == stablePrefix_ ? stableFrames_ + 1 : 0;
  stablePrefix_ = same;
}

namespace {

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool SameColor(const SDL_Color& a, const SDL_Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  if (a.w <= 0 || a.h <= 0) return b;
  if (b.w <= 0 || b.h <= 0) return a;
  SDL_Rect out;
  SDL_UnionRect(&a, &b, &out);
  return out;
}

// Whole pixels around a floating box, with a pixel's margin for the renderer's rounding.
SDL_Rect Around(double x0, double y0, double x1, double y1) {
  int l = static_cast<int>(std::floor(x0)) - 1, t = static_cast<int>(std::floor(y0)) - 1;
  int r = static_cast<int>(std::ceil(x1)) + 1, b = static_cast<int>(std::ceil(y1)) + 1;
  return {l, t, std::max(0, r - l), std::max(0, b - t)};
}

}  // namespace

namespace {

// Covers smaller than this are not worth cutting other drawing around.
constexpr long long kMinCover = 64 * 64;

long long Area(const SDL_Rect& r) {
  return r.w > 0 && r.h > 0 ? static_cast<long long>(r.w) * r.h : 0;
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

SDL_Rect Shrunk(const SDL_Rect& r, int by) {
  return {r.x + by, r.y + by, std::max(0, r.w - 2 * by), std::max(0, r.h - 2 * by)};
}

// Adds the parts of `p` outside `hole` (at most four bands) to `out`.
void AddOutside(const SDL_Rect& p, const SDL_Rect& hole, std::vector<SDL_Rect>& out) {
  SDL_Rect in;
  if (!SDL_IntersectRect(&p, &hole, &in)) {
    out.push_back(p);
    return;
  }
  if (in.y > p.y) out.push_back({p.x, p.y, p.w, in.y - p.y});
  if (in.y + in.h < p.y + p.h) out.push_back({p.x, in.y + in.h, p.w, p.y + p.h - in.y - in.h});
  if (in.x > p.x) out.push_back({p.x, in.y, in.x - p.x, in.h});
  if (in.x + in.w < p.x + p.w) out.push_back({in.x + in.w, in.y, p.x + p.w - in.x - in.w, in.h});
}

SDL_Rect LargestRect(const std::vector<int>& left, const std::vector<int>& right);

// The largest rectangle of fully opaque pixels of an ARGB surface, searched among the rows'
// opaque runs through the centre column (the whole picture when it is all opaque).
SDL_Rect OpaqueArea(const SDL_Surface* s) {
  const int w = s->w, h = s->h;
  if (static_cast<long long>(w) * h < kMinCover || s->format->format != SDL_PIXELFORMAT_ARGB8888)
    return {0, 0, 0, 0};
  auto row = [&](int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                           static_cast<size_t>(y) * s->pitch);
  };
  bool all = true;
  for (int y = 0; y < h && all; ++y) {
    const Uint32* r = row(y);
    for (int x = 0; x < w; ++x)
      if ((r[x] >> 24) != 0xFF) {
        all = false;
        break;
      }
  }
  if (all) return {0, 0, w, h};
  const int cx = w / 2;
  std::vector<int> left(static_cast<size_t>(h), 0), right(static_cast<size_t>(h), 0);
  for (int y = 0; y < h; ++y) {
    const Uint32* r = row(y);
    if ((r[cx] >> 24) != 0xFF) continue;
    int l = cx, e = cx + 1;
    while (l > 0 && (r[l - 1] >> 24) == 0xFF) --l;
    while (e < w && (r[e] >> 24) == 0xFF) ++e;
    left[static_cast<size_t>(y)] = l;
    right[static_cast<size_t>(y)] = e;
  }
  return LargestRect(left, right);
}

// The largest rectangle inside the rows' runs [left, right) (a row without one has left ==
// right), its top searched at most 64 places.
SDL_Rect LargestRect(const std::vector<int>& left, const std::vector<int>& right) {
  const int h = static_cast<int>(left.size());
  SDL_Rect best{0, 0, 0, 0};
  const int step = std::max(1, h / 64);
  for (int a = 0; a < h; a += step) {
    int l = left[static_cast<size_t>(a)], e = right[static_cast<size_t>(a)];
    for (int b = a; b < h && e > l; ++b) {
      l = std::max(l, left[static_cast<size_t>(b)]);
      e = std::min(e, right[static_cast<size_t>(b)]);
      if (e <= l) break;
      if (static_cast<long long>(e - l) * (b - a + 1) > Area(best)) best = {l, a, e - l, b - a + 1};
    }
  }
  return best;
}

}  // namespace

void Renderer::Draw(SDL_Renderer* renderer, GRoot& root) {
  Record(renderer, root);
  Replay(nullptr);
  if (blur && blur->enabled && blur->radius > 0) ApplyBlur(nullptr, outW_, outH_);
  // What the output shows now depends on what was under it: the next Update draws it all.
  valid_ = false;
  std::swap(prev_, list_);
}

bool Renderer::MayMake(long long units) {
  if (!budgeted_) return true;
  // Something larger than a budget is made in a frame of its own, one that has done nothing
  // else: it waits for the next frame when it comes after other making, or first in a frame
  // that may have run other work (a screen's start-up, say) since the last one.
  const bool big = units > kMakingBudget;
  if (leftToMake_ || (made_ > 0 && made_ + units > kMakingBudget) ||
      (big && made_ == 0 && !bigWaited_)) {
    leftToMake_ = true;
    if (big) bigWaited_ = true;
    return false;
  }
  made_ += units;
  if (big) bigWaited_ = false;
  return true;
}

bool Renderer::Update(SDL_Renderer* renderer, GRoot& root, SDL_Color background,
                      bool keepsPicture) {
  // A frame that leaves some making for later is listed only to make what fits: its list is
  // dropped and the picture stays that of the last frame drawn, as do the counts kept of it.
  budgeted_ = spreadMaking && makingFrames_ < kMaxMakingFrames;
  made_ = 0;
  leftToMake_ = false;
  const bool scaling = scaling_, wasScaling = wasScaling_;
  const std::size_t stablePrefix = stablePrefix_;
  const int stableFrames = stableFrames_;
  Record(renderer, root);
  budgeted_ = false;
  // Drawing after much making would cost more than the frame: it is drawn in the next.
  if (spreadMaking && made_ * 2 > kMakingBudget && makingFrames_ < kMaxMakingFrames)
    leftToMake_ = true;
  if (leftToMake_) {
    scaling_ = scaling;
    wasScaling_ = wasScaling;
    stablePrefix_ = stablePrefix;
    stableFrames_ = stableFrames;
    ++makingFrames_;
    ++stats.framesMaking;
    root.HoldClock();
    return false;
  }
  makingFrames_ = 0;
  const bool blurOn = blur && blur->enabled && blur->radius > 0;
  const double radius = blurOn ? blur->radius : 0;
  const int filter = blurOn ? blur->fastFilter : 0;
  const bool sameFrame = valid_ && outW_ == prevW_ && outH_ == prevH_ &&
                         SameColor(background, prevBackground_) && blurOn == blurred_ &&
                         radius == prevBlurRadius_ && filter == prevBlurFilter_;
  SDL_Rect area{0, 0, 0, 0};
  bool full = !sameFrame || !keepsPicture || blurOn;
  bool changed = true;
  if (sameFrame) {
    changed = DirtyArea(area);
    if (changed && !full) {
      // Pictures drawn stretched, turned or as triangles are drawn whole: their pixels at the
      // edge of a clip depend on where the clip cuts them.
      bool grew = true;
      while (grew) {
        grew = false;
        for (const Cmd& c : list_.cmds) {
          if (!c.rigid || !SDL_HasIntersection(&c.bounds, &area)) continue;
          SDL_Rect u = Union(area, c.bounds);
          if (!SameRect(u, area)) {
            area = u;
            grew = true;
          }
        }
      }
      SDL_Rect screen{0, 0, outW_, outH_};
      SDL_Rect inside;
      if (!SDL_IntersectRect(&area, &screen, &inside)) {
        changed = false;
      } else {
        area = inside;
        // Past three quarters of the screen a whole redraw costs about the same. (Below, a
        // panel growing over a still screen costs less drawn in its own area than drawn whole
        // in a frame that also makes the picture of the still layers under it.)
        if (static_cast<long long>(area.w) * area.h * 4 > static_cast<long long>(outW_) * outH_ * 3)
          full = true;
      }
    }
  }
  prevW_ = outW_;
  prevH_ = outH_;
  prevBackground_ = background;
  blurred_ = blurOn;
  prevBlurRadius_ = radius;
  prevBlurFilter_ = filter;
  if (!changed) {
    ++stats.framesUnchanged;
    std::swap(prev_, list_);
    return false;
  }
  Uint8 savedR, savedG, savedB, savedA;
  SDL_BlendMode savedBlend;
  SDL_GetRenderDrawColor(renderer, &savedR, &savedG, &savedB, &savedA);
  SDL_GetRenderDrawBlendMode(renderer, &savedBlend);
  SDL_SetRenderDrawColor(renderer, background.r, background.g, background.b, background.a);
  // The background is not seen where one call's opaque drawing covers the whole area.
  SDL_Rect whole{0, 0, outW_, outH_};
  const SDL_Rect& cleared = full ? whole : area;
  const bool covered =
      cutCovered && std::any_of(list_.cmds.begin(), list_.cmds.end(),
                                [&](const Cmd& c) { return Contains(c.cover, cleared); });
  if (full) {
    SDL_RenderSetClipRect(renderer, nullptr);
    if (!covered) SDL_RenderClear(renderer);
    Replay(nullptr);
    if (blurOn) ApplyBlur(nullptr, outW_, outH_);
    ++stats.framesFull;
    stats.lastDirtyPixels = static_cast<long long>(outW_) * outH_;
    stats.lastDirty = whole;
  } else {
    SDL_RenderSetClipRect(renderer, &area);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    if (!covered) SDL_RenderFillRect(renderer, &area);
    Replay(&area);
    ++stats.framesPartial;
    stats.lastDirtyPixels = static_cast<long long>(area.w) * area.h;
    stats.lastDirty = area;
  }
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_SetRenderDrawColor(renderer, savedR, savedG, savedB, savedA);
  SDL_SetRenderDrawBlendMode(renderer, savedBlend);
  valid_ = true;
  std::swap(prev_, list_);
  return true;
}

std::uint64_t Renderer::VersionOf(SDL_Texture* tex) const {
  if (!tex) return 0;
  auto it = textureVersions_.find(tex);
  return it == textureVersions_.end() ? 0 : it->second;
}

void Renderer::Begin(Cmd& c, Cmd::Kind kind, SDL_Texture* tex) {
  c.kind = kind;
  c.clipped = SDL_RenderIsClipEnabled(sdl_) == SDL_TRUE;
  if (c.clipped) SDL_RenderGetClipRect(sdl_, &c.clip);
  c.texture = tex;
  if (tex) {
    c.textureVersion = VersionOf(tex);
    SDL_GetTextureColorMod(tex, &c.color.r, &c.color.g, &c.color.b);
    SDL_GetTextureAlphaMod(tex, &c.color.a);
    SDL_GetTextureBlendMode(tex, &c.blend);
  } else {
    SDL_GetRenderDrawColor(sdl_, &c.color.r, &c.color.g, &c.color.b, &c.color.a);
    SDL_GetRenderDrawBlendMode(sdl_, &c.blend);
  }
}

void Renderer::Finish(Cmd& c, SDL_Rect bounds) {
  SDL_Rect out = bounds;
  if (c.clipped && !SDL_IntersectRect(&bounds, &c.clip, &out)) return;  // draws nothing
  if (out.w <= 0 || out.h <= 0) return;
  c.bounds = out;
  c.cover = CoverOf(c);
  list_.cmds.push_back(c);
}

void Renderer::TouchFrom(SDL_Texture* tex, const SDL_Surface* s) {
  Touch(tex);
  SDL_Rect area = s ? OpaqueArea(s) : SDL_Rect{0, 0, 0, 0};
  if (Area(area) >= kMinCover) opaqueAreas_[tex] = area;
}

SDL_Rect Renderer::CoverOf(const Cmd& c) const {
  const SDL_Rect none{0, 0, 0, 0};
  SDL_Rect r = none;
  switch (c.kind) {
    case Cmd::Copy: {
      // An unblended copy replaces what it covers, whatever its alpha.
      if (c.blend == SDL_BLENDMODE_NONE) {
        r = c.rigid ? Shrunk(c.dst, 1) : c.dst;
        break;
      }
      if (c.blend != SDL_BLENDMODE_BLEND || c.color.a != 255) return none;
      auto it = opaqueAreas_.find(c.texture);
      if (it == opaqueAreas_.end()) return none;
      const SDL_Rect& opaque = it->second;
      if (c.rigid) {
        // Stretched: opaque where its whole source is, a pixel in from its edges.
        if (!Contains(opaque, c.src)) return none;
        r = Shrunk(c.dst, 1);
      } else {
        SDL_Rect in;
        if (!SDL_IntersectRect(&opaque, &c.src, &in)) return none;
        r = {c.dst.x + in.x - c.src.x, c.dst.y + in.y - c.src.y, in.w, in.h};
      }
      break;
    }
    case Cmd::Fill:
    case Cmd::FillF: {
      const bool opaque =
          c.blend == SDL_BLENDMODE_NONE || (c.blend == SDL_BLENDMODE_BLEND && c.color.a == 255);
      if (!opaque) return none;
      if (c.kind == Cmd::Fill) {
        r = c.dst;
      } else {
        // Whole pixels surely inside, however the renderer rounds the rectangle.
        const int x0 = static_cast<int>(std::floor(c.dstF.x)) + 1;
        const int y0 = static_cast<int>(std::floor(c.dstF.y)) + 1;
        const int x1 = static_cast<int>(std::floor(c.dstF.x + c.dstF.w)) - 1;
        const int y1 = static_cast<int>(std::floor(c.dstF.y + c.dstF.h)) - 1;
        r = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
      }
      break;
    }
    default:
      return none;
  }
  SDL_Rect out;
  if (Area(r) == 0 || !SDL_IntersectRect(&r, &c.bounds, &out)) return none;
  return out;
}

void Renderer::OutCopy(SDL_Texture* tex, const SDL_Rect* src, const SDL_Rect* dst) {
  Cmd c;
  Begin(c, Cmd::Copy, tex);
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  c.hasSrc = src != nullptr;
  c.src = src ? *src : SDL_Rect{0, 0, tw, th};
  c.dst = dst ? *dst : SDL_Rect{0, 0, outW_, outH_};
  c.rigid = c.src.w != c.dst.w || c.src.h != c.dst.h;
  Finish(c, c.dst);
}

void Renderer::OutCopyEx(SDL_Texture* tex, const SDL_Rect* src, const SDL_Rect* dst,
                         SDL_RendererFlip flip) {
  Cmd c;
  Begin(c, Cmd::CopyEx, tex);
  c.hasSrc = src != nullptr;
  if (src) c.src = *src;
  c.dst = *dst;
  c.flip = static_cast<std::uint8_t>(flip);
  c.rigid = true;
  Finish(c, c.dst);
}

void Renderer::OutGeometry(SDL_Texture* tex, const SDL_Vertex* v, int n, const int* idx, int ni) {
  if (n <= 0) return;
  Cmd c;
  Begin(c, Cmd::Geometry, tex);
  c.rigid = true;
  c.first = static_cast<std::uint32_t>(list_.vertices.size());
  c.count = static_cast<std::uint32_t>(n);
  list_.vertices.insert(list_.vertices.end(), v, v + n);
  c.firstIndex = static_cast<std::uint32_t>(list_.indices.size());
  c.indexCount = static_cast<std::uint32_t>(idx ? ni : 0);
  if (idx) list_.indices.insert(list_.indices.end(), idx, idx + ni);
  double x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
  for (int i = 1; i < n; ++i) {
    x0 = std::min<double>(x0, v[i].position.x);
    x1 = std::max<double>(x1, v[i].position.x);
    y0 = std::min<double>(y0, v[i].position.y);
    y1 = std::max<double>(y1, v[i].position.y);
  }
  Finish(c, Around(x0, y0, x1, y1));
}

void Renderer::OutFill(const SDL_Rect* r) {
  Cmd c;
  Begin(c, Cmd::Fill, nullptr);
  c.dst = *r;
  Finish(c, *r);
}

void Renderer::OutFillF(const SDL_FRect* r) {
  Cmd c;
  Begin(c, Cmd::FillF, nullptr);
  c.dstF = *r;
  Finish(c, Around(r->x, r->y, r->x + r->w, r->y + r->h));
}

void Renderer::OutFills(const SDL_FRect* r, int n) {
  if (n <= 0) return;
  Cmd c;
  Begin(c, Cmd::FillsF, nullptr);
  c.first = static_cast<std::uint32_t>(list_.rects.size());
  c.count = static_cast<std::uint32_t>(n);
  list_.rects.insert(list_.rects.end(), r, r + n);
  double x0 = r[0].x, y0 = r[0].y, x1 = r[0].x + r[0].w, y1 = r[0].y + r[0].h;
  for (int i = 1; i < n; ++i) {
    x0 = std::min<double>(x0, r[i].x);
    y0 = std::min<double>(y0, r[i].y);
    x1 = std::max<double>(x1, r[i].x + r[i].w);
    y1 = std::max<double>(y1, r[i].y + r[i].h);
  }
  Finish(c, Around(x0, y0, x1, y1));
}

void Renderer::Replay(const SDL_Rect* area) {
  backdropDrawn_ = false;
  partialReplay_ = area != nullptr;
  const std::size_t held = BackdropCalls();
  if (held > 0 && backdropDrawn_) {
    // The output shows the still start everywhere now: the rest is drawn over all of it.
    ReplayList(list_, nullptr, held, list_.cmds.size());
  } else if (held > 0) {
    ++stats.backdropCopies;
    ReplayList(list_, area, held, list_.cmds.size(), backdrop_);
  } else {
    ReplayList(list_, area);
  }
}

bool Renderer::CanKeepBackdrop() const {
  // Only where the picture is made exactly as the output would be: the software renderer on a
  // surface (the same blending on the same pixel format), not a window.
  SDL_RendererInfo info;
  return cutCovered && SDL_RenderGetWindow(sdl_) == nullptr && SDL_RenderTargetSupported(sdl_) &&
         SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

std::size_t Renderer::BackdropCalls() {
  if (!CanKeepBackdrop()) {
    backdropValid_ = false;
    return 0;
  }
  const SDL_Rect whole{0, 0, outW_, outH_};
  // What drawing calls [from, to) costs, in plain copies of a pixel: blended pixels cost
  // several plain ones.
  auto cost = [&](std::size_t from, std::size_t to) {
    long long sum = 0;
    for (std::size_t i = from; i < to; ++i)
      sum += Area(list_.cmds[i].bounds) * (list_.cmds[i].blend == SDL_BLENDMODE_NONE ? 1 : 4);
    return sum;
  };
  // A start that stayed the same over the last three frames.
  const std::size_t calls = stableFrames_ >= 2 ? std::min(stablePrefix_, list_.cmds.size()) : 0;
  const std::size_t kept = backdropList_.cmds.size();
  if (backdropValid_ && backdropW_ == outW_ && backdropH_ == outH_ && kept <= list_.cmds.size()) {
    bool same = true;
    for (std::size_t i = 0; i < kept && same; ++i)
      same = SameCmd(list_, list_.cmds[i], backdropList_, backdropList_.cmds[i]);
    // Kept unless the still start has grown by a good deal of drawing (a panel's layers have
    // come to rest over it).
    if (same && (calls <= kept || cost(kept, calls) < Area(whole) / 4)) return kept;
  }
  backdropValid_ = false;
  // Made when it holds a picture over the whole output (so nothing beneath it shows) and more
  // drawing than one plain copy of the output.
  if (calls < 2) return 0;
  bool coversAll = false;
  for (std::size_t i = 0; i < calls && !coversAll; ++i)
    coversAll = Contains(list_.cmds[i].cover, whole);
  if (!coversAll || cost(0, calls) < 3 * Area(whole)) return 0;
  // Not made while an animation scales something (or in its first frame at rest) in a frame
  // that draws a part of the picture again: making it draws the whole start and copies the whole
  // output, several times what that frame draws (a panel growing over a still screen redraws its
  // own area only).
  if (wasScaling_ && partialReplay_) return 0;
  // On the headless surface the still start is drawn on the output itself, with the renderer's
  // own blending, and its pixels copied into the picture; elsewhere it is drawn into a picture
  // the renderer can draw on.
  const bool fromSurface = surface && SDL_GetRenderTarget(sdl_) == nullptr && surface->w == outW_ &&
                           surface->h == outH_ &&
                           surface->format->format == SDL_PIXELFORMAT_ARGB8888;
  const int access = fromSurface ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_TARGET;
  int heldAccess = -1;
  if (backdrop_) SDL_QueryTexture(backdrop_, nullptr, &heldAccess, nullptr, nullptr);
  if (!backdrop_ || backdropW_ != outW_ || backdropH_ != outH_ || heldAccess != access) {
    if (backdrop_) SDL_DestroyTexture(backdrop_);
    backdrop_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, access, outW_, outH_);
    backdropW_ = outW_;
    backdropH_ = outH_;
    if (!backdrop_) return 0;
    SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
  }
  if (fromSurface) {
    ReplayList(list_, nullptr, 0, calls);
    SDL_RenderFlush(sdl_);
    backdropDrawn_ = true;  // the rest goes over the whole output, kept picture or not
    if (SDL_UpdateTexture(backdrop_, nullptr, surface->pixels, surface->pitch) != 0) return calls;
  } else {
    SDL_Rect savedClip;
    SDL_RenderGetClipRect(sdl_, &savedClip);
    const bool clipped = SDL_RenderIsClipEnabled(sdl_);
    // The host may draw into a picture of its own: drawing goes back there.
    SDL_Texture* hostTarget = SDL_GetRenderTarget(sdl_);
    if (SDL_SetRenderTarget(sdl_, backdrop_) != 0) return 0;
    ReplayList(list_, nullptr, 0, calls);
    SDL_SetRenderTarget(sdl_, hostTarget);
    SDL_RenderSetClipRect(sdl_, clipped ? &savedClip : nullptr);
  }
  backdropList_ = list_;
  backdropList_.cmds.resize(calls);
  backdropValid_ = true;
  ++stats.backdropsMade;
  return calls;
}

void Renderer::ReplayList(const DrawList& list, const SDL_Rect* area, std::size_t from,
                          std::size_t to, SDL_Texture* base) {
  to = std::min(to, list.cmds.size());
  // What lies under a plain copy that covers the whole area (a full-screen video) is not seen:
  // drawing starts with the last such copy.
  const SDL_Rect whole = area ? *area : SDL_Rect{0, 0, outW_, outH_};
  for (std::size_t i = to; i-- > from;) {
    const Cmd& c = list.cmds[i];
    if (c.kind != Cmd::Copy || c.blend != SDL_BLENDMODE_NONE) continue;
    SDL_Rect covered;
    if (SDL_IntersectRect(&c.bounds, &whole, &covered) && SameRect(covered, whole)) {
      stats.coveredCommands += static_cast<long long>(i - from) + (base ? 1 : 0);
      from = i;
      base = nullptr;
      break;
    }
  }
  // The larger opaque covers, in drawing order: what a call draws under a later cover is cut
  // away (or the call skipped), since that cover sets those pixels whatever lies beneath.
  std::vector<std::pair<std::size_t, SDL_Rect>> covers;
  for (std::size_t i = from; i < to; ++i) {
    SDL_Rect k = list.cmds[i].cover;
    if (!cutCovered || Area(k) < kMinCover) continue;
    if (area && !SDL_IntersectRect(&list.cmds[i].cover, area, &k)) continue;
    covers.emplace_back(i, k);
  }
  constexpr std::size_t kMaxPieces = 16;
  std::vector<SDL_Rect> pieces, next;
  std::size_t firstCover = 0;
  // The pieces of `start` that no cover after call `i` hides.
  auto visible = [&](SDL_Rect start, std::size_t i) {
    while (firstCover < covers.size() && covers[firstCover].first <= i) ++firstCover;
    pieces.assign(1, start);
    for (std::size_t k = firstCover; k < covers.size() && !pieces.empty(); ++k) {
      next.clear();
      for (const SDL_Rect& p : pieces) AddOutside(p, covers[k].second, next);
      if (next.size() > kMaxPieces) break;  // cut no finer: drawn over, as before
      std::swap(pieces, next);
    }
  };
  if (base && from > 0) {
    // The picture of calls [0, from), where no later call covers it.
    SDL_Rect all{0, 0, outW_, outH_};
    if (!area || SDL_IntersectRect(area, &all, &all)) {
      visible(all, from - 1);
      for (const SDL_Rect& p : pieces) {
        SDL_RenderSetClipRect(sdl_, &p);
        if (!CopyTextureInto(sdl_, cutCovered ? surface : nullptr, base, nullptr, &p, p))
          SDL_RenderCopy(sdl_, base, &p, &p);
      }
    }
  }
  for (std::size_t i = from; i < to; ++i) {
    const Cmd& c = list.cmds[i];
    SDL_Rect start = c.bounds;
    if (area && !SDL_IntersectRect(&c.bounds, area, &start)) continue;
    visible(start, i);
    if (pieces.empty()) continue;
    if (c.texture) {
      SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
      SDL_SetTextureAlphaMod(c.texture, c.color.a);
      SDL_SetTextureBlendMode(c.texture, c.blend);
    } else {
      SDL_SetRenderDrawColor(sdl_, c.color.r, c.color.g, c.color.b, c.color.a);
      SDL_SetRenderDrawBlendMode(sdl_, c.blend);
    }
    if (c.rigid) {
      // Drawn whole (its pixels depend on where a clip cuts it), in the area.
      SDL_Rect clip;
      if (area) {
        clip = *area;
        if (c.clipped && !SDL_IntersectRect(&c.clip, area, &clip)) continue;
        SDL_RenderSetClipRect(sdl_, &clip);
      } else {
        SDL_RenderSetClipRect(sdl_, c.clipped ? &c.clip : nullptr);
      }
      Issue(list, c);
      continue;
    }
    // A plain copy's own opaque part is copied unblended: an opaque pixel blended over anything
    // is that pixel.
    const bool split = cutCovered && c.kind == Cmd::Copy && c.blend == SDL_BLENDMODE_BLEND &&
                       Area(c.cover) >= kMinCover && c.color.r == 255 && c.color.g == 255 &&
                       c.color.b == 255 && c.color.a == 255;
    for (const SDL_Rect& p : pieces) {
      if (!split) {
        SDL_RenderSetClipRect(sdl_, &p);
        Issue(list, c);
        continue;
      }
      SDL_Rect inner;
      if (SDL_IntersectRect(&p, &c.cover, &inner)) {
        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
        SDL_RenderSetClipRect(sdl_, &inner);
        Issue(list, c);
        SDL_SetTextureBlendMode(c.texture, c.blend);
      }
      next.clear();
      AddOutside(p, c.cover, next);
      for (const SDL_Rect& q : next) {
        SDL_RenderSetClipRect(sdl_, &q);
        Issue(list, c);
      }
    }
  }
  SDL_RenderSetClipRect(sdl_, nullptr);
}

void Renderer::Issue(const DrawList& list, const Cmd& c) {
  // The renderer's own blending into the output surface; off with cutCovered, so that a plain
  // whole redraw draws through SDL alone.
  SDL_Surface* direct = cutCovered ? surface : nullptr;
  switch (c.kind) {
    case Cmd::Copy:
      // Copies of pictures whose pixels are at hand (package pictures, canvases) are made here,
      // with SDL's pixels: SDL's own blends go pixel by pixel, and its plain copies write past
      // the cache, so that what is drawn over them next reads them back from memory.
      if (direct) {
        auto px = pixelsOf_.find(c.texture);
        const SDL_Surface* pixels = px != pixelsOf_.end() ? px->second : nullptr;
        if (c.rigid && c.blend == SDL_BLENDMODE_BLEND && pixels &&
            BlendCopyScaledInto(sdl_, direct, pixels, c.src, c.dst, c.color))
          break;
        if (CopyTextureInto(sdl_, direct, c.texture, pixels, c.hasSrc ? &c.src : nullptr, c.dst))
          break;
      }
      SDL_RenderCopy(sdl_, c.texture, c.hasSrc ? &c.src : nullptr, &c.dst);
      break;
    case Cmd::CopyEx:
      SDL_RenderCopyEx(sdl_, c.texture, c.hasSrc ? &c.src : nullptr, &c.dst, 0, nullptr,
                       static_cast<SDL_RendererFlip>(c.flip));
      break;
    case Cmd::Geometry:
      SDL_RenderGeometry(sdl_, c.texture, list.vertices.data() + c.first, static_cast<int>(c.count),
                         c.indexCount ? list.indices.data() + c.firstIndex : nullptr,
                         static_cast<int>(c.indexCount));
      break;
    case Cmd::Fill: {
      // Translucent fills are blended into the output surface here: SDL's own blended fill is
      // several times slower (the same pixels).
      const SDL_FRect r{static_cast<float>(c.dst.x), static_cast<float>(c.dst.y),
                        static_cast<float>(c.dst.w), static_cast<float>(c.dst.h)};
      if (c.blend == SDL_BLENDMODE_BLEND && BlendFillRects(sdl_, direct, &r, 1)) break;
      SDL_RenderFillRect(sdl_, &c.dst);
      break;
    }
    case Cmd::FillF:
      if (c.blend == SDL_BLENDMODE_BLEND && BlendFillRects(sdl_, direct, &c.dstF, 1)) break;
      SDL_RenderFillRectF(sdl_, &c.dstF);
      break;
    case Cmd::FillsF: {
      const SDL_FRect* rects = list.rects.data() + c.first;
      const int n = static_cast<int>(c.count);
      if (c.blend == SDL_BLENDMODE_BLEND && BlendFillRects(sdl_, direct, rects, n)) break;
      SDL_RenderFillRectsF(sdl_, rects, n);
      break;
    }
  }
}

bool Renderer::SameCmd(const DrawList& a, const Cmd& x, const DrawList& b, const Cmd& y) const {
  if (x.kind != y.kind || x.clipped != y.clipped || x.hasSrc != y.hasSrc || x.flip != y.flip ||
      x.blend != y.blend || !SameColor(x.color, y.color) || x.texture != y.texture ||
      x.textureVersion != y.textureVersion || !SameRect(x.bounds, y.bounds) ||
      !SameRect(x.src, y.src) || !SameRect(x.dst, y.dst) || x.count != y.count ||
      x.indexCount != y.indexCount)
    return false;
  if (x.clipped && !SameRect(x.clip, y.clip)) return false;
  if (x.dstF.x != y.dstF.x || x.dstF.y != y.dstF.y || x.dstF.w != y.dstF.w || x.dstF.h != y.dstF.h)
    return false;
  if (x.kind == Cmd::Geometry) {
    for (std::uint32_t i = 0; i < x.count; ++i) {
      const SDL_Vertex& p = a.vertices[x.first + i];
      const SDL_Vertex& q = b.vertices[y.first + i];
      if (p.position.x != q.position.x || p.position.y != q.position.y ||
          p.tex_coord.x != q.tex_coord.x || p.tex_coord.y != q.tex_coord.y ||
          !SameColor(p.color, q.color))
        return false;
    }
    for (std::uint32_t i = 0; i < x.indexCount; ++i)
      if (a.indices[x.firstIndex + i] != b.indices[y.firstIndex + i]) return false;
  }
  if (x.kind == Cmd::FillsF) {
    for (std::uint32_t i = 0; i < x.count; ++i) {
      const SDL_FRect& p = a.rects[x.first + i];
      const SDL_FRect& q = b.rects[y.first + i];
      if (p.x != q.x || p.y != q.y || p.w != q.w || p.h != q.h) return false;
    }
  }
  return true;
}

bool Renderer::SameList(const DrawList& a, const DrawList& b) const {
  if (a.cmds.size() != b.cmds.size()) return false;
  for (std::size_t i = 0; i < a.cmds.size(); ++i)
    if (!SameCmd(a, a.cmds[i], b, b.cmds[i])) return false;
  return true;
}

bool Renderer::DirtyArea(SDL_Rect& area) const {
  const auto& now = list_.cmds;
  const auto& before = prev_.cmds;
  area = {0, 0, 0, 0};
  if (now.size() == before.size()) {
    // The same calls in the same order but for some: each pixel outside the changed calls'
    // old and new places is drawn by the same calls as before.
    for (std::size_t i = 0; i < now.size(); ++i)
      if (!SameCmd(list_, now[i], prev_, before[i]))
        area = Union(area, Union(now[i].bounds, before[i].bounds));
  } else {
    // Calls added or removed: what lies between the common start and the common end changed.
    std::size_t head = 0, n = now.size(), m = before.size();
    while (head < n && head < m && SameCmd(list_, now[head], prev_, before[head])) ++head;
    std::size_t tail = 0;
    while (tail < n - head && tail < m - head &&
           SameCmd(list_, now[n - 1 - tail], prev_, before[m - 1 - tail]))
      ++tail;
    for (std::size_t i = head; i < n - tail; ++i) area = Union(area, now[i].bounds);
    for (std::size_t i = head; i < m - tail; ++i) area = Union(area, before[i].bounds);
  }
  return area.w > 0 && area.h > 0;
}

void Renderer::DrawTree(GObject& obj, const Chain& parentChain, double alpha,
                        const SDL_Rect* clip) {
  if (!obj.InternalVisible()) return;
  double a = alpha * obj.alpha();
  if (GGroup* g = obj.group()) a *= g->alpha();
  if (a <= 0.001) return;
  if (obj.Type() == ObjectType::Group) return;
  // While an animation scales the object, what it and its children draw at their pixel size is
  // made for the scale it heads for and stretched.
  struct KeepRest {
    Renderer& r;
    double x, y;
    ~KeepRest() {
      r.restX_ = x;
      r.restY_ = y;
    }
  } keep{*this, restX_, restY_};
  if (Vec2 rest; obj.ScaleOnTheWay(rest)) {
    scaling_ = true;
    wasScaling_ = true;
    const double sx = std::fabs(obj.scaleX()), sy = std::fabs(obj.scaleY());
    if (sx > 1e-6 && sy > 1e-6 && std::fabs(rest.x) > 1e-6 && std::fabs(rest.y) > 1e-6) {
      restX_ *= std::fabs(rest.x) / sx;
      restY_ *= std::fabs(rest.y) / sy;
    }
  }
  Chain chain = Push(parentChain, LevelOf(obj));
  DrawSelf(obj, chain, a);
  auto* comp = dynamic_cast<GComponent*>(&obj);
  if (!comp || comp->numChildren() == 0) return;
  SDL_Rect inner = *clip;
  if (comp->clipChildren()) {
    Vec2 pts[4] = {Map(chain, {0, 0}), Map(chain, {obj.width(), 0}),
                   Map(chain, {obj.width(), obj.height()}), Map(chain, {0, obj.height()})};
    double minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (const Vec2& p : pts) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
    SDL_Rect box{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
                 static_cast<int>(std::ceil(maxX) - std::floor(minX)),
                 static_cast<int>(std::ceil(maxY) - std::floor(minY))};
    if (!SDL_IntersectRect(clip, &box, &inner)) return;
    SDL_RenderSetClipRect(sdl_, &inner);
  }
  // Children are drawn in the component's content space (shifted by its scroll offset).
  for (auto& child : comp->children()) DrawTree(*child, chain, a, &inner);
  if (comp->clipChildren()) SDL_RenderSetClipRect(sdl_, clip);
}

void Renderer::DrawSelf(GObject& obj, const Chain& chain, double alpha) {
  switch (obj.Type()) {
    case ObjectType::Graph: {
      auto& g = static_cast<GGraph&>(obj);
      if (g.shape() != GraphShape::Rect && DrawGraphSprite(g, chain, alpha)) return;
      double w = g.width(), h = g.height();
      std::vector<Vec2> pts;
      if (g.shape() == GraphShape::Rect) {
        if (g.lineSize() > 0) {
          double s = std::min({g.lineSize(), w / 2, h / 2});
          FillRect({0, 0, w, s}, g.lineColor(), alpha, chain);
          FillRect({0, h - s, w, s}, g.lineColor(), alpha, chain);
          FillRect({0, s, s, h - 2 * s}, g.lineColor(), alpha, chain);
          FillRect({w - s, s, s, h - 2 * s}, g.lineColor(), alpha, chain);
          FillRect({s, s, w - 2 * s, h - 2 * s}, g.color(), alpha, chain);
        } else {
          FillRect({0, 0, w, h}, g.color(), alpha, chain);
        }
        return;
      }
      auto shape = [&](double inset) {
        std::vector<Vec2> p;
        if (g.shape() == GraphShape::Ellipse) {
          int n = 64;
          for (int i = 0; i < n; ++i) {
            double t = 2 * M_PI * i / n;
            p.push_back(
                {w / 2 + (w / 2 - inset) * std::cos(t), h / 2 + (h / 2 - inset) * std::sin(t)});
          }
        } else {
          double r = std::max(0.0, std::min({g.radius(), w / 2, h / 2}) - inset);
          Vec2 centres[4] = {{w - inset - r, inset + r},
                             {w - inset - r, h - inset - r},
                             {inset + r, h - inset - r},
                             {inset + r, inset + r}};
          for (int c = 0; c < 4; ++c)
            for (int i = 0; i <= 10; ++i) {
              double t = (c * 90 - 90 + 9.0 * i) * M_PI / 180.0;
              p.push_back({centres[c].x + r * std::cos(t), centres[c].y + r * std::sin(t)});
            }
        }
        return p;
      };
      if (g.lineSize() > 0) {
        DrawPolygon(shape(0), g.lineColor(), alpha, chain);
        DrawPolygon(shape(g.lineSize()), g.color(), alpha, chain);
      } else {
        DrawPolygon(shape(0), g.color(), alpha, chain);
      }
      return;
    }
    case ObjectType::Image: {
      auto& img = static_cast<GImage&>(obj);
      const PackageItem* item = img.packageItem();
      if (!item) return;
      int tw = 0, th = 0;
      SDL_Texture* tex = TextureFor(item, item->bytes, &tw, &th, item->decoded);
      if (tex)
        DrawImage(obj.Id(), item, tex, tw, th, item->desc, {0, 0, obj.width(), obj.height()},
                  img.color(), alpha, chain);
      return;
    }
    case ObjectType::MovieClip: {
      auto& mc = static_cast<GMovieClip&>(obj);
      const PackageItem* item = mc.packageItem();
      if (!item || item->frameBytes.empty()) return;
      int f = std::clamp(mc.frame(), 0, static_cast<int>(item->frameBytes.size()) - 1);
      int tw = 0, th = 0;
      SDL_Texture* tex =
          TextureFor(item->frameBytes[f], item->frameBytes[f], &tw, &th, item->frameDecoded[f]);
      if (tex)
        DrawImage(obj.Id(), item->frameBytes[f], tex, tw, th, nullptr,
                  {0, 0, obj.width(), obj.height()}, mc.color(), alpha, chain);
      return;
    }
    case ObjectType::Loader: {
      auto& ld = static_cast<GLoader&>(obj);
      if (ld.isVideo()) {
        DrawVideo(ld, chain, alpha);
        return;
      }
      if (ld.picture()) {
        DrawPicture(ld, chain, alpha);
        return;
      }
      int tw = 0, th = 0;
      SDL_Texture* tex = nullptr;
      const ItemDesc* desc = nullptr;
      const void* key = nullptr;
      if (const PackageItem* item = ld.contentItem()) {
        if (item->type() == ItemType::Image) {
          tex = TextureFor(item, item->bytes, &tw, &th, item->decoded);
          desc = item->desc;
          key = item;
        } else if (!item->frameBytes.empty()) {
          tex =
              TextureFor(item->frameBytes[0], item->frameBytes[0], &tw, &th, item->frameDecoded[0]);
          key = item->frameBytes[0];
        }
      } else if (!ld.contentFile().empty()) {
        tex = TextureForFile(ld.contentFile(), &tw, &th);
      }
      if (tex)
        DrawImage(obj.Id(), key, tex, tw, th, desc, ld.ContentRect(), ld.color(), alpha, chain);
      return;
    }
    case ObjectType::TextField:
      DrawText(static_cast<GTextField&>(obj), chain, alpha);
      return;
    case ObjectType::TextInput:
      DrawText(static_cast<GTextField&>(obj), chain, alpha);
      DrawCaret(static_cast<GTextInput&>(obj), chain, alpha);
      return;
    default:
      return;
  }
}

void Renderer::DrawPicture(GLoader& ld, const Chain& chain, double alpha) {
  const Picture& picture = *ld.picture();
  SpriteEntry& e = sprites_[SpriteKey(ld.Id())];
  e.frame = frame_;
  const std::string want = "picture|" + std::to_string(picture.serial);
  if (e.key != want || !e.texture) {
    if (!MayMake(kTextureUnits * picture.width * picture.height)) return;
    if (e.texture) SDL_DestroyTexture(e.texture);
    e.key = want;
    e.texture = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                  picture.width, picture.height);
    if (!e.texture) return;
    SDL_UpdateTexture(e.texture, nullptr, picture.argb.data(), picture.width * 4);
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    Touch(e.texture);
    ++stats.picturesPrepared;
  }
  const Rect r = ld.FitRect(picture.width, picture.height);
  if (AxisAligned(chain)) {
    const Affine& m = chain[0].affine;
    // The picture is made at the size it is shown (its side the next whole pixel above the
    // loader's), so it is copied, not resampled.
    if (std::fabs(m.a * r.width - picture.width) < 1.5 &&
        std::fabs(m.d * r.height - picture.height) < 1.5) {
      const double cx = m.tx + m.a * (r.x + r.width / 2), cy = m.ty + m.d * (r.y + r.height / 2);
      DrawSprite(e.texture, static_cast<int>(std::lround(cx - picture.width / 2.0)),
                 static_cast<int>(std::lround(cy - picture.height / 2.0)), picture.width,
                 picture.height, ld.color(), alpha);
      return;
    }
  }
  DrawTextureRect(e.texture, r, {0, 0, 1, 1}, ld.color(), alpha, chain);
}

void Renderer::DrawVideo(GLoader& ld, const Chain& chain, double alpha) {
  engine::VideoPlayer* player = engine::VideoPlayer::Find(ld.videoPlayer());
  if (!player) return;
  const engine::VideoFrame& frame = player->CurrentFrame();
  bool half = ld.videoPart() != GLoader::VideoPart::Whole;
  // The picture keeps the video's own proportions whatever size the frame was rendered at.
  double sw = player->width() > 0 ? player->width() : frame.width;
  double sh = player->height() > 0 ? player->height() : frame.height;
  if (half) sw /= 2;
  Rect content = ld.FitRect(sw, sh);
  // mpv renders (and scales) on its own thread at the size the picture is shown at, so that
  // the copy here is one to one.
  double scale = ChainScale(chain);
  player->SetOutputSize(static_cast<int>(std::lround(content.width * scale * (half ? 2 : 1))),
                        static_cast<int>(std::lround(content.height * scale)));
  if (!frame.pixels || frame.width <= 0 || frame.height <= 0) return;
  VideoEntry& e = videos_[ld.videoPlayer()];
  if (!e.texture || e.w != frame.width || e.h != frame.height) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    e.texture = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                  frame.width, frame.height);
    if (e.texture) Touch(e.texture);
    e.w = frame.width;
    e.h = frame.height;
    e.serial = 0;
    if (!e.texture) return;
  }
  // A video is opaque: unblended, the software renderer's copy is a plain one.
  SDL_SetTextureBlendMode(e.texture, alpha >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  if (e.serial != frame.serial) {
    SDL_UpdateTexture(e.texture, nullptr, frame.pixels, frame.stride);
    Touch(e.texture);
    e.serial = frame.serial;
    ++stats.videoUploads;
  }
  SDL_FRect uv{0, 0, 1, 1};
  if (ld.videoPart() == GLoader::VideoPart::Left) uv = {0, 0, 0.5f, 1};
  if (ld.videoPart() == GLoader::VideoPart::Right) uv = {0.5f, 0, 0.5f, 1};
  DrawTextureRect(e.texture, content, uv, ld.color(), alpha, chain);
}

namespace {

// A texture of pixels made here (a label, a shape, a stretched picture), made streaming: the
// software renderer's streaming texture is a surface the renderer's own copies read (a static
// one is drawn by SDL, blended pixel by pixel), with the same pixels either way.
SDL_Texture* StreamingTexture(SDL_Renderer* renderer, SDL_Surface* pixels) {
  if (pixels->format->format != SDL_PIXELFORMAT_ARGB8888)
    return SDL_CreateTextureFromSurface(renderer, pixels);
  SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, pixels->w, pixels->h);
  if (t && SDL_UpdateTexture(t, nullptr, pixels->pixels, pixels->pitch) != 0) {
    SDL_DestroyTexture(t);
    t = nullptr;
  }
  return t;
}

}  // namespace

void Renderer::DrawText(GTextField& text, const Chain& chain, double alpha) {
  std::string shown = text.displayText();
  if (shown.empty()) return;
  // The scale its picture is made at: the chain's, or the one an animation heads for (the
  // picture then stretched to the chain's).
  const double restRatio = restX_ == 1 && restY_ == 1 ? 1 : std::sqrt(restX_ * restY_);
  double scale = ChainScale(chain) * restRatio;
  int pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize() * scale)));
  bool wraps = text.autoSize() != AutoSizeType::Both && !text.singleLine();
  int wrapPixels = wraps ? static_cast<int>(std::lround(text.width() * scale)) : 0;
  TextEntry& e = texts_[text.Id()];
  e.frame = frame_;
  auto* input = text.Type() == ObjectType::TextInput ? static_cast<GTextInput*>(&text) : nullptr;
  // Stretched each frame from its pixels while an animation scales it.
  const bool stretched = restRatio != 1 && !input && AxisAligned(chain);
  const bool same = e.version == text.version() && e.pixelSize == pixelSize &&
                    e.wrapPixels == wrapPixels && (e.texture || e.pixels);
  if (!stretched && e.pixels) {
    // At rest after an animation: the texture is made from the pixels the animation stretched
    // (rasterised at this size), as the text is not rasterised again.
    if (same && !e.texture && !MayMake(kTextureUnits * e.w * e.h)) return;
    ReleaseCanvas(e.canvas);
    if (same && !e.texture) {
      e.texture = StreamingTexture(sdl_, e.pixels);
      if (e.texture) {
        Touch(e.texture);
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
      }
    }
    SDL_FreeSurface(e.pixels);
    e.pixels = nullptr;
  }
  if (!same || (!stretched && !e.texture) || (stretched && !e.pixels)) {
    if (!MayMake(TextUnits(text, shown, pixelSize))) return;
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.pixels) SDL_FreeSurface(e.pixels);
    e.pixels = nullptr;
    e.canvas.key.clear();
    e.texture = nullptr;
    e.version = text.version();
    e.pixelSize = pixelSize;
    e.wrapPixels = wrapPixels;
    ++stats.textRasterised;
    TextLayout layout = Fonts::Layout(shown, text.font(), pixelSize, text.bold(), wrapPixels);
    SDL_Surface* canvas = Fonts::Paint(layout, text.font(), pixelSize, text.bold(), text.align(),
                                       text.color() | 0xFF);
    if (!canvas) return;
    e.w = canvas->w;
    e.h = canvas->h;
    if (stretched) {
      // Only stretched copies are drawn until the animation ends: the texture waits for then.
      e.pixels = canvas;
    } else {
      e.texture = StreamingTexture(sdl_, canvas);
      if (e.texture) Touch(e.texture);
      SDL_FreeSurface(canvas);
      if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    }
  }
  if (!e.texture && !(stretched && e.pixels)) return;
  double tw = e.w / scale, th = e.h / scale;
  double x = text.align() == AlignType::Left     ? 0
             : text.align() == AlignType::Center ? (text.width() - tw) / 2
                                                 : text.width() - tw;
  double y = text.verticalAlign() == VertAlignType::Top      ? 0
             : text.verticalAlign() == VertAlignType::Middle ? (text.height() - th) / 2
                                                             : text.height() - th;
  if (text.autoSize() == AutoSizeType::Both) x = y = 0;
  double a = alpha;
  if (stretched && e.pixels) {
    // Whole pixels, as a copy of the texture would stand.
    const Affine& m = chain[0].affine;
    const int x0 = static_cast<int>(std::lround(m.tx + m.a * x)),
              y0 = static_cast<int>(std::lround(m.ty + m.d * y));
    const int pw = static_cast<int>(std::lround(m.tx + m.a * (x + tw))) - x0,
              ph = static_cast<int>(std::lround(m.ty + m.d * (y + th))) - y0;
    if (pw <= 0 || ph <= 0) return;
    const std::string holds = std::to_string(pw) + "x" + std::to_string(ph);
    if (!Holds(e.canvas, holds)) {
      SDL_Surface* out = LockCanvas(e.canvas, pw, ph);
      if (!out) return;
      SDL_SoftStretchLinear(e.pixels, nullptr, out, nullptr);
      UnlockCanvas(e.canvas, out, false);
    }
    SDL_SetTextureBlendMode(e.canvas.texture, SDL_BLENDMODE_BLEND);
    DrawCanvas(e.canvas, x0, y0, pw, ph, 0xFFFFFF00u | (text.color() & 0xFF), a);
    return;
  }
  if (!input) {
    // Rasterised in its colour: only its alpha is applied here.
    DrawTextureRect(e.texture, {x, y, tw, th}, {0, 0, 1, 1}, 0xFFFFFF00u | (text.color() & 0xFF), a,
                    chain);
    return;
  }
  if (input->text().empty()) {
    a *= 0.5;  // the prompt
  } else if (text.align() == AlignType::Left) {
    x -= input->ScrollX();
  }
  // An input shows its text inside its field only: the part of the texture outside is cut off.
  Rect r{x, y, tw, th};
  double x0 = std::max(r.x, 0.0), x1 = std::min(r.x + r.width, text.width());
  double y0 = std::max(r.y, 0.0), y1 = std::min(r.y + r.height, text.height());
  if (x1 > x0 && y1 > y0) {
    SDL_FRect uv{static_cast<float>((x0 - r.x) / r.width),
                 static_cast<float>((y0 - r.y) / r.height), static_cast<float>((x1 - x0) / r.width),
                 static_cast<float>((y1 - y0) / r.height)};
    DrawTextureRect(e.texture, {x0, y0, x1 - x0, y1 - y0}, uv, 0xFFFFFF00u | (text.color() & 0xFF),
                    a, chain);
  }
}

void Renderer::DrawCaret(GTextInput& input, const Chain& chain, double alpha) {
  if (!input.focused() || !input.editable()) return;
  bool wraps = input.autoSize() != AutoSizeType::Both && !input.singleLine();
  if (wraps || input.align() != AlignType::Left) return;  // drawn for single-line fields
  double scale = ChainScale(chain);
  double lineHeight = input.fontSize() * 1.25;
  double y = input.verticalAlign() == VertAlignType::Top      ? 0
             : input.verticalAlign() == VertAlignType::Middle ? (input.height() - lineHeight) / 2
                                                              : input.height() - lineHeight;
  double width = std::max(2.0 / std::max(scale, 1e-6), input.fontSize() / 16.0);
  // Measured as the text was rasterised (at its pixel size), so that the bar meets the glyphs.
  double x = 0;
  if (!input.text().empty() && input.caret() > 0) {
    int pixelSize = std::max(1, static_cast<int>(std::lround(input.fontSize() * scale)));
    std::string before = Utf8Prefix(input.displayText(), input.caret());
    x = Fonts::Layout(before, input.font(), pixelSize, input.bold(), 0).width / scale -
        input.ScrollX();
  }
  x = std::clamp(x, 0.0, std::max(0.0, input.width() - width));
  FillRect({x, std::max(0.0, y), width, std::min(lineHeight, input.height())}, input.color() | 0xFF,
           alpha, chain);
}

void Renderer::DrawTextureRect(SDL_Texture* tex, Rect r, SDL_FRect uv, Color color, double alpha,
                               const Chain& chain) {
  if (r.width <= 0 || r.height <= 0) return;
  if (AxisAligned(chain)) {
    const Affine& m = chain[0].affine;
    SDL_FRect dst{static_cast<float>(m.tx + m.a * r.x), static_cast<float>(m.ty + m.d * r.y),
                  static_cast<float>(m.a * r.width), static_cast<float>(m.d * r.height)};
    SDL_Color c = ToSdl(color, alpha);
    if (tex) {
      int tw = 0, th = 0;
      SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
      SDL_Rect src{
          static_cast<int>(std::lround(uv.x * tw)), static_cast<int>(std::lround(uv.y * th)),
          static_cast<int>(std::lround(uv.w * tw)), static_cast<int>(std::lround(uv.h * th))};
      if (src.w <= 0 || src.h <= 0) return;
      SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(tex, c.a);
      // Whole pixels, and no stretching by a rounding pixel: a plain copy is the fast path.
      int x0 = static_cast<int>(std::lround(dst.x)), y0 = static_cast<int>(std::lround(dst.y));
      int w = static_cast<int>(std::lround(dst.x + dst.w)) - x0,
          h = static_cast<int>(std::lround(dst.y + dst.h)) - y0;
      if (std::abs(w - src.w) <= 1) w = src.w;
      if (std::abs(h - src.h) <= 1) h = src.h;
      SDL_Rect idst{x0, y0, w, h};
      OutCopy(tex, &src, &idst);
    } else {
      SDL_SetRenderDrawBlendMode(sdl_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
      OutFillF(&dst);
    }
    ++stats.quads;
    return;
  }
  if (HasPerspective(chain) && DrawVerticalStrips(tex, r, uv, color, alpha, chain)) return;
  int cols = HasPerspective(chain) ? 8 : 1, rows = HasPerspective(chain) ? 4 : 1;
  SDL_Color c = ToSdl(color, alpha);
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  v.reserve((cols + 1) * (rows + 1));
  gBehind = false;
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= cols; ++i) {
      double fx = static_cast<double>(i) / cols, fy = static_cast<double>(j) / rows;
      Vec2 p = Map(chain, {r.x + r.width * fx, r.y + r.height * fy});
      v.push_back({{static_cast<float>(p.x), static_cast<float>(p.y)},
                   c,
                   {static_cast<float>(uv.x + uv.w * fx), static_cast<float>(uv.y + uv.h * fy)}});
    }
  if (gBehind) return;  // partly behind the camera
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < cols; ++i) {
      int a = j * (cols + 1) + i, b = a + 1, d = a + cols + 1, e = d + 1;
      idx.insert(idx.end(), {a, b, e, a, e, d});
    }
  OutGeometry(tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
  ++stats.quads;
}

bool Renderer::DrawVerticalStrips(SDL_Texture* tex, Rect r, SDL_FRect uv, Color color, double alpha,
                                  const Chain& chain) {
  if (!VerticalTurn(chain)) return false;
  // Eight pixels a strip: the top and bottom edges' slope within a strip stays under a pixel at
  // the turns the carousel uses.
  constexpr double kStripPixels = 8;
  const Vec2 left = Map(chain, {r.x, r.y}), right = Map(chain, {r.x + r.width, r.y});
  const double drawn = std::fabs(right.x - left.x);
  if (drawn < 0.5) return true;
  int texW = 1, texH = 1;
  if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &texW, &texH);
  const double srcX = uv.x * texW, srcW = uv.w * texW;
  int strips = std::max(1, static_cast<int>(std::ceil(drawn / kStripPixels)));
  if (tex) strips = std::min(strips, std::max(1, static_cast<int>(std::floor(srcW))));
  const SDL_Color c = ToSdl(color, alpha);
  if (tex) {
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
  } else {
    SDL_SetRenderDrawBlendMode(sdl_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
  }
  const int srcTop = static_cast<int>(std::lround(uv.y * texH));
  const int srcRows = static_cast<int>(std::lround((uv.y + uv.h) * texH)) - srcTop;
  Vec2 top0 = left, bottom0 = Map(chain, {r.x, r.y + r.height});
  for (int i = 0; i < strips; ++i) {
    const double f1 = static_cast<double>(i + 1) / strips;
    const Vec2 top1 = Map(chain, {r.x + r.width * f1, r.y});
    const Vec2 bottom1 = Map(chain, {r.x + r.width * f1, r.y + r.height});
    // Shared whole-pixel edges: neighbouring strips neither overlap nor leave a gap.
    int x0 = static_cast<int>(std::lround(top0.x)), x1 = static_cast<int>(std::lround(top1.x));
    const bool mirrored = x1 < x0;
    if (mirrored) std::swap(x0, x1);
    const int y0 = static_cast<int>(std::lround((top0.y + top1.y) / 2));
    const int y1 = static_cast<int>(std::lround((bottom0.y + bottom1.y) / 2));
    if (x1 > x0 && y1 > y0) {
      SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
      if (tex) {
        const int s0 = static_cast<int>(std::lround(srcX + srcW * i / strips));
        const int s1 = static_cast<int>(std::lround(srcX + srcW * f1));
        SDL_Rect src{s0, srcTop, std::max(1, s1 - s0), srcRows};
        // Unflipped, a plain copy: SDL's flipped copy gives its pixels but first stretches and
        // flips the strip into new pictures.
        if (mirrored)
          OutCopyEx(tex, &src, &dst, SDL_FLIP_HORIZONTAL);
        else
          OutCopy(tex, &src, &dst);
      } else {
        OutFill(&dst);
      }
    }
    top0 = top1;
    bottom0 = bottom1;
  }
  ++stats.quads;
  return true;
}

void Renderer::FillRect(Rect r, Color color, double alpha, const Chain& chain) {
  DrawTextureRect(nullptr, r, {0, 0, 1, 1}, color, alpha, chain);
}

void Renderer::DrawSprite(SDL_Texture* tex, int x, int y, int w, int h, Color color, double alpha) {
  SDL_Color c = ToSdl(color, alpha);
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  SDL_Rect dst{x, y, w, h};
  OutCopy(tex, nullptr, &dst);
  ++stats.quads;
}

SDL_Surface* Renderer::LockCanvas(Canvas& c, int w, int h) {
  const std::string key = std::move(c.key);
  c.key.clear();  // until drawn
  if (w <= 0 || h <= 0) return nullptr;
  if (!c.texture || c.w < w || c.h < h) {
    // Room for the size the animation heads for, and a pixel or two for the rounding of the
    // place it ends at, so that it is not made anew as it grows.
    const double grow = std::max({1.0, restX_, restY_});
    const int wantW = std::max({w, c.w, static_cast<int>(std::ceil(w * grow)) + 2});
    const int wantH = std::max({h, c.h, static_cast<int>(std::ceil(h * grow)) + 2});
    ReleaseCanvas(c);
    // The smallest spare picture that holds it, else a new one.
    auto best = spare_.end();
    for (auto it = spare_.begin(); it != spare_.end(); ++it)
      if (it->w >= wantW && it->h >= wantH &&
          (best == spare_.end() ||
           static_cast<long long>(it->w) * it->h < static_cast<long long>(best->w) * best->h))
        best = it;
    if (best != spare_.end()) {
      c = *best;
      sparePixels_ -= static_cast<long long>(c.w) * c.h;
      spare_.erase(best);
    } else {
      if (!MayMake(kTextureUnits * wantW * wantH)) return nullptr;
      c.w = wantW;
      c.h = wantH;
      c.texture =
          SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, c.w, c.h);
      ++stats.canvasesMade;
    }
    if (!c.texture) {
      c.w = c.h = 0;
      return nullptr;
    }
  }
  void* pixels = nullptr;
  int pitch = 0;
  const SDL_Rect part{0, 0, w, h};
  if (SDL_LockTexture(c.texture, &part, &pixels, &pitch) != 0) return nullptr;
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
  if (!s)
    SDL_UnlockTexture(c.texture);
  else
    c.key = key;
  return s;
}

void Renderer::UnlockCanvas(Canvas& c, SDL_Surface* s, bool findOpaque) {
  // The opaque part found is where the surface stands in the texture: its top left.
  if (findOpaque)
    TouchFrom(c.texture, s);
  else
    Touch(c.texture);
  SDL_FreeSurface(s);
  SDL_UnlockTexture(c.texture);
}

void Renderer::DrawCanvas(const Canvas& c, int x, int y, int w, int h, Color color, double alpha) {
  SDL_Color k = ToSdl(color, alpha);
  SDL_SetTextureColorMod(c.texture, k.r, k.g, k.b);
  SDL_SetTextureAlphaMod(c.texture, k.a);
  const SDL_Rect src{0, 0, w, h}, dst{x, y, w, h};
  OutCopy(c.texture, &src, &dst);
  ++stats.quads;
}

void Renderer::ReleaseCanvas(Canvas& c) {
  if (c.texture) {
    const long long pixels = static_cast<long long>(c.w) * c.h;
    // What it showed is forgotten: the next holder draws it anew (and so touches it).
    opaqueAreas_.erase(c.texture);
    if (sparePixels_ + pixels <= kSparePixels) {
      spare_.push_back({c.texture, c.w, c.h, ""});
      sparePixels_ += pixels;
    } else {
      textureVersions_.erase(c.texture);
      SDL_DestroyTexture(c.texture);
    }
  }
  c = Canvas{};
}

SDL_Surface* Renderer::StretchedSurface(const void* key, int texW, int texH, const ItemDesc* item,
                                        Rect r, int pw, int ph) {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_ARGB8888);
  if (out) StretchInto(out, key, texW, texH, item, r);
  return out;
}

void Renderer::StretchInto(SDL_Surface* out, const void* key, int texW, int texH,
                           const ItemDesc* item, Rect r) {
  SDL_Surface* src = surfaces_[key];
  const int pw = out->w, ph = out->h;
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  double kx = pw / r.width, ky = ph / r.height;
  auto blit = [&](SDL_Rect from, Rect to) {
    SDL_Rect d{static_cast<int>(std::lround(to.x * kx)), static_cast<int>(std::lround(to.y * ky)),
               0, 0};
    d.w = static_cast<int>(std::lround((to.x + to.width) * kx)) - d.x;
    d.h = static_cast<int>(std::lround((to.y + to.height) * ky)) - d.y;
    if (d.w > 0 && d.h > 0 && from.w > 0 && from.h > 0) SDL_BlitScaled(src, &from, out, &d);
  };
  if (item && item->scale9) {
    auto [gx, gy, gw, gh] = *item->scale9;
    int sx[4] = {0, gx, gx + gw, texW}, sy[4] = {0, gy, gy + gh, texH};
    double left = gx, right = texW - gx - gw, top = gy, bottom = texH - gy - gh;
    double fx = std::min(1.0, r.width / std::max(1.0, left + right));
    double fy = std::min(1.0, r.height / std::max(1.0, top + bottom));
    double dx[4] = {0, left * fx, r.width - right * fx, r.width};
    double dy[4] = {0, top * fy, r.height - bottom * fy, r.height};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        blit({sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]},
             {dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]});
  } else {
    blit({0, 0, texW, texH}, {0, 0, r.width, r.height});
  }
}

bool Renderer::DrawTurnedImage(std::uint64_t owner, const void* key, int texW, int texH,
                               const ItemDesc* item, Rect r, Color color, double alpha,
                               const Chain& chain) {
  if (chain.size() != 1 || chain[0].perspective || chain[0].projective) return false;
  const Affine& m = chain[0].affine;
  // Only turns of a (possibly unevenly) scaled picture: the local axes stay at right angles and
  // the picture is not mirrored.
  double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
  if (sx < 1e-9 || sy < 1e-9) return false;
  if (std::fabs(m.a * m.c + m.b * m.d) > 1e-9 * sx * sy || m.a * m.d - m.b * m.c <= 0) return false;
  double cs = m.a / sx, sn = m.b / sx;
  int pw = static_cast<int>(std::lround(sx * r.width));
  int ph = static_cast<int>(std::lround(sy * r.height));
  if (pw <= 0 || ph <= 0) return true;
  int quarter = -1;
  if (std::fabs(sn) < 1e-9) quarter = cs > 0 ? 0 : 2;
  if (std::fabs(cs) < 1e-9) quarter = sn > 0 ? 1 : 3;
  Vec2 corner[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}),
                    m.Apply({r.x + r.width, r.y + r.height}), m.Apply({r.x, r.y + r.height})};
  double minX = corner[0].x, maxX = minX, minY = corner[0].y, maxY = minY;
  for (const Vec2& p : corner) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  int x0 = 0, y0 = 0, outW = 0, outH = 0;
  if (quarter >= 0) {
    // A quarter turn moves whole pixels: the upright picture at its drawn size, turned.
    x0 = static_cast<int>(std::lround(minX));
    y0 = static_cast<int>(std::lround(minY));
    outW = quarter % 2 ? ph : pw;
    outH = quarter % 2 ? pw : ph;
  } else {
    x0 = static_cast<int>(std::floor(minX));
    y0 = static_cast<int>(std::floor(minY));
    outW = static_cast<int>(std::ceil(maxX)) - x0;
    outH = static_cast<int>(std::ceil(maxY)) - y0;
    // A picture far larger than the window is left to the general path rather than prepared.
    int winW = 0, winH = 0;
    SDL_GetRendererOutputSize(sdl_, &winW, &winH);
    if (static_cast<double>(outW) * outH > 4.0 * std::max(1, winW) * std::max(1, winH))
      return false;
  }
  if (outW <= 0 || outH <= 0) return true;
  // Where the picture's corner falls inside the prepared square: a still picture moved by whole
  // pixels keeps its prepared copy.
  double fracX = corner[0].x - x0, fracY = corner[0].y - y0;
  char want[200];
  std::snprintf(want, sizeof want, "turn|%p|%dx%d|%d|%.9f|%.9f|%.4f|%.4f", key, pw, ph, quarter,
                quarter >= 0 ? 0.0 : cs, quarter >= 0 ? 0.0 : sn, quarter >= 0 ? 0.0 : fracX,
                quarter >= 0 ? 0.0 : fracY);
  SpriteEntry& e = sprites_[SpriteKey(owner)];
  e.frame = frame_;
  if (e.key != want || !e.texture) {
    if (!MayMake(kTextureUnits * (2LL * pw * ph + static_cast<long long>(outW) * outH)))
      return true;
    if (e.texture) SDL_DestroyTexture(e.texture);
    e.texture = nullptr;
    e.key = want;
    SDL_Surface* up = StretchedSurface(key, texW, texH, item, r, pw, ph);
    if (!up) return true;
    ++stats.picturesPrepared;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) {
      SDL_FreeSurface(up);
      return true;
    }
    auto upAt = [&](int u, int v) {
      return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(up->pixels) +
                                             static_cast<size_t>(v) * up->pitch)[u];
    };
    for (int y = 0; y < outH; ++y) {
      Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) +
                                              static_cast<size_t>(y) * out->pitch);
      if (quarter >= 0) {
        for (int x = 0; x < outW; ++x) {
          switch (quarter) {
            case 0:
              row[x] = upAt(x, y);
              break;
            case 1:
              row[x] = upAt(y, ph - 1 - x);
              break;
            case 2:
              row[x] = upAt(pw - 1 - x, ph - 1 - y);
              break;
            default:
              row[x] = upAt(pw - 1 - y, x);
              break;
          }
        }
        continue;
      }
      // Each pixel's centre taken back into the upright picture (nearest pixel, as the
      // renderer's own triangles sample).
      double ku = sx * r.width / pw, kv = sy * r.height / ph;
      double dx = x0 + 0.5 - corner[0].x, dy = y0 + y + 0.5 - corner[0].y;
      double u = (cs * dx + sn * dy) / ku, v = (-sn * dx + cs * dy) / kv;
      double du = cs / ku, dv = -sn / kv;
      for (int x = 0; x < outW; ++x, u += du, v += dv) {
        if (u >= 0 && v >= 0 && u < pw && v < ph)
          row[x] = upAt(static_cast<int>(u), static_cast<int>(v));
        else
          row[x] = 0;
      }
    }
    SDL_FreeSurface(up);
    e.texture = StreamingTexture(sdl_, out);
    if (e.texture) Touch(e.texture);
    SDL_FreeSurface(out);
  }
  if (!e.texture) return true;
  // The corners around a picture turned by another angle are transparent.
  bool blend = quarter < 0 || !opaque_[key] || alpha < 1 || (color & 0xFF) != 0xFF;
  SDL_SetTextureBlendMode(e.texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  DrawSprite(e.texture, x0, y0, outW, outH, color, alpha);
  return true;
}

void Renderer::DrawImage(std::uint64_t owner, const void* key, SDL_Texture* tex, int texW, int texH,
                         const ItemDesc* item, Rect r, Color color, double alpha,
                         const Chain& chain) {
  bool prepared = key && surfaces_.count(key) && surfaces_[key];
  if (AxisAligned(chain) && prepared) {
    const Affine& m = chain[0].affine;
    int x0 = static_cast<int>(std::lround(m.tx + m.a * r.x)),
        y0 = static_cast<int>(std::lround(m.ty + m.d * r.y));
    int x1 = static_cast<int>(std::lround(m.tx + m.a * (r.x + r.width)));
    int y1 = static_cast<int>(std::lround(m.ty + m.d * (r.y + r.height)));
    int pw = x1 - x0, ph = y1 - y0;
    if (pw <= 0 || ph <= 0) return;
    if (pw == texW && ph == texH) {
      // An opaque picture over anything is a plain copy.
      const bool blend = !opaque_[key] || alpha < 1 || (color & 0xFF) != 0xFF;
      SDL_SetTextureBlendMode(tex, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      DrawSprite(tex, x0, y0, pw, ph, color, alpha);
      return;
    }
    // Stretch (and nine-slice) once into a picture of the drawn size.
    SpriteEntry& e = sprites_[SpriteKey(owner)];
    e.frame = frame_;
    const bool blend = !opaque_[key] || alpha < 1 || (color & 0xFF) != 0xFF;
    std::string want = std::to_string(reinterpret_cast<std::uintptr_t>(key)) + "|" +
                       std::to_string(pw) + "x" + std::to_string(ph);
    const bool animated = restX_ != 1 || restY_ != 1;
    if (animated || e.canvas.texture) {
      // An animation scales it: stretched anew each frame into the picture kept for that,
      // which stays its picture at rest.
      if (e.texture) SDL_DestroyTexture(e.texture);
      e.texture = nullptr;
      e.key.clear();
      if (!Holds(e.canvas, want)) {
        SDL_Surface* out = LockCanvas(e.canvas, pw, ph);
        if (!out) return;
        StretchInto(out, key, texW, texH, item, r);
        UnlockCanvas(e.canvas, out, true);
      }
      SDL_SetTextureBlendMode(e.canvas.texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      DrawCanvas(e.canvas, x0, y0, pw, ph, color, alpha);
      return;
    }
    if (e.key != want || !e.texture) {
      if (!MayMake(2 * kTextureUnits * pw * ph)) return;
      if (e.texture) SDL_DestroyTexture(e.texture);
      e.texture = nullptr;
      e.key = want;
      SDL_Surface* out = StretchedSurface(key, texW, texH, item, r, pw, ph);
      if (!out) return;
      ++stats.picturesPrepared;
      e.texture = StreamingTexture(sdl_, out);
      if (e.texture) TouchFrom(e.texture, out);
      SDL_FreeSurface(out);
    }
    if (!e.texture) return;
    SDL_SetTextureBlendMode(e.texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    DrawSprite(e.texture, x0, y0, pw, ph, color, alpha);
    return;
  }
  // A turned picture is prepared once, turned, at its drawn size: on the software renderer a
  // plain copy is far cheaper than a textured triangle pair every frame.
  if (prepared && texW > 0 && texH > 0 &&
      DrawTurnedImage(owner, key, texW, texH, item, r, color, alpha, chain))
    return;
  if (!item || !item->scale9 || texW <= 0 || texH <= 0) {
    DrawTextureRect(tex, r, {0, 0, 1, 1}, color, alpha, chain);
    return;
  }
  // Nine slices: corners keep their size, edges stretch one way, the centre both.
  auto [gx, gy, gw, gh] = *item->scale9;
  double sx[4] = {0, static_cast<double>(gx), static_cast<double>(gx + gw),
                  static_cast<double>(texW)};
  double sy[4] = {0, static_cast<double>(gy), static_cast<double>(gy + gh),
                  static_cast<double>(texH)};
  double left = gx, right = texW - gx - gw, top = gy, bottom = texH - gy - gh;
  double kx = std::min(1.0, r.width / std::max(1.0, left + right));
  double ky = std::min(1.0, r.height / std::max(1.0, top + bottom));
  double dx[4] = {r.x, r.x + left * kx, r.x + r.width - right * kx, r.x + r.width};
  double dy[4] = {r.y, r.y + top * ky, r.y + r.height - bottom * ky, r.y + r.height};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      Rect d{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
      SDL_FRect uv{static_cast<float>(sx[i] / texW), static_cast<float>(sy[j] / texH),
                   static_cast<float>((sx[i + 1] - sx[i]) / texW),
                   static_cast<float>((sy[j + 1] - sy[j]) / texH)};
      DrawTextureRect(tex, d, uv, color, alpha, chain);
    }
}

void Renderer::DrawPolygon(const std::vector<Vec2>& pts, Color color, double alpha,
                           const Chain& chain) {
  if (pts.size() < 3) return;
  SDL_Color c = ToSdl(color, alpha);
  if (AxisAligned(chain) || VerticalTurn(chain)) {
    // Convex shapes as one span per pixel row (a turn in perspective maps lines to lines, so the
    // shape stays convex).
    std::vector<Vec2> m;
    double minY = 1e18, maxY = -1e18;
    for (const Vec2& p : pts) {
      m.push_back(Map(chain, p));
      minY = std::min(minY, m.back().y);
      maxY = std::max(maxY, m.back().y);
    }
    std::vector<SDL_FRect> spans;
    size_t n = m.size();
    for (double y = std::floor(minY) + 0.5; y < maxY; y += 1) {
      double x0 = 1e18, x1 = -1e18;
      for (size_t i = 0; i < n; ++i) {
        const Vec2& a = m[i];
        const Vec2& b = m[(i + 1) % n];
        if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y)) {
          double x = a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x);
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
        }
      }
      if (x1 > x0) {
        float left = static_cast<float>(std::round(x0)), right = static_cast<float>(std::round(x1));
        if (right > left) spans.push_back({left, static_cast<float>(y - 0.5), right - left, 1});
      }
    }
    SDL_SetRenderDrawBlendMode(sdl_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
    OutFills(spans.data(), static_cast<int>(spans.size()));
    ++stats.quads;
    return;
  }
  Vec2 centre{0, 0};
  for (const Vec2& p : pts) {
    centre.x += p.x / pts.size();
    centre.y += p.y / pts.size();
  }
  std::vector<SDL_Vertex> v;
  gBehind = false;
  Vec2 mc = Map(chain, centre);
  v.push_back({{static_cast<float>(mc.x), static_cast<float>(mc.y)}, c, {0, 0}});
  for (const Vec2& p : pts) {
    Vec2 m = Map(chain, p);
    v.push_back({{static_cast<float>(m.x), static_cast<float>(m.y)}, c, {0, 0}});
  }
  if (gBehind) return;
  std::vector<int> idx;
  int n = static_cast<int>(pts.size());
  for (int i = 0; i < n; ++i) idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % n});
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  OutGeometry(nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
              static_cast<int>(idx.size()));
  ++stats.quads;
}

bool Renderer::DrawGraphSprite(GObject& obj, const Chain& chain, double alpha) {
  if (!AxisAligned(chain)) return false;
  auto& g = static_cast<GGraph&>(obj);
  const Affine& m = chain[0].affine;
  int x0 = static_cast<int>(std::lround(m.tx)), y0 = static_cast<int>(std::lround(m.ty));
  int pw = static_cast<int>(std::lround(m.tx + m.a * g.width())) - x0;
  int ph = static_cast<int>(std::lround(m.ty + m.d * g.height())) - y0;
  if (pw <= 0 || ph <= 0) return true;
  SpriteEntry& e = sprites_[SpriteKey(obj.Id())];
  e.frame = frame_;
  // The run of row y of the shape inset by `inset` pixels; false when the row has none.
  auto span = [&](double inset, int y, int& from, int& to) {
    double w = pw - 2 * inset, h = ph - 2 * inset;
    if (w <= 0 || h <= 0) return false;
    double r = std::max(0.0, std::min({g.radius() * m.a - inset, w / 2, h / 2}));
    double cy = y + 0.5 - inset;
    if (cy < 0 || cy > h) return false;
    double half;
    if (g.shape() == GraphShape::Ellipse) {
      double dy = (cy - h / 2) / (h / 2);
      if (std::fabs(dy) > 1) return false;
      half = w / 2 * std::sqrt(1 - dy * dy);
    } else {
      double dy = cy < r ? r - cy : (cy > h - r ? cy - (h - r) : 0);
      half = w / 2 - r + std::sqrt(std::max(0.0, r * r - dy * dy));
    }
    from = std::max(0, static_cast<int>(std::lround(inset + w / 2 - half)));
    to = std::min(pw, static_cast<int>(std::lround(inset + w / 2 + half)));
    return to > from;
  };
  const bool lined = g.lineSize() > 0;
  const double inset = lined ? g.lineSize() * m.a : 0;
  // An opaque shape is its rows' runs filled plainly, its line's and then its inside's: the
  // pixels of its picture copied over anything, with no picture to make, keep or grow while an
  // animation scales it.
  const bool opaqueColours =
      (g.color() & 0xFF) == 0xFF && (!lined || (g.lineColor() & 0xFF) == 0xFF);
  if (opaqueColours && alpha >= 1) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    e.texture = nullptr;
    e.key.clear();
    ReleaseCanvas(e.canvas);
    // Found once for each size and place, not every frame (the frames in which nothing changed
    // list every shape again).
    char rowsKey[192];
    std::snprintf(rowsKey, sizeof rowsKey, "%d|%d,%d|%dx%d|%.3f|%.3f", static_cast<int>(g.shape()),
                  x0, y0, pw, ph, g.radius() * m.a, inset);
    if (e.rowsKey != rowsKey) {
      e.rowsKey = rowsKey;
      e.outer.clear();
      e.inner.clear();
      std::vector<int> runLeft(static_cast<size_t>(ph), 0), runRight(static_cast<size_t>(ph), 0);
      for (int y = 0; y < ph; ++y) {
        int from = 0, to = 0;
        if (span(0, y, from, to)) {
          e.outer.push_back({static_cast<float>(x0 + from), static_cast<float>(y0 + y),
                             static_cast<float>(to - from), 1});
          runLeft[static_cast<size_t>(y)] = from;
          runRight[static_cast<size_t>(y)] = to;
        }
        if (lined && span(inset, y, from, to))
          e.inner.push_back({static_cast<float>(x0 + from), static_cast<float>(y0 + y),
                             static_cast<float>(to - from), 1});
      }
      e.inside = LargestRect(runLeft, runRight);
      e.inside.x += x0;
      e.inside.y += y0;
    }
    auto fill = [&](const std::vector<SDL_FRect>& rows, Color color, const SDL_Rect* opaque) {
      if (rows.empty()) return;
      const SDL_Color c = ToSdl(color, 1);
      SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, 255);
      const std::size_t before = list_.cmds.size();
      OutFills(rows.data(), static_cast<int>(rows.size()));
      ++stats.quads;
      SDL_Rect cover;
      if (opaque && list_.cmds.size() > before &&
          SDL_IntersectRect(opaque, &list_.cmds.back().bounds, &cover))
        list_.cmds.back().cover = cover;
    };
    fill(e.outer, lined ? g.lineColor() : g.color(), &e.inside);
    if (lined) fill(e.inner, g.color(), nullptr);
    return true;
  }
  // While an animation scales it, the shape is drawn each frame into the picture kept for that.
  const bool animated = restX_ != 1 || restY_ != 1;
  char want[160];
  std::snprintf(want, sizeof want, "%d|%dx%d|%08x|%08x|%.3f|%.3f", static_cast<int>(g.shape()), pw,
                ph, g.color(), g.lineColor(), g.radius() * m.a, g.lineSize() * m.a);
  // Once an animation has drawn it into a canvas, that stays its picture at rest.
  const bool intoCanvas = animated || e.canvas.texture;
  if (intoCanvas && Holds(e.canvas, want)) {
    SDL_SetTextureBlendMode(e.canvas.texture, SDL_BLENDMODE_BLEND);
    DrawCanvas(e.canvas, x0, y0, pw, ph, kWhite, alpha);
    return true;
  }
  if (intoCanvas || e.key != want || !e.texture) {
    SDL_Surface* out = nullptr;
    if (intoCanvas) {
      if (e.texture) SDL_DestroyTexture(e.texture);
      e.texture = nullptr;
      e.key.clear();
      out = LockCanvas(e.canvas, pw, ph);
    } else {
      if (!MayMake(2 * kTextureUnits * pw * ph)) return true;
      if (e.texture) SDL_DestroyTexture(e.texture);
      e.texture = nullptr;
      e.key = want;
      out = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_ARGB8888);
    }
    if (!out) return true;
    // The rows' runs of the outer shape, opaque when its colours are (found here while an
    // animation draws it anew each frame, rather than searched for in its pixels).
    const bool opaque =
        (g.color() & 0xFF) == 0xFF && (g.lineSize() <= 0 || (g.lineColor() & 0xFF) == 0xFF);
    std::vector<int> runLeft, runRight;
    if (intoCanvas && opaque) {
      runLeft.assign(static_cast<size_t>(ph), 0);
      runRight.assign(static_cast<size_t>(ph), 0);
    }
    auto argb = [](Color c) { return (static_cast<Uint32>(c & 0xFF) << 24) | (c >> 8); };
    const Uint32 outerColour = argb(lined ? g.lineColor() : g.color()),
                 innerColour = argb(g.color());
    // Row by row: nothing outside the shape, its line, then its inside.
    for (int y = 0; y < ph; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
      int from = 0, to = 0;
      if (!span(0, y, from, to)) from = to = 0;
      if (from > 0) SDL_memset4(row, 0, static_cast<size_t>(from));
      if (to > from) SDL_memset4(row + from, outerColour, static_cast<size_t>(to - from));
      const int clear = std::max(from, to);
      if (clear < pw) SDL_memset4(row + clear, 0, static_cast<size_t>(pw - clear));
      if (to > from && !runLeft.empty()) {
        runLeft[static_cast<size_t>(y)] = from;
        runRight[static_cast<size_t>(y)] = to;
      }
      int a = 0, b = 0;
      if (lined && span(inset, y, a, b))
        SDL_memset4(row + a, innerColour, static_cast<size_t>(b - a));
    }
    if (intoCanvas) {
      UnlockCanvas(e.canvas, out, false);
      if (!runLeft.empty()) {
        const SDL_Rect inside = LargestRect(runLeft, runRight);
        if (Area(inside) >= kMinCover) opaqueAreas_[e.canvas.texture] = inside;
      }
      SDL_SetTextureBlendMode(e.canvas.texture, SDL_BLENDMODE_BLEND);
      DrawCanvas(e.canvas, x0, y0, pw, ph, kWhite, alpha);
      return true;
    }
    e.texture = StreamingTexture(sdl_, out);
    if (e.texture) TouchFrom(e.texture, out);
    SDL_FreeSurface(out);
    if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
  }
  if (e.texture) DrawSprite(e.texture, x0, y0, pw, ph, kWhite, alpha);
  return true;
}

SDL_Texture* Renderer::TextureFor(const void* key, const std::vector<std::uint8_t>* bytes, int* w,
                                  int* h, const DecodedPicture* decoded) {
  auto it = images_.find(key);
  if (it == images_.end()) {
    // A copy of the build's pixels, or a decoding (about four pixels for each byte of PNG).
    const long long units = decoded ? kTextureUnits * decoded->width * decoded->height
                            : bytes ? 4 * kTextureUnits * static_cast<long long>(bytes->size())
                                    : 0;
    if (!MayMake(units)) return nullptr;
  }
  if (it == images_.end() && decoded) {
    // Decoded by the build: the pixels are used where they are mapped, without a copy.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(decoded->pixels), decoded->width, decoded->height, 32,
        decoded->width * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* tex = nullptr;
    if (s) {
      // The texture's own copy of the pixels; a small picture gets pages of its own.
      OwnPagesForPixels own(static_cast<std::size_t>(decoded->width) * decoded->height * 4);
      tex = SDL_CreateTextureFromSurface(sdl_, s);
    }
    if (tex) {
      Touch(tex);
      // Known opaque from the build; the pixels are not searched here, to keep start-up short.
      if (decoded->opaque) opaqueAreas_[tex] = {0, 0, decoded->width, decoded->height};
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      surfaces_[key] = s;  // kept to prepare stretched copies
      if (tex) pixelsOf_[tex] = s;
      opaque_[key] = decoded->opaque;
      ++stats.texturesDecoded;
    } else if (s) {
      SDL_FreeSurface(s);
    }
    it = images_.emplace(key, tex).first;
  }
  if (it == images_.end()) {
    SDL_Texture* tex = nullptr;
    if (bytes && !bytes->empty()) {
      const SdlImageApi* image = SdlImage();
      SDL_RWops* rw =
          image ? SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())) : nullptr;
      SDL_Surface* loaded = rw ? image->IMG_Load_RW(rw, 1) : nullptr;
      SDL_Surface* s =
          loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
      if (loaded) SDL_FreeSurface(loaded);
      if (s) {
        bool opaque = true;
        for (int y = 0; y < s->h && opaque; ++y) {
          const Uint32* row =
              reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
          for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xFF) {
              opaque = false;
              break;
            }
        }
        {
          OwnPagesForPixels own(static_cast<std::size_t>(s->pitch) * s->h);
          tex = SDL_CreateTextureFromSurface(sdl_, s);
        }
        if (tex) TouchFrom(tex, s);
        if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        surfaces_[key] = s;  // kept to prepare stretched copies
        if (tex) pixelsOf_[tex] = s;
        opaque_[key] = opaque;
        ++stats.texturesDecoded;
      }
    }
    it = images_.emplace(key, tex).first;
  }
  if (it->second) SDL_QueryTexture(it->second, nullptr, nullptr, w, h);
  return it->second;
}

SDL_Texture* Renderer::TextureForFile(const std::string& path, int* w, int* h) {
  auto it = files_.find(path);
  if (it == files_.end()) {
    const SdlImageApi* image = SdlImage();
    SDL_Surface* s = image ? image->IMG_Load(path.c_str()) : nullptr;
    SDL_Texture* tex = nullptr;
    if (s) {
      tex = SDL_CreateTextureFromSurface(sdl_, s);
      if (tex) Touch(tex);
      SDL_FreeSurface(s);
      if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      ++stats.texturesDecoded;
    }
    it = files_.emplace(path, tex).first;
  }
  if (it->second) SDL_QueryTexture(it->second, nullptr, nullptr, w, h);
  return it->second;
}

void Renderer::ApplyBlur(SDL_Texture*, int w, int h) {
  if (w <= 0 || h <= 0) return;
  std::vector<Uint8> full(static_cast<size_t>(w) * h * 4);
  if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ABGR8888, full.data(), w * 4) != 0)
    return;
  int d = 1 << std::clamp(blur->fastFilter - 1, 0, 3);
  int sw = std::max(1, w / d), sh = std::max(1, h / d);
  std::vector<Uint8> small(static_cast<size_t>(sw) * sh * 4);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int j = 0; j < d; ++j)
          for (int i = 0; i < d; ++i)
            sum += full[(static_cast<size_t>(std::min(h - 1, y * d + j)) * w +
                         std::min(w - 1, x * d + i)) *
                            4 +
                        c];
        small[(static_cast<size_t>(y) * sw + x) * 4 + c] = static_cast<Uint8>(sum / (d * d));
      }
  BoxBlur(small, sw, sh, std::max(1, static_cast<int>(std::lround(blur->radius / d))));
  if (!target_ || targetW_ != sw || targetH_ != sh) {
    if (target_) SDL_DestroyTexture(target_);
    target_ =
        SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, sw, sh);
    targetW_ = sw;
    targetH_ = sh;
  }
  if (!target_) return;
  SDL_UpdateTexture(target_, nullptr, small.data(), sw * 4);
  SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(sdl_, target_, nullptr, nullptr);
}

void Renderer::Sweep() {
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    if (it->second.frame != frame_) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      ReleaseCanvas(it->second.canvas);
      it = sprites_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (it->second.frame != frame_) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      if (it->second.pixels) SDL_FreeSurface(it->second.pixels);
      ReleaseCanvas(it->second.canvas);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

namespace {

SDL_Color Rgba(std::uint32_t c, double k = 1) {
  auto ch = [&](int shift) {
    return static_cast<Uint8>(std::clamp(((c >> shift) & 0xFF) * k, 0.0, 255.0));
  };
  return {ch(24), ch(16), ch(8), static_cast<Uint8>(c & 0xFF)};
}

SDL_Color Mix(std::uint32_t a, std::uint32_t b, double t) {
  SDL_Color ca = Rgba(a), cb = Rgba(b);
  auto m = [&](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(x + (y - x) * t)); };
  return {m(ca.r, cb.r), m(ca.g, cb.g), m(ca.b, cb.b), 255};
}

// The sky's colour along a world direction: horizon to zenith above, horizon to nadir below.
SDL_Color SkyColor(const engine::SkyMaterial& sky, const engine::Vec3& dir) {
  double elevation = std::asin(std::clamp(dir.Normalized().y, -1.0, 1.0)) / (M_PI / 2);
  return elevation >= 0 ? Mix(sky.horizon, sky.zenith, elevation)
                        : Mix(sky.horizon, sky.nadir, -elevation);
}

}  // namespace

void Renderer::DrawSky(const EyeView& view) {
  const engine::SkyMaterial& sky = view.camera->skybox->material;
  const Rect& vp = view.viewport;
  engine::Quat toWorld = view.toView.Inverse();
  // Opaque bands of rows, each coloured by the direction through its middle at the viewport's
  // centre: plain fills are a copy on the software renderer, interpolated triangles are not.
  constexpr int kBands = 48;
  int top = static_cast<int>(std::lround(vp.y)),
      bottom = static_cast<int>(std::lround(vp.y + vp.height));
  int left = static_cast<int>(std::lround(vp.x)),
      right = static_cast<int>(std::lround(vp.x + vp.width));
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
  for (int j = 0; j < kBands; ++j) {
    int y0 = top + (bottom - top) * j / kBands, y1 = top + (bottom - top) * (j + 1) / kBands;
    if (y1 <= y0) continue;
    double y = (y0 + y1) / 2.0;
    engine::Vec3 dir = toWorld.Rotate({0, -(y - view.cy) / view.focal, 1});
    SDL_Color c = SkyColor(sky, dir);
    SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, 255);
    SDL_Rect band{left, y0, right - left, y1 - y0};
    OutFill(&band);
  }
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  ++stats.quads;
}

void Renderer::DrawEye(const EyeView& view, GRoot& root, const engine::Scene& scene) {
  const Rect& vp = view.viewport;
  int x0 = static_cast<int>(std::lround(vp.x)), y0 = static_cast<int>(std::lround(vp.y));
  SDL_Rect clip{x0, y0, static_cast<int>(std::lround(vp.x + vp.width)) - x0,
                static_cast<int>(std::lround(vp.y + vp.height)) - y0};
  SDL_RenderSetClipRect(sdl_, &clip);
  const engine::Camera& cam = *view.camera->camera;
  if (view.camera->skybox) {
    DrawSky(view);
  } else {
    SDL_Color c = Rgba(cam.background);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, 255);
    OutFill(&clip);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  }

  // The meshes' triangles in front of the camera, facing it, lit, farthest first.
  struct Triangle {
    double depth;
    SDL_Vertex v[3];
  };
  std::vector<Triangle> triangles;
  const engine::Vec3 light = scene.lightDirection.Normalized();
  std::function<void(const engine::SceneObject&)> collect = [&](const engine::SceneObject& o) {
    if (!o.active) return;
    if (o.mesh) {
      const engine::Mesh& mesh = *o.mesh;
      std::vector<engine::Vec3> viewPts(mesh.vertices.size());
      std::vector<engine::Vec3> normals(mesh.vertices.size());
      for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        viewPts[i] = view.ToView(o.TransformPoint(mesh.vertices[i]));
        normals[i] = i < mesh.normals.size() ? o.TransformVector(mesh.normals[i]).Normalized()
                                             : engine::Vec3{0, 0, -1};
      }
      for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const int id[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        Triangle tri{};
        bool keep = true;
        engine::Vec3 centre, facing;
        for (int k = 0; k < 3 && keep; ++k) {
          const engine::Vec3& p = viewPts[static_cast<std::size_t>(id[k])];
          if (p.z <= cam.nearClip || p.z >= cam.farClip) keep = false;
          centre = centre + p * (1.0 / 3);
          facing = facing + view.toView.Rotate(normals[static_cast<std::size_t>(id[k])]);
        }
        if (!keep || facing.Dot(centre) >= 0) continue;  // clipped, or turned away
        for (int k = 0; k < 3; ++k) {
          const engine::Vec3& p = viewPts[static_cast<std::size_t>(id[k])];
          Vec2 px = view.Project(p);
          double shade = 1;
          if (mesh.lit) {
            double diffuse = std::max(0.0, -normals[static_cast<std::size_t>(id[k])].Dot(light));
            shade = scene.ambient + (1 - scene.ambient) * diffuse;
          }
          tri.v[k] = {{static_cast<float>(px.x), static_cast<float>(px.y)},
                      Rgba(mesh.color, shade),
                      {0, 0}};
        }
        tri.depth = centre.z;
        triangles.push_back(tri);
      }
    }
    for (const auto& child : o.children()) collect(*child);
  };
  collect(scene.root());
  std::stable_sort(triangles.begin(), triangles.end(),
                   [](const Triangle& a, const Triangle& b) { return a.depth > b.depth; });

  auto drawTriangles = [&](std::size_t from, std::size_t to) {
    if (from >= to) return;
    std::vector<SDL_Vertex> v;
    v.reserve((to - from) * 3);
    for (std::size_t i = from; i < to; ++i) v.insert(v.end(), triangles[i].v, triangles[i].v + 3);
    OutGeometry(nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
    ++stats.quads;
  };
  // The interface plane is one layer at the depth of its centre.
  std::size_t split = 0;
  if (view.rootVisible)
    while (split < triangles.size() && triangles[split].depth > view.rootDepth) ++split;
  else
    split = triangles.size();
  drawTriangles(0, split);
  if (view.rootVisible) {
    Level top;
    const double* m = view.rootToWindow.m;
    if (view.rootToWindow.IsAffine()) {
      top.affine.a = m[0] / m[8];
      top.affine.c = m[1] / m[8];
      top.affine.tx = m[2] / m[8];
      top.affine.b = m[3] / m[8];
      top.affine.d = m[4] / m[8];
      top.affine.ty = m[5] / m[8];
      Chain chain{top};
      for (auto& child : root.children()) DrawTree(*child, chain, 1.0, &clip);
    } else if (SDL_Texture* flat = HasBackdrop(root) ? FlatInterface(root) : nullptr) {
      DrawWarped(flat, root, view.rootToWindow);
    } else {
      top.projective = true;
      top.projection = view.rootToWindow;
      Chain chain{top};
      for (auto& child : root.children()) DrawTree(*child, chain, 1.0, &clip);
    }
    SDL_RenderSetClipRect(sdl_, &clip);
  }
  drawTriangles(split, triangles.size());
}

namespace {
// A visible picture or shape that fills most of the interface, within a few levels of the root.
bool FillsRoot(const GObject& obj, double rootArea, int depth) {
  if (!obj.InternalVisible() || obj.alpha() <= 0.001) return false;
  const ObjectType t = obj.Type();
  if (t == ObjectType::Image || t == ObjectType::Loader || t == ObjectType::Graph) {
    Rect r = obj.GetGlobalRect();
    if (r.width * r.height >= 0.9 * rootArea) return true;
  }
  if (depth == 0) return false;
  if (const auto* comp = dynamic_cast<const GComponent*>(&obj))
    for (const auto& child : comp->children())
      if (FillsRoot(*child, rootArea, depth - 1)) return true;
  return false;
}
}  // namespace

bool Renderer::HasBackdrop(GRoot& root) const {
  const double area = root.width() * root.height();
  for (const auto& child : root.children())
    if (FillsRoot(*child, area, 3)) return true;
  return false;
}

SDL_Texture* Renderer::FlatInterface(GRoot& root) {
  if (flatFrame_ == frame_ && flat_) return flat_;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl_, &w, &h);
  if (w <= 0 || h <= 0) return nullptr;
  if (!flat_ || flatW_ != w || flatH_ != h) {
    if (flat_) SDL_DestroyTexture(flat_);
    flat_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    flatW_ = w;
    flatH_ = h;
    flatValid_ = false;
    if (!flat_) return nullptr;
    SDL_SetTextureBlendMode(flat_, SDL_BLENDMODE_BLEND);
  }
  SDL_Rect savedClip;
  SDL_RenderGetClipRect(sdl_, &savedClip);
  const bool clipped = SDL_RenderIsClipEnabled(sdl_);
  // The interface at the window's scale, through the flat fast paths; its own prepared
  // pictures are kept apart from the eyes'. Its drawing is listed apart from the frame's and
  // drawn into the picture only when it changed.
  DrawList frameList;
  std::swap(frameList, list_);
  const std::uint64_t pass = pass_;
  pass_ = kFlatPass;
  Level top;
  top.affine.a = top.affine.d = static_cast<double>(h) / root.height();
  Chain chain{top};
  SDL_Rect all{0, 0, w, h};
  SDL_RenderSetClipRect(sdl_, &all);
  for (auto& child : root.children()) DrawTree(*child, chain, 1.0, &all);
  pass_ = pass;
  DrawList inner;
  std::swap(inner, list_);
  std::swap(frameList, list_);
  if (!flatValid_ || !SameList(inner, flatList_)) {
    SDL_Texture* hostTarget = SDL_GetRenderTarget(sdl_);
    if (SDL_SetRenderTarget(sdl_, flat_) != 0) return nullptr;
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
    SDL_RenderClear(sdl_);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    ReplayList(inner, nullptr);
    SDL_SetRenderTarget(sdl_, hostTarget);
    Touch(flat_);
    flatList_ = std::move(inner);
    flatValid_ = true;
  }
  SDL_RenderSetClipRect(sdl_, clipped ? &savedClip : nullptr);
  flatFrame_ = frame_;
  return flat_;
}

void Renderer::DrawWarped(SDL_Texture* flat, GRoot& root, const Homography& toWindow) {
  // A grid over the interface, each vertex taken through the camera's projective map: the
  // picture bends as the plane does, to within a cell.
  constexpr int kCols = 24, kRows = 16;
  const double w = root.width(), h = root.height();
  const double used = static_cast<double>(flatH_) / h * w / flatW_;  // the texture's width used
  std::vector<SDL_Vertex> v;
  std::vector<char> front;
  v.reserve((kCols + 1) * (kRows + 1));
  for (int j = 0; j <= kRows; ++j)
    for (int i = 0; i <= kCols; ++i) {
      const double fx = static_cast<double>(i) / kCols, fy = static_cast<double>(j) / kRows;
      Vec2 p;
      front.push_back(toWindow.Apply({w * fx, h * fy}, p) ? 1 : 0);
      v.push_back({{static_cast<float>(p.x), static_cast<float>(p.y)},
                   {255, 255, 255, 255},
                   {static_cast<float>(fx * used), static_cast<float>(fy)}});
    }
  std::vector<int> idx;
  for (int j = 0; j < kRows; ++j)
    for (int i = 0; i < kCols; ++i) {
      int a = j * (kCols + 1) + i, b = a + 1, d = a + kCols + 1, e = d + 1;
      if (front[a] && front[b] && front[d] && front[e]) idx.insert(idx.end(), {a, b, e, a, e, d});
    }
  if (idx.empty()) return;
  OutGeometry(flat, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
  ++stats.quads;
}

}  // namespace gui
