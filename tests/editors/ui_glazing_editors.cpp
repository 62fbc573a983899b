// The glazing library window and the glazing search: adding and modifying
// user glazings and their file lines, locked entries, the names, deleting a
// glazing still in use, and the search's lists and filters.
#include "ui_window_fixture.h"

#include "editors/ufmGlazings.h"
#include "editors/ufmSearchGlazing.h"
#include "uElementFile.h"
#include "uMemTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// Reads the user glazing file under the scoped program folder into a new table, so each call shows
// the file as it is on disk at that moment; tests call it again after each store to see the
// rewrite.
TMemTable UserFile(const testsupport::ScopedProgramDir& program)
{
    TMemTable table;
    table.loadFromFile(program.file(QStringLiteral("GLZ/customs.GL3")));
    return table;
}

// Sets the same text in column 1 of every row of the names grid, one row per language, so one call
// fills each language's name; the row count comes from the grid.
void Name(TfmGlazings& form, const QString& name)
{
    for (int i = 0; i < form.sgNames->rowCount(); ++i)
        form.sgNames->item(i, 1)->setText(name);
}

} // namespace

TEST_F(WindowEditorTest, GlazingLibraryAddsAndModifiesUserGlazings)
{
    // The form opens in browsing mode, with Close shown, Ok hidden and one names row per language
    // of the list.
    TfmGlazings form(*glazings);
    EXPECT_FALSE(form.Editing());
    EXPECT_FALSE(form.bb__close->isHidden());
    EXPECT_TRUE(form.bb__Ok->isHidden());
    EXPECT_EQ(form.sgNames->rowCount(), glazings->LanguageCount());
    // The shipped clear glazing is a locked library entry, so Modify stays disabled and clicking
    // it anyway does not start editing.
    form.LocateGlazing(clear);
    EXPECT_EQ(form.SelectedGlazing(), clear);
    EXPECT_FALSE(form.bb__Modify->isEnabled()) << "library entries are locked";
    form.bb__ModifyClick();
    EXPECT_FALSE(form.Editing());

    // A new glazing: a window glazing with every value 0.
    const int before = glazings->Count();
    form.bb__AddClick();
    ASSERT_TRUE(form.Editing());
    EXPECT_FALSE(form.bb__Ok->isHidden());
    EXPECT_TRUE(form.dk__Vitrage->isChecked());
    EXPECT_FALSE(form.dk__Captor->isChecked());
    EXPECT_EQ(form.deU->asFloat(), 0);
    EXPECT_FALSE(form.bb__Ok->isEnabled()) << "no name yet";
    Name(form, QStringLiteral("Triple"));
    // Two spaces in the second language row disable Ok again, so a name made only of spaces counts
    // as blank.
    form.sgNames->item(1, 1)->setText(QStringLiteral("  "));
    EXPECT_FALSE(form.bb__Ok->isEnabled()) << "a blank name in one language";
    form.sgNames->item(1, 1)->setText(QStringLiteral("Dreifach"));
    EXPECT_TRUE(form.bb__Ok->isEnabled());
    // TypeInto enters text into a field; U is the only figure changed, so Gg keeps its starting 0.
    TypeInto(form.deU, QStringLiteral("0.6"));
    form.deSupplier->setText(QStringLiteral("Atelier"));
    ASSERT_TRUE(form.bb__OkClick());

    // Storing adds one entry, which becomes both the selection and StoredGlazing, is marked as a
    // user glazing and gets an id of 36 hex digits or dashes in braces.
    ASSERT_EQ(glazings->Count(), before + 1);
    TGlazing* added = form.StoredGlazing();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(form.SelectedGlazing(), added);
    EXPECT_EQ(added->Type, gtWindow);
    EXPECT_EQ(added->SrcType, gsUser);
    EXPECT_DOUBLE_EQ(added->U, 0.6);
    EXPECT_DOUBLE_EQ(added->Gg, 0);
    EXPECT_EQ(added->GetName(1), QStringLiteral("Dreifach"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-Fa-f-]{36}\\}$")).match(added->uqID).hasMatch())
        << added->uqID.toStdString();
    // The user file then holds exactly one row, the new glazing, with the typed U.
    TMemTable file = UserFile(program);
    ASSERT_EQ(file.rowCount(), 1);
    EXPECT_DOUBLE_EQ(file.asFloat(0, "U"), 0.6);

    // Modifying it keeps one entry and rewrites its line.
    EXPECT_TRUE(form.bb__Modify->isEnabled());
    form.bb__ModifyClick();
    ASSERT_TRUE(form.Editing());
    TypeInto(form.degg, QStringLiteral("0.45"));
    // Checking Captor while Vitrage stays checked combines the type flags, so the type becomes
    // gtWindow | gtCollector rather than changing to collector alone.
    form.dk__Captor->setChecked(true);
    ASSERT_TRUE(form.bb__OkClick());
    EXPECT_EQ(glazings->Count(), before + 1);
    EXPECT_DOUBLE_EQ(added->Gg, 0.45);
    EXPECT_EQ(added->Type, gtWindow | gtCollector);
    // Modifying rewrites the glazing's own row instead of appending one: the file still has one
    // row, now with Gg 0.45.
    file = UserFile(program);
    ASSERT_EQ(file.rowCount(), 1);
    EXPECT_DOUBLE_EQ(file.asFloat(0, "Gg"), 0.45);

    // Cancelling leaves the glazing as it was.
    form.bb__ModifyClick();
    TypeInto(form.deU, QStringLiteral("3"));
    form.bb__CancelClick();
    EXPECT_DOUBLE_EQ(added->U, 0.6);
    EXPECT_EQ(form.deU->asFloat(), 0.6);
}

