#pragma once
// What the application layer offers to start-up: its classes, templates and
// main window, and the start-up steps that concern the open data file.
#include <string>

#include "cpmsrc/rud_types.h"

namespace mivora::app {

// Registers the window classes, installs the templates and the hooks of the
// layers below, and creates the main window.  Its client, 0 on failure.
rud::WindowHandle startApplication();
// Destroys the views and the main window and removes the hooks.
void stopApplication();

// Start-up: the checked start-up file becomes the current data file.
void setStartupFile(const std::string& fullPath);
// Start-up: the current data file is opened (posted to the main window).
void postOpenCurrentFile();
// Start-up without a file to open: the first view.
void openInitialView();
// Start-up: the model question when no settings were read.
void runFirstStartModelDialog();
// Forgets the Find command's text and options.
void clearFind();

}  // namespace mivora::app
