/*
 * Lists the sample house's report runs, one per calculation type and report option set, each with
 * the report parts its composed report is expected to hold, in order. Parts turns C strings into a
 * QStringList. CompositionCases builds the table once as a function-local static, and
 * CompositionCase looks a run up by name. ReportCompositionTest copies comuni.csv into the program
 * folder before the libraries load. Its Run sets the report options and applies them, then sets
 * the norm, station and solar heating, and resets the results before it creates and fills the
 * report modules.
 */
#pragma once
// The report runs of the sample house for every calculation type and report
// option, with the parts each run's composed report holds, as the report
// command makes them.
#include "report_fixture.h"

#include "shell/uBatchCalc.h"
#include "uNormTables.h"

#include <stdexcept>

namespace {

// One report run: its name, the calculation type index, the report flags, and the expected part
// names in order. A part may repeat: the Ticino case lists frE1Annex and frModels twice.
struct TCompositionCase {
    const char* name;
    int calcType;
    bool e1, ticino, annexG, italyAnnex, solar;
    QStringList parts;
    // Left out by most cases, so those runs stay in MJ.
    bool kWh = false;   // energies of the comparison types in kWh
};

QStringList Parts(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* n : names)
        list << QString::fromLatin1(n);
    return list;
}

const std::vector<TCompositionCase>& CompositionCases()
{
    static const std::vector<TCompositionCase> cases = {
        {"comparison", 0, false, false, false, false, false, Parts({"frFirstCompare", "frSIA380"})},
        {"comparison_kwh", 0, false, false, false, false, false, Parts({"frFirstCompare", "frSIA380"}), true},
        {"comparison_solar", 0, false, false, false, false, true,
         Parts({"frFirstCompare", "frSIA380", "frActifSolar"})},
        {"justification", 1, false, false, false, false, false, Parts({"frFirstJustif", "frSIA380"})},
        {"justification_e1", 1, true, false, false, false, false,
         Parts({"frFirstJustif", "frSIA380", "frE1", "frE1Annex", "frModels", "frE1Annex2"})},
        {"justification_e1_ticino", 1, true, true, false, false, false,
         Parts({"frFirstJustif", "frSIA380", "frE1", "frE1Annex", "frModels", "frE1Annex2", "frE1Tessin",
                "frE1Annex", "frModels"})},
        {"justification_annexg", 1, false, false, true, false, false,
         Parts({"frFirstJustif", "frSIA380", "frE1EastCantons", "frE1Annex", "frModels"})},
        {"minergie", 2, false, false, false, false, false, Parts({"frFirstJustifMinergie", "frSIA380"})},
        {"minergiep", 3, false, false, false, false, false,
         Parts({"frFirstJustifMinergieP", "frSIA380", "frMinergieP"})},
        {"en13790", 4, false, false, false, false, false,
         Parts({"frFirstCompareCen", "frSIA380", "frIntermittent"})},
        {"italy", 5, false, false, false, false, false,
         Parts({"frFirstCompareItaly", "frSIA380", "frIntermittent", "frEItalieAnnex", "frModels", "frLabel"})},
        {"italy_annex", 5, false, false, false, true, false,
         Parts({"frFirstCompareItaly", "frSIA380", "frIntermittent", "frRelazionetecnica", "frEItalieAnnex",
                "frModels", "frLabel"})},
    };
    return cases;
}

// Searches in table order, so the first case with an equal name wins. An unknown name throws
// std::out_of_range with the name as its message.
[[maybe_unused]] const TCompositionCase& CompositionCase(const char* name)
{
    for (const TCompositionCase& c : CompositionCases())
        if (qstrcmp(c.name, name) == 0)
            return c;
    throw std::out_of_range(name);
}

}  // namespace

class ReportCompositionTest : public SampleHouseTest {
protected:
    void LayFiles() override
    {
        ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("data/comuni.csv")),
                                File(QStringLiteral("comuni.csv"))));
    }

    // The report modules and passes of a run, as the report command makes them.
    TdmReport3SIA380& Run(const TCompositionCase& c)
    {
        TdmHelvora& dm = Module();
        dm.Options().RapportE1 = c.e1;
        dm.Options().RapportETessin = c.ticino;
        dm.Options().RapportECantonEst = c.annexG;
        dm.Options().RapportEItalie = c.italyAnnex;
        dm.Options().RapportkWh = c.kWh;
        // Called once all five options are set, before the norm and the modules are touched.
        dm.ApplyReportOptions();
        building->SetNormForCalculus(c.calcType, false, false, false);
        // Type 5 runs on the Milano station; every other type runs on Lausanne.
        building->SetStation(Variant(c.calcType == 5 ? QStringLiteral("Milano") : QStringLiteral("Lausanne")),
                             false, false, false);
        building->SetSolar_Heating(Variant(c.solar ? 1 : 0), false, false, false);
        // Reset after the norm, station and solar inputs change, so the report pass below computes
        // from them.
        building->ResetResultsTree();
        // Modules for the norm family of the calculation type; FillBatchReport then fills them
        // with the type's passes.
        dm.CreateReportModules(NormFamilyOf(c.calcType));
        FillBatchReport(*dm.Report3SIA380(), c.calcType);
        return *dm.Report3SIA380();
    }
};

