#pragma once
// The folder of the program: every file "beside the program" (dictionary,
// settings, libraries) is looked up here. Tests point it at a temporary folder.
#include <QString>

// The program folder: the one set by SetProgramDir, else the folder of the
// running executable.
QString ProgramDir();

// Sets the program folder; an empty text returns to the executable's folder.
void SetProgramDir(const QString& dir);

// Absolute path of a file or folder beside the program.
QString ProgramFile(const QString& relative);

// A work folder of a project (its results, its engine files): the sub-folder
// beside the project file, or below the user's data folder when the project
// has no folder (a new project, a bare file name). The program folder itself
// is never used: an installed program cannot write there.
QString ProjectWorkFolder(const QString& projectFileName, const QString& subFolder);
