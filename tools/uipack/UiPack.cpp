/*
 * Turns a folder of JSON package descriptions into the files the program loads and the C++ headers
 * that bind to them. Build reads and parses the packages, passes each parsed one to CheckPackage,
 * then compares them with one another; problems gather in one list, and writing starts only if the
 * result is still ok. CheckPackage also fills pkg.files, the art paths from which the resource zip
 * and the decoded pictures are later made, so it has to run first. Outputs are replaced only when
 * their bytes change, and files that no current package accounts for are deleted at the end.
 */
#include "UiPack.h"

#include <spng.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace uipack {
namespace fs = std::filesystem;
namespace {

// Only for messages: quotes inside the text are not escaped.
std::string Quote(const std::string& s) {
  return "\"" + s + "\"";
}

// The start of a message, to which callers add ": field: problem". A null item means the package
// as a whole; otherwise the result looks like ui/P/package.json: item "Panel" (c1).
std::string Where(const SourcePackage& pkg, const gui::ItemDesc* item) {
  if (!item) return pkg.fileName + ": package";
  return pkg.fileName + ": item " + Quote(item->name) + " (" + item->id + ")";
}

// Accepts letters, digits and underscores, and refuses an empty name. mayStartWithDigit is for
// names that get a prefix in the generated code: "2nd" is fine as the member m_2nd but not as a
// namespace. The casts to unsigned char matter because the character functions are undefined for
// negative values.
bool IsIdentifier(const std::string& s, bool mayStartWithDigit) {
  if (s.empty()) return false;
  if (!mayStartWithDigit && std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

// Leaves out untouched when the file cannot be opened. An empty file counts as read and gives an
// empty string.
bool ReadFile(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return static_cast<bool>(in) || in.eof();
}

// Writes only when the content differs, so unchanged outputs keep their times and nothing that
// depends on them (the generated headers above all) is rebuilt.
bool WriteIfChanged(const fs::path& path, const std::string& content, int& written,
                    std::vector<std::string>& errors) {
  std::string old;
  // A missing file makes ReadFile fail and so falls through to the write. Equal content returns
  // true without raising written, which therefore counts real changes only.
  if (ReadFile(path, old) && old == content) return true;
  // The new content is written next to its target and then renamed over it, so a reader of path
  // finds the old file or the new one, not a half-written one. Staying in the same folder keeps
  // the rename within one file system.
  fs::path tmp = path;
  tmp += ".tmp";
  {
    // The inner block closes the stream before the rename below moves the file.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) {
      errors.push_back(path.string() + ": cannot write");
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    errors.push_back(path.string() + ": cannot write: " + ec.message());
    return false;
  }
  ++written;
  return true;
}

// A zip of the files under their bare names, with fixed times so equal input gives equal bytes.
bool MakeZip(const fs::path& zipPath, const std::vector<fs::path>& files,
             std::vector<std::string>& errors) {
  int err = 0;
  // Truncation drops whatever an earlier run left at this path, so the archive holds just the
  // files given here.
  zip_t* z = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) {
    errors.push_back(zipPath.string() + ": cannot create the zip (libzip error " +
                     std::to_string(err) + ")");
    return false;
  }
  for (const fs::path& f : files) {
    // Start 0 and length -1 take the whole file. libzip reads it only when the archive is closed,
    // so the art must stay in place until zip_close returns.
    zip_source_t* src = zip_source_file(z, f.c_str(), 0, -1);
    zip_int64_t index = src ? zip_file_add(z, f.filename().c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // A successful add hands the source over to the archive; only after a failed one does it
      // still belong to us and need freeing.
      if (src) zip_source_free(src);
      errors.push_back(zipPath.string() + ": cannot add " + f.string() + ": " + zip_strerror(z));
      zip_discard(z);
      return false;
    }
    // Without this the entry would carry the art file's own modification time, and generating the
    // same art again would change the archive and make Build rewrite the resource file.
    zip_file_set_mtime(z, static_cast<zip_uint64_t>(index), 315532800, 0);
  }
  // A failed close leaves the archive open, so the message is taken from it first and then it is
  // discarded.
  if (zip_close(z) != 0) {
    errors.push_back(zipPath.string() + ": cannot write the zip: " + zip_strerror(z));
    zip_discard(z);
    return false;
  }
  return true;
}

// The pixels the program would show for a PNG: 8 bits a channel, the transparency chunk as
// alpha, no gamma applied (as the program's own decoder draws them). False when it does not
// decode; such a file gets no decoded twin and is decoded, or refused, when it is drawn.
bool DecodePng(const std::string& bytes, gui::DecodedPictures::Input& out) {
  spng_ctx* ctx = spng_ctx_new(0);
  if (!ctx) return false;
  // Frees the decoder on each way out, including the early returns below.
  struct Free {
    spng_ctx* c;
    ~Free() { spng_ctx_free(c); }
  } free{ctx};
  spng_ihdr ihdr{};
  std::size_t size = 0;
  // The order counts: the header and the output size come from the buffer set first. The decoder
  // reads straight from bytes, which outlives it here.
  if (spng_set_png_buffer(ctx, bytes.data(), bytes.size()) != 0 || spng_get_ihdr(ctx, &ihdr) != 0 ||
      spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) != 0)
    return false;
  std::vector<std::uint8_t> rgba(size);
  // The TRNS flag makes the decoder turn the transparency chunk into alpha. out is filled only
  // after this succeeds, so a failed decode leaves it as it was.
  if (spng_decode_image(ctx, rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0)
    return false;
  out.width = static_cast<int>(ihdr.width);
  out.height = static_cast<int>(ihdr.height);
  // Widening before the multiplication keeps large sizes from wrapping at 32 bits: 70000 by 70000
  // is more than 4294967295.
  out.pixels.resize(std::size_t(ihdr.width) * ihdr.height);
  for (std::size_t i = 0; i < out.pixels.size(); ++i) {
    const std::uint8_t* px = &rgba[i * 4];
    // Packs the bytes R, G, B, A into one number with alpha on top: 10 20 30 FF in hexadecimal
    // becomes FF102030.
    out.pixels[i] = (std::uint32_t(px[3]) << 24) | (std::uint32_t(px[0]) << 16) |
                    (std::uint32_t(px[1]) << 8) | px[2];
  }
  // Checksum and size are those of the encoded file, not of the pixels, and so tie the pixels to
  // the exact PNG they were made from.
  out.pngCrc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
  out.pngSize = static_cast<std::uint32_t>(bytes.size());
  return true;
}

// The decoded twins of a package's PNG files; empty when none decodes.
std::vector<gui::DecodedPictures::Input> DecodePictures(const std::vector<fs::path>& files) {
  std::vector<gui::DecodedPictures::Input> out;
  for (const fs::path& f : files) {
    // The comparison is case-sensitive, so a file ending in .PNG is packed as art but gets no
    // decoded twin.
    if (f.extension() != ".png") continue;
    std::string bytes;
    gui::DecodedPictures::Input picture;
    picture.name = f.filename().string();
    // A file that cannot be read or decoded is passed over without an error, as the program can
    // still work from the PNG in the resource file.
    if (ReadFile(f, bytes) && DecodePng(bytes, picture)) out.push_back(std::move(picture));
  }
  return out;
}

// Whether an address names an item in one of the packages.
bool Resolves(const std::string& url, const std::vector<const gui::PackageDesc*>& all) {
  // The first package that owns the address decides, whether or not it has the item. An address
  // that none of them owns does not resolve.
  for (const gui::PackageDesc* p : all)
    if (p->OwnsURL(url)) return p->FindByURL(url) != nullptr;
  return false;
}

// Addresses of pictures and items that point into other packages: a typo there would only show
// as an empty picture at run time, so the build refuses it.
void CheckAddresses(const SourcePackage& pkg, const std::vector<const gui::PackageDesc*>& all,
                    std::vector<std::string>& errors) {
  for (const gui::ItemDesc& item : pkg.desc.items) {
    for (size_t i = 0; i < item.children.size(); ++i) {
      const gui::ChildDesc& c = item.children[i];
      const std::string f = "children[" + std::to_string(i) + "]";
      auto check = [&](const std::string& field, const std::string& url) {
        if (url.rfind("ui://", 0) != 0 || Resolves(url, all)) return;
        errors.push_back(Where(pkg, &item) + ": " + f + "." + field + ": " + Quote(url) +
                         " names no item of any package");
      };
      check("url", c.url);
      // The icon is optional and must be present before it is read. The other fields are plain
      // strings, where an empty one simply fails the prefix test.
      if (c.icon) check("icon", *c.icon);
      check("defaultItem", c.defaultItem);
      for (size_t k = 0; k < c.items.size(); ++k) {
        check("items[" + std::to_string(k) + "].url", c.items[k].url);
        check("items[" + std::to_string(k) + "].icon", c.items[k].icon);
      }
      // A gear maps pages to addresses, so the message names both controller and page, as in
      // children[2].gears.c1.icon.0.
      for (const gui::GearDesc& g : c.gears)
        for (const auto& [page, url] : g.icon)
          check("gears." + g.controller + ".icon." + std::to_string(page), url);
    }
  }
}

}  // namespace

// Build passes names made from checked identifiers and fixed suffixes, so no name contains the
// comma that separates them.
std::string FilesList(const std::vector<std::string>& names) {
  std::string line;
  for (size_t i = 0; i < names.size(); ++i) line += (i ? "," : "") + names[i];
  return line;
}

// Expects folder, fileName and desc to be set. Problems are added to errors and the checks go on,
// so one run reports as many as it can; pkg.files is the other result.
void CheckPackage(SourcePackage& pkg, const std::vector<fs::path>& artDirs,
                  std::vector<std::string>& errors) {
  const gui::PackageDesc& d = pkg.desc;
  if (!IsIdentifier(d.name, false))
    errors.push_back(Where(pkg, nullptr) + ": name: " + Quote(d.name) +
                     " cannot name a C++ namespace (it starts with a digit)");
  const std::string folderName = pkg.folder.filename().string();
  // The folder name is empty when the path has no last part, and then there is nothing to compare
  // with.
  if (!folderName.empty() && folderName != d.name)
    errors.push_back(Where(pkg, nullptr) + ": name: " + Quote(d.name) +
                     " differs from its folder " + Quote(folderName));

  // Art: the package folder first (hand-made files), then the generated folders.
  std::map<std::string, fs::path> resolved;
  auto find = [&](const gui::ItemDesc& item, const std::string& field, const std::string& file) {
    // A file found once is not searched for again, so an image and a clip frame can share it. A
    // missing file is not remembered, so each field that uses it gets its own message.
    if (resolved.count(file)) return;
    // Art is packed under its last path part alone, and a separator here would also let a name
    // reach outside the folders searched below.
    if (file.find('/') != std::string::npos || file.find('\\') != std::string::npos ||
        file == "." || file == "..") {
      errors.push_back(Where(pkg, &item) + ": " + field + ": " + Quote(file) +
                       " must be a bare file name");
      return;
    }
    // For sky.png in package P the places are P's own folder, then P/sky.png in each art folder in
    // the order given. The first regular file wins, so a hand-made picture overrides a generated
    // one.
    std::vector<fs::path> places{pkg.folder / file};
    for (const fs::path& dir : artDirs) places.push_back(dir / d.name / file);
    for (const fs::path& place : places) {
      // With an error code, a path that does not exist gives false instead of throwing, and the
      // search moves on.
      std::error_code ec;
      if (fs::is_regular_file(place, ec)) {
        resolved[file] = place;
        return;
      }
    }
    errors.push_back(Where(pkg, &item) + ": " + field + ": file " + Quote(file) +
                     " does not exist in " + pkg.folder.string() +
                     (artDirs.empty() ? std::string() : " nor in the generated art"));
  };
  for (const gui::ItemDesc& item : d.items) {
    if (item.type == gui::ItemType::Image || item.type == gui::ItemType::Sound)
      find(item, "file", item.file);
    for (size_t i = 0; i < item.frames.size(); ++i)
      find(item, "frames[" + std::to_string(i) + "]", item.frames[i]);
  }
  pkg.files.clear();
  // Follows the order of ResourceFiles, not the alphabetical order of the map, and this becomes
  // the order of the zip entries. Names that were not found are skipped, since find has already
  // reported them.
  for (const std::string& f : d.ResourceFiles()) {
    auto it = resolved.find(f);
    if (it != resolved.end()) pkg.files.push_back(it->second);
  }

  // Names that become classes and members.
  for (const gui::ItemDesc& item : d.items) {
    // Classes are generated for components only, so images, sounds and clips may have names that
    // are no identifiers.
    if (item.type != gui::ItemType::Component) continue;
    if (!IsIdentifier(item.name, false))
      errors.push_back(Where(pkg, &item) + ": name: " + Quote(item.name) +
                       " cannot name a class UI_" + item.name);
    std::map<std::string, std::string> members;  // member name -> the field that declared it
    // Controllers, children and transitions become members of one class and so share this map.
    // emplace keeps the first entry, which lets the message name both sides: a controller and a
    // child both called "test" give children[0].name: member m_test is already declared by
    // controllers[0].name.
    auto member = [&](const std::string& name, const std::string& field) {
      if (!IsIdentifier(name, true)) {
        errors.push_back(Where(pkg, &item) + ": " + field + ": " + Quote(name) +
                         " cannot name a member m_" + name);
        return;
      }
      auto [it, fresh] = members.emplace(name, field);
      if (!fresh)
        errors.push_back(Where(pkg, &item) + ": " + field + ": member m_" + name +
                         " is already declared by " + it->second);
    };
    for (size_t i = 0; i < item.controllers.size(); ++i)
      member(item.controllers[i].name, "controllers[" + std::to_string(i) + "].name");
    for (size_t i = 0; i < item.children.size(); ++i)
      member(item.children[i].name, "children[" + std::to_string(i) + "].name");
    for (size_t i = 0; i < item.transitions.size(); ++i)
      member(item.transitions[i].name, "transitions[" + std::to_string(i) + "].name");
  }
}

// Works in two phases, first checks alone and then writing. Errors can also arise while writing,
// so a caller has to look at the result even after the checks have passed.
Result Build(const Options& options) {
  Result result;
  std::vector<SourcePackage> packages;
  std::error_code ec;
  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(options.sourceDir, ec))
    if (entry.is_directory()) folders.push_back(entry.path());
  // A source folder that cannot be opened sets ec and makes the loop above run zero times; without
  // this test it would look like a tree with no packages, and the clean-up would empty the output.
  if (ec) {
    result.errors.push_back(options.sourceDir.string() + ": cannot list: " + ec.message());
    return result;
  }
  // Directory order is unspecified; sorting keeps files.txt and the order of the messages the same
  // from run to run.
  std::sort(folders.begin(), folders.end());
  for (const fs::path& folder : folders) {
    SourcePackage pkg;
    pkg.folder = folder;
    pkg.fileName = (folder / "package.json").string();
    if (!options.displayRoot.empty()) {
      fs::path rel = (folder / "package.json").lexically_relative(options.displayRoot);
      // A path that would have to climb out of displayRoot keeps its full name.
      if (!rel.empty() && *rel.begin() != "..") pkg.fileName = rel.string();
    }
    if (!ReadFile(folder / "package.json", pkg.text)) {
      result.errors.push_back(pkg.fileName + ": package: cannot read the file");
      continue;
    }
    auto desc = gui::PackageDesc::Parse(pkg.text, pkg.fileName, result.errors);
    // A package that cannot be parsed is left out while the others are still read, so their errors
    // show up in the same run.
    if (!desc) continue;
    pkg.desc = std::move(*desc);
    CheckPackage(pkg, options.artDirs, result.errors);
    // Kept even if CheckPackage found problems, so that references from other packages to it still
    // resolve and cause no misleading errors.
    packages.push_back(std::move(pkg));
  }
  std::vector<const gui::PackageDesc*> descs;
  std::vector<std::string> fileNames;
  std::map<std::string, std::string> ids, lowerNames;
  for (const SourcePackage& p : packages) {
    // Points into packages, which must not grow or be reordered from here on or the pointers would
    // dangle.
    descs.push_back(&p.desc);
    fileNames.push_back(p.fileName);
    auto [idIt, idFresh] = ids.emplace(p.desc.id, p.fileName);
    if (!idFresh)
      result.errors.push_back(p.fileName + ": package: id: " + Quote(p.desc.id) +
                              " is also the id of " + idIt->second);
    std::string lower = p.desc.name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // Output names are in lower case, so packages "Toast" and "toast" would write the same file
    // although their names differ.
    auto [nameIt, nameFresh] = lowerNames.emplace(lower, p.fileName);
    if (!nameFresh)
      result.errors.push_back(p.fileName + ": package: name: " + Quote(p.desc.name) +
                              " gives the same file name " + Quote(lower) + " as " +
                              nameIt->second);
  }
  gui::CheckCrossReferences(descs, fileNames, result.errors);
  for (const SourcePackage& p : packages) CheckAddresses(p, descs, result.errors);
  // The border between checking and writing: with an error present, existing outputs stay exactly
  // as they were.
  if (!result.ok()) return result;

