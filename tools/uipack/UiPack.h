// The package builder: reads every assets/ui/<Package>/package.json, checks it with the toolkit's
// own parser plus the checks only a build can make (art files exist, bindings can be named), and
// writes the UI asset folder (files.txt, <p>, <p>_res, the decoded pictures <p>_pix) and the
// generated binding headers.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "gui/DecodedPictures.h"
#include "gui/PackageDesc.h"

namespace uipack {

struct Options {
  std::filesystem::path sourceDir;             // one folder per package, each with package.json
  std::vector<std::filesystem::path> artDirs;  // generated art: <dir>/<Package>/<file>
  std::filesystem::path outDir;                // the UI asset folder
  std::filesystem::path bindingsDir;           // generated headers; empty: none are written
  std::filesystem::path displayRoot;           // errors name files relative to it (empty: as found)
};

// One package as read from its folder.
struct SourcePackage {
  std::string fileName;          // the description's path, as errors name it
  std::filesystem::path folder;  // its source folder (may hold hand-made files)
  std::string text;              // the description as written
  gui::PackageDesc desc;
  std::vector<std::filesystem::path> files;  // resolved art, in ResourceFiles() order
};

struct Result {
  std::vector<std::string> errors;      // each names the file, the item and the field
  std::vector<std::string> assetFiles;  // the names written to files.txt, in order
  int filesWritten = 0;  // files whose content changed (unchanged ones are left untouched)
  bool ok() const { return errors.empty(); }
};

// Validates every package; writes nothing when any package has an error.
Result Build(const Options& options);

// The single line of files.txt: the names joined by ",", nothing else.
std::string FilesList(const std::vector<std::string>& names);

// The checks beyond the parser's, for packages that parsed: every file an item names exists in
// the package folder or an art folder (resolving `files`), and every component, controller,
// child and transition can become a C++ class or member without clashing.
void CheckPackage(SourcePackage& pkg, const std::vector<std::filesystem::path>& artDirs,
                  std::vector<std::string>& errors);

// The binding header of one package: a UI_<Component> class per component and <Package>Binder.
// `all` resolves components that children take from other packages.
std::string GenerateBindings(const gui::PackageDesc& pkg, const std::string& fileName,
                             const std::vector<const gui::PackageDesc*>& all);

}  // namespace uipack
