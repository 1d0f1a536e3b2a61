/*
 * Loads UI packages from a description and an optional zip of files, keeps the loaded ones in one
 * process-wide list, and builds display objects from their items. AddPackage parses the
 * description, unpacks the zip through ReadZip, ties each item to its bytes and only then
 * registers the package, so a load that fails leaves the list as it was. Addresses are resolved
 * against that list. CreateFromItem turns an item into an object, asking the registered creators
 * first for components, and CreateChild builds on it for a described child and then applies that
 * description's overrides.
 */
#include "gui/UIPackage.h"

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "engine/Log.h"
#include "gui/GButton.h"
#include "gui/GGraph.h"
#include "gui/GGroup.h"
#include "gui/GImage.h"
#include "gui/GList.h"
#include "gui/GLoader.h"
#include "gui/GMovieClip.h"
#include "gui/GTextField.h"
#include "gui/UIObjectFactory.h"

namespace gui {

namespace {
// Depths 0 to 32 are built and 33 is refused, which ends a chain of components that contain each
// other.
constexpr int kMaxDepth = 32;

// Allocated on first use and never freed, so code that still runs at program exit finds the list
// alive. The unique_ptr keeps a package at a fixed address while the vector changes, which
// PackageItem::owner and the pointers returned by the lookups rely on.
std::vector<std::unique_ptr<UIPackage>>& Packages() {
  static auto* packages = new std::vector<std::unique_ptr<UIPackage>>();
  return *packages;
}
// Removed packages stay in memory: views made from them may still point at their items.
std::vector<std::unique_ptr<UIPackage>>& Retired() {
  static auto* retired = new std::vector<std::unique_ptr<UIPackage>>();
  return *retired;
}
// Keys are the address strings exactly as registered, in either form; nothing here converts one
// form to the other.
std::map<std::string, UIObjectFactory::Creator>& Extensions() {
  static auto* extensions = new std::map<std::string, UIObjectFactory::Creator>();
  return *extensions;
}
std::string Q(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back('"');
  out.append(s);
  out.push_back('"');
  return out;
}

// An empty file gives an empty vector; nullopt means the file could not be opened, measured or
// read in full.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  // One read of the whole file (a package's resources are hundreds of kilobytes).
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return bytes;
}
}  // namespace

// After the 8-byte signature come the first chunk's 4-byte length, its type at bytes 12 to 15, the
// width at 16 and the height at 20, so 24 bytes are enough and no pixel is decoded. Numbers are
// big-endian: 00 00 01 2C reads as 300.
Vec2 PngSize(const std::vector<std::uint8_t>& b) {
  static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (b.size() < 24 || !std::equal(sig, sig + 8, b.begin())) return {};
  if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return {};
  auto be = [&](size_t i) {
    return (std::uint32_t(b[i]) << 24) | (std::uint32_t(b[i + 1]) << 16) |
           (std::uint32_t(b[i + 2]) << 8) | std::uint32_t(b[i + 3]);
  };
  return {static_cast<double>(be(16)), static_cast<double>(be(20))};
}

