// The material window as a person uses it: what it lists, which buttons the
// rows allow, what Ok needs, what a new or changed material becomes, and the
// user file written on close only when something was stored.
#include "ui_libraries_fixture.h"

#include "editors/ufmMaterials.h"
#include "libraries/uTableFileRecords.h"
#include "uHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QTableWidget>

#include <chrono>
#include <future>
#include <thread>

namespace {

QStringList Listed(const TfmMaterials& form)
{
    QStringList ids;
    for (int r = 0; r < form.grMaterials->rowCount(); ++r)
        ids << static_cast<TMaterial*>(form.grMaterials->item(r, 0)->data(Qt::UserRole).value<void*>())->uqID;
    return ids;
}

void Fill(TfmMaterials& form, const QString& name, int group, const QString& lambda, const QString& muMin,
          const QString& muMax)
{
    for (int i = 0; i < form.sgNames->rowCount(); ++i)
        form.sgNames->item(i, 1)->setText(name);
    form.deGroup->setCurrentIndex(form.deGroup->findData(group));
    form.deConductivity->setText(lambda);
    form.deMu_Min->setText(muMin);
    form.deMu_Max->setText(muMax);
}

}  // namespace

class MaterialWindowTest : public LibraryWindowTest {};

TEST_F(MaterialWindowTest, ListsPlainMaterialsOnlyAndLocksStandardOnes)
{
    TfmMaterials form(library, &table);
    QStringList ids = Listed(form);
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"{S1}", "{S2}", "{U1}"}));
    for (int i = 0; i < form.deGroup->count(); ++i) {
        EXPECT_NE(form.deGroup->itemData(i).toInt(), library.CompositeGroup());
        EXPECT_NE(form.deGroup->itemData(i).toInt(), library.MyWallsGroup());
    }
    EXPECT_EQ(form.sgNames->rowCount(), library.LanguageCount());

    form.LocateMaterial(library.FindMaterial("{S1}"));
    EXPECT_FALSE(form.bb__Modify->isEnabled());
    EXPECT_EQ(form.grMaterials->item(form.grMaterials->currentRow(), 5)->background().color(), QColor(255, 208, 208));
    form.LocateMaterial(library.FindMaterial("{U1}"));
    EXPECT_TRUE(form.bb__Modify->isEnabled());
    EXPECT_TRUE(form.bb__close->isVisibleTo(&form));
    EXPECT_FALSE(form.bb__Ok->isVisibleTo(&form));
    EXPECT_FALSE(form.deConductivity->isEnabled());

    // With the developer settings file a locked material may be changed.
    TfmMaterials dev(library, &table, true);
    dev.LocateMaterial(library.FindMaterial("{S1}"));
    EXPECT_TRUE(dev.bb__Modify->isEnabled());
}

TEST_F(MaterialWindowTest, OkNeedsConductivityMuGroupAndEveryName)
{
    TfmMaterials form(library, &table);
    form.Add();
    EXPECT_TRUE(form.bb__Ok->isVisibleTo(&form));
    EXPECT_FALSE(form.bb__close->isVisibleTo(&form));
    EXPECT_TRUE(form.deConductivity->isEnabled());
    Fill(form, "Pare-vapeur", 2, "0.2", "1000", "1000");
    EXPECT_TRUE(form.bb__Ok->isEnabled());

    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"zero conductivity", [&] { form.deConductivity->setText("0"); }},
        {"missing mu max", [&] { form.deMu_Max->clear(); }},
        {"zero mu min", [&] { form.deMu_Min->setText("0"); }},
        {"no group", [&] { form.deGroup->setCurrentIndex(form.deGroup->findData(-1)); }},
        {"blank name", [&] { form.sgNames->item(1, 1)->setText(" \t "); }},
    };
    for (const Case& c : cases) {
        Fill(form, "Pare-vapeur", 2, "0.2", "1000", "1000");
        ASSERT_TRUE(form.bb__Ok->isEnabled()) << c.what;
        c.spoil();
        EXPECT_FALSE(form.bb__Ok->isEnabled()) << c.what;
    }
    const int before = library.Count();
    form.Ok();  // refused while Ok is disabled
    EXPECT_EQ(library.Count(), before);
    EXPECT_TRUE(form.Editing());
}

