#pragma once
// Fills the kinds table with the element classes of the program. The
// program calls it once at start-up, before any project is read; calling it
// again changes nothing.
void RegisterElementClasses();