// Walks the archive by index. An entry that cannot be opened or read to its end spoils the whole
// result, so a caller never works with a damaged file. The input bytes are borrowed for the length
// of the call.
std::optional<std::map<std::string, std::vector<std::uint8_t>>> ReadZip(
    const std::vector<std::uint8_t>& bytes, const std::string& sourceName,
    const std::function<bool(const std::string&, std::uint32_t, std::uint64_t)>& leaveUnread) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer, which still belongs to the caller.
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = src ? zip_open_from_source(src, ZIP_RDONLY, &error) : nullptr;
  if (!archive) {
    engine::Log::Error("UI: " + sourceName +
                       " is not a zip archive: " + zip_error_strerror(&error));
    // An archive that opened owns its source; after a failed open the source is still ours to
    // free.
    if (src) zip_source_free(src);
    zip_error_fini(&error);
    return std::nullopt;
  }
  zip_error_fini(&error);
  std::map<std::string, std::vector<std::uint8_t>> files;
  zip_int64_t n = zip_get_num_entries(archive, 0);
  bool ok = true;
  for (zip_int64_t i = 0; i < n && ok; ++i) {
    zip_stat_t st;
    if (zip_stat_index(archive, i, 0, &st) != 0) continue;
    std::string entry = st.name;
    if (!entry.empty() && entry.back() == '/') continue;
    // Listed by name with nothing inflated: the archive's directory gives its CRC-32 and size.
    if (leaveUnread && (st.valid & ZIP_STAT_CRC) && (st.valid & ZIP_STAT_SIZE) &&
        leaveUnread(entry, st.crc, st.size)) {
      // Indexing creates the key with an empty vector, so a later lookup can tell a file left
      // compressed from one the archive lacks.
      files[entry];
      continue;
    }
    zip_file_t* f = zip_fopen_index(archive, i, 0);
    if (!f) {
      ok = false;
      break;
    }
    std::vector<std::uint8_t> data(st.size);
    zip_int64_t got = st.size ? zip_fread(f, data.data(), st.size) : 0;
    // Reading on to the end is what makes the archive check the entry's CRC-32: a damaged entry
    // fails there instead of passing as good bytes.
    std::uint8_t past = 0;
    // The extra read must return 0: a 1 would mean the entry is longer than its stated size, and
    // -1 a read error. Empty entries go through this check too.
    const bool atEnd = got == static_cast<zip_int64_t>(st.size) && zip_fread(f, &past, 1) == 0;
    zip_fclose(f);
    if (!atEnd) {
      ok = false;
      break;
    }
    files[entry] = std::move(data);
  }
  // Nothing was modified, so the archive is discarded rather than closed; this also releases the
  // source.
  zip_discard(archive);
  if (!ok) {
    engine::Log::Error("UI: " + sourceName + " has an entry that cannot be read");
    return std::nullopt;
  }
  return files;
}

std::string PackageItem::URL() const {
  return "ui://" + owner->id() + desc->id;
}

