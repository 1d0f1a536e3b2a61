// Draws a UI tree into an SDL_Renderer: textured quads with the full transform and inherited
// alpha, clip rectangles, perspective, cached text, an optional blur post-pass and stereo.
// This is the one toolkit header that includes SDL; only hosts (desktop, uishot) use it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/BlurEffect.h"
#include "gui/GObject.h"
#include "gui/WorldView.h"

namespace gui {

class GRoot;
class GLoader;
class GTextField;
class GTextInput;
struct DecodedPicture;

struct RenderStats {
  long long textRasterised = 0;  // labels turned into pixels (cache misses)
  long long quads = 0;
  long long texturesDecoded = 0;
  long long picturesPrepared = 0;  // stretched or turned copies made (cache misses)
  long long videoUploads = 0;      // video frames copied into their texture
  // Update's outcomes: nothing changed, only some rectangles drawn again, the whole picture.
  long long framesUnchanged = 0;
  long long framesPartial = 0;
  long long framesFull = 0;
  long long lastDirtyPixels = 0;   // pixels the last drawing Update covered
  SDL_Rect lastDirty{0, 0, 0, 0};  // and where they are
  // Drawing left out because an opaque picture over the whole area hid it.
  long long coveredCommands = 0;
  long long backdropsMade = 0;   // pictures of a still start of the drawing made
  long long backdropCopies = 0;  // drawings that began with such a picture
  // Pictures made to draw into while an animation scales an object (not taken from the spare
  // ones that objects no longer hold).
  long long canvasesMade = 0;
  // Update's frames that only made new pictures for the frames after them (the picture shown
  // kept as it was; see Renderer::spreadMaking).
  long long framesMaking = 0;
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the root (twice side by side when root.stereo). When the root stands in a 3D scene
  // (root.world) whose cameras change the picture, each camera draws its viewport instead: the
  // sky, the scene's meshes and the interface plane, farthest first. Does not clear or present.
  void Draw(SDL_Renderer* renderer, GRoot& root);
  // Brings the renderer's output up to date with the tree and tells whether it drew anything.
  // The frame's drawing is first listed and compared with the last one's: when nothing that is
  // drawn changed, nothing is drawn. When the output keeps its pixels between frames
  // (`keepsPicture`, a software surface), only the rectangles whose drawing changed are cleared
  // to `background` and drawn again, clipped; otherwise the whole picture is cleared and drawn.
  // Either way the pixels equal a full redraw's.
  bool Update(SDL_Renderer* renderer, GRoot& root, SDL_Color background, bool keepsPicture);
  // The last Update only made new pictures and left the picture as it was (see spreadMaking).
  bool makingLeft() const { return leftToMake_; }
  // The next Update draws the whole picture (the output's pixels were lost or drawn over).
  void Invalidate() {
    valid_ = false;
    flatValid_ = false;
  }
  // The next drawing makes every call again: the picture of the still start is dropped (to
  // measure a redraw from nothing).
  void ForgetBackdrop() {
    backdropValid_ = false;
    stableFrames_ = 0;
  }
  // Forgets every texture (call before destroying the SDL_Renderer it was used with).
  void ClearCache();

  // The full-screen blur drawn over the frame when enabled with a radius above 0 (fastFilter 1
  // is the finest; each level above halves the resolution it is computed at).
  const engine::BlurEffect* blur = &engine::BlurEffect::Main();
  RenderStats stats;
  // Drawing that a later opaque call covers is cut away, opaque parts of blended copies are
  // copied plainly, and translucent fills and stretched copies are blended by the renderer
  // itself into `surface`. Off, every call is drawn whole as listed, through SDL (the same
  // pixels, more slowly).
  bool cutCovered = true;
  // The surface the software renderer draws into, when the host made it: translucent fills and
  // stretched blended copies of package pictures are then blended into it directly, with SDL's
  // pixels, several times faster than SDL does.
  SDL_Surface* surface = nullptr;
  // Update spreads the making of new pictures (labels rasterised, package pictures made into
  // textures, stretched copies and canvases) over frames: once a frame has made about
  // kMakingBudget's worth, the rest is left for the frames after it, which make it before
  // anything is drawn (and a frame that made more than half of it is drawn in the next). Until all
  // is made the picture shown stays as it was and the root's clock is held (GRoot::HoldClock), so
  // that a panel's opening shows every step, only later, and no frame does much more than a
  // budget's making. Off, a frame makes everything it needs at once (pictures read for shots, whole
  // redraws measured).
  bool spreadMaking = false;
  // About a frame's worth of making: units of roughly a nanosecond each on a desktop processor
  // (2 for each pixel of a texture made; for a label, its glyph's square per character, and 20
  // times that for each glyph rasterised for the first time).
  static constexpr long long kMakingBudget = 2'500'000;
  // A frame always makes something, and after this many frames spent only on making the next
  // one makes the rest whatever it costs.
  static constexpr int kMaxMakingFrames = 8;

