/*
 * Provides the program's one shared set of blur parameters, created on first use.
 */
#include "engine/BlurEffect.h"

namespace engine {

BlurEffect& BlurEffect::Main() {
  static BlurEffect effect;
  return effect;
}

}  // namespace engine
