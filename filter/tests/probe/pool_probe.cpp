// A program on the filter library alone, so that each run makes the pool anew from the pool file. It
// runs its arguments in order and prints what they answered as "name=value" lines:
//   clear | save | import PATH MODE | append PATH | error

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kulbra/kulbra.h"
#include "tamsil/tamsil.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* command = argv[i];
    if (std::strcmp(command, "clear") == 0) {
      std::printf("clear=%d\n", int(KDFoodStuffFilterClearPool()));
    } else if (std::strcmp(command, "save") == 0) {
      std::printf("save=%d\n", int(KDFoodStuffFilterSavePool()));
    } else if (std::strcmp(command, "import") == 0 && i + 2 < argc) {
      const char* path = argv[++i];
      const LONG mode = std::atoi(argv[++i]);
      std::printf("import=%d\n", int(KDFoodStuffFilterReadFromAscFile(path, mode)));
    } else if (std::strcmp(command, "append") == 0 && i + 1 < argc) {
      std::printf("append=%d\n", int(KDFoodStuffFilterAppendToAscFile(argv[++i])));
    } else if (std::strcmp(command, "error") == 0) {
      std::printf("error=%s\n", KTGetLastErrText());
    } else {
      std::printf("unknown=%s\n", command);
      return 2;
    }
  }
  return 0;
}
