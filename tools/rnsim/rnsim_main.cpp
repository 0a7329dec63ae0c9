// rnsim: plays a handheld organizer on a pseudo-terminal for one transfer.
//   rnsim send --data FILE [options]     the organizer sends FILE's records
//   rnsim receive [--out FILE] [options] the organizer takes what the PC sends
// FILE is a line file of the organizer's frames, or a data file (".DXA").
// The first line on standard output names the device to give Mivora.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "organizer_data.h"
#include "organizer_data_file.h"
#include "organizer_line.h"
#include "organizer_sim.h"
#include "platform/serial_pty.h"

namespace {

using namespace mivora::rnsim;

constexpr const char* kUsage =
    "usage: rnsim send|receive [options]\n"
    "  --data FILE          records the organizer sends (send): a line file, or a data\n"
    "                       file (.DXA) as the organizer of --model holds it\n"
    "  --out FILE           where received records go (receive; default: standard output);\n"
    "                       a .DXA name writes a data file\n"
    "  --link PATH          also name the device by a symbolic link at PATH\n"
    "  --baud N             line rate 2400, 4800 or 9600 (default 9600; 0: unthrottled)\n"
    "  --max-count N        largest frame the organizer takes (default 129)\n"
    "  --damage-frame N     garble the Nth frame on the line\n"
    "  --lose-byte N        drop the Nth byte of the frames on the line\n"
    "  --resend-record N    answer \"?\" to the Nth record (receive)\n"
    "  --resend-without-header  after \"?\" for a piece of a free file, send the piece\n"
    "                       again without the file's header first (send)\n"
    "  --refuse CODE        answer \"$\" to category CODE (hex; receive; repeatable)\n"
    "  --model N            organizer model N (0-15): receiving, refuse what it lacks;\n"
    "                       the model a data file is read and written for (default 11)\n"
    "  --duplicate-byte N   send the Nth byte of the frames twice\n"
    "  --noise-byte N       garble the Nth byte of the frames as line noise does\n"
    "  --abort-at WHERE     send \"!\" there\n"
    "  --error-at WHERE     send the double quote there\n"
    "  --silent-at WHERE    fall silent there\n"
    "  --vanish-at WHERE    leave the line there (rnsim ends at once)\n"
    "                       WHERE: handshake, category[:N], record[:N], end, or N (record N)\n"
    "  --silent             never answer\n"
    "  --silent-after N     fall silent after N records\n"
    "  --wait SECONDS       how long to wait for the PC to start (default 120)\n"
    "  --timeout SECONDS    how long to wait for any answer (default 10)\n";

// Reads the whole file as raw bytes. It returns false only when the file cannot be opened; the
// caller then reports errno.
bool readFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

// Accepts only a string that strtol consumes entirely, in the given base, with a value from 0 to
// 1000000. Empty text, trailing characters ("12x") and negatives ("-1") fail. In base 16, "1F"
// gives 31. The upper bound keeps seconds times 1000 within an int.
bool parseNumber(const char* text, int& value, int base = 10) {
  char* end = nullptr;
  long v = std::strtol(text, &end, base);
  if (end == text || *end != '\0' || v < 0 || v > 1000000) return false;
  value = static_cast<int>(v);
  return true;
}

// The model a data file is read and written for when --model is not given:
// the one that holds every kind of record.
constexpr int kDefaultFileModel = 11;

// Outcomes after which the PC still has the organizer's last bytes to read.
bool lingers(SimOutcome outcome) {
  // Every other outcome lets main go straight on to output and exit, without waiting.
  return outcome == SimOutcome::Done || outcome == SimOutcome::AbortedHere || outcome == SimOutcome::ErrorSentHere;
}

// Exit code 2 marks bad arguments or files, the same as a bad first argument. Exit code 1 is kept
// for a transfer that did not end Done.
int fail(const std::string& message) {
  std::fprintf(stderr, "rnsim: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The role must come first, spelled exactly; all options follow it.
  if (argc < 2 || (std::strcmp(argv[1], "send") != 0 && std::strcmp(argv[1], "receive") != 0)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  SimOptions options;
  options.role = std::strcmp(argv[1], "send") == 0 ? OrganizerRole::Send : OrganizerRole::Receive;
  std::string dataPath, outPath, linkPath;
  // Kept apart from options.model so a data file is read or written for model 11 unless --model
  // names another.
  int fileModel = kDefaultFileModel;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    // Options that take no value are matched before the value check, so they never swallow the
    // next argument.
    if (arg == "--silent") {
      options.silent = true;
      continue;
    }
    if (arg == "--resend-without-header") {
      options.resendWithoutHeader = true;
      continue;
    }
    // Every remaining option consumes the next argument as its value; i is advanced past it here.
    if (i + 1 >= argc) return fail("\"" + arg + "\" needs a value\n" + kUsage);
    const char* value = argv[++i];
    int number = 0;
    bool ok = true;
    if (arg == "--data") {
      dataPath = value;
    } else if (arg == "--out") {
      outPath = value;
    } else if (arg == "--link") {
      linkPath = value;
    } else if (arg == "--refuse") {
      // Read as hex, so "1A" refuses category 26. Each --refuse appends one more code. A bad value
      // is pushed too, but the ok check below ends the program before it is used.
      ok = parseNumber(value, number, 16) && number <= 0xFFFF;
      options.refuseCategories.push_back(static_cast<std::uint16_t>(number));
    } else if (arg == "--model") {
      // Writes options.model directly, then copies it into fileModel. One --model therefore
      // governs both what a receiving organizer refuses and the data file layout.
      ok = parseNumber(value, options.model) && options.model < 16;
      fileModel = options.model;
    } else if (arg == "--baud") {
      // Only the three listed rates or 0 pass.
      ok = parseNumber(value, options.baud) &&
           (options.baud == 0 || options.baud == 2400 || options.baud == 4800 || options.baud == 9600);
    } else if (arg == "--max-count") {
      // The largest frame count must lie between 0 and 255.
      ok = parseNumber(value, options.maxFrameCount) && options.maxFrameCount <= 255;
    } else if (arg == "--damage-frame") {
      ok = parseNumber(value, options.damageFrame);
    } else if (arg == "--lose-byte") {
      ok = parseNumber(value, options.loseByte);
    } else if (arg == "--resend-record") {
      ok = parseNumber(value, options.resendRecord);
    } else if (arg == "--duplicate-byte") {
      ok = parseNumber(value, options.duplicateByte);
    } else if (arg == "--noise-byte") {
      ok = parseNumber(value, options.noiseByte);
    } else if (arg == "--abort-at") {
      ok = parseFaultPoint(value, options.abortAt);
    } else if (arg == "--error-at") {
      ok = parseFaultPoint(value, options.errorAt);
    } else if (arg == "--silent-at") {
      ok = parseFaultPoint(value, options.silentAt);
    } else if (arg == "--vanish-at") {
      ok = parseFaultPoint(value, options.vanishAt);
    } else if (arg == "--silent-after") {
      ok = parseNumber(value, options.silentAfterRecords);
    } else if (arg == "--wait") {
      ok = parseNumber(value, number);
      // Seconds become milliseconds, so --wait 5 gives 5000. Zero is allowed here, while --timeout
      // must be at least 1.
      options.startWaitMs = number * 1000;
    } else if (arg == "--timeout") {
      ok = parseNumber(value, number) && number > 0;
      options.replyTimeoutMs = number * 1000;
    } else {
      return fail("unknown option \"" + arg + "\"\n" + kUsage);
    }
    // The message quotes the raw text and the option it was given for.
    if (!ok) return fail("bad value \"" + std::string(value) + "\" for " + arg);
  }

  // data stays empty when receiving; only the send role loads records.
  OrganizerData data;
  if (options.role == OrganizerRole::Send) {
    if (dataPath.empty()) return fail("send needs --data FILE");
    std::string text, error;
    // The path alone picks the format. A .DXA file is decoded as the organizer of fileModel holds
    // it; anything else is parsed as a line file.
    if (isDataFilePath(dataPath)) {
      if (!loadDataFile(dataPath, fileModel, data, error)) return fail(error);
    } else {
      if (!readFile(dataPath, text)) return fail(dataPath + ": " + std::strerror(errno));
      if (!parseOrganizerData(text, data, error)) return fail(dataPath + ": " + error);
    }
  }

  // The pseudo-terminal must exist before the device name can be printed. Everything after this
  // waits on the PC at the other end.
  mivora::platform::SerialPtyPair pty;
  if (!pty.ok()) return fail(pty.failure());
  if (!linkPath.empty() && !pty.linkSlaveAt(linkPath)) return fail(linkPath + ": " + std::strerror(errno));
  // The flush pushes the device name out at once even when stdout is a pipe, so whoever starts
  // Mivora can read it before the transfer blocks.
  std::printf("%s\n", pty.slavePath().c_str());
  std::fflush(stdout);

  // options.baud paces the bytes on the line; 0 sends them unthrottled.
  OrganizerLine line(pty, options.baud);
  // report carries the outcome and the counters printed below. When receiving, it also carries the
  // records taken.
  SimReport report = runOrganizer(line, options, data);
  // What the organizer said last must reach the PC: ending now would hang
  // up the line and take back whatever the PC has not read yet.
  if (lingers(report.outcome)) pty.awaitPeerClose(options.replyTimeoutMs);

  // Received records are written even when the transfer ended early, so a partial result is still
  // kept.
  if (options.role == OrganizerRole::Receive) {
    std::string text = formatOrganizerData(report.received);
    std::string error;
    // A .DXA name is written with saveDataFile for fileModel. An empty name prints the text to
    // standard output after the device line. Any other name gets the text as written.
    if (isDataFilePath(outPath)) {
      if (!saveDataFile(outPath, fileModel, report.received, error)) return fail(error);
    } else if (outPath.empty()) {
      std::fputs(text.c_str(), stdout);
    } else {
      std::ofstream out(outPath, std::ios::binary);
      out << text;
      // Write errors show up only in the stream state after the text is written.
      if (!out) return fail(outPath + ": cannot write");
    }
  }
  // The summary goes to stderr so stdout carries only the device name and any received records.
  std::fprintf(stderr, "rnsim: %s; records %zu sent %d, resends %d, categories refused %d, bytes out %llu in %llu, %.2f s\n",
               simOutcomeName(report.outcome), report.received.recordCount(), report.recordsSent, report.resendsAsked,
               report.categoriesRefused, static_cast<unsigned long long>(report.bytesOut),
               static_cast<unsigned long long>(report.bytesIn), static_cast<double>(report.elapsedMicros) / 1e6);
  // Only a Done outcome counts as success. Every other outcome exits with 1, apart from the
  // earlier argument and file failures, which exit with 2.
  return report.outcome == SimOutcome::Done ? 0 : 1;
}