// Until the last step a local unique_ptr owns the package, so each early return frees it. A file
// that an item names but the archive lacks is only logged, and the package still loads with a null
// pointer in its place.
UIPackage* UIPackage::AddPackage(std::string_view description,
                                 std::optional<std::vector<std::uint8_t>> res,
                                 const std::string& sourceName) {
  std::vector<std::string> errors;
  auto desc = PackageDesc::Parse(description, sourceName, errors);
  for (const std::string& e : errors) engine::Log::Error("UI: " + e);
  if (!desc) return nullptr;
  // Either clash is enough, because one address form finds packages by name and the other by id.
  // Retired packages are not searched, so a removed package can be loaded again.
  if (GetByName(desc->name) || GetById(desc->id)) {
    engine::Log::Error("UI: package " + Q(desc->name) + " (" + desc->id + ") from " + sourceName +
                       " is already loaded");
    return nullptr;
  }
  std::unique_ptr<UIPackage> pkg(new UIPackage());
  // The description must reach its final place before items are linked, since each PackageItem
  // keeps a pointer into desc_.items.
  pkg->desc_ = std::move(*desc);
  pkg->sourceName_ = sourceName;
  // Pictures the build decoded from exactly the PNG bytes in the archive are drawn from their
  // decoded pixels; their PNG entries are never inflated (their bytes stay empty).
  std::map<std::string, const DecodedPicture*> twins;
  if (res) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(sourceName + "_pix", ec)) {
      std::string error;
      pkg->decoded_ = DecodedPictures::Open(sourceName + "_pix", error);
      if (!pkg->decoded_)
        engine::Log::Warning("UI: " + error + "; its pictures are decoded from their PNG files");
    }
    // Sounds are inflated when first played, files no item names never.
    std::set<std::string> sounds, named;
    for (const ItemDesc& d : pkg->desc_.items) {
      if (d.type == ItemType::Sound) sounds.insert(d.file);
      if (!d.file.empty()) named.insert(d.file);
      named.insert(d.frames.begin(), d.frames.end());
    }
    // Files that no item names are skipped for good, sounds are noted in unread_ for
    // ReadArchiveFile, and other files are skipped only when a decoded twin is found for their
    // name, CRC-32 and size.
    auto leaveUnread = [&](const std::string& name, std::uint32_t crc, std::uint64_t size) {
      if (!named.count(name)) return true;
      if (sounds.count(name)) {
        pkg->unread_.insert(name);
        return true;
      }
      // The lookup takes a 32-bit size, so a larger entry is inflated instead of being looked up
      // by a truncated number.
      if (!pkg->decoded_ || size > UINT32_MAX) return false;
      const DecodedPicture* twin = pkg->decoded_->Find(name, crc, static_cast<std::uint32_t>(size));
      if (twin) twins[name] = twin;
      return twin != nullptr;
    };
    auto files = ReadZip(*res, sourceName + "_res", leaveUnread);
    if (!files) return nullptr;
    pkg->files_ = std::move(*files);
    // The zip is kept only while sounds wait in it. Moving from *res leaves the optional itself
    // set, so the test of res in fileBytes still picks the right message.
    if (!pkg->unread_.empty()) pkg->archive_ = std::move(*res);
  }
  auto decodedOf = [&](const std::string& file) -> const DecodedPicture* {
    auto it = twins.find(file);
    return it == twins.end() ? nullptr : it->second;
  };
  // The twin is asked first because its PNG bytes were left empty, and PngSize would return 0x0
  // for them.
  auto sizeOf = [](const std::vector<std::uint8_t>* bytes, const DecodedPicture* twin) -> Vec2 {
    if (twin) return {static_cast<double>(twin->width), static_cast<double>(twin->height)};
    return bytes ? PngSize(*bytes) : Vec2{};
  };
  // The result points into files_, whose map nodes do not move, so items can hold it as long as
  // the package exists.
  auto fileBytes = [&](const ItemDesc& item,
                       const std::string& file) -> const std::vector<std::uint8_t>* {
    auto it = pkg->files_.find(file);
    if (it != pkg->files_.end()) return &it->second;
    engine::Log::Error("UI: package " + Q(pkg->name()) + " item " + Q(item.name) + ": file " +
                       Q(file) +
                       (res ? " is not in the resource file"
                            : " cannot be found: the package has no resource file"));
    return nullptr;
  };
  for (const ItemDesc& d : pkg->desc_.items) {
    auto item = std::make_unique<PackageItem>();
    item->owner = pkg.get();
    item->desc = &d;
    item->file = d.file;
    if (d.type == ItemType::Image || d.type == ItemType::Sound) {
      item->bytes = fileBytes(d, d.file);
      if (d.type == ItemType::Image && item->bytes) {
        item->decoded = decodedOf(d.file);
        item->sourceSize = sizeOf(item->bytes, item->decoded);
      }
    }
    // The three vectors grow together, with null bytes and a 0x0 size for a missing frame, so one
    // index means the same frame in all of them. If the second of three frames is missing, the
    // third is still at index 2.
    for (const std::string& frame : d.frames) {
      const auto* bytes = fileBytes(d, frame);
      const DecodedPicture* twin = bytes ? decodedOf(frame) : nullptr;
      item->frameBytes.push_back(bytes);
      item->frameSizes.push_back(sizeOf(bytes, twin));
      item->frameDecoded.push_back(twin);
    }
    pkg->items_.push_back(std::move(item));
  }
  // Registration comes last, so lookups never see a package whose items are only partly linked.
  Packages().push_back(std::move(pkg));
  return Packages().back().get();
}

UIPackage* UIPackage::AddPackageFromFile(const std::string& path) {
  auto desc = ReadFile(path);
  if (!desc) {
    engine::Log::Error("UI: cannot read package file " + path);
    return nullptr;
  }
  std::optional<std::vector<std::uint8_t>> res;
  if (std::filesystem::exists(path + "_res")) res = ReadFile(path + "_res");
  // The path doubles as the source name, which is how AddPackage finds the _pix file beside it.
  return AddPackage(std::string_view(reinterpret_cast<const char*>(desc->data()), desc->size()),
                    std::move(res), path);
}

bool UIPackage::RemovePackage(const std::string& nameOrId) {
  auto& pkgs = Packages();
  for (auto it = pkgs.begin(); it != pkgs.end(); ++it)
    if ((*it)->name() == nameOrId || (*it)->id() == nameOrId) {
      // Ownership moves out before the slot is erased, so erase drops an empty pointer. The
      // function then returns at once, because erase invalidates the loop's iterator.
      Retired().push_back(std::move(*it));
      pkgs.erase(it);
      return true;
    }
  engine::Log::Warning("UI: package " + Q(nameOrId) + " is not loaded; nothing to remove");
  return false;
}

