// Where the program writes: with a fake home and a program folder that holds
// the shipped files (and the user files of an earlier run), the user files
// move to the user's application data folder, a new project is proposed in
// the documents folder, and user materials and glazings are saved in the
// user's folder. Nothing is written beside the program.
#include "ShellFixture.h"

#include "libraries/uGlazings.h"
#include "libraries/uMaterialFiles.h"
#include "libraries/uMaterials.h"
#include "uProgramDir.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <map>

namespace {

// Every file below a folder with its size and time of change.
std::map<QString, QString> Listing(const QString& folder)
{
    std::map<QString, QString> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        files[QDir(folder).relativeFilePath(path)] =
            QString::number(info.size()) + u' ' + info.lastModified().toString(Qt::ISODateWithMs);
    }
    return files;
}

void MakeReadOnly(const QString& folder, bool readOnly)
{
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList dirs{folder};
    while (it.hasNext())
        dirs << it.next();
    for (const QString& d : dirs)
        QFile::setPermissions(d, readOnly ? QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                          : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

class UserFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterElementClasses();
        ASSERT_TRUE(home.isValid() && program.isValid());
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"})
            saved[name] = qgetenv(name);
        qputenv("HOME", home.path().toUtf8());
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"})
            qunsetenv(name);
        previousOrganization = QCoreApplication::organizationName();
        previousApplication = QCoreApplication::applicationName();
        QCoreApplication::setOrganizationName(QStringLiteral("Drel"));
        QCoreApplication::setApplicationName(QStringLiteral("Helvora"));
        // The fake home stands for the real one: the platform folders, not those of the test mode.
        QStandardPaths::setTestModeEnabled(false);
        SetSettingsFile(QDir(home.path()).filePath(QStringLiteral("settings.ini")));
        SetProgramDir(program.path());
        SetUserDataDir(QString());
        SetUserDocumentsDir(QString());

        // The shipped files, and what an earlier run wrote beside them.
        testsupport::CopySampleLibraries(program.path());
        ASSERT_TRUE(testsupport::WriteBytes(program.filePath(QStringLiteral("dico.kbm")), EmptyDictionary()));
        ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("data/reqInfo.ini")),
                                program.filePath(QStringLiteral("reqInfo.ini"))));
        {
            // A glazing of the earlier run, written as the program wrote it then.
            TGlazingList glazings;
            TGlazing glazing(&glazings);
            glazing.uqID = TGlazing::NewUqID();
            glazing.SetAllNames(QStringLiteral("Vitrage ancien"));
            glazing.U = 1.3;
            glazing.Gg = 0.6;
            glazing.Type = 1;
            earlierGlazing = glazing.uqID;
            QString error;
            ASSERT_TRUE(glazings.SaveUserGlazing(glazing, &error)) << error.toStdString();
        }
        earlier = {
            {QStringLiteral("GLZ/customs.GL3"), testsupport::ReadBytes(program.filePath(QStringLiteral("GLZ/customs.GL3")))},
            {QStringLiteral("perso.ini"), QByteArray("[ThermalJustAuthor]\r\ncompany=Bureau Test\r\n")},
        };
        ASSERT_FALSE(earlier[QStringLiteral("GLZ/customs.GL3")].isEmpty());
        ASSERT_TRUE(testsupport::WriteBytes(program.filePath(QStringLiteral("perso.ini")), earlier[QStringLiteral("perso.ini")]));
    }

    void TearDown() override
    {
        dm.reset();
        QStandardPaths::setTestModeEnabled(true);
        MakeReadOnly(program.path(), false);
        SetProgramDir(QString());
        SetSettingsFile(QString());
        QCoreApplication::setOrganizationName(previousOrganization);
        QCoreApplication::setApplicationName(previousApplication);
        for (const auto& [name, value] : saved)
            if (value.isNull())
                qunsetenv(name.c_str());
            else
                qputenv(name.c_str(), value);
    }

    QString DataFile(const QString& name) const
    {
        return QDir(home.path()).filePath(QStringLiteral(".local/share/Drel/Helvora/") + name);
    }

    QTemporaryDir home;
    QTemporaryDir program;
    std::map<std::string, QByteArray> saved;
    std::map<QString, QByteArray> earlier;
    QString earlierGlazing;
    QString previousOrganization;
    QString previousApplication;
    TFakePort port;
    std::unique_ptr<TdmHelvora> dm;
};

