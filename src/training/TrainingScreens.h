// What the training games add to the catalogue's dispatcher: Postpone and Shuttle open for their
// item types.
#pragma once

namespace training {

void RegisterPlanScreens();

}  // namespace training