void UIPackage::RemoveAllPackages() {
  for (auto& p : Packages()) Retired().push_back(std::move(p));
  // The moves leave null pointers behind, and these must go before a lookup dereferences one.
  Packages().clear();
}

UIPackage* UIPackage::GetByName(std::string_view name) {
  for (auto& p : Packages())
    if (p->name() == name) return p.get();
  return nullptr;
}

UIPackage* UIPackage::GetById(std::string_view id) {
  for (auto& p : Packages())
    if (p->id() == id) return p.get();
  return nullptr;
}

std::vector<UIPackage*> UIPackage::GetPackages() {
  std::vector<UIPackage*> out;
  for (auto& p : Packages()) out.push_back(p.get());
  return out;
}

// Null bytes mean that loading found no file, which settles the answer. Otherwise the package
// fills the same vector that bytes points to, so the pointer needs no update and the method can be
// const.
const std::vector<std::uint8_t>* PackageItem::ReadBytes() const {
  if (!bytes) return nullptr;
  return owner && !file.empty() ? owner->ReadArchiveFile(file) : bytes;
}

// The name leaves unread_ before the attempt, so a damaged sound is tried and logged once, not at
// each request. ReadZip goes through the archive again with a filter that passes over all names
// but this one, so the other sounds stay compressed.
const std::vector<std::uint8_t>* UIPackage::ReadArchiveFile(const std::string& file) {
  auto it = files_.find(file);
  if (it == files_.end()) return nullptr;
  if (!unread_.erase(file)) return &it->second;
  bool read = false;
  if (auto entries = ReadZip(
          archive_, sourceName_ + "_res",
          [&](const std::string& name, std::uint32_t, std::uint64_t) { return name != file; })) {
    auto entry = entries->find(file);
    if (entry != entries->end()) {
      // Filling the existing map value keeps its address, so PackageItem::bytes sees the data
      // without being linked again.
      it->second = std::move(entry->second);
      read = true;
    }
  }
  // With no sound left to inflate, the archive has done its work. Swapping with a temporary
  // releases its memory, which clear() need not do.
  if (unread_.empty()) std::vector<std::uint8_t>().swap(archive_);
  if (!read)
    engine::Log::Error("UI: package " + Q(name()) + ": file " + Q(file) + " cannot be read");
  // A file that could not be read stays empty.
  return read ? &it->second : nullptr;
}

PackageItem* UIPackage::GetItem(std::string_view itemId) {
  for (auto& i : items_)
    if (i->id() == itemId) return i.get();
  return nullptr;
}

PackageItem* UIPackage::GetItemByName(std::string_view itemName) {
  for (auto& i : items_)
    if (i->name() == itemName) return i.get();
  return nullptr;
}

std::string UIPackage::GetItemURL(std::string_view pkgName, std::string_view itemName) {
  UIPackage* pkg = GetByName(pkgName);
  PackageItem* item = pkg ? pkg->GetItemByName(itemName) : nullptr;
  if (!item) {
    engine::Log::Error("UI: no item " + Q(itemName) + " in package " + Q(pkgName) +
                       (pkg ? "" : " (not loaded)"));
    return "";
  }
  return item->URL();
}

// A slash after the prefix marks the name form. The id form has no separator, so the search goes
// on when a package with a fitting id lacks the item: with packages ab and abc, the text abcx1 is
// tried as item cx1 of ab, then as x1 of abc.
PackageItem* UIPackage::GetItemByURL(std::string_view url) {
  if (url.substr(0, 5) != "ui://") return nullptr;
  std::string_view rest = url.substr(5);
  size_t slash = rest.find('/');
  if (slash != std::string_view::npos) {
    UIPackage* pkg = GetByName(rest.substr(0, slash));
    return pkg ? pkg->GetItemByName(rest.substr(slash + 1)) : nullptr;
  }
  for (auto& p : Packages())
    if (rest.size() > p->id().size() && rest.substr(0, p->id().size()) == p->id())
      if (PackageItem* item = p->GetItem(rest.substr(p->id().size()))) return item;
  return nullptr;
}

