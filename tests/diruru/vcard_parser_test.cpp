// The vCards Mivora writes are read without error by an independent parser
// (python3-vobject), with the values Mivora meant.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "convert/format_entries.h"
#include "convert/record_text.h"
#include "store/store_fixture.h"
#include "support/temp_dir.h"

namespace mivora::diruru::convert {
namespace {

using store::testing::fields;

// Prints, per card, FN, N's family and given names, every TEL and the
// free fields' names and values, one card a line.
constexpr const char* kScript =
    "import sys, vobject\n"
    "for card in vobject.readComponents(open(sys.argv[1], encoding='utf-8').read(), validate=True):\n"
    "    n = card.n.value\n"
    "    tels = [t.value for t in card.contents.get('tel', [])]\n"
    "    free = [f.params['X-NAME'][0] + '=' + f.value for f in card.contents.get('x-mivora-free1', [])]\n"
    "    print('|'.join([card.fn.value, n.family, n.given] + tels + free))\n";

int runCommand(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A Python that has the vobject module, or "" when there is none.
std::string pythonWithVobject(const mivora::testing::TempDir& dir) {
  for (const char* python : {"/usr/bin/python3", "python3"}) {
    std::string command = std::string(python) + " -c 'import vobject' >" + dir.file("probe") + " 2>&1";
    if (runCommand(command) == 0) return python;
  }
  return {};
}

class VcardParserTest : public store::testing::StoreTest {};

TEST_F(VcardParserTest, Python3VobjectReadsTheExportedCards) {
  mivora::testing::TempDir dir;
  std::string python = pythonWithVobject(dir);
  if (python.empty()) GTEST_SKIP() << "python3 with the vobject module (Debian python3-vobject) is not installed";

  ExportSource source;
  source.records = {
      {store::TYPE_TELEPHONE,
       fields({"Smith, Anna", "555-1234\r555-9876", "12 High St\rLakeside, MN 55001", "Caf\x82; \"au\", lait\\"})},
      {store::TYPE_TELEPHONE, fields({"ACME Helpdesk", "555-0000"})},
      {store::TYPE_BUSINESS_CARD, fields({"Quillmore; Ltd", "Chen, Yuki", "555-2000", "Director", "Sales", "PO 77",
                                          "1 Main St\rSpringfield", "77-123", "555-2001", std::string(90, 'x')})},
  };
  source.fieldName = [](std::uint16_t type, int field) {
    return field == 3 ? std::string("Favourite, \"drink\"") : builtInFieldName(type, field);
  };
  dir.write("cards.vcf", exportVcard(source).output);

  dir.write("script.py", kScript);
  std::string command =
      python + " " + dir.file("script.py") + " " + dir.file("cards.vcf") + " >" + dir.file("out") + " 2>&1";
  ASSERT_EQ(runCommand(command), 0) << dir.read("out");
  EXPECT_EQ(dir.read("out"),
            "Anna Smith|Smith|Anna|555-1234|555-9876|Favourite, drink=Caf\u00e9; \"au\", lait\\\n"
            "ACME Helpdesk|ACME Helpdesk||555-0000\n"
            "Yuki Chen|Chen|Yuki|555-2000|555-2001|Free1=" +
                std::string(90, 'x') + "\n");
}

}  // namespace
}  // namespace mivora::diruru::convert
