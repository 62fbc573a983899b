/*
 * Sets up envelope editor tests. SetUp runs the base setup, registers the envelope editors, adds
 * two materials and hands the material and climate lists to the envelope editors. TearDown clears
 * the wall-layer runner, the material editor's three runners and the orientation picker, so a
 * test's hooks do not reach the next test.
 */
#pragma once
// Envelope editor tests: the editor fixture's project with the envelope
// editors registered and a small material library for the surfaces' layers.
#include "editor_fixture.h"

#include "editors/ufmEditMaterials.h"
#include "editors/ufmEnveloppe.h"
#include "libraries/uMaterials.h"

#include <memory>

class EnvelopeEditorTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        RegisterEnvelopeEditors();
        concrete = AddMaterial(QStringLiteral("{C0}"), QStringLiteral("Béton"), 2.0, 80, 130);
        wool = AddMaterial(QStringLiteral("{W0}"), QStringLiteral("Laine minérale"), 0.04, 1, 1);
        SetEnvelopeLibraries(&materials, &climates);
    }

    void TearDown() override
    {
        SetWallLayersRunner(nullptr);
        TfmEditMaterials::SetSearchRunner(nullptr);
        TfmEditMaterials::SetResultRunner(nullptr);
        TfmEditMaterials::SetSheetRunner(nullptr);
        TfmEnveloppe::SetOrientationPicker(nullptr);
        // The base teardown runs last, after every hook has been cleared.
        EditorTest::TearDown();
    }

    TMaterial* AddMaterial(const QString& id, const QString& name, double lambda, double muMin, double muMax)
    {
        auto m = std::make_unique<TMaterial>(&materials);
        m->uqID = id;
        // The same name fills all four entries, so any index into names finds it.
        m->names = QStringList{name, name, name, name};
        m->Conductivity = lambda;
        m->Mu_Min = muMin;
        m->Mu_Max = muMax;
        m->Density = 1000;
        m->Spec_Heat = 1000;
        // The list takes ownership, and the returned pointer stays valid only while the list holds
        // the material.
        return materials.Add(std::move(m));
    }

    TMaterialList materials;
    TMaterial* concrete = nullptr;
    TMaterial* wool = nullptr;
};
