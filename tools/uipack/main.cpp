// uipack --source DIR [--art DIR]... --out DIR [--bindings DIR] [--root DIR]
// Builds the UI asset folder from the package sources; exits 1 with every error on stderr.
#include <cstdio>
#include <string>

#include "UiPack.h"

// Collects the command line into one Options value, makes a single call to Build and turns its
// Result into an exit code: 0 for success, 1 when there are errors, 2 for a command line it cannot
// use.
int main(int argc, char** argv) {
  uipack::Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Options come in pairs with a value, so a last word standing alone is refused before its name
    // is even looked at.
    if (i + 1 >= argc) {
      std::fprintf(stderr, "uipack: %s needs a value\n", arg.c_str());
      return 2;
    }
    std::string value = argv[++i];
    if (arg == "--source") {
      options.sourceDir = value;
    } else if (arg == "--art") {
      // Repeated --art folders add up in the order given; for the other options the last value
      // wins.
      options.artDirs.push_back(value);
    } else if (arg == "--out") {
      options.outDir = value;
    } else if (arg == "--root") {
      options.displayRoot = value;
    } else if (arg == "--bindings") {
      options.bindingsDir = value;
    } else {
      std::fprintf(stderr, "uipack: unknown option %s\n", arg.c_str());
      return 2;
    }
  }
  if (options.sourceDir.empty() || options.outDir.empty()) {
    std::fprintf(
        stderr,
        "usage: uipack --source DIR [--art DIR]... --out DIR [--bindings DIR] [--root DIR]\n");
    return 2;
  }
  uipack::Result result = uipack::Build(options);
  for (const std::string& e : result.errors) std::fprintf(stderr, "%s\n", e.c_str());
  if (!result.ok()) {
    std::fprintf(stderr, "uipack: %zu error(s); nothing was written\n", result.errors.size());
    return 1;
  }
  std::printf("uipack: %zu files, %d changed\n", result.assetFiles.size(), result.filesWritten);
  return 0;
}