  // A failure here is not tested directly; it shows up as "cannot write" when the first file goes
  // into the folder.
  fs::create_directories(options.outDir, ec);
  if (!options.bindingsDir.empty()) fs::create_directories(options.bindingsDir, ec);
  std::set<std::string> decoded;  // the <p>_pix files written
  for (const SourcePackage& p : packages) {
    std::string base = p.desc.name;
    std::transform(base.begin(), base.end(), base.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    WriteIfChanged(options.outDir / base, p.text, result.filesWritten, result.errors);
    result.assetFiles.push_back(base);
    const fs::path res = options.outDir / (base + "_res");
    if (!p.files.empty()) {
      // The archive is built under a temporary name and read back, so that the real resource file
      // is compared by content and left alone when nothing changed.
      fs::path tmp = res;
      tmp += ".tmp.zip";
      if (MakeZip(tmp, p.files, result.errors)) {
        std::string bytes;
        ReadFile(tmp, bytes);
        fs::remove(tmp, ec);
        WriteIfChanged(res, bytes, result.filesWritten, result.errors);
      }
      result.assetFiles.push_back(base + "_res");
    } else {
      fs::remove(res, ec);  // a package that lost its art must not keep an old resource file
    }
    const fs::path pix = options.outDir / (base + "_pix");
    auto pictures = DecodePictures(p.files);
    if (!pictures.empty()) {
      WriteIfChanged(pix, gui::DecodedPictures::Serialise(pictures), result.filesWritten,
                     result.errors);
      // Kept apart from assetFiles, so the decoded pictures do not appear in files.txt but are
      // still spared by the clean-up.
      decoded.insert(base + "_pix");
    } else {
      // Removes an older decoded file once none of the package's pictures decodes.
      fs::remove(pix, ec);
    }
    // An empty bindingsDir means no headers are wanted, and the clean-up of headers is skipped as
    // well.
    if (!options.bindingsDir.empty())
      WriteIfChanged(options.bindingsDir / (p.desc.name + "Binder.h"),
                     GenerateBindings(p.desc, p.fileName, descs), result.filesWritten,
                     result.errors);
  }
  WriteIfChanged(options.outDir / "files.txt", FilesList(result.assetFiles), result.filesWritten,
                 result.errors);
  // The folders are uipack's own: what a removed package left behind goes, so no old header can
  // still be included and no old description loaded.
  std::set<std::string> keep(result.assetFiles.begin(), result.assetFiles.end());
  keep.insert("files.txt");
  keep.insert(decoded.begin(), decoded.end());
  for (const auto& entry : fs::directory_iterator(options.outDir, ec))
    if (entry.is_regular_file() && !keep.count(entry.path().filename().string()))
      fs::remove(entry.path(), ec);
  if (!options.bindingsDir.empty()) {
    // Header names keep the package's case, so they need a set of their own, apart from the
    // lower-case output names.
    std::set<std::string> headers;
    for (const SourcePackage& p : packages) headers.insert(p.desc.name + "Binder.h");
    for (const auto& entry : fs::directory_iterator(options.bindingsDir, ec))
      if (entry.is_regular_file() && !headers.count(entry.path().filename().string()))
        fs::remove(entry.path(), ec);
  }
  return result;
}

}  // namespace uipack
