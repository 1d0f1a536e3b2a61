/*
 * Maps the five request records to formatters and holds the switch that turns them on. Serialize
 * asks the resolver for a type's index, and Formatter creates the object for that index on first
 * use and caches it. The index ties together Names, the lookup table, the cache and the switch in
 * Formatter, so a new record needs a matching entry in each, and a larger kCount.
 */
#include "account/MessagePack.h"

namespace Http2 {
namespace {

// Each generated formatter writes its record as an array of its fields in declaration order.
template <typename Record>
class RecordFormatter final : public IMessagePackFormatter<Record> {
 public:
  // Appends to out, leaving bytes already there in place.
  void Serialize(wire::Bytes& out, const Record& value) const override {
    wire::Bytes bytes = wire::Serialize(value);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
};

// The flag that MessagePackSerializer::Serialize consults on each call before it tries the
// generated formatters.
bool& Installed() {
  static bool installed = false;
  return installed;
}

}  // namespace

const std::array<std::string_view, GeneratedResolver::kCount>& GeneratedResolver::Names() {
  static const std::array<std::string_view, kCount> names = {
      "GetVerificationCodeScript.Send", "PingPongRequestScript.Send", "RetrievePswScript.Send",
      "SignUpScript.Send", "UserPhoneLoginRequestScript.Send"};
  return names;
}

GeneratedResolver& GeneratedResolver::Instance() {
  static GeneratedResolver resolver;
  return resolver;
}

GeneratedResolver::GeneratedResolver() {
  // Same order as Names().
  lookup_.emplace(typeid(wire::GetVerificationCodeSend), 0);
  lookup_.emplace(typeid(wire::PingPongSend), 1);
  lookup_.emplace(typeid(wire::RetrievePswSend), 2);
  lookup_.emplace(typeid(wire::SignUpSend), 3);
  lookup_.emplace(typeid(wire::UserPhoneLoginSend), 4);
}

int GeneratedResolver::IndexOf(const std::type_info& type) const {
  auto it = lookup_.find(type);
  return it == lookup_.end() ? -1 : it->second;
}

// The index must lie in 0 to 4, since the cache is accessed before the switch; GetFormatter
// filters out -1. PingPongSend has index 1, so its first use fills cache_[1] and later ones return
// the same object. GetFormatter casts the result by type without a check, so each case must create
// the formatter of the record registered under that index. The resolver keeps ownership.
const FormatterBase* GeneratedResolver::Formatter(int index) {
  auto& slot = cache_[static_cast<std::size_t>(index)];
  if (!slot) {
    switch (index) {
      case 0:
        slot = std::make_unique<RecordFormatter<wire::GetVerificationCodeSend>>();
        break;
      case 1:
        slot = std::make_unique<RecordFormatter<wire::PingPongSend>>();
        break;
      case 2:
        slot = std::make_unique<RecordFormatter<wire::RetrievePswSend>>();
        break;
      case 3:
        slot = std::make_unique<RecordFormatter<wire::SignUpSend>>();
        break;
      case 4:
        slot = std::make_unique<RecordFormatter<wire::UserPhoneLoginSend>>();
        break;
      default:
        return nullptr;
    }
  }
  return slot.get();
}

int GeneratedResolver::CreatedCount() const {
  int n = 0;
  for (const auto& f : cache_) n += f ? 1 : 0;
  return n;
}

void MessagePackSerializer::InstallDefaultOptions() {
  Installed() = true;
}

bool MessagePackSerializer::DefaultOptionsInstalled() {
  return Installed();
}

// Clears just the flag; formatters already made stay cached and are used again after the next
// install.
void MessagePackSerializer::ResetDefaultOptions() {
  Installed() = false;
}

void RegisterFormatters() {
  MessagePackSerializer::InstallDefaultOptions();
}

}  // namespace Http2
