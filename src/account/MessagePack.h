// The MessagePack serializer of the account requests. Record types get their formatters from
// `GeneratedResolver` (a lookup table built once, formatters created on first use and cached);
// other types fall back to the standard formatters. Start-up installs this chain once with
// RegisterFormatters(); until then a request record has no formatter and cannot be serialized.
#pragma once

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "account/wire/Wire.h"

namespace Http2 {

class FormatterBase {
 public:
  virtual ~FormatterBase() = default;
};

// Writes one value as MessagePack, appending to `out`.
template <typename T>
class IMessagePackFormatter : public FormatterBase {
 public:
  virtual void Serialize(wire::Bytes& out, const T& value) const = 0;
};

class GeneratedResolver {
 public:
  static constexpr std::size_t kCount = 5;
  // The record names in table order.
  static const std::array<std::string_view, kCount>& Names();

  static GeneratedResolver& Instance();

  // The table position of a type; -1 for a type without a generated formatter.
  int IndexOf(const std::type_info& type) const;
  // The formatter of a record type, made on first use and cached; null for other types.
  template <typename T>
  const IMessagePackFormatter<T>* GetFormatter() {
    const int index = IndexOf(typeid(T));
    if (index < 0) return nullptr;
    return static_cast<const IMessagePackFormatter<T>*>(Formatter(index));
  }
  // How many formatters have been made so far (each at most once).
  int CreatedCount() const;

 private:
  GeneratedResolver();
  const FormatterBase* Formatter(int index);

  std::unordered_map<std::type_index, int> lookup_;
  std::array<std::unique_ptr<FormatterBase>, kCount> cache_;
};

class MessagePackSerializer {
 public:
  // Generated formatters first, the standard ones second, no compression. Installing twice
  // changes nothing.
  static void InstallDefaultOptions();
  static bool DefaultOptionsInstalled();
  // Back to no generated formatters (tests of start-up order).
  static void ResetDefaultOptions();

  // Throws std::logic_error when no formatter serves the type.
  template <typename T>
  static wire::Bytes Serialize(const T& value) {
    if (DefaultOptionsInstalled()) {
      if (const auto* formatter = GeneratedResolver::Instance().GetFormatter<T>()) {
        wire::Bytes out;
        formatter->Serialize(out, value);
        return out;
      }
    }
    if constexpr (std::is_constructible_v<nlohmann::json, const T&>) {
      return nlohmann::json::to_msgpack(nlohmann::json(value));
    } else {
      throw std::logic_error(std::string("no MessagePack formatter for ") + typeid(T).name() +
                             (DefaultOptionsInstalled() ? "" : " (formatters not registered)"));
    }
  }
};

// Start-up's one call: installs the generated formatters as the serializer's default.
void RegisterFormatters();

}  // namespace Http2
