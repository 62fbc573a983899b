#pragma once
// Fills the kinds table with the element classes of the program and installs
// the calculations that the zone units give the heated zone. The program
// calls it once at start-up, before any project is read; calling it again
// changes nothing.
void RegisterElementClasses();
