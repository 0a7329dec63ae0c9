#pragma once
// The fixed window table and class table: handle allocation and reuse,
// class registration, derivation, subclassing and the superclass call.
#include <cstdint>

#include "cpmsrc/rud_types.h"

namespace mivora::rud {

struct ClassEntry {
  std::uint16_t superclass = CLASS_ROOT;
  WindowProc proc = nullptr;
};

// Window table.
void initWindowTable();
// Takes the head of the free list; 0 when none is left.
WindowHandle allocWindowRecord();
// Clears the record and appends it to the tail of the free list, so a freed
// handle is reused only after every other free handle.
void freeWindowRecord(WindowHandle hwnd);
// The record of hwnd; null for 0 and for handles beyond the table.
WindowRecord* windowRecord(WindowHandle hwnd);
// True for the desktop and every window not yet destroyed.
bool isWindowInUse(WindowHandle hwnd);
int windowsInUse();
int windowsHighWater();

// Class table.
void initClassTable();
// Lowest free run-time class id from 20 up, or 0 when none is free.
std::uint16_t registerClass(std::uint16_t superclass, WindowProc proc);
void unregisterClass(std::uint16_t classId);
// Returns the previous procedure.
WindowProc setClassEntry(std::uint16_t classId, std::uint16_t superclass, WindowProc proc);
// The entry; null for ids beyond the table.
const ClassEntry* classEntry(std::uint16_t classId);
int classesInUse();
int classesHighWater();
// True when base is reached from classId along the superclass chain before
// CLASS_ROOT (CLASS_ROOT counts as derived from itself).
bool isClassDerived(std::uint16_t classId, std::uint16_t base);
// 0 done (MSG_CLASSCHANGED sent), 1 refused: newClass must derive directly
// from the window's current class.
int subclassWindow(WindowHandle hwnd, std::uint16_t newClass);
// Runs the superclass procedure of the class now executing.
MResult callSuperclassProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2);
// The class whose procedure is running (set around each procedure call).
std::uint16_t classNowExecuting();

}  // namespace mivora::rud
