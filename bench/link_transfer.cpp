// Transfers of 500 mixed records through the organizer simulator (rnsim,
// run as a child on a pseudo-terminal, throttled to 9600 baud), one in each
// direction.  The figures that matter:
//   ratio        wall time / (bytes on the wire at 11 bits per byte + the
//                waits the protocol prescribes: open settling, the RTS/CTS
//                probe, hello gaps and the pacing pauses); at most 1.05
//   cpu_percent  CPU time of the transferring process / wall time; at most 2
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "link/device_categories.h"
#include "link/device_codec.h"
#include "link/encode_frames.h"
#include "link/link_session.h"
#include "organizer_data.h"
#include "platform/serial_termios.h"

namespace {

using namespace mivora;
using namespace mivora::link;

// Used both as rnsim's --baud argument and in the line-time estimate: at 11 bits per byte, 9600
// baud carries about 873 bytes a second.
constexpr int kBaud = 9600;
// Split into five kinds of kRecords / 5 each and also passed as the count a receive must reach, so
// a value not divisible by five would make the receive run skip with an error.
constexpr int kRecords = 500;

// One record to transfer: a wire kind constant, tab-separated field text, and the flag that
// becomes the outgoing record's attributeFlag.
struct BenchRecord {
  int kind;
  std::string text;
  bool marked;
};

// Telephone, memo, appointment, calendar and to-do records, 100 of each,
// grouped by kind as the organizer order groups them.
std::vector<BenchRecord> mixedRecords() {
  std::vector<BenchRecord> records;
  for (int i = 0; i < kRecords / 5; ++i) {
    // Every seventh telephone record is marked (i = 0, 7, ..., 98), which gives 15 of the 100.
    records.push_back({WIRE_TELEPHONE, "Surname " + std::to_string(i) + "\tGiven\t555-" + std::to_string(1000 + i) + "\tOffice", i % 7 == 0});
  }
  for (int i = 0; i < kRecords / 5; ++i) {
    records.push_back({WIRE_MEMO, "Memo " + std::to_string(i) + "\rsecond line of the memo\rthird line", false});
  }
  for (int i = 0; i < kRecords / 5; ++i) {
    char date[32];
    // Month and day cycle separately, so i = 13 gives 2026-02-14.
    std::snprintf(date, sizeof date, "2026-%02d-%02d", 1 + i % 12, 1 + i % 28);
    records.push_back({WIRE_APPOINTMENT, std::string(date) + "\t09:00\t10:30\t\tMeeting number " + std::to_string(i), false});
  }
  for (int i = 0; i < kRecords / 5; ++i) {
    char month[32];
    // One record per month from 2000-01 on; i = 25 gives 2002-02-01 and the last, i = 99, gives
    // 2008-04-01.
    std::snprintf(month, sizeof month, "%04d-%02d-01", 2000 + i / 12, 1 + i % 12);
    records.push_back({WIRE_CALENDAR, std::string(month) + "\t80000001", false});
  }
  for (int i = 0; i < kRecords / 5; ++i) {
    // Every second to-do is marked, which gives 50 of the 100.
    records.push_back({WIRE_TODO, "2026-07-01\t12:00\tThing to do " + std::to_string(i), i % 2 == 0});
  }
  return records;
}

// Feeds the records one at a time to a sending session and counts what a receiving session hands
// over.
class BenchRecords final : public RecordCallbacks {
 public:
  explicit BenchRecords(std::vector<BenchRecord> records) : records_(std::move(records)) {}
  int produceRecord(OutgoingRecord& record, std::uint8_t) override {
    // next_ is never reset, so an instance serves one transfer only; runTransfer builds a new one
    // for each iteration.
    if (next_ >= records_.size()) return kNothingLeft;
    const BenchRecord& r = records_[next_++];
    record.text = r.text;
    record.wireKind = r.kind;
    record.attributeFlag = r.marked;
    record.byteSize = static_cast<std::uint32_t>(r.text.size());
    return kRecordProduced;
  }
  int consumeRecord(const std::string&, bool, int) override {
    // Counts every call whatever its arguments; runTransfer compares the total with the expected
    // count.
    ++received;
    return 0;
  }
  int beginCategory(int) override { return kCategoryAccepted; }
  int received = 0;

