// What the account code gives the start-up: its generated formatters for the serializer set-up
// and the one transport object of the scene. A host calls Prepare() before app::Main::Start and
// passes MakeSceneObjects as the start-up's scene-object hook.
#pragma once

namespace Http2 {

class AccountStartup {
 public:
  static constexpr const char* kResolverName = "GeneratedResolver";

  // Hands RegisterFormatters to the start-up's serializer set-up (it runs once per process).
  static void Prepare();
  // Creates the transport `WWW::www` (owned by the runtime) unless one exists.
  static void MakeSceneObjects();
};

}  // namespace Http2
