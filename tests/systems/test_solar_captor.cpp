// Solar collector: defaults and checks, shaded fraction by mode, collector
// type in the project file and through models, the SES object, and its links
// to the hot-water generator and the storage.
#include "solar_fixture.h"

#include "test_sys_fixture.h"

namespace {

using SolarCaptorTest = SolarTest;

// ---- Defaults and checks ----------------------------------------------------------------

TEST_F(SolarCaptorTest, NewCollectorDefaultsAndChecks)
{
    auto* c = TElement::CreateNew<TElemSolarCaptor>(building);
    EXPECT_EQ(c->Name(), QStringLiteral("Capteur solaire"));
    EXPECT_EQ(c->GetShading(), 1);
    EXPECT_DOUBLE_EQ(c->ShadingLoss(1), 0.2);
    EXPECT_DOUBLE_EQ(c->GetFrm_Fraction(), 0.3);
    EXPECT_DOUBLE_EQ(c->GetOrientation(), 180);
    EXPECT_DOUBLE_EQ(c->GetIncline(), 45);
    EXPECT_EQ(c->GetMultiplier(), 1);
    EXPECT_EQ(c->GetCollectorType(), nullptr);
    EXPECT_EQ(c->NormSet(TElemSolarCaptor::piSBEMSESDHW), 64);

    // Outside SBEM: the area, then the type; without a list the first stops.
    QStringList errors;
    EXPECT_EQ(c->Check(0, &errors), 1);
    EXPECT_EQ(errors, (QStringList{"Capteur solaire\u00a0: «\u00a0Surface [m²]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la.",
                                   "Pas choisi le capteur solaire dans Capteur solaire"}));
    EXPECT_EQ(c->Check(0, nullptr), 1);

    // Under SBEM the type is not needed, the hot-water connection is; a guid
    // that names no element of the building connects nothing either.
    errors.clear();
    c->SetArea_B(4, false, false, false);
    EXPECT_EQ(c->Check(6, &errors), 1);
    EXPECT_EQ(errors, QStringList{"DHW - SES no connection in Capteur solaire"});
    TElement* generator = Make<TElemSysHotWater>(building, QStringLiteral("ECS"));
    c->SetSBEMSESDHW(generator->Guid().toLower(), false, false, false);
    EXPECT_EQ(c->Check(6, nullptr), 0);
    generator->MoveToTrash();
    EXPECT_EQ(c->Check(6, nullptr), 1);
    generator->RestoreFromTrash();
    c->SetSBEMSESDHW(QStringLiteral("0C1D2E3F-0000-0000-0000-000000000000"), false, false, false);
    EXPECT_EQ(c->Check(6, nullptr), 1);

    // Outside SBEM the connection is not asked for.
    c->SetCollectorType(type, false, false, false);
    EXPECT_EQ(c->Check(0, nullptr), 0);
}

// ---- Shaded fraction --------------------------------------------------------------------

TEST_F(SolarCaptorTest, ShadedFractionByMode)
{
    TElemSolarCaptor* c = Collector();
    c->SetShd_Factor(0.15, false, false, false);
    c->SetShd_Factor_Min(0.1, false, false, false);
    c->SetShd_Factor_Max(0.5, false, false, false);

    // Fixed, and every mode other than 2 and 3.
    for (int mode : {0, 1, 4}) {
        c->SetShading(mode, false, false, false);
        EXPECT_DOUBLE_EQ(c->ShadingLoss(1), 0.15) << mode;
    }

    // Variable: the ratio of the mean irradiance on the plane (horizontal here)
    // to 20 degrees less the outdoor mean chooses between the limits.
    c->SetShading(2, false, false, false);
    meteo->Te_Mth[1] = 10;
    const double perRatio = 10 * 31 * 0.0864;   // MJ/m2 in January for a ratio of 1
    struct Case {
        double ratio;
        double expected;
    };
    for (const Case& k : {Case{2, 0.1}, Case{4, 0.1}, Case{10, 0.3}, Case{13, 0.4}, Case{16, 0.5},
                          Case{30, 0.5}}) {
        meteo->GH_Mth[1] = k.ratio * perRatio;
        EXPECT_NEAR(c->ShadingLoss(1), k.expected, 1e-9) << k.ratio;
    }
    // No temperature difference (outdoor at or above 20 degrees): the upper limit.
    meteo->GH_Mth[1] = 0;
    for (double te : {20.0, 25.0}) {
        meteo->Te_Mth[1] = te;
        EXPECT_DOUBLE_EQ(c->ShadingLoss(1), 0.5) << te;
    }

    // Computed: no horizon, overhang or fins shade nothing.
    c->SetShading(3, false, false, false);
    EXPECT_DOUBLE_EQ(c->ShadingLoss(1), 0);
    EXPECT_DOUBLE_EQ(c->ComputeGeometricShading(), 0);
    c->SetShd_WinHeight(100, false, false, false);
    c->SetShd_OverhangLength(200, false, false, false);
    c->SetShd_WinWidth(100, false, false, false);
    const double shaded = c->ShadingLoss(1);
    EXPECT_GT(shaded, 0);
    EXPECT_LT(shaded, 1);
    EXPECT_DOUBLE_EQ(shaded, std::round(shaded * 1000) / 1000);

    // The station is needed only by the modes that read it.
    building->SetStation(QStringLiteral("Nowhere"), false, false, false);
    c->SetShading(2, false, false, false);
    EXPECT_THROW(c->ShadingLoss(1), EMissingStation);
    c->SetShading(1, false, false, false);
    EXPECT_DOUBLE_EQ(c->ShadingLoss(1), 0.15);
}

TEST_F(SolarCaptorTest, AModelIsNeverShaded)
{
    std::unique_ptr<TElemSolarCaptor> model(TElement::CreateModel<TElemSolarCaptor>(QStringLiteral("M")));
    model->SetShd_Factor_Min(0.4, false, false, false);
    model->SetShd_Factor_Max(0.4, false, false, false);
    for (int mode : {1, 2, 3}) {
        model->SetShading(mode, false, false, false);
        EXPECT_DOUBLE_EQ(model->ShadingLoss(1), 0) << mode;
    }
}

// ---- Project file -------------------------------------------------------------------------

TElemSolarCaptor* ReadCollector(TElement* parent, const QStringList& keyLines, TElement* model = nullptr)
{
    QStringList lines = keyLines;
    lines.append(QStringLiteral("END"));
    TBlockReader reader(lines, CurrentFileVersion);
    return static_cast<TElemSolarCaptor*>(
        TElement::CreateFromFile(TElemSolarCaptor::StaticClass(), parent, reader, model));
}

TEST_F(SolarCaptorTest, KeysAndTypeWrittenAndReadBack)
{
    TElemSolarCaptor* c = Collector(QStringLiteral("Toit sud"));
    c->SetFrm_Fraction(0.25, false, false, false);
    c->SetOrientation(135, false, false, false);
    c->SetMultiplier(3, false, false, false);
    c->SetSBEMSESDHW(QStringLiteral("ABC"), false, false, false);
    c->SetShading(3, false, false, false);
    c->Setshd_DeltaH(12, false, false, false);

    const QStringList lines = BlockKeyLines(c);
    // The type in the header, right after the name; the 19 keys in table order.
    const int nameAt = static_cast<int>(lines.indexOf(QStringLiteral("  Name             = Toit sud")));
    ASSERT_GE(nameAt, 0) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.value(nameAt + 1), QStringLiteral("  glz_type         = ") + type->uqID);
    QStringList keys;
    for (int i = nameAt + 2; i < lines.size(); ++i)
        keys.append(lines.at(i).section(QLatin1Char('='), 0, 0).trimmed());
    EXPECT_EQ(keys, (QStringList{"Area_B", "Frm_Fraction", "Incline", "Multiplier", "Orientation",
                                 "SBEMSESDHW", "Shading", "shd_DeltaH", "Shd_DeltaLFin",
                                 "Shd_DeltaRFin", "Shd_Factor", "Shd_Factor_Max", "Shd_Factor_Min",
                                 "Shd_horizonAngle", "Shd_LFinLength", "Shd_OverhangLength",
                                 "Shd_RFinLength", "Shd_WinHeight", "Shd_WinWidth"}));