TEST_F(MaterialWindowTest, NewMaterialIsStoredWithItsGroupLookAndSavedOnClose)
{
    const QByteArray before = testsupport::ReadBytes(folder + MatUserFile);
    TfmMaterials form(library, &table);
    form.Add();
    Fill(form, "Pare-vapeur", 3, "0.2", "1000", "1000");
    form.deFixedThickness->setText("0.0002");
    form.deReference->setText("Fabricant");
    ASSERT_TRUE(form.bb__Ok->isEnabled());
    form.Ok();
    EXPECT_FALSE(form.Editing());
    TMaterial* m = form.SelectedMaterial();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->DisplayName(), "Pare-vapeur");
    EXPECT_EQ(library.FindMaterial(m->uqID), m);
    EXPECT_TRUE(m->uqID.startsWith('{') && m->uqID.endsWith('}'));
    EXPECT_EQ(m->SrcType, int(srcUser));
    EXPECT_EQ(m->Code1, 11111111);
    EXPECT_EQ(m->Code2, 1111111);
    EXPECT_EQ(m->BackQBColor, GroupBackColorIndex(library.GetGroupKey(3)));
    EXPECT_EQ(m->FillCStyle, GroupFillStyle(library.GetGroupKey(3)));
    EXPECT_DOUBLE_EQ(m->FixedThickness, 0.0002);
    EXPECT_TRUE(form.Modified);
    // Nothing is written before the window closes.
    EXPECT_EQ(testsupport::ReadBytes(folder + MatUserFile), before);

    const QString id = m->uqID;
    form.accept();
    EXPECT_GE(table.findRowObject(m), 0);
    TMaterialList reread;
    TMaterial* back = ReadBackUser(reread, id);
    ASSERT_NE(back, nullptr);
    EXPECT_DOUBLE_EQ(back->FixedThickness, 0.0002);
    EXPECT_EQ(back->Reference, "Fabricant");
    // The other user materials and composites are still there.
    EXPECT_NE(reread.FindMaterial("{U1}"), nullptr);
    EXPECT_NE(reread.FindMaterial("{UC}"), nullptr);
    EXPECT_NE(reread.FindMaterial("{UW}"), nullptr);
}

TEST_F(MaterialWindowTest, ChangingTheGroupResetsTheLookAndCancelLeavesTheFile)
{
    const QByteArray before = testsupport::ReadBytes(folder + MatUserFile);
    {
        TfmMaterials form(library, &table);
        form.LocateMaterial(library.FindMaterial("{U1}"));
        form.Modify();
        form.deConductivity->setText("9");
        form.Cancel();
        EXPECT_DOUBLE_EQ(library.FindMaterial("{U1}")->Conductivity, 0.5);
        EXPECT_EQ(form.deConductivity->text(), "0.5");
        form.reject();
    }
    EXPECT_EQ(testsupport::ReadBytes(folder + MatUserFile), before);

    TfmMaterials form(library, &table);
    TMaterial* u1 = library.FindMaterial("{U1}");
    form.LocateMaterial(u1);
    form.Modify();
    form.deGroup->setCurrentIndex(form.deGroup->findData(5));
    form.Ok();
    EXPECT_EQ(form.SelectedMaterial(), u1);
    EXPECT_EQ(u1->idGroup, 5);
    EXPECT_EQ(u1->BackQBColor, GroupBackColorIndex(library.GetGroupKey(5)));
    EXPECT_EQ(u1->FillCStyle, GroupFillStyle(library.GetGroupKey(5)));
    form.accept();
    EXPECT_NE(testsupport::ReadBytes(folder + MatUserFile), before);
}

TEST_F(MaterialWindowTest, LowerCaseEIsDiscardedInNumbers)
{
    TfmMaterials form(library, &table);
    form.Add();
    form.deDensity->clear();
    for (const QString& key : {QStringLiteral("1"), QStringLiteral("e"), QStringLiteral("E")}) {
        QKeyEvent press(QEvent::KeyPress, key == "1" ? Qt::Key_1 : Qt::Key_E,
                        key == "E" ? Qt::ShiftModifier : Qt::NoModifier, key);
        QApplication::sendEvent(form.deDensity, &press);
    }
    EXPECT_EQ(form.deDensity->text(), "1E");
}

