// Importing a 5,000-contact address book: reading the file and storing every
// record under the store's rules, as diruru import does (target: at most 2 s).
#include <benchmark/benchmark.h>

#include <string>

#include "convert/format.h"
#include "convert/record_text.h"
#include "convert/store_bridge.h"
#include "settings/options.h"
#include "startup/errors.h"
#include "store/store_api.h"

namespace {

using namespace mivora::diruru::convert;

constexpr int kContacts = 5000;

// Pads with leading zeros to the width, so number(42, 4) gives "0042"; a longer number, such as
// 12345 at width 4, comes back whole.
std::string number(int i, int width) {
  std::string digits = std::to_string(i);
  return std::string(static_cast<std::size_t>(width) - std::min<std::size_t>(digits.size(), width), '0') + digits;
}

// Every third contact works somewhere, and so becomes a business card.
std::string addressBook() {
  std::string out;
  for (int i = 0; i < kContacts; ++i) {
    out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    // 7919 shares no factor with 5000, so i * 7919 % 5000 takes every value once: each family
    // number is distinct but out of step with the given number (i = 1 gives Family2919).
    out += "FN:Given" + number(i, 4) + " Family" + number(i * 7919 % kContacts, 4) + "\r\n";
    out += "N:Family" + number(i * 7919 % kContacts, 4) + ";Given" + number(i, 4) + ";;;\r\n";
    out += "TEL;TYPE=CELL:+1 555 " + number(i, 7) + "\r\n";
    // The kContacts offset keeps home numbers (0005000 to 0009999) apart from cell numbers
    // (0000000 to 0004999).
    out += "TEL;TYPE=HOME:+1 555 " + number(i + kContacts, 7) + "\r\n";
    // The backslash-n is vCard's escaped line break inside the street part.
    out += "ADR;TYPE=HOME:;;" + std::to_string(i) + " Long Street\\nApartment " + std::to_string(i % 40) +
           ";Springfield;IL;62701;USA\r\n";
    out += "EMAIL:person" + std::to_string(i) + "@example.com\r\n";
    if (i % 3 == 0) out += "ORG:Company " + std::to_string(i % 97) + ";Department " + std::to_string(i % 5) + "\r\nTITLE:Engineer\r\n";
    out += "NOTE:Met at the conference\\, table " + std::to_string(i % 20) + "\r\n";
    out += "END:VCARD\r\n";
  }
  return out;
}

void importBook(benchmark::State& state, const char* formatName, const std::string& input) {
  const Format* format = findFormat(formatName);
  ImportContext context;
  context.fieldName = storeFieldNamer();
  for (auto _ : state) {
    // The store is emptied outside the timed part, so every iteration imports into an empty store.
    state.PauseTiming();
    mivora::store::resetStore();
    mivora::store::setInsertPolicy(mivora::store::POLICY_ACCEPT_DUPLICATES);
    state.ResumeTiming();
    ImportResult result = format->importer(input, context);
    ImportTarget target;
    std::size_t added = 0;
    // Only the Added outcome counts, so any other outcome for a record leaves the total short of
    // 5,000 and skips the run.
    for (const ImportedRecord& record : result.records)
      if (target.apply(record).outcome == Outcome::Added) ++added;
    if (added != static_cast<std::size_t>(kContacts)) state.SkipWithError("not every contact was added");
  }
  state.counters["contacts"] = kContacts;
}

void BM_ImportVcardAddressBook(benchmark::State& state) {
  // Built on the first call and reused by every later iteration.
  static const std::string book = addressBook();
  importBook(state, "vcard", book);
}
BENCHMARK(BM_ImportVcardAddressBook)->Unit(benchmark::kMillisecond);

// The same address book as CSV of Telephone records.
void BM_ImportCsvAddressBook(benchmark::State& state) {
  static const std::string book = [] {
    std::string out = "Name,Number,Address\r\n";
    for (int i = 0; i < kContacts; ++i)
      out += "\"Family" + number(i * 7919 % kContacts, 4) + ", Given" + number(i, 4) + "\",+1 555 " + number(i, 7) +
             ",\"" + std::to_string(i) + " Long Street\nSpringfield\"\r\n";
    return out;
  }();
  importBook(state, "csv", book);
}
BENCHMARK(BM_ImportCsvAddressBook)->Unit(benchmark::kMillisecond);

}  // namespace