    TElemSolarCaptor* back = ReadCollector(building, lines);
    EXPECT_EQ(back->GetCollectorType(), type);
    EXPECT_DOUBLE_EQ(back->GetArea_B(), 10);
    EXPECT_DOUBLE_EQ(back->GetFrm_Fraction(), 0.25);
    EXPECT_DOUBLE_EQ(back->GetOrientation(), 135);
    EXPECT_DOUBLE_EQ(back->GetIncline(), 0);
    EXPECT_EQ(back->GetMultiplier(), 3);
    EXPECT_EQ(back->GetSBEMSESDHW(), QStringLiteral("ABC"));
    EXPECT_EQ(back->GetShading(), 3);
    EXPECT_DOUBLE_EQ(back->Getshd_DeltaH(), 12);
    EXPECT_EQ(BlockKeyLines(back).mid(nameAt), lines.mid(nameAt));

    // Without a type nothing is written for it.
    back->SetCollectorType(nullptr, false, false, false);
    for (const QString& line : BlockKeyLines(back))
        EXPECT_FALSE(line.contains(QStringLiteral("glz_type"))) << line.toStdString();
}

TEST_F(SolarCaptorTest, LegacyKeysOfOlderFiles)
{
    AddGlazing(QStringLiteral("{433E0CD6-4041-405F-A778-90076EC7A0DB}"), 0.1, 0.1);
    TElemSolarCaptor* old = ReadCollector(building, {"AREA=7.5", "GLZ_TYPE=" + type->uqID.toLower()});
    EXPECT_DOUBLE_EQ(old->GetArea_B(), 7.5);
    EXPECT_EQ(old->GetCollectorType(), type);

    // An identifier the library lacks: the stand-in entry, never a failure.
    TElemSolarCaptor* unknown = ReadCollector(building, {"glz_type={not-in-the-library}"});
    ASSERT_NE(unknown->GetCollectorType(), nullptr);
    EXPECT_EQ(unknown->GetCollectorType()->uqID, QStringLiteral("{433E0CD6-4041-405F-A778-90076EC7A0DB}"));

    // "." without a model: inherited from nothing, so no type.
    TElemSolarCaptor* orphan = ReadCollector(building, {"glz_type=."});
    EXPECT_TRUE(orphan->CollectorTypeInherited());
    EXPECT_EQ(orphan->GetCollectorType(), nullptr);
    QStringList errors;
    orphan->SetArea_B(1, false, false, false);
    orphan->Check(0, &errors);
    EXPECT_EQ(errors, QStringList{"Pas choisi le capteur solaire dans " + orphan->Name()});
}