// The search starts at 5 to step over the slashes of the prefix. A name that resolves to nothing,
// for example because its package is not loaded yet, also comes back unchanged.
std::string UIPackage::NormalizeURL(std::string_view url) {
  if (url.find('/', 5) == std::string_view::npos) return std::string(url);
  PackageItem* item = GetItemByURL(url);
  return item ? item->URL() : std::string(url);
}

std::shared_ptr<GObject> UIPackage::CreateObject(std::string_view pkgName,
                                                 std::string_view itemName) {
  UIPackage* pkg = GetByName(pkgName);
  if (!pkg) {
    engine::Log::Error("UI: package " + Q(pkgName) + " is not loaded; cannot create " +
                       Q(itemName));
    return nullptr;
  }
  return pkg->CreateObject(itemName);
}

std::shared_ptr<GObject> UIPackage::CreateObject(std::string_view itemName) {
  PackageItem* item = GetItemByName(itemName);
  if (!item) {
    engine::Log::Error("UI: package " + Q(name()) + " has no item " + Q(itemName));
    return nullptr;
  }
  return CreateFromItem(*item, 0);
}

std::shared_ptr<GObject> UIPackage::CreateObjectFromURL(std::string_view url) {
  PackageItem* item = GetItemByURL(url);
  if (!item) {
    engine::Log::Error("UI: the address " + Q(url) + " names no item of a loaded package");
    return nullptr;
  }
  return CreateFromItem(*item, 0);
}

// For a component the registered creator decides the class and the item's extension is the
// fallback, also when the creator returns null. ConstructFromItem runs in both cases, so a creator
// only has to supply the instance.
std::shared_ptr<GObject> UIPackage::CreateFromItem(const PackageItem& item, int depth) {
  if (depth > kMaxDepth) {
    engine::Log::Error("UI: package " + Q(item.owner->name()) + " item " + Q(item.name()) +
                       ": components nest too deeply (a cycle through another package?)");
    return nullptr;
  }
  switch (item.type()) {
    case ItemType::Component: {
      std::shared_ptr<GComponent> obj;
      std::string nameUrl = "ui://" + item.owner->name() + "/" + item.name();
      if (const UIObjectFactory::Creator* creator = UIObjectFactory::Find(item.URL(), nameUrl))
        obj = (*creator)();
      if (!obj) {
        switch (item.desc->extension) {
          case Extension::None:
            obj = std::make_shared<GComponent>();
            break;
          case Extension::Button:
            obj = std::make_shared<GButton>();
            break;
          case Extension::Label:
            obj = std::make_shared<GLabel>();
            break;
          case Extension::Progress:
            obj = std::make_shared<GProgressBar>();
            break;
          case Extension::ComboBox:
            obj = std::make_shared<GComboBox>();
            break;
        }
      }
      obj->ConstructFromItem(item, depth);
      return obj;
    }
    case ItemType::Image: {
      auto img = std::make_shared<GImage>();
      img->name = item.name();
      img->SetItem(&item);
      return img;
    }
    case ItemType::MovieClip: {
      auto mc = std::make_shared<GMovieClip>();
      mc->name = item.name();
      mc->SetItem(&item);
      return mc;
    }
    case ItemType::Sound:
      engine::Log::Error("UI: package " + Q(item.owner->name()) + " item " + Q(item.name()) +
                         " is a sound, not something to show");
      return nullptr;
  }
  return nullptr;
}

