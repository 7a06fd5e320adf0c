#pragma once
// The data folder set aside while a repair or a complete restore rebuilds it: a copy of its files, of the
// recipe folder's and of the picture table's beside it, complete once renamed into place, so that a
// failure or a kill at any step puts the database back as it was. The two lock files stay where they are:
// a lock held for the run must not move.

#include <functional>
#include <map>
#include <string>

#include "framework/types.h"

class DataFolderAside {
 public:
  // Copies the data folder's files into the set-aside folder; false (nothing set aside) when a copy failed.
  static bool SetAside();
  // The data folder's files replaced by the set-aside ones, then the set-aside folder removed; false when
  // a file of the data folder is held open (the set-aside folder is kept for the next start).
  static bool PutBack();
  // The rebuilt folders' files start on their way to the disk while the rebuild's last steps run.
  static void StartWriting();
  // The rebuild succeeded: the set-aside copy goes, once the rebuilt folders are on the disk.
  static void Drop();
  // Whether a complete set-aside copy waits (a run was killed while it rebuilt the data folder). A copy
  // still being written is removed: the data folder was not touched yet.
  static bool Pending();
  // The host path of the set-aside folder.
  static std::string Folder();
};

// The data folder cleared from its template and the recipe folder back to its empty tables: what a
// complete restore starts from. The tables no backup carries come back from the set-aside copy as they
// were. 0, or the code of the step that failed.
LONG ClearUserDataFolders();

// The rows of each table file of the data and recipe folders, by file name.
std::map<std::string, unsigned long> DataFolderRowCounts();
// The first table of before that holds fewer rows in after (its name and both counts), or empty.
std::string LostRows(const std::map<std::string, unsigned long>& before,
                     const std::map<std::string, unsigned long>& after);

// Steps of the repair at which a test can stop the process (1 the backup written, 2 the data folder set
// aside, 3 cleared from its template, 4 the delivered data read, 5 the backup read back).
void SetRepairFaultPoint(std::function<void(int step)> point);
void RepairFaultPoint(int step);
