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

// A choice among the options of a list holds the index of one of them; any
// other value (a project written elsewhere) selects none in the window, and
// the engine is not run on a reading of it. The reason names the element
// and the value held, then whatever more it says; true when the check must
// stop (CheckMessage).
inline bool CheckListChoice(const TElement& element, int choiceProperty, int optionCount,
                            const char* key, const char16_t* frenchDefault, bool& failed,
                            QStringList* errors, const QList<Variant>& more = {})
{
    const int held = element.GetInt(choiceProperty, 0);
    return element.CheckMessageFmt(held < 0 || held >= optionCount, failed, errors,
                                   QLatin1String(key), QString::fromUtf16(frenchDefault),
                                   QList<Variant>{Variant(element.Name()), Variant(QString::number(held))} + more);
}