 private:
  std::vector<BenchRecord> records_;
  std::size_t next_ = 0;
};

// The termios port, counting the bytes on the line and the time spent in
// the protocol's own pauses.
class CountingPort final : public SerialPort {
 public:
  explicit CountingPort(const std::string& device) { port_.setDevicePath(device); }
  int open(int p, std::uint16_t r, std::uint16_t t, std::uint16_t i, std::uint16_t b) override { return port_.open(p, r, t, i, b); }
  std::string openFailureText() const override { return port_.openFailureText(); }
  bool isOpen() const override { return port_.isOpen(); }
  int setParameter(SerialParameter p, int v) override { return port_.setParameter(p, v); }
  std::uint8_t readModemStatus() override { return port_.readModemStatus(); }
  void discardReceiveQueue() override { port_.discardReceiveQueue(); }
  void discardTransmitQueue() override { port_.discardTransmitQueue(); }
  // Only sends that return kSerialOk are counted, so a refused byte adds nothing to the line time.
  int sendByte(std::uint8_t byte) override {
    int r = port_.sendByte(byte);
    if (r == kSerialOk) ++bytesSent;
    return r;
  }
  int transmitPending() override { return port_.transmitPending(); }
  int receivePending(std::uint8_t& status) override { return port_.receivePending(status); }
  int readByte(std::uint8_t& byte, int& remaining, std::uint8_t& status) override {
    int r = port_.readByte(byte, remaining, status);
    if (r == kSerialOk) ++bytesRead;
    return r;
  }
  void close() override { port_.close(); }
  // Only waits for LineEvent::Nothing, the protocol's plain pauses, are added to pauseSeconds;
  // time spent waiting for a line event is not, so it counts against the ratio.
  void waitFor(LineEvent event, int timeoutMs) override {
    auto start = std::chrono::steady_clock::now();
    port_.waitFor(event, timeoutMs);
    if (event == LineEvent::Nothing) pauseSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  std::uint64_t bytesSent = 0;
  std::uint64_t bytesRead = 0;
  double pauseSeconds = 0;

 private:
  platform::TermiosSerialPort port_;
};

// Finds the benchmark executable's own folder so that rnsim is looked up beside it. readlink does
// not terminate the path, hence the length taken from n; on failure the result is empty and the
// program path becomes "/rnsim".
std::string programDirectory() {
  char path[4096] = {};
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string self(path, n > 0 ? static_cast<std::size_t>(n) : 0);
  return self.substr(0, self.rfind('/'));
}

// rnsim as a child; the first line of its output names the device.
struct Organizer {
  pid_t pid = -1;
  std::string device;