TEST_F(SolarCaptorTest, AnInheritedTypeIsKeptByDetachAndCopies)
{
    std::unique_ptr<TElemSolarCaptor> model(TElement::CreateModel<TElemSolarCaptor>(QStringLiteral("Plat")));
    model->SetCollectorType(type, false, false, false);
    model->SetArea_B(6, false, false, false);
    auto* c = static_cast<TElemSolarCaptor*>(TElement::CreateFromModel(building, model.get(), QString()));
    EXPECT_TRUE(c->CollectorTypeInherited());
    EXPECT_EQ(c->GetCollectorType(), type);
    EXPECT_TRUE(BlockKeyLines(c).contains(QStringLiteral("  glz_type         = .")));

    // Read back against the model, "." is the model's type.
    EXPECT_EQ(ReadCollector(building, {"glz_type=."}, model.get())->GetCollectorType(), type);

    // A duplicate and a model made from it hold the type as their own.
    auto* copy = static_cast<TElemSolarCaptor*>(c->Duplicate(building));
    EXPECT_EQ(copy->GetCollectorType(), type);
    EXPECT_FALSE(copy->CollectorTypeInherited());
    std::unique_ptr<TElement> newModel(TElement::CreateModelFrom(c));
    EXPECT_EQ(static_cast<TElemSolarCaptor*>(newModel.get())->GetCollectorType(), type);

    // Detached, it keeps the type and writes it as its own.
    c->DetachFromModel();
    EXPECT_EQ(c->Model(), nullptr);
    EXPECT_EQ(c->GetCollectorType(), type);
    EXPECT_FALSE(c->CollectorTypeInherited());
    EXPECT_DOUBLE_EQ(c->GetArea_B(), 6);
    EXPECT_TRUE(BlockKeyLines(c).contains(QStringLiteral("  glz_type         = ") + type->uqID));

    // Setting the type inherited again follows the model.
    c->SetCollectorType(nullptr, true, false, false);
    EXPECT_EQ(c->GetCollectorType(), nullptr);   // no model any more
}

// ---- SES object ----------------------------------------------------------------------------

