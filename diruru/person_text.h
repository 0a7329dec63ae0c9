#pragma once
// What diruru writes for a person to read.  Texts are code page 437 inside
// Mivora; on a terminal, in a pipe or in a file they go out as UTF-8, each
// byte as the character the screen shows for it (the marks of the summary
// lines, such as the alarm's note 0x0D, included), so that no byte of a text
// moves the cursor or leaves the line half overwritten.  --cp437 keeps the
// bytes as they are for whoever wants them.
#include <cstdio>
#include <string>
#include <string_view>

namespace mivora::diruru {

// --cp437: texts go out as the code page 437 bytes they are.
void setRawCp437(bool raw);
bool rawCp437();

// A code page 437 text as it goes out: every byte as its screen character
// (TAB, which separates columns, stays a TAB).
std::string personText(std::string_view cp437);

// A printout as it goes out: as personText, with its line ends and page
// breaks kept.
std::string printoutText(std::string_view cp437);

// A message that mixes the program's code page 437 texts with names the
// user typed (paths, already in the system's own UTF-8): well-formed UTF-8
// sequences stay as they are, every other byte goes out as personText does.
std::string messageText(std::string_view mixed);

// personText(line) and a line end on stream.
void writePersonLine(std::FILE* stream, std::string_view cp437);

// Messages of the system (startup/errors.h) on standard error, in messageText
// form and with the command-line flags named where the program's texts speak
// of its menus.
void installMessagePrinter();

}  // namespace mivora::diruru
