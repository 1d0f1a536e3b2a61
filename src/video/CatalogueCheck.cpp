// catalogue_check DIR: reads DIR's catalogue resources as the program does at start-up and fails
// with the file and the item named when they are not a valid catalogue.
#include <cstdio>

#include "video/VideoConfig.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: catalogue_check DIR\n");
    return 2;
  }
  try {
    const video::VideoConfig c = video::VideoConfig::Read(argv[1]);
    std::size_t items = 0;
    for (const auto& entry : c.config) items += 1 + entry.child.size();
    std::printf("catalogue: %zu entries, %zu items\n", c.config.size(), items);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
  return 0;
}
