// Which class builds a package item: generated binders register their UI_ classes here.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace gui {

class GComponent;

class UIObjectFactory {
 public:
  using Creator = std::function<std::shared_ptr<GComponent>()>;
  // `url` may be either address form; the item's package need not be loaded yet.
  static void SetPackageItemExtension(const std::string& url, Creator creator);
  static void RemovePackageItemExtension(const std::string& url);
  static void ClearExtensions();
  // The creator registered for the item (by "ui://<id><itemId>" or "ui://<Pkg>/<name>").
  static const Creator* Find(std::string_view idUrl, std::string_view nameUrl);
};

}  // namespace gui
