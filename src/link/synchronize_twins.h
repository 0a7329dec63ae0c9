#pragma once
// Synchronize recognises a PC record the organizer already holds by what the
// organizer sends back for it.  The organizer keeps schedule and to-do
// records in forms that lose detail (a reminder keeps its date pattern, not
// its start; a plain appointment comes back with its repeat kind spelled out;
// an open-ended repeat comes back with the last date the organizer knows), so
// the stored texts of a record and of its copy differ.  Each selected record
// is therefore put through the way to the organizer and back (conversion,
// frames, reassembly, conversion back) once, and a received record that
// gives the same text is its twin.
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

namespace mivora::link {

// The text a received record is stored as: its schedule or to-do form
// converted back and trimmed as a data file keeps it.  repeatResolved (when
// given) tells that a repeat tag was turned into its repeat definition.
std::string storedFormOfReceived(const std::string& received, int wireKind, bool* repeatResolved = nullptr);

class SelectedTwins {
 public:
  // model is the row of the model table the transfer is for.
  explicit SelectedTwins(int model) : model_(model) {}

  // When a selected record of the current type would come back from the
  // organizer as storedForm, clears its selection and answers true.  Each
  // selected record is taken once.
  bool takeTwin(const std::string& storedForm);

 private:
  void indexType(std::uint16_t type);
  void indexRecord(const std::string& line, std::string text, std::uint16_t type);
  static std::string key(std::uint16_t type, const std::string& storedForm);

  int model_;
  std::set<std::uint16_t> indexed_;
  // The lines of the selected records by their type and the stored form of
  // what the organizer would send back for them.
  std::unordered_multimap<std::string, std::string> lines_;
};

}  // namespace mivora::link