// The window's edits go to the user's file at the close; when that write
// fails, nothing of them stays in the run (a new material leaves, a changed
// one takes back its values, the table follows) and the reason is told, so
// that no later write takes them without the user.
TEST_F(MaterialWindowTest, CloseWhoseWriteFailsKeepsNothingOfTheEdits)
{
    TMaterial* u1 = library.FindMaterial("{U1}");
    const int before = library.Count();
    const int rows = table.rowCount();
    const QByteArray file = testsupport::ReadBytes(folder + MatUserFile);
    TfmMaterials form(library, &table);
    form.LocateMaterial(u1);
    form.Modify();
    form.deConductivity->setText("9");
    form.Ok();
    ASSERT_DOUBLE_EQ(u1->Conductivity, 9);
    form.Add();
    Fill(form, "Pare-vapeur", 3, "0.2", "1000", "1000");
    form.Ok();
    ASSERT_EQ(library.Count(), before + 1);
    QStringList errors;
    {
        testsupport::TFileInTheWay blocked(folder + MatUserFile);
        EXPECT_FALSE(form.CloseWindow(&errors));
    }
    EXPECT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.join('\n').contains(MatUserFile)) << errors.join('\n').toStdString();
    EXPECT_DOUBLE_EQ(u1->Conductivity, 0.5);
    EXPECT_EQ(library.Count(), before);
    EXPECT_EQ(library.FindMaterial("Pare-vapeur"), nullptr);
    EXPECT_EQ(table.rowCount(), rows);
    EXPECT_EQ(testsupport::ReadBytes(folder + MatUserFile), file);
    // A later write of the user's files writes what they held.
    ASSERT_TRUE(library.SaveUserFiles());
    EXPECT_EQ(testsupport::ReadBytes(folder + MatUserFile), file);
}

// The window writes the materials it stored and nothing else: a project's
// material that the user's file could not take at its reading stays out of
// it (it leaves with its project).
TEST_F(MaterialWindowTest, CloseWritesOnlyTheMaterialsItStored)
{
    {
        testsupport::TFileInTheWay blocked(folder + MatUserFile);
        ASSERT_NE(ReadProjectEntry({"  BEGIN {PN}", "    GroupName=_Min_Ins", "    display-fr=Laine du projet",
                                    "    IsComposite=0", "    Density=30", "    Conductivity=0.035", "    Mu_Min=1",
                                    "    Mu_Max=1", "  END"},
                                   "{PN}"),
                  nullptr);
    }
    ASSERT_FALSE(testsupport::ReadBytes(folder + MatUserFile).contains("{PN}"));
    TfmMaterials form(library, &table);
    form.LocateMaterial(library.FindMaterial("{U1}"));
    form.Modify();
    form.deConductivity->setText("9");
    form.Ok();
    ASSERT_TRUE(form.CloseWindow());
    TMaterialList reread;
    ASSERT_NE(ReadBackUser(reread, "{U1}"), nullptr);
    EXPECT_DOUBLE_EQ(reread.FindMaterial("{U1}")->Conductivity, 9);
    EXPECT_EQ(reread.FindMaterial("{PN}"), nullptr);
}

// A material that only the open project gives, with a value its file does
// not give readable, is the project's: the window marks it so; stored by the
// user it becomes the user's, in the user's file.
TEST_F(MaterialWindowTest, AProjectsOwnMaterialIsMarkedAsTheProjects)
{
    TMaterial* pm = ReadProjectEntry({"  BEGIN {PM}", "    GroupName=_Min_Ins", "    display-fr=Laine du projet",
                                      "    IsComposite=0", "    Density=abc", "    Conductivity=0.035", "    Mu_Min=1",
                                      "    Mu_Max=1", "  END"},
                                     "{PM}");
    ASSERT_TRUE(pm && pm->HoldsUnreadValue);
    TfmMaterials form(library, &table);
    const QLabel* mark = form.findChild<QLabel*>("la__ProjectMaterial");
    ASSERT_NE(mark, nullptr);
    form.LocateMaterial(pm);
    EXPECT_TRUE(mark->isVisibleTo(&form));
    form.LocateMaterial(library.FindMaterial("{U1}"));
    EXPECT_FALSE(mark->isVisibleTo(&form));

    form.LocateMaterial(pm);
    form.Modify();
    form.deDensity->setText("30");
    form.Ok();
    EXPECT_FALSE(pm->HoldsUnreadValue);
    EXPECT_FALSE(mark->isVisibleTo(&form));
    ASSERT_TRUE(form.CloseWindow());
    TMaterialList reread;
    TMaterial* back = ReadBackUser(reread, "{PM}");
    ASSERT_NE(back, nullptr);
    EXPECT_DOUBLE_EQ(back->Density, 30);
}

