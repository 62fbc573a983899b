#pragma once
// The SBEM input file: the writer that collects the objects of the element
// tree and saves them as the engine's input file, the file-extension and
// object-type words, and the installation of the building's and the heated
// zone's SBEM objects.
#include "uSBEMCustom.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// The six file extensions of an SBEM run: 0 "inp", 1 "bdl", 2 "err", 3 "sim",
// 4 "htm", 5 "csv".
constexpr int SBEMFileExtensionCount = 6;
extern const char* const SBEMFileExtensions[SBEMFileExtensionCount];
// The 24 words: the six extensions, then the 18 object type words (the type
// index of BeginObject is the position among those 18).
const QStringList& SBEMBlockTypeNames();

class TSBEMDataWriter : public TSBEMDataWriterCustom {
public:
    // Starts the engine on a written file: (path, mode, run) -> success. The
    // run window installs it; while none is installed Run returns false.
    using TRunFunction = std::function<bool(const QString& path, int mode, bool run)>;

    TSBEMDataWriter() = default;

    // The path of the file last saved (empty until SaveToFile).
    const QString& OutputPath() const { return m_outputPath; }

    // Writes the file; an empty path means the default path: the work folder
    // "SBEM" beside the project file (in the user's data folder for a project
    // without one) + the project's file name with the extension ".inp" (a new
    // GUID text without a project file name). The engine's outputs land in
    // the same folder, which holds nothing else. Missing folders
    // are created. The file is written whole or not at all; a failure raises
    // EFileError naming the file. Returns true when written.
    bool SaveToFile(const QString& path);
    // The whole text of the file as SaveToFile writes it, with the creation
    // time stamp given.
    QString FileText(const QDateTime& created) const;

    // Starts the engine on path, or on OutputPath when path is empty.
    bool Run(int mode, const QString& path);
    static void SetRunFunction(TRunFunction function);

    // The default path of the input file of the open project.
    static QString DefaultPath();

private:
    QString m_outputPath;
};

// Installs the building's and the heated zone's SBEM objects and lookups
// (keeping what other units installed). The program calls it at start-up;
// calling it again changes nothing.
void InstallSBEMData();
