// The one-time set-up of the MessagePack serializer: the application's generated resolver (the
// account requests' formatters) first, then the standard one, composed into the default options
// of every MessagePack call.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace app {

// One resolver of the composite: a name and what installing it does.
struct Resolver {
  std::string name;
  std::function<void()> install;
};

class Startup {
 public:
  static bool serializerRegistered;

  // The application's generated resolver; the account requests hand theirs in here before
  // start-up. Without one the composite holds the standard resolver alone.
  static void SetGeneratedResolver(Resolver resolver);

  // Runs once per process (a second call returns at once).
  static void Initialize();

  // The resolvers of the default options, in lookup order.
  static const std::vector<std::string>& DefaultResolvers();

  static constexpr const char* kStandardResolver = "StandardResolver";

  // Forgets the registration (tests).
  static void Reset();
};

}  // namespace app
