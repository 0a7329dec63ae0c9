#pragma once
// Printing: "Choose Function to Print", the Print Format dialog ("Printing"),
// the print-to-file dialog and the print progress dialog over the print
// writers.  A printout goes to LPT1-LPT3 (what the platform makes of them)
// or to a text file.
#include <cstdint>
#include <string>

#include "cpmsrc/rud_types.h"

namespace mivora::app {

// File, Print: the whole flow, from the choice of the record type.
void printCommand(rud::WindowHandle owner);

// The Print Format dialog for the store's current type; year is what
// "Selected Year" prints.  DID_OK once something was printed (or tried).
int runPrintFormatDialog(rud::WindowHandle owner, int year);

// Where a print goes and what it prints.
struct PrintRequest {
  bool toPrinter = true;
  std::string path;  // the file, or the platform's destination of the port
  std::string name;  // what messages call it: "LPT1" or the file's path
  int formatId = 0;
  int year = 0;  // "Selected Year"
};
// The printer port of the options as a request (its destination may be
// empty when the port has none).
PrintRequest printerRequest();

// The print progress dialog: the printout, one record per step.  Any
// message is shown before it returns; true when it printed everything.
bool runPrintProgress(rud::WindowHandle owner, const PrintRequest& request);

// The year "Selected Year" prints from the view that has the focus: a
// calendar view's year, else the current year.
int yearToPrint();

// Installs the Print command's hook.
void installPrintHooks();

}  // namespace mivora::app