  // One step of the mapping from an object's units to window pixels.
  struct Level {
    Affine affine;
    bool perspective = false;
    double pivotX = 0, pivotY = 0, angle = 0, focal = 2000;
    // A camera's projective view of the interface plane, applied after `affine`.
    bool projective = false;
    Homography projection;
  };
  using Chain = std::vector<Level>;

 private:
  // A streaming picture drawn anew each frame while an animation scales what it shows (no
  // picture made per size); only its top-left part is used, and it grows when too small.
  struct Canvas {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    std::string key;  // what it holds now
  };
  // True when `c` holds what `key` names already (nothing to draw); else it is marked as about
  // to hold it.
  static bool Holds(Canvas& c, const std::string& key) {
    if (c.texture && c.key == key) return true;
    c.key = key;
    return false;
  }
  // The top-left w x h of `c` as a surface to draw into, or null.
  SDL_Surface* LockCanvas(Canvas& c, int w, int h);
  // Ends drawing into `c` (`s` freed); `findOpaque` looks for the opaque part of its pixels.
  void UnlockCanvas(Canvas& c, SDL_Surface* s, bool findOpaque);
  void DrawCanvas(const Canvas& c, int x, int y, int w, int h, Color color, double alpha);
  // Gives the canvas's picture back to spare_, for the next canvas that fits in it.
  void ReleaseCanvas(Canvas& c);
  // Canvases no object holds now: fresh memory made while an animation runs costs its first
  // touch of every page, so pictures are reused (up to kSparePixels of them).
  std::vector<Canvas> spare_;
  long long sparePixels_ = 0;
  static constexpr long long kSparePixels = 1920LL * 1080 * 4;
  struct TextEntry {
    std::uint64_t version = 0;
    int pixelSize = 0;
    int wrapPixels = 0;
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    double offsetX = 0;
    std::uint64_t frame = 0;
    // Made while an animation scales the text: its pixels, stretched each frame into the canvas.
    SDL_Surface* pixels = nullptr;
    Canvas canvas;
  };
  void DrawTree(GObject& obj, const Chain& parentChain, double alpha, const SDL_Rect* clip);
  void DrawSelf(GObject& obj, const Chain& chain, double alpha);
  void DrawText(GTextField& text, const Chain& chain, double alpha);
  // The focused single-line input's caret, a bar in its text colour.
  void DrawCaret(GTextInput& input, const Chain& chain, double alpha);
  void DrawVideo(GLoader& loader, const Chain& chain, double alpha);
  // A loader's picture made in memory: copied pixel for pixel where it stands upright at its own
  // size, scaled as an image otherwise.
  void DrawPicture(GLoader& loader, const Chain& chain, double alpha);
  void DrawTextureRect(SDL_Texture* tex, Rect local, SDL_FRect uv, Color color, double alpha,
                       const Chain& chain);
  // A turn in perspective about the vertical axis, under parents that only scale and move,
  // keeps vertical lines vertical: the rectangle is drawn as narrow vertical strips, each a plain
  // scaled copy. False when the chain is not such a turn.
  bool DrawVerticalStrips(SDL_Texture* tex, Rect local, SDL_FRect uv, Color color, double alpha,
                          const Chain& chain);
  void DrawImage(std::uint64_t owner, const void* key, SDL_Texture* tex, int texW, int texH,
                 const ItemDesc* item, Rect local, Color color, double alpha, const Chain& chain);
  // Draws a picture turned (and scaled) without perspective through a prepared copy; false when
  // the chain is not such a turn.
  bool DrawTurnedImage(std::uint64_t owner, const void* key, int texW, int texH,
                       const ItemDesc* item, Rect local, Color color, double alpha,
                       const Chain& chain);
  // The picture stretched (and nine-sliced) to w x h pixels; the caller frees it.
  SDL_Surface* StretchedSurface(const void* key, int texW, int texH, const ItemDesc* item,
                                Rect local, int w, int h);
  void StretchInto(SDL_Surface* out, const void* key, int texW, int texH, const ItemDesc* item,
                   Rect local);
  bool DrawGraphSprite(GObject& graph, const Chain& chain, double alpha);
  void DrawSprite(SDL_Texture* tex, int x, int y, int w, int h, Color color, double alpha);
  void DrawPolygon(const std::vector<Vec2>& pts, Color color, double alpha, const Chain& chain);
  void FillRect(Rect local, Color color, double alpha, const Chain& chain);
  // A package picture's texture, made once: from the build's decoded pixels when there are
  // some, else decoded from the PNG bytes.
  SDL_Texture* TextureFor(const void* key, const std::vector<std::uint8_t>* bytes, int* w, int* h,
                          const DecodedPicture* decoded = nullptr);
  SDL_Texture* TextureForFile(const std::string& path, int* w, int* h);
  void ApplyBlur(SDL_Texture* target, int w, int h);
  void Sweep();
  // One camera's viewport of the scene with the interface in it.
  void DrawEye(const EyeView& view, GRoot& root, const engine::Scene& scene);
  void DrawSky(const EyeView& view);
  // The interface drawn flat into a picture once a frame, for cameras that see it at an angle:
  // one warped picture per eye is far cheaper than every layer through the projective map.
  // Chosen when the interface has a backdrop that fills it (layers drawn over a full-size
  // picture); a sparse interface is cheaper drawn layer by layer through the map.
  SDL_Texture* FlatInterface(GRoot& root);
  bool HasBackdrop(GRoot& root) const;
  void DrawWarped(SDL_Texture* flat, GRoot& root, const Homography& toWindow);

