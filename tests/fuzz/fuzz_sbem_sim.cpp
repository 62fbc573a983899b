// SBEM result files ".sim": report sections read into matrices, then into the
// result tables, for a building with one heated zone "Zone 1" and one HVAC
// system "HVAC 1" so that the per-element sections are kept.
#include "FuzzSupport.h"

#include "sbem/uSBEMSimReader.h"
#include "shell/udmHelvora.h"
#include "systems/uElemSysHVAC.h"
#include "uElemBuilding.h"
#include "uMemTable.h"
#include "zones/uElemZoneHeated.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WorkFolder();
    TdmHelvora& dm = fuzz::DataModule();
    dm.NewProject();
    TElement::Create<TElemZoneHeated>(dm.Building(), QStringLiteral("Zone 1"));
    TElement::Create<TElemSysHVAC>(dm.Building(), QStringLiteral("HVAC 1"));
    fuzz::WriteWorkFile(QStringLiteral("fuzz.sim"), fuzz::Bytes(data, size));

    TSBEMSimReader reader;
    try {
        reader.LoadFromFile(fuzz::WorkFile(QStringLiteral("fuzz.inp")), dm.Building());
        TMemTable a(QStringLiteral("a")), b(QStringLiteral("b"));
        reader.LoadZoneList(a);
        reader.LoadZoneHeating(a, b);
        reader.LoadZoneCooling(a, b);
        reader.LoadHVACList(a);
        reader.LoadHVACEndUses(a);
        reader.LoadHVACByFuelType(a);
        reader.LoadTotalEndUses(a);
        reader.LoadTotalFuelTypes(a);
    } catch (const EHelvora&) {
    }
    dm.CloseProject(false);
    return 0;
}
