// Where the scene kept between runs lives: "Orvane.mcv" in the program's
// folder, as the program has always kept it; when that folder cannot be
// written (an installed copy), in the user's state folder instead.
#pragma once

#include <QString>

// programDir: the program's folder; writable: whether it can be written;
// stateHome: $XDG_STATE_HOME (may be empty); home: the user's home folder.
QString workingFilePath(const QString& programDir, bool writable, const QString& stateHome,
                        const QString& home);
// The same for this process, creating the state folder when it is used.
QString workingFileForThisProgram();