  // One drawing call of a frame with the state it is drawn in, kept to compare frames and to
  // draw a part of the picture again.
  struct Cmd {
    enum Kind : std::uint8_t { Copy, CopyEx, Geometry, Fill, FillF, FillsF } kind = Copy;
    bool clipped = false;
    bool hasSrc = false;
    bool rigid = false;  // its pixels depend on the clip's edges: never cut by a dirty rectangle
    std::uint8_t flip = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_Color color{};
    SDL_Texture* texture = nullptr;
    std::uint64_t textureVersion = 0;
    SDL_Rect clip{}, src{}, dst{};
    SDL_FRect dstF{};
    std::uint32_t first = 0, count = 0;            // vertices or rectangles in the pools
    std::uint32_t firstIndex = 0, indexCount = 0;  // geometry indices
    SDL_Rect bounds{};                             // the pixels it can touch
    // The pixels it sets whatever lies beneath (opaque drawing, or a copy that replaces):
    // what earlier calls draw there is never seen.
    SDL_Rect cover{};
  };
  struct DrawList {
    std::vector<Cmd> cmds;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<SDL_FRect> rects;
    void Clear() {
      cmds.clear();
      vertices.clear();
      indices.clear();
      rects.clear();
    }
  };
  // Lists the whole frame's drawing into list_ (nothing is drawn).
  void Record(SDL_Renderer* renderer, GRoot& root);
  // Draws list_, all of it or the part that touches `area` (clipped to it).
  void Replay(const SDL_Rect* area);
  // Draws calls [from, to) of `list`, all of it or the part that touches `area` (clipped to
  // it), over `base` (a picture of the whole output copied first) when given.
  void ReplayList(const DrawList& list, const SDL_Rect* area, std::size_t from = 0,
                  std::size_t to = SIZE_MAX, SDL_Texture* base = nullptr);
  // One call of the list as it stands, under the clip set now.
  void Issue(const DrawList& list, const Cmd& c);
  bool SameList(const DrawList& a, const DrawList& b) const;
  bool SameCmd(const DrawList& a, const Cmd& x, const DrawList& b, const Cmd& y) const;
  // The area whose pixels differ between prev_ and list_; false when there is none.
  bool DirtyArea(SDL_Rect& area) const;
  void Begin(Cmd& c, Cmd::Kind kind, SDL_Texture* tex);
  void Finish(Cmd& c, SDL_Rect bounds);
  void OutCopy(SDL_Texture* tex, const SDL_Rect* src, const SDL_Rect* dst);
  void OutCopyEx(SDL_Texture* tex, const SDL_Rect* src, const SDL_Rect* dst, SDL_RendererFlip flip);
  void OutGeometry(SDL_Texture* tex, const SDL_Vertex* v, int n, const int* idx, int ni);
  void OutFill(const SDL_Rect* r);
  void OutFillF(const SDL_FRect* r);
  void OutFills(const SDL_FRect* r, int n);
  // Marks a texture's pixels as new (made or written); what was known of their opacity is
  // forgotten.
  void Touch(SDL_Texture* tex) {
    textureVersions_[tex] = ++textureCounter_;
    opaqueAreas_.erase(tex);
    pixelsOf_.erase(tex);
  }
  // Touch for a texture made from `s` (32-bit ARGB), remembering the largest rectangle of its
  // fully opaque pixels found about its centre.
  void TouchFrom(SDL_Texture* tex, const SDL_Surface* s);
  // The opaque pixels of `c`'s drawing, on the output.
  SDL_Rect CoverOf(const Cmd& c) const;
  std::uint64_t VersionOf(SDL_Texture* tex) const;

