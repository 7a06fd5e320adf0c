// T and IDH: the text of an id and the help context of a topic.

#include <array>
#include <exception>

#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "text/text_table.h"
#include "win/export_guard.h"
#include "win/interaction.h"

namespace tamsil {
namespace {

// An id is project * 10,000,000 + type * 100,000 + a number within the type: 20150007 is project
// 2, type 1, number 50007.
constexpr LONG kProjectSpan = 10'000'000;
constexpr LONG kTypeSpan = 100'000;
constexpr LONG kDefaultHelpContext = 48;

// Indexed by project, so it needs one entry for each project that LookUp lets through (0 to 2).
constexpr std::array<const char*, 3> kUnknownTypeMessages = {
    "project P0_Common unknown typ ", "project P1_Quillar1 unknown typ ", "project P2_Quillar2 unknown typ "};

void ShowOk(const CString& text) { win::ShowMessageBox(0, text, "tamsil.dll", MB_OK); }

CString WithNumber(const char* text, LONG number) {
  CString message;
  message.Format("%s%ld", text, number);
  return message;
}

// An unknown project or type shows a box and gives the empty text. An id of a known type that has
// no text gives the empty text without a box.
const char* LookUp(LONG id) {
  // Division truncates toward zero, so small negative ids fall into project 0 with a negative type.
  const LONG project = id / kProjectSpan;
  // The remainder keeps the sign of the id: -250000 gives project 0 and type -2, which the
  // catalogue does not hold, so the type message appears.
  const LONG rest = id % kProjectSpan;
  if (project < 0 || project > 2) {
    ShowOk(WithNumber("unknown projekt ", project));
    return kEmptyText;
  }
  const LONG type = rest / kTypeSpan;
  // This must follow the project check, because the message below is picked with the project as
  // index.
  if (!HasTextFunction(project, type)) {
    ShowOk(WithNumber(kUnknownTypeMessages[project], type));
    return kEmptyText;
  }
  return FindText(id);
}

struct HelpTopic {
  LONG topic;
  LONG context;
};

// Searched from front to back, so the ascending order is not needed for the lookup; if a topic
// were entered twice, the first entry would count.
constexpr std::array kHelpTopics = {
    HelpTopic{1, 501},    HelpTopic{2, 2001},   HelpTopic{3, 97},     HelpTopic{4, 100},    HelpTopic{6, 8401},
    HelpTopic{7, 3003},   HelpTopic{8, 52},     HelpTopic{9, 501},    HelpTopic{10, 99},    HelpTopic{11, 8404},
    HelpTopic{12, 90},    HelpTopic{13, 59},    HelpTopic{14, 9},     HelpTopic{15, 17},    HelpTopic{16, 26},
    HelpTopic{20, 2800},  HelpTopic{21, 7400},  HelpTopic{90, 503},   HelpTopic{91, 503},   HelpTopic{98, 503},
    HelpTopic{99, 503},   HelpTopic{100, 1009}, HelpTopic{101, 1014}, HelpTopic{102, 1004}, HelpTopic{104, 1003},
    HelpTopic{105, 1008}, HelpTopic{106, 1001}, HelpTopic{107, 1002}, HelpTopic{108, 1015}, HelpTopic{110, 1007},
    HelpTopic{120, 2010}, HelpTopic{130, 2280}, HelpTopic{140, 2015}, HelpTopic{150, 2100}, HelpTopic{9000000, 8413},
};

// Topic 3 gives 97; topic 5 has no entry, so a box names it and the default 48 comes back.
LONG HelpContext(LONG topic) {
  for (const HelpTopic& entry : kHelpTopics)
    if (entry.topic == topic) return entry.context;
  ShowOk(WithNumber("unknown help id ", topic));
  return kDefaultHelpContext;
}

}  // namespace
}  // namespace tamsil

TAMSIL_API const char* T(LONG id) {
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* {
    // Set before the try, so a lookup that throws still returns the empty text after the box.
    const char* text = tamsil::kEmptyText;
    try {
      text = tamsil::LookUp(id);
    } catch (const std::exception&) {  // the framework's exceptions among them
      tamsil::ShowOk("Error in Tamsil.DLL!");
    }
    return text;
  });
}

TAMSIL_API LONG IDH(LONG topic) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    LONG context = tamsil::kDefaultHelpContext;
    try {
      // Stored before the trace line is built: if formatting or J throws, the box appears but the
      // context found is still returned.
      context = tamsil::HelpContext(topic);
      CString line;
      line.Format("IDH: %ld->%ld", topic, context);
      J("Tamsil.DLL", line);
    } catch (const std::exception&) {  // the framework's exceptions among them
      tamsil::ShowOk("Error in Tamsil.DLL!");
    }
    return context;
  });
}
