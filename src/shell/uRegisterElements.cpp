// The element classes of the program, entered in the kinds table.
#include "uRegisterElements.h"

#include "uElemBuilding.h"
#include "uElemItem.h"
#include "envelope/uElemEnvWalls.h"
#include "envelope/uElemItemTherm.h"
#include "envelope/uElemItemWinColl.h"
#include "envelope/uElemItemWindow.h"
#include "systems/uElemItemDoor.h"
#include "systems/uElemItemIsolatedWall.h"
#include "systems/uElemItemPartSurf.h"
#include "systems/uElemItemStoreBox.h"
#include "systems/uElemSolarCaptor.h"
#include "systems/uElemSolarStock.h"
#include "systems/uElemSysCHP.h"
#include "systems/uElemSysHVAC.h"
#include "systems/uElemSysHotWater.h"
#include "systems/uElemSysPhotoV.h"
#include "systems/uElemSysWind.h"
#include "reports/udmReportItaly.h"
#include "sbem/uSBEMData.h"
#include "sbem/uSBEMDataReader.h"
#include "udmHelvora.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uElemZoneOther.h"

void RegisterElementClasses()
{
    const TElementClass* const classes[] = {
        &TElemBuilding::StaticClass(),
        // zones
        &TElemZone::StaticClass(),
        &TElemZoneHeated::StaticClass(),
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
        // items of the envelope
        &TElemItemWindow::StaticClass(),
        &TElemItemWinColl::StaticClass(),
        &TElemItemThermLin::StaticClass(),
        &TElemItemThermPt::StaticClass(),
        &TElemItemPartSurf::StaticClass(),
        &TElemItemStoreBox::StaticClass(),
        &TElemItemIsolatedWall::StaticClass(),
        &TElemItemDoor::StaticClass(),
        // energy systems
        &TElemSolarCaptor::StaticClass(),
        &TElemSolarStock::StaticClass(),
        &TElemSysHotWater::StaticClass(),
        &TElemSysHVAC::StaticClass(),
        &TElemSysPhotoV::StaticClass(),
        &TElemSysWind::StaticClass(),
        &TElemSysCHP::StaticClass(),
    };
    for (const TElementClass* cls : classes)
        RegisterElementClass(cls);
    // The heated zone's design power and intermittent-heating figures, and
    // the SBEM objects of the building and the heated zone.
    InstallHeatedZoneCalculations();
    InstallSBEMData();
    // The project import of SBEM input files: the data module calls it with
    // the new building, the file and the glazing table.
    TdmHelvora::SetSBEMImportFunction([](TElemBuilding* building, const QString& fileName,
                                         TMemTable* glazingTable, QString& messages) {
        TSBEMDataReader reader;
        reader.Building = building;
        reader.GlazingTable = glazingTable;
        if (TdmHelvora* dm = TdmHelvora::Instance())
            reader.Glazings = &dm->Glazings();
        const bool ok = reader.ImportFile(fileName, messages);
        // An import that ended early says so first, above the log.
        if (reader.EndedEarly())
            messages = reader.EndedEarlyMessage() + QStringLiteral("\n\n") + messages;
        return ok;
    });
    // The Italian U limit that the element checks compare against.
    TElement::SetItalianULimitFunction(ItalianElementULimit);
}
