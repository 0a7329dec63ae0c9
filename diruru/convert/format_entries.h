/*
 * Declares the functions the format table points at: an exporter for each of vCard, CSV, text and
 * iCalendar, an importer for each of these but text, and, for vCard and iCalendar only, a
 * streaming importer that hands each record to a sink.
 */
#pragma once
// The exporters and importers of the built-in formats, for the format table.
#include "convert/format.h"

namespace mivora::diruru::convert {

ExportResult exportVcard(const ExportSource& source);
ImportResult importVcard(std::string_view input, const ImportContext& context);
ImportResult streamVcard(std::string_view input, const ImportContext& context, const RecordSink& sink);

ExportResult exportCsv(const ExportSource& source);
ImportResult importCsv(std::string_view input, const ImportContext& context);

ExportResult exportText(const ExportSource& source);

ExportResult exportIcs(const ExportSource& source);
ImportResult importIcs(std::string_view input, const ImportContext& context);
ImportResult streamIcs(std::string_view input, const ImportContext& context, const RecordSink& sink);

}  // namespace mivora::diruru::convert