// The detail captions the window is built with are the French of the
// dictionary: the no-break space before the colon, no abridged word.
TEST_F(WindowEditorTest, GlazingCaptionsAreTheFrenchOfTheDictionary)
{
    // The dictionary is loaded from the source tree; column ident holds the keys and txt0 the
    // French text.
    TMemTable dictionary(QStringLiteral("dico"));
    dictionary.loadFromFile(testsupport::SourcePath(QStringLiteral("data/dico.kbm")));
    const int ident = dictionary.fieldIndex(QStringLiteral("ident"));
    const int french = dictionary.fieldIndex(QStringLiteral("txt0"));
    ASSERT_GE(french, 0);
    TfmGlazings form(*glazings);
    for (const char* key : {"U", "Gg", "Gp", "TLum"}) {
        SCOPED_TRACE(key);
        // Labels are found by object name, which is the prefix la__ followed by the key.
        auto* label = form.findChild<QLabel*>(QStringLiteral("la__") + QLatin1String(key));
        ASSERT_NE(label, nullptr);
        QString row;
        // When a key is in several rows, the last match wins; a key missing from the dictionary
        // leaves row empty, and the comparison then fails unless the label is empty too.
        for (int r = 0; r < dictionary.rowCount(); ++r)
            if (dictionary.asText(r, ident) == QLatin1String(key))
                row = dictionary.asText(r, french);
        EXPECT_EQ(label->text().toStdString(), row.toStdString());
    }
}

