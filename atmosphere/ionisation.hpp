// Ionisation balance of all elements.
#pragma once

namespace korvane {

// Ionisation balance at every depth of the model.
void inimod();

}  // namespace korvane
