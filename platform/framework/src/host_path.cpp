#include "framework/host_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <vector>

#include "framework/ansi_literal.h"
#include "framework/utf8.h"

namespace framework {
namespace {

std::string AnsiToUtf8(std::string_view text) {
  std::string out;
  for (char c : text) AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

bool Exists(const std::string& path) {
  // lstat examines the entry itself, so a link whose target is gone still counts as present.
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// The entry of folder whose system name equals component without regard to case; empty when none.
std::string FindNoCase(const std::string& folder, std::string_view component) {
  // An empty folder means the first component of a relative path, hence ".". The smart pointer
  // closes the directory on both later returns.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()), closedir);
  if (!dir) return {};
  while (const dirent* entry = readdir(dir.get())) {
    std::string name;
    // Names without a code page 1252 form are passed over. The result is the entry's own host
    // spelling, not the converted one, so it can go straight into a path.
    if (SystemName(entry->d_name, name) && EqualsNoCaseAnsi(name, component)) return entry->d_name;
  }
  return {};
}

struct SplitPath {
  bool absolute = false;
  std::vector<std::string_view> components;
};

SplitPath Split(std::string_view system_path) {
  std::string_view rest = system_path;
  if (rest.size() >= 2 && rest[1] == ':' &&
      ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z')))
    rest.remove_prefix(2);
  SplitPath split;
  split.absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  for (std::size_t start = 0; start <= rest.size();) {
    std::size_t end = rest.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = rest.size();
    if (end > start) split.components.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  return split;
}

bool IsDotOrDotDot(std::string_view component) {
  return component == std::string_view(".") || component == std::string_view("..");
}

// The first count components as written, joined; a trailing "/" when more are to follow.
std::string JoinAsWritten(const SplitPath& split, std::size_t count) {
  std::string path;
  if (split.absolute) path.push_back('/');
  for (std::size_t i = 0; i < count; ++i) {
    path.append(AnsiToUtf8(split.components[i]));
    if (i + 1 < split.components.size()) path.push_back('/');
  }
  return path;
}

std::string MapComponentwise(const SplitPath& split) {
  const auto& components = split.components;
  std::string path;
  if (split.absolute) path.push_back('/');
  bool lookup = true;  // once a component is missing, the ones below it cannot exist either
  for (std::size_t i = 0; i < components.size(); ++i) {
    std::string component = AnsiToUtf8(components[i]);
    if (lookup && !IsDotOrDotDot(components[i])) {
      std::string candidate = path;
      candidate.append(component);
      if (!Exists(candidate)) {
        const std::string found = FindNoCase(path, components[i]);
        if (found.empty()) lookup = false;
        else component = found;
      }
    }
    path.append(component);
    if (i + 1 < components.size()) path.push_back('/');
  }
  return path;
}

bool MatchFrom(std::string_view name, std::string_view pattern) {
  // Iterative match with backtracking to the last "*".
  std::size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || AnsiFoldUpper(pattern[p]) == AnsiFoldUpper(name[n]))) {
      ++n, ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // The star first matches nothing; mark remembers where its match would have to grow.
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      // Let the last star take one more character and retry. With "a.b.c" and "*.c" the first dot
      // fails at "b", mark moves on to the second dot, and the rest fits.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

char AnsiFoldUpper(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'a' && b <= 'z') return char(b - 32);
  // Accented small letters lie 32 above their capitals, so 0xE4 becomes 0xC4. 0xF7 is the division
  // sign and has no capital.
  if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return char(b - 32);
  switch (b) {
    case 0x9A: return char(0x8A);  // š
    case 0x9C: return char(0x8C);  // œ
    case 0x9E: return char(0x8E);  // ž
    case 0xFF: return char(0x9F);  // ÿ
    default: return c;
  }
}

bool EqualsNoCaseAnsi(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AnsiFoldUpper(a[i]) != AnsiFoldUpper(b[i])) return false;
  return true;
}

bool MatchesDosWildcard(std::string_view name, std::string_view pattern) {
  // Views compared with views: beside CString's comparisons (a unity batch) a bare literal is ambiguous.
  if (pattern == std::string_view("*.*") || pattern == std::string_view("*")) return true;
  // "*." asks for names without an extension.
  if (pattern.size() >= 2 && pattern.back() == '.' && name.find('.') == std::string_view::npos)
    return MatchFrom(name, pattern.substr(0, pattern.size() - 1));
  return MatchFrom(name, pattern);
}

bool SystemName(std::string_view host_name, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < host_name.size();) {
    char32_t cp = 0;
    // Malformed UTF-8 and characters outside the code page fail alike, and out is left empty
    // rather than half converted.
    const int byte = NextCodePoint(host_name, i, cp) ? CodePointToCp1252(cp) : -1;
    if (byte < 0) return out.clear(), false;
    out.push_back(char(byte));
  }
  return true;
}

std::string HostPathComponentwise(std::string_view system_path) { return MapComponentwise(Split(system_path)); }

std::string HostPath(std::string_view system_path) {
  // A path that resolves as written has every prefix as written too (the kernel walked each of them, ".."
  // included), so the component walk would keep it unchanged: one lstat instead of one per component.
  const SplitPath split = Split(system_path);
  const std::size_t count = split.components.size();
  if (count == 0) return split.absolute ? "/" : "";
  std::string whole = JoinAsWritten(split, count);
  if (Exists(whole)) return whole;
  // A file about to be made in a folder that exists as written: only its own name needs the look-up.
  // (The parent's trailing "/" asks for a folder, which the walk would then open.)
  std::string parent = JoinAsWritten(split, count - 1);
  if (count == 1 || Exists(parent)) {
    const std::string_view last = split.components.back();
    if (IsDotOrDotDot(last)) return whole;
    const std::string found = FindNoCase(parent, last);
    return found.empty() ? whole : parent.append(found);
  }
  return MapComponentwise(split);
}

}  // namespace framework
