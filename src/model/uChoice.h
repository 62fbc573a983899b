#pragma once
// The one reading of a choice: a yes/no or this-or-that property held as a
// whole number.
#include "uElement.h"

// Whether the choice is made: any value other than 0 is (a project written
// elsewhere may hold 2); a value that is no whole number reads as 0. The
// engine input, the checks and the windows read every choice through this
// alone.
inline bool IsChosen(const TElement& element, int choiceProperty)
{
    return element.GetInt(choiceProperty, 0) != 0;
}
