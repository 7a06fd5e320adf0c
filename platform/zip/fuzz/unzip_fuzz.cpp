// Unpacking an archive a user brings (a backup to restore): hostile entry names, sizes and data. Each
// run unpacks into a fresh folder, with folders kept for inputs of even length and flat for odd ones,
// and checks that nothing landed outside it and nothing was left half-written.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_target.h"
#include "zip_archive/archiver.h"

namespace {

namespace fs = std::filesystem;

// Aborts in every build, unlike assert, so a broken promise ends the run as a crash.
void Check(bool condition) {
  if (!condition) std::abort();
}

// Run passes no listener, so error 0 here means a complete unpack and not a stopped one. The
// default takes kUnpackCannotWrite.
const char* OutcomeOf(int error) {
  switch (error) {
    case zip_archive::kUnpackOk:
      return fuzz::kAccepted;
    case zip_archive::kUnpackUnsafeName:
      return fuzz::kRefused;
    case zip_archive::kUnpackNoSpace:
      return "oversized";
    case zip_archive::kUnpackCannotRead:
      return "damaged";
    case zip_archive::kUnpackCannotOpen:
      return "unreadable";
    default:
      return "unwritable";
  }
}

void Put(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  fuzz::WriteFile(path.string(), bytes);
}

// The size is taken first and the file read in one go; a short read gives an empty string.
// file_size throws when the file is missing.
std::string ReadFile(const fs::path& path) {
  std::string bytes(static_cast<std::size_t>(fs::file_size(path)), '\0');
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
    std::fclose(file);
  }
  return bytes;
}

}  // namespace

namespace fuzz {

// The archive and the target share one scratch folder, so the walk over it also sees files that
// landed beside the target.
const char* Run(const std::uint8_t* data, std::size_t size) {
  const fs::path folder = ScratchFolder("unzip");
  const fs::path archive = folder / "EIN.ZIP";
  const fs::path target = folder / "ziel";
  fuzz::WriteFile(archive.string(), std::string_view(reinterpret_cast<const char*>(data), size));
  const zip_archive::RunResult result = zip_archive::Unpack(archive.string(), target.string(), size % 2 == 0, nullptr);
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const fs::path& path = entry.path();
    // The closing "/" matters: without it a sibling such as "ziel2" would pass as part of "ziel".
    Check(path == archive || path == target || path.string().rfind(target.string() + "/", 0) == 0);
    // CopyEntry gives its partial files this extension until they are renamed or removed.
    Check(path.extension() != ".entpackt");
    // The iterator lists links without following them, so a link itself is what gets checked.
    Check(!entry.is_symlink());
  }
  return OutcomeOf(result.error);
}

// Packs one small folder with Pack itself, so the seeds are archives as the program writes them.
// The files cover a long run of one byte, an empty file, a name outside ASCII and a subfolder,
// which only the second archive takes in.
std::vector<Seed> WriterSeeds() {
  const fs::path folder = ScratchFolder("unzip-seeds");
  const fs::path files = folder / "daten";
  Put(files / "KUNDE.DB", std::string(3000, 'k'));
  Put(files / "leer.txt", "");
  // The literal is split because the "e" after \x9F would be read as another hex digit.
  Put(files /
                "Gr\xC3\xB6\xC3\x9F"
                "e.txt",
            "Umlaute im Namen");
  Put(files / "PLAENE" / "PLAN1.PLN", std::string(200, '\x01') + "Plan");
  std::vector<Seed> seeds;
  for (const bool subfolders : {false, true}) {
    // The archives lie beside "daten", not in it, so the second run does not pack the first
    // archive.
    const fs::path archive = folder / (subfolders ? "MIT.ZIP" : "OHNE.ZIP");
    const auto packed = zip_archive::Pack(archive.string(), files.string() + "\\*.*", subfolders, nullptr);
    if (packed.error != 0) std::abort();
    seeds.push_back({subfolders ? "backup-with-folders" : "backup-flat", ReadFile(archive)});
  }
  return seeds;
}

}  // namespace fuzz
