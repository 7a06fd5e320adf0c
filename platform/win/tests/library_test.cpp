/*
 * Checks loading a plug-in, looking up its exports and freeing it, and the rule that a file must
 * really lie in a given folder. The loader tests use the small probe module built beside the
 * tests; the path test lays out folders and symbolic links under the data root. A failed call
 * leaves its cause in LibraryErrorText, which is read right after it.
 */
#include "win/library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "test_paths.h"

namespace fs = std::filesystem;

namespace {

std::string ProbePath() { return std::string(quillar_test::kBinDir) + "/test-modules/win_probe.n32"; }

}  // namespace

TEST(Library, LoadsFindsAndFreesByName) {
  const HMODULE module = win::LoadLibrary(ProbePath());
  ASSERT_NE(nullptr, module) << win::LibraryErrorText();
  // The address of an export leads back to the same handle that the load answered.
  EXPECT_EQ(module,
            framework::ModuleOfAddress(reinterpret_cast<const void*>(win::GetProcAddress(module, "GetHelpID"))));
  const auto help = reinterpret_cast<int (*)(int)>(win::GetProcAddress(module, "GetHelpID"));
  ASSERT_NE(nullptr, help);
  // The probe's GetHelpID adds 7 to its argument, so 3 gives 10.
  EXPECT_EQ(10, help(3));
  EXPECT_EQ(41, *reinterpret_cast<int*>(win::GetProcAddress(module, "probe_value")));
  EXPECT_EQ(nullptr, win::GetProcAddress(module, "IsOKWith"));
  EXPECT_NE("", win::LibraryErrorText());

  // A second load of the file gives the same handle and needs a second free.
  EXPECT_EQ(module, win::LoadLibrary(ProbePath()));
  EXPECT_TRUE(win::FreeLibrary(module));
  // One of the two loads is still open, so the lookup works; after the second free the handle is
  // refused, by the lookup and by a third free.
  EXPECT_NE(nullptr, win::GetProcAddress(module, "GetHelpID"));
  EXPECT_TRUE(win::FreeLibrary(module));
  EXPECT_EQ(nullptr, win::GetProcAddress(module, "GetHelpID"));
  EXPECT_FALSE(win::FreeLibrary(module));
}

TEST(Library, AFileThatIsNoLibraryFailsWithItsCause) {
  const fs::path root = fs::path(std::getenv("QUILLAR_ROOT"));
  std::ofstream(root / "broken.n32") << std::string(200, 'x');
  struct Case {
    std::string path;
    std::string cause;
  };
  // The last case is a bare name without a folder, which must fail with the same cause as a full
  // path.
  for (const Case& c : {Case{(root / "broken.n32").string(), "invalid ELF header"},
                        Case{(root / "missing.n32").string(), "No such file"}, Case{"missing.n32", "No such file"}}) {
    EXPECT_EQ(nullptr, win::LoadLibrary(c.path)) << c.path;
    EXPECT_NE(std::string::npos, win::LibraryErrorText().find(c.cause)) << c.path << ": " << win::LibraryErrorText();
  }
}

TEST(Library, TheRealPathMustLieInTheFolder) {
  const fs::path root = fs::path(std::getenv("QUILLAR_ROOT"));
  const fs::path bin = root / "bin";
  fs::create_directories(bin / "sub");
  fs::create_directories(root / "bin2");
  fs::create_directories(root / "gmo");
  for (const fs::path& file : {bin / "a.n32", bin / "sub" / "b.n32", root / "bin2" / "c.n32", root / "gmo" / "d.n32"})
    std::ofstream(file) << "x";
  // The links go both ways: linked.n32 lies outside but leads into bin, escape.n32 lies in bin but
  // leads out. The target decides, not the place of the link.
  fs::create_symlink(bin / "a.n32", root / "gmo" / "linked.n32");
  fs::create_symlink(root / "gmo" / "d.n32", bin / "escape.n32");
  fs::create_symlink(bin, root / "bin-link");
  struct Case {
    fs::path file;
    fs::path folder;
    bool inside;
  };
  // bin2 begins with the text of bin, so comparing paths as plain text would let c.n32 in. The
  // folder itself and a missing file do not count as inside.
  for (const Case& c : {
           Case{bin / "a.n32", bin, true},
           Case{bin / "sub" / "b.n32", bin, true},
           Case{root / "gmo" / "linked.n32", bin, true},
           Case{root / "bin-link" / "a.n32", bin, true},
           Case{bin / "a.n32", root / "bin-link", true},
           Case{root / "gmo" / "d.n32", bin, false},
           Case{bin / "escape.n32", bin, false},
           Case{root / "bin2" / "c.n32", bin, false},
           Case{bin / ".." / "gmo" / "d.n32", bin, false},
           Case{bin / "missing.n32", bin, false},
           Case{bin, bin, false},
       }) {
    std::string why;
    EXPECT_EQ(c.inside, win::RealPathLiesIn(c.file.string(), c.folder.string(), &why)) << c.file;
    EXPECT_EQ(c.inside, why.empty()) << c.file << ": " << why;
  }
  std::string why;
  EXPECT_FALSE(win::RealPathLiesIn((root / "gmo" / "d.n32").string(), bin.string(), &why));
  EXPECT_EQ("Die Datei liegt nicht in " + fs::canonical(bin).string() + ", sondern unter " +
                fs::canonical(root / "gmo" / "d.n32").string() + ".",
            why);
  // The system's own paths with backslashes.
  EXPECT_TRUE(win::RealPathLiesIn((root / "gmo").string() + "\\linked.n32", bin.string() + "\\", &why));
}
