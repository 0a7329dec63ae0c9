#pragma once
// The batch commands of diruru.  Each returns the program's exit status.
#include "arguments.h"

namespace mivora::diruru {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;
inline constexpr int kExitFile = 2;
inline constexpr int kExitLink = 3;  // the link failed or was cancelled

int runInfo(const Invocation& invocation);
int runList(const Invocation& invocation);
int runCopy(const Invocation& invocation);
int runPrint(const Invocation& invocation);
int runTransmit(const Invocation& invocation);
int runReceive(const Invocation& invocation);
int runExport(const Invocation& invocation);
int runImport(const Invocation& invocation);
// Without arguments: asks for the conversion on the terminal.
int runInteractive();

// A usage error: the problem and the usage text on standard error.
int usageError(const std::string& problem);

}  // namespace mivora::diruru