TEST_F(SolarCaptorTest, SESObjectWrittenAndReadBack)
{
    TElemSolarCaptor* c = Collector(QStringLiteral("Capteurs"));
    c->SetMultiplier(2, false, false, false);
    c->SetArea_B(12.5, false, false, false);
    c->SetOrientation(170, false, false, false);
    c->SetIncline(35, false, false, false);
    TSBEMDataWriterCustom writer;
    bool goOn = true;
    c->WriteSBEMObject(nullptr, writer, goOn);
    EXPECT_TRUE(goOn);
    const QStringList expected = {
        "\"Capteurs\" = SES",
        "   MULTIPLIER          = 2",
        "   AREA                = 12.5",
        "   SES-ORIENTATION     = South",
        "   SES-INCLINATION     = 35",
        "   ..",
    };
    EXPECT_EQ(writer.ElementText(), expected.join(QStringLiteral("\r\n")));

    // Read into a new collector, keys in any case.
    auto* r = Make<TElemSolarCaptor>(building, QStringLiteral("Lu"));
    systest::TSysReader reader;
    systest::ReadObject(r, systest::SysLines(writer.ElementText()), reader);
    r->ReadSBEMProperty(QStringLiteral("ses-inclination"), QStringLiteral("35"), reader);
    EXPECT_EQ(r->GetMultiplier(), 2);
    EXPECT_DOUBLE_EQ(r->GetArea_B(), 12.5);
    EXPECT_DOUBLE_EQ(r->GetOrientation(), 180);
    EXPECT_DOUBLE_EQ(r->GetIncline(), 35);
    EXPECT_TRUE(reader.log.isEmpty()) << reader.log.join('\n').toStdString();
    EXPECT_FALSE(r->Modified());

    // "Horizontal" lays the field flat, azimuth 0; an unknown key is logged.
    r->ReadSBEMProperty(QStringLiteral("SES-ORIENTATION"), QStringLiteral("Horizontal"), reader);
    EXPECT_DOUBLE_EQ(r->GetIncline(), 0);
    EXPECT_DOUBLE_EQ(r->GetOrientation(), 0);
    r->ReadSBEMProperty(QStringLiteral("COLOUR"), QStringLiteral("Black"), reader);
    EXPECT_EQ(reader.log, QStringList{"unknown property in element Lu: COLOUR = Black"});
}

TEST_F(SolarCaptorTest, EachGeneratorIsWrittenBeforeTheCollectorsItServes)
{
    building->SetNormForCalculus(6, false, false, false);
    auto* b = Make<TElemSysHotWater>(building, QStringLiteral("B"));
    auto* a = Make<TElemSysHotWater>(building, QStringLiteral("A"));
    const auto serve = [&](const QString& name, TElement* generator) {
        TElemSolarCaptor* c = Collector(name);
        if (generator)
            c->SetSBEMSESDHW(generator->Guid(), false, false, false);
    };
    serve(QStringLiteral("K3"), b);
    serve(QStringLiteral("K2"), a);
    serve(QStringLiteral("K1"), b);
    serve(QStringLiteral("K0"), nullptr);
    TSBEMDataWriterCustom writer;
    building->WriteSBEM(nullptr, writer);
    QStringList objects;
    for (const systest::TSysLine& line : systest::SysLines(writer.ElementText()))
        if (line.key == QLatin1String("@") && !line.value.endsWith(QLatin1String("= ZONE")))
            objects.append(line.value);
    // The zone has no HVAC system: the object that gathers such zones closes the list.
    EXPECT_EQ(objects, (QStringList{"\"K0\" = SES", "\"A\" = DHW-GENERATOR", "\"K2\" = SES",
                                    "\"B\" = DHW-GENERATOR", "\"K1\" = SES", "\"K3\" = SES",
                                    "\"Zones without HVAC system\" = HVAC-SYSTEM"}));
}

// ---- Links --------------------------------------------------------------------------------

TEST_F(SolarCaptorTest, HotWaterGeneratorStorageZoneAndGlazingNames)
{
    TElemSolarCaptor* c = Collector();
    // The generator: an active child of the building, by guid without case;
    // none in the trash or deeper in the tree.
    TElement* generator = Make<TElemSysHotWater>(building, QStringLiteral("ECS"));
    EXPECT_EQ(c->GetDHWSystem(), nullptr);
    c->SetSBEMSESDHW(generator->Guid().toLower(), false, false, false);
    EXPECT_EQ(c->GetDHWSystem(), generator);
    EXPECT_EQ(CompareCollectorsByDHW(Collector(QStringLiteral("Sans")), c), -1);
    TElement* deeper = Wall(zone, QStringLiteral("Mur"), 10, 0.3);
    c->SetSBEMSESDHW(deeper->Guid(), false, false, false);
    EXPECT_EQ(c->GetDHWSystem(), nullptr);
    c->SetSBEMSESDHW(generator->Guid(), false, false, false);
    generator->MoveToTrash();
    EXPECT_EQ(c->GetDHWSystem(), nullptr);

    // The collector belongs where the first storage stands.
    EXPECT_FALSE(c->BelongsToZone(zone));
    TElemSolarStock* stock = Stock();
    EXPECT_TRUE(c->BelongsToZone(zone));
    auto* other = Make<TElemZoneHeated>(building, QStringLiteral("Bureau"));
    EXPECT_FALSE(c->BelongsToZone(other));
    stock->SetLink(nullptr);
    EXPECT_FALSE(c->BelongsToZone(zone));

    QStringList names;
    building->CollectGlazingNames(names, true);
    EXPECT_EQ(names, QStringList{type->uqID});
}

} // namespace
