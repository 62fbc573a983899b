/*
 * Builds a fixture that installs its own core services, writes a small material library into fresh
 * standard and user files in a scoped program folder, then loads those files into the library and
 * table the tests use. SetUp keeps the previous core and TearDown restores it, so global core
 * state is left as found. Helpers add plain or layered entries, feed project MATERIALS lines
 * through the library's block reader, and reload the user files into a separate list.
 */
#pragma once
// A material library loaded from the files of a program folder of its own:
// two locked standard materials, a standard composite, a user material, a
// user composite and a user my-wall.
#include "TestSupport.h"
#include "libraries/uMaterialFiles.h"
#include "libraries/uMaterials.h"
#include "uCoreServices.h"
#include "uElementFile.h"
#include "uMemTable.h"

#include <QDir>
#include <QLocale>

#include <gtest/gtest.h>

class LibraryWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Makes default-locale number text use a dot separator whatever the machine's locale.
        QLocale::setDefault(QLocale::c());
        // The old core is kept before SetCore so TearDown can put it back.
        previous = Core();
        SetCore(&core);
        ASSERT_TRUE(QDir().mkpath(dir.file("MCT")));
        folder = MaterialFolder();
        {
            // One temporary list feeds both file pairs: each save is called twice with the same
            // entries, the last argument false for the standard file and true for the user file.
            TMaterialList lib;
            TMaterial* s1 = Plain(lib, "{S1}", 2.3, srcStandard, 2);
            TMaterial* s2 = Plain(lib, "{S2}", 0.035, srcStandard, 2);
            // The standard composite stacks S1 at 0.2 over S2 at 0.1.
            Layered(lib, "{SC}", srcStandard, lib.CompositeGroup(), {{s1, 0.2}, {s2, 0.1}});
            TMaterial* u1 = Plain(lib, "{U1}", 0.5, srcUser, 3);
            Layered(lib, "{UC}", srcUser, lib.CompositeGroup(), {{s1, 0.1}, {u1, 0.05}});
            Layered(lib, "{UW}", srcUser, lib.MyWallsGroup(), {{s2, 0.12}, {s1, 0.25}});
            TMemTable table;
            lib.FillTable(table);
            QString error;
            ASSERT_TRUE(lib.SaveTableFile(table, folder + MatStandardFile, false, &error));
            ASSERT_TRUE(lib.SaveTableFile(table, folder + MatUserFile, true, &error));
            lib.SaveCompositeFile(folder + CompStandardFile, false);
            lib.SaveCompositeFile(folder + CompUserFile, true);
        }
        QStringList errors;
        // On failure the loader's error list is joined into the assertion message.
        ASSERT_TRUE(library.LoadLibrary(folder, &table, errors, nullptr)) << qPrintable(errors.join('\n'));
    }
    void TearDown() override { SetCore(previous); }

    static TMaterial* Plain(TMaterialList& lib, const QString& id, double lambda, int src, int group)
    {
        auto m = std::make_unique<TMaterial>(&lib);
        m->uqID = id;
        m->names = QStringList({id + " fr", id + " de", id + " it", id + " en"});
        m->idGroup = group;
        m->Conductivity = lambda;
        m->Density = 2000;
        m->Mu_Min = 50;
        m->Mu_Max = 80;
        m->Emissivity = 0.9;
        m->SrcType = src;
        // Only standard entries are locked and flagged as coming from the standard file.
        m->Locked = src == srcStandard;
        m->StandardFileEntry = src == srcStandard;
        return lib.Add(std::move(m));
    }
    static TMaterial* Layered(TMaterialList& lib, const QString& id, int src, int group,
                              std::initializer_list<std::pair<TMaterial*, double>> layers)
    {
        auto m = std::make_unique<TMaterial>(&lib);
        m->uqID = id;
        m->names = QStringList({"Mur " + id, "Wand " + id, "Muro " + id, "Wall " + id});
        m->idGroup = group;
        m->SrcType = src;
        m->Locked = src == srcStandard;
        m->StandardFileEntry = src == srcStandard;
        // Each pair is a layer material and its thickness; the materials must already be in the
        // same list.
        for (const auto& [material, d] : layers)
            m->Layers().emplace_back(material, d);
        return lib.Add(std::move(m));
    }
    // The entry that a project's MATERIALS block (its sub-blocks' lines)
    // gives the library, as the project's reading leaves it.
    TMaterial* ReadProjectEntry(const QStringList& lines, const QString& id)
    {
        // END is appended so callers pass only the sub-block lines.
        TBlockReader reader(lines + QStringList{"END"}, 2, QStringLiteral("projet.bld"));
        library.ReadBlock(reader, &table);
        return library.FindMaterial(id);
    }
    // The user materials file read back into a library of its own.
    TMaterial* ReadBackUser(TMaterialList& into, const QString& id)
    {
        QStringList errors;
        // A null table means only the list is filled.
        EXPECT_TRUE(into.LoadLibrary(folder, nullptr, errors, nullptr)) << qPrintable(errors.join('\n'));
        return into.FindMaterial(id);
    }

    TCoreServices core;
    // Restored in TearDown.
    TCoreServices* previous = nullptr;
    testsupport::ScopedProgramDir dir;
    QString folder;
    TMaterialList library;
    TMemTable table;
};
