/*
 * Builds the ordered list of resolver names once: Initialize runs the install hook of a resolver
 * handed in earlier, lists it ahead of the standard one, and then sets the flag that makes later
 * calls return at once.
 */
#include "app/Startup.h"

#include <optional>
#include <utility>

#include "engine/Log.h"

namespace app {
namespace {

std::optional<Resolver>& Generated() {
  static std::optional<Resolver> generated;
  return generated;
}

std::vector<std::string>& Composite() {
  static std::vector<std::string> composite;
  return composite;
}

}  // namespace

bool Startup::serializerRegistered = false;

// After Initialize the resolver is still stored, but the flag keeps its install from running.
void Startup::SetGeneratedResolver(Resolver resolver) {
  if (serializerRegistered)
    engine::Log::Warning("the serializer is set up already; the resolver " + resolver.name +
                         " comes too late");
  Generated() = std::move(resolver);
}

void Startup::Initialize() {
  if (serializerRegistered) return;
  std::vector<std::string> composite;
  if (Generated()) {
    // An empty install is skipped, while the name is listed all the same.
    if (Generated()->install) Generated()->install();
    composite.push_back(Generated()->name);
  }
  composite.push_back(kStandardResolver);
  Composite() = std::move(composite);
  serializerRegistered = true;
}

const std::vector<std::string>& Startup::DefaultResolvers() {
  return Composite();
}

void Startup::Reset() {
  serializerRegistered = false;
  Composite().clear();
  Generated().reset();
}

}  // namespace app