// Builds the bare object by type, applies the general settings, then the overrides. An override is
// applied only when the description carries it, so an absent one leaves what the item set up
// itself.
std::shared_ptr<GObject> UIPackage::CreateChild(const PackageItem& owner, const ChildDesc& c,
                                                int depth) {
  std::shared_ptr<GObject> obj;
  switch (c.type) {
    case ChildType::Component:
    case ChildType::Image:
    case ChildType::MovieClip: {
      // An empty pkg means the owner's own package, taken by pointer, so it still resolves after
      // that package has been retired.
      UIPackage* pkg = c.pkg.empty() ? owner.owner : GetByName(c.pkg);
      PackageItem* item = pkg ? pkg->GetItemByName(c.src) : nullptr;
      if (!item) {
        engine::Log::Error("UI: package " + Q(owner.owner->name()) + " item " + Q(owner.name()) +
                           ": child " + Q(c.name) + " needs " + Q(c.src) + " of package " +
                           Q(c.pkg.empty() ? owner.owner->name() : c.pkg) +
                           (pkg ? ", which has no such item" : ", which is not loaded"));
        return nullptr;
      }
      obj = CreateFromItem(*item, depth);
      break;
    }
    case ChildType::Graph:
      obj = std::make_shared<GGraph>();
      break;
    case ChildType::Text:
      obj = std::make_shared<GTextField>();
      break;
    case ChildType::Input:
      obj = std::make_shared<GTextInput>();
      break;
    case ChildType::Loader:
      obj = std::make_shared<GLoader>();
      break;
    case ChildType::List:
      obj = std::make_shared<GList>();
      break;
    case ChildType::Group:
      obj = std::make_shared<GGroup>();
      break;
  }
  // CreateFromItem also returns null for a sound or for nesting past the limit, and has logged the
  // reason by then.
  if (!obj) return nullptr;
  obj->SetupFromDesc(c);
  if (c.title) obj->SetText(*c.title);
  if (c.icon) obj->SetIcon(*c.icon);
  if (auto* b = dynamic_cast<GButton*>(obj.get()); b && c.selected) b->SetSelected(*c.selected);
  // These overrides reach one level down, to the component's child called title. If that is
  // missing or not a text input, they are dropped without a log line.
  if (c.HasTitleInputOverrides()) {
    auto* comp = dynamic_cast<GComponent*>(obj.get());
    auto* input = comp ? dynamic_cast<GTextInput*>(comp->GetChild("title")) : nullptr;
    if (input) {
      if (c.titlePrompt) input->SetPromptText(*c.titlePrompt);
      if (c.titlePassword) input->SetPassword(*c.titlePassword);
      if (c.titleMaxLength) input->SetMaxLength(*c.titleMaxLength);
      if (c.titleDigitsOnly) input->SetDigitsOnly(*c.titleDigitsOnly);
    }
  }
  if (auto* p = dynamic_cast<GProgressBar*>(obj.get())) {
    // The maximum goes in first, so SetValue runs with the final range in place.
    if (c.max) p->SetMax(*c.max);
    if (c.value) p->SetValue(*c.value);
  }
  if (auto* cb = dynamic_cast<GComboBox*>(obj.get())) {
    std::vector<std::string> titles, values;
    // An item without a name uses its title as its value, which keeps both vectors the same
    // length: title Red alone gives value Red, with name r it gives r.
    for (const ListItemDesc& i : c.items) {
      titles.push_back(i.title);
      values.push_back(i.name.empty() ? i.title : i.name);
    }
    // A description without items leaves the combo box's own items alone instead of clearing them.
    if (!titles.empty()) {
      cb->SetItems(titles);
      cb->SetValues(values);
    }
    // The index counts into the items, so it is set after them.
    if (c.selectedIndex) cb->SetSelectedIndex(*c.selectedIndex);
  }
  return obj;
}

// A second registration under the same string replaces the first.
void UIObjectFactory::SetPackageItemExtension(const std::string& url, Creator creator) {
  Extensions()[url] = std::move(creator);
}

// The string must be in the form used at registration: an entry made by name is not removed by the
// item's id address. An unknown string changes nothing.
void UIObjectFactory::RemovePackageItemExtension(const std::string& url) {
  Extensions().erase(url);
}

void UIObjectFactory::ClearExtensions() {
  Extensions().clear();
}

// The id form is tried first and so wins when both are registered. The result points into the map
// and is valid only until that entry is removed, so use it at once rather than keeping it.
const UIObjectFactory::Creator* UIObjectFactory::Find(std::string_view idUrl,
                                                      std::string_view nameUrl) {
  auto& ext = Extensions();
  auto it = ext.find(std::string(idUrl));
  if (it == ext.end()) it = ext.find(std::string(nameUrl));
  return it == ext.end() ? nullptr : &it->second;
}

}  // namespace gui