  // How many calls at the start of list_ the backdrop picture holds, made anew when a still
  // start is worth it; 0 when none is used.
  std::size_t BackdropCalls();
  bool CanKeepBackdrop() const;

  DrawList list_, prev_;
  // The still start of the frame's drawing (the layers under a panel, say) drawn once into a
  // picture of the whole output, copied while the calls it holds stay the same.
  SDL_Texture* backdrop_ = nullptr;
  int backdropW_ = 0, backdropH_ = 0;
  DrawList backdropList_;  // the calls it holds
  bool backdropValid_ = false;
  bool backdropDrawn_ = false;    // this frame made it on the output, which shows it whole
  std::size_t stablePrefix_ = 0;  // calls at the start the same as the frame before's
  int stableFrames_ = 0;          // frames in a row with that same count
  bool valid_ = false;            // prev_ is what the output shows
  int prevW_ = 0, prevH_ = 0, outW_ = 0, outH_ = 0;
  SDL_Color prevBackground_{};
  bool blurred_ = false;  // the frame drawn has the blur over it
  double prevBlurRadius_ = 0;
  int prevBlurFilter_ = 0;
  std::map<SDL_Texture*, std::uint64_t> textureVersions_;
  std::map<SDL_Texture*, SDL_Rect> opaqueAreas_;  // in texture pixels
  // The pixels package pictures' textures were made from (kept as long as the textures).
  std::map<SDL_Texture*, const SDL_Surface*> pixelsOf_;
  std::uint64_t textureCounter_ = 0;

  SDL_Renderer* sdl_ = nullptr;
  std::uint64_t frame_ = 0;
  // The scale the objects being drawn are made at, against the scale they are drawn at, while
  // an animation scales an object above them (1 otherwise).
  double restX_ = 1, restY_ = 1;
  bool scaling_ = false;  // an animation scales something in this frame
  // An animation scaled something in this frame or the one before (its first frame at rest).
  bool wasScaling_ = false;
  bool partialReplay_ = false;  // this frame draws a part of the picture again
  // The making of this frame's new pictures (see spreadMaking): whether it is budgeted, what it
  // has made so far, whether something was left for a later frame, and how many frames in a row
  // have only made pictures.
  bool budgeted_ = false;
  long long made_ = 0;
  bool leftToMake_ = false;
  bool bigWaited_ = false;  // something larger than a budget waits for a frame of its own
  int makingFrames_ = 0;
  // True when `units` of making fit in this frame (counted then); false leaves it for later.
  bool MayMake(long long units);
  std::map<const void*, SDL_Texture*> images_;
  std::map<std::string, SDL_Texture*> files_;
  std::map<std::uint64_t, TextEntry> texts_;
  // Pictures and shapes drawn at a fixed pixel size, prepared once per object: a 1:1 copy is
  // far cheaper on the software renderer than stretching or filling every frame.
  struct SpriteEntry {
    std::string key;
    SDL_Texture* texture = nullptr;
    std::uint64_t frame = 0;
    Canvas canvas;
    // An opaque shape's rows (its line's and its inside's) and the largest rectangle inside
    // them, on the output, for the shape and place `rowsKey` names.
    std::string rowsKey;
    std::vector<SDL_FRect> outer, inner;
    SDL_Rect inside{0, 0, 0, 0};
  };
  std::map<std::uint64_t, SpriteEntry> sprites_;
  // Prepared pictures are kept per camera: the eyes see an object at different sub-pixel places.
  std::uint64_t pass_ = 0;
  static constexpr std::uint64_t kFlatPass = 15;
  SDL_Texture* flat_ = nullptr;
  int flatW_ = 0, flatH_ = 0;
  std::uint64_t flatFrame_ = 0;
  DrawList flatList_;  // what the flat picture holds
  bool flatValid_ = false;
  std::uint64_t SpriteKey(std::uint64_t owner) const { return owner ^ (pass_ << 56); }
  std::map<const void*, SDL_Surface*> surfaces_;
  std::map<const void*, bool> opaque_;
  // One streaming texture per video player, refreshed when the player has a newer frame.
  struct VideoEntry {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    std::uint64_t serial = 0;
  };
  std::map<std::string, VideoEntry> videos_;
  SDL_Texture* target_ = nullptr;
  int targetW_ = 0, targetH_ = 0;
};

}  // namespace gui