TEST_F(UserFilesTest, UserFilesGoToTheUsersFoldersAndThoseOfAnEarlierRunAreMoved)
{
    EXPECT_EQ(UserDataDir(), QDir(home.path()).filePath(QStringLiteral(".local/share/Drel/Helvora")));
    EXPECT_EQ(UserDocumentsDir(), QDir(home.path()).filePath(QStringLiteral("Documents/Helvora")));

    dm = std::make_unique<TdmHelvora>();
    dm->SetPort(&port);
    // The files of the earlier run now stand in the user's folder, whole.
    for (const auto& [name, bytes] : earlier) {
        EXPECT_EQ(testsupport::ReadBytes(DataFile(name)), bytes) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(program.filePath(name))) << name.toStdString();
    }
    EXPECT_EQ(dm->ReadAddressBlock(QStringLiteral("ThermalJustAuthor"), true).company, QStringLiteral("Bureau Test"));

    MakeReadOnly(program.path(), true);
    const auto before = Listing(program.path());
    ASSERT_EQ(dm->LoadLibraries(), QStringList());
    EXPECT_NE(dm->Glazings().FindGlazing(earlierGlazing), nullptr);

    // A new project is proposed in the documents folder and saved there.
    dm->NewProject();
    port.saveAsName = QDir(UserDocumentsDir()).filePath(QStringLiteral("Villa.bld"));
    ASSERT_TRUE(dm->SaveAsCommand());
    EXPECT_TRUE(port.asked.contains(QStringLiteral("SaveAs: ")
                                    + QDir(UserDocumentsDir()).filePath(QStringLiteral("nouveau projet.bld"))))
        << port.asked.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(port.saveAsName));

    // A user material and a user glazing.
    TMaterialList& materials = dm->Materials();
    auto material = std::make_unique<TMaterial>(&materials);
    material->uqID = TMaterial::NewUqID();
    material->names = QStringList({QStringLiteral("Isolant maison"), QStringLiteral("Eigene Dämmung"),
                                   QStringLiteral("Own insulation"), QStringLiteral("Isolante proprio")});
    material->idGroup = 2;
    material->Conductivity = 0.04;
    material->Density = 30;
    material->Spec_Heat = 1400;
    material->Mu_Min = 1;
    material->Mu_Max = 2;
    material->SrcType = srcUser;
    const QString materialId = material->uqID;
    materials.Add(std::move(material));
    QStringList errors;
    EXPECT_TRUE(materials.SaveUserFiles(&errors)) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(testsupport::ReadBytes(DataFile(QStringLiteral("MCT/") + QLatin1String(MatUserFile))).contains(materialId.toLatin1()));

    TGlazing glazing(&dm->Glazings());
    glazing.uqID = TGlazing::NewUqID();
    glazing.SetAllNames(QStringLiteral("Vitrage maison"));
    glazing.U = 1.1;
    glazing.Gg = 0.5;
    glazing.Type = 1;
    QString error;
    EXPECT_TRUE(dm->Glazings().SaveUserGlazing(glazing, &error)) << error.toStdString();
    EXPECT_TRUE(testsupport::ReadBytes(DataFile(QStringLiteral("GLZ/customs.GL3")))
                    .contains(glazing.uqID.mid(1, glazing.uqID.size() - 2).toLatin1()));

    // Nothing was written beside the program; the next start reads the user's files.
    EXPECT_EQ(Listing(program.path()), before);
    dm.reset();
    dm = std::make_unique<TdmHelvora>();
    dm->SetPort(&port);
    ASSERT_EQ(dm->LoadLibraries(), QStringList());
    EXPECT_NE(dm->Materials().FindMaterial(materialId), nullptr);
    EXPECT_TRUE(dm->Glazings().FindGlazing(glazing.uqID) != nullptr);
}

TEST_F(UserFilesTest, AUserFileAlreadyInTheUsersFolderIsNeitherOverwrittenNorLost)
{
    ASSERT_TRUE(testsupport::WriteBytes(DataFile(QStringLiteral("perso.ini")), "[ThermalJustAuthor]\r\ncompany=Newer\r\n"));
    dm = std::make_unique<TdmHelvora>();
    EXPECT_EQ(dm->ReadAddressBlock(QStringLiteral("ThermalJustAuthor"), true).company, QStringLiteral("Newer"));
    // The older file stays where it was.
    EXPECT_EQ(testsupport::ReadBytes(program.filePath(QStringLiteral("perso.ini"))), earlier[QStringLiteral("perso.ini")]);
}

} // namespace
