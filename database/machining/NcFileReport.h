// The reports of the NC programs read in this process: why a program could
// not be read and where, or what a read one holds that its user may not
// expect. dqCreateCLFromNCFile keeps the report of each reading here, keyed
// by the path it was given, so that the front end can ask for it after the
// load without reading the file again.
#pragma once

#include "korvex.h"
#include "machining/NcDialect.h"
#include "machining/NcReader.h"

namespace DQ {

// The dialect the session's settings give a program at path.
NcDialect sessionDialect(const char* path);

// The report of a reading with these notes.
dqCNcFileReport makeNcFileReport(const NcReadNotes& notes, NcDialect dialect);

// Keeps the report of the latest reading of path (a bounded number of the
// most recent paths).
void keepNcFileReport(const char* path, const dqCNcFileReport& report);

} // namespace DQ
