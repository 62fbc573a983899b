/*
 * Small file helpers and scoped test fixtures for the test programs. TFileInTheWay keeps a file's
 * bytes and puts a folder in its place until it is destroyed. ScopedProgramDir points the program,
 * user-data and user-documents folders at its temporary folder for its lifetime. ZoneDemand runs
 * one zone's heating-demand calculation over the zone's descendants, and ElementPaths walks an
 * element tree.
 */
#include "TestSupport.h"
#include "uProgramDir.h"
#include "uElement.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uPostCalculSIA380.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

QString SourcePath(const QString& relative)
{
    return QDir(QStringLiteral(HELVORA_SOURCE_DIR)).filePath(relative);
}

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write also returns false, not only a failed open.
    return f.write(bytes) == bytes.size();
}

void CopySampleLibraries(const QString& programDir)
{
    for (const char* folder : {"CLM", "GLZ", "MCT"}) {
        const QDir from(SourcePath(QStringLiteral("data/") + QLatin1String(folder)));
        const QDir to(QDir(programDir).filePath(QLatin1String(folder)));
        QDir().mkpath(to.path());
        // QFile::copy does not overwrite, so a file already in the program folder keeps its
        // contents.
        for (const QString& name : from.entryList(QDir::Files))
            QFile::copy(from.filePath(name), to.filePath(name));
    }
}

TFileInTheWay::TFileInTheWay(const QString& path) : m_path(path), m_existed(QFile::exists(path))
{
    // The bytes are read before the file is removed; m_existed, not an empty m_bytes, decides
    // whether the file is written back, so an existing empty file comes back empty.
    m_bytes = ReadBytes(path);
    QFile::remove(path);
    QDir().mkpath(path);
}

TFileInTheWay::~TFileInTheWay()
{
    // Anything written inside the folder meanwhile is deleted with it.
    QDir(m_path).removeRecursively();
    if (m_existed)
        WriteBytes(m_path, m_bytes);
}

ScopedProgramDir::ScopedProgramDir()
    : m_previous(ProgramDir()), m_previousData(UserDataDir()), m_previousDocuments(UserDocumentsDir())
{
    SetProgramDir(m_dir.path());
    SetUserDataDir(m_dir.path());
    SetUserDocumentsDir(m_dir.path());
}

ScopedProgramDir::~ScopedProgramDir()
{
    SetProgramDir(m_previous);
    SetUserDataDir(m_previousData);
    SetUserDocumentsDir(m_previousDocuments);
}

TZoneDemand ZoneDemand(TElemZoneHeated& zone)
{
    THeatedZoneData data(zone);
    QList<TElement*> elements;
    zone.CollectDescendants(elements);
    TZoneDemand demand;
    GetZoneHeatingDemand(data, elements, 0, demand.qh, demand.sre);
    return demand;
}

void ElementPaths(TElement* root, const QString& rootPath, QHash<const TElement*, QString>& paths,
                  QList<TElement*>& order)
{
    paths.insert(root, rootPath);
    order.append(root);
    for (int i = 0; i < root->Children().size(); ++i)
        ElementPaths(root->Children().at(i), rootPath + u'/' + QString::number(i), paths, order);
    // An element's children and their whole subtrees are listed before the elements of its trash.
    for (int i = 0; i < root->TrashList().size(); ++i)
        ElementPaths(root->TrashList().at(i), rootPath + QStringLiteral("/t") + QString::number(i), paths, order);
}

} // namespace testsupport
