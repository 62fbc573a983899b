#pragma once
// Fills the kinds table with the element classes of the program and installs
// what other units give the building and the heated zone (design power,
// intermittent heating, SBEM objects). The program
// calls it once at start-up, before any project is read; calling it again
// changes nothing.
void RegisterElementClasses();
