// Loaded UI packages: descriptions, their resource files, item addresses and object creation.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gui/DecodedPictures.h"
#include "gui/PackageDesc.h"

namespace gui {

class GObject;
class GComponent;
class UIPackage;

// One item of a loaded package, with its file's bytes when it has one.
class PackageItem {
 public:
  UIPackage* owner = nullptr;
  const ItemDesc* desc = nullptr;
  std::string file;  // image/sound file name ("" for components)
  // The file's bytes, null when missing; empty for a picture drawn from its decoded twin (its
  // PNG is not inflated).
  const std::vector<std::uint8_t>* bytes = nullptr;
  Vec2 sourceSize;  // image pixels (from the decoded twin or the PNG header)
  std::vector<const std::vector<std::uint8_t>*> frameBytes;  // movie clips
  std::vector<Vec2> frameSizes;
  // The build's decoded pixels of the picture and of each frame (null: decode the PNG).
  const DecodedPicture* decoded = nullptr;
  std::vector<const DecodedPicture*> frameDecoded;

  const std::string& name() const { return desc->name; }
  const std::string& id() const { return desc->id; }
  ItemType type() const { return desc->type; }
  std::string URL() const;
  // The file's bytes, inflated from the package's archive the first time a sound's are asked
  // for (a package does not inflate its sounds when it loads); null when the file is missing,
  // empty when its entry cannot be read (logged once).
  const std::vector<std::uint8_t>* ReadBytes() const;
};

class UIPackage {
 public:
  // Parses, validates and registers a package. `res` is the zip of its files (or none).
  // Errors go to the log, naming `sourceName`; returns null when the package cannot be used.
  static UIPackage* AddPackage(std::string_view description,
                               std::optional<std::vector<std::uint8_t>> res,
                               const std::string& sourceName = "UI package");
  // Reads `<path>` and, when it exists, `<path>_res`. A package whose `sourceName` is a file
  // takes the pictures the build decoded from `<sourceName>_pix` where that file is there.
  static UIPackage* AddPackageFromFile(const std::string& path);
  static bool RemovePackage(const std::string& nameOrId);
  static void RemoveAllPackages();
  static UIPackage* GetByName(std::string_view name);
  static UIPackage* GetById(std::string_view id);
  static std::vector<UIPackage*> GetPackages();

  // "ui://<packageId><itemId>" of a named item; "" (and an error line) when it does not exist.
  static std::string GetItemURL(std::string_view pkgName, std::string_view itemName);
  // Resolves either address form; null when it names nothing (no log).
  static PackageItem* GetItemByURL(std::string_view url);
  // Turns "ui://<Package>/<item>" into "ui://<id><itemId>" (other strings unchanged).
  static std::string NormalizeURL(std::string_view url);

  // Creates a component (or image, movie clip) by package and item name; null with an error
  // line naming the package and the item when either is missing.
  static std::shared_ptr<GObject> CreateObject(std::string_view pkgName, std::string_view itemName);
  static std::shared_ptr<GObject> CreateObjectFromURL(std::string_view url);

  const std::string& name() const { return desc_.name; }
  const std::string& id() const { return desc_.id; }
  const PackageDesc& desc() const { return desc_; }
  const std::string& sourceName() const { return sourceName_; }
  PackageItem* GetItem(std::string_view itemId);
  // A file of the archive, inflated now if it was left for later; null when it is missing or
  // cannot be read.
  const std::vector<std::uint8_t>* ReadArchiveFile(const std::string& file);
  PackageItem* GetItemByName(std::string_view itemName);
  std::shared_ptr<GObject> CreateObject(std::string_view itemName);

  // Builds an object for an item (registered extension classes for components).
  static std::shared_ptr<GObject> CreateFromItem(const PackageItem& item, int depth);
  // Builds a child of a component from its description; null (logged) when its item is missing.
  static std::shared_ptr<GObject> CreateChild(const PackageItem& owner, const ChildDesc& child,
                                              int depth);

 private:
  UIPackage() = default;
  PackageDesc desc_;
  std::string sourceName_;
  std::map<std::string, std::vector<std::uint8_t>> files_;
  // The archive, kept while some of its files (the sounds) are still to be inflated, and those.
  std::vector<std::uint8_t> archive_;
  std::set<std::string> unread_;
  std::unique_ptr<DecodedPictures> decoded_;
  std::vector<std::unique_ptr<PackageItem>> items_;
};

// Reads every entry of a zip archive by name; none (and an error line) when it is not a zip.
// Entries for which `leaveUnread(name, crc32, size)` answers true are listed with no bytes,
// without being inflated.
std::optional<std::map<std::string, std::vector<std::uint8_t>>> ReadZip(
    const std::vector<std::uint8_t>& bytes, const std::string& sourceName,
    const std::function<bool(const std::string&, std::uint32_t, std::uint64_t)>& leaveUnread = {});
// Pixel size from a PNG header (0x0 when the bytes are not a PNG).
Vec2 PngSize(const std::vector<std::uint8_t>& bytes);

}  // namespace gui
