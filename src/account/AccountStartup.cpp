/*
 * Registers the account formatters with the start-up and creates the transport, keeping an
 * existing one if called again.
 */
#include "account/AccountStartup.h"

#include "account/MessagePack.h"
#include "account/WWW.h"
#include "app/Startup.h"
#include "engine/Runtime.h"

namespace Http2 {

void AccountStartup::Prepare() {
  app::Startup::SetGeneratedResolver({kResolverName, RegisterFormatters});
}

void AccountStartup::MakeSceneObjects() {
  if (!WWW::www) engine::Runtime::Get().Create<WWW>();
}

}  // namespace Http2
