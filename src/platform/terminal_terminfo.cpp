// The one place that talks to terminfo.  ncurses' term.h defines macros named
// after every capability, so nothing else lives in this file.
#include "platform/terminal_capabilities.h"

#include <string>

// Last: its macros would rename members of the headers above.
#include <curses.h>
#include <term.h>

namespace mivora::platform {

namespace {

// A terminfo string without its padding specifications ("$<5>").
std::string stringCapability(const char* capname) {
  const char* value = tigetstr(capname);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  std::string out;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      while (*p != '\0' && *p != '>') ++p;
      if (*p == '\0') break;
      continue;
    }
    out.push_back(*p);
  }
  return out;
}

}  // namespace

TerminfoAnswers readTerminfo(const char* term, int fd) {
  TerminfoAnswers answers;
  int error = 0;
  if (setupterm(term, fd, &error) != OK) return answers;
  answers.found = true;
  const char* names = termname();
  answers.name = names != nullptr ? names : "";
  answers.colours = tigetnum("colors");
  answers.backColourErase = tigetflag("bce") > 0;
  answers.cursorAddressing = !stringCapability("cup").empty();
  answers.cursorStyles = !stringCapability("Ss").empty();
  answers.mouse = !stringCapability("kmous").empty();
  answers.enterAlternate = stringCapability("smcup");
  answers.leaveAlternate = stringCapability("rmcup");
  del_curterm(cur_term);
  return answers;
}

}  // namespace mivora::platform
