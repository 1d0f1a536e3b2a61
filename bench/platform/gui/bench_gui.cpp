// Drawing a 1920x1080 frame of 200 objects (40 of them text) on the software renderer, and
// what a frame costs when its labels are unchanged versus when every label changes; and a large
// picture turned by an angle, held still or turning a little every frame.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <zip.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "gui/Gui.h"
#include "gui/Renderer.h"

namespace {

// Encodes a w by h picture of one opaque colour as PNG bytes in memory, so the benchmarks need no
// picture file on disk.
std::vector<std::uint8_t> Png(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0xFF3399FF);
  // The memory stream cannot grow past this 1 MiB. A 1000x1000 picture is 4,000,000 bytes raw and
  // fits only because a flat colour compresses so well; a detailed picture of that size would need
  // a larger buffer.
  std::vector<char> mem(1 << 20);
  SDL_RWops* rw = SDL_RWFromMem(mem.data(), static_cast<int>(mem.size()));
  IMG_SavePNG_RW(s, rw, 0);
  // The stream's position after the save is the PNG's length, so it must be read before the close;
  // the 0 passed to the save keeps the stream open for this.
  Sint64 size = SDL_RWtell(rw);
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return {mem.begin(), mem.begin() + size};
}

std::vector<std::uint8_t> Zip(const std::string& name, const std::vector<std::uint8_t>& data) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
  // The archive takes over one reference to the source and drops it on closing. This extra one
  // keeps the buffer alive so that the finished zip can be read back, and the free at the end
  // releases it.
  zip_source_keep(src);
  zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &err);
  zip_file_add(z, name.c_str(), zip_source_buffer(z, data.data(), data.size(), 0),
               ZIP_FL_OVERWRITE);
  // Closing is what writes the archive into the source. The entry only points at the caller's data
  // until then, so the data must outlive this call.
  zip_close(z);
  zip_source_open(src);
  zip_source_seek(src, 0, SEEK_END);
  zip_int64_t size = zip_source_tell(src);
  zip_source_seek(src, 0, SEEK_SET);
  std::vector<std::uint8_t> out(size);
  zip_source_read(src, out.data(), size);
  zip_source_close(src);
  zip_source_free(src);
  return out;
}

struct Scene {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::shared_ptr<gui::GRoot> root;
  // Plain pointers into the tree under root, valid only while it holds the labels.
  std::vector<gui::GTextField*> labels;
  gui::Renderer renderer;

  Scene() {
    engine::Log::SetQuiet(true);
    surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    gui::UIPackage::RemoveAllPackages();
    gui::UIPackage::AddPackage(R"({"name": "B", "id": "b001", "items": [
        {"id": "i1", "name": "card", "type": "image", "file": "card.png", "scale9": [8, 8, 16, 16]}]})",
                               Zip("card.png", Png(32, 32)), "bench/b");
    root = gui::GRoot::Create();
    root->FitWindow(1920, 1080);
    // 160 shapes and pictures, 40 labels, spread over the screen in small panels.
    for (int i = 0; i < 40; ++i) {
      auto panel = std::make_shared<gui::GComponent>();
      // Eight columns by five rows. The last panel, i = 39, is in column 7 and row 4, at 1665,
      // 860; with its size of 220x190 it ends at 1885, 1050, inside the frame.
      panel->SetXY((i % 8) * 235 + 20, (i / 8) * 210 + 20);
      panel->SetSize(220, 190);
      auto bg = std::make_shared<gui::GGraph>();
      bg->DrawRoundRect(220, 190, 0xFFFFFFFFu, 24);
      auto pic = gui::UIPackage::CreateObject("B", "card");
      pic->SetSize(200, 60);
      pic->SetXY(10, 10);
      auto dot = std::make_shared<gui::GGraph>();
      dot->DrawEllipse(50, 50, 0xFF8800FFu);
      dot->SetXY(160, 120);
      auto bar = std::make_shared<gui::GGraph>();
      bar->DrawRect(120, 16, 0, gui::kBlack, 0x33AA55FFu);
      bar->SetXY(10, 160);
      bar->SetRotation(i * 3.0);
      auto text = std::make_shared<gui::GTextField>();
      text->SetFontSize(40);
      text->SetText("视力 " + std::to_string(40 + i % 14) + " 分");
      text->SetXY(14, 80);
      labels.push_back(text.get());
      panel->AddChild(bg);
      panel->AddChild(pic);
      panel->AddChild(dot);
      panel->AddChild(bar);
      panel->AddChild(text);
      root->AddChild(panel);
    }
  }
  // The cache is emptied while the SDL renderer still exists, because destroying that renderer
  // also destroys its textures, and the renderer member outlives this body. The surface goes last,
  // as the software renderer draws into it.
  ~Scene() {
    root.reset();
    renderer.ClearCache();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  void Frame() {
    SDL_SetRenderDrawColor(sdl, 200, 230, 250, 255);
    SDL_RenderClear(sdl);
    renderer.Draw(sdl, *root);
    SDL_RenderPresent(sdl);
  }
};