TEST_F(WindowEditorTest, AGlazingInUseIsNotDeleted)
{
    // Two user glazings are made; only mine is put in a window of the wall, and unused stays free.
    TGlazing* mine = AddGlazing(QStringLiteral("{00000000-0000-4000-8000-0000000000AA}"), QStringLiteral("Maison"),
                                gtWindow, 1.0, QString(), gsUser);
    TGlazing* unused = AddGlazing(QStringLiteral("{00000000-0000-4000-8000-0000000000BB}"), QStringLiteral("Libre"),
                                  gtWindow, 1.0, QString(), gsUser);
    TElemItemWindow* w = Window(wall, mine);
    QStringList messages;
    // ShowMessage gives a reference to the form's message hook; the test saves it, sends messages
    // to a list and restores it at the end so later tests see the earlier hook.
    const auto saved = TfmGlazings::ShowMessage();
    TfmGlazings::ShowMessage() = [&](QWidget*, const QString& text) { messages << text; };

    TfmGlazings form(*glazings);
    form.LocateGlazing(mine);
    // Deleting a glazing in use fails with one message that contains F1, and leaves both the list
    // entry and the window's glazing in place.
    EXPECT_FALSE(form.DeleteCurrent());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("F1")));
    EXPECT_EQ(glazings->IndexOf(mine->uqID) >= 0, true);
    EXPECT_EQ(w->GetGlazing(), mine);

    // Also while only a trashed element or a model uses it.
    w->MoveToTrash();
    EXPECT_EQ(ElementsUsingGlazing(mine), QList<TElement*>{w});
    w->RestoreFromTrash();
    // Once the window is restored and given the other glazing, a model using mine is its only
    // user; clearing the model's glazing leaves no user.
    w->SetGlazing(unused, false, false, false);
    auto* model = NewModel<TElemItemWindow>(QStringLiteral("Modèle"));
    model->SetGlazing(mine, false, false, false);
    EXPECT_EQ(ElementsUsingGlazing(mine), QList<TElement*>{model});
    model->SetGlazing(nullptr, false, false, false);
    EXPECT_TRUE(ElementsUsingGlazing(mine).isEmpty());

    // Locked entries are never deleted; a free user glazing is, with its
    // line of the user file.
    ASSERT_TRUE(glazings->SaveUserGlazing(*mine));
    ASSERT_TRUE(glazings->SaveUserGlazing(*unused));
    // The locked clear glazing is refused; the message count checked at the end shows this refusal
    // adds no message.
    form.LocateGlazing(clear);
    EXPECT_FALSE(form.DeleteCurrent());
    form.LocateGlazing(mine);
    // mine is now free and is deleted; the user file keeps only unused's row, whose uqid is stored
    // without braces, and the list no longer finds mine by its braced id.
    EXPECT_TRUE(form.DeleteCurrent());
    const TMemTable file = UserFile(program);
    ASSERT_EQ(file.rowCount(), 1);
    EXPECT_EQ(file.asText(0, "uqid"), QStringLiteral("00000000-0000-4000-8000-0000000000BB"));
    EXPECT_EQ(glazings->IndexOf(QStringLiteral("{00000000-0000-4000-8000-0000000000AA}")), -1);
    EXPECT_EQ(messages.size(), 1);
    TfmGlazings::ShowMessage() = saved;
}

