#pragma once
// Typed forms of engineOp, so that callers read well.  Each one is exactly the
// operation it names: it only packs its arguments and calls engineOp.
#include <cstdint>
#include <string>
#include <string_view>

#include "format/date.h"
#include "store/engine.h"
#include "store/record_types.h"

namespace mivora::store {

// The store as at program start (tests, and a fresh start).
void resetStore();

int freeRecords(bool currentTypeOnly);
int getCapacity(std::uint16_t& first, std::uint16_t& second);
int selectType(std::uint16_t code, SelectBy by = SELECT_BY_CODE, std::uint16_t* current = nullptr);
std::uint16_t currentTypeCode();

// Lines: a summary, 0x0E and the record's handle.  A line with the null
// handle stands before the first (and after the last) record.
std::string nullLine();
int nextRecord(std::string& line, std::string* text = nullptr);
int prevRecord(std::string& line, std::string* text = nullptr);
int getRecord(std::string& line, std::string* text);
int getRecordFlags(const std::string& line, std::uint16_t& flags);
// Stores text in place of the line's record (a null line adds); the line
// then names the stored record.
int updateRecord(std::string& line, const std::string& text);
// Adds text as a new record, as updateRecord does with a null line, but the
// line answered carries only the handle (no summary): for bulk loads, which
// need the record's name and not its summary.
int addRecord(std::string& line, const std::string& text);
// How many appointments have been stored with a reminder kind the selected
// model cannot repeat changed to its plain kind, since the store was reset.
std::uint32_t replacedKindCount();
int deleteRecord(std::string& line, std::string* text = nullptr);
int setRecordFlags(const std::string& line, std::uint16_t mask, std::uint16_t value);
int getRecordSize(const std::string& line, std::uint32_t& size);

int setViewMode(std::uint16_t mode);
std::uint16_t viewMode();
int setInsertPolicy(std::uint16_t accept, std::uint16_t twins = 0);
bool acceptDuplicates();
int setCalendarMerge(bool merge);
// The day Schedule lists in VIEW_SELECTED_DAY.
int setTypeValue(const format::Date& day);

int setChosen(std::uint16_t chosen);
int getTypeAttribute(TypeAttribute attribute, std::string& text);
int getTypeAttribute(TypeAttribute attribute, std::uint16_t& value);
std::uint16_t activeTypeCount();
int deactivateType(std::uint16_t code);
int activateType(std::uint16_t code);

std::uint32_t byteCount(std::uint16_t flags);
std::uint32_t countRecords(std::uint16_t flags);
std::uint32_t totalBytes();
int isModified(ModifiedScope scope, std::uint16_t code = 0);
int setModified(ModifiedScope scope, std::uint16_t value, std::uint16_t code = 0);

int filterOp(FilterSubOp subOp, SearchSpec* criterion = nullptr);
int findRecord(std::string& line, SearchSpec& request);
int selectAll(std::uint16_t flags);
int deleteDuplicates(bool currentTypeOnly, std::uint32_t* removed = nullptr);
int validateRecord(const std::string& text, std::uint16_t out[2]);

int getLineAt(std::string& line, std::uint32_t index);
int getIndexOf(const std::string& line, std::uint32_t& index);

int getFieldName(std::uint16_t field, std::string& name);
int getFieldKind(std::uint16_t field, std::uint16_t& kind);
std::uint16_t fieldCount();
std::uint16_t longestFieldName();
int setFieldName(std::uint16_t field, const std::string& name);
int setFieldKind(std::uint16_t field, std::uint16_t kind);

// Operations of the current type.
int setSummaryLayout(std::uint16_t shortLayout);
int removeOldRecords();
std::uint32_t countDefinitions(std::uint16_t flags);
int regenerateRepeats();
int lineOnOrAfter(std::string& line, const format::Date& date);
int dateOfRecord(const std::string& line, format::Date& date);
int firstOfSameDate(std::string& line);
int insertEmptyBefore(std::string& line);
int resortRecords();

// For the initialization file: field names of any type and the Business
// Card sort order, without changing the current type.
std::string fieldNameOf(TypeCode type, std::uint16_t field);
int setFieldNameOf(TypeCode type, std::uint16_t field, const std::string& name);
std::uint16_t businessCardFirstSortKey();
int setBusinessCardFirstSortKey(std::uint16_t field);

// The marked days of a month (bit k = day k + 1) from its Calendar record; 0
// when there is none.  Leaves Calendar selected; previousType receives the
// type that was selected before.
std::uint32_t monthMask(const format::Date& month, std::uint16_t* previousType = nullptr);

}  // namespace mivora::store
