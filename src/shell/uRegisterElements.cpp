// The element classes of the program, entered in the kinds table.
#include "uRegisterElements.h"

#include "uElemBuilding.h"
#include "envelope/uElemEnvWalls.h"
#include "uElemItem.h"
#include "zones/uElemZoneOther.h"

void RegisterElementClasses()
{
    const TElementClass* const classes[] = {
        &TElemBuilding::StaticClass(),
        // zones
        &TElemZone::StaticClass(),
        &TElemZoneOther::StaticClass(),
        &TElemZoneRoof::StaticClass(),
        &TElemZoneSerre::StaticClass(),
        &TElemZoneNotHeated::StaticClass(),
        &TElemZoneDblSkin::StaticClass(),
        &TElemZoneBassment::StaticClass(),
        // envelope
        &TElemEnveloppe::StaticClass(),
        &TElemEnvRoof::StaticClass(),
        &TElemEnvWalls::StaticClass(),
        &TElemEnvFloor::StaticClass(),
        // bases of the items and systems
        &TElemItem::StaticClass(),
        &TElemSystem::StaticClass(),
    };
    for (const TElementClass* cls : classes)
        RegisterElementClass(cls);
}
