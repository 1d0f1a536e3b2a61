// artgen OUTDIR: draws every package picture into OUTDIR/<Package>/<file>.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Art.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: artgen OUTDIR\n");
    return 2;
  }
  std::vector<art::Picture> pictures;
  art::AddBasics(pictures);
  art::AddLoading(pictures);
  art::AddLoad(pictures);
  art::AddToast(pictures);
  art::AddVisionTest(pictures);
  art::AddInfo(pictures);
  art::AddContrastTest(pictures);
  art::AddColorBlindness(pictures);
  art::AddEyeHealth(pictures);
  art::AddAstigmatismTest(pictures);
  art::AddGame(pictures);
  art::AddDistinguishTest(pictures);
  art::AddGaborTest(pictures);
  art::AddTraining(pictures);
  art::AddLessons(pictures);
  art::AddMenuIcons(pictures);
  art::AddAnswerMarks(pictures);
  const std::filesystem::path out = argv[1];
  int failures = 0;
  for (const art::Picture& picture : pictures) {
    std::error_code ec;
    std::filesystem::create_directories(out / picture.package, ec);
    if (ec) {
      std::fprintf(stderr, "artgen: cannot create %s: %s\n",
                   (out / picture.package).string().c_str(), ec.message().c_str());
      return 1;
    }
    if (!art::WritePng(picture, (out / picture.package / picture.file).string())) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
