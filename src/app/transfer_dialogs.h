#pragma once
// The organizer link's windows: the Transmit dialog, the transfer form of
// the progress dialog, and the Transfer menu's commands built on them.
#include <string>

#include "cpmsrc/rud_types.h"
#include "link/device_transfer.h"
#include "link/synchronize.h"

namespace mivora::app {

// The transfer dialogs' kinds beside the plain one.
inline constexpr int kTransferPlain = 0;
inline constexpr int kTransferSynchronize = 2;
inline constexpr int kTransferDiskFile = 3;

// "Transmit" (transmit) for a dialog kind: DID_OK, or DID_CANCEL (the
// transfer block is then freed).  The block is opened when none is.
int runTransmitDialog(rud::WindowHandle owner, int kind);
// "Receive" for a dialog kind: DID_OK, DID_YES when memory is to be
// replaced (the user was offered to save), or DID_CANCEL.  policy takes
// the choices; comment starts the disk file's comment and takes the typed one.
int runReceiveDialog(rud::WindowHandle owner, int kind, link::ReceivePolicy& policy, std::string& comment);
// Runs the transfer the block describes in the progress dialog with the
// store's record callbacks; recordsPhrase is the string of "Transmitting %s".
// True when it ended without a message (the message is shown otherwise).
bool runTransferProgress(rud::WindowHandle owner, int recordsPhrase);
// The Transfer menu's Transmit.
void transmitCommand(rud::WindowHandle owner);
// The Transfer menu's Receive.
void receiveCommand(rud::WindowHandle owner);
// The Synchronize procedure's windows.
link::SynchronizeHooks synchronizeHooks(rud::WindowHandle owner);
// The Transfer menu's Synchronize: the guided procedure with these windows.
void synchronizeCommand(rud::WindowHandle owner);
// The Transfer menu's Disk File Transfer: a data file on disk sent to the
// organizer, or the organizer's records received into a new data file.
void diskFileTransferCommand(rud::WindowHandle owner);
// Its two directions once the file is chosen.
void diskFileTransmit(rud::WindowHandle owner, const std::string& path);
void diskFileReceive(rud::WindowHandle owner, const std::string& path);

// Installs the transfer commands into the command hooks.
void installTransferHooks();

}  // namespace mivora::app