  // If pipe fails, pid stays -1 and device stays empty.
  explicit Organizer(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return;
    pid = fork();
    if (pid == 0) {
      // The child's standard output goes into the pipe, where the parent reads the device line.
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      std::string program = programDirectory() + "/rnsim";
      std::vector<std::string> copy = args;
      std::vector<char*> argv{program.data()};
      for (std::string& a : copy) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      // Reached only when execv fails; the child leaves at once with status 127, which wait()
      // reports as a failed run.
      _exit(127);
    }
    // The parent closes its write end so that the read loop sees end of file if the child exits
    // before writing a newline.
    close(out[1]);
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') device += c;
    close(out[0]);
  }
  // Returns the child's exit status, or -1 when it did not exit normally.
  int wait() {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

// User plus system time of this process only (RUSAGE_SELF), so the CPU that rnsim uses is not
// included.
double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Each iteration starts rnsim, opens the counting port on the device it names, and steps the
// session until it reports it is finished.
void runTransfer(benchmark::State& state, bool sending, const std::vector<std::string>& organizerArgs, int expected) {
  for (auto _ : state) {
    Organizer organizer(organizerArgs);
    CountingPort port(organizer.device);
    LinkSession session(port);
    DeviceRecordCodec codec;
    BenchRecords records(sending ? mixedRecords() : std::vector<BenchRecord>{});
    SerialSettings settings;
    settings.baudCode = kBaudCode9600;
    session.setSerialSettings(settings);
    session.installRecordCallbacks(records, codec);

    const double cpuBefore = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::uint32_t bytes = 0;
    bool finished = false;
    LinkResult result = LINK_BUSY;
    while (!finished) result = sending ? session.sendStep(false, bytes, finished) : session.receiveStep(false, bytes, finished);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuBefore;
    const int organizerStatus = organizer.wait();
    // The figures count only if the last step returned LINK_DONE, rnsim exited with 0 and, when
    // receiving, every expected record arrived.
    if (result != LINK_DONE || organizerStatus != 0 || (!sending && records.received != expected)) {
      state.SkipWithError("the transfer did not complete");
      return;
    }
    // For example, 10,000 bytes on the wire give 10000 * 11 / 9600, about 11.46 s.
    const double lineSeconds = static_cast<double>(port.bytesSent + port.bytesRead) * 11 / kBaud;
    // With UseManualTime the reported time is the timed transfer alone, without rnsim's start or
    // the wait for it to exit.
    state.SetIterationTime(wall);
    state.counters["records"] = expected;
    state.counters["wire_bytes"] = static_cast<double>(port.bytesSent + port.bytesRead);
    state.counters["line_s"] = lineSeconds;
    state.counters["pauses_s"] = port.pauseSeconds;
    state.counters["wall_s"] = wall;
    // For example, 12.0 s wall time with 11.46 s on the line and 0.5 s of pauses gives 12 / 11.96,
    // about 1.003.
    state.counters["ratio"] = wall / (lineSeconds + port.pauseSeconds);
    state.counters["cpu_percent"] = 100 * cpu / wall;
  }
}

void BM_TransmitToOrganizer(benchmark::State& state) {
  runTransfer(state, true, {"receive", "--baud", std::to_string(kBaud), "--out", "/dev/null", "--wait", "30"}, kRecords);
}

void BM_ReceiveFromOrganizer(benchmark::State& state) {
  // The organizer holds the same records as the encoding frames them.
  rnsim::OrganizerData data;
  // A new category starts whenever a record's category code differs from the previous record's, so
  // grouping the records by kind gives one category per run of codes.
  for (const BenchRecord& r : mixedRecords()) {
    std::uint16_t code = categoryOfKind(static_cast<std::uint8_t>(r.kind))->code;
    if (data.categories.empty() || data.categories.back().code != code) data.categories.push_back({code, {}});
    OutgoingRecord outgoing;
    outgoing.text = r.text;
    outgoing.wireKind = r.kind;
    outgoing.attributeFlag = r.marked;
    rnsim::OrganizerRecord record{r.marked, {}};
    for (const FieldFrame& f : encodeRecord(outgoing)) {
      // Only Data frames are kept, each as its address and data.
      if (f.kind == FieldFrame::Kind::Data) record.frames.push_back({f.address, f.data});
    }
    data.categories.back().records.push_back(std::move(record));
  }
  // mkstemp creates the file; its descriptor is closed and the data written through an ofstream by
  // name.
  char name[] = "/tmp/mivora-bench-XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) {
    state.SkipWithError("no temporary file");
    return;
  }
  close(fd);
  std::ofstream(name, std::ios::binary) << rnsim::formatOrganizerData(data);
  runTransfer(state, false, {"send", "--baud", std::to_string(kBaud), "--data", name, "--wait", "30"}, kRecords);
  // Also reached after runTransfer returns early with an error, so the temporary file is removed
  // either way.
  unlink(name);
}

// Named under "link/" so that "./dev.sh bench link" picks them out.
BENCHMARK(BM_TransmitToOrganizer)
    ->Name("link/TransmitToOrganizer")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_ReceiveFromOrganizer)
    ->Name("link/ReceiveFromOrganizer")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
