#pragma once
// The sample house of the report tests, with what the tests of the result
// graphics add to it.
#include "report_fixture.h"

#include "libraries/uGlazings.h"
#include "systems/uElemSolarCaptor.h"
#include "systems/uElemSolarStock.h"
#include "uElemBuilding.h"
#include "zones/uElemZoneHeated.h"

class GraphicsHouseTest : public SampleHouseTest {
protected:
    void SetCalcType(int type) { building->SetNormForCalculus(type, false, false, false); }

    // Active solar heating: 12 m2 of collectors of a sample collector type and
    // a 2 m3 storage in the heated zone.
    void AddSolarHeating()
    {
        const QString id = QStringLiteral("63FF9362-D6AB-57D4-92E6-8C0EF938EC1B");
        TGlazing* type = Module().Glazings().FindGlazing(id);
        if (!type)
            type = Module().Glazings().FindGlazing(QLatin1Char('{') + id + QLatin1Char('}'));
        ASSERT_NE(type, nullptr);
        auto* collector = TElement::Create<TElemSolarCaptor>(building, QStringLiteral("Capteurs"));
        collector->SetArea_B(Variant(12.0), false, false, false);
        collector->SetIncline(Variant(45.0), false, false, false);
        collector->SetCollectorType(type, false, false, false);
        auto* storage = TElement::Create<TElemSolarStock>(building, QStringLiteral("Stock"));
        storage->SetVolume_net(Variant(2.0), false, false, false);
        storage->SetLink(zone);
        building->SetValue(building->PropertyIndex(QStringLiteral("Solar_Heating")), Variant(1),
                           false, false, false);
    }
};

// The two-zone house (a flat over a cellar, under an attic, and a second flat
// beside it) with the program's dictionary, in the language of the test's
// parameter (0 French, 1 German, 3 Italian).
class TwoZoneGraphicsTest : public GraphicsHouseTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GraphicsHouseTest::SetUp());
        Module().Translator().SetLanguage(GetParam());
    }
    QString ProjectFile() const override { return QStringLiteral("tests/roundtrip/data/MaisonCave2z.bld"); }
    void LayFiles() override
    {
        QFile::remove(File(QStringLiteral("dico.kbm")));
        ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("data/dico.kbm")), File(QStringLiteral("dico.kbm"))));
    }
};

inline std::string LanguageName(const ::testing::TestParamInfo<int>& info)
{
    return info.param == 0 ? "French"
        : info.param == 1  ? "German"
        : info.param == 3  ? "Italian"
                           : "Language" + std::to_string(info.param);
}
