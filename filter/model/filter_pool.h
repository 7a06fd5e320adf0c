#pragma once
// CKLFFilterPool: every filter of the workstation in pool order, and the editing cycle of the filter
// dialog over them: a current filter edited in place, a saved copy that leaving restores, and a new
// filter that is dropped unless it is kept. The file forms are in files/.

#include <memory>
#include <utility>
#include <vector>

#include "framework/cstring.h"
#include "framework/types.h"
#include "model/filter.h"

class CInFile;
class COutFile;

class CKLFFilterPool {
 public:
  // Old and new name of a filter that a text file's reading added beside an existing one.
  using RenamePairs = std::vector<std::pair<CString, CString>>;

  CKLFFilterPool();
  CKLFFilterPool(const CKLFFilterPool&) = delete;
  CKLFFilterPool& operator=(const CKLFFilterPool&) = delete;

  int GetCount() const { return int(filters_.size()); }
  // Null for an index outside the pool.
  CKLFFilter* GetAt(int index) const;
  CString GetName(int index) const;
  CString GetCurrentName() const { return GetName(m_current); }
  CKLFFilter* GetCurrent() const { return GetAt(m_current); }
  // The first filter whose whole name is the first 40 characters of the text as the text filter file
  // writes a name (case-sensitive; see SameFilterName), so that no two names of the pool are one there; -1.
  int FindByName(const CString& name) const;
  int IndexOf(const CKLFFilter* filter) const;

  // The editing cycle.
  void NewFilter();
  void Leave();
  void Select(int index);
  void Commit();
  // 0, changing nothing, for a name the text filter file could not carry (FitsOneWord).
  BOOL Keep(const CString& name);
  void Restore();

  // 0 for an index outside the pool or a filter another one links to.
  BOOL DeleteFilter(int index);
  // Every filter goes; no current filter.
  void RemoveAll();
  // 0 for an index outside the pool or a name the text filter file could not carry.
  BOOL Rename(int index, const CString& name);
  // A name no filter of the pool has, of at most 40 characters.
  void MakeUniqueName(CString& name) const;
  // Appends the filter under a unique name; its index.
  int Insert(std::unique_ptr<CKLFFilter> filter);

  BOOL LinkToCurrent(int index);
  void UnlinkFromCurrent(int position);
  // The pool indices, ascending, of the filters the current one does not reach through its links.
  void GetLinkCandidates(std::vector<int>& indices);
  BOOL IsLinked(const CKLFFilter* filter) const;

  // The pool file: 1 when the whole file was read without an error.
  BOOL BinRead(CInFile& in);
  void BinWrite(COutFile& out);
  // A text filter file: 0 read completely, 1 an error, 2 cancelled by the user (mode 2).
  LONG AscRead(CInFile& in, int mode);
  BOOL AscWriteAll(COutFile& out);
  // The chosen filters and everything they link to, after them.
  BOOL AscWrite(COutFile& out, const std::vector<int>& indices);
  BOOL ResolveLinks(CKLFFilter& filter);
  BOOL ResolveAllLinks();
  static void RenameLinks(CKLFFilter& filter, const RenamePairs& renames);
  // The default file name (without kind) for exporting one filter.
  CString GetExportFileName(int index) const;

  BOOL m_temporary = 1;
  LONG m_current = -1;
  CKLFFilter m_saved;

 private:
  std::vector<std::unique_ptr<CKLFFilter>> filters_;
};