// The user's glazings live in the user's folder, apart from the program's:
// a deletion is written there, never beside the program, and holds after a
// restart; a user file that cannot be read keeps the glazing.
TEST_F(WindowEditorTest, ADeletedUserGlazingStaysDeletedAfterARestart)
{
    // Sample libraries copied into the program folder supply the shipped .GL3 files that the test
    // compares and reloads.
    testsupport::CopySampleLibraries(program.path());
    QTemporaryDir userData;
    ASSERT_TRUE(userData.isValid());
    const QString userFolder = userData.filePath(QStringLiteral("GLZ")) + u'/';
    // With the list pointed at a temporary user folder, saves go there, and the assertion checks
    // that the user file appears in that folder.
    glazings->SetUserFolder(userFolder);
    TGlazing* mine = AddGlazing(QStringLiteral("{00000000-0000-4000-8000-0000000000AA}"), QStringLiteral("Maison"),
                                gtWindow, 1.0, QString(), gsUser);
    TGlazing* kept = AddGlazing(QStringLiteral("{00000000-0000-4000-8000-0000000000BB}"), QStringLiteral("Libre"),
                                gtWindow, 1.2, QString(), gsUser);
    ASSERT_TRUE(glazings->SaveUserGlazing(*mine));
    ASSERT_TRUE(glazings->SaveUserGlazing(*kept));
    ASSERT_TRUE(QFileInfo::exists(userFolder + QStringLiteral("customs.GL3")));

    const QDir shipped(program.file(QStringLiteral("GLZ")));
    // Takes the bytes of every file beside the program, to compare after the deletion and the
    // reload and show that none of them changed.
    QHash<QString, QByteArray> before;
    for (const QString& name : shipped.entryList(QDir::Files))
        before.insert(name, testsupport::ReadBytes(shipped.filePath(name)));
    ASSERT_TRUE(before.contains(QStringLiteral("glazings.GL3")));

    QStringList messages;
    const auto saved = TfmGlazings::ShowMessage();
    TfmGlazings::ShowMessage() = [&](QWidget*, const QString& text) { messages << text; };
    {
        TfmGlazings form(*glazings);
        form.LocateGlazing(mine);
        EXPECT_TRUE(form.DeleteCurrent());
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(glazings->IndexOf(QStringLiteral("{00000000-0000-4000-8000-0000000000AA}")), -1);

    // The next start reads the user's file from the user's folder and the
    // shipped files from beside the program.
    TGlazingList restarted;
    restarted.SetUserFolder(userFolder);
    ASSERT_TRUE(restarted.LoadFromFile(userFolder + QStringLiteral("customs.GL3")));
    for (const QString& name : shipped.entryList({QStringLiteral("*.GL3")}, QDir::Files)) {
        if (!TGlazingList::IsUserFile(name)) {
            ASSERT_TRUE(restarted.LoadFromFile(shipped.filePath(name)));
        }
    }
    EXPECT_EQ(restarted.IndexOf(QStringLiteral("{00000000-0000-4000-8000-0000000000AA}")), -1);
    EXPECT_GE(restarted.IndexOf(kept->uqID), 0);
    // More than one entry shows that shipped glazings were loaded, not only the kept user one.
    EXPECT_GT(restarted.Count(), 1) << "the shipped glazings";

    QHash<QString, QByteArray> after;
    for (const QString& name : shipped.entryList(QDir::Files))
        after.insert(name, testsupport::ReadBytes(shipped.filePath(name)));
    EXPECT_EQ(after, before) << "nothing is written beside the program";

    // A user file that cannot be read: the glazing stays, and the user is told.
    ASSERT_TRUE(QFile::remove(userFolder + QStringLiteral("customs.GL3")));
    ASSERT_TRUE(QDir().mkpath(userFolder + QStringLiteral("customs.GL3")));
    {
        TfmGlazings form(*glazings);
        form.LocateGlazing(kept);
        EXPECT_FALSE(form.DeleteCurrent());
    }
    // That failure gives exactly one message, in French, that names the file, and kept stays in
    // the list.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Le vitrage n'a pas pu être retiré"))) << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains(QStringLiteral("customs.GL3"))) << messages.first().toStdString();
    EXPECT_GE(glazings->IndexOf(kept->uqID), 0);
    TfmGlazings::ShowMessage() = saved;
}

TEST_F(WindowEditorTest, SearchListsTheCallersTypes)
{
    // Prepare takes the list, the caller's current glazing and a type mask; with gtWindow only
    // window glazings are listed, two here, and both are visible.
    TfmSearchGlazing form;
    form.Prepare(*glazings, single, gtWindow);
    int visible = 0;
    for (int r = 0; r < form.grInfo->rowCount(); ++r)
        visible += form.grInfo->isRowHidden(r) ? 0 : 1;
    EXPECT_EQ(form.grInfo->rowCount(), 2);
    EXPECT_EQ(visible, 2);
    // Only the caller's type is checked, and TGLZ1 and TGLZ4 are disabled, so the user cannot
    // change the listed types.
    EXPECT_TRUE(form.ck__GlazingsTGLZ1->isChecked());
    EXPECT_FALSE(form.ck__GlazingsTGLZ2->isChecked());
    EXPECT_FALSE(form.ck__GlazingsTGLZ4->isChecked());
    EXPECT_FALSE(form.ck__GlazingsTGLZ1->isEnabled());
    EXPECT_FALSE(form.ck__GlazingsTGLZ4->isEnabled());
    EXPECT_EQ(form.CurrentGlazing(), single) << "the caller's glazing is current";
    // Ok accepts the dialog with the current glazing as the choice.
    form.bb__OkClick();
    EXPECT_EQ(form.ChosenGlazing(), single);
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(WindowEditorTest, SearchFiltersByTypeSupplierAndName)
{
    TfmSearchGlazing form;
    // A null glazing and a type mask of 0 list every glazing, four here, with an empty filter and
    // the type boxes enabled.
    form.Prepare(*glazings, nullptr, 0);
    EXPECT_EQ(form.grInfo->rowCount(), 4);
    EXPECT_TRUE(form.FilterExpression().isEmpty());
    EXPECT_TRUE(form.ck__GlazingsTGLZ4->isEnabled());

    // The capture cover has no supplier: "unknown" comes second.
    QStringList suppliers;
    // The supplier combo starts with the all and unknown entries, followed by Lumo and Vitro.
    for (int i = 0; i < form.cbFilter->count(); ++i)
        suppliers << form.cbFilter->itemText(i);
    EXPECT_EQ(suppliers, (QStringList{QStringLiteral("Tous les fournisseurs"), QStringLiteral("Fournisseur inconnu"),
                                      QStringLiteral("Lumo"), QStringLiteral("Vitro")}));

    // Collects the names of the rows not hidden and sorts them, so the checks do not depend on row
    // order.
    const auto visibleNames = [&] {
        QStringList names;
        for (int r = 0; r < form.grInfo->rowCount(); ++r)
            if (!form.grInfo->isRowHidden(r))
                names << form.grInfo->item(r, TfmSearchGlazing::colName)->text();
        names.sort();
        return names;
    };

    // Unchecking TGLZ4 builds an OR of the types still checked and hides Capteur plan, leaving the
    // three glazings of type TGLZ1 or TGLZ2.
    form.ck__GlazingsTGLZ4->setChecked(false);
    EXPECT_EQ(form.FilterExpression(), QStringLiteral("( TGLZ1<>0 OR TGLZ2<>0)"));
    EXPECT_EQ(visibleNames(), (QStringList{QStringLiteral("Double"), QStringLiteral("Nid d'abeille"),
                                           QStringLiteral("Simple")}));
    form.ck__GlazingsTGLZ4->setChecked(true);

    // Index 3 is Vitro in the supplier list; index 1, the unknown supplier, filters on an empty
    // supplier and shows only the collector cover.
    form.cbFilter->setCurrentIndex(3);
    EXPECT_EQ(form.FilterExpression(), QStringLiteral("supplier='Vitro'"));
    EXPECT_EQ(visibleNames(), (QStringList{QStringLiteral("Double"), QStringLiteral("Simple")}));
    form.cbFilter->setCurrentIndex(1);
    EXPECT_EQ(form.FilterExpression(), QStringLiteral("supplier=''"));
    EXPECT_EQ(visibleNames(), QStringList{QStringLiteral("Capteur plan")});
    form.cbFilter->setCurrentIndex(0);

    // Text in the name box adds a LIKE clause with wildcards; abc matches no glazing, and with ou
    // and Vitro the two clauses are joined with and, leaving only Double.
    form.edFilter->setText(QStringLiteral("abc"));
    EXPECT_EQ(form.FilterExpression(), QStringLiteral("(name LIKE '*abc**')"));
    EXPECT_TRUE(visibleNames().isEmpty());
    form.edFilter->setText(QStringLiteral("ou"));
    form.cbFilter->setCurrentIndex(3);
    EXPECT_EQ(form.FilterExpression(), QStringLiteral("supplier='Vitro' and (name LIKE '*ou**')"));
    EXPECT_EQ(visibleNames(), QStringList{QStringLiteral("Double")});

    // Cancelled: nothing is chosen.
    form.bb__Cancel->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

// A glazing that only the open project gives, with a value its file does not
// give readable, is the project's: the window marks it so; stored by the
// user it becomes the user's.
TEST_F(WindowEditorTest, AProjectsOwnGlazingIsMarkedAsTheProjects)
{
    // A project block for {PROJ-G} whose Kie value abc is not a number; reading it marks the
    // glazing with HoldsUnreadValue.
    TBlockReader reader({"  BEGIN {PROJ-G}", "    display-fr=Vitrage du projet", "    Kie=abc", "    Gg=0.6", "  END", "END"},
                        2, QStringLiteral("projet.bld"));
    glazings->ReadBlock(reader, nullptr);
    TGlazing* pg = glazings->FindGlazing(QStringLiteral("{PROJ-G}"));
    ASSERT_TRUE(pg && pg->HoldsUnreadValue);
    TfmGlazings form(*glazings);
    // The project mark is shown while the project glazing is selected and hidden for the shipped
    // clear glazing.
    const QLabel* mark = form.findChild<QLabel*>("la__ProjectGlazing");
    ASSERT_NE(mark, nullptr);
    form.LocateGlazing(pg);
    EXPECT_TRUE(mark->isVisibleTo(&form));
    form.LocateGlazing(clear);
    EXPECT_FALSE(mark->isVisibleTo(&form));

    // Storing the modified project glazing clears HoldsUnreadValue and hides the mark, since the
    // glazing becomes the user's.
    form.LocateGlazing(pg);
    form.bb__ModifyClick();
    form.deU->SetValue(1.1);
    ASSERT_TRUE(form.bb__OkClick());
    EXPECT_FALSE(pg->HoldsUnreadValue);
    EXPECT_FALSE(mark->isVisibleTo(&form));
}

// A figure typed outside its field, or no number at all, is told by the
// field's caption, the text typed, the limit and the value kept; a glazing
// with a figure no glazing has is refused with its reason and its file is
// not written.
TEST_F(WindowEditorTest, GlazingFiguresAreToldByCaptionAndAnImpossibleOneIsNeverStored)
{
    const auto saved = TfmGlazings::ShowMessage();
    QStringList messages;
    TfmGlazings::ShowMessage() = [&](QWidget*, const QString& text) { messages << text; };
    // Adds a glazing named Faux with U typed as -1; the field refuses it, and the status bar shows
    // the same refusal text as the field.
    TfmGlazings form(*glazings);
    const int before = glazings->Count();
    form.bb__AddClick();
    Name(form, QStringLiteral("Faux"));
    TypeInto(form.deU, QStringLiteral("-1"));
    EXPECT_EQ(form.deU->RefusalText(),
              QStringLiteral(u"«\u00a0U\u00a0: coefficient de transmission thermique [W/(m²·K)]\u00a0» = -1\u00a0: "
                             u"valeur hors des limites admises (0 .. 100)\u00a0; le champ retient 0.000"));
    EXPECT_EQ(form.StatusBar->currentMessage(), form.deU->RefusalText());
    // Emptying Gg and validating again gives a refusal that names Gg and its range 0 .. 1.
    form.degg->setText(QString());   // the field emptied
    form.degg->ValidateAndReformat();
    EXPECT_TRUE(form.degg->RefusalText().contains(QStringLiteral("Gg"))) << form.degg->RefusalText().toStdString();
    EXPECT_TRUE(form.degg->RefusalText().contains(QStringLiteral("0 .. 1")));

    // With the values the fields kept, Ok is refused: editing goes on, one message contains > 0,
    // nothing is added and no user file is written in the program folder.
    EXPECT_FALSE(form.bb__OkClick());
    EXPECT_TRUE(form.Editing());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("> 0"))) << messages.first().toStdString();
    EXPECT_EQ(glazings->Count(), before);
    EXPECT_FALSE(QFileInfo::exists(program.file(QStringLiteral("GLZ/customs.GL3"))));

    // A collector cover's U is the intercept of its efficiency curve, as the
    // shipped flat collector's 0: stored.
    TypeInto(form.deU, QStringLiteral("0"));
    TypeInto(form.degg, QStringLiteral("0.55"));
    form.dk__Vitrage->setChecked(false);
    form.dk__IsolTrans->setChecked(false);
    form.dk__Captor->setChecked(true);
    EXPECT_TRUE(form.bb__OkClick()) << messages.join('\n').toStdString();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(glazings->Count(), before + 1);
    EXPECT_TRUE(QFileInfo::exists(program.file(QStringLiteral("GLZ/customs.GL3"))));
    TfmGlazings::ShowMessage() = saved;
}
