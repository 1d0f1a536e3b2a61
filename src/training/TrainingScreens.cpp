#include "training/TrainingScreens.h"

#include "video/Help2Child.h"

namespace training {

void RegisterPlanScreens() {
  // Postpone and Shuttle register here once they exist; until then their items say "暂未开放".
}

}  // namespace training