// Another running copy holds the lock of the user's materials file past this
// window's wait, and writes its own entry meanwhile: the window's write is
// refused with the reason, and nothing of its edits stays in the run however
// the file's bytes changed; the other copy's entry stays in the file.
TEST_F(MaterialWindowTest, CloseRefusedWhileAnotherCopyWritesKeepsNothingOfTheEdits)
{
    const QString file = folder + MatUserFile;
    const QByteArray original = testsupport::ReadBytes(file);
    // The file as the other copy writes it: its entry added.
    QByteArray other;
    {
        TMaterialList copy;
        QStringList errors;
        ASSERT_TRUE(copy.LoadLibrary(folder, nullptr, errors, nullptr)) << qPrintable(errors.join('\n'));
        Plain(copy, "{OTHER}", 0.04, srcUser, 6);
        ASSERT_TRUE(copy.SaveUserEntries({QStringLiteral("{OTHER}")}, &errors)) << qPrintable(errors.join('\n'));
        other = testsupport::ReadBytes(file);
        ASSERT_NE(other, original);
        ASSERT_TRUE(testsupport::WriteBytes(file, original));
    }
    TMaterial* u1 = library.FindMaterial("{U1}");
    const int count = library.Count();
    const int rows = table.rowCount();
    TfmMaterials form(library, &table);
    form.LocateMaterial(u1);
    form.Modify();
    form.deConductivity->setText("9");
    form.Ok();
    form.Add();
    Fill(form, "Pare-vapeur", 3, "0.2", "1000", "1000");
    form.Ok();
    ASSERT_DOUBLE_EQ(u1->Conductivity, 9);
    ASSERT_EQ(library.Count(), count + 1);

    // The other copy takes the lock, writes its entry while this window
    // waits for the lock, and lets it go only after that wait.
    const int wait = TUserFileLock::Wait();
    TUserFileLock::SetWait(2000);
    std::promise<bool> locked;
    std::thread copy([&] {
        QLockFile lock(file + QStringLiteral(".lock"));
        const bool held = lock.tryLock(0);
        locked.set_value(held);
        if (!held)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        testsupport::WriteBytes(file, other);
        std::this_thread::sleep_for(std::chrono::milliseconds(3300));
    });
    const bool held = locked.get_future().get();
    QStringList errors;
    const bool closed = held && form.CloseWindow(&errors);
    copy.join();
    TUserFileLock::SetWait(wait);
    ASSERT_TRUE(held);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(errors.join('\n').contains(QDir::toNativeSeparators(file))) << errors.join('\n').toStdString();
    EXPECT_DOUBLE_EQ(u1->Conductivity, 0.5);
    EXPECT_EQ(library.Count(), count);
    EXPECT_EQ(library.FindMaterial("Pare-vapeur"), nullptr);
    EXPECT_EQ(table.rowCount(), rows);
    EXPECT_EQ(testsupport::ReadBytes(file), other);
    // A later write of the user's files writes none of the edits.
    ASSERT_TRUE(library.SaveUserFiles());
    {
        TMaterialList reread;
        ASSERT_NE(ReadBackUser(reread, "{OTHER}"), nullptr);
        EXPECT_DOUBLE_EQ(reread.FindMaterial("{U1}")->Conductivity, 0.5);
        EXPECT_EQ(reread.FindMaterial("Pare-vapeur"), nullptr);
    }

    // Done again once the other copy has written: both entries stand.
    TfmMaterials again(library, &table);
    again.LocateMaterial(u1);
    again.Modify();
    again.deConductivity->setText("9");
    again.Ok();
    ASSERT_TRUE(again.CloseWindow());
    TMaterialList reread;
    ASSERT_NE(ReadBackUser(reread, "{OTHER}"), nullptr);
    EXPECT_DOUBLE_EQ(reread.FindMaterial("{U1}")->Conductivity, 9);
}
