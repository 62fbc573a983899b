#pragma once
// Small services shared by the test programs.
#include <QString>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTemporaryDir>

class TElement;
class TElemZoneHeated;

namespace testsupport {

// Absolute path of a file of the source tree (e.g. "data/dico.kbm").
QString SourcePath(const QString& relative);

// Reads a whole file as bytes; empty when it cannot be read.
QByteArray ReadBytes(const QString& path);

// Writes bytes to a file, creating folders; returns false on failure.
bool WriteBytes(const QString& path, const QByteArray& bytes);

// Copies the sample libraries of data/ (CLM, GLZ, MCT) into a program folder.
void CopySampleLibraries(const QString& programDir);

// A temporary folder that stands in for the program folder and for the
// user's data and documents folders while it lives: every lookup of "files
// beside the program" and of the user's files goes there. The previous
// folders come back when the object is destroyed.
class ScopedProgramDir {
public:
    ScopedProgramDir();
    ~ScopedProgramDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
private:
    QTemporaryDir m_dir;
    QString m_previous;
    QString m_previousData;
    QString m_previousDocuments;
};

// While it lives, a folder stands where the file was, so that every write
// of the file fails (whatever the rights of the one who runs the tests); the
// file comes back as it was.
class TFileInTheWay {
public:
    explicit TFileInTheWay(const QString& path);
    ~TFileInTheWay();
    TFileInTheWay(const TFileInTheWay&) = delete;
    TFileInTheWay& operator=(const TFileInTheWay&) = delete;
private:
    QString m_path;
    QByteArray m_bytes;
    bool m_existed = false;
};

// The heating demand Qh [MJ/m²] and the reference area of one heated zone,
// worked out as the balance window does (the results of the tree must be
// reset first). Throws what the calculation throws.
struct TZoneDemand {
    double qh = 0;
    double sre = 0;
};
TZoneDemand ZoneDemand(TElemZoneHeated& zone);

// Each element below root (root included, elements in a trash too) with a
// path of child indexes ("B/0/2", a trash's elements "B/0/t1"), in the order
// of a walk down the tree.
void ElementPaths(TElement* root, const QString& rootPath, QHash<const TElement*, QString>& paths,
                  QList<TElement*>& order);

} // namespace testsupport
