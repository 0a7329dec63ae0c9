// Reading vCards of every version into Telephone and Business Card records,
// and the vCard 3.0 Mivora writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/format_entries.h"
#include "convert/record_text.h"
#include "store/store_fixture.h"

namespace mivora::diruru::convert {
namespace {

using store::testing::fields;

// Adds nothing to StoreTest; the tests use it so that the store calls below, setFieldNameOf and
// storeFieldNamer, run under that fixture.
class VcardTest : public store::testing::StoreTest {};

// Table-driven: each case is one card that must import with no problem into exactly one record of
// the given type, text and per-record notes.
TEST_F(VcardTest, CardsOfEveryVersionBecomeRecords) {
  struct Case {
    const char* name;
    std::string input;
    std::uint16_t type;
    std::string text;
    // The record's own remarks, such as the properties it could not keep; a card that loses
    // nothing has none.
    std::vector<std::string> notes;
  };
  // Rules shown by these cases: fax numbers follow the other numbers, and a CELL number gains
  // "(mobile)". An ORG with an employer makes a business card. An ORG without one leaves a
  // telephone entry, whose address then shows the PO box as a "PO Box " line. Empty TITLE or telex
  // values do not count as business data. Characters with no code page 437 form become "?" and are
  // listed in a note.
  const std::vector<Case> cases = {
      {"2.1 quoted-printable in Latin-1, bare types, line breaks",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen\r\n"
       "TEL;WORK;FAX:+49 30 1234\r\nTEL;CELL:+49 170 5555\r\n"
       "ADR;HOME;ENCODING=QUOTED-PRINTABLE:;;Hauptstra=DFe 5=0D=0A=\r\nHinterhaus;Berlin;;10115;Germany\r\nEND:VCARD\r\n",
       store::TYPE_TELEPHONE,
       fields({"M\x81ller, J\x81rgen", "+49 170 5555 (mobile)\r+49 30 1234 (fax)",
               "Hauptstra\xE1" "e 5\rHinterhaus\rBerlin, 10115\rGermany"}),
       {}},
      {"2.1 without a character set, written in Windows-1252",
       "BEGIN:VCARD\nVERSION:2.1\nFN:Jos\xE9 Garc\xED" "a\nEND:VCARD\n", store::TYPE_TELEPHONE, "Jos\x82 Garc\xA1" "a", {}},
      {"3.0 folded lines and escapes",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna Smith\r\nN:Smith;Anna;;;\r\nNOTE:call\\, after six\r\n"
       "ADR:;;12 High St\\nLakeside;;;;\r\nLABEL:12 High St\\nLake\r\n side\r\nEMAIL:anna@example.com\r\nEND:VCARD\r\n",
       store::TYPE_TELEPHONE, fields({"Smith, Anna", "", "12 High St\rLakeside"}), {"not kept: NOTE, EMAIL"}},
      {"4.0 telephone URIs and an ADR label",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Yuki Chen\r\nTEL;VALUE=uri;TYPE=voice:tel:+1-555-2000\r\n"
       "ADR;LABEL=\"1 Main St\\nSpringfield\":;;1 Main St;Springfield;;;\r\nEND:VCARD\r\n",
       store::TYPE_TELEPHONE, fields({"Yuki Chen", "+1-555-2000", "1 Main St\rSpringfield"}), {}},
      {"ORG and TITLE make a business card with fax, PO box and department",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Chen;Yuki;;Dr.;\r\nORG:Quillmore;Sales;East\r\nTITLE:Director\r\n"
       "TEL;TYPE=WORK:555-2000\r\nTEL;TYPE=FAX:555-2001\r\nADR:PO 77;;1 Main St;Springfield;IL;62701;\r\n"
       "X-MIVORA-TELEX:77-123\r\nitem1.X-MIVORA-FREE2;X-NAME=\"E-mail\":y@example.com\r\nEND:VCARD\r\n",
       store::TYPE_BUSINESS_CARD,
       fields({"Quillmore", "Chen, Dr. Yuki", "555-2000", "Director", "Sales, East", "PO 77",
               "1 Main St\rSpringfield, IL 62701", "77-123", "555-2001", "", "y@example.com"}),
       {}},
      {"title, telex, PO box and department without an employer: a telephone entry",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Yuki Chen\r\nORG:;Sales\r\nTITLE:Director\r\nX-MIVORA-TELEX:77-123\r\n"
       "ADR:PO 77;;1 Main St;;;;\r\nEND:VCARD\r\n",
       store::TYPE_TELEPHONE, fields({"Yuki Chen", "", "PO Box PO 77\r1 Main St"}),
       {"not kept: ORG, TITLE, X-MIVORA-TELEX"}},
      {"an empty TITLE or telex says nothing of a business",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna Smith\r\nTITLE:\r\nX-MIVORA-TELEX:\r\nEND:VCARD\r\n",
       store::TYPE_TELEPHONE, "Anna Smith", {}},
      {"characters without a code page 437 form", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zo\u00eb \u2603 \u20ac5\r\nEND:VCARD\r\n",
       store::TYPE_TELEPHONE, "Zo\x89 ? ?5", {"no code page 437 form, written as \"?\": \u2603 \u20ac"}},
  };
  // ASSERT inside the loop ends the whole test at the first case whose problem or record count is
  // wrong, so later cases go unchecked; the EXPECT lines let the loop continue.
  for (const Case& c : cases) {
    // An empty context gives no type and no field namer, so the record type comes from the card's
    // own properties.
    ImportResult result = importVcard(c.input, {});
    ASSERT_EQ(result.problem, "") << c.name;
    ASSERT_EQ(result.records.size(), 1U) << c.name;
    const ImportedRecord& record = result.records.front();
    EXPECT_EQ(record.record.type, c.type) << c.name;
    EXPECT_EQ(record.record.text, c.text) << c.name;
    EXPECT_EQ(record.notes, c.notes) << c.name;
  }
}

// With typeGiven the card stays a telephone entry even though it has an ORG, so ORG is reported as
// dropped instead of making a business card. The folded PHOTO line is dropped too, and the ADR's
// first component "77" becomes the address line "PO Box 77".
TEST_F(VcardTest, ATelephoneEntryReportsWhatOnlyABusinessCardCouldHold) {
  ImportContext context;
  context.type = store::TYPE_TELEPHONE;
  context.typeGiven = true;
  ImportResult result = importVcard(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Chen;Yuki\r\nORG:Quillmore\r\nADR:77;;1 Main St;;;;\r\n"
      "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQ\r\n AAAQABAAD\r\nEND:VCARD\r\n",
      context);
  ASSERT_EQ(result.records.size(), 1U);
  // The second field, the numbers, is empty because the card has no TEL.
  EXPECT_EQ(result.records[0].record.text, fields({"Chen, Yuki", "", "PO Box 77\r1 Main St"}));
  // The notes name dropped properties for this one record, not for the whole result.
  EXPECT_EQ(result.records[0].notes, std::vector<std::string>{"not kept: PHOTO, ORG"});
}

// Free fields 4 and 5 get user names here, and the namer built from the store lets the importer
// match EMAIL to "E-Mail" and BDAY to "Birthday".
TEST_F(VcardTest, EmailAndTheLikeGoToTheFreeFieldTheUserNamedForThem) {
  store::setFieldNameOf(store::TYPE_TELEPHONE, 4, "E-Mail");
  store::setFieldNameOf(store::TYPE_TELEPHONE, 5, "Birthday");
  ImportContext context;
  // Without a namer no free field would have a name to match, and EMAIL and BDAY would be dropped
  // like URL.
  context.fieldName = storeFieldNamer();
  ImportResult result = importVcard(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\nEMAIL;TYPE=HOME:anna@home.example\r\n"
      "EMAIL;TYPE=WORK:anna@work.example\r\nBDAY:1970-03-02\r\nURL:https://anna.example\r\nEND:VCARD\r\n",
      context);
  ASSERT_EQ(result.records.size(), 1U);
  // Fields 1 to 3 stay empty; field 4 takes only the first EMAIL, and field 5 takes the birthday
  // as written.
  EXPECT_EQ(result.records[0].record.text, fields({"Anna", "", "", "", "anna@home.example", "1970-03-02"}));
  // EMAIL is listed for the second address, which found no free field left for it.
  EXPECT_EQ(result.records[0].notes, std::vector<std::string>{"not kept: EMAIL, URL"});
}

// Empty input, CSV, and property lines with no BEGIN:VCARD all give a non-empty problem instead of
// records.
TEST_F(VcardTest, InputWithoutCardsIsNotAVcardFile) {
  for (std::string input : {"", "Name,Number\r\nSmith,555\r\n", "VERSION:3.0\r\nFN:x\r\n"})
    EXPECT_NE(importVcard(input, {}).problem, "") << input;
  // A card cut off before END:VCARD is still imported, and the note about it goes on the result,
  // not on the record.
  ImportResult unfinished = importVcard("BEGIN:VCARD\r\nFN:Anna\r\n", {});
  ASSERT_EQ(unfinished.records.size(), 1U);
  EXPECT_EQ(unfinished.notes, std::vector<std::string>{"the last card has no END:VCARD"});
}

// Cards reach the sink one by one in the order of the file: a card begun
// before the one before it ended, and a last card without END, included.
TEST_F(VcardTest, CardsReachTheSinkAsTheyAreRead) {
  // The second card has no END before the third's BEGIN, and the third has no END at all.
  const std::string input =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Alpha;Ann\r\nTEL:1\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Beta;Ben\r\nTEL:2\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Gamma;Gus\r\nTEL:3\r\n";
  std::vector<std::string> names;
  // The sink gets each record as an rvalue when its card is finished, and the streamed result
  // keeps no records of its own but still collects the notes.
  ImportResult streamed = streamVcard(input, ImportContext{}, [&](ImportedRecord&& record) {
    const std::string& text = record.record.text;
    // The record text is tab-separated, so everything before the first TAB is the name field.
    names.push_back(text.substr(0, text.find('\t')));
  });
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha, Ann", "Beta, Ben", "Gamma, Gus"}));
  EXPECT_TRUE(streamed.records.empty());
  EXPECT_EQ(streamed.notes, std::vector<std::string>{"the last card has no END:VCARD"});

  // Reading the same input whole must give the same three records and the same notes as the
  // streamed run.
  ImportResult whole = importVcard(input, ImportContext{});
  ASSERT_EQ(whole.records.size(), 3u);
  // rfind with position 0 checks that the text starts with the name and its TAB.
  EXPECT_EQ(whole.records[2].record.text.rfind("Gamma, Gus\t", 0), 0u);
  EXPECT_EQ(whole.notes, streamed.notes);
}

// Field 13 is the fifth free field, counting from field 9 as FREE1, so it goes out as
// X-MIVORA-FREE5 with its name. Because that name is "E-mail", the same value also goes out as
// EMAIL. Each line of the phone field becomes its own TEL, the ";" in the employer is escaped, and
// the address goes out both as ADR and as LABEL.
TEST_F(VcardTest, BusinessCardsGoOutAsVcard3WithTheirFreeFieldNames) {
  ExportSource source;
  source.records = {{store::TYPE_BUSINESS_CARD,
                     fields({"Quillmore; Ltd", "Chen, Yuki", "555-2000\r555-2002", "Director", "Sales", "PO 77",
                             "1 Main St\rSpringfield", "77-123", "555-2001", "", "", "", "", "y@example.com"})}};
  // Every field except 13 keeps its built-in name.
  source.fieldName = [](std::uint16_t type, int field) {
    return field == 13 ? std::string("E-mail") : builtInFieldName(type, field);
  };
  EXPECT_EQ(exportVcard(source).output,
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Yuki Chen\r\nN:Chen;Yuki;;;\r\nORG:Quillmore\\; Ltd;Sales\r\n"
            "TITLE:Director\r\nTEL;TYPE=WORK,VOICE:555-2000\r\nTEL;TYPE=WORK,VOICE:555-2002\r\n"
            "TEL;TYPE=WORK,FAX:555-2001\r\nADR;TYPE=WORK:PO 77;;1 Main St\\nSpringfield;;;;\r\n"
            "LABEL;TYPE=WORK:1 Main St\\nSpringfield\r\nX-MIVORA-TELEX:77-123\r\n"
            "X-MIVORA-FREE5;X-NAME=\"E-mail\":y@example.com\r\nEMAIL:y@example.com\r\nEND:VCARD\r\n");
}

// Faults found with files as address-book programs write them, each with a
// card of its own.
TEST_F(VcardTest, FilesOfOtherProgramsLoseNothing) {
  // Each input is compared by the full list of records it yields, not by a count alone.
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> texts;  // every record, in order
  };
  const std::vector<Case> cases = {
      {"a byte-order mark before the first card",
       "\xEF\xBB\xBF" "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna Smith\r\nEND:VCARD\r\n"
       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bo Chen\r\nEND:VCARD\r\n",
       {"Anna Smith", "Bo Chen"}},
      {"several additional names and suffixes are words of the name",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Stevenson;John;Philip,Paul;Dr.;Jr.,M.D.\r\nEND:VCARD\r\n",
       {"Stevenson, Dr. John Philip Paul Jr., M.D."}},
      {"an escaped comma stays inside a name",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Ruiz;Ana\\,Maria;;;\r\nEND:VCARD\r\n", {"Ruiz, Ana,Maria"}},
      {"a tel: URI in a 3.0 card typed cell",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Yuki Chen\r\nTEL;TYPE=cell:tel:+1-555-2000\r\nEND:VCARD\r\n",
       {fields({"Yuki Chen", "+1-555-2000 (mobile)"})}},
  };
  // SCOPED_TRACE adds the case name to every failure inside the loop, and the EXPECTs let all
  // cases run.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportResult result = importVcard(c.input, {});
    std::vector<std::string> texts;
    for (const ImportedRecord& r : result.records) texts.push_back(r.record.text);
    EXPECT_EQ(texts, c.texts);
  }
}

// A 4.0 card with a quoted TYPE list "cell,voice" must go out as CELL alone, plain voice as VOICE
// and fax as FAX. Reading that export back must give the very text first imported.
TEST_F(VcardTest, AMobileNumberGoesOutAsOneAndComesBackTheSame) {
  const std::string card =
      "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Yuki Chen\r\nTEL;VALUE=uri;TYPE=\"cell,voice\":tel:+1-555-2000\r\n"
      "TEL;VALUE=uri;TYPE=voice:tel:+1-555-3000\r\nTEL;TYPE=fax:+1-555-4000\r\nEND:VCARD\r\n";
  ImportResult in = importVcard(card, {});
  ASSERT_EQ(in.records.size(), 1U);
  ExportSource source;
  // The imported record is exported as it stands, with its type and text.
  source.records = {in.records[0].record};
  std::string out = exportVcard(source).output;
  EXPECT_NE(out.find("TEL;TYPE=CELL:+1-555-2000\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("TEL;TYPE=VOICE:+1-555-3000\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("TEL;TYPE=FAX:+1-555-4000\r\n"), std::string::npos) << out;
  ImportResult back = importVcard(out, {});
  ASSERT_EQ(back.records.size(), 1U);
  EXPECT_EQ(back.records[0].record.text, in.records[0].record.text);
}

// A number line goes out as the kind its last word marks.  A number whose
// own text ends in such a word, a TEL of several lines or one still in URI
// form is stored where and as it will go out, so that writing it and reading
// it back changes nothing: before, such a line moved on the way (a plain
// number ending in "(fax)" came back after the other numbers, or in a
// business card's Fax field) and the second export differed from the first.
TEST_F(VcardTest, NumbersAreStoredAsTheyGoOutAgain) {
  // Each case checks the text twice: after the first import, and again after exporting it and
  // importing the result.
  struct Case {
    const char* name;
    std::string tels;  // the TEL lines of a card (with an ORG: a business card)
    std::string text;
  };
  // The cases show how numbers are stored. A "tel:" prefix goes however often it repeats, in
  // either case, and an empty TEL adds no line. In a business card, a fax goes to the Fax field at
  // index 8. There a plain trailing "(fax)" is dropped, but a FAX-typed number ending in "(fax)"
  // gains a second one, so the export strips just one: "555-1 (fax) (fax)" goes out as "555-1
  // (fax)".
  const std::vector<Case> cases = {
      {"a number of two lines whose first ends in (fax), after an unreadable line",
       "\xC1\xB1:Yuki Chen\r\nTEL;VALUE=uri;TY-PE=voice:tel (fax)\\nSpringfield\":;;1 Main St;Springfield;;;\r\n",
       fields({"", "Springfield\":;;1 Main St;Springfield;;;\rtel (fax)"})},
      {"a plain number ending in (fax) is a fax after the others", "TEL:555-1 (fax)\r\nTEL:555-2\r\n",
       fields({"", "555-2\r555-1 (fax)"})},
      {"a TAB before (fax) is the space the store makes of it", "TEL:555-1\t(fax)\r\nTEL:555-2\r\n",
       fields({"", "555-2\r555-1 (fax)"})},
      {"a mobile number ending in (fax) stays a mobile number", "TEL;TYPE=CELL:555-1 (fax)\r\nTEL:555-2\r\n",
       fields({"", "555-1 (fax) (mobile)\r555-2"})},
      {"a mobile fax", "TEL;TYPE=FAX,CELL:555-1\r\nTEL:555-2\r\n", fields({"", "555-2\r555-1 (mobile) (fax)"})},
      {"every line of a mobile number is one", "TEL;TYPE=CELL:555-1\\n555-2\r\n",
       fields({"", "555-1 (mobile)\r555-2 (mobile)"})},
      {"tel: before every line, twice", "TEL:tel:tel:555-1\\nTEL:555-2\r\nTEL:tel:\r\n",
       fields({"", "555-1\r555-2"})},
      {"a card's plain number ending in (fax) is a fax", "ORG:Q\r\nTEL:555-1 (fax)\r\nTEL:555-2\r\n",
       fields({"Q", "", "555-2", "", "", "", "", "", "555-1"})},
      {"a card's mobile fax stays a fax", "ORG:Q\r\nTEL;TYPE=FAX,CELL:555-1\r\nTEL:555-2\r\n",
       fields({"Q", "", "555-2", "", "", "", "", "", "555-1 (mobile)"})},
      {"a card's fax ending in (fax) keeps it", "ORG:Q\r\nTEL;TYPE=FAX:555-1 (fax)\r\n",
       fields({"Q", "", "", "", "", "", "", "", "555-1 (fax) (fax)"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the TEL lines vary; each is wrapped in the same 4.0 card.
    ImportResult in = importVcard("BEGIN:VCARD\r\nVERSION:4.0\r\n" + c.tels + "END:VCARD\r\n", {});
    ASSERT_EQ(in.records.size(), 1U);
    EXPECT_EQ(in.records[0].record.text, c.text);
    ExportSource source;
    source.records = {in.records[0].record};
    std::string out = exportVcard(source).output;
    ImportResult back = importVcard(out, {});
    ASSERT_EQ(back.records.size(), 1U);
    // The export goes with the failure message, so a changed line can be seen.
    EXPECT_EQ(back.records[0].record.text, c.text) << out;
  }
}

// What the user typed: only the last word is a kind, and every line of a
// business card's Fax field goes out as a fax.
TEST_F(VcardTest, NumberLinesGoOutAsTheKindTheirLastWordMarks) {
  // The first record has lines with two kind words, of which only the last counts, and a line that
  // is only " (fax)". The second has a fax-marked number in its phone field and three lines in its
  // Fax field.
  ExportSource source;
  source.records = {{store::TYPE_TELEPHONE, fields({"A", "555-1 (fax) (mobile)\r555-2 (mobile) (fax)\r (fax)"})},
                    {store::TYPE_BUSINESS_CARD, fields({"Q", "B", "555-3 (fax)", "", "", "", "", "",
                                                        "555-4\r555-5 (mobile)\r555-6 (fax)"})}};
  std::string out = exportVcard(source).output;
  // A line with nothing but the kind word keeps it and goes out as VOICE. In the Fax field every
  // line is WORK,FAX, with "(mobile)" adding CELL and a trailing "(fax)" dropped.
  for (const char* line : {"TEL;TYPE=CELL:555-1 (fax)\r\nTEL;TYPE=FAX:555-2 (mobile)\r\nTEL;TYPE=VOICE: (fax)\r\n",
                           "TEL;TYPE=WORK,FAX:555-3\r\nTEL;TYPE=WORK,FAX:555-4\r\nTEL;TYPE=WORK,FAX,CELL:555-5\r\n"
                           "TEL;TYPE=WORK,FAX:555-6\r\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

TEST_F(VcardTest, LongLinesAreFoldedBetweenCharacters) {
  ExportSource source;
  // The text passes 75 octets, and the four non-ASCII bytes at the end fall near the fold.
  source.records = {{store::TYPE_TELEPHONE, fields({"Name", "", std::string(70, 'a') + "\x82\x82\x82\x82"})}};
  std::string out = exportVcard(source).output;
  // Every physical line is at most 75 octets and no UTF-8 sequence is cut.
  std::size_t start = 0;
  // The export ends with CRLF, so every physical line, the last included, is found by its
  // terminator.
  while (start < out.size()) {
    std::size_t end = out.find("\r\n", start);
    std::string line = out.substr(start, end - start);
    EXPECT_LE(line.size(), 75U) << line;
    // A line ending in the lead byte 0xC3 would mean the fold split a two-byte sequence.
    EXPECT_NE(static_cast<unsigned char>(line.back()), 0xC3) << line;
    start = end + 2;
  }
  // Reading the folded export back must rejoin the lines and give the original text unchanged.
  ImportResult back = importVcard(out, {});
  ASSERT_EQ(back.records.size(), 1U);
  EXPECT_EQ(back.records[0].record.text, source.records[0].text);
}

}  // namespace
}  // namespace mivora::diruru::convert
