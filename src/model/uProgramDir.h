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