void BM_FrameUnchangedLabels(benchmark::State& state) {
  Scene scene;
  scene.Frame();  // warm: textures decoded, labels rasterised once
  // Counted from after the warm frame, so that the first rasterising of the labels stays out of
  // the average.
  long long before = scene.renderer.stats.textRasterised;
  for (auto _ : state) scene.Frame();
  // Five children in each of 40 panels; the panels themselves are not counted.
  state.counters["objects"] = 200;
  state.counters["rasterised_per_frame"] =
      static_cast<double>(scene.renderer.stats.textRasterised - before) / state.iterations();
}
BENCHMARK(BM_FrameUnchangedLabels)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_FrameEveryLabelChanged(benchmark::State& state) {
  Scene scene;
  scene.Frame();
  long long before = scene.renderer.stats.textRasterised;
  int n = 0;
  for (auto _ : state) {
    // The number runs on across frames: 0 to 39 in the first, 40 to 79 in the second, then 80 to
    // 99 and 0 to 19. A label thus moves on by 40 modulo 100 and never keeps its text from one
    // frame to the next.
    for (gui::GTextField* l : scene.labels) l->SetText("视力 " + std::to_string(n++ % 100));
    scene.Frame();
  }
  state.counters["rasterised_per_frame"] =
      static_cast<double>(scene.renderer.stats.textRasterised - before) / state.iterations();
}
BENCHMARK(BM_FrameEveryLabelChanged)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A 1000x1000 picture drawn 560 pixels square in the middle of an empty 1920x1080 frame,
// turned by the first argument in degrees; with a second argument of 1 it turns a degree further
// every frame, so no prepared copy can be reused.
void BM_FrameTurnedPicture(benchmark::State& state) {
  engine::Log::SetQuiet(true);
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  gui::UIPackage::RemoveAllPackages();
  gui::UIPackage::AddPackage(R"({"name": "T", "id": "t001", "items": [
      {"id": "i1", "name": "pic", "type": "image", "file": "pic.png"}]})",
                             Zip("pic.png", Png(1000, 1000)), "bench/t");
  auto root = gui::GRoot::Create();
  root->FitWindow(1920, 1080);
  auto pic = gui::UIPackage::CreateObject("T", "pic");
  pic->SetSize(560, 560);
  pic->SetPivot(0.5, 0.5);
  // Half of 560 is 280, so the picture's middle is at 960, 540, the centre of the frame. Turned by
  // 45 degrees it spans about 792 pixels, still inside the height of 1080.
  pic->SetXY(680, 260);
  pic->SetRotation(static_cast<double>(state.range(0)));
  root->AddChild(pic);
  gui::Renderer renderer;
  auto frame = [&] {
    SDL_SetRenderDrawColor(sdl, 200, 230, 250, 255);
    SDL_RenderClear(sdl);
    renderer.Draw(sdl, *root);
    SDL_RenderPresent(sdl);
  };
  frame();
  long long before = renderer.stats.picturesPrepared;
  for (auto _ : state) {
    // Turning before drawing makes even the first timed frame differ from the warm one: 46 degrees
    // after 45.
    if (state.range(1)) pic->SetRotation(pic->rotation() + 1);
    frame();
  }
  state.counters["prepared_per_frame"] =
      static_cast<double>(renderer.stats.picturesPrepared - before) / state.iterations();
  root.reset();
  pic.reset();
  renderer.ClearCache();
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_FrameTurnedPicture)
    ->Args({0, 0})
    ->Args({90, 0})
    ->Args({45, 0})
    ->Args({45, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
