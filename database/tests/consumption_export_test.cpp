// The consumption tables for spreadsheets: every client's foods into "clients.txt" and one session's as
// a text, against expected files byte for byte, and a file that cannot be written.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "brunok/exports.h"
#include "clients_support.h"
#include "framework/host_path.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path ExportFolder() {
  char folder[261] = {};
  return framework::HostPath(KTGetAliasPath(":EXPORT:", folder));
}

class ConsumptionExport : public clients_test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    fs::create_directories(ExportFolder());
  }

  // Two clients and three foods: the second client ate one of them; the first client's two sessions are
  // lines of their own.
  void AddTwoClients() {
    AddConsumptionOf(second_, "0001", "B102002", 80, 1);
    AddConsumptionOf(first_, "0001", "B103003", 12.5, 1);
    AddConsumptionOf(first_, "0001", "B101001", 150, 2);
    AddConsumptionOf(first_, "0001", "B102002", 1250, 3);
    AddConsumptionOf(first_, "0002", "B101001", 40, 1);
  }

  const CFK first_ = clients_test::Key('D', "A0", "00000001");
  const CFK second_ = clients_test::Key('D', "A0", "00000002");
};

TEST_F(ConsumptionExport, WritesEveryClientsFoodsAsOneTable) {
  AddTwoClients();
  KLExtractAllConsumptionData();
  EXPECT_EQ(Read(fs::path(quillar_test::kFixtures) / "consumption" / "clients.txt"),
            Read(ExportFolder() / "clients.txt"));
}

TEST_F(ConsumptionExport, GivesOneSessionsFoodsInTheProtocolsOrder) {
  AddTwoClients();
  struct Case {
    const char* name;
    CFK key;
    std::string expected;
  };
  const Case cases[] = {
      {"the first client's first session", clients_test::Key('D', "A0", "00000001", "0001"),
       Read(fs::path(quillar_test::kFixtures) / "consumption" / "one_client.txt")},
      {"a session without foods", clients_test::Key('D', "A0", "00000001", "0009"), "=\" \""},
      {"a key of another type", clients_test::Key('C', "A0", "00000001", "0001"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CString text("left over");
    KLConsumptionDataforOneClient(&c.key, &text);
    EXPECT_EQ(c.expected, text.str());
  }
  KLConsumptionDataforOneClient(&cases[0].key, nullptr);
}

TEST_F(ConsumptionExport, ReportsAFileThatCannotBeWritten) {
  AddTwoClients();
  fs::create_directories(ExportFolder() / "clients.txt");
  KLExtractAllConsumptionData();
  EXPECT_NE(nullptr, std::strstr(KTGetLastErrText(), "clients.txt")) << KTGetLastErrText();
  EXPECT_TRUE(fs::is_directory(ExportFolder() / "clients.txt"));
}

}  // namespace
