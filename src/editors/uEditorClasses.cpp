// The editor classes of the framework and of the zones and items.
#include "uEditorClasses.h"

#include "ufmElement.h"
#include "ufmElementContainer.h"
#include "ufmItem.h"
#include "ufmZone.h"
#include "ufmZoneOther.h"

// Each name is the exact class name that an element gives as its EditorFormClass. The lambda
// builds a new window each time the registry is asked for that name, so no window is shared
// between elements.
void RegisterEditorClasses()
{
    TfmElement::RegisterEditorClass(QStringLiteral("TfmElement"), [] { return new TfmElement; });
    TfmElement::RegisterEditorClass(QStringLiteral("TfmElementContainer"),
                                    [] { return new TfmElementContainer; });
    TfmElement::RegisterEditorClass(QStringLiteral("TfmZone"), [] { return new TfmZone; });
    TfmElement::RegisterEditorClass(QStringLiteral("TfmZoneOther"), [] { return new TfmZoneOther; });
    TfmElement::RegisterEditorClass(QStringLiteral("TfmItem"), [] { return new TfmItem; });
}
