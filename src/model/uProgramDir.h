#pragma once
// The folders of the program and of its user.
//
// Files that ship with the program (dictionary, shipped libraries, settings
// defaults) stand beside the program and are only read. Everything the user
// writes goes to the user's folders: projects to the documents folder, user
// libraries, settings files and work files to the application data folder,
// under the same relative names as beside the program ("MCT/matcust.mt2",
// "GLZ/customs.GL3", "perso.ini", ...). Tests point every folder at a
// temporary one.
#include <QString>
#include <QStringList>

// The program folder: the one set by SetProgramDir, else the folder of the
// running executable, or prefix/share/helvora for a program installed in
// prefix/bin (the folder that holds "dico.kbm").
QString ProgramDir();

// Sets the program folder; an empty text returns to the executable's folder.
void SetProgramDir(const QString& dir);

// Absolute path of a file or folder beside the program.
QString ProgramFile(const QString& relative);

// The user's application data folder (user libraries, settings files, work
// files): the one set by SetUserDataDir, else the platform's writable
// application data location (~/.local/share/Drel/Helvora).
QString UserDataDir();
void SetUserDataDir(const QString& dir);
// Absolute path of a file or folder in the user's application data folder.
QString UserDataFile(const QString& relative);

// The folder where projects are proposed: the one set by
// SetUserDocumentsDir, else "Helvora" in the user's documents folder.
QString UserDocumentsDir();
void SetUserDocumentsDir(const QString& dir);

// The files that a run writes for its user, relative to the folder they
// stand in ("perso.*.ini" stands for every per-user address file).
QStringList UserFileNames();

// Moves the user files that an earlier run wrote beside the program into the
// user's application data folder: each is copied when the user folder has no
// file of that name yet, and removed beside the program once the copy is
// whole (a file that cannot be removed stays; nothing is overwritten). Returns
// one line per file that could not be moved, naming it.
QStringList MoveUserFilesFromProgramDir();
// A work folder of a project (its results, its engine files): the sub-folder
// beside the project file, or below the user's data folder when the project
// has no folder (a new project, a bare file name). The program folder itself
// is never used: an installed program cannot write there.
QString ProjectWorkFolder(const QString& projectFileName, const QString& subFolder);
